/*
 * Checks how the chosen appearance mode and the desktop's colour scheme together decide the
 * application's palette. A fake scheme source is handed to each Appearance under test and switched
 * by hand. The results are read from the application-wide palette as well as from the object, so
 * each test has to leave that palette as it found it.
 */
#include "Platform/Appearance.h"
#include "Platform/ColorSchemeSource.h"
#include "Support/DynamicColor.h"
#include "Support/Theme.h"
#include "support/FakeColorScheme.h"

#include <QGuiApplication>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

using testing_support::FakeColorScheme;

// The palette belongs to the whole process, so it is saved before each test and put back
// afterwards; otherwise a dark palette would leak into the next test.
class AppearanceTest : public ::testing::Test {
protected:
    void SetUp() override { original = QGuiApplication::palette(); }
    void TearDown() override { QGuiApplication::setPalette(original); }

    // Reads the palette actually in force, so it can disagree with Appearance::isDark() if a mode
    // was noted but not applied.
    static bool applicationIsDark() { return DynamicColor::isDark(QGuiApplication::palette()); }

    QPalette original;
};

TEST_F(AppearanceTest, FixedModesApplyTheirPalette)
{
    auto source = std::make_unique<FakeColorScheme>();
    // The desktop is light, so the dark result below can come only from the chosen mode.
    source->current = ColorSchemeSource::Scheme::light;
    Appearance appearance(std::move(source));

    appearance.setMode(Appearance::Mode::dark);
    EXPECT_TRUE(appearance.isDark());
    EXPECT_TRUE(applicationIsDark());
    EXPECT_EQ(QGuiApplication::palette().color(QPalette::Window), Theme::appBackground().resolve(true));
    EXPECT_EQ(QGuiApplication::palette().color(QPalette::WindowText), Theme::gray(12).resolve(true));

    appearance.setMode(Appearance::Mode::light);
    EXPECT_FALSE(appearance.isDark());
    EXPECT_EQ(QGuiApplication::palette().color(QPalette::Window), QColor(Qt::white));
    EXPECT_EQ(QGuiApplication::palette().color(QPalette::WindowText), Theme::gray(12).resolve(false));
}

TEST_F(AppearanceTest, SystemFollowsTheDesktopLive)
{
    auto source = std::make_unique<FakeColorScheme>();
    // Ownership moves into the Appearance on the next line. This pointer is kept to drive the fake
    // and is valid only while that object lives.
    FakeColorScheme* desktop = source.get();
    Appearance appearance(std::move(source));
    QSignalSpy switched(&appearance, &Appearance::darkChanged);

    desktop->switchTo(ColorSchemeSource::Scheme::dark);
    EXPECT_TRUE(appearance.isDark());
    EXPECT_TRUE(applicationIsDark());
    desktop->switchTo(ColorSchemeSource::Scheme::light);
    EXPECT_FALSE(appearance.isDark());
    EXPECT_FALSE(applicationIsDark());
    // One signal for each of the two changes.
    EXPECT_EQ(switched.count(), 2);

    // A fixed choice ignores the desktop until "system" is chosen again.
    appearance.setMode(Appearance::Mode::light);
    desktop->switchTo(ColorSchemeSource::Scheme::dark);
    EXPECT_FALSE(appearance.isDark());
    // No further switch is sent, so returning to "system" must take up the dark scheme that the
    // desktop changed to in the meantime.
    appearance.setMode(Appearance::Mode::system);
    EXPECT_TRUE(appearance.isDark());
}

TEST_F(AppearanceTest, WithoutAPreferenceSystemKeepsThePlatformPalette)
{
    // Taken before any Appearance exists, as the reference for what the platform supplied.
    const QPalette platform = QGuiApplication::palette();
    for (const std::optional<ColorSchemeSource::Scheme> scheme :
        { std::optional<ColorSchemeSource::Scheme>(), std::optional(ColorSchemeSource::Scheme::noPreference) }) {
        auto source = std::make_unique<FakeColorScheme>();
        // The source starts out dark, so an Appearance that took up that scheme has to give the
        // platform palette back after the switch.
        source->current = ColorSchemeSource::Scheme::dark;
        FakeColorScheme* desktop = source.get();
        Appearance appearance(std::move(source));
        desktop->switchTo(scheme);
        EXPECT_EQ(QGuiApplication::palette().color(QPalette::Window), platform.color(QPalette::Window));
        EXPECT_EQ(appearance.isDark(), DynamicColor::isDark(platform));
    }
    // Having no source at all must leave the platform's window colour alone too.
    Appearance unknown(nullptr);
    EXPECT_EQ(QGuiApplication::palette().color(QPalette::Window), platform.color(QPalette::Window));
}

} // namespace
