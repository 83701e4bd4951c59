#include "UI/Settings/SettingsLabels.h"

#include <QLabel>

namespace SettingsLabels {

QLabel* plain(const QString& text)
{
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    return label;
}

QLabel* secondary(const QString& text)
{
    QLabel* label = plain(text);
    setError(*label, false);
    return label;
}

QFont scaled(QFont font, qreal factor)
{
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * factor);
    else
        font.setPixelSize(qRound(font.pixelSize() * factor));
    return font;
}

void makeSmall(QLabel& label)
{
    label.setFont(scaled(label.font(), 11.0 / 13.0));
}

void makeSemibold(QLabel& label)
{
    QFont font = label.font();
    font.setWeight(QFont::DemiBold);
    label.setFont(font);
}

void setError(QLabel& label, bool error)
{
    // A role rather than a colour, so that the secondary text follows the appearance; the
    // error red is the same in both.
    QPalette palette = label.palette();
    palette.setColor(QPalette::WindowText, QColor(0xE5, 0x48, 0x4D));
    label.setPalette(palette);
    label.setForegroundRole(error ? QPalette::WindowText : QPalette::PlaceholderText);
}

} // namespace SettingsLabels
