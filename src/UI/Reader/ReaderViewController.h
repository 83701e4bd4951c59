#pragma once

#include "Networking/Bookmark.h"
#include "Networking/FeedItem.h"
#include "Networking/Highlight.h"
#include "Reader/SpeechScript.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class AppState;
class ArticleSpeechController;
class ArticleSpeechPlayerView;
class OffscreenSpeechSource;
class PinnedVideoController;
class QTextBrowser;

// The reading pane as it stands for now: the open article's (or bookmark's) title and text as
// plain text, with the highlight and listening state the window drives. The rich reader, web
// mode and highlight marks come with the full reader.
class ReaderViewController : public QWidget {
    Q_OBJECT
public:
    // `bookmarkMode`: shows the bookmark given to showBookmark(); otherwise the open article,
    // following the selection.
    // `state` absent: the application's state; `speech` absent: the shared speech.
    explicit ReaderViewController(bool bookmarkMode, AppState* state = nullptr,
        ArticleSpeechController* speech = nullptr, QWidget* parent = nullptr);
    ~ReaderViewController() override;

    void showBookmark(const std::optional<Bookmark>& bookmark);

    // Re-renders the article or bookmark; `force` also when it did not change.
    void render(bool force);
    void focusContent();
    // Saves the current text selection as a highlight once the reader can select text.
    void saveHighlight();
    void restoreHighlights();
    void dismissHighlightAnnotations();
    void hoverHighlight(std::optional<qint64> id);
    void setShowAllAnnotations(bool show);

    // Listening: the key names what the shared speech reads when it reads this pane's text.
    const std::optional<QString>& speechKey() const { return m_speechKey; }
    ArticleSpeechController& speech() const { return m_speech; }
    bool canListen() const;
    void toggleListening();
    void togglePauseListening();

    std::optional<qint64> pendingFocusID;
    std::optional<qint64> selectedHighlightID;
    std::optional<qint64> hoveredHighlightID;
    bool documentReady = false;
    bool showAllAnnotations = false;
    int highlightCount = 0;
    QPointer<PinnedVideoController> pinnedVideo;

    std::function<void(int)> onHighlightCountChanged;
    std::function<void(std::vector<qint64>)> onHighlightOrderChanged;
    std::function<void(qint64)> onRevealHighlight;
    std::function<void(std::optional<qint64>)> onHighlightSelected;
    std::function<void(Highlight)> onReadHighlightNote;
    std::function<void(QString)> onHighlightUnavailable;
    std::function<void(bool)> onAnnotationsVisibilityChanged;
    std::function<void(FeedItem, std::optional<Bookmark>)> onReturnToVideoPost;
    // The word being read aloud, in the shown reader text (absent: no word), and whether the
    // view should scroll along with it.
    std::function<void(std::optional<TextRange>, bool)> onSpokenRange;

    ArticleSpeechPlayerView* speechPlayer() const { return m_speechPlayer; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    std::optional<FeedItem> shownItem() const;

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
    void reportSpeechUnavailable();
    void reportSpeechFailure(const QString& key, const QString& message);
    void placeSpeechPlayer();

    bool m_bookmarkMode;
    AppState& m_state;
    ArticleSpeechController& m_speech;
    std::optional<Bookmark> m_bookmark;
    std::optional<QString> m_speechKey;
    std::optional<qint64> m_renderedID;
    QTextBrowser* m_text;
    // The shown text changes with every render: what was built from it is then stale.
    int m_documentGeneration = 0;
    bool m_showsReaderText = true;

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
