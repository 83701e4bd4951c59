#pragma once

#include "Networking/Bookmark.h"
#include "Networking/FeedItem.h"
#include "Networking/Highlight.h"
#include "Reader/SpeechScript.h"
#include "Reader/TextRange.h"
#include "Support/AppConfig.h"
#include "UI/Reader/ReaderLoad.h"

#include <QCoro/QCoroTask>
#include <QJsonArray>
#include <QJsonValue>
#include <QPointF>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class AppState;
class ArticleExtractor;
class ArticleSpeechController;
class ArticleSpeechPlayerView;
class HighlightAnnotationOverlayView;
class NativeReaderView;
class OffscreenSpeechSource;
class PinnedVideoController;
class QProgressBar;
class ReaderHighlightAnnotations;
class ReaderWebView;
struct ReaderLoad;

// The reading pane: one article (or, in bookmark mode, one bookmark) at a time, natively
// rendered in Reader mode or as the publisher's live page in Web mode, with its loading face,
// messages, saved highlights and the capture of new ones. Its asynchronous work is tied to
// the render generation and dropped once the pane shows something else.
class ReaderViewController : public QWidget {
    Q_OBJECT
public:
    // `bookmarkMode`: shows the bookmark given to show(); otherwise the open article,
    // following the selection. `state` absent: the application's state; `speech` absent: the
    // shared speech.
    explicit ReaderViewController(bool bookmarkMode, AppState* state = nullptr,
        ArticleSpeechController* speech = nullptr, QWidget* parent = nullptr);
    ~ReaderViewController() override;

    // Renders the shown article again in the mode now configured, without a pending focus.
    void rerenderArticle();
    // Starts showing the selected article unless it is shown already, as a change of the
    // selection does: for an owner that has more to do on that change than this pane.
    void followSelection();
    // Starts the reader's web engine ahead of the first article: it takes a moment to start.
    void warmUp();
    void focusContent();
    // Bookmark mode: drops the bookmark and shows `message`, or the loading face.
    void clearBookmark(const QString& message, bool loading);
    void show(const Bookmark& bookmark, const std::optional<Highlight>& focus);
    using QWidget::show;

    void setShowAllAnnotations(bool show);
    void focusHighlight(const Highlight& highlight);
    void hoverHighlight(std::optional<qint64> id);
    void dismissHighlightAnnotations();
    void restoreHighlights();
    // Hands the article's highlights to `onHighlightsLoaded` now when known, else once the
    // request under way (or started now) answers.
    void requestHighlights();
    // Opens the note sheet for the selection (captured first when absent) and saves it.
    void saveHighlight(const std::optional<HighlightSelection>& selection = std::nullopt);

    // Listening: the key names what the shared speech reads when it reads this pane's text.
    const std::optional<QString>& speechKey() const { return m_speechKey; }
    ArticleSpeechController& speech() const { return m_speech; }
    bool canListen() const;
    void toggleListening();
    void togglePauseListening();

    // What the pane shows, for its owners.
    bool documentReady() const { return m_documentReady; }
    bool showAllAnnotations() const { return m_showAllAnnotations; }
    int highlightCount() const { return m_highlightCount; }
    std::optional<qint64> selectedHighlightID() const { return m_selectedHighlightID; }
    // The highlight to bring into view once the document's highlights are marked.
    std::optional<qint64> pendingFocusID() const { return m_pendingFocusID; }
    std::optional<AppConfig::ReaderMode> renderedMode() const { return m_renderedMode; }
    const std::optional<std::vector<Highlight>>& articleHighlights() const { return m_articleHighlights; }
    qint64 renderGeneration() const { return m_renderGeneration; }
    NativeReaderView& nativeReader() const { return *m_nativeReader; }
    // The live page of Web mode, made when first needed: the web engine starts with it.
    ReaderWebView& webView();
    HighlightAnnotationOverlayView& webAnnotationOverlay() const { return *m_webAnnotationOverlay; }
    QProgressBar& progressBar() const { return *m_progressBar; }

    QPointer<PinnedVideoController> pinnedVideo() const { return m_pinnedVideo; }
    void setPinnedVideo(PinnedVideoController* controller);

    // Opens a link the person followed in the live page; the desktop browser by default.
    std::function<void(const QUrl&)> openURL;

    std::function<void(int)> onHighlightCountChanged;
    // The article's highlights as the service answered them, or why it did not.
    std::function<void(const std::vector<Highlight>&)> onHighlightsLoaded;
    std::function<void(const QString&)> onHighlightsFailed;
    std::function<void(std::vector<qint64>)> onHighlightOrderChanged;
    std::function<void(qint64)> onRevealHighlight;
    std::function<void(std::optional<qint64>)> onHighlightSelected;
    std::function<void(Highlight)> onReadHighlightNote;
    std::function<void(QString)> onHighlightUnavailable;
    std::function<void(bool)> onAnnotationsVisibilityChanged;
    std::function<void(bool)> onBookmarkReadyChanged;
    std::function<void(FeedItem, std::optional<Bookmark>)> onReturnToVideoPost;
    // The word being read aloud, in the shown reader text (absent: no word), and whether the
    // view should scroll along with it.
    std::function<void(std::optional<TextRange>, bool)> onSpokenRange;

    ArticleSpeechPlayerView* speechPlayer() const { return m_speechPlayer; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // What to show and the central decision.
    std::optional<FeedItem> shownItem() const;
    void render(bool force);
    void showPlaceholder(const QString& message);
    void setDocumentReady(bool ready);
    void itemsChanged();
    void highlightFocused();

    // Listening (ReaderViewControllerListening.cpp).
    bool speechIsMine() const;
    bool speechIsActive() const;
    void setUpListening();
    void updateSpeechKey(const std::optional<QString>& key);
    void startSpeechFromReader();
    std::optional<SpeechScript> currentRenderedSpeech();
    void prepareSpeechOffscreen(const FeedItem& item);
    QCoro::Task<void> runOffscreenSpeech(FeedItem item, std::optional<Bookmark> bookmark, QString key, quint64 task);
    void speechStateChanged();
    void speechProgressed();
    void showSpokenRange(std::optional<TextRange> range);
    // Listening asked for while the article loaded starts once it is ready.
    void startAwaitedSpeech();
    bool showsReaderText() const;
    void reportSpeechUnavailable();
    void reportSpeechFailure(const QString& key, const QString& message);
    void placeSpeechPlayer();

    // Reader mode.
    ArticleExtractor& extractor();
    void renderReader(const FeedItem& item, qint64 generation);
    QCoro::Task<void> runReader(FeedItem item, qint64 generation);
    QCoro::Task<std::optional<ReaderLoad>> loadReaderArticle(FeedItem item, std::function<bool()> isCurrent);
    QCoro::Task<void> showReadyArticle(FeedItem item, ReaderLoad::Ready ready, qint64 startedMs);

    // Web mode.
    void replaceWebPage(bool loadArticle, const QUrl& url = {});
    void webLoadFinished(quint64 page, bool succeeded, const QString& error);
    QCoro::Task<void> webLoadFailed(quint64 page, QString error);
    void linkActivated(const QUrl& url);
    bool acceptsScriptMessage() const;
    void selectionFinishedPosted(const QJsonValue& body);
    void annotationLayoutPosted(const QJsonValue& body);
    void highlightInteractionPosted(const QJsonValue& body);
    ReaderHighlightAnnotations& webAnnotations();
    void annotationSelected(std::optional<qint64> id);
    void readHighlightNote(qint64 id);
    void syncWebHighlightFocus(std::optional<qint64> selected, std::optional<qint64> hovered);
    QCoro::Task<void> callPageIgnoringResult(QString body, QStringList parameters, QJsonArray arguments, qint64 generation);

    // Highlights.
    void showSelectionMenu(QPointF point, QWidget* view);
    void connectReaderText();
    QCoro::Task<void> runSelectionMenu(QPointF point, QPointer<QWidget> view, qint64 menuGeneration);
    void copySelectionLink(const HighlightSelection& selection);
    QCoro::Task<void> runCopySelectionLink(FeedItem item, HighlightSelection selection, QString view, qint64 generation);
    QCoro::Task<void> runRestore(qint64 highlightGeneration, qint64 renderGeneration, bool web);
    // Asks the service for the article's highlights unless that is under way; the answer
    // restores them. One request serves every restore asked for meanwhile.
    QCoro::Task<void> fetchHighlights();
    // Forgets the article's highlights and any answer still to come for them.
    void forgetHighlights();
    QCoro::Task<bool> markWeb(std::vector<Highlight> highlights, std::optional<qint64> focusID);
    QCoro::Task<bool> markReader(std::vector<Highlight> highlights, std::optional<qint64> focusID,
        std::function<bool()> isCurrent);
    QCoro::Task<HighlightSelection> captureSelection();
    QCoro::Task<void> runSave(std::optional<HighlightSelection> selection, qint64 generation);
    QCoro::Task<void> createHighlight(CreateHighlight highlight, qint64 generation, QString view);
    void reportHighlightError(const QString& message);
    bool windowHasSheet() const;
    QString viewName() const;

    const bool m_bookmarkMode;
    AppState& m_state;
    ArticleSpeechController& m_speech;
    std::optional<Bookmark> m_bookmark;
    NativeReaderView* m_nativeReader;
    ReaderWebView* m_webView = nullptr;
    // The number of the article's page while it is the one on show; 0 for none.
    quint64 m_articlePage = 0;
    HighlightAnnotationOverlayView* m_webAnnotationOverlay;
    std::unique_ptr<ReaderHighlightAnnotations> m_webAnnotations;
    QProgressBar* m_progressBar;
    ArticleExtractor* m_extractor = nullptr;
    QPointer<PinnedVideoController> m_pinnedVideo;

    bool m_showAllAnnotations = false;
    QString m_preparedHTML;
    std::optional<AppConfig::ReaderMode> m_renderedMode;
    bool m_documentReady = false;
    bool m_savingHighlight = false;
    qint64 m_selectionMenuGeneration = 0;
    qint64 m_highlightGeneration = 0;
    qint64 m_renderGeneration = 0;
    std::optional<qint64> m_pendingFocusID;
    std::optional<qint64> m_selectedHighlightID;
    std::optional<qint64> m_currentItemID;
    std::optional<std::vector<Highlight>> m_articleHighlights;
    // Moved on by forgetHighlights(): an answer asked for before is dropped.
    qint64 m_highlightsFetchGeneration = 0;
    bool m_fetchingHighlights = false;
    std::vector<qint64> m_webHighlightOrder;
    int m_highlightCount = 0;
    std::optional<QString> m_speechKey;

    ArticleSpeechPlayerView* m_speechPlayer = nullptr;
    std::unique_ptr<OffscreenSpeechSource> m_offscreenSpeech;
    // The running off-screen preparation; 0 when none runs. Cancelling moves it on.
    quint64 m_speechTask = 0;
    quint64 m_speechTasks = 0;
    struct RenderedSpeech {
        int generation;
        SpeechScript script;
    };
    std::optional<RenderedSpeech> m_renderedSpeech;
    struct SpeechMatch {
        int generation;
        int scriptID;
        bool matches;
    };
    std::optional<SpeechMatch> m_speechMatch;
};
