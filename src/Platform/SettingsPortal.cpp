/*
 * Follows one portal setting over D-Bus along two paths, a single asynchronous read and a change
 * subscription, which both end in report(). That method strips the variant wrapping and emits the
 * plain value.
 */
#include "Platform/SettingsPortal.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

namespace {
const QString settingsPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString settingsPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString settingsPortalInterface = QStringLiteral("org.freedesktop.portal.Settings");
} // namespace

SettingsPortal::SettingsPortal(const QString& group, const QString& key, QObject* parent)
    : QObject(parent)
    , m_group(group)
    , m_key(key)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    // Subscribed before the read is sent, so a change made in between is not missed.
    bus.connect(settingsPortalService, settingsPortalPath, settingsPortalInterface, QStringLiteral("SettingChanged"),
        this, SLOT(settingChanged(QDBusMessage)));
    // Asked without blocking: a missing or slow portal must not hold up start-up.
    QDBusMessage read = QDBusMessage::createMethodCall(settingsPortalService, settingsPortalPath,
        settingsPortalInterface, QStringLiteral("Read"));
    read << m_group << m_key;
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(read), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
        const QDBusPendingReply<QDBusVariant> reply = *call;
        // A failed read reports nothing, while the subscription stays in place.
        if (!reply.isError())
            report(reply.argumentAt(0));
        call->deleteLater();
    });
}

void SettingsPortal::settingChanged(const QDBusMessage& message)
{
    const QList<QVariant> arguments = message.arguments();
    // The signal is sent for changes of other settings too, with group, key and value as its
    // arguments.
    if (arguments.size() == 3 && arguments[0].toString() == m_group && arguments[1].toString() == m_key)
        report(arguments[2]);
}

// Takes a copy to unwrap in place: a number inside two variants needs two passes, a bare one none.
void SettingsPortal::report(QVariant value)
{
    // The portal wraps its values in one or two variants.
    while (value.canConvert<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    Q_EMIT valueChanged(value);
}
