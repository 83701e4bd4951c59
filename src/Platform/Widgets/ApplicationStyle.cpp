#include "Platform/Widgets/ApplicationStyle.h"

#include "Platform/Widgets/DeferredStandardIcon.h"
#include "Support/DynamicColor.h"
#include "Support/Theme.h"

#include <QStyleOptionButton>

ApplicationStyle::ApplicationStyle(const QString& baseStyleName)
    : QProxyStyle(baseStyleName)
{
}

QIcon ApplicationStyle::standardIcon(StandardPixmap which, const QStyleOption* option, const QWidget* widget) const
{
    if (which == SP_ToolBarHorizontalExtensionButton)
        return QIcon(new DeferredStandardIcon(*baseStyle(), which));
    return QProxyStyle::standardIcon(which, option, widget);
}

void ApplicationStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
    const QWidget* widget) const
{
    const bool indicator = element == PE_IndicatorCheckBox || element == PE_IndicatorRadioButton;
    const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
    if (!indicator || !button || !DynamicColor::isDark(button->palette)) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    // The outline is the window colour darkened by two fifths: from a window this light it comes
    // out as the grey of the controls' borders.
    QStyleOptionButton lit(*button);
    lit.palette.setColor(QPalette::Window, Theme::gray(6).resolve(true).lighter(140));
    QProxyStyle::drawPrimitive(element, &lit, painter, widget);
}
