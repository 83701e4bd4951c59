/*
 * Holds the whole text apart from what QLabel shows. Changes of text, line limit, elide mode or
 * size end in refit(), which puts a shortened copy into QLabel for one line, or the full text for
 * QLabel to wrap. Text that must be complete is therefore read from fullText(), as text() may
 * carry an ellipsis.
 */
#include "UI/Subscriptions/SubscriptionLabel.h"

#include "UI/Foundation/ThemeColors.h"

#include <QFontMetrics>
#include <QResizeEvent>

SubscriptionLabel::SubscriptionLabel(const QString& text, QWidget* parent)
    : QLabel(parent)
    , m_fullText(text)
{
    setTextFormat(Qt::PlainText);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    refit();
}

void SubscriptionLabel::setFullText(const QString& text)
{
    m_fullText = text;
    refit();
    updateGeometry();
}

void SubscriptionLabel::setMaximumLines(int lines)
{
    m_maximumLines = std::max(1, lines);
    setWordWrap(m_maximumLines > 1);
    // Measured with the current font, so the font has to be set first: at a line spacing of 16,
    // three lines give 3 * 16 + 1 = 49.
    if (m_maximumLines > 1)
        setMaximumHeight(fontMetrics().lineSpacing() * m_maximumLines + 1);
    refit();
}

void SubscriptionLabel::setElideMode(Qt::TextElideMode mode)
{
    m_elideMode = mode;
    refit();
}

void SubscriptionLabel::setTextColor(const DynamicColor& color)
{
    ThemeColors::set(this, QPalette::WindowText, color);
}

// Measures the full text once; a later change of text or font needs another call.
void SubscriptionLabel::keepWhole()
{
    const QMargins margins = contentsMargins();
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    setMinimumWidth(fontMetrics().horizontalAdvance(m_fullText) + margins.left() + margins.right() + 2 * margin());
}

QSize SubscriptionLabel::minimumSizeHint() const
{
    if (m_maximumLines > 1)
        return QLabel::minimumSizeHint();
    // Room for the ellipsis alone: the label gives way before its neighbours do.
    return QSize(fontMetrics().horizontalAdvance(QStringLiteral("…")), fontMetrics().height());
}

void SubscriptionLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    refit();
}

void SubscriptionLabel::refit()
{
    if (m_maximumLines > 1) {
        setText(m_fullText);
        return;
    }
    // A width of 0 counts as unlimited room, so the text stays whole until there is a real width
    // to fit.
    const int room = width() > 0 ? width() : QWIDGETSIZE_MAX;
    setText(fontMetrics().elidedText(m_fullText, m_elideMode, room));
}

SubscriptionLabel* subscriptionLabel(const QString& text, qreal size, QFont::Weight weight, const DynamicColor& color)
{
    auto* label = new SubscriptionLabel(text);
    QFont font = label->font();
    font.setPointSizeF(size);
    font.setWeight(weight);
    label->setFont(font);
    label->setTextColor(color);
    // Ignored keeps a long text from widening the row; callers that need the full width override
    // it afterwards.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return label;
}
