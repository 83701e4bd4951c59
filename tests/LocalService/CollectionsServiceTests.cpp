/*
 * Drives the bookmark and highlight views over real HTTP against the local service. SetUp puts a
 * client carrying the fixture's token beneath an AppState, and each test builds a view on that
 * state. Loads finish asynchronously, so tests wait for a condition before they check anything.
 * The views are locals of the test body and are gone before TearDown destroys the state and then
 * the client.
 */
#include "ApiFixture.h"

#include "Networking/NetworkTransport.h"
#include "State/AppState.h"
#include "Platform/NotificationCenter.h"
#include "Support/NotificationNames.h"
#include "UI/Collections/BookmarkCollectionCard.h"
#include "UI/Collections/BookmarksViewController.h"
#include "UI/Collections/HighlightCollectionCard.h"
#include "UI/Collections/HighlightsViewController.h"
#include "UI/Collections/RelatedBookmarksViewController.h"
#include "support/Await.h"
#include "support/FakeAPICredentials.h"

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

namespace {

using testing_support::waitUntil;

// The collection views against the local service, as the demo user.
class CollectionsService : public ApiFixture {
protected:
    void SetUp() override
    {
        // Comes first because the token and the service address used below exist only after it.
        ApiFixture::SetUp();
        auto credentials = std::make_unique<FakeAPICredentials>();
        credentials->token = accessToken;
        const QUrl base(service.baseUrl().toString() + QStringLiteral("/"));
        // The lambda holds its own copy of the address, so it stays valid after this function
        // returns.
        client = std::make_unique<APIClient>(std::make_unique<NetworkTransport>(), std::move(credentials),
            [base] { return base; });
        AppState::Collaborators collaborators;
        // One client fills all four roles. The state receives plain pointers and the fixture keeps
        // ownership, so the client has to outlive the state.
        collaborators.api = client.get();
        collaborators.navigationAPI = client.get();
        collaborators.postsAPI = client.get();
        collaborators.savedSearchAPI = client.get();
        collaborators.hasSession = [] { return true; };
        state = std::make_unique<AppState>(std::move(collaborators));
    }

    void TearDown() override
    {
        // The state goes first, while the client it points to still exists.
        state.reset();
        client.reset();
    }

    // Declared before the state, so that implicit destruction, which runs in reverse, keeps the
    // same order.
    std::unique_ptr<APIClient> client;
    std::unique_ptr<AppState> state;
};

TEST_F(CollectionsService, TheBookmarksOfTheDemoUserLoadAndAFailedPageIsRetried)
{
    BookmarksViewController screen(state.get());
    screen.resize(900, 700);
    screen.show();
    state->setSelection(SidebarSelection::bookmarks());
    // Both halves are needed: a screen that has not begun to load is not loading either.
    ASSERT_TRUE(waitUntil([&] { return !screen.items().empty() && !screen.pages().isLoading(); }));
    EXPECT_EQ(screen.cards().size(), screen.items().size());

    Fault broken;
    broken.status = 500;
    // One failure only, so the retry below reaches the working route.
    broken.count = 1;
    service.setFault(QStringLiteral("GET"), QStringLiteral("/api/v1/bookmarks"), broken);
    // Makes the screen fetch again, and that request meets the fault.
    NotificationCenter::shared().post(NotificationName::bookmarksChanged);
    ASSERT_TRUE(waitUntil([&] { return !screen.retryButton()->isHidden(); }));
    EXPECT_FALSE(screen.statusLabel()->text().isEmpty());
    EXPECT_FALSE(screen.cards().empty()) << "what was listed stays";
    screen.retryButton()->click();
    ASSERT_TRUE(waitUntil([&] { return screen.retryButton()->isHidden() && !screen.pages().isLoading(); }));
    EXPECT_TRUE(screen.statusLabel()->text().isEmpty());
}

TEST_F(CollectionsService, TheHighlightsLibraryGroupsTheDemoHighlightsIntoCards)
{
    HighlightsViewController library(false, state.get());
    library.resize(900, 700);
    library.show();
    state->setSelection(SidebarSelection::highlights(std::nullopt));
    ASSERT_TRUE(waitUntil([&] { return !library.highlights().empty() && !library.pages().isLoading(); }));
    EXPECT_FALSE(library.cards().empty());
    // Adds up the highlights on the cards; the total must equal the library's own list, so
    // grouping may neither drop nor repeat one.
    size_t listed = 0;
    bool bookmarkCard = false;
    for (const HighlightCollectionCard* card : library.cards()) {
        listed += card->highlights().size();
        // Relies on each card holding at least one highlight.
        bookmarkCard = bookmarkCard || card->highlights().front().bookmarkSlug.has_value();
    }
    EXPECT_EQ(listed, library.highlights().size());
    EXPECT_TRUE(bookmarkCard) << "highlights of saved pages are listed too";
}

TEST_F(CollectionsService, RelatedBookmarksLeaveOutTheOneBeingRead)
{
    RelatedBookmarksViewController pane(state.get());
    pane.resize(320, 900);
    // The pane's own show, which takes a slug, hides the one inherited from QWidget, so the base
    // class has to be named.
    pane.QWidget::show();
    const QString reading = QStringLiteral("b-quiet-cartography-grids");
    pane.show(reading);
    // The two sections load separately; checking after the first would miss entries of the second.
    ASSERT_TRUE(waitUntil([&] { return !pane.section(0).isLoading() && !pane.section(1).isLoading(); }));
    for (size_t index = 0; index < 2; ++index) {
        for (const Bookmark& bookmark : pane.section(index).items())
            EXPECT_NE(bookmark.slug, reading);
    }
    // With nothing listed, the loop above would pass without comparing anything.
    EXPECT_FALSE(pane.section(1).items().empty());
}

// A slug from the service names one bookmark: it goes into the path as one segment, and one
// that would name another path is refused before anything is sent.
TEST_F(CollectionsService, ABookmarkSlugThatIsNoSegmentIsRefusedWithAnAlert)
{
    BookmarksViewController screen(state.get());
    screen.show();
    // In a URL path these two segments mean the parent and the current level, so they would not
    // name a bookmark.
    for (const QString& slug : { QStringLiteral(".."), QStringLiteral(".") }) {
        SCOPED_TRACE(slug.toStdString());
        Bookmark odd;
        odd.slug = slug;
        odd.title = QStringLiteral("Odd");
        // Asks for confirmation in a message box before doing anything.
        screen.remove(odd);
        auto* confirm = screen.findChild<QMessageBox*>();
        ASSERT_NE(confirm, nullptr);
        for (QAbstractButton* button : confirm->buttons()) {
            // Chosen by role, so the test does not depend on the button's label or position.
            if (confirm->buttonRole(button) == QMessageBox::DestructiveRole)
                button->click();
        }
        ASSERT_TRUE(waitUntil([&] {
            // The confirmation may still be among the children, so the alert is told apart by its
            // text and by being visible.
            for (QMessageBox* box : screen.findChildren<QMessageBox*>())
                if (box->text() == QStringLiteral("Couldn’t remove bookmark") && box->isVisible())
                    return true;
            return false;
        }));
        EXPECT_FALSE(service.lastRequest(QStringLiteral("DELETE"), QStringLiteral("/api/v1/bookmarks/*")));
        // Clears the boxes so that findChild in the next pass cannot return an old one.
        qDeleteAll(screen.findChildren<QMessageBox*>());
    }
}

} // namespace
