#include "Networking/APIError.h"
#include "ReaderTestExtractor.h"
#include "UI/Reader/ReaderArticleLoader.h"
#include "support/Await.h"

#include <QCoro/QCoroFuture>
#include <QPromise>
#include <gtest/gtest.h>
#include <memory>

using testing_support::await;
using testing_support::readerService;
using testing_support::readerTestExtractor;

namespace {

// The service's answer about a stored reader version, given when the test opens the gate.
QCoro::Task<APIClient::ReaderContent> noContentAfter(std::shared_ptr<QPromise<void>> gate)
{
    co_await gate->future();
    throw APIError::http(404, QString());
}

FeedItem post(qint64 id, const char* body, bool fromThePage)
{
    FeedItem item;
    item.id = id;
    item.title = QStringLiteral("Post %1").arg(id);
    item.url = QStringLiteral("https://publisher.example/posts/%1").arg(id);
    item.content = QString::fromUtf8(body);
    item.forceFeedContent = !fromThePage;
    return item;
}

QString shownHTML(const std::optional<ReaderLoad>& load)
{
    if (!load)
        return QStringLiteral("(abandoned)");
    if (const auto* ready = std::get_if<ReaderLoad::Ready>(&load->outcome))
        return ready->article.html;
    return QStringLiteral("(unavailable) ") + std::get<ReaderLoad::Unavailable>(load->outcome).message;
}

// Two loads on one extractor, the second started while the first waits for its extraction:
// the first is abandoned, even though its caller still wants it, and leaves the extractor to
// the second, which shows its own article. Going on with the feed body would take the
// extractor from the newer load.
TEST(ReaderArticleLoader, LoadOvertakenOnItsExtractorIsAbandonedAndTheNewerOneShows)
{
    testing_support::resetReaderService();
    auto gate = std::make_shared<QPromise<void>>();
    gate->start();
    readerService().readerContent = [gate](qint64) { return noContentAfter(gate); };
    ArticleExtractor& extractor = readerTestExtractor();

    auto first = ReaderArticleLoader::load(extractor, post(1, "<p>First feed body.</p>", true), std::nullopt, [] { return true; });
    auto second = ReaderArticleLoader::load(extractor, post(2, "<p>Second article.</p>", false), std::nullopt, [] { return true; });
    gate->finish();

    EXPECT_EQ(shownHTML(await(std::move(first))), QStringLiteral("(abandoned)"));
    const QString shown = shownHTML(await(std::move(second)));
    EXPECT_TRUE(shown.contains(QStringLiteral("Second article."))) << shown.toStdString();
    testing_support::resetReaderService();
}

} // namespace
