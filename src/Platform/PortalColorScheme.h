#pragma once

#include "Platform/ColorSchemeSource.h"

class QDBusVariant;

// The desktop's preference from the freedesktop settings portal
// (org.freedesktop.appearance color-scheme) on the session bus, followed live.
class PortalColorScheme final : public ColorSchemeSource {
    Q_OBJECT
public:
    explicit PortalColorScheme(QObject* parent = nullptr);

    std::optional<Scheme> scheme() const override { return m_scheme; }

private Q_SLOTS:
    void settingChanged(const QString& group, const QString& key, const QDBusVariant& value);

private:
    void update(const QVariant& value);

    std::optional<Scheme> m_scheme;
};
