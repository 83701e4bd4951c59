/*
 * Turns a speech phase into what the bar shows and button clicks into calls to the owner's
 * callbacks. The constructor builds the row through makeButton(), which leaves each button with a
 * glyph and a click handler. From then on update() sets the texts, animations and enabled states
 * from its arguments alone. setSymbol() stores the glyph's name on the button itself, and
 * changeEvent() reads it back to redraw the icons in a new palette.
 */
#include "UI/Reader/ArticleSpeechPlayerView.h"

#include "Support/Theme.h"
#include "UI/Foundation/ProgressSpinner.h"
#include "UI/Foundation/ThemeColors.h"
#include "UI/Reader/SpeechWaveformView.h"

#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

namespace {

// Half of barHeight, which gives the bar fully round ends; change the two together.
constexpr qreal cornerRadius = 20;
constexpr int barHeight = 40;
constexpr int buttonSide = 30;
constexpr int glyphSide = 13;
// The dynamic property that keeps a button's glyph name, since a QIcon cannot be asked what it
// shows.
const char* const symbolProperty = "speechSymbol";

// The base is the upright side and the tip lies midway between top and bottom. With left 2, right
// 12, top 1 and bottom 12, pointing right, the tip is at (12, 6.5) and the base runs from (2, 1)
// to (2, 12).
QPainterPath triangle(qreal left, qreal right, qreal top, qreal bottom, bool pointsRight)
{
    QPainterPath path;
    const qreal tip = pointsRight ? right : left;
    const qreal base = pointsRight ? left : right;
    path.moveTo(base, top);
    path.lineTo(tip, (top + bottom) / 2);
    path.lineTo(base, bottom);
    path.closeSubpath();
    return path;
}

// The drawing of a button's symbol, `glyphSide` square.
QPainterPath glyph(const QString& symbol)
{
    // A name that no branch knows leaves the path empty, so nothing is drawn. "xmark" is not here
    // because it is stroked, not filled; symbolIcon() handles it.
    const qreal s = glyphSide;
    QPainterPath path;
    if (symbol == QLatin1String("play.fill")) {
        path = triangle(2, s - 1, 1, s - 1, true);
    } else if (symbol == QLatin1String("pause.fill")) {
        path.addRoundedRect(QRectF(2.5, 1.5, 3, s - 3), 1, 1);
        // Mirrors the first bar: with s = 13 the two cover x 2.5 to 5.5 and 7.5 to 10.5.
        path.addRoundedRect(QRectF(s - 5.5, 1.5, 3, s - 3), 1, 1);
    } else if (symbol == QLatin1String("forward.fill") || symbol == QLatin1String("backward.fill")) {
        const bool forward = symbol == QLatin1String("forward.fill");
        // Two triangles side by side, 0 to 6.5 and 6.5 to 13, both pointing the same way.
        path.addPath(triangle(0, s / 2, 2.5, s - 2.5, forward));
        path.addPath(triangle(s / 2, s, 2.5, s - 2.5, forward));
    }
    return path;
}

QIcon symbolIcon(const QString& symbol, const QColor& color)
{
    // Twice the pixels at a device pixel ratio of 2: 26 pixels cover 13 units, so the drawing
    // below uses glyph units and stays sharp on dense screens.
    QPixmap pixmap(glyphSide * 2, glyphSide * 2);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    if (symbol == QLatin1String("xmark")) {
        painter.setPen(QPen(color, 2, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(2.5, 2.5), QPointF(glyphSide - 2.5, glyphSide - 2.5));
        painter.drawLine(QPointF(glyphSide - 2.5, 2.5), QPointF(2.5, glyphSide - 2.5));
    } else {
        painter.fillPath(glyph(symbol), color);
    }
    // Drawing has to end before the pixmap is copied into the icon and painted into the faded one.
    painter.end();
    QIcon icon(pixmap);
    // Disabled buttons draw the same glyph, faded.
    QPixmap faded(pixmap.size());
    faded.setDevicePixelRatio(2);
    faded.fill(Qt::transparent);
    QPainter fader(&faded);
    fader.setOpacity(0.3);
    fader.drawPixmap(0, 0, pixmap);
    fader.end();
    icon.addPixmap(faded, QIcon::Disabled);
    return icon;
}

} // namespace

// Until the first update() the bar looks as it does while speaking: "Listening" with a pause
// button.
ArticleSpeechPlayerView::ArticleSpeechPlayerView(QWidget* parent)
    : QWidget(parent)
    , m_indicator(new SpeechWaveformView)
    , m_spinner(new ProgressSpinner)
    , m_label(new QLabel(tr("Listening")))
{
    setAttribute(Qt::WA_TranslucentBackground);
    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setColor(QColor(0, 0, 0, 38));
    shadow->setBlurRadius(10);
    shadow->setOffset(0, 3);
    setGraphicsEffect(shadow);
    setFixedHeight(barHeight);

    m_label->setFont(Theme::ui(Theme::controlFontSize));
    m_label->setTextFormat(Qt::PlainText);
    ThemeColors::set(m_label, QPalette::WindowText, Theme::gray(12));

    auto* status = new QHBoxLayout;
    status->setSpacing(6);
    status->addWidget(m_indicator);
    status->addWidget(m_spinner);
    status->addWidget(m_label);

    m_backButton = makeButton(QStringLiteral("backward.fill"), tr("Previous Paragraph"), &ArticleSpeechPlayerView::onSkipBackward);
    m_playButton = makeButton(QStringLiteral("pause.fill"), tr("Pause"), &ArticleSpeechPlayerView::onTogglePause);
    m_forwardButton = makeButton(QStringLiteral("forward.fill"), tr("Next Paragraph"), &ArticleSpeechPlayerView::onSkipForward);
    m_stopButton = makeButton(QStringLiteral("xmark"), tr("Stop Listening"), &ArticleSpeechPlayerView::onStop);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 0, 6, 0);
    row->setSpacing(2);
    // The status widgets were created without a parent; joining this row, which is installed on
    // the bar, makes them its children.
    row->addLayout(status);
    row->addSpacing(10);
    for (QToolButton* button : {m_backButton, m_playButton, m_forwardButton, m_stopButton})
        row->addWidget(button);

    setAccessibleName(tr("Listen to This Article"));
    setAccessibleDescription(m_label->text());
}

// Takes a pointer to the callback member, not its value: the owner sets the callbacks after
// construction, so each click looks up the current one. An unset callback makes the click do
// nothing.
QToolButton* ArticleSpeechPlayerView::makeButton(
    const QString& symbol, const QString& description, std::function<void()> ArticleSpeechPlayerView::*action)
{
    auto* button = new QToolButton;
    button->setAutoRaise(true);
    button->setFixedSize(buttonSide, buttonSide);
    button->setIconSize(QSize(glyphSide, glyphSide));
    // A click on the bar leaves the keyboard focus where it was.
    button->setFocusPolicy(Qt::NoFocus);
    setSymbol(*button, symbol, description);
    connect(button, &QToolButton::clicked, this, [this, action] {
        if (this->*action)
            (this->*action)();
    });
    return button;
}

// The colour is resolved here and becomes fixed pixels in the icon, so a palette change needs
// another call.
void ArticleSpeechPlayerView::setSymbol(QToolButton& button, const QString& symbol, const QString& description)
{
    button.setProperty(symbolProperty, symbol);
    button.setIcon(symbolIcon(symbol, Theme::gray(12).resolve(palette())));
    button.setToolTip(description);
    button.setAccessibleName(description);
}

QString ArticleSpeechPlayerView::symbol(const QToolButton& button)
{
    return button.property(symbolProperty).toString();
}

void ArticleSpeechPlayerView::update(ArticleSpeechController::Phase phase, bool canSkipBackward, bool canSkipForward)
{
    using Phase = ArticleSpeechController::Phase;
    const bool preparing = phase == Phase::preparing;
    switch (phase) {
    case Phase::preparing:
        m_label->setText(tr("Preparing…"));
        break;
    case Phase::paused:
        m_label->setText(tr("Paused"));
        break;
    // Idle has no text of its own and shares the one for speaking.
    case Phase::speaking:
    case Phase::idle:
        m_label->setText(tr("Listening"));
        break;
    }
    m_indicator->setVisible(!preparing);
    // The waveform stays visible but still while paused.
    m_indicator->setAnimating(phase == Phase::speaking);
    m_spinner->setAnimating(preparing);
    if (phase == Phase::paused)
        setSymbol(*m_playButton, QStringLiteral("play.fill"), tr("Resume"));
    else
        setSymbol(*m_playButton, QStringLiteral("pause.fill"), tr("Pause"));
    m_playButton->setEnabled(!preparing);
    // Preparing overrides the permission: even with canSkipBackward true the button is off until
    // there is something to skip in.
    m_backButton->setEnabled(!preparing && canSkipBackward);
    m_forwardButton->setEnabled(!preparing && canSkipForward);
    // Stop works in every phase, so preparing can be called off too.
    m_stopButton->setEnabled(true);
    setAccessibleDescription(m_label->text());
}

void ArticleSpeechPlayerView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Theme::gray(4).resolve(palette()), 1));
    painter.setBrush(Theme::appBackground().resolve(palette()));
    // A pen 1 wide is centred on its path; the half-unit inset keeps the whole line inside the
    // widget. At height 40 the path runs from 0.5 to 39.5 and the line covers 0 to 40.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius, cornerRadius);
}

void ArticleSpeechPlayerView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::PaletteChange)
        return;
    // Glyph and tooltip are read back from each button, so a paused bar keeps its play glyph and
    // "Resume" through a theme change.
    for (QToolButton* button : {m_backButton, m_playButton, m_forwardButton, m_stopButton})
        setSymbol(*button, symbol(*button), button->toolTip());
}
