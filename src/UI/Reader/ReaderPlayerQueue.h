#pragma once

#include "Reader/ReaderAttachment.h"

#include <QObject>
#include <QRect>
#include <QTimer>
#include <functional>
#include <optional>
#include <vector>

// The players of a text that are not made yet. Making one costs milliseconds (a media
// pipeline, a web page), so a player is made only once its character stands within a screen of
// sight, and one per turn of the event loop, the nearest first: an article of many players
// never holds the window for all of them. Its place in the text is kept meanwhile, as its
// cell's size does not depend on the view.
class ReaderPlayerQueue : public QObject {
    Q_OBJECT
public:
    explicit ReaderPlayerQueue(QObject* parent = nullptr);

    // Where a player's character stands, in the coordinates of the areas given to
    // setSight(); null while the layout has not placed it.
    std::function<QRect(const ReaderAttachment&)> placeOf;
    // Makes the view of a player taken from the queue.
    std::function<void(const ReaderAttachment&)> make;

    void add(const ReaderAttachment& attachment);
    void clear();
    // What is in sight, and what is within a screen of it: the nearest player waiting there is
    // made on the next turn.
    void setSight(const QRect& visible, const QRect& near);
    const std::vector<ReaderAttachment>& waiting() const { return m_waiting; }

private:
    // The index of the waiting player nearest to sight among those near it.
    std::optional<size_t> nearest() const;
    void makeNext();

    std::vector<ReaderAttachment> m_waiting;
    QRect m_visible;
    QRect m_near;
    QTimer m_turn;
};
