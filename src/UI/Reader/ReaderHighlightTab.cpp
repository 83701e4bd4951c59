/*
 * Builds a highlight's tab from one or two child buttons over a shared background shape. The
 * constructor measures the number and fixes the width the tab asks for, but places nothing: the
 * owner sizes the widget, and resizeEvent() then divides the space. Both buttons share the enter
 * and leave callbacks, so moving from one to the other reports a leave and an enter.
 */
#include "UI/Reader/ReaderHighlightTab.h"

#include "Support/Theme.h"
#include "UI/Foundation/AntialiasedLabel.h"
#include "UI/Reader/ReaderHighlightButton.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace {

ReaderHighlightButton* makeTabButton(ReaderHighlightButton::Kind kind, const QString& text,
    const std::function<void()>& activate, const ReaderHighlightTab::Actions& actions, QWidget* parent)
{
    auto* button = new ReaderHighlightButton(kind, text, parent);
    button->activate = activate;
    button->enter = actions.enter;
    button->leave = actions.leave;
    return button;
}

} // namespace

// 7 becomes "07", while 123 keeps its three digits.
QString ReaderHighlightTab::numberText(int number)
{
    return QString::asprintf("%02d", number);
}

ReaderHighlightTab::ReaderHighlightTab(int number, bool hasNote, const Actions& actions, QWidget* parent)
    : QWidget(parent)
{
    const QString text = numberText(number);
    const QFontMetricsF metrics(AntialiasedLabel::smoothed(Theme::ui(11, QFont::Medium)));
    // The font must match the one the number button draws with, or the label would not fit its
    // space. A number 13.4 wide with a note asks for 14 + 12 + 24 = 50.
    m_tabWidth = std::ceil(metrics.horizontalAdvance(text)) + 12 + (hasNote ? noteButtonWidth : 0);

    m_numberButton = makeTabButton(ReaderHighlightButton::Kind::tabNumber, text, actions.reveal, actions, this);
    m_numberButton->setToolTip(tr("Open highlight in menu"));
    m_numberButton->setAccessibleName(tr("Open highlight %1 in menu").arg(text));
    if (hasNote) {
        m_noteButton = makeTabButton(ReaderHighlightButton::Kind::tabNote, QString(), actions.details, actions, this);
        m_noteButton->setToolTip(tr("Read note"));
        m_noteButton->setAccessibleName(tr("Read note for highlight %1").arg(text));
        setTabOrder(m_numberButton, m_noteButton);
    }
}

// The note button keeps its fixed width at the right end and the number takes the rest: 26 and 24
// of a tab 50 wide. The number's width stops at zero when the tab is narrower than the note
// button.
void ReaderHighlightTab::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int noteWidth = m_noteButton ? int(noteButtonWidth) : 0;
    m_numberButton->setGeometry(0, 0, std::max(0, width() - noteWidth), height());
    if (m_noteButton)
        m_noteButton->setGeometry(width() - noteWidth, 0, noteWidth, height());
}

void ReaderHighlightTab::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = rect();
    QPainterPath shape;
    shape.addRoundedRect(bounds, 4, 4);
    // This covers the right half of the rounded shape, squaring its right corners.
    shape.addRect(QRectF(bounds.center().x(), bounds.top(), bounds.width() / 2, bounds.height()));
    // With the default odd-even rule the overlap of the two shapes would stay unpainted.
    shape.setFillRule(Qt::WindingFill);
    painter.fillPath(shape, Theme::highlightTab().resolve(palette()));
}
