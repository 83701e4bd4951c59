#pragma once

#include "Reader/ReaderAttachment.h"
#include "UI/Reader/ReaderImageLoad.h"

#include <QScrollArea>
#include <functional>
#include <memory>
#include <vector>

class MediaPlayerView;
class NativeReaderRenderer;
class ReaderMediaPlayer;
class ReaderTextView;

// A table of an article over its attachment character: the table's own text in a reader text
// view, scrolling sideways when it is wider than the column, with the side that hides more of
// it faded. Vertical wheel turns go on to the article. A table cut short for its size ends in a
// line that says how many rows are left and offers the page in the browser.
class ReaderTableView : public QScrollArea {
    Q_OBJECT
public:
    ReaderTableView(std::shared_ptr<NativeReaderRenderer> renderer, ReaderImageLoad loadImage = sharedReaderImageLoad(),
        QWidget* parent = nullptr);
    ~ReaderTableView() override;

    NativeReaderRenderer& renderer() const { return *m_renderer; }
    ReaderTextView* textView() const { return m_textView; }
    // An image inside the table arrived: its size may have changed.
    std::function<void()> onContentSizeChanged;
    // The person asked for the whole table: the page in the browser.
    std::function<void()> onOpenInBrowser;
    // The line under a table cut short; none for a whole table.
    QWidget* remainderLine() const { return m_remainder; }

    // Lays the table out for a column `viewportWidth` wide and answers the space it takes in
    // the article: the column's width and the table's height. The view shows the table's text
    // from the first time it is sized.
    QSizeF sizeToFit(qreal viewportWidth);
    void stopMedia();
    // Ends loads and players before the view is thrown away.
    void dispose();

    // Where the fade ends on the left and starts on the right, as fractions of the width.
    std::pair<qreal, qreal> overflowStops() const;

protected:
    void wheelEvent(QWheelEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QCoro::Task<void> fetchImage(ReaderAttachment attachment);
    void updateOverflowMask();

    std::shared_ptr<NativeReaderRenderer> m_renderer;
    ReaderImageLoad m_loadImage;
    ReaderTextView* m_textView;
    QWidget* m_fade;
    QWidget* m_remainder = nullptr;
    qreal m_laidOutWidth = 0;
    bool m_disposed = false;
    std::vector<std::pair<ReaderAttachment, QWidget*>> m_mediaViews;
};
