#pragma once

#include <QByteArray>
#include <QString>

// The pictures of the demo, drawn as PNG from their names so that the same name always gives the
// same picture: feed and site icons, article images and people's pictures. Only shapes and
// gradients are drawn, so that no font (and no GUI application) is needed.
class DemoImages {
public:
    static QByteArray favicon(const QString& name);
    static QByteArray articleImage(const QString& name);
    static QByteArray portrait(const QString& name);
};
