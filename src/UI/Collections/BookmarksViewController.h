#pragma once

#include "Networking/Bookmark.h"
#include "Networking/Highlight.h"

#include <QCoro/QCoroTask>
#include <QWidget>
#include <functional>
#include <optional>

class ArticleHighlightsPopover;
class QLabel;
class ReaderViewController;

// The bookmarks pane as it stands for now: a placeholder while no bookmark is open, and the
// open bookmark in its own reader; removing deletes on the service. The bookmark list and the
// bookmark's highlights come with the full pane.
class BookmarksViewController : public QWidget {
    Q_OBJECT
public:
    explicit BookmarksViewController(QWidget* parent = nullptr);

    // The open bookmark's reader, built on first use.
    ReaderViewController* reader();
    const std::optional<Bookmark>& selected() const { return m_selected; }
    ArticleHighlightsPopover* highlightsPopover() const { return m_highlightsPopover; }

    // Opens `bookmark` in the reader, focusing `focus` when given.
    void open(const Bookmark& bookmark, const std::optional<Highlight>& focus);
    // Leaves the open bookmark.
    void back();
    void focusContent();
    void reloadForModeChange();
    // Asks before removing `bookmark`.
    void remove(const Bookmark& bookmark);
    // Opens the bookmark's highlights below `anchor` unless they are shown.
    void showHighlights(QWidget* anchor);

    std::function<void()> onSelectionChanged;
    std::function<void(int)> onHighlightCountChanged;
    std::function<void()> onRevealHighlights;

private:
    QCoro::Task<void> deleteBookmark(QString slug);

    std::optional<Bookmark> m_selected;
    ReaderViewController* m_reader = nullptr;
    ArticleHighlightsPopover* m_highlightsPopover;
    QLabel* m_placeholder;
};
