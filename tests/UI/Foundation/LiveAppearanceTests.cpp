/*
 * Checks that screens stay readable when the light or dark appearance changes while they are on
 * show. Each entry of rows() builds one screen and names the widget, or the part of it, that
 * paints its main text. expectEveryScreenFollows() samples that text in a screen built afresh in
 * the target appearance, then in one built in the start appearance and switched live, and compares
 * contrast, background and text colour. The entries run in order against one fixture, so
 * selection, loaded lists and the application palette carry over from one screen to the next.
 */
#include "State/AppStateFixture.h"
#include "UI/Collections/CollectionsFixture.h"

#include "Networking/APIError.h"
#include "Platform/Appearance.h"
#include "UI/Accounts/ConnectedAccountCardView.h"
#include "UI/Foundation/AntialiasedLabel.h"
#include "UI/Accounts/ConnectedAccountSheetController.h"
#include "UI/Accounts/NewsletterSettingsSheetController.h"
#include "UI/Articles/ArticleNavigationViewController.h"
#include "UI/Articles/FeedItemListModel.h"
#include "UI/Collections/ArticleHighlightCell.h"
#include "UI/Collections/ArticleHighlightsPopover.h"
#include "UI/Collections/HighlightPassageButton.h"
#include "UI/Collections/HighlightCollectionCard.h"
#include "UI/Collections/HighlightsViewController.h"
#include "UI/Foundation/SheetAlert.h"
#include "UI/FrontPage/FrontPageViewController.h"
#include "UI/Reader/HighlightNoteController.h"
#include "UI/Search/ArticleSearchViewController.h"
#include "UI/Search/SearchRowsModel.h"
#include "UI/Search/SearchTable.h"
#include "State/ArticleSearchState.h"
#include "UI/Settings/SettingsPaneController.h"
#include "UI/Settings/SettingsWindowController.h"
#include "UI/SignIn/SignInViewController.h"
#include "UI/Subscriptions/AddFeedSheetController.h"
#include "UI/Subscriptions/ChannelSheetController.h"
#include "UI/Subscriptions/OPMLImportSheetController.h"
#include "support/FakeArticleSearchAPI.h"
#include "support/FakeColorScheme.h"
#include "support/FakeConnectedAccountsAPI.h"
#include "support/FakeOPMLImportAPI.h"
#include "support/FakeSubscriptionAPI.h"
#include "support/RecordJSON.h"
#include "support/TextContrast.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using testing_support::FakeColorScheme;
using testing_support::nearlyEqual;
using testing_support::PaintedText;
using testing_support::paintedText;
using testing_support::returning;

// A screen on show: the window a person sees, the view of its main text and, where the view
// paints more than that text (a list, a card), the text's area in the view.
struct Screen {
    std::unique_ptr<QWidget> window;
    // Guarded, so it reads null if a switch makes the screen delete and rebuild this widget;
    // sample() then fails the row instead of touching freed memory.
    QPointer<QWidget> text;
    // Empty means the whole widget is sampled.
    QRect area = {};
};

// The label under `root` that shows `text`.
QWidget* labelShowing(const QWidget& root, const QString& text)
{
    // isVisibleTo() asks whether the label would show if `root` did, so this also works on a sheet
    // that has not been shown yet, as in the newsletter row.
    for (QLabel* label : root.findChildren<QLabel*>()) {
        if (label->text() == text && label->isVisibleTo(&root))
            return label;
    }
    return nullptr;
}

ArticleSearchResult searchHit(qint64 articleID)
{
    ArticleSearchResult result;
    result.article = state_testing::post(articleID);
    result.article.title = QStringLiteral("Harbour lights, post %1").arg(articleID);
    result.snippet = QStringLiteral("The <mark>harbour</mark> at dusk, in post %1").arg(articleID);
    return result;
}

// Item 7 is also the article the popover row selects, so these passages belong to the open article
// there.
Highlight passage(qint64 id)
{
    Highlight value;
    value.id = id;
    value.itemID = 7;
    value.itemTitle = QStringLiteral("Tides and their keepers");
    value.feedTitle = QStringLiteral("Harbour Notes");
    value.quote = QStringLiteral("The keeper climbed the tower each evening, passage %1.").arg(id);
    value.sourceView = QStringLiteral("reader");
    return value;
}

// The navigation pane's page of the articles `ids`, as the service sends it.
QByteArray navigationPage(std::initializer_list<qint64> ids)
{
    // arg() replaces every %1, so id 9 gives "id":9, the title "Post 9" and the cursor "c9". The
    // comma goes in front of each item but the first, and both flags are false because the page is
    // the entire list.
    QByteArray items;
    for (qint64 id : ids)
        items += (items.isEmpty() ? "" : ",")
            + QStringLiteral(R"({"id":%1,"feed_id":40,"title":"Post %1","cursor":"c%1"})").arg(id).toUtf8();
    return R"({"items":[)" + items + R"(],"has_newer":false,"has_more":false})";
}

// Owns the appearance under test and the fakes that the screens are built on. Screens are locals
// of the methods below, so they are gone before these members are.
class LiveAppearance : public state_testing::AppStateTest {
protected:
    LiveAppearance()
        : m_original(QGuiApplication::palette())
    {
        // The raw pointer is taken before the move, since the Appearance owns the source from then
        // on and the tests still need to play the desktop through it.
        auto source = std::make_unique<FakeColorScheme>();
        desktop = source.get();
        appearance = std::make_unique<Appearance>(std::move(source));
        // Answers are set up front for what the sheets may ask on opening, so that they can settle
        // without each row having to answer requests itself.
        subscriptionAPI.channelsCall.answer = returning(std::vector<Channel> {});
        subscriptionAPI.feedPrivacyPatternsCall.answer = returning(FeedPrivacyPatterns {});
        subscriptionAPI.availableFeedsCall.answer = returning(std::vector<Feed> {});
        searchAPI.channelsCall.answer = returning(std::vector<Channel> {});
        searchAPI.feedsCall.answer = returning(std::vector<Feed> {});
        searchAPI.frontPageCall.answer = returning(FeedItemsPage {});
        ArticleSearchPage results;
        results.items = { searchHit(31), searchHit(32), searchHit(33) };
        results.page = 1;
        searchAPI.searchArticlesCall.answer = returning(results);
    }
    ~LiveAppearance() override
    {
        // The Appearance goes first, so nothing of it is left to react to the restored palette.
        // The palette belongs to the whole application and would otherwise leak into later tests.
        // `desktop` dangles from here on.
        appearance = nullptr;
        QGuiApplication::setPalette(m_original);
    }

    // One screen of the table; `name` also labels failures and screenshot files.
    struct Row {
        const char* name;
        // Runs twice in each expectEveryScreenFollows() pass, so it must cope with the state that
        // its own earlier run and the other rows left in the fixture.
        std::function<Screen(LiveAppearance&)> build;
        // Secondary text, such as a status line at 60 %, is held to the contrast of large text.
        double minimumContrast = 4.5;
    };

    std::vector<Row> rows();

    // Builds `row`'s screen and shows it until it has settled.
    static Screen shown(LiveAppearance& test, const Row& row)
    {
        // Some builders have already shown their window because they need it visible to find the
        // text; showing it again does no harm.
        Screen screen = row.build(test);
        screen.window->show();
        // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function that
        // returns void.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(screen.window.get())) << row.name;
        state_testing::settle();
        return screen;
    }

    // Reads the text and background colours from what the screen paints. If the text widget is
    // gone it records a failure and returns a default PaintedText, so the caller goes on to the
    // next row.
    static PaintedText sample(const Row& row, const Screen& screen)
    {
        // Palette changes reach widgets through events, so a sample taken straight after a switch
        // could still show the old colours.
        state_testing::settle();
        EXPECT_TRUE(screen.text) << row.name;
        // With the variable set, the window is also saved as an image: "the add-feed sheet"
        // becomes /tmp/live-the-add-feed-sheet.png. A later sample of the same row overwrites it.
        if (qEnvironmentVariableIsSet("LIVE_APPEARANCE_SHOTS") && screen.text)
            screen.text->window()->grab().save(QStringLiteral("/tmp/live-%1.png").arg(QString::fromLatin1(row.name).replace(u' ', u'-')));
        if (!screen.text)
            return {};
        return screen.area.isEmpty() ? paintedText(*screen.text) : paintedText(*screen.text, screen.area);
    }

    // The main text and its background of `row`'s screen built afresh in `mode`.
    PaintedText fresh(const Row& row, Appearance::Mode mode)
    {
        // The mode is set before the screen is built, so no switch happens during its life. The
        // screen is destroyed on return, before the caller builds the second one.
        appearance->setMode(mode);
        const Screen screen = shown(*this, row);
        return sample(row, screen);
    }

    // Each screen shown in one appearance, switched by `change` while on show, is as readable
    // as and painted on the same ground as the screen built afresh in `target`.
    void expectEveryScreenFollows(Appearance::Mode start, const std::function<void()>& change, Appearance::Mode target)
    {
        for (const Row& row : rows()) {
            SCOPED_TRACE(row.name);
            // The reference is measured first, and leaves the appearance in `target`; the start
            // mode therefore has to be set again below before the second build.
            const PaintedText expected = fresh(row, target);
            // A screen that is unreadable even when built afresh is no yardstick for a live
            // switch, so the row fails here and the rest still run. Skipping the reset at the end
            // of the loop is harmless, as `change` has not run yet.
            if (expected.contrast() < row.minimumContrast) {
                ADD_FAILURE() << "built afresh, " << expected.text.name().toStdString() << " on "
                              << expected.background.name().toStdString();
                continue;
            }
            // Must come before the build: the point is that the widgets take their first colours
            // from `start`.
            appearance->setMode(start);
            const Screen screen = shown(*this, row);
            change();
            const PaintedText after = sample(row, screen);
            // Contrast is checked apart from the colours, since two samples can be nearly equal
            // and still fall on either side of the minimum.
            EXPECT_GE(after.contrast(), row.minimumContrast)
                << after.text.name().toStdString() << " on " << after.background.name().toStdString();
            // Catches a screen whose text and ground both stayed in the old appearance: it would
            // still be readable, but it has not followed.
            EXPECT_TRUE(nearlyEqual(after.background, expected.background))
                << after.background.name().toStdString() << " where a fresh screen has "
                << expected.background.name().toStdString();
            EXPECT_TRUE(nearlyEqual(after.text, expected.text, 12))
                << after.text.name().toStdString() << " where a fresh screen has " << expected.text.name().toStdString();
            // Back to a desktop that has not answered. Otherwise a dark answer given in this row
            // would already hold when the next row starts in system mode, and its switch would
            // change nothing.
            desktop->current = std::nullopt;
        }
    }

    std::unique_ptr<Appearance> appearance;
    // Not owned; it points into `appearance` and is valid only as long as that is.
    FakeColorScheme* desktop = nullptr;
    testing_support::FakeSubscriptionAPI subscriptionAPI;
    testing_support::FakeOPMLImportAPI opmlAPI;
    testing_support::FakeConnectedAccountsAPI accountsAPI;
    testing_support::FakeArticleSearchAPI searchAPI;

private:
    QPalette m_original;
};

std::vector<LiveAppearance::Row> LiveAppearance::rows()
{
    // Makes a builder for one settings pane. The inner lambda keeps only the pointer to
    // `identifier`, so callers must pass a string that lives on, such as a literal.
    const auto settingsPane = [](const char* identifier) {
        return [identifier](LiveAppearance&) {
            auto window = std::make_unique<SettingsWindowController>(nullptr,
                SettingsAccountSource { [] { return std::optional(QStringLiteral("reader@example.com")); }, [] {
                                           return std::optional<QString>();
                                       },
                    [] { return std::optional(QStringLiteral("Wren Reader")); }, [] { return std::optional<QString>(); },
                    [] { return std::optional<QString>(); } });
            // The pane is selected before its labels are searched, because a label inside a hidden
            // pane does not count as visible to the window.
            window->selectPane(QString::fromLatin1(identifier));
            QWidget* text = nullptr;
            if (SettingsPaneController* pane = window->pane(QString::fromLatin1(identifier))) {
                // Takes the first visible label with words in it, skipping those that show a
                // picture. If the pane is missing or has no such label, `text` stays null and
                // sample() fails the row.
                for (QLabel* label : pane->findChildren<QLabel*>()) {
                    if (label->isVisibleTo(window.get()) && !label->text().isEmpty() && label->pixmap().isNull()) {
                        text = label;
                        break;
                    }
                }
            }
            return Screen { std::move(window), text };
        };
    };
    std::vector<Row> table {
        { "the sign-in screen",
            [](LiveAppearance&) {
                SignInViewController::Environment environment;
                // The showcase fetch finishes at once with no tiles, so the screen depends on no
                // outside answer.
                environment.fetchShowcase = []() -> QCoro::Task<SignInViewController::Tiles> { co_return std::nullopt; };
                environment.reduceMotion = [] { return true; };
                environment.notice = [] { return std::optional<QString>(); };
                auto screen = std::make_unique<SignInViewController>(std::vector<ShowcaseTile> {}, std::move(environment));
                screen->resize(1100, 720);
                QWidget* title = nullptr;
                for (QLabel* label : screen->findChildren<QLabel*>()) {
                    if (label->text().startsWith(QStringLiteral("The best of the web")))
                        title = label;
                }
                // The card fades in once shown.
                screen->show();
                // A title sampled in the middle of the fade would be blended with what lies behind
                // it and give a false contrast, so the fade is waited out here, before shown()
                // takes over.
                QTest::qWait(800);
                return Screen { std::move(screen), title };
            } },
        { "the add-feed sheet",
            [](LiveAppearance& test) {
                auto sheet = std::make_unique<AddFeedSheetController>(1, &test.subscriptionAPI);
                // Looked up before the return, where the sheet is moved into the Screen and this
                // pointer becomes empty.
                QWidget* title = sheet->findChild<QWidget*>(QStringLiteral("sheetTitle"));
                return Screen { std::move(sheet), title };
            } },
        { "the channel sheet",
            [](LiveAppearance& test) {
                auto sheet = std::make_unique<ChannelSheetController>(std::nullopt, &test.subscriptionAPI);
                QWidget* title = sheet->findChild<QWidget*>(QStringLiteral("sheetTitle"));
                return Screen { std::move(sheet), title };
            } },
        { "the OPML sheet and its error",
            [](LiveAppearance& test) {
                auto sheet = std::make_unique<OPMLImportSheetController>(
                    OPMLUpload { "<opml/>", QStringLiteral("feeds.opml"), QStringLiteral("b") }, &test.opmlAPI);
                Screen screen { std::move(sheet), nullptr };
                screen.window->show();
                state_testing::settle();
                // Searched for only after the sheet has been shown and has settled, so the label
                // found is the one on display by then.
                screen.text = labelShowing(*screen.window, QStringLiteral("Import from OPML"));
                return screen;
            } },
        { "the connect sheet",
            [](LiveAppearance& test) {
                auto sheet = std::make_unique<ConnectedAccountSheetController>(
                    ConnectedAccountSheetController::Mode::add(ConnectedAccountProvider::freshrss), &test.accountsAPI);
                sheet->show();
                // isVisible() below is true only for widgets really on screen, so the sheet has to
                // be shown before the search.
                state_testing::settle();
                QWidget* title = nullptr;
                for (QLabel* label : sheet->findChildren<QLabel*>()) {
                    // The title is known by its size alone, and the last match wins. A label whose
                    // font is set in pixels reports -1 points and would never match.
                    if (label->font().pointSizeF() >= 17 && label->isVisible())
                        title = label;
                }
                return Screen { std::move(sheet), title };
            } },
        { "a Sync Accounts card",
            [](LiveAppearance&) {
                ConnectedAccount account;
                account.id = QStringLiteral("a1");
                account.provider = ConnectedAccountProvider::feedbin;
                account.providerID = ConnectedAccountProvider(ConnectedAccountProvider::feedbin).rawValue();
                account.username = QStringLiteral("reader@example.com");
                account.status = ConnectedAccountStatus::active;
                auto card = std::make_unique<ConnectedAccountCardView>();
                // The account is filled in before the size hint is read, so the height of the card
                // fits the content it is going to show.
                card->update(account, false);
                card->resize(560, card->sizeHint().height());
                QWidget* status = card->statusLabel();
                return Screen { std::move(card), status };
            },
            3.0 },
        { "the note sheet's quoted passage",
            [](LiveAppearance&) {
                HighlightSelection selection;
                selection.quote = QStringLiteral("A passage worth keeping, quoted in the note sheet.");
                auto sheet = std::make_unique<HighlightNoteController>(
                    selection, [](QString) -> QCoro::Task<void> { co_return; });
                QWidget* passage = nullptr;
                for (QTextEdit* view : sheet->findChildren<QTextEdit*>()) {
                    // The accessible name tells the quotation apart from any other text edit in
                    // the sheet. The viewport is sampled because that is the widget a QTextEdit
                    // paints its text on.
                    if (view->accessibleName() == QStringLiteral("Highlighted passage"))
                        passage = view->viewport();
                }
                return Screen { std::move(sheet), passage };
            } },
        { "a confirmation",
            [](LiveAppearance&) {
                QMessageBox* alert = SheetAlert::confirm(nullptr, QStringLiteral("Delete this highlight?"),
                    QStringLiteral("The saved passage and its note will be removed from your account."),
                    QStringLiteral("Delete Highlight"), [] {});
                // The Screen's unique_ptr owns the box, so closing it must not delete it as well.
                alert->setAttribute(Qt::WA_DeleteOnClose, false);
                // This is the object name QMessageBox itself gives the label of its main text.
                QWidget* text = alert->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
                return Screen { std::unique_ptr<QWidget>(alert), text };
            } },
        { "the front page's error",
            [](LiveAppearance& test) {
                // Other rows leave a list and an article open.
                test.state->setSelectedItemID(std::nullopt);
                // Selected only if the front page is not already the selection, as it is when this
                // row's second build follows its first.
                if (!test.state->selection().as<SidebarSelection::FrontPage>())
                    test.state->setSelection(SidebarSelection::frontPage());
                auto page = std::make_unique<FrontPageViewController>(test.state.get());
                page->resize(1000, 600);
                page->show();
                state_testing::settle();
                // Fails the newest request: with three made, that is index 2. Nothing is failed
                // when no request is waiting.
                if (test.pageAnswers.pendingCount() > 0)
                    test.pageAnswers.fail(test.pageAnswers.count() - 1, APIError::transport(QStringLiteral("Connection refused")));
                // The failure has to be worked through before the status label shows it.
                state_testing::settle();
                QWidget* status = page->statusLabel();
                return Screen { std::move(page), status };
            } },
        { "the newsletter sheet",
            [](LiveAppearance& test) {
                Feed feed;
                feed.id = 18;
                feed.title = QStringLiteral("Field Notes");
                feed.isNewsletter = true;
                auto sheet = std::make_unique<NewsletterSettingsSheetController>(feed, test.api.get());
                QWidget* title = labelShowing(*sheet, QStringLiteral("Newsletter"));
                return Screen { std::move(sheet), title };
            } },
        { "the search sheet with results",
            [](LiveAppearance& test) {
                // The task passed in finishes immediately, so whatever the search state awaits
                // through it takes no time in the test.
                auto search = std::make_unique<ArticleSearchState>(
                    test.searchAPI, [](CancellationToken) -> QCoro::Task<void> { co_return; });
                auto sheet = std::make_unique<ArticleSearchViewController>(*test.state, std::move(search));
                sheet->show();
                state_testing::settle();
                // Typed as real key presses, after the sheet is shown, so the search runs by the
                // same path as for a person typing.
                QTest::keyClicks(sheet->searchField(), QStringLiteral("harbour"));
                state_testing::settle();
                Screen screen { nullptr, sheet->table()->viewport() };
                // The table can hold rows of other kinds, whose text may be coloured differently,
                // so the sample is limited to the first row that is a result.
                for (int row = 0; row < sheet->rows().rowCount(); ++row) {
                    if (sheet->rows().kind(row) == SearchRowsModel::Kind::result) {
                        screen.area = sheet->table()->visualRect(sheet->rows().index(row));
                        break;
                    }
                }
                // An empty area would make sample() measure the whole viewport and perhaps pass on
                // other text, so it is reported here.
                EXPECT_FALSE(screen.area.isEmpty()) << "no result is shown";
                // Moved last, because the lines above still use the sheet through `sheet`.
                screen.window = std::move(sheet);
                return screen;
            } },
        { "a list's navigation pane beside its open article",
            [](LiveAppearance& test) {
                // Channels are loaded once and then reused by the later builds of this row.
                if (test.state->channels().empty())
                    test.loadNavigation({ state_testing::channel(5, true, QStringLiteral("Morning Brief")) });
                // The list is loaded again only if another row has changed the selection or
                // emptied it, as the front page row does between two passes over the table.
                if (test.state->selection() != SidebarSelection::channel(5) || test.state->items().empty())
                    test.show(SidebarSelection::channel(5), state_testing::page({ 9, 8, 7, 6, 5 }));
                auto pane = std::make_unique<ArticleNavigationViewController>(test.state.get());
                pane->resize(360, 600);
                pane->show();
                // Article 7 must be in the loaded list, since selectedItem() is dereferenced in
                // the next statement.
                test.state->setSelectedItemID(7);
                test.state->articleNavigation().begin(
                    test.state->selection(), *test.state->selectedItem(), test.state->items(), {});
                state_testing::settle();
                const QString pagePath = QStringLiteral("/feed-items");
                // Loops until no request is open, so one that is made in response to an answer
                // gets its page too.
                while (test.transport->openCount(pagePath) > 0)
                    test.transport->answerData(pagePath, navigationPage({ 9, 8, 7, 6, 5 }));
                state_testing::settle();
                Screen screen { nullptr, pane->table()->viewport() };
                // A row beside the open article's: the open one is drawn selected.
                if (const std::optional<int> open = pane->model().rowOf(7))
                    screen.area = pane->table()->visualRect(pane->model().index(*open + 1));
                // With posts 9, 8, 7, 6, 5 listed, the row after the open 7 is post 6. If 7 is not
                // listed the area stays empty, and sample() would fall back to the whole viewport.
                EXPECT_FALSE(screen.area.isEmpty()) << "the open article is not listed";
                screen.window = std::move(pane);
                return screen;
            } },
        { "the highlights library's cards",
            [](LiveAppearance& test) {
                auto library = std::make_unique<HighlightsViewController>(false, test.state.get());
                library->resize(800, 600);
                library->show();
                state_testing::settle();
                test.state->setSelection(SidebarSelection::highlights(std::nullopt));
                const QString path = QStringLiteral("/highlights");
                // The request follows the change of selection through the event loop. Without this
                // wait the loop below could find nothing open and leave the library without cards.
                EXPECT_TRUE(testing_support::waitUntil([&] { return test.transport->openCount(path) > 0; }));
                while (test.transport->openCount(path) > 0)
                    test.transport->answerData(path, collections_testing::pageJSON(std::vector<Highlight> { passage(1), passage(2) }, 0));
                state_testing::settle();
                Screen screen { nullptr, library->findChild<HighlightCollectionCard*>() };
                // A card also paints text outside the quotation, so only the frame of the first
                // quote is sampled, widened to whole pixels. With no card the cast gives null and
                // the area stays empty.
                if (const auto* card = qobject_cast<HighlightCollectionCard*>(screen.text.data()); card && !card->quotes().empty())
                    screen.area = card->quotes().front().frame().toAlignedRect();
                EXPECT_FALSE(screen.area.isEmpty()) << "no card shows a passage";
                screen.window = std::move(library);
                return screen;
            } },
        { "the highlights popover",
            [](LiveAppearance& test) {
                // Only this window is owned by the Screen; the button and the popover are its
                // children and are deleted with it.
                auto window = std::make_unique<QWidget>();
                window->resize(900, 640);
                auto* anchor = new QPushButton(QStringLiteral("Highlights"), window.get());
                anchor->move(780, 8);
                auto* popover = new ArticleHighlightsPopover(window.get());
                auto* list = new HighlightsViewController(true, test.state.get());
                popover->setContent(list, QSize(380, 540));
                window->show();
                // Matches the itemID that passage() gives, so the list is handed highlights of the
                // article that is selected.
                test.state->setSelectedItemID(7);
                list->selectionChanged();
                list->showArticleHighlights({ passage(1), passage(2) });
                popover->showRelativeTo(anchor);
                state_testing::settle();
                auto* cell = list->findChild<ArticleHighlightCell*>();
                // The passage is a widget of its own inside the cell, so it can be sampled whole
                // and needs no area.
                QWidget* text = cell ? cell->passageButton() : nullptr;
                EXPECT_TRUE(text) << "the popover lists no passage";
                return Screen { std::move(window), text };
            } },
    };
    // The same literal serves as the row's name and as the identifier of the pane.
    for (const char* pane : { "general", "appearance", "listening", "import-export", "newsletters", "accounts" })
        table.push_back({ pane, settingsPane(pane) });
    return table;
}

// A colour read only once, when a widget is built, would stay light in the first pass and dark in
// the second; running both also catches one that is updated in a single direction.
TEST_F(LiveAppearance, EveryScreenFollowsALiveSwitchBothWays)
{
    expectEveryScreenFollows(
        Appearance::Mode::light, [this] { appearance->setMode(Appearance::Mode::dark); }, Appearance::Mode::dark);
    expectEveryScreenFollows(
        Appearance::Mode::dark, [this] { appearance->setMode(Appearance::Mode::light); }, Appearance::Mode::light);
}

// "Auto" is the default: the desktop's answer comes over D-Bus after the window is built.
TEST_F(LiveAppearance, StartingWithAutoEveryScreenTurnsDarkWhenTheDesktopAnswersLate)
{
    // In system mode the fake desktop gives no answer until switchTo() is called, so each screen
    // is built and settled before dark arrives.
    expectEveryScreenFollows(
        Appearance::Mode::system, [this] { desktop->switchTo(ColorSchemeSource::Scheme::dark); }, Appearance::Mode::dark);
    // The last row leaves the mode on system, so being dark here comes from the desktop's answer
    // and not from a mode set by hand.
    EXPECT_TRUE(appearance->isDark());
}

} // namespace
