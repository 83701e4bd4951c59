#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

class QDBusVariant;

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
    void settingChanged(const QString& group, const QString& key, const QDBusVariant& value);

private:
    void report(QVariant value);

    QString m_group;
    QString m_key;
};
