/*
 * Keeps one ArticleExtractor for the whole test program and answers its service requests from a
 * script that tests can replace. The sources look the script up at each request, so a changed
 * answer reaches the extractor already built.
 */
#include "ReaderTestExtractor.h"

#include "Networking/APIError.h"

#include <QCoreApplication>

namespace testing_support {

namespace {
QCoro::Task<APIClient::ReaderContent> noReaderContent(qint64)
{
    // The co_return below is never reached but makes this a coroutine, so the error is thrown
    // where the task is awaited, not at the call.
    throw APIError::http(404, QStringLiteral("{\"message\":\"No reader version\"}"));
    co_return {};
}

QCoro::Task<ReaderBoilerplate> noBoilerplate(qint64)
{
    co_return ReaderBoilerplate();
}
} // namespace

ReaderServiceScript& readerService()
{
    static ReaderServiceScript script { &noReaderContent, &noBoilerplate, 0, 0 };
    return script;
}

void resetReaderService()
{
    readerService() = ReaderServiceScript { &noReaderContent, &noBoilerplate, 0, 0 };
}

namespace {
ArticleExtractor* extractor = nullptr;

// Runs while the application ends, before the web engine's own clean-up, which needs its
// pages gone.
void deleteExtractor()
{
    delete extractor;
    extractor = nullptr;
}
} // namespace

ArticleExtractor::ServiceSources readerServiceSources()
{
    return ArticleExtractor::ServiceSources {
        [](qint64 id) {
            // Counted before the answer runs, so a request that ends in the 404 counts too.
            ++readerService().readerContentRequests;
            return readerService().readerContent(id);
        },
        [](qint64 id) {
            ++readerService().boilerplateRequests;
            return readerService().readerBoilerplate(id);
        },
    };
}

ArticleExtractor& readerTestExtractor()
{
    if (!extractor) {
        extractor = new ArticleExtractor(readerServiceSources());
        extractor->setReadsFiles(true);
        qAddPostRoutine(&deleteExtractor);
    }
    return *extractor;
}

} // namespace testing_support
