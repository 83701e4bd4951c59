/*
 * Stacks a number, a quote with its bar and an optional note, and paints them as one button.
 * Height queries, resizing and painting share arrange(), which keeps only the layout of the last
 * width. A query for another width therefore moves the texts, and paintEvent() must arrange for
 * the real width before it draws.
 */
#include "UI/Collections/HighlightPassageButton.h"

#include "Support/Theme.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <cmath>

namespace {

// The quote and note keep the measure of the popover they were made for, whatever the width
// of the list.
constexpr qreal quoteMeasure = 326;
constexpr qreal noteMeasure = 340;
constexpr qreal barWidth = 2;
constexpr qreal barGap = 12;
constexpr qreal spacing = 10;
constexpr int quoteLines = 6;
constexpr int noteLines = 4;

// The desktop's orange accent, the colour of a highlighter's mark.
const QColor barColour(0xFF, 0x95, 0x00);

CardText::Style textStyle(const QFont& font, DynamicColor color, int maxLines)
{
    return { font, std::move(color), std::ceil(QFontMetricsF(font).lineSpacing()), maxLines };
}

} // namespace

HighlightPassageButton::HighlightPassageButton(QWidget* parent)
    : QAbstractButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
}

void HighlightPassageButton::setPassage(const QString& number, const QString& quote, const QString& note)
{
    m_number = CardText(number, textStyle(Theme::ui(12, QFont::Medium), Theme::gray(11), 1));
    m_quote = CardText(quote, textStyle(Theme::serif(16), Theme::gray(12), quoteLines));
    m_note = CardText(note, textStyle(Theme::ui(13), Theme::gray(11), noteLines));
    // A width no button has, so the next arrange() measures the new texts instead of returning the
    // old height.
    m_arrangedWidth = -1;
    updateGeometry();
}

qreal HighlightPassageButton::arrange(qreal width) const
{
    if (width == m_arrangedWidth)
        return m_arrangedHeight;
    const qreal content = std::max<qreal>(width - 2 * sideInset, 1);
    qreal y = topInset;
    const qreal numberHeight = m_number.arrange(content);
    // The number is centred in the header: 16 high, it sits at 12 + 8 = 20. The quote starts at 12
    // + 32 + 10 = 54 whatever the number's height.
    m_number.setPosition(QPointF(sideInset, y + (headerHeight - numberHeight) / 2));
    y += headerHeight + spacing;
    // A button 300 wide leaves 260 - 2 - 12 = 246 for the quote; at 500 wide the 446 left is
    // capped at 326.
    const qreal quoteHeight = m_quote.arrange(std::min(quoteMeasure, content - barWidth - barGap));
    m_bar = QRectF(sideInset, y, barWidth, quoteHeight);
    m_quote.setPosition(QPointF(sideInset + barWidth + barGap, y));
    y += quoteHeight;
    if (!m_note.text().isEmpty()) {
        y += spacing;
        const qreal noteHeight = m_note.arrange(std::min(noteMeasure, content));
        m_note.setPosition(QPointF(sideInset, y));
        y += noteHeight;
    } else {
        m_note.arrange(0);
    }
    m_arrangedWidth = width;
    m_arrangedHeight = y + bottomInset;
    return m_arrangedHeight;
}

void HighlightPassageButton::setHighlightSelected(bool selected)
{
    m_highlightSelected = selected;
    update();
}

QSize HighlightPassageButton::sizeHint() const
{
    // The width at which the note just reaches its full measure: 2 * 20 + 340 = 380.
    const int width = 2 * int(sideInset) + int(noteMeasure);
    return { width, heightForWidth(width) };
}

int HighlightPassageButton::heightForWidth(int width) const
{
    return int(std::ceil(arrange(width)));
}

void HighlightPassageButton::resizeEvent(QResizeEvent* event)
{
    QAbstractButton::resizeEvent(event);
    arrange(width());
}

void HighlightPassageButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QPalette& colors = palette();
    // Filled first, so the pressed colour lies beneath the bar and the texts.
    if (isDown())
        painter.fillRect(rect(), (m_highlightSelected ? Theme::readerHighlight() : Theme::gray(3)).resolve(colors));
    arrange(width());
    m_number.paint(painter, colors);
    painter.fillRect(m_bar, barColour);
    m_quote.paint(painter, colors);
    m_note.paint(painter, colors);
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
}
