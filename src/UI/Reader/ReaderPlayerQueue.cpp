/*
 * Hands out waiting players one per event loop turn, so that making several never blocks the
 * window in one stretch. setSight() stores both areas and starts the timer if a player qualifies;
 * makeNext() takes the nearest one out, calls make and starts the timer again while another
 * qualifies. Both placeOf and make must be set before setSight() runs with players waiting.
 */
#include "UI/Reader/ReaderPlayerQueue.h"

#include <algorithm>
#include <cstddef>

namespace {

// How far `place` lies from `area`, sideways and up or down; none inside it.
int distance(const QRect& area, const QRect& place)
{
    // Overlap on an axis gives 0: with area.right() at 99, a place whose left is 120 is 21 away.
    const int dx = std::max({ 0, area.left() - place.right(), place.left() - area.right() });
    const int dy = std::max({ 0, area.top() - place.bottom(), place.top() - area.bottom() });
    return dx + dy;
}

} // namespace

ReaderPlayerQueue::ReaderPlayerQueue(QObject* parent)
    : QObject(parent)
{
    m_turn.setSingleShot(true);
    m_turn.setInterval(0);
    connect(&m_turn, &QTimer::timeout, this, &ReaderPlayerQueue::makeNext);
}

void ReaderPlayerQueue::add(const ReaderAttachment& attachment)
{
    m_waiting.push_back(attachment);
}

void ReaderPlayerQueue::clear()
{
    m_waiting.clear();
    m_turn.stop();
}

void ReaderPlayerQueue::setSight(const QRect& visible, const QRect& near)
{
    m_visible = visible;
    m_near = near;
    if (!m_turn.isActive() && nearest())
        m_turn.start();
}

std::optional<size_t> ReaderPlayerQueue::nearest() const
{
    std::optional<size_t> found;
    int best = 0;
    for (size_t i = 0; i < m_waiting.size(); ++i) {
        const QRect place = placeOf(m_waiting[i]);
        if (place.isNull() || !m_near.intersects(place))
            continue;
        const int away = distance(m_visible, place);
        // On a tie the player added first wins.
        if (!found || away < best) {
            found = i;
            best = away;
        }
    }
    return found;
}

void ReaderPlayerQueue::makeNext()
{
    const std::optional<size_t> next = nearest();
    if (!next)
        return;
    // Copied and erased before make runs, which may change the queue itself.
    const ReaderAttachment attachment = m_waiting[*next];
    m_waiting.erase(m_waiting.begin() + std::ptrdiff_t(*next));
    make(attachment);
    // Making it may have moved sight already, and asked for the next turn.
    if (!m_turn.isActive() && nearest())
        m_turn.start();
}
