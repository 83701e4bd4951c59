#include "Platform/ReduceMotion.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

namespace {
const QString reduceMotionService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString reduceMotionPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString reduceMotionInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString reduceMotionGroup = QStringLiteral("org.gnome.desktop.interface");
const QString reduceMotionKey = QStringLiteral("enable-animations");
} // namespace

ReduceMotion::ReduceMotion(QObject* parent)
    : QObject(parent)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    bus.connect(reduceMotionService, reduceMotionPath, reduceMotionInterface, QStringLiteral("SettingChanged"), this,
        SLOT(settingChanged(QString, QString, QDBusVariant)));
    // Asked without blocking: a missing or slow portal must not hold up start-up.
    QDBusMessage read = QDBusMessage::createMethodCall(reduceMotionService, reduceMotionPath, reduceMotionInterface,
        QStringLiteral("Read"));
    read << reduceMotionGroup << reduceMotionKey;
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(read), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
        const QDBusPendingReply<QDBusVariant> reply = *call;
        if (!reply.isError())
            update(reply.argumentAt(0));
        call->deleteLater();
    });
}

ReduceMotion& ReduceMotion::shared()
{
    static ReduceMotion* reduceMotion = new ReduceMotion;
    return *reduceMotion;
}

void ReduceMotion::settingChanged(const QString& group, const QString& key, const QDBusVariant& value)
{
    if (group == reduceMotionGroup && key == reduceMotionKey)
        update(value.variant());
}

void ReduceMotion::update(const QVariant& animationsEnabled)
{
    // The portal wraps its values in one or two variants.
    QVariant value = animationsEnabled;
    while (value.canConvert<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    if (value.metaType().id() == QMetaType::Bool)
        m_enabled = !value.toBool();
}
