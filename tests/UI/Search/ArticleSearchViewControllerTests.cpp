/*
 * Drives the search sheet as a person would, by typing, pressing keys and clicking, and checks its
 * rows, its messages and the sidebar selection it leaves behind. Requests do not finish by
 * themselves: the fixture records each call, and a test answers or fails it when it chooses, so
 * the states in between can be examined. settle() comes between an action and its check to let
 * queued work run. Most tests open the sheet and answer the front page before they type. How a
 * sheet closed is read from closings, and later parts of a test build on what earlier parts left
 * there.
 */
#include "UI/Search/SearchSheetFixture.h"

#include "Networking/APIError.h"
#include "Platform/Appearance.h"
#include "Support/Theme.h"
#include "UI/Articles/RowImageStore.h"
#include "UI/Search/SearchRowDelegate.h"
#include "UI/Search/SearchTable.h"
#include "support/ImageFixtures.h"
#include "support/StaticHttpServer.h"

#include <QComboBox>
#include <QCursor>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTest>
#include <QToolButton>

namespace {

using search_testing::hit;
using search_testing::SearchSheetTest;
using search_testing::settle;
using Kind = SearchRowsModel::Kind;

using SearchSheet = SearchSheetTest;

// The field lies clear on the sheet; what is typed takes the text colour of light and dark alike.
TEST_F(SearchSheet, TheSearchFieldFollowsASwitchBetweenLightAndDark)
{
    showSheet();
    // The palette belongs to the whole application, so it is kept here and put back at the end;
    // otherwise later tests would run in changed colours.
    const QPalette start = QGuiApplication::palette();
    for (const bool dark : {true, false}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        QGuiApplication::setPalette(Appearance::palette(dark, start));
        settle();
        const QPalette field = sheet->searchField()->palette();
        EXPECT_EQ(field.color(QPalette::Text), QGuiApplication::palette().color(QPalette::Text));
        EXPECT_EQ(field.color(QPalette::Base).alpha(), 0);
    }
    QGuiApplication::setPalette(start);
    settle();
}

TEST_F(SearchSheet, TheFieldShowsItsWholePromptAndKeepsTwoHundredWholeCharacters)
{
    showSheet();
    QLineEdit* field = sheet->searchField();
    const QString prompt = QStringLiteral("Search channels, feeds, posts, highlights, and bookmarks…");
    EXPECT_EQ(field->placeholderText(), prompt);
    QStyleOptionFrame option;
    option.initFrom(field);
    // The style is asked for the part of the field that holds text, since the field's full width
    // also covers its frame.
    const QRect textArea = field->style()->subElementRect(QStyle::SE_LineEditContents, &option, field);
    EXPECT_GE(textArea.width() - field->textMargins().left() - field->textMargins().right() - 4,
        field->fontMetrics().horizontalAdvance(prompt))
        << "the prompt is not cut";
    const QFont promptFont = field->font();

    // The face is one character stored in two UTF-16 units. After 199 letters it makes 200
    // characters but 201 units, so a limit counted in units would cut it in half.
    const QString face = QStringLiteral("\U0001F600");
    field->clear();
    QTest::keyClicks(field, QString(199, QLatin1Char('a')));
    // Sent as a single key event with the whole text, because keyClicks works unit by unit and
    // would split the pair.
    QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, face, Qt::NoModifier);
    QTest::keyClicks(field, QStringLiteral("b"));
    settle();
    EXPECT_EQ(field->text(), QString(199, QLatin1Char('a')) + face) << "the face is kept whole, the 201st character dropped";
    EXPECT_GE(field->font().pointSizeF(), promptFont.pointSizeF()) << "typed text keeps the full size";
    EXPECT_GE(field->font().pixelSize(), promptFont.pixelSize());
}

TEST_F(SearchSheet, ShowsTheFrontPageUntilSomethingIsTyped)
{
    showSheet();
    // Placeholders stand in until the front page is answered.
    EXPECT_EQ(rowKinds(), (std::vector<Kind> { Kind::placeholder, Kind::placeholder, Kind::placeholder }));
    EXPECT_EQ(sheet->table()->accessibleName(), QStringLiteral("Front page articles"));
    EXPECT_TRUE(sheet->saveButton()->isHidden());

    answerFrontPage({ 1, 2 });
    EXPECT_EQ(rowKinds(), (std::vector<Kind> { Kind::result, Kind::result }));
    // A result row has item flags, which sets it apart from the placeholders.
    EXPECT_FALSE(sheet->rows().flags(sheet->rows().index(0)) == Qt::NoItemFlags);

    type(QStringLiteral("   "));
    EXPECT_TRUE(sheet->saveButton()->isHidden()) << "only spaces";
    EXPECT_EQ(rowKinds(), (std::vector<Kind> { Kind::result, Kind::result }));
}

TEST_F(SearchSheet, TypingMatchesOwnChannelsAndShowsTheResultsBelowThem)
{
    showSheet();
    answerFrontPage({ 1 });
    QTest::keyClicks(sheet->searchField(), QStringLiteral("harb"));
    settle();
    EXPECT_FALSE(sheet->saveButton()->isHidden());
    // The person's own channel matches at once, while placeholders hold the place of the results
    // still to be asked for.
    EXPECT_EQ(rowKinds(), (std::vector<Kind> { Kind::channel, Kind::placeholder, Kind::placeholder, Kind::placeholder }));
    EXPECT_TRUE(searchAPI.searchArticlesCall.calls.empty()) << "waits for the pause";
    EXPECT_EQ(sheet->rows().flags(sheet->rows().index(1)), Qt::NoItemFlags) << "placeholders are not selectable";

    // The last index is the newest pause; earlier letters may have started pauses of their own.
    // Ending it releases one request with the full text.
    typingPauses.succeed(typingPauses.count() - 1);
    settle();
    ASSERT_EQ(searchAPI.searchArticlesCall.calls.size(), 1u);
    EXPECT_EQ(std::get<0>(searchAPI.searchArticlesCall.calls[0]), QStringLiteral("harb"));
    answerSearch({ hit(10), hit(11) });
    EXPECT_EQ(rowKinds(), (std::vector<Kind> { Kind::channel, Kind::result, Kind::result }));
    EXPECT_EQ(sheet->table()->accessibleName(), QStringLiteral("Matching channels, feeds, posts, highlights, and bookmarks"));

    // This text matches no channel either, so the status is the only row left.
    type(QStringLiteral("nothing"));
    answerSearch({});
    EXPECT_EQ(rowKinds(), (std::vector<Kind> { Kind::status }));
    EXPECT_EQ(sheet->statusMessage(), QStringLiteral("No results found. Try fewer words or broader filters."));
}

// The pictures of the results a new search replaces are let go, as the article lists let theirs
// go; those of the new results come in.
TEST_F(SearchSheet, ANewSearchLetsThePicturesOfTheResultsItReplacesGo)
{
    StaticHttpServer server;
    const QByteArray picture = testing_support::encoded(testing_support::solidImage(120, 80, QColor(40, 120, 200)), "png");
    const auto pictureURL = [&](qint64 id) { return server.url(QStringLiteral("/%1.png").arg(id)); };
    // The picture is put on the server before the result naming it is handed out. Each id has its
    // own path, such as /10.png, so the store can be asked about one result at a time.
    const auto pictured = [&](qint64 id) {
        ArticleSearchResult result = hit(id);
        server.serve(pictureURL(id).path(), StaticHttpServer::Response(picture, "image/png"));
        result.article.imageURL = pictureURL(id).toString();
        return result;
    };
    showSheet();
    // An empty front page keeps pictures other than those of the two searches out of the test.
    answerFrontPage({});
    auto* delegate = qobject_cast<SearchRowDelegate*>(sheet->table()->itemDelegate());
    ASSERT_NE(delegate, nullptr);
    RowImageStore& store = delegate->images();

    type(QStringLiteral("harb"));
    answerSearch({ pictured(10), pictured(11) });
    // Both pictures must really be held first, or finding them gone later would prove nothing.
    ASSERT_TRUE(testing_support::waitUntil([&] { return store.holds(pictureURL(10)) && store.holds(pictureURL(11)); }));

    type(QStringLiteral("tide"));
    answerSearch({ pictured(20) });
    // The new picture's arrival marks the point at which the old ones are expected to be gone.
    ASSERT_TRUE(testing_support::waitUntil([&] { return store.holds(pictureURL(20)); }));
    EXPECT_FALSE(store.holds(pictureURL(10)));
    EXPECT_FALSE(store.holds(pictureURL(11)));
}

// Only the first rows are measured when the list is laid out; the others take a guess until
// they are drawn, and then the height they measure.
TEST_F(SearchSheet, RowsDrawnFurtherDownTakeTheirMeasuredHeight)
{
    std::vector<Channel> channels;
    for (qint64 id = 1; id <= 40; ++id) {
        Channel channel = state_testing::channel(id, true, QStringLiteral("Harbour %1").arg(id));
        // Every third channel, 13 of the 40, gets a long description. The rows then differ in
        // height, and one guess cannot fit them all.
        if (id % 3 == 0)
            channel.description = QStringLiteral("Boats, tides and the people on the quay: a description long enough to "
                                                 "take both of the lines it may have.");
        channels.push_back(channel);
    }
    showSheet(channels);
    answerFrontPage({});
    type(QStringLiteral("harbour"));
    answerSearch({});
    // With an empty answer from the server the content consists of the 40 channels alone.
    ASSERT_EQ(sheet->rows().contentCount(), 40);

    SearchTable& table = *sheet->table();
    const auto* delegate = qobject_cast<const SearchRowDelegate*>(table.itemDelegate());
    ASSERT_NE(delegate, nullptr);
    // Compares each row that touches the viewport with the height its content measures, and skips
    // the rest, which may still have a guess. At least one row has to be seen, so an empty view
    // does not pass.
    const auto drawnRowsMeasured = [&] {
        int drawn = 0;
        for (int row = 0; row < sheet->rows().contentCount(); ++row) {
            const QRect rect = table.visualRect(sheet->rows().index(row));
            if (!rect.intersects(table.viewport()->rect()))
                continue;
            ++drawn;
            if (rect.height() != SearchRowDelegate::rowHeight(delegate->contentHeight(row)))
                return false;
        }
        return drawn > 0;
    };
    // Both targets are computed before the first scroll, from the range the guessed heights gave.
    for (const int value : { table.verticalScrollBar()->maximum() / 2, table.verticalScrollBar()->maximum() }) {
        table.verticalScrollBar()->setValue(value);
        // Measuring happens as rows are drawn, after the scroll bar has moved, so the check is
        // repeated for up to five seconds.
        EXPECT_TRUE(QTest::qWaitFor(drawnRowsMeasured, 5000)) << "scrolled to " << value;
    }
}

TEST_F(SearchSheet, ArrowKeysSteerTheSelectionOverContentRowsOnly)
{
    showSheet();
    answerFrontPage({ 1, 2, 3 });
    struct Step {
        Qt::Key key;
        int selected;
    };
    // Each step goes on from the row the one before it left; -1 stands for no selection. The keys
    // do not wrap in a circle: Down on the last row stays there, and only a list without a
    // selection can be entered from either end.
    const std::vector<Step> steps {
        { Qt::Key_Up, 2 }, // up with no selection: the last content row
        { Qt::Key_Down, 2 }, // down on the last row keeps it
        { Qt::Key_Up, 1 },
        { Qt::Key_Up, 0 },
        { Qt::Key_Up, -1 }, // up on the first row clears the selection
        { Qt::Key_Down, 0 }, // down with no selection: the first row
        { Qt::Key_Down, 1 },
    };
    for (const Step& step : steps) {
        press(step.key);
        EXPECT_EQ(selectedRow(), step.selected);
    }
    EXPECT_TRUE(sheet->table()->keyboardNavigation());
    EXPECT_TRUE(sheet->searchField()->hasFocus()) << "the list never takes the focus";
    // The steps end on row 1, so row 1 gets a background and row 0 none, though both are asked
    // with the same second argument.
    EXPECT_EQ(sheet->table()->backgroundStep(1, true), 3) << "the selected row is painted in keyboard mode";
    EXPECT_EQ(sheet->table()->backgroundStep(0, true), 0);
    sheet->table()->setKeyboardNavigation(false);
    EXPECT_EQ(sheet->table()->backgroundStep(1, true), 0) << "pointer mode paints the hovered row only";
}

TEST_F(SearchSheet, TheRowChosenWithTheKeysIsPaintedWhileThePointerStandsStill)
{
    // The pointer stands where it was when the sheet opened.
    QCursor::setPos(QPoint(420, 320));
    // Read back and not assumed, since a platform may not place the cursor where it was asked to.
    const QPoint pointer = QCursor::pos();
    showSheet();
    answerFrontPage({ 1, 2, 3 });
    SearchTable* table = sheet->table();
    press(Qt::Key_Down);
    ASSERT_EQ(selectedRow(), 0);
    // The toolkit's move where the pointer stands, as when the rows under it are laid out again.
    const QPoint local = table->viewport()->mapFromGlobal(pointer);
    // The global position equals the pointer's own, so nothing has moved although a move event
    // arrives. Taking it for a real movement would leave keyboard mode and unpaint the chosen row.
    QMouseEvent still(QEvent::MouseMove, local, local, pointer, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(table->viewport(), &still);
    settle();
    EXPECT_TRUE(table->keyboardNavigation());
    const QRect row = table->visualRect(sheet->rows().index(0));
    // Reads a pixel from the drawn viewport, 3 pixels in from the row's left edge at mid height,
    // and compares it with the third gray, the step a selected row gets in keyboard mode.
    const QImage painted = table->viewport()->grab().toImage();
    EXPECT_EQ(painted.pixelColor(row.left() + 3, row.center().y()), Theme::gray(3).resolve(table->palette()))
        << "the chosen row has its background";
}

TEST_F(SearchSheet, ArrowsAndReturnDoNothingWithoutContentRows)
{
    showSheet();
    answerFrontPage({});
    EXPECT_EQ(sheet->statusMessage(), QStringLiteral("No articles on your front page yet."));
    press(Qt::Key_Down);
    press(Qt::Key_Return);
    // Down has nothing to land on, so there is still no selection, and Return neither opens a row
    // nor closes the sheet.
    EXPECT_EQ(selectedRow(), -1);
    EXPECT_FALSE(sheet->table()->keyboardNavigation());
    EXPECT_TRUE(closings.empty());
    EXPECT_EQ(sheet->statusRow()->findChildren<QPushButton*>().size(), 0u) << "no error, no button";
}

TEST_F(SearchSheet, EscapeAndControlKCloseTheSheetByThePerson)
{
    for (const auto& [key, modifiers] : { std::pair { Qt::Key_Escape, Qt::KeyboardModifiers() },
             std::pair { Qt::Key_K, Qt::KeyboardModifiers(Qt::ControlModifier) } }) {
        showSheet();
        press(key, modifiers);
        // Closing by key records true; opening a result records false, as the feed test below
        // shows.
        EXPECT_EQ(closings, std::vector<bool> { true });
        EXPECT_FALSE(sheet->isVisible());
        // The list is emptied and the sheet destroyed, so the second key is tried on a fresh sheet
        // with a single entry expected again.
        closings.clear();
        sheet.reset();
    }
}

// A sheet hidden and shown again without closing, as when its window is minimised and
// restored, goes on working: its keys close it and what it was loading arrives.
TEST_F(SearchSheet, ShownAgainAfterBeingHiddenItLoadsAndListensAgain)
{
    showSheet();
    ASSERT_EQ(searchAPI.frontPageCall.calls.size(), 1u);
    // Hidden while the front page is still unanswered, so that request is the one cut short.
    sheet->hide();
    settle();
    sheet->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet.get()));
    settle();
    ASSERT_EQ(searchAPI.frontPageCall.calls.size(), 2u) << "the front page cut short is asked for again";
    answerFrontPage({ 1, 2 });
    EXPECT_EQ(rowKinds(), (std::vector<Kind> { Kind::result, Kind::result }));

    type(QStringLiteral("tide"));
    // The answer for page 1 comes with true, and loadMore then sends a request for the next page.
    // That request is left open when the sheet is hidden.
    answerSearch({ hit(10) }, 1, true);
    sheet->state().loadMore();
    settle();
    ASSERT_EQ(searchAPI.searchArticlesCall.calls.size(), 2u);
    sheet->hide();
    settle();
    sheet->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet.get()));
    settle();
    ASSERT_EQ(searchAPI.searchArticlesCall.calls.size(), 3u) << "the next page is asked for again";
    // The repeated request still names page 2; starting again at page 1 would show the first
    // results twice.
    EXPECT_EQ(std::get<1>(searchAPI.searchArticlesCall.calls[2]), 2);
    answerSearch({ hit(11) }, 2, false);
    // The result of page 1 outlived the hiding, and that of page 2 follows it.
    EXPECT_EQ(rowKinds(), (std::vector<Kind> { Kind::result, Kind::result }));

    press(Qt::Key_Escape);
    EXPECT_EQ(closings, std::vector<bool> { true });
}

TEST_F(SearchSheet, TheStatusIsAnnouncedWhenItChangesNotOnEveryRedraw)
{
    showSheet();
    answerFrontPage({});
    EXPECT_EQ(announcements, std::vector<QString> { QStringLiteral("No articles on your front page yet.") });

    // Redraws that keep the status, such as the channel and feed lists arriving.
    searchChannels.succeed(0, std::vector<Channel> { state_testing::channel(7) });
    searchFeeds.succeed(0, std::vector<Feed> { state_testing::feed(1, 7) });
    settle();
    EXPECT_EQ(announcements.size(), 1u);

    type(QStringLiteral("zzz"));
    answerSearch({});
    // A new message adds one announcement, so two are heard in the whole test.
    EXPECT_EQ(announcements.size(), 2u);
    EXPECT_EQ(announcements.back(), QStringLiteral("No results found. Try fewer words or broader filters."));
}

TEST_F(SearchSheet, AFailedNextPageKeepsTheRowsAndTryAgainAsksForThatPage)
{
    showSheet();
    answerFrontPage({ 1 });
    type(QStringLiteral("tide"));
    answerSearch({ hit(10) }, 1, true);
    sheet->state().loadMore();
    settle();
    // Fails the newest request, the one loadMore has just sent.
    searchAnswers.fail(searchAnswers.count() - 1, APIError::transport(QStringLiteral("The network is down")));
    settle();
    // The error takes a row below the result and does not replace it.
    EXPECT_EQ(rowKinds(), (std::vector<Kind> { Kind::result, Kind::status }));
    QWidget* status = sheet->statusRow();
    ASSERT_NE(status, nullptr);
    const auto buttons = status->findChildren<QPushButton*>();
    ASSERT_EQ(buttons.size(), 1u);
    EXPECT_EQ(buttons[0]->text(), QStringLiteral("Try again"));
    buttons[0]->click();
    settle();
    ASSERT_EQ(searchAPI.searchArticlesCall.calls.size(), 3u);
    // The third request asks for page 2 once more, so the rows already shown need not be fetched
    // again.
    EXPECT_EQ(std::get<1>(searchAPI.searchArticlesCall.calls[2]), 2);
}

TEST_F(SearchSheet, OpeningARowSelectsWhereItBelongs)
{
    ArticleSearchResult highlighted = hit(20);
    Highlight highlight;
    highlight.id = 5;
    highlight.itemID = 20;
    // One result carries a highlight and the other a bookmark; apart from that they are built like
    // the plain hits, so the reference alone accounts for the different destination.
    highlighted.highlight = highlight;
    ArticleSearchResult bookmarked = hit(21);
    bookmarked.bookmark = ArticleSearchResult::BookmarkReference { 9, QStringLiteral("b-9") };

    // An article opens over the article list the person is on, so that Back returns there; over
    // a collection it opens in the home list it belongs to.
    struct Case {
        // from is the selection before the sheet opens. An empty query leaves the front page
        // showing, so Return opens its article. A query whose results are empty can only open a
        // row of the person's own.
        const char* name;
        SidebarSelection from;
        QString query;
        std::vector<ArticleSearchResult> results;
        SidebarSelection expected;
    };
    const SidebarSelection frontPage = SidebarSelection::frontPage();
    const SidebarSelection bookmarks = SidebarSelection::bookmarks();
    const SidebarSelection highlights = SidebarSelection::highlights(std::nullopt);
    const std::vector<Case> cases {
        { "channel", frontPage, QStringLiteral("harb"), {}, SidebarSelection::channel(7) },
        { "article from the front page", frontPage, QStringLiteral("tide"), { hit(10) }, frontPage },
        { "article from a channel", SidebarSelection::channel(3), QStringLiteral("tide"), { hit(10) },
            SidebarSelection::channel(3) },
        { "article from a saved search", SidebarSelection::savedSearch(4, std::nullopt), QStringLiteral("tide"),
            { hit(10) }, SidebarSelection::savedSearch(4, std::nullopt) },
        { "article from bookmarks", bookmarks, QStringLiteral("tide"), { hit(10) }, SidebarSelection::latest() },
        { "article from highlights", highlights, QStringLiteral("tide"), { hit(10) }, SidebarSelection::latest() },
        { "highlight", frontPage, QStringLiteral("tide"), { highlighted }, highlights },
        { "bookmark", frontPage, QStringLiteral("tide"), { bookmarked }, bookmarks },
        { "front-page article from the latest posts", SidebarSelection::latest(), QString(), {},
            SidebarSelection::latest() },
        { "front-page article from bookmarks", bookmarks, QString(), {}, frontPage },
    };
    for (const Case& c : cases) {
        // Set before the sheet is shown, since the place the person comes from is part of what is
        // tested.
        state->setSelection(c.from);
        settle();
        showSheet();
        answerFrontPage({ 1 });
        if (!c.query.isEmpty()) {
            type(c.query);
            answerSearch(c.results);
        }
        // No arrow is pressed, so Return acts on the first content row: the channel for "harb",
        // otherwise the single result or the front-page article.
        press(Qt::Key_Return);
        EXPECT_EQ(state->selection(), c.expected) << c.name;
        // Each case needs a sheet of its own, as the one just used has done its work.
        sheet.reset();
        closings.clear();
    }
}

TEST_F(SearchSheet, AFeedOpensWithinTheChosenChannel)
{
    showSheet();
    answerFrontPage({ 1 });
    searchChannels.succeed(0, std::vector<Channel> { state_testing::channel(7, true, QStringLiteral("Harbours")) });
    settle();
    sheet->toggleFilters();
    EXPECT_EQ(sheet->filtersButton()->accessibleDescription(), QStringLiteral("Expanded"));
    QComboBox* channels = sheet->channelFilter();
    // The filter holds the one channel at index 1, after the entry at index 0.
    ASSERT_EQ(channels->count(), 2);
    channels->setCurrentIndex(1);
    // setCurrentIndex does not emit activated, which Qt keeps for a choice made by a person, so
    // the signal is sent by hand.
    Q_EMIT channels->activated(1);
    settle();
    EXPECT_EQ(sheet->state().filters().channelID, 7);
    EXPECT_EQ(sheet->filtersButton()->accessibleName(), QStringLiteral("Filters (1 active)"));
    EXPECT_EQ(sheet->filtersButton()->text(), QStringLiteral("•"));
    // Choosing a channel asks for the feeds again, this time with its id. The answer below
    // therefore goes to index 1, the second request.
    ASSERT_EQ(searchAPI.feedsCall.calls.size(), 2u);
    EXPECT_EQ(std::get<0>(searchAPI.feedsCall.calls[1]), 7);
    searchFeeds.succeed(1, std::vector<Feed> { state_testing::feed(40, 7, QStringLiteral("Tide Tables")) });
    settle();
    EXPECT_EQ(sheet->feedFilter()->count(), 2);

    type(QStringLiteral("tide"));
    answerSearch({});
    // The server finds nothing, so the row comes from the feed list: "tide" matches "Tide Tables".
    ASSERT_EQ(rowKinds(), (std::vector<Kind> { Kind::feed }));
    // Sent to the viewport, which receives an item view's mouse input and whose coordinates
    // visualRect uses.
    QTest::mouseClick(sheet->table()->viewport(), Qt::LeftButton, {},
        sheet->table()->visualRect(sheet->rows().index(0)).center());
    settle();
    // The selection names the channel as well as the feed, 7 and then 40.
    EXPECT_EQ(state->selection(), SidebarSelection::feed(7, 40));
    EXPECT_EQ(closings, std::vector<bool> { false });
}

TEST_F(SearchSheet, AFailedOpenShowsItsErrorAndKeepsTheSheet)
{
    ArticleSearchResult bookmarked = hit(21);
    bookmarked.bookmark = ArticleSearchResult::BookmarkReference { 9, QStringLiteral("b-9") };
    showSheet();
    answerFrontPage({ 1 });
    type(QStringLiteral("tide"));
    answerSearch({ bookmarked });
    press(Qt::Key_Return);
    // The sidebar moves straight away, while the bookmark itself is still being fetched.
    EXPECT_EQ(state->selection(), SidebarSelection::bookmarks()) << "before the bookmark has loaded";
    // A second Return during that fetch must not start another one.
    press(Qt::Key_Return);
    ASSERT_EQ(searchAPI.bookmarkCall.calls.size(), 1u) << "one open at a time";
    EXPECT_EQ(std::get<0>(searchAPI.bookmarkCall.calls[0]), QStringLiteral("b-9"));
    bookmarkAnswers.fail(0, APIError::transport(QStringLiteral("The network is down")));
    settle();
    EXPECT_TRUE(closings.empty());
    ASSERT_TRUE(sheet->statusMessage());
    // The result stays beside the error and the field has the focus, so the person can try again
    // from the keyboard.
    EXPECT_EQ(rowKinds(), (std::vector<Kind> { Kind::result, Kind::status }));
    EXPECT_TRUE(sheet->searchField()->hasFocus());
}

TEST_F(SearchSheet, SavingPutsTheSearchInTheSidebar)
{
    showSheet();
    answerFrontPage({ 1 });
    type(QStringLiteral("tide tables"));
    answerSearch({ hit(10) });
    sheet->saveButton()->click();
    settle();
    EXPECT_FALSE(sheet->saveButton()->isEnabled());
    // A disabled button ignores click(), so this one sends no second request while the first is
    // open.
    sheet->saveButton()->click();
    settle();
    ASSERT_EQ(savedSearchAPI.createSavedSearchCall.calls.size(), 1u);
    EXPECT_EQ(std::get<0>(savedSearchAPI.createSavedSearchCall.calls[0]), QStringLiteral("tide tables"));

    // The sheet closes and the selection moves only after the server has answered, because the new
    // search's id, 31, comes with that answer.
    savedSearchAnswers.succeed(0, state_testing::savedSearch(31, QStringLiteral("tide tables")));
    settle();
    EXPECT_EQ(closings, std::vector<bool> { false });
    EXPECT_EQ(state->selection(), SidebarSelection::savedSearch(31, std::nullopt));
    const auto titles = rowTitles();
    // The two leading spaces are part of the title as the sidebar row gives it; without them the
    // search would not be found.
    EXPECT_NE(std::find(titles.begin(), titles.end(), QStringLiteral("  tide tables")), titles.end());
}

TEST_F(SearchSheet, BesideSaveSearchATimeFilterOrSortSaysTheSavedSearchLeavesThemOut)
{
    showSheet();
    answerFrontPage({ 1 });
    type(QStringLiteral("tide tables"));
    answerSearch({ hit(10) });
    QLabel* note = sheet->saveNote();
    EXPECT_FALSE(note->isVisible());
    QTest::mouseClick(sheet->filtersButton(), Qt::LeftButton);
    // A key press changes the box as a person would, so the sheet hears of it without a signal
    // sent by hand.
    QTest::keyClick(sheet->periodFilter(), Qt::Key_Down);
    settle();
    ASSERT_EQ(sheet->periodFilter()->currentText(), QStringLiteral("Past week"));
    ASSERT_TRUE(note->isVisible());
    EXPECT_EQ(note->text(), QStringLiteral("Keeps the words and the channel or feed only"));
    // Having the right text is not enough: the note must start at or after the button's right edge
    // and have some width.
    EXPECT_GE(note->geometry().left(), sheet->saveButton()->geometry().right()) << "beside the button";
    EXPECT_GT(note->width(), 0);

    // Going back to the first entry removes the note, so it follows the present choice and not the
    // fact that a filter was once touched.
    QTest::keyClick(sheet->periodFilter(), Qt::Key_Up);
    settle();
    EXPECT_FALSE(note->isVisible()) << "any time, by relevance: the saved search keeps everything";
    // The period is back at its first entry here, so the sort order alone brings the note up.
    QTest::keyClick(sheet->sortFilter(), Qt::Key_Down);
    settle();
    EXPECT_TRUE(note->isVisible());
}

TEST_F(SearchSheet, AFailedSaveShowsItsErrorAndEnablesTheButtonAgain)
{
    showSheet();
    answerFrontPage({ 1 });
    type(QStringLiteral("tide"));
    answerSearch({ hit(10) });
    sheet->saveButton()->click();
    settle();
    savedSearchAnswers.fail(0, APIError::transport(QStringLiteral("The network is down")));
    settle();
    EXPECT_TRUE(closings.empty());
    // Saving had disabled the button, so it has to come back for another attempt, and the sheet
    // stays open with the message.
    EXPECT_TRUE(sheet->saveButton()->isEnabled());
    EXPECT_TRUE(sheet->statusMessage());
}

} // namespace

namespace {

TEST_F(SearchSheet, APressedRowIsDarkerAndTheFieldKeepsTheFocus)
{
    showSheet();
    // Asked before the front page is answered, while row 0 is still a placeholder.
    EXPECT_EQ(sheet->table()->backgroundStep(0, false), 0) << "a placeholder row never gets a background";
    answerFrontPage({ 1, 2 });
    const QPoint point = sheet->table()->visualRect(sheet->rows().index(1)).center();
    // Pressed without a release, so the state in between can be read.
    QTest::mousePress(sheet->table()->viewport(), Qt::LeftButton, {}, point);
    EXPECT_EQ(sheet->table()->pressedRow(), 1);
    // The pressed row gets step 4, one above the 3 of a row selected by keys. With false as the
    // second argument even the pressed row gets none.
    EXPECT_EQ(sheet->table()->backgroundStep(1, true), 4);
    EXPECT_EQ(sheet->table()->backgroundStep(1, false), 0);
    // The release at the same point completes the click, which clears the pressed row and opens
    // the article.
    QTest::mouseRelease(sheet->table()->viewport(), Qt::LeftButton, {}, point);
    settle();
    EXPECT_EQ(sheet->table()->pressedRow(), -1);
    EXPECT_TRUE(sheet->searchField()->hasFocus());
    EXPECT_EQ(state->selection(), SidebarSelection::frontPage()) << "the click opened the front-page article";
}

} // namespace
