/*
 * Draws one control of the highlight margin and turns pointer, keyboard and click events into the
 * callbacks its owner sets. A tab's label or icon is prepared in the constructor, while a margin
 * note has no lines until wrapNote() lays them out for a width. The hover flag changes only the
 * look; enter and leave are what the owner hears.
 */
#include "UI/Reader/ReaderHighlightButton.h"

#include "Support/AppIcon.h"
#include "Support/Theme.h"
#include "UI/Foundation/AntialiasedLabel.h"

#include <QFocusEvent>
#include <QPainter>
#include <cmath>

namespace {

QFont highlightButtonFont(ReaderHighlightButton::Kind kind)
{
    return kind == ReaderHighlightButton::Kind::marginNote ? Theme::ui(12) : Theme::ui(11, QFont::Medium);
}

} // namespace

ReaderHighlightButton::ReaderHighlightButton(Kind kind, const QString& text, QWidget* parent)
    : QAbstractButton(parent)
    , m_kind(kind)
{
    setText(text);
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    // paintEvent() draws the icon wherever one is set, so only the note button of a tab may have
    // it.
    if (kind == Kind::tabNote)
        m_icon = AppIcons::image(AppIcon::chat, std::nullopt, iconSize);
    // A width of 1e6 leaves the one line room to stay unwrapped; paintEvent() then centres it.
    if (kind != Kind::marginNote)
        m_block.setText(text, AntialiasedLabel::smoothed(highlightButtonFont(kind)), 1e6, {.maxLines = 1});
    // `activate` is looked up at the click, so it may be set after construction or left empty.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (activate)
            activate();
    });
}

// Rounded up so that a whole-pixel widget height holds the last line: 41.2 gives 42. Call it again
// when the width or the text changes.
qreal ReaderHighlightButton::wrapNote(qreal width)
{
    m_block.setText(text(), AntialiasedLabel::smoothed(highlightButtonFont(m_kind)), width, {.maxLines = noteMaxLines});
    return std::ceil(m_block.height());
}

void ReaderHighlightButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_kind == Kind::marginNote) {
        const QColor color = Theme::gray(m_hovered ? 12 : 11).resolve(palette());
        m_block.paint(painter, rect(), color);
        return;
    }
    if (isDown())
        painter.fillRect(rect(), Theme::highlightTabPressed().resolve(palette()));
    else if (m_hovered)
        painter.fillRect(rect(), Theme::highlightTabHover().resolve(palette()));
    const QColor tint = Theme::gray(12).resolve(palette());
    if (m_icon) {
        const QRectF icon(QPointF(0, 0), QSizeF(iconSize, iconSize));
        // Centred in floating point, since QRect::center() rounds to whole pixels. In a 24 by 20
        // button the shift is (6, 4), so the icon covers 6 to 18 across and 4 to 16 down.
        m_icon->paint(painter, icon.translated(QRectF(rect()).center() - icon.center()), tint);
        return;
    }
    const qreal top = (height() - m_block.height()) / 2;
    m_block.paint(painter, QRectF(0, top, width(), m_block.height()), tint, Qt::AlignHCenter);
}

void ReaderHighlightButton::setHovered(bool hovered)
{
    m_hovered = hovered;
    update();
}

void ReaderHighlightButton::enterEvent(QEnterEvent* event)
{
    QAbstractButton::enterEvent(event);
    setHovered(true);
    if (enter)
        enter();
}

void ReaderHighlightButton::leaveEvent(QEvent* event)
{
    QAbstractButton::leaveEvent(event);
    setHovered(false);
    if (leave)
        leave();
}

void ReaderHighlightButton::focusInEvent(QFocusEvent* event)
{
    QAbstractButton::focusInEvent(event);
    // Only focus the person moved here with the keyboard hovers; a window that activates and
    // hands its first control the focus does not.
    const bool byKeyboard = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    if (byKeyboard && enter)
        enter();
}

// Reported for every reason, even when the matching focus-in did not call `enter`, so the owner
// must accept a leave without an enter.
void ReaderHighlightButton::focusOutEvent(QFocusEvent* event)
{
    QAbstractButton::focusOutEvent(event);
    if (leave)
        leave();
}
