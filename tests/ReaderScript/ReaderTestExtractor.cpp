#include "ReaderTestExtractor.h"

#include "Networking/APIError.h"

namespace testing_support {

namespace {
QCoro::Task<APIClient::ReaderContent> noReaderContent(qint64)
{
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

ArticleExtractor& readerTestExtractor()
{
    static ArticleExtractor* extractor = [] {
        auto* made = new ArticleExtractor(ArticleExtractor::ServiceSources {
            [](qint64 id) {
                ++readerService().readerContentRequests;
                return readerService().readerContent(id);
            },
            [](qint64 id) {
                ++readerService().boilerplateRequests;
                return readerService().readerBoilerplate(id);
            },
        });
        made->setReadsFiles(true);
        return made;
    }();
    return *extractor;
}

} // namespace testing_support
