#include "UI/Foundation/SteadyScrollBar.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QScreen>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace {

// What the screen shows of `widget`.
QImage onScreen(QWidget& widget)
{
    const QPoint at = widget.mapTo(widget.window(), QPoint(0, 0));
    return widget.screen()->grabWindow(widget.window()->winId(), at.x(), at.y(), widget.width(), widget.height()).toImage();
}

void settle()
{
    for (int turn = 0; turn < 12; ++turn)
        QCoreApplication::processEvents();
}

// Changes of range, value and step, made to the bar and to a plain one beside it: after each,
// the screen shows both alike, whether or not the bar drew itself again.
TEST(SteadyScrollBarTest, ShowsWhatAPlainScrollBarShowsAfterEveryChange)
{
    QWidget window;
    auto* steady = new SteadyScrollBar(Qt::Vertical);
    auto* plain = new QScrollBar(Qt::Vertical);
    auto* layout = new QHBoxLayout(&window);
    layout->addWidget(steady);
    layout->addWidget(plain);
    for (QScrollBar* bar : { static_cast<QScrollBar*>(steady), plain }) {
        bar->setFixedHeight(400);
        bar->setPageStep(900);
        bar->setRange(0, 50000);
    }
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    settle();

    struct Step {
        const char* name;
        std::function<void(QScrollBar&)> change;
        // Whether the plain bar looks different after it.
        bool shows;
    };
    const std::vector<Step> steps {
        { "a long list grows by a page", [](QScrollBar& bar) { bar.setRange(0, 54500); }, false },
        { "the list is replaced by a short one", [](QScrollBar& bar) { bar.setRange(0, 400); }, true },
        { "the short list grows", [](QScrollBar& bar) { bar.setRange(0, 2400); }, true },
        { "scrolled to the end", [](QScrollBar& bar) { bar.setValue(bar.maximum()); }, true },
        { "a page comes in below the end", [](QScrollBar& bar) { bar.setRange(0, 6900); }, true },
        { "the page gets taller", [](QScrollBar& bar) { bar.setPageStep(3000); }, true },
        { "the list empties", [](QScrollBar& bar) { bar.setRange(0, 0); }, true },
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        const QImage before = onScreen(*plain);
        step.change(*steady);
        step.change(*plain);
        settle();
        EXPECT_EQ(onScreen(*plain) != before, step.shows) << "the step does not change what it is meant to";
        EXPECT_TRUE(onScreen(*steady) == onScreen(*plain)) << "the bar shows a picture of an earlier state";
    }
}

} // namespace
