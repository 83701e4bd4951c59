#pragma once

#include "Platform/ColorSchemeSource.h"

#include <QObject>
#include <QPalette>
#include <memory>

// The application's light or dark appearance: light, dark, or following the desktop. Applies
// a palette built from the theme's colours to the whole application; widgets repaint through
// their palette-change events. "System" follows the desktop's preference live and, when the
// desktop states none, keeps the platform's own palette.
class Appearance : public QObject {
    Q_OBJECT
public:
    enum class Mode { system, light, dark };

    // `source` absent: the desktop's preference is never known.
    explicit Appearance(std::unique_ptr<ColorSchemeSource> source, QObject* parent = nullptr);
    ~Appearance() override;

    // The application's appearance, following the settings portal.
    static Appearance& shared();

    Mode mode() const { return m_mode; }
    void setMode(Mode mode);
    // Whether the application is dark now.
    bool isDark() const { return m_dark; }

    // The palette of the light or dark appearance; `base` gives the accent colours.
    static QPalette palette(bool dark, const QPalette& base);

Q_SIGNALS:
    // The application switched between light and dark.
    void darkChanged(bool dark);

private:
    void apply();

    std::unique_ptr<ColorSchemeSource> m_source;
    QPalette m_platformPalette;
    Mode m_mode = Mode::system;
    bool m_dark = false;
};
