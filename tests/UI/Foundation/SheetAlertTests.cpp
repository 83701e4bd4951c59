/*
 * Opens message boxes through SheetAlert and checks how they sit over their parent, what text they
 * carry and how they are painted. Both tests hold the box in a QPointer, close it and then flush
 * deferred deletions, so that one case's box is gone before the next opens. The edge is judged
 * from pixels of a grab, not by asking for a child widget.
 */
#include "UI/Foundation/SheetAlert.h"

#include <QImage>
#include <QPointer>
#include <QTest>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Shown at once, modal as its place asks, plain text throughout, and gone once closed.
TEST(SheetAlert, IsModalToItsWindowOrToTheWholeApplication)
{
    QWidget window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    struct Case {
        const char* name;
        QWidget* parent;
        Qt::WindowModality modality;
    };
    for (const Case& c : { Case { "over a window", &window, Qt::WindowModal },
             Case { "without a window", nullptr, Qt::ApplicationModal } }) {
        QPointer<QMessageBox> alert = SheetAlert::present(
            c.parent, QMessageBox::Warning, QStringLiteral("<b>Title</b>"), QStringLiteral("<i>Message</i>"));
        // Stops the test on null, since the checks below dereference the pointer.
        ASSERT_TRUE(alert) << c.name;
        EXPECT_TRUE(alert->isVisible()) << c.name;
        EXPECT_EQ(alert->windowModality(), c.modality) << c.name;
        EXPECT_EQ(alert->parentWidget(), c.parent) << c.name;
        EXPECT_EQ(alert->textFormat(), Qt::PlainText) << c.name;
        EXPECT_EQ(alert->informativeText(), QStringLiteral("<i>Message</i>")) << c.name;
        alert->close();
        // A widget that deletes itself on close does so through a posted event, and no event loop
        // runs here to deliver it. Without this the QPointer below would still be set.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(alert) << c.name;
    }
}

// Over a pane as dark as itself, an alert is set apart by a lighter edge; a light one draws none.
TEST(SheetAlert, AnAlertShowsItsEdgeInTheDark)
{
    struct Case {
        const char* name;
        std::function<QMessageBox*()> open;
    };
    const std::vector<Case> cases {
        { "a message",
            [] { return SheetAlert::present(nullptr, QMessageBox::Warning, QStringLiteral("Title"), QStringLiteral("Message")); } },
        { "a confirmation",
            [] { return SheetAlert::confirm(nullptr, QStringLiteral("Title"), QStringLiteral("Message"), QStringLiteral("Remove"), [] {}); } },
    };
    for (const Case& c : cases) {
        for (const bool dark : { false, true }) {
            SCOPED_TRACE(std::string(c.name) + (dark ? " in the dark" : " in the light"));
            QPointer<QMessageBox> alert = c.open();
            QPalette palette;
            palette.setColor(QPalette::Window, dark ? QColor(28, 28, 30) : QColor(240, 240, 240));
            palette.setColor(QPalette::WindowText, dark ? QColor(235, 235, 235) : QColor(20, 20, 20));
            // Set after the box is already open, so the edge has to follow the palette it has when
            // painted, not the one it was created with.
            alert->setPalette(palette);
            ASSERT_TRUE(QTest::qWaitForWindowExposed(alert));
            const QImage shot = alert->grab().toImage();
            const int y = shot.height() / 2;
            // Column 0 is the edge, column 3 the ground just inside it. The dark ground (28, 28,
            // 30) has lightness 29, so the edge must reach at least 59 to pass.
            const int contrast = shot.pixelColor(0, y).lightness() - shot.pixelColor(3, y).lightness();
            if (dark)
                EXPECT_GE(contrast, 30) << "an edge lighter than the dark ground";
            else
                EXPECT_EQ(contrast, 0) << "nothing drawn in a light appearance";
            alert->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
}

} // namespace
