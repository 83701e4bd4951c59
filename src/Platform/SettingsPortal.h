#pragma once

#include <QDBusMessage>
#include <QObject>
#include <QString>
#include <QVariant>

// One setting of the freedesktop settings portal on the session bus: read once without
// blocking, then followed live. Silent without a session bus or a portal.
class SettingsPortal : public QObject {
    Q_OBJECT
public:
    SettingsPortal(const QString& group, const QString& key, QObject* parent = nullptr);

Q_SIGNALS:
    // The setting's value, out of the variants the portal wraps it in: the stored value once
    // the portal answers, then every change.
    void valueChanged(const QVariant& value);

private Q_SLOTS:
    // Takes the whole message: a slot with typed arguments is matched against meta types that
    // the bus connection does not know in an application that has not used them yet, and the
    // connection then silently subscribes to nothing.
    void settingChanged(const QDBusMessage& message);

private:
    void report(QVariant value);

    QString m_group;
    QString m_key;
};
