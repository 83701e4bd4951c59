/*
 * Checks that the stored "appearance" string, the checked button of the picker and the
 * application-wide mode in Appearance::shared() stay in step. The fixture's tests drive a pane
 * over scoped defaults, once from storage to the buttons and once from a click to storage, mode
 * and palette. The picker's own tests need no pane: they call its static thumbnailSize and image
 * with given sizes and palettes, then check the computed size or read pixels of the drawn preview.
 */
#include "UI/Settings/AppearanceSettingsController.h"

#include "Platform/Appearance.h"
#include "Support/DynamicColor.h"
#include "UI/Settings/AppearancePicker.h"
#include "support/ScopedDefaults.h"

#include <QAbstractButton>
#include <QApplication>
#include <QSignalSpy>
#include <gtest/gtest.h>

using testing_support::ScopedDefaults;
using Choice = AppConfig::Appearance;

namespace {

class AppearanceSettingsTest : public ::testing::Test {
protected:
    // The mode lives in a process-wide object, so a light or dark choice would carry over into
    // later tests. This body runs before the members are destroyed, so the reset happens while the
    // scoped defaults are still in place.
    ~AppearanceSettingsTest() override { Appearance::shared().setMode(Appearance::Mode::system); }
    ScopedDefaults scope;
};

TEST_F(AppearanceSettingsTest, SelectsTheStoredChoiceEachTimeThePaneAppears)
{
    const struct {
        // Undefined stands for a missing key. The match is exact: "Dark" with a capital and the
        // number 1 end at system, just as the missing key does.
        QJsonValue stored;
        Choice shown;
    } cases[] = {
        {QStringLiteral("light"), Choice::light},
        {QStringLiteral("dark"), Choice::dark},
        {QStringLiteral("system"), Choice::system},
        {QStringLiteral("Dark"), Choice::system},
        {QJsonValue(1), Choice::system},
        {QJsonValue(QJsonValue::Undefined), Choice::system},
    };
    AppearanceSettingsController pane;
    pane.ensureViewLoaded();
    // One pane serves all the cases, so viewWillAppear has to read the defaults anew each time;
    // the view itself is loaded only once, before any value is set.
    for (const auto& c : cases) {
        if (c.stored.isUndefined())
            scope.defaults().remove(QStringLiteral("appearance"));
        else
            scope.defaults().setValue(QStringLiteral("appearance"), c.stored);
        pane.viewWillAppear();
        EXPECT_EQ(pane.picker()->selection(), c.shown) << c.stored.toString().toStdString();
        for (const Choice choice : AppConfig::allAppearances())
            EXPECT_EQ(pane.picker()->button(choice)->isChecked(), choice == c.shown);
    }
    EXPECT_EQ(pane.picker()->button(Choice::system)->text(), QStringLiteral("Auto"));
    EXPECT_EQ(pane.picker()->button(Choice::light)->text(), QStringLiteral("Light"));
    EXPECT_EQ(pane.picker()->button(Choice::dark)->text(), QStringLiteral("Dark"));
    EXPECT_EQ(pane.picker()->accessibleName(), QStringLiteral("Appearance"));
}

TEST_F(AppearanceSettingsTest, AClickStoresTheChoiceAndSwitchesTheApplicationAtOnce)
{
    AppearanceSettingsController pane;
    pane.ensureViewLoaded();
    QSignalSpy darkChanges(&Appearance::shared(), &Appearance::darkChanged);

    pane.picker()->button(Choice::dark)->click();
    EXPECT_EQ(scope.defaults().string(QStringLiteral("appearance")), QStringLiteral("dark"));
    EXPECT_EQ(Appearance::shared().mode(), Appearance::Mode::dark);
    EXPECT_TRUE(Appearance::shared().isDark());
    EXPECT_TRUE(DynamicColor::isDark(QApplication::palette()));

    pane.picker()->button(Choice::light)->click();
    EXPECT_EQ(scope.defaults().string(QStringLiteral("appearance")), QStringLiteral("light"));
    EXPECT_FALSE(Appearance::shared().isDark());
    EXPECT_FALSE(DynamicColor::isDark(QApplication::palette()));
    EXPECT_EQ(darkChanges.count(), 2);

    // The chosen button again: stored and applied again.
    scope.defaults().remove(QStringLiteral("appearance"));
    // The key was removed just before, so the "light" read back can only come from this click. The
    // button was checked already and must not be switched off by being clicked again.
    pane.picker()->button(Choice::light)->click();
    EXPECT_EQ(scope.defaults().string(QStringLiteral("appearance")), QStringLiteral("light"));
    EXPECT_TRUE(pane.picker()->button(Choice::light)->isChecked());

    pane.picker()->button(Choice::system)->click();
    EXPECT_EQ(scope.defaults().string(QStringLiteral("appearance")), QStringLiteral("system"));
    EXPECT_EQ(Appearance::shared().mode(), Appearance::Mode::system);
}

TEST(AppearancePicker, SizesPreviewsAfterTheScreensShape)
{
    const struct {
        // The width is always 120 and the height follows the screen: 120 * 1050 / 1680 is 75, and
        // 120 * 1080 / 1920 is 67.5, rounded to 68. The height is held between 50 and 100, where
        // 5120x1440 would give 33.75 and 1080x1920 about 213. A zero height or no screen gives 75.
        std::optional<QSize> frame;
        QSize thumbnail;
    } cases[] = {
        {QSize(1680, 1050), QSize(120, 75)},
        {QSize(1920, 1080), QSize(120, 68)},
        {QSize(5120, 1440), QSize(120, 50)},
        {QSize(1080, 1920), QSize(120, 100)},
        {QSize(1920, 0), QSize(120, 75)},
        {std::nullopt, QSize(120, 75)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AppearancePicker::thumbnailSize(c.frame), c.thumbnail);
}

TEST(AppearancePicker, DrawsTheMiniatureWindowInTheChosenColoursWithARingWhenSelected)
{
    QPalette palette;
    palette.setColor(QPalette::Highlight, QColor(0x20, 0x60, 0xE0));
    const QSize size(120, 75);
    const auto sample = [&](Choice choice, bool selected, QPointF at) {
        // The image adds 5 on each side of the preview, so 120x75 becomes 130x85. Sample points
        // use these logical units and are scaled by the pixel ratio, because pixelColor counts
        // device pixels.
        const QImage image = AppearancePicker::image(choice, selected, size, palette);
        EXPECT_EQ(image.deviceIndependentSize(), QSizeF(130, 85));
        return image.pixelColor((at * image.devicePixelRatio()).toPoint());
    };
    // Inside the miniature window's content, left of centre: white when light, black when dark.
    const QPointF content(5 + 120 * 0.17 + 79 * 0.5, 5 + 75 * 0.16 + 45);
    EXPECT_EQ(sample(Choice::light, false, content), QColor(Qt::white));
    EXPECT_EQ(sample(Choice::dark, false, content), QColor(Qt::black));
    // The automatic choice is light on the left and dark on the right.
    const QPointF rightContent(5 + 120 * 0.80, 5 + 75 * 0.16 + 45);
    EXPECT_EQ(sample(Choice::system, false, rightContent), QColor(Qt::black));
    // content.x() is 5 + 20.4 + 39.5 = 64.9, next to the middle of the 130 wide image, so the
    // light half is sampled 8 further left, at 56.9.
    EXPECT_EQ(sample(Choice::system, false, QPointF(content.x() - 8, content.y())), QColor(Qt::white));
    // The ring in the accent colour surrounds only the selected preview.
    const QPointF ring(2.5, 42.5);
    // The point is the middle of the left margin: half of 5 across, half of 85 down. Unselected,
    // that margin stays fully transparent.
    EXPECT_EQ(sample(Choice::dark, true, ring), QColor(0x20, 0x60, 0xE0));
    EXPECT_EQ(sample(Choice::dark, false, ring).alpha(), 0);
}

// The miniature is a window of this desktop: it carries no other platform's red, yellow and
// green window buttons.
TEST(AppearancePicker, TheMiniatureWindowHasNoWindowButtonsOfAnotherPlatform)
{
    QPalette palette;
    palette.setColor(QPalette::Highlight, QColor(0x20, 0x60, 0xE0));
    for (const Choice choice : {Choice::light, Choice::dark, Choice::system}) {
        const QImage image = AppearancePicker::image(choice, false, QSize(120, 75), palette).convertToFormat(QImage::Format_ARGB32);
        int coloured = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                // Warm or green and saturated: none of the preview's greys or its blue backdrop.
                const bool warm = pixel.red() > pixel.blue() + 80;
                // The highlight set above passes neither test: its red of 32 is not over 224 + 80,
                // nor its green of 96 over 224 + 60.
                const bool green = pixel.green() > pixel.blue() + 60 && pixel.green() > pixel.red() + 60;
                coloured += pixel.alpha() > 128 && (warm || green) ? 1 : 0;
            }
        }
        EXPECT_EQ(coloured, 0) << AppConfig::rawValue(choice).toStdString();
    }
}

} // namespace
