/*
 * Sends both kinds of post through one signal, which observers filter by name.
 */
#include "Platform/NotificationCenter.h"

NotificationCenter& NotificationCenter::shared()
{
    static NotificationCenter center;
    return center;
}

void NotificationCenter::post(const QString& name, QObject* object)
{
    // A null object travels as an invalid QVariant.
    Q_EMIT posted(name, object ? QVariant::fromValue(object) : QVariant());
}

void NotificationCenter::post(const QString& name, const QVariant& object)
{
    Q_EMIT posted(name, object);
}
