#pragma once

#include <QString>
#include <QUrl>

class LocalService;

namespace testing_support {

// One local service that the test program starts on first use and keeps running, for the
// publisher pages it serves.
LocalService& demoPagesService();
// An address among its publisher pages: "/demo-pages/" + `nameAndFragment`.
QUrl demoPage(const QString& nameAndFragment);

} // namespace testing_support
