#include "UI/Foundation/SheetAlert.h"

#include <QPointer>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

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
        ASSERT_TRUE(alert) << c.name;
        EXPECT_TRUE(alert->isVisible()) << c.name;
        EXPECT_EQ(alert->windowModality(), c.modality) << c.name;
        EXPECT_EQ(alert->parentWidget(), c.parent) << c.name;
        EXPECT_EQ(alert->textFormat(), Qt::PlainText) << c.name;
        EXPECT_EQ(alert->informativeText(), QStringLiteral("<i>Message</i>")) << c.name;
        alert->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(alert) << c.name;
    }
}

} // namespace
