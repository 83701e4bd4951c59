/*
 * Hands icons and drawing on to the base style and steps in at two places: one icon is wrapped so
 * that it loads later, and some outlines are drawn from a copy of the option with a lighter window
 * colour. The caller's option stays unchanged.
 */
#include "Platform/Widgets/ApplicationStyle.h"

#include "Platform/Widgets/DeferredStandardIcon.h"
#include "Support/DynamicColor.h"
#include "Support/Theme.h"

#include <QSet>
#include <QStyleOption>

ApplicationStyle::ApplicationStyle(const QString& baseStyleName)
    : QProxyStyle(baseStyleName)
{
}

QIcon ApplicationStyle::standardIcon(StandardPixmap which, const QStyleOption* option, const QWidget* widget) const
{
    // The engine gets the base style, not this one: asked for the same icon, this style would
    // answer with another deferred icon, without end.
    if (which == SP_ToolBarHorizontalExtensionButton)
        return QIcon(new DeferredStandardIcon(*baseStyle(), which));
    return QProxyStyle::standardIcon(which, option, widget);
}

void ApplicationStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
    const QWidget* widget) const
{
    static const QSet<PrimitiveElement> outlined {PE_IndicatorCheckBox, PE_IndicatorRadioButton, PE_Frame,
        PE_FrameLineEdit, PE_PanelLineEdit, PE_FrameMenu, PE_PanelMenu};
    // A null option has no palette to judge or copy, so it takes this path too.
    if (!option || !outlined.contains(element) || !DynamicColor::isDark(option->palette)) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    // The outline is the window colour darkened: from a window this light it comes out as the grey
    // of the controls' borders. The option keeps its own type, which the base style reads.
    const auto drawOnLitWindow = [&]<class Option>(const Option& original) {
        // Copied as the type found by the casts below: a copy made as a plain QStyleOption would
        // lose the extra fields and the type mark that the base style checks.
        Option lit(original);
        // lighter(140) multiplies the brightness by 1.4, so 50 becomes 70, while pure black would
        // stay black.
        lit.palette.setColor(QPalette::Window, Theme::gray(6).resolve(true).lighter(140));
        QProxyStyle::drawPrimitive(element, &lit, painter, widget);
    };
    if (const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option))
        drawOnLitWindow(*frame);
    else if (const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option))
        drawOnLitWindow(*button);
    else if (const auto* menuItem = qstyleoption_cast<const QStyleOptionMenuItem*>(option))
        drawOnLitWindow(*menuItem);
    else
        drawOnLitWindow(*option);
}
