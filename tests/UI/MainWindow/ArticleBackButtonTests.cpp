/*
 * Checks that the title badge inside the back button lets mouse presses through, so a click on the
 * text or on the area near the left edge reaches the button.
 */
#include "UI/Foundation/AntialiasedLabel.h"
#include "UI/MainWindow/ArticleBackButton.h"
#include "UI/MainWindow/BrowseTitleView.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

TEST(ArticleBackButton, AClickOnTheBadgePressesTheButton)
{
    QWidget window;
    auto* button = new ArticleBackButton(&window);
    button->badge()->configure(QStringLiteral("Bookmarks"), false, std::nullopt, AppIcon::bookmark, std::nullopt,
        std::nullopt);
    button->resize(button->sizeHint());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(button->height(), ArticleBackButton::buttonHeight);

    QSignalSpy clicks(button, &QPushButton::clicked);
    const QPoint onTitle = button->badge()->title()->mapTo(window.window(), button->badge()->title()->rect().center());
    // childAt passes over widgets that are transparent for mouse events, so getting the button
    // here proves that the label and the badge don't take the click.
    ASSERT_EQ(window.childAt(onTitle), button);
    QTest::mouseClick(window.childAt(onTitle), Qt::LeftButton, {}, button->mapFrom(&window, onTitle));
    EXPECT_EQ(clicks.count(), 1);

    const QPoint onChevron(button->x() + 14, button->y() + button->height() / 2);
    EXPECT_EQ(window.childAt(onChevron), button);
}

} // namespace
