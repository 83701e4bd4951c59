#pragma once

#include "Networking/Bookmark.h"
#include "Networking/FeedItem.h"
#include "Networking/Highlight.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

class AppState;
class ArticleSpeechController;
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

private:
    std::optional<FeedItem> shownItem() const;
    bool speechIsMine() const;

    bool m_bookmarkMode;
    AppState& m_state;
    ArticleSpeechController& m_speech;
    std::optional<Bookmark> m_bookmark;
    std::optional<QString> m_speechKey;
    std::optional<qint64> m_renderedID;
    QTextBrowser* m_text;
};
