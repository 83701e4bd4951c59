/*
 * Decides what the reading pane shows and takes it from one article to the next. A changed
 * selection, show() and rerenderArticle() lead to render(), which picks the item through
 * shownItem() and the mode through AppConfig, clears what belonged to the former document and
 * hands over to renderReader() or replaceWebPage(). With nothing to show, render() and
 * clearBookmark() end in showPlaceholder(). Loading, marking highlights and menus go on across
 * later turns of the event loop, so generation counters move on at each change to tell old work
 * from new.
 */
#include "UI/Reader/ReaderViewController.h"

#include "Platform/NotificationCenter.h"
#include "Platform/WebModule.h"
#include "Reader/ArticleExtractor.h"
#include "Reader/ReaderScript.h"
#include "State/AppState.h"
#include "Support/AppConfig.h"
#include "Support/DetachedTask.h"
#include "Support/NotificationNames.h"
#include "Support/RunInBackground.h"
#include "UI/Reader/ArticleSpeechController.h"
#include "UI/Reader/HighlightAnnotationOverlayView.h"
#include "UI/Reader/NativeReaderView.h"
#include "UI/Reader/OffscreenSpeechSource.h"
#include "UI/Reader/PinnedVideoController.h"
#include "UI/Reader/ReaderHighlightAnnotations.h"
#include "UI/Reader/ReaderTextView.h"
#include "UI/Reader/ReaderWebView.h"
#include "UI/Reader/XAuthorView.h"

#include <QCoro/QCoroTimer>
#include <QDesktopServices>
#include <QGridLayout>
#include <QKeyEvent>
#include <QProgressBar>

ReaderViewController::ReaderViewController(
    bool bookmarkMode, AppState* state, ArticleSpeechController* speech, QWidget* parent)
    : QWidget(parent)
    , openURL([](const QUrl& url) { QDesktopServices::openUrl(url); })
    , m_bookmarkMode(bookmarkMode)
    , m_state(state ? *state : AppState::shared())
    , m_speech(speech ? *speech : ArticleSpeechController::shared())
    , m_nativeReader(new NativeReaderView)
    , m_webAnnotationOverlay(new HighlightAnnotationOverlayView)
    , m_progressBar(new QProgressBar)
{
    // Back to front: the live page (once there is one), the reader, the margin over the page,
    // the loading bar.
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_nativeReader, 0, 0);
    layout->addWidget(m_webAnnotationOverlay, 0, 0);
    layout->addWidget(m_progressBar, 0, 0, Qt::AlignTop);
    m_webAnnotationOverlay->hide();
    // A range from 0 to 0 turns the bar into a busy indicator, as no share of the loading is known
    // here.
    m_progressBar->setRange(0, 0);
    m_progressBar->setTextVisible(false);
    m_progressBar->setMaximumHeight(4);
    m_progressBar->hide();
    connectReaderText();
    setUpListening();
    // A social post stands under its author's header.
    m_nativeReader->makeAuthorHeader = [](const FeedItem& item, const ExtractedArticle& article) -> QWidget* {
        // Needs an article that has an xPost, since it is dereferenced without a test.
        const BookmarkXPost& post = *article.xPost;
        return new XAuthorView(
            BookmarkXAuthor { post.name, post.handle, post.avatar, post.verified }, item.feedFavicon, item.url, false);
    };
    // The cast relies on makeAuthorHeader above making an XAuthorView; the two must change
    // together.
    m_nativeReader->arrangeAuthorHeader = [](QWidget* header, qreal width) {
        return static_cast<XAuthorView*>(header)->arrange(width);
    };

    NotificationCenter& center = NotificationCenter::shared();
    center.observe(NotificationName::selectionChanged, this, [this](QObject*) { render(false); });
    center.observe(NotificationName::itemsChanged, this, [this](QObject*) { itemsChanged(); });
    // The highlights held are forgotten first, so that the restore works from a new answer and not
    // from the list that has just changed.
    center.observe(NotificationName::highlightsChanged, this, [this](QObject*) {
        forgetHighlights();
        restoreHighlights();
    });
    center.observe(NotificationName::highlightFocused, this, [this](QObject*) { highlightFocused(); });
    // Last, once the widgets and callbacks above are in place. The owner's own callbacks are not
    // set yet, so this first render reports nothing to it.
    render(false);
}

// The reader text's selection menu and its margin annotations report to this pane, as the
// live page's script does in Web mode.
void ReaderViewController::connectReaderText()
{
    ReaderTextView* text = m_nativeReader->textView();
    // The callbacks are stored in the text view, so they hold the pane weakly and do nothing once
    // it is gone.
    QPointer<ReaderViewController> self(this);
    text->onSelectionFinished = [self, text](QPointF point) {
        if (self)
            self->showSelectionMenu(point, text);
    };
    text->onRevealHighlight = [self](qint64 id) {
        if (self && self->onRevealHighlight)
            self->onRevealHighlight(id);
    };
    text->onReadHighlightNote = [self](qint64 id) {
        if (self)
            self->readHighlightNote(id);
    };
    text->onHighlightSelected = [self](std::optional<qint64> id) {
        if (self)
            self->annotationSelected(id);
    };
}

void ReaderViewController::setPinnedVideo(PinnedVideoController* controller)
{
    m_pinnedVideo = controller;
    m_nativeReader->pinnedVideo = controller;
}

// Made on the first call, by warmUp() or by whatever needs it sooner, and owned by this pane as
// its Qt parent.
ArticleExtractor& ReaderViewController::extractor()
{
    if (!m_extractor)
        m_extractor = new ArticleExtractor(ArticleExtractor::apiSources(m_state.api()), this);
    return *m_extractor;
}

void ReaderViewController::warmUp()
{
    // The engine's libraries load and the script is read on a worker; then the page is made,
    // its document starts loading, and the reader's text is laid out once, each in a turn of its
    // own: a click meanwhile waits for one step at most.
    auto steps = [](QPointer<ReaderViewController> self) -> QCoro::Task<void> {
        co_await WebModule::loadInBackground();
        // Named: the compiler destroys a temporary inside a wait twice.
        QFuture<qsizetype> reading
            = runInBackground(*QThreadPool::globalInstance(), [] { return ReaderScript::source().size(); });
        co_await reading;
        if (!self)
            co_return;
        self->extractor();
        co_await QCoro::sleepFor(std::chrono::milliseconds(0));
        if (!self)
            co_return;
        self->extractor().warmUp();
        co_await QCoro::sleepFor(std::chrono::milliseconds(0));
        if (self)
            co_await self->m_nativeReader->warmUpText();
    };
    // The lambda captures nothing and gets the pane as a parameter: parameters live on in the
    // coroutine, while captures would die with `steps` when this function returns, before the
    // waits are over. The pane may be destroyed during a wait, hence the test of `self` after it.
    detach(steps(this));
}

// A bookmark is turned into a feed item here, so render() can treat both kinds alike.
std::optional<FeedItem> ReaderViewController::shownItem() const
{
    if (!m_bookmarkMode)
        return m_state.selectedItem();
    if (!m_bookmark)
        return std::nullopt;
    return m_bookmark->feedItem(std::nullopt);
}

void ReaderViewController::setDocumentReady(bool ready)
{
    m_documentReady = ready;
    if (m_bookmarkMode && onBookmarkReadyChanged)
        onBookmarkReadyChanged(ready);
    if (ready)
        startAwaitedSpeech();
}

// The item's id stays, so render() skips its new-article part: the highlight count and the
// selected highlight survive, and no focus is taken up again.
void ReaderViewController::rerenderArticle()
{
    m_pendingFocusID.reset();
    render(true);
}

void ReaderViewController::render(bool force)
{
    const std::optional<FeedItem> item = shownItem();
    if (!item) {
        updateSpeechKey(std::nullopt);
        setShowAllAnnotations(false);
        m_webAnnotationOverlay->hide();
        // Besides clearing the fields, this branch moves on the menu, highlight and render
        // generations, so work still running for the former article cannot pass for current.
        m_selectionMenuGeneration += 1;
        setDocumentReady(false);
        m_articlePage = 0;
        m_pendingFocusID.reset();
        m_highlightGeneration += 1;
        m_currentItemID.reset();
        forgetHighlights();
        m_highlightCount = 0;
        if (onHighlightCountChanged)
            onHighlightCountChanged(0);
        m_renderGeneration += 1;
        m_progressBar->hide();
        showPlaceholder(m_state.hasSession() ? tr("Select a post to read it here.") : tr("Sign in to read your feeds."));
        return;
    }
    // Set before the early return below, so the key is right even when nothing is rendered again.
    // Item 42 gives "item:42"; in bookmark mode m_bookmark is set, or shownItem() would have
    // returned none.
    updateSpeechKey(m_bookmarkMode ? QStringLiteral("bookmark:%1").arg(m_bookmark->slug)
                                   : QStringLiteral("item:%1").arg(item->id));
    const AppConfig::ReaderMode mode = AppConfig::readerMode();
    // With item 7 on show, another selection change for 7 stops here, while a switch from Reader
    // to Web goes on.
    if (!force && m_currentItemID == item->id && m_renderedMode == mode)
        return;

    m_selectionMenuGeneration += 1;
    m_nativeReader->stopMedia();
    // Tests the member instead of calling webView(), which would start the web engine merely to
    // stop it.
    if (m_webView)
        m_webView->stop();
    m_renderedMode = mode;
    setDocumentReady(false);
    m_webAnnotationOverlay->hide();
    webAnnotations().update({}, std::nullopt);
    m_webHighlightOrder.clear();
    m_articlePage = 0;
    // Only for another article: a change of mode keeps the highlights and their count, which
    // belong to the article and not to its view.
    if (m_currentItemID != item->id) {
        setShowAllAnnotations(false);
        const std::optional<Highlight>& focused = m_state.focusedHighlight();
        m_pendingFocusID = focused ? std::optional<qint64>(focused->id) : std::nullopt;
        m_selectedHighlightID = m_pendingFocusID;
        forgetHighlights();
        m_highlightCount = 0;
        if (onHighlightCountChanged)
            onHighlightCountChanged(0);
    }
    m_currentItemID = item->id;
    m_renderGeneration += 1;
    const qint64 generation = m_renderGeneration;
    // Comes after the new id and generation are set, because a restore is tied to them.
    restoreHighlights();

    if (mode == AppConfig::ReaderMode::reader) {
        renderReader(*item, generation);
        return;
    }
    const std::optional<QUrl> url = item->articleURL();
    // The id and mode are already recorded, so a repeated selection change leaves this message
    // standing.
    if (!url) {
        showPlaceholder(tr("This article has no original web page. Switch to Reader (Ctrl+1) to read the feed content."));
        return;
    }
    m_nativeReader->hide();
    webView().show();
    m_progressBar->show();
    replaceWebPage(true, *url);
}


void ReaderViewController::showPlaceholder(const QString& message)
{
    m_progressBar->hide();
    setDocumentReady(false);
    m_webAnnotationOverlay->hide();
    m_articlePage = 0;
    m_preparedHTML.clear();
    replaceWebPage(false);
    if (m_webView)
        m_webView->hide();
    m_nativeReader->show();
    m_nativeReader->showMessage(message);
}

void ReaderViewController::clearBookmark(const QString& message, bool loading)
{
    updateSpeechKey(std::nullopt);
    m_bookmark.reset();
    m_currentItemID.reset();
    m_renderGeneration += 1;
    m_highlightGeneration += 1;
    m_pendingFocusID.reset();
    m_selectedHighlightID.reset();
    // The count on the toolbar is the dropped bookmark's no more.
    forgetHighlights();
    m_highlightCount = 0;
    if (onHighlightCountChanged)
        onHighlightCountChanged(0);
    m_nativeReader->dismissHighlightAnnotations();
    webAnnotations().selectedID.reset();
    webAnnotations().dismissHover();
    annotationSelected(std::nullopt);
    m_nativeReader->stopMedia();
    if (m_webView)
        m_webView->stop();
    setShowAllAnnotations(false);
    showPlaceholder(message);
    // Follows showPlaceholder(), which makes the native reader visible and gives it the message
    // first.
    if (loading)
        m_nativeReader->showLoading();
}

void ReaderViewController::show(const Bookmark& bookmark, const std::optional<Highlight>& focus)
{
    m_bookmark = bookmark;
    // Must precede render(), which reads the mode from the configuration. A highlight made in
    // "web" opens the live page, one with any other source the reader; without a focus the mode
    // stays.
    if (focus)
        AppConfig::setReaderMode(focus->sourceView == QLatin1String("web") ? AppConfig::ReaderMode::web
                                                                           : AppConfig::ReaderMode::reader);
    // Makes render() treat even the same bookmark as a new one and drop its old highlights.
    m_currentItemID.reset();
    render(true);
    // Set after render(), which for a new article overwrites the pending focus with the
    // application state's focused highlight.
    m_pendingFocusID = focus ? std::optional<qint64>(focus->id) : std::nullopt;
}

void ReaderViewController::focusContent()
{
    if (!window() || !window()->isVisible())
        return;
    // isHidden() tells whether the reader itself was hidden, as render() does for Web mode,
    // whatever its parents' visibility.
    if (m_nativeReader->isHidden())
        webView().setFocus(Qt::OtherFocusReason);
    else
        m_nativeReader->textView()->setFocus(Qt::OtherFocusReason);
}

void ReaderViewController::itemsChanged()
{
    // Goes on only when the shown article is no longer selected; render() then clears the pane.
    // While one is selected, a changed list does not reload it.
    if (m_bookmarkMode || m_state.selectedItem() || !m_currentItemID)
        return;
    m_currentItemID.reset();
    render(true);
}

void ReaderViewController::highlightFocused()
{
    // The state's focused highlight concerns the selected article, so a bookmark pane ignores it;
    // its focus comes through show().
    if (m_bookmarkMode || !m_state.focusedHighlight())
        return;
    focusHighlight(*m_state.focusedHighlight());
}

void ReaderViewController::keyPressEvent(QKeyEvent* event)
{
    // Lower case lets Shift or Caps Lock pass: "J" counts as "j", the next item, and "K" as "k",
    // the previous one. In bookmark mode both keys are taken without effect.
    const QString key = event->text().toLower();
    if (key != QLatin1String("j") && key != QLatin1String("k")) {
        QWidget::keyPressEvent(event);
        return;
    }
    if (!m_bookmarkMode)
        m_state.selectAdjacentItem(key == QLatin1String("j") ? 1 : -1);
}
