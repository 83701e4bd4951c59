#include "Fault.h"
#include "Reader/ArticleExtractor.h"
#include "State/AppState.h"
#include "Support/AppConfig.h"
#include "Support/AppError.h"
#include "UI/Reader/HighlightAnnotationOverlayView.h"
#include "UI/Reader/HighlightNoteController.h"
#include "UI/Reader/ReaderHighlightAnnotations.h"
#include "Reader/NativeReaderRenderer.h"
#include "UI/Reader/NativeReaderView.h"
#include "UI/Reader/ReaderTextView.h"
#include "UI/Reader/ReaderViewController.h"
#include "UI/Reader/ReaderWebView.h"
#include "UI/Reader/Web/ReaderWebPage.h"
#include "support/Await.h"
#include "support/SignedInLocalService.h"
#include "support/StaticHttpServer.h"

#include <QJsonArray>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QTcpServer>
#include <QTest>
#include <QTcpSocket>
#include <QTextBrowser>
#include <QTextDocument>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <atomic>
#include <gtest/gtest.h>
#include <memory>

using testing_support::await;
using testing_support::waitUntil;

namespace {

// An article of the demo data with a saved highlight, whose publisher page the service serves.
constexpr qint64 demoArticle = 11034;

QCoro::Task<void> openDemoArticle(AppState* state, qint64 id)
{
    co_await state->openArticle(id);
}

// The pane of the main window over the local service, signed in as the demo user.
class ReaderPaneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(service.isReady());
        AppState::Collaborators collaborators;
        collaborators.api = &service.client();
        collaborators.navigationAPI = &service.client();
        collaborators.postsAPI = &service.client();
        collaborators.savedSearchAPI = &service.client();
        collaborators.hasSession = [] { return true; };
        state = std::make_unique<AppState>(std::move(collaborators));
    }

    void TearDown() override
    {
        pane.reset();
        state.reset();
    }

    void openPane(AppConfig::ReaderMode mode)
    {
        AppConfig::setReaderMode(mode);
        pane = std::make_unique<ReaderViewController>(false, state.get());
        pane->resize(900, 700);
        pane->show();
        pane->onHighlightUnavailable = [this](const QString& message) { unavailable.push_back(message); };
        await(openDemoArticle(state.get(), demoArticle));
        ASSERT_TRUE(waitUntil([this] { return pane->documentReady() && pane->articleHighlights(); }, 20000));
    }

    void switchMode(AppConfig::ReaderMode mode)
    {
        AppConfig::setReaderMode(mode);
        pane->rerenderArticle();
        ASSERT_TRUE(waitUntil([this] { return pane->documentReady() && pane->articleHighlights(); }, 20000));
    }

    // The engine's view inside the pane's live page.
    QWebEngineView& engineView() { return *pane->webView().findChild<QWebEngineView*>(); }

    QVariant runInPage(const QString& body)
    {
        return await(pane->webView().run(body, {}, {}));
    }

    // Selects `quote` where it first stands in the reader's text.
    void selectInReader(const QString& quote)
    {
        QTextBrowser* text = pane->nativeReader().textView();
        const QTextCursor found = text->document()->find(quote);
        ASSERT_FALSE(found.isNull()) << quote.toStdString();
        text->setTextCursor(found);
    }

    // Selects `quote` in the live page, inside the first text node that holds it.
    void selectInPage(const QString& quote)
    {
        const QVariant selected = await(pane->webView().run(
            QStringLiteral("var walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);"
                           "for (var node = walker.nextNode(); node; node = walker.nextNode()) {"
                           "  var at = node.data.indexOf(quote); if (at < 0) continue;"
                           "  var range = document.createRange(); range.setStart(node, at); range.setEnd(node, at + quote.length);"
                           "  document.getSelection().removeAllRanges(); document.getSelection().addRange(range); return true; }"
                           "return false;"),
            { QStringLiteral("quote") }, { quote }));
        ASSERT_TRUE(selected.toBool()) << quote.toStdString();
    }

    // Saves the selection with a note through the note sheet; the new highlight once the pane
    // has fetched it again.
    std::optional<Highlight> saveSelection(const QString& note)
    {
        const std::size_t before = pane->articleHighlights()->size();
        pane->saveHighlight();
        HighlightNoteController* sheet = nullptr;
        if (!waitUntil([&] { return (sheet = pane->findChild<HighlightNoteController*>()) != nullptr; }))
            return std::nullopt;
        sheet->editor()->setPlainText(note);
        sheet->save();
        if (!waitUntil([&] { return pane->articleHighlights() && pane->articleHighlights()->size() == before + 1; }))
            return std::nullopt;
        for (const Highlight& highlight : *pane->articleHighlights()) {
            if (highlight.note == note)
                return highlight;
        }
        return std::nullopt;
    }

    // Whether the pane finds `highlight` in the mode now shown: focusing it reports nothing
    // unavailable once the restore has consumed the focus.
    bool findsHighlight(const Highlight& highlight)
    {
        unavailable.clear();
        bool ordered = false;
        pane->onHighlightOrderChanged = [&ordered](const std::vector<qint64>&) { ordered = true; };
        pane->focusHighlight(highlight);
        const bool reader = pane->renderedMode() == AppConfig::ReaderMode::reader;
        const bool settled = reader ? waitUntil([&] { return ordered; })
                                    : waitUntil([&] { return pane->webAnnotationOverlay().isVisible() || !unavailable.empty(); });
        pane->onHighlightOrderChanged = nullptr;
        if (!settled || !unavailable.empty())
            return false;
        if (reader)
            return !pane->nativeReader().markedRanges().empty();
        const QVariant marks = await(pane->webView().run(
            QStringLiteral("return document.querySelectorAll('mark[data-quenlark-highlight=\"' + id + '\"]').length;"),
            { QStringLiteral("id") }, { double(highlight.id) }));
        return marks.toInt() > 0;
    }

    // The article's readable text in the reader, for picking a passage.
    QString readerSentence()
    {
        const QString text = *pane->nativeReader().documentText();
        const qsizetype start = text.indexOf(QLatin1String(". "), text.size() / 2) + 2;
        const qsizetype end = text.indexOf(QLatin1Char('.'), start);
        return text.mid(start, end - start).trimmed();
    }

    testing_support::SignedInLocalService service;
    std::unique_ptr<AppState> state;
    std::unique_ptr<ReaderViewController> pane;
    std::vector<QString> unavailable;
};

TEST_F(ReaderPaneTest, ReaderModeShowsTheArticleWithItsSavedHighlightsMarked)
{
    openPane(AppConfig::ReaderMode::reader);
    ASSERT_FALSE(pane->articleHighlights()->empty());
    EXPECT_EQ(pane->highlightCount(), int(pane->articleHighlights()->size()));
    EXPECT_TRUE(findsHighlight(pane->articleHighlights()->front()));
}

TEST_F(ReaderPaneTest, HighlightMadeInReaderModeIsSavedAndFoundInBothModes)
{
    openPane(AppConfig::ReaderMode::reader);
    // A saved highlight selected first dims the others.
    ASSERT_TRUE(findsHighlight(pane->articleHighlights()->front()));
    ReaderTextView& text = *pane->nativeReader().textView();
    EXPECT_EQ(text.annotations().selectedID, pane->articleHighlights()->front().id);
    const QString quote = readerSentence();
    ASSERT_FALSE(quote.isEmpty());
    selectInReader(quote);
    const std::optional<Highlight> saved = saveSelection(QStringLiteral("noted in the reader"));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->sourceView, QStringLiteral("reader"));
    EXPECT_EQ(saved->quote, quote);
    // Once the new highlight is marked, none is selected and none dimmed.
    EXPECT_TRUE(waitUntil([&] { return pane->nativeReader().markedRanges().size() == pane->articleHighlights()->size(); }));
    EXPECT_EQ(text.annotations().selectedID, std::nullopt);
    EXPECT_TRUE(text.dimmedHighlightRanges().empty());
    EXPECT_TRUE(findsHighlight(*saved));

    switchMode(AppConfig::ReaderMode::web);
    EXPECT_TRUE(findsHighlight(*saved));
}

// A selection made with the mouse opens the menu without holding the window: the pane goes on
// with its events while the menu is open. Escape closes it and a chosen item saves; either way
// the menu is gone afterwards.
TEST_F(ReaderPaneTest, TheSelectionMenuOpensBesideTheWindowsEventsAndGoesWhenClosed)
{
    openPane(AppConfig::ReaderMode::reader);
    ReaderTextView& text = *pane->nativeReader().textView();
    // The article's first words.
    const TextRange passage = pane->nativeReader().renderer()->sourceMap().renderedRanges({ 0, 20 }).front();
    const QRectF line = text.toViewport(text.textRects({ passage }).front());
    ASSERT_TRUE(QRectF(text.viewport()->rect()).contains(line));
    // A menu that held the window would stop the test's own waiting: close it in the end.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] {
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
    });
    guard.start(15000);
    const auto dragAndOpenMenu = [&]() -> QMenu* {
        const QPoint from(int(line.left()) + 1, int(line.center().y()));
        const QPoint to(int(line.right()) - 1, int(line.center().y()));
        QTest::mousePress(text.viewport(), Qt::LeftButton, Qt::NoModifier, from);
        QMouseEvent move(QEvent::MouseMove, to, text.viewport()->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(text.viewport(), &move);
        QTest::mouseRelease(text.viewport(), Qt::LeftButton, Qt::NoModifier, to);
        QMenu* menu = nullptr;
        waitUntil([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr; });
        return menu;
    };

    QPointer<QMenu> menu = dragAndOpenMenu();
    ASSERT_TRUE(menu);
    ASSERT_GT(text.selectedRange().length, 0);
    EXPECT_EQ(menu->actions().size(), 2);
    QTest::keyClick(menu, Qt::Key_Escape);
    EXPECT_TRUE(waitUntil([&] { return menu.isNull(); }));
    EXPECT_EQ(pane->findChild<HighlightNoteController*>(), nullptr);

    // A click in the margin ends the selection, so that the next press starts a new one.
    QTest::mouseClick(text.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(4, int(line.center().y())));
    ASSERT_EQ(text.selectedRange().length, 0);
    menu = dragAndOpenMenu();
    ASSERT_TRUE(menu);
    const QString selected = text.textCursor().selectedText();
    QTest::keyClick(menu, Qt::Key_Down);
    QTest::keyClick(menu, Qt::Key_Return);
    HighlightNoteController* sheet = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (sheet = pane->findChild<HighlightNoteController*>()) != nullptr; }));
    EXPECT_TRUE(sheet->quotePreview()->toPlainText().contains(selected.trimmed())) << selected.toStdString();
    EXPECT_TRUE(waitUntil([&] { return menu.isNull(); }));
    sheet->close();
}

TEST_F(ReaderPaneTest, HighlightMadeInWebModeIsSavedAndFoundInBothModes)
{
    openPane(AppConfig::ReaderMode::reader);
    const QString quote = readerSentence();
    switchMode(AppConfig::ReaderMode::web);
    selectInPage(quote);
    const std::optional<Highlight> saved = saveSelection(QStringLiteral("noted on the page"));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->sourceView, QStringLiteral("web"));
    EXPECT_EQ(saved->quote, quote);
    EXPECT_TRUE(waitUntil([this] { return runInPage(QStringLiteral("return String(document.getSelection());")).toString().isEmpty(); }));
    EXPECT_TRUE(findsHighlight(*saved));

    switchMode(AppConfig::ReaderMode::reader);
    EXPECT_TRUE(findsHighlight(*saved));
}

QCoro::Task<Bookmark> demoBookmark(APIClient* api)
{
    co_return co_await api->bookmark(QStringLiteral("b-quiet-cartography-grids"));
}

TEST_F(ReaderPaneTest, HighlightOfABookmarkIsSavedUnderItsSlugAlone)
{
    AppConfig::setReaderMode(AppConfig::ReaderMode::reader);
    pane = std::make_unique<ReaderViewController>(true, state.get());
    pane->resize(900, 700);
    pane->QWidget::show();
    std::vector<bool> readiness;
    pane->onBookmarkReadyChanged = [&readiness](bool ready) { readiness.push_back(ready); };
    const Bookmark bookmark = await(demoBookmark(&service.client()));
    pane->show(bookmark, std::nullopt);
    ASSERT_TRUE(waitUntil([this] { return pane->documentReady() && pane->articleHighlights(); }, 20000));
    ASSERT_FALSE(readiness.empty());
    EXPECT_TRUE(readiness.back());
    const QString quote = readerSentence();
    selectInReader(quote);
    const std::optional<Highlight> saved = saveSelection(QStringLiteral("noted in a bookmark"));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->bookmarkSlug, bookmark.slug);
    EXPECT_EQ(saved->quote, quote);
    const std::optional<ServiceRequest> sent = service.service().lastRequest(QStringLiteral("POST"), QStringLiteral("/api/v1/highlights"));
    ASSERT_TRUE(sent);
    const QJsonObject body = QJsonDocument::fromJson(sent->body).object();
    EXPECT_EQ(body.value(QStringLiteral("bookmark_slug")).toString(), bookmark.slug);
    EXPECT_EQ(body.value(QStringLiteral("item_id")).toInt(-1), 0);
    EXPECT_EQ(body.value(QStringLiteral("source_view")).toString(), QStringLiteral("reader"));

    pane->clearBookmark(QString(), false);
    EXPECT_FALSE(readiness.back());
    EXPECT_FALSE(pane->documentReady());
}

TEST_F(ReaderPaneTest, PassageMissingFromTheViewIsReportedOnce)
{
    openPane(AppConfig::ReaderMode::web);
    Highlight absent = pane->articleHighlights()->front();
    absent.id = 1;
    absent.quote = QStringLiteral("words that stand nowhere in this article");
    pane->focusHighlight(absent);
    ASSERT_TRUE(waitUntil([this] { return !unavailable.empty(); }));
    EXPECT_EQ(unavailable.size(), 1u);
}

// A service whose highlight pages keep pointing at the cursor they were asked with.
TEST_F(ReaderPaneTest, HighlightListEndsWhenTheServiceRepeatsItsCursor)
{
    service.service().setFault(QStringLiteral("GET"), QStringLiteral("/api/v1/highlights"), Fault { .standingCursor = true });
    openPane(AppConfig::ReaderMode::reader);
    EXPECT_EQ(pane->highlightCount(), int(pane->articleHighlights()->size()));
}

TEST_F(ReaderPaneTest, OverlayIsNotShownForMarksOfAPageNoLongerOnShow)
{
    openPane(AppConfig::ReaderMode::web);
    QPointer<QWebEnginePage> marked = engineView().page();
    // The mark call is in flight when the pane moves on to Reader mode.
    pane->focusHighlight(pane->articleHighlights()->front());
    AppConfig::setReaderMode(AppConfig::ReaderMode::reader);
    pane->rerenderArticle();
    ASSERT_TRUE(waitUntil([&] { return !marked; }));
    EXPECT_FALSE(pane->webAnnotationOverlay().isVisible());
}

// Opening another article while the one before still loads ends with the newer one shown in
// the reader, never with the loading skeleton left standing.
TEST_F(ReaderPaneTest, AQuickSwitchEndsWithTheNewerArticleShown)
{
    openPane(AppConfig::ReaderMode::reader);
    service.service().setFault(QStringLiteral("GET"), QStringLiteral("/api/v1/feed-item/reader-content"), Fault { .delayMs = 300 });
    QCoro::Task<void> older = openDemoArticle(state.get(), 11033);
    QCoro::Task<void> newer = openDemoArticle(state.get(), 12030);
    try {
        await(std::move(older));
    } catch (const CancelledError&) {
    }
    await(std::move(newer));
    ASSERT_TRUE(waitUntil([this] {
        const std::optional<FeedItem>& shown = pane->nativeReader().currentItem();
        return pane->documentReady() && shown && shown->id == 12030;
    }, 20000));
    QTest::qWait(700);
    EXPECT_EQ(pane->nativeReader().currentItem()->id, 12030);
    EXPECT_TRUE(pane->nativeReader().textView()->isVisible());
    EXPECT_TRUE(pane->progressBar().isHidden());
}

struct ModeSwitch {
    const char* name;
    AppConfig::ReaderMode first;
    AppConfig::ReaderMode second;
};

class ReaderPaneModeSwitch : public ReaderPaneTest, public ::testing::WithParamInterface<ModeSwitch> { };

// Switching away and back while the first load still runs ends with the article, never with
// a message left by the load that was given up.
TEST_P(ReaderPaneModeSwitch, EndsWithTheArticle)
{
    openPane(GetParam().second);
    service.service().setFault(QStringLiteral("GET"), QStringLiteral("/demo-site/*/*"), Fault { .delayMs = 300 });
    service.service().setFault(QStringLiteral("GET"), QStringLiteral("/api/v1/feed-item/reader-content"), Fault { .delayMs = 300 });
    AppConfig::setReaderMode(GetParam().first);
    pane->rerenderArticle();
    AppConfig::setReaderMode(GetParam().second);
    pane->rerenderArticle();
    AppConfig::setReaderMode(GetParam().first);
    pane->rerenderArticle();
    ASSERT_TRUE(waitUntil([this] { return pane->documentReady(); }, 20000));
    const bool web = GetParam().first == AppConfig::ReaderMode::web;
    EXPECT_EQ(pane->webView().isVisible(), web);
    EXPECT_EQ(pane->nativeReader().isVisible(), !web);
    EXPECT_TRUE(pane->progressBar().isHidden());
}

INSTANTIATE_TEST_SUITE_P(ReaderPane, ReaderPaneModeSwitch,
    ::testing::Values(ModeSwitch { "WebReaderWeb", AppConfig::ReaderMode::web, AppConfig::ReaderMode::reader },
        ModeSwitch { "ReaderWebReader", AppConfig::ReaderMode::reader, AppConfig::ReaderMode::web }),
    [](const auto& info) { return std::string(info.param.name); });


// An article of our own whose page is `url`: no service page, no saved highlights.
FeedItem pageArticle(const QUrl& url)
{
    FeedItem item;
    item.id = 990001;
    item.slug = QStringLiteral("page-under-test");
    item.title = QStringLiteral("Page under test");
    item.url = url.toString();
    return item;
}

class ReaderPaneWebPolicyTest : public ReaderPaneTest {
protected:
    void openPage(const QUrl& url)
    {
        AppConfig::setReaderMode(AppConfig::ReaderMode::web);
        pane = std::make_unique<ReaderViewController>(false, state.get());
        pane->resize(900, 700);
        pane->show();
        pane->openURL = [this](const QUrl& opened) { this->opened.push_back(opened); };
        state->openArticle(pageArticle(url));
    }

    void clickElement(const QString& id)
    {
        const QVariantList box = await(pane->webView().run(
            QStringLiteral("var r = document.getElementById(id).getBoundingClientRect(); return [r.left + r.width / 2, r.top + r.height / 2];"),
            { QStringLiteral("id") }, { id })).toList();
        ASSERT_EQ(box.size(), 2);
        const QPoint point(int(box[0].toDouble()), int(box[1].toDouble()));
        QTest::mouseClick(engineView().focusProxy(), Qt::LeftButton, {}, point);
    }

    // The first click after a page loads can be lost before the view takes input: a click on
    // the element `id` is repeated until the page has seen one.
    void clickUntilThePageTakesInput(const QString& id)
    {
        await(pane->webView().run(QStringLiteral("window.seenClicks = 0;"
                                                 "document.addEventListener('click', () => { window.seenClicks += 1; }, true);"),
            {}, {}));
        const auto seen = [this] { return await(pane->webView().run(QStringLiteral("return window.seenClicks;"), {}, {})).toInt() > 0; };
        for (int attempt = 0; attempt < 5; ++attempt) {
            clickElement(id);
            if (waitUntil(seen, 2000))
                return;
        }
        FAIL() << "the page never saw a click";
    }

    std::vector<QUrl> opened;
};

struct LinkCase {
    const char* name;
    const char* markup;
    bool opens;
};

class ReaderPaneLinks : public ReaderPaneWebPolicyTest, public ::testing::WithParamInterface<LinkCase> { };

// A followed link leaves for the desktop browser only with an address it may open; the page
// stays in either case.
TEST_P(ReaderPaneLinks, OpenOnlyWebAndMailAddressesOutside)
{
    StaticHttpServer site;
    site.serve(QStringLiteral("/article"),
        StaticHttpServer::Response(QByteArray("<!doctype html><html><body><p id=\"text\">Article</p>") + GetParam().markup
                + "<a id=\"sentinel\" href=\"https://sentinel.example/\">after</a></body></html>",
            "text/html"));
    openPage(site.url(QStringLiteral("/article")));
    ASSERT_TRUE(waitUntil([this] { return pane->documentReady(); }, 20000));
    // Real clicks: a page cannot open mail or new windows by script alone. A link that opens
    // is waited for before the sentinel is clicked: a mail address reaches the browser later
    // than a web address clicked after it on a busy machine.
    clickUntilThePageTakesInput(QStringLiteral("text"));
    clickElement(QStringLiteral("link"));
    if (GetParam().opens) {
        ASSERT_TRUE(waitUntil([this] { return !opened.empty(); }));
    }
    clickElement(QStringLiteral("sentinel"));
    ASSERT_TRUE(waitUntil([this] { return !opened.empty() && opened.back().host() == QLatin1String("sentinel.example"); }));
    EXPECT_EQ(opened.size(), GetParam().opens ? 2u : 1u);
    EXPECT_EQ(engineView().url(), site.url(QStringLiteral("/article")));
    EXPECT_TRUE(pane->documentReady());
}

INSTANTIATE_TEST_SUITE_P(ReaderPane, ReaderPaneLinks,
    ::testing::Values(LinkCase { "Https", "<a id=\"link\" href=\"https://example.com/a\">a</a>", true },
        LinkCase { "Http", "<a id=\"link\" href=\"http://example.com/b\">b</a>", true },
        LinkCase { "Mail", "<a id=\"link\" href=\"mailto:someone@example.com\">m</a>", true },
        LinkCase { "NewWindow", "<a id=\"link\" target=\"_blank\" href=\"https://example.com/c\">c</a>", true },
        LinkCase { "File", "<a id=\"link\" href=\"file:///etc/passwd\">f</a>", false },
        LinkCase { "OwnScheme", "<a id=\"link\" href=\"quenlark://auth/callback?code=1\">q</a>", false },
        LinkCase { "Data", "<a id=\"link\" href=\"data:text/html,hello\">d</a>", false }),
    [](const auto& info) { return std::string(info.param.name); });

// A page's dialogs answer at once, as if dismissed, and never stop the pane.
TEST_F(ReaderPaneWebPolicyTest, PageDialogsAndWindowsAreRefused)
{
    StaticHttpServer site;
    site.serve(QStringLiteral("/article"), StaticHttpServer::Response("<!doctype html><html><body><p>Article</p></body></html>", "text/html"));
    openPage(site.url(QStringLiteral("/article")));
    ASSERT_TRUE(waitUntil([this] { return pane->documentReady(); }, 20000));
    const QVariant answers = runInPage(QStringLiteral(
        "alert('a'); return [confirm('b'), prompt('c', 'd'), window.open('https://example.com/') === null];"));
    EXPECT_EQ(answers.toList(), (QVariantList { false, QVariant(), true }));
    EXPECT_TRUE(opened.empty());
}

// Whether any message logged while it lives, from any thread, held `marker`.
class LoggedMarker {
public:
    explicit LoggedMarker(QString marker)
    {
        s_marker = std::move(marker);
        s_seen = false;
        m_previous = qInstallMessageHandler(&LoggedMarker::record);
    }
    ~LoggedMarker() { qInstallMessageHandler(m_previous); }
    bool seen() const { return s_seen; }

private:
    static void record(QtMsgType, const QMessageLogContext&, const QString& text)
    {
        if (text.contains(s_marker))
            s_seen = true;
    }
    static inline QString s_marker;
    static inline std::atomic<bool> s_seen = false;
    QtMessageHandler m_previous;
};

// What a page writes to its console stays out of the application's log, at every level.
TEST_F(ReaderPaneWebPolicyTest, PageConsoleLinesStayOutOfTheLog)
{
    const LoggedMarker logged(QStringLiteral("page-wrote-this"));
    StaticHttpServer site;
    site.serve(QStringLiteral("/article"),
        StaticHttpServer::Response("<!doctype html><html><body><p>Article</p><script>"
                                   "for (var i = 0; i < 20; ++i) { console.error('page-wrote-this ' + i); "
                                   "console.warn('page-wrote-this'); console.log('page-wrote-this'); }</script></body></html>",
            "text/html"));
    openPage(site.url(QStringLiteral("/article")));
    ASSERT_TRUE(waitUntil([this] { return pane->documentReady(); }, 20000));
    // The page's lines travel before this answer does.
    EXPECT_EQ(runInPage(QStringLiteral("console.error('page-wrote-this'); return 1;")).toInt(), 1);
    EXPECT_FALSE(logged.seen());
}

// Signing out forgets what Web mode's pages kept: the last account's cookies are gone.
TEST_F(ReaderPaneWebPolicyTest, ForgettingTheBrowsingDropsThePagesCookies)
{
    StaticHttpServer site;
    site.serve(QStringLiteral("/article"),
        StaticHttpServer::Response("<!doctype html><html><body><p>Article</p></body></html>", "text/html", 200,
            { { "Set-Cookie", "visitor=first; Max-Age=3600; Path=/" } }));
    const QString cookie = QStringLiteral("return document.cookie;");
    openPage(site.url(QStringLiteral("/article")));
    ASSERT_TRUE(waitUntil([this] { return pane->documentReady(); }, 20000));
    ASSERT_EQ(runInPage(cookie).toString(), QStringLiteral("visitor=first"));

    ReaderWebPage::forgetBrowsing();
    EXPECT_TRUE(waitUntil([&] { return runInPage(cookie).toString().isEmpty(); }, 20000));
}

// A page server that sends the start of a page and hangs up when told.
class CutPageServer {
public:
    CutPageServer()
    {
        m_server.listen(QHostAddress::LocalHost);
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            QTcpSocket* socket = m_server.nextPendingConnection();
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                socket->readAll();
                socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: 100000\r\n\r\n"
                              "<!doctype html><html><body><p>The first paragraph arrived.</p>");
                socket->flush();
                m_socket = socket;
            });
        });
    }
    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/article").arg(m_server.serverPort())); }
    void hangUp()
    {
        if (m_socket)
            m_socket->disconnectFromHost();
    }

private:
    QTcpServer m_server;
    QPointer<QTcpSocket> m_socket;
};

TEST_F(ReaderPaneWebPolicyTest, PageCutAfterItRenderedKeepsWhatItShowsAndStopsTheBar)
{
    CutPageServer site;
    openPage(site.url());
    const QString shownText = QStringLiteral("return document.body ? document.body.innerText.trim() : '';");
    const QString firstParagraph = QStringLiteral("The first paragraph arrived.");
    // The connection drops only once the page shows its start, however busy the machine is.
    ASSERT_TRUE(waitUntil([&] { return runInPage(shownText).toString() == firstParagraph; }, 20000));
    site.hangUp();
    ASSERT_TRUE(waitUntil([this] { return pane->progressBar().isHidden(); }, 20000));
    // The pane asks the page what it rendered before it chooses; this question is answered after
    // that one, so the choice has been made when it returns.
    EXPECT_EQ(runInPage(shownText).toString(), firstParagraph);
    EXPECT_TRUE(pane->webView().isVisible());
    EXPECT_FALSE(pane->documentReady());
}

TEST_F(ReaderPaneWebPolicyTest, PageThatNeverArrivedShowsWhyInsteadOfTheBar)
{
    QTcpServer closed;
    closed.listen(QHostAddress::LocalHost);
    const QUrl url(QStringLiteral("http://127.0.0.1:%1/article").arg(closed.serverPort()));
    closed.close();
    openPage(url);
    ASSERT_TRUE(waitUntil([this] { return pane->nativeReader().isVisible(); }, 20000));
    EXPECT_TRUE(pane->progressBar().isHidden());
    EXPECT_FALSE(pane->webView().isVisible());
    // Why, in words: not the engine's code.
    QStringList shown;
    for (const QLabel* label : pane->nativeReader().findChildren<QLabel*>()) {
        if (label->isVisible())
            shown.append(label->text());
    }
    EXPECT_TRUE(shown.contains(QStringLiteral("This page wouldn't load. The site refused the connection."))) << shown.join(u'|').toStdString();
}
} // namespace
