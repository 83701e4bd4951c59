#pragma once

#include <QCoro/QCoroTask>
#include <QImage>
#include <QUrl>
#include <functional>

// How the reader's views fetch a picture: the shared image loader without its article disk
// cache, unless a test gives its own.
using ReaderImageLoad = std::function<QCoro::Task<QImage>(QUrl)>;

ReaderImageLoad sharedReaderImageLoad();
