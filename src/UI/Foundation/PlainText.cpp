/*
 * Wraps escaped text in a rich-text tag for tooltips, and doubles ampersands for titles, so that
 * "a & b" becomes "a && b".
 */
#include "UI/Foundation/PlainText.h"

#include <QWidget>

QString PlainText::toolTip(const QString& text)
{
    return QStringLiteral("<qt>") + text.toHtmlEscaped() + QStringLiteral("</qt>");
}

void PlainText::setToolTip(QWidget& widget, const QString& text)
{
    widget.setToolTip(toolTip(text));
    widget.setAccessibleDescription(text);
}

QString PlainText::accelerated(const QString& text)
{
    QString escaped = text;
    return escaped.replace(u'&', QStringLiteral("&&"));
}
