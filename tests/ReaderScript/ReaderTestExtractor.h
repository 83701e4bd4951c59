#pragma once

#include "Networking/APIClient.h"
#include "Reader/ArticleExtractor.h"

#include <QCoro/QCoroTask>
#include <functional>
#include <optional>

namespace testing_support {

// The service side of the test extractor: what its reader content and boilerplate requests
// answer, and how often they were asked. Reset by every test that uses it.
struct ReaderServiceScript {
    std::function<QCoro::Task<APIClient::ReaderContent>(qint64)> readerContent;
    std::function<QCoro::Task<ReaderBoilerplate>(qint64)> readerBoilerplate;
    int readerContentRequests = 0;
    int boilerplateRequests = 0;
};

// The script for the next requests of the shared extractor; a fresh one answers every reader
// content request with 404 and every boilerplate request with no blocks.
ReaderServiceScript& readerService();
void resetReaderService();

// Sources that answer from readerService().
ArticleExtractor::ServiceSources readerServiceSources();

// One extractor, and so one off-screen page, for the whole test program: starting the web
// engine is the slow part. It reads file addresses and asks readerService().
ArticleExtractor& readerTestExtractor();

} // namespace testing_support
