/*
 * Tests how toolbar items follow a splitter's divider, and how a picture of the toolbar is laid
 * over the real one and faded out. The strip tests move the divider and compare positions in
 * window coordinates. The transition tests call capture() to place the picture, then animate() to
 * fade it or cancel() to drop it, and watch the label through a QPointer that turns null once it
 * is deleted. The window has to be shown before capture(), or there is no picture.
 */
#include "UI/MainWindow/ToolbarStrip.h"
#include "UI/MainWindow/ToolbarTransition.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QSplitter>
#include <QTest>
#include <QToolBar>
#include <gtest/gtest.h>

namespace {

// A window with a toolbar whose strip has one item on each side of a splitter's divider.
class ToolbarWindow {
public:
    ToolbarWindow()
    {
        window.resize(900, 500);
        splitter->addWidget(new QWidget);
        splitter->addWidget(new QWidget);
        splitter->setSizes({300, 600});
        window.setCentralWidget(splitter);
        strip->addItem(QStringLiteral("left"), new QPushButton(QStringLiteral("L")));
        strip->addFlexibleSpace();
        strip->addTrackingSeparator(QStringLiteral("tracking"), splitter);
        strip->addItem(QStringLiteral("right"), new QPushButton(QStringLiteral("R")));
        toolbar->addWidget(strip);
        window.addToolBar(toolbar);
    }

    void show()
    {
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    int dividerX() const
    {
        // Handle 0 of a QSplitter is always hidden, so the divider between the two panes is handle
        // 1.
        QWidget* handle = splitter->handle(1);
        return handle->mapTo(&window, QPoint(handle->width() / 2, 0)).x();
    }

    int itemX(const QString& identifier) const
    {
        QWidget* item = strip->item(identifier);
        return item->mapTo(&window, QPoint()).x();
    }

    // The pointers below start without a parent; the constructor hands the splitter and the
    // toolbar to the window and the strip to the toolbar, so the window deletes them all.
    QMainWindow window;
    QSplitter* splitter = new QSplitter;
    QToolBar* toolbar = new QToolBar;
    ToolbarStrip* strip = new ToolbarStrip;
};

TEST(ToolbarStrip, ItemsAfterATrackingSeparatorStayAboveThePaneRightOfTheDivider)
{
    ToolbarWindow fixture;
    fixture.show();
    for (int divider : {300, 450, 200}) {
        fixture.splitter->setSizes({divider, 900 - divider});
        // QSplitter does not emit splitterMoved for setSizes(), so the test sends it as a dragged
        // handle would.
        Q_EMIT fixture.splitter->splitterMoved(divider, 1);
        const int edge = fixture.dividerX();
        EXPECT_GE(fixture.itemX(QStringLiteral("right")), edge) << divider;
        EXPECT_LE(fixture.itemX(QStringLiteral("right")), edge + 2 * ToolbarStrip::itemSpacing) << divider;
        EXPECT_LT(fixture.itemX(QStringLiteral("left")), edge) << divider;
    }
}

TEST(ToolbarStrip, ASectionNeverGetsNarrowerThanItsItems)
{
    ToolbarWindow fixture;
    fixture.show();
    QList<int> sizes = fixture.splitter->sizes();
    // The left pane gets no width, so only the left button's own width can keep the right button
    // from sliding over it.
    fixture.splitter->setSizes({0, sizes[0] + sizes[1]});
    Q_EMIT fixture.splitter->splitterMoved(0, 1);
    QWidget* left = fixture.strip->item(QStringLiteral("left"));
    EXPECT_GE(fixture.itemX(QStringLiteral("right")), left->mapTo(&fixture.window, QPoint(left->width(), 0)).x());
}

TEST(ToolbarTransition, AHiddenWindowGetsNoPicture)
{
    ToolbarWindow fixture;
    ToolbarTransition transition;
    transition.capture(&fixture.window, 0);
    EXPECT_EQ(transition.snapshot(), nullptr);
    transition.animate();
    // The fixture puts no label in the window, so a QLabel found here would be a picture.
    EXPECT_EQ(fixture.window.findChildren<QLabel*>().size(), 0);
}

TEST(ToolbarTransition, ThePictureCoversTheBandRightOfTheEdgeLetsClicksThroughAndFadesAway)
{
    ToolbarWindow fixture;
    fixture.show();
    ToolbarTransition transition;
    transition.capture(&fixture.window, 300);
    QPointer<QLabel> picture = transition.snapshot();
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->geometry().left(), 300);
    EXPECT_EQ(picture->geometry().right(), fixture.toolbar->geometry().right());
    EXPECT_EQ(picture->geometry().height(), fixture.toolbar->height());
    EXPECT_TRUE(picture->testAttribute(Qt::WA_TransparentForMouseEvents));

    transition.animate();
    EXPECT_TRUE(QTest::qWaitFor([&] { return picture.isNull(); }, 2000));
    EXPECT_EQ(transition.snapshot(), nullptr);
}

TEST(ToolbarTransition, ACaptureDuringAFadeReplacesTheFadingPictureWhichStaysAway)
{
    ToolbarWindow fixture;
    fixture.show();
    ToolbarTransition transition;
    transition.capture(&fixture.window, 300);
    QPointer<QLabel> first = transition.snapshot();
    transition.animate();
    // A third of the way into the fade the first picture is still up, so the next capture() has to
    // delete it at once.
    QTest::qWait(ToolbarTransition::fadeMs / 3);

    transition.capture(&fixture.window, 300);
    QPointer<QLabel> second = transition.snapshot();
    ASSERT_TRUE(second);
    EXPECT_TRUE(first.isNull());
    // The fade of the first picture never removes the second.
    QTest::qWait(ToolbarTransition::fadeMs * 2);
    EXPECT_TRUE(second);
    auto* effect = static_cast<QGraphicsOpacityEffect*>(second->graphicsEffect());
    // animate() was not called for the second picture, so it must still be fully opaque after
    // twice the fade time.
    EXPECT_DOUBLE_EQ(effect->opacity(), 1.0);

    transition.cancel();
    EXPECT_TRUE(second.isNull());
}

} // namespace
