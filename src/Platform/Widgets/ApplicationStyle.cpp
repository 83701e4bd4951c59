#include "Platform/Widgets/ApplicationStyle.h"

#include "Platform/Widgets/DeferredStandardIcon.h"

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
