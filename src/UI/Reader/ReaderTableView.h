#pragma once

#include "Reader/ReaderAttachment.h"
#include "UI/Reader/ReaderImageLoad.h"
#include "UI/Reader/ReaderPlayerQueue.h"

#include <QScrollArea>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

class MediaPlayerView;
class NativeReaderRenderer;
class QScrollBar;
class ReaderMediaPlayer;
class ReaderTextView;

// A table of an article over its attachment character: the table's own text in a reader text
// view, scrolling sideways when it is wider than the column, with the side that hides more of
// it faded. Vertical wheel turns go on to the article. A table cut short for its size ends in a
// line that says how many rows are left and offers the page in the browser. Its pictures load
// and its players are made as they come near sight, and a burst of arrivals lays the table out
// once.
class ReaderTableView : public QScrollArea {
    Q_OBJECT
public:
    ReaderTableView(std::shared_ptr<NativeReaderRenderer> renderer, ReaderImageLoad loadImage = sharedReaderImageLoad(),
        QWidget* parent = nullptr);
    ~ReaderTableView() override;

    NativeReaderRenderer& renderer() const { return *m_renderer; }
    ReaderTextView* textView() const { return m_textView; }
    // Pictures that arrived were laid out: the table's height may have changed.
    std::function<void()> onContentSizeChanged;
    // The person asked for the whole table: the page in the browser.
    std::function<void()> onOpenInBrowser;
    // A player of the table was made.
    std::function<void(QWidget*)> onPlayerMade;
    // The line under a table cut short; none for a whole table.
    QWidget* remainderLine() const { return m_remainder; }

    // Lays the table out for a column `viewportWidth` wide and answers the space it takes in
    // the article: the column's width and the table's height. The view shows the table's text
    // from the first time it is sized.
    QSizeF sizeToFit(qreal viewportWidth);
    // Starts loading the pictures and making the players that stand within `area`, in this
    // view's coordinates; one the table's layout has not placed yet waits.
    void loadWithin(const QRect& area);
    // Keeps the sideways scroll bar at the bottom of the table's part that is in sight, `shown`
    // in this view's coordinates, for a table taller than what shows of it.
    void setShownArea(const QRect& shown);
    // The players of the table made so far, with the attachment each one covers.
    const std::vector<std::pair<ReaderAttachment, QWidget*>>& players() const { return m_mediaViews; }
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
    // Where the character of `attachment` stands in this view; null until the table is laid out.
    QRect placeOf(const ReaderAttachment& attachment) const;
    QCoro::Task<void> fetchImage(ReaderAttachment attachment);
    void makePlayer(const ReaderAttachment& attachment);
    // Sizes the cells of the pictures that arrived since the last time and lays the table out
    // once if any of them changed size.
    void layOutArrivals();
    void updateOverflowMask();
    void placeSidewaysBar();

    std::shared_ptr<NativeReaderRenderer> m_renderer;
    ReaderImageLoad m_loadImage;
    ReaderTextView* m_textView;
    QWidget* m_fade;
    QWidget* m_remainder = nullptr;
    // Stands in for the scroll area's own bar, which stays at the table's bottom.
    QScrollBar* m_sideways;
    QRect m_shown;
    qreal m_laidOutWidth = 0;
    bool m_disposed = false;
    std::vector<std::pair<ReaderAttachment, QWidget*>> m_mediaViews;
    ReaderPlayerQueue m_waitingPlayers;
    // Pictures not asked for yet, and those that arrived since the table was last laid out.
    std::vector<ReaderAttachment> m_waitingPictures;
    std::vector<ReaderAttachment> m_arrivedPictures;
    QRect m_nearSight;
    QTimer m_arrivals;
};
