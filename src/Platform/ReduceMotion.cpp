/*
 * Turns the portal's animations setting into its opposite, the wish for less motion, and signals
 * only real changes.
 */
#include "Platform/ReduceMotion.h"

#include "Platform/SettingsPortal.h"

ReduceMotion::ReduceMotion(QObject* parent)
    : QObject(parent)
{
    auto* setting = new SettingsPortal(QStringLiteral("org.gnome.desktop.interface"),
        QStringLiteral("enable-animations"), this);
    connect(setting, &SettingsPortal::valueChanged, this, &ReduceMotion::update);
}

ReduceMotion& ReduceMotion::shared()
{
    // Never deleted, so no destructor runs at exit.
    static ReduceMotion* reduceMotion = new ReduceMotion;
    return *reduceMotion;
}

void ReduceMotion::update(const QVariant& animationsEnabled)
{
    // The first report of enabled animations matches the initial state and emits nothing.
    if (animationsEnabled.metaType().id() != QMetaType::Bool || m_enabled == !animationsEnabled.toBool())
        return;
    m_enabled = !animationsEnabled.toBool();
    Q_EMIT changed();
}
