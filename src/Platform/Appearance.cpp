/*
 * Chooses between a themed palette and the platform's own, and installs the result for the whole
 * application. Mode changes and desktop scheme changes both go through apply, which decides afresh
 * from the current mode and source and announces only a real switch between light and dark.
 */
#include "Platform/Appearance.h"

#include "Platform/ColorSchemeSource.h"
#include "Platform/PortalColorScheme.h"
#include "Support/DynamicColor.h"
#include "Support/Theme.h"

#include <QGuiApplication>

Appearance::Appearance(std::unique_ptr<ColorSchemeSource> source, QObject* parent)
    : QObject(parent)
    , m_source(std::move(source))
    , m_platformPalette(QGuiApplication::palette())
    , m_dark(DynamicColor::isDark(m_platformPalette))
{
    if (m_source)
        connect(m_source.get(), &ColorSchemeSource::schemeChanged, this, &Appearance::apply);
    // Nobody can be connected to darkChanged yet, so callers read the initial state from isDark.
    apply();
}

Appearance::~Appearance() = default;

Appearance& Appearance::shared()
{
    // Never deleted. The palette in force at the first call is the one later restored as the
    // platform's.
    static Appearance* appearance = new Appearance(std::make_unique<PortalColorScheme>());
    return *appearance;
}

void Appearance::setMode(Mode mode)
{
    m_mode = mode;
    apply();
}

void Appearance::apply()
{
    // Stays empty when neither the mode nor the desktop decides; an explicit mode wins without
    // asking the source.
    std::optional<bool> dark;
    if (m_mode != Mode::system)
        dark = m_mode == Mode::dark;
    else if (const auto scheme = m_source ? m_source->scheme() : std::nullopt;
             scheme && *scheme != ColorSchemeSource::Scheme::noPreference)
        dark = *scheme == ColorSchemeSource::Scheme::dark;

    // Built from the saved platform palette, not the current one, so repeated switches do not
    // build on each other.
    QGuiApplication::setPalette(dark ? palette(*dark, m_platformPalette) : m_platformPalette);
    const bool nowDark = dark.value_or(DynamicColor::isDark(m_platformPalette));
    // The palette and m_dark are updated before the signal, so listeners see the new state. Going
    // from system to dark on an already dark desktop emits nothing.
    if (nowDark != m_dark) {
        m_dark = nowDark;
        Q_EMIT darkChanged(nowDark);
    }
}

QPalette Appearance::palette(bool dark, const QPalette& base)
{
    const auto gray = [dark](int step) { return Theme::gray(step).resolve(dark); };
    // Roles not set below, such as Highlight, keep the base palette's colours.
    QPalette palette = base;
    const QColor background = Theme::appBackground().resolve(dark);
    const QColor text = gray(12);
    for (const QPalette::ColorGroup group : { QPalette::Active, QPalette::Inactive, QPalette::Disabled }) {
        const bool disabled = group == QPalette::Disabled;
        palette.setColor(group, QPalette::Window, background);
        palette.setColor(group, QPalette::Base, background);
        palette.setColor(group, QPalette::AlternateBase, gray(2));
        palette.setColor(group, QPalette::Button, gray(3));
        palette.setColor(group, QPalette::Light, gray(1));
        palette.setColor(group, QPalette::Midlight, gray(4));
        palette.setColor(group, QPalette::Mid, gray(7));
        palette.setColor(group, QPalette::Dark, gray(9));
        palette.setColor(group, QPalette::Shadow, gray(12));
        palette.setColor(group, QPalette::ToolTipBase, gray(2));
        palette.setColor(group, QPalette::ToolTipText, text);
        palette.setColor(group, QPalette::PlaceholderText, gray(10));
        for (const QPalette::ColorRole role : { QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::BrightText })
            palette.setColor(group, role, disabled ? gray(9) : text);
    }
    return palette;
}
