#pragma once

#include "Platform/ColorSchemeSource.h"

// The desktop's preference from the freedesktop settings portal
// (org.freedesktop.appearance color-scheme) on the session bus, followed live.
class PortalColorScheme final : public ColorSchemeSource {
    Q_OBJECT
public:
    explicit PortalColorScheme(QObject* parent = nullptr);

    std::optional<Scheme> scheme() const override { return m_scheme; }

private:
    void update(const QVariant& value);

    std::optional<Scheme> m_scheme;
};
