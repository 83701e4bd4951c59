#include "UI/Foundation/AppBackground.h"

#include "Support/Theme.h"

#include <QWidget>

void applyAppBackground(QWidget& view)
{
    const QColor color = Theme::appBackground().resolve(view.palette());
    if (view.palette().color(QPalette::Base) == color)
        return;
    QPalette background = view.palette();
    background.setColor(QPalette::Base, color);
    view.setPalette(background);
}
