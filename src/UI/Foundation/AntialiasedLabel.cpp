/*
 * Draws plain text with greyscale antialiasing and keeps it so: the constructor and every later
 * font change run applySmoothing(), which puts the style strategy back on whatever font arrived.
 */
#include "UI/Foundation/AntialiasedLabel.h"

#include <QEvent>

namespace {
constexpr auto grayscaleAntialiasing = QFont::StyleStrategy(QFont::PreferAntialias | QFont::NoSubpixelAntialias);
}

AntialiasedLabel::AntialiasedLabel(const QString& text, QWidget* parent)
    : QLabel(parent)
{
    // Left to itself, QLabel guesses the format and would render text that looks like HTML; here
    // the tags show as typed.
    setTextFormat(Qt::PlainText);
    setText(text);
    applySmoothing();
}

AntialiasedLabel* AntialiasedLabel::wrapping(const QString& text, QWidget* parent)
{
    auto* label = new AntialiasedLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

QFont AntialiasedLabel::smoothed(QFont font)
{
    font.setStyleStrategy(grayscaleAntialiasing);
    return font;
}

void AntialiasedLabel::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        applySmoothing();
}

void AntialiasedLabel::applySmoothing()
{
    // Setting the font sends another font change; it stops here once the strategy is set.
    if (font().styleStrategy() == grayscaleAntialiasing)
        return;
    setFont(smoothed(font()));
}
