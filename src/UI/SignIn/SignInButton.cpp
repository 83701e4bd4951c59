/*
 * Draws and runs a button that can turn into a busy indicator. The busy flag drives the rest:
 * setBusy swaps the title, starts or stops the spinner animation and updates the cursor, while
 * painting, colours and input handling consult the flag. The animation holds the spinner's angle,
 * and each of its steps asks for a repaint.
 */
#include "UI/SignIn/SignInButton.h"

#include "Support/Theme.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>
#include <cmath>

namespace {
constexpr double spinnerSize = 16;
// The 16 pixels of the spinner plus a gap of 8 before the title.
constexpr double spinnerSpace = 24;

const QFont& signInButtonFont()
{
    // Built at first use, when the application object exists, and then shared by all buttons.
    static const QFont font = Theme::ui(14, QFont::Medium);
    return font;
}
} // namespace

SignInButton::SignInButton(const QString& title, Style style, QWidget* parent)
    : QAbstractButton(parent)
    , m_style(style)
    , m_restingTitle(title)
    , m_spinner(new QVariantAnimation(this))
{
    setText(title);
    setAccessibleName(title);
    setFont(signInButtonFont());
    setFixedHeight(fixedHeight);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    m_spinner->setStartValue(0.0);
    m_spinner->setEndValue(360.0);
    m_spinner->setDuration(900);
    // Loops without end, one turn in 900 ms, until setBusy(false) stops it.
    m_spinner->setLoopCount(-1);
    connect(m_spinner, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    updateCursor();
}

void SignInButton::setBusy(bool busy)
{
    // A repeated call must not touch the running animation.
    if (busy == m_busy)
        return;
    m_busy = busy;
    const QString title = busy ? tr("Continue in browser") : m_restingTitle;
    setText(title);
    // Set along with the text so that screen readers announce what is shown.
    setAccessibleName(title);
    if (busy)
        m_spinner->start();
    else
        m_spinner->stop();
    updateCursor();
    update();
}

bool SignInButton::isSpinning() const
{
    return m_spinner->state() == QAbstractAnimation::Running;
}

SignInButton::ContentLayout SignInButton::contentLayout() const
{
    const QFontMetricsF metrics(font());
    const QSizeF title(metrics.horizontalAdvance(text()), metrics.height());
    const double space = m_busy ? spinnerSpace : 0;
    // Spinner and title are centred as one block. At width 340 with a title 100 wide, a busy
    // button puts the spinner at (340 - 100 - 24) / 2 = 108 and the title at 132; at rest the
    // title starts at 120.
    const double x = std::round((width() - title.width() - space) / 2);
    return { x, x + space, title };
}

QColor SignInButton::fillColor() const
{
    const bool dark = DynamicColor::isDark(palette());
    const bool pressed = isDown() && !m_busy;
    const bool hovered = m_hovered && !m_busy;
    // Disabled comes before style, pressing and hovering, so both styles look the same then.
    if (!isEnabled())
        return Theme::gray(3).resolve(dark);
    if (m_style == Style::primary) {
        QColor fill = Theme::gray(12).resolve(dark);
        // The primary style reacts by letting the background through, the other by moving from
        // gray 3 to 4 or 5. Pressed wins over hovered, as the pointer is usually over a pressed
        // button.
        fill.setAlphaF(pressed ? 0.8f : hovered ? 0.9f : 1.0f);
        return fill;
    }
    return Theme::gray(pressed ? 5 : hovered ? 4 : 3).resolve(dark);
}

QColor SignInButton::titleColor() const
{
    const bool dark = DynamicColor::isDark(palette());
    if (!isEnabled())
        return Theme::gray(9).resolve(dark);
    // The primary title takes the opposite end of the gray scale from its fill, which is gray 12.
    return Theme::gray(m_style == Style::primary ? 1 : 12).resolve(dark);
}

QSize SignInButton::sizeHint() const
{
    return { 340, fixedHeight };
}

void SignInButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    painter.fillPath(shape, fillColor());
    if (hasFocus()) {
        QColor ring = palette().color(QPalette::Highlight);
        painter.setPen(QPen(ring, 2));
        painter.drawPath(shape);
    }
    const ContentLayout layout = contentLayout();
    painter.setFont(font());
    painter.setPen(titleColor());
    // One extra pixel of width keeps rounding from clipping the last letter.
    painter.drawText(QRectF(layout.titleX, std::round((height() - layout.titleSize.height()) / 2), layout.titleSize.width() + 1,
                         layout.titleSize.height()),
        Qt::AlignLeft | Qt::AlignVCenter, text());
    if (m_busy) {
        // The spinner sits left of the title, drawn in the title's colour.
        const QRectF spinner(layout.spinnerX, std::round((height() - spinnerSize) / 2), spinnerSize, spinnerSize);
        painter.setPen(QPen(titleColor(), 2, Qt::SolidLine, Qt::RoundCap));
        // Qt counts arc angles in sixteenths of a degree, counter-clockwise, so the minus sign
        // makes it turn clockwise: 90 degrees become -1440.
        const int start = int(-m_spinner->currentValue().toDouble() * 16);
        // Three quarters of a circle, drawn one pixel inside the square so that the two-pixel pen
        // stays within it.
        painter.drawArc(spinner.adjusted(1, 1, -1, -1), start, 270 * 16);
    }
}

void SignInButton::enterEvent(QEnterEvent* event)
{
    QAbstractButton::enterEvent(event);
    m_hovered = true;
    update();
}

void SignInButton::leaveEvent(QEvent* event)
{
    QAbstractButton::leaveEvent(event);
    m_hovered = false;
    update();
}

void SignInButton::mousePressEvent(QMouseEvent* event)
{
    if (m_busy) {
        // Accepted so that the press does not travel on to the parent; the base class never sees
        // it, so the button does not go down.
        event->accept();
        return;
    }
    QAbstractButton::mousePressEvent(event);
}

void SignInButton::keyPressEvent(QKeyEvent* event)
{
    // Busy, the keys that would press it do nothing; others, such as Escape, go on to the screen.
    if (m_busy) {
        const int key = event->key();
        const bool presses = key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Select;
        // An ignored key event is passed on to the parent widget by Qt.
        event->setAccepted(presses);
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void SignInButton::changeEvent(QEvent* event)
{
    QAbstractButton::changeEvent(event);
    // Enabling or disabling changes both the cursor and the colours, and can also come from a
    // parent widget.
    if (event->type() == QEvent::EnabledChange) {
        updateCursor();
        update();
    }
}

// Depends on the enabled state and the busy flag, so it must run after either changes. Unsetting
// falls back to the parent's cursor.
void SignInButton::updateCursor()
{
    if (isEnabled() && !m_busy)
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
}
