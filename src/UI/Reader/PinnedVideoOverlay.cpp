/*
 * Places a video panel and its resize grip inside a larger transparent widget. Mouse input,
 * received directly or through the panel's event filter, becomes an Interaction that changes
 * either the drag frame or the preferred width. relayout() then derives the geometry of the panel,
 * player, buttons, title and grip from that state, the docked corner and the usable area.
 * finishDrag() picks the nearest corner after a move and clears the temporary state, so the panel
 * docks again.
 */
#include "UI/Reader/PinnedVideoOverlay.h"

#include "Support/Theme.h"
#include "UI/Foundation/ThemeColors.h"
#include "UI/Reader/VideoActionButton.h"

#include <QEvent>
#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace {

// Two short diagonals across the panel's free corner.
class PinnedVideoResizeGrip : public QWidget {
public:
    using QWidget::QWidget;
    PinnedVideoCorner corner = PinnedVideoCorner::bottomRight;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor stroke = Theme::gray(11).resolve(palette());
        stroke.setAlphaF(0.6f);
        painter.setPen(QPen(stroke, 1));
        // The grip sits at the corner opposite the docked one; its lines run across that corner.
        const auto x = [&](qreal k) { return isLeft(corner) ? width() - k : k; };
        // With the panel docked bottom right, both helpers return k unchanged and the lines cross
        // the grip's top left; the other corners mirror them.
        const auto y = [&](qreal k) { return isBottom(corner) ? k : height() - k; };
        painter.drawLine(QPointF(x(3), y(7)), QPointF(x(7), y(3)));
        painter.drawLine(QPointF(x(3), y(11)), QPointF(x(11), y(3)));
    }
};

} // namespace

PinnedVideoOverlay::PinnedVideoOverlay(QWidget* parent)
    : QWidget(parent)
    , m_panel(new QFrame(this))
    , m_grip(new PinnedVideoResizeGrip(this))
    , m_title(new QLabel(m_panel))
    , m_restoreButton(new VideoActionButton(AppIcon::windows, tr("Return video to post"), [this] {
        if (onRestore)
            onRestore();
    }, m_panel))
    , m_closeButton(new VideoActionButton(AppIcon::close, tr("Close pinned video"), [this] {
        if (onClose)
            onClose();
    }, m_panel))
{
    m_panel->setFrameShape(QFrame::Box);
    m_panel->setLineWidth(1);
    m_panel->setAutoFillBackground(true);
    auto* shadow = new QGraphicsDropShadowEffect(m_panel);
    shadow->setColor(QColor(0, 0, 0, 51));
    shadow->setBlurRadius(10);
    shadow->setOffset(0, 3);
    m_panel->setGraphicsEffect(shadow);
    m_title->setFont(Theme::ui(12));
    m_title->setTextFormat(Qt::PlainText);
    // Presses on the title text must reach the panel, where the event filter turns them into a
    // move.
    m_title->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_panel->installEventFilter(this);
    setToolTip(tr("Drag the title bar to move the video. Drag the corner grip to resize."));
    setAccessibleName(tr("Pinned video"));
    applyColors();
}

void PinnedVideoOverlay::applyColors()
{
    static const DynamicColor panel(QStringLiteral("pinnedVideoPanel"),
        [](bool dark, const QPalette& palette) { return Theme::gray(dark ? 5 : 1).resolve(palette); });
    ThemeColors::set(m_panel, QPalette::Window, panel);
    ThemeColors::set(m_panel, QPalette::WindowText, Theme::gray(4));
    ThemeColors::set(m_title, QPalette::WindowText, Theme::gray(12));
}

void PinnedVideoOverlay::setPlayer(QWidget* player, const QString& title)
{
    // A previous player that has since been moved to another parent is left alone; one still in
    // the panel would otherwise stay visible under the new one.
    if (m_player && m_player != player && m_player->parent() == m_panel)
        m_player->hide();
    m_player = player;
    m_title->setText(title);
    if (player) {
        player->setParent(m_panel);
        // Kept beneath the title and buttons, which are siblings in the panel. The show() that
        // follows is needed because setParent() hides a widget.
        player->lower();
        player->show();
    }
    relayout();
}

std::optional<QRectF> PinnedVideoOverlay::usableArea() const
{
    QWidget* view = pane ? pane() : nullptr;
    if (!view || !parentWidget())
        return std::nullopt;
    // Both origins are mapped to the window, and their difference is the view's position in this
    // widget's coordinates.
    QRectF area = QRectF(QRect(view->mapTo(window(), QPoint(0, 0)) - mapTo(window(), QPoint(0, 0)), view->size()));
    area = area.intersected(QRectF(rect()));
    // The margin is 16, but shrinks in a tiny area so that the adjusted rectangle does not turn
    // inside out: a width of 20 gets margins of 9 and keeps 2.
    const qreal dx = std::max(std::min(qreal(16), area.width() / 2 - 1), qreal(0));
    const qreal dy = std::max(std::min(qreal(16), area.height() / 2 - 1), qreal(0));
    return area.adjusted(dx, dy, -dx, -dy);
}

qreal PinnedVideoOverlay::maximumWidth(const QRectF& area)
{
    // The height limit inverts panelHeight(): an area 216 high leaves 180 for the picture, so 320
    // wide at most, and panelHeight(320) is 216 again. The floor of 1 keeps the width positive in
    // a tiny area.
    return std::max(qreal(1), std::min({ qreal(640), area.width(), (area.height() - 36) * 16 / 9 }));
}

QRectF PinnedVideoOverlay::dockedFrame(const QRectF& area) const
{
    // preferredWidth itself is not reduced, so the panel regains its size when the area grows
    // again.
    const qreal width = std::min(preferredWidth, maximumWidth(area));
    const qreal height = panelHeight(width);
    return QRectF(isLeft(corner) ? area.left() : area.right() - width, isBottom(corner) ? area.bottom() - height : area.top(),
        width, height);
}

QRectF PinnedVideoOverlay::constrainedFrame(const QRectF& frame, const QRectF& area)
{
    const qreal width = std::min(frame.width(), maximumWidth(area));
    const qreal height = panelHeight(width);
    // The outer max makes the left and top edges win when the panel does not fit.
    return QRectF(std::max(area.left(), std::min(area.right() - width, frame.left())),
        std::max(area.top(), std::min(area.bottom() - height, frame.top())), width, height);
}

QRect PinnedVideoOverlay::panelGeometry() const
{
    return m_panel->geometry();
}

QRect PinnedVideoOverlay::gripGeometry() const
{
    return m_grip->geometry();
}

void PinnedVideoOverlay::relayout()
{
    const std::optional<QRectF> area = usableArea();
    // Without a pane the last geometry is kept.
    if (!area)
        return;
    // A move under way takes precedence over docking.
    const QRect panel = (m_dragFrame ? constrainedFrame(*m_dragFrame, *area) : dockedFrame(*area)).toRect();
    m_panel->setGeometry(panel);
    // The inset of one pixel leaves the panel's border line uncovered. The top 36 pixels of the
    // content belong to the title bar, the same 36 that panelHeight() adds.
    const QRect content = m_panel->rect().adjusted(1, 1, -1, -1);
    if (m_player)
        m_player->setGeometry(content.left(), content.top() + 36, content.width(), std::max(content.height() - 36, 1));
    // Docked bottom left, the grip takes the panel's top right corner, so the buttons move 14
    // pixels aside for it. Docked bottom right, it takes the top left and the title starts further
    // in.
    const int shift = corner == PinnedVideoCorner::bottomLeft ? 14 : 0;
    m_closeButton->setGeometry(content.right() - 30 - shift, content.top() + 4, 28, 28);
    m_restoreButton->setGeometry(content.right() - 60 - shift, content.top() + 4, 28, 28);
    const int titleX = corner == PinnedVideoCorner::bottomRight ? 20 : 10;
    m_title->setGeometry(titleX, content.top() + 9, std::max(content.width() - titleX - shift - 62, 1), 18);
    // The grip stands at the panel's corner opposite the docked one.
    auto* grip = static_cast<PinnedVideoResizeGrip*>(m_grip);
    grip->corner = corner;
    // QRect::right() is left + width - 1, hence the + 1. A panel at 100 with width 200 has right()
    // 299, so the grip starts at 286 and ends flush with the panel.
    grip->setGeometry(isLeft(corner) ? panel.right() + 1 - 14 : panel.left(), isBottom(corner) ? panel.top() : panel.bottom() + 1 - 14,
        14, 14);
    grip->raise();
    grip->update();
    // Only the panel and its grip take the mouse; the content beneath gets every other click.
    setMask(QRegion(panel).united(grip->geometry()));
    // Top left and bottom right docking need the cursor that slants like a backslash, the other
    // two its mirror image.
    m_grip->setCursor(isLeft(corner) == isBottom(corner) ? Qt::SizeBDiagCursor : Qt::SizeFDiagCursor);
}

QRectF PinnedVideoOverlay::titleStrip() const
{
    const QRectF panel = m_panel->geometry();
    // Keeps the two buttons out of the strip, with 14 more where relayout() shifts them for the
    // grip.
    const qreal buttons = corner == PinnedVideoCorner::bottomLeft ? 78 : 64;
    return QRectF(panel.left(), panel.top(), std::max(panel.width() - buttons, qreal(0)), 36);
}

void PinnedVideoOverlay::resizeEvent(QResizeEvent*)
{
    relayout();
}

void PinnedVideoOverlay::mousePressEvent(QMouseEvent* event)
{
    const QPointF point = event->position();
    const bool resizing = m_grip->geometry().contains(point.toPoint());
    // An ignored press passes on to the parent widget.
    if (!resizing && !titleStrip().contains(point)) {
        event->ignore();
        return;
    }
    // Moves are measured from this starting point and frame, so rounding does not build up from
    // one move to the next.
    m_interaction = Interaction { point, QRectF(m_panel->geometry()), resizing };
    if (!resizing)
        setCursor(Qt::ClosedHandCursor);
}

void PinnedVideoOverlay::mouseMoveEvent(QMouseEvent* event)
{
    const std::optional<QRectF> area = usableArea();
    // With no drag under way this just shows whether the pointer is over the part that can be
    // grabbed.
    if (!m_interaction || !area) {
        setCursor(titleStrip().contains(event->position()) ? Qt::OpenHandCursor : Qt::ArrowCursor);
        return;
    }
    qreal dx = event->position().x() - m_interaction->start.x();
    qreal dy = event->position().y() - m_interaction->start.y();
    if (m_interaction->resizing) {
        // Pulling the grip away from the docked corner grows the panel along its diagonal.
        dx = isLeft(corner) ? dx : -dx;
        dy = isBottom(corner) ? -dy : dy;
        // Projects the pull onto the panel's diagonal (1, 0.5625), where 0.5625 is 9/16 and
        // 1.31640625 is 1 + 0.5625². A pull of (16, 9) gives 21.0625 / 1.31640625, so the width
        // grows by 16.
        resizeTo(m_interaction->frame.width() + (dx + 0.5625 * dy) / 1.31640625);
        return;
    }
    m_dragFrame = constrainedFrame(m_interaction->frame.translated(dx, dy), *area);
    relayout();
}

void PinnedVideoOverlay::resizeTo(qreal width)
{
    if (const std::optional<QRectF> area = usableArea()) {
        // The area's limit outranks the minimum of 240: where at most 180 fits, the width becomes
        // 180.
        preferredWidth = std::min(maximumWidth(*area), std::max(qreal(240), width));
        relayout();
    }
}

void PinnedVideoOverlay::mouseReleaseEvent(QMouseEvent*)
{
    finishDrag();
}

void PinnedVideoOverlay::finishDrag()
{
    // detach() in the controller calls this whether or not a drag is under way.
    if (!m_interaction)
        return;
    // A resize keeps the corner, and so does a move that ends when the pane is gone.
    const std::optional<QRectF> area = usableArea();
    if (!m_interaction->resizing) {
        unsetCursor();
        if (area) {
            // Docks to the corner of the quarter that holds the panel's centre.
            const QPointF centre = QRectF(m_panel->geometry()).center();
            // With the area's centre at x 400, a panel centred at 300 docks left; equal centres
            // dock right, and likewise bottom.
            const bool left = area->center().x() > centre.x();
            const bool top = area->center().y() > centre.y();
            corner = top ? (left ? PinnedVideoCorner::topLeft : PinnedVideoCorner::topRight)
                         : (left ? PinnedVideoCorner::bottomLeft : PinnedVideoCorner::bottomRight);
        }
    }
    m_interaction.reset();
    // Must be cleared before relayout(), which would otherwise keep the panel where it was
    // dropped.
    m_dragFrame.reset();
    relayout();
}

bool PinnedVideoOverlay::eventFilter(QObject* watched, QEvent* event)
{
    // The title strip lies inside the panel: its presses move the panel.
    if (watched == m_panel && event->type() == QEvent::MouseButtonPress) {
        auto* press = static_cast<QMouseEvent*>(event);
        // The panel reports positions in its own coordinates, while the strip and the stored start
        // use this widget's.
        const QPointF point = m_panel->mapToParent(press->position());
        if (titleStrip().contains(point)) {
            m_interaction = Interaction { point, QRectF(m_panel->geometry()), false };
            setCursor(Qt::ClosedHandCursor);
            return true;
        }
    }
    if (watched == m_panel && m_interaction && event->type() == QEvent::MouseMove) {
        auto* move = static_cast<QMouseEvent*>(event);
        // Moves after a press on the panel are delivered to the panel, so they are remapped and
        // handed to the common handler.
        QMouseEvent mapped(QEvent::MouseMove, m_panel->mapToParent(move->position()), move->globalPosition(), move->button(),
            move->buttons(), move->modifiers());
        mouseMoveEvent(&mapped);
        return true;
    }
    if (watched == m_panel && m_interaction && event->type() == QEvent::MouseButtonRelease) {
        finishDrag();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
