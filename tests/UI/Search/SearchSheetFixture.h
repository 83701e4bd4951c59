/*
 * Gives tests a search sheet whose service answers and typing pauses they release by hand, so a
 * loading state can be held for as long as a test needs. Requests wait in searchAPI and pauses in
 * typingPauses, until a helper answers the newest one. A test calls showSheet first, because the
 * other helpers work on the sheet it creates. The helpers that act on the sheet finish with
 * settle(), so that the work they set off has run before the test looks.
 */
#pragma once

#include "State/ArticleSearchState.h"
#include "UI/Search/ArticleSearchViewController.h"
#include "UI/Search/SearchRowsModel.h"
#include "UI/Search/SearchTable.h"
#include "UI/Sidebar/SidebarFixture.h"
#include "support/HeldArticleSearchAPI.h"

#include <QLineEdit>
#include <QTest>

namespace search_testing {

using state_testing::settle;
using testing_support::HeldAnswers;

inline ArticleSearchResult hit(qint64 articleID)
{
    ArticleSearchResult result;
    result.article = state_testing::post(articleID);
    result.snippet = QStringLiteral("A <mark>match</mark> in post %1").arg(articleID);
    return result;
}

inline ArticleSearchPage resultPage(std::vector<ArticleSearchResult> items, qint64 page = 1, bool hasMore = false)
{
    ArticleSearchPage value;
    value.items = std::move(items);
    value.page = page;
    value.hasMore = hasMore;
    return value;
}

// A shown search sheet beside the sidebar, over an application state and a search state whose
// service answers, and typing pauses, the test gives.
class SearchSheetTest : public sidebar_testing::SidebarTest {
protected:
    ~SearchSheetTest() override
    {
        // The sheet goes first, while the state and the held answers it uses still exist. The
        // waits left over are then cancelled, and settle() lets their coroutines unwind before the
        // members are destroyed.
        sheet.reset();
        typingPauses.cancelPending();
        searchAPI.cancelPending();
        settle();
    }

    // Shows the sidebar with `channels`, then the sheet.
    void showSheet(std::vector<Channel> channels = { state_testing::channel(7, true, QStringLiteral("Harbours")) })
    {
        showSidebar(std::move(channels));
        auto searchState = std::make_unique<ArticleSearchState>(searchAPI, [this](CancellationToken token) -> QCoro::Task<void> {
            co_await typingPauses.next();
            // The token may be cancelled while the pause is held, so it is checked after the wait;
            // the pause then throws and does not end as if it had run its course.
            token.throwIfCancelled();
        });
        sheet = std::make_unique<ArticleSearchViewController>(*state, std::move(searchState));
        sheet->onClose = [this](bool byUser) { closings.push_back(byUser); };
        sheet->announce = [this](const QString& text) { announcements.push_back(text); };
        sheet->show();
        // A failed ASSERT leaves just this helper, so the calling test would still carry on.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet.get()));
        settle();
    }

    void answerFrontPage(std::initializer_list<qint64> ids)
    {
        // Answers the newest request, at index count() - 1, so at least one must have been made;
        // with none the index would be -1.
        frontAnswers.succeed(frontAnswers.count() - 1, state_testing::page(ids));
        settle();
    }

    // Types `text` into the field as a person would, and lets the pause end.
    void type(const QString& text)
    {
        sheet->searchField()->clear();
        QTest::keyClicks(sheet->searchField(), text);
        settle();
        // Every keystroke is an edit of its own and may start a pause, so just the newest is
        // released. If no pause is waiting there is nothing to end.
        if (typingPauses.pendingCount() > 0) {
            typingPauses.succeed(typingPauses.count() - 1);
            settle();
        }
    }

    void answerSearch(std::vector<ArticleSearchResult> items, qint64 page = 1, bool hasMore = false)
    {
        searchAnswers.succeed(searchAnswers.count() - 1, resultPage(std::move(items), page, hasMore));
        settle();
    }

    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(sheet->searchField(), key, modifiers);
        settle();
    }

    int selectedRow() const
    {
        // Qt tracks the current index and the selection separately, so a current row that is not
        // selected also gives -1.
        const QModelIndex current = sheet->table()->currentIndex();
        return current.isValid() && sheet->table()->selectionModel()->isSelected(current) ? current.row() : -1;
    }

    std::vector<SearchRowsModel::Kind> rowKinds() const
    {
        std::vector<SearchRowsModel::Kind> kinds;
        for (int row = 0; row < sheet->rows().rowCount(); ++row)
            kinds.push_back(sheet->rows().kind(row));
        return kinds;
    }

    // The references below are bound to members of this object, so it has to be declared before
    // them.
    testing_support::HeldArticleSearchAPI searchAPI;
    HeldAnswers<std::vector<Channel>>& searchChannels = searchAPI.channelAnswers;
    HeldAnswers<std::vector<Feed>>& searchFeeds = searchAPI.feedAnswers;
    HeldAnswers<FeedItemsPage>& frontAnswers = searchAPI.frontAnswers;
    HeldAnswers<ArticleSearchPage>& searchAnswers = searchAPI.searchAnswers;
    HeldAnswers<Bookmark>& bookmarkAnswers = searchAPI.bookmarkAnswers;
    HeldAnswers<void> typingPauses;
    // Null until showSheet has run.
    std::unique_ptr<ArticleSearchViewController> sheet;
    std::vector<bool> closings;
    std::vector<QString> announcements;
};

} // namespace search_testing
