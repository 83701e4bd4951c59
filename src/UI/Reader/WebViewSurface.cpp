#include "UI/Reader/WebViewSurface.h"

#include <QQuickWidget>

void WebViewSurface::prepare(QWidget& window)
{
    // The web engine's views are Qt Quick widgets: a hidden one asks the window for the same
    // surface as they will (and for none where the platform draws them in software).
    auto* standIn = new QQuickWidget(&window);
    standIn->setObjectName(QStringLiteral("webViewSurface"));
    standIn->hide();
}
