/*
 * Translates the portal's numeric color-scheme value into a Scheme and announces it, keeping the
 * last known one when a value is not a number.
 */
#include "Platform/PortalColorScheme.h"

#include "Platform/SettingsPortal.h"

PortalColorScheme::PortalColorScheme(QObject* parent)
    : ColorSchemeSource(parent)
{
    auto* setting = new SettingsPortal(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme"), this);
    connect(setting, &SettingsPortal::valueChanged, this, &PortalColorScheme::update);
}

void PortalColorScheme::update(const QVariant& value)
{
    bool ok = false;
    const uint code = value.toUInt(&ok);
    if (!ok)
        return;
    // Codes other than 1 and 2 mean no preference.
    m_scheme = code == 1 ? Scheme::dark : code == 2 ? Scheme::light : Scheme::noPreference;
    Q_EMIT schemeChanged();
}
