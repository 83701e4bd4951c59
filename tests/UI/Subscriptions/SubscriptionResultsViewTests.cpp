/*
 * Tests how subscription result rows are sized, run and selected, how a status is set and cleared,
 * and when a window counts as having a sheet. The view tests pass rows built by one helper to a
 * new view, then drive it by key, mouse or direct call. Actions append to a list, so both which
 * row ran and how often can be checked.
 */
#include "UI/Subscriptions/SheetViewController.h"
#include "UI/Subscriptions/SubscriptionResultCell.h"
#include "UI/Subscriptions/SubscriptionResultsView.h"

#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

SubscriptionResultRow row(const QString& title, std::function<void()> action = {},
    std::optional<QString> subtitle = std::nullopt, std::optional<qint64> feedCount = std::nullopt)
{
    SubscriptionResultRow value;
    value.title = title;
    value.subtitle = std::move(subtitle);
    value.feedCount = feedCount;
    value.action = std::move(action);
    return value;
}

TEST(SubscriptionResults, RowHeightsFollowKindAndSubtitle)
{
    struct Case {
        std::optional<QString> subtitle;
        std::optional<qint64> feedCount;
        int height;
    };
    // A subtitle that is present but empty still takes its line (58, not 40), and a feed count of
    // 0 still counts as given (68, not 40). The heights do not simply add up: a subtitle is worth
    // 18 without a feed count but 16 with one (68 to 84).
    for (const Case& c : { Case { QStringLiteral("x"), std::nullopt, 58 }, Case { QString(), std::nullopt, 58 },
             Case { std::nullopt, std::nullopt, 40 }, Case { QStringLiteral("x"), 3, 84 }, Case { std::nullopt, 0, 68 } })
        EXPECT_EQ(row(QStringLiteral("t"), {}, c.subtitle, c.feedCount).height(), c.height);
}

TEST(SubscriptionResults, OnlyEnabledRowsWithAnActionActivate)
{
    SubscriptionResultsView view;
    std::vector<QString> ran;
    view.setRows({ row(QStringLiteral("inert")), row(QStringLiteral("a"), [&] { ran.push_back(QStringLiteral("a")); }),
        row(QStringLiteral("b"), [&] { ran.push_back(QStringLiteral("b")); }) });
    view.show();
    view.setFocus();
    QTest::keyClick(&view, Qt::Key_Return);
    EXPECT_TRUE(ran.empty()) << "no row selected";
    view.activate(0);
    EXPECT_TRUE(ran.empty()) << "a row without an action";
    QTest::keyClick(&view, Qt::Key_Down);
    EXPECT_EQ(view.selectedRow(), 1) << "the inert row is passed over";
    // Moves from row 1 to row 2, so Enter must run "b" alone; moving the selection past "a" runs
    // nothing.
    QTest::keyClick(&view, Qt::Key_Down);
    QTest::keyClick(&view, Qt::Key_Enter);
    EXPECT_EQ(ran, std::vector<QString> { QStringLiteral("b") });
    view.setListEnabled(false);
    // Rows 1 and 2 both have actions, so only the disabled list can keep the count at 1, for the
    // direct call and the click alike.
    view.activate(1);
    QTest::mouseClick(view.cell(2), Qt::LeftButton);
    EXPECT_EQ(ran.size(), 1u) << "a disabled list runs nothing";
    view.setListEnabled(true);
    QTest::mouseClick(view.cell(1), Qt::LeftButton);
    EXPECT_EQ(ran.back(), QStringLiteral("a"));
}

TEST(SubscriptionResults, TheSelectionStaysWhileTitlesAndSubtitlesDoNotChange)
{
    SubscriptionResultsView view;
    // Builds new action objects on each call, so a selection that survives the second setRows()
    // cannot depend on the actions being the same.
    const auto rows = [](const QString& second) {
        return std::vector<SubscriptionResultRow> { row(QStringLiteral("a"), [] { }), row(second, [] { }) };
    };
    view.setRows(rows(QStringLiteral("b")));
    view.setSelectedRow(1);
    view.setRows(rows(QStringLiteral("b")));
    EXPECT_EQ(view.selectedRow(), 1);
    view.setRows(rows(QStringLiteral("c")));
    EXPECT_EQ(view.selectedRow(), -1);
}

TEST(SubscriptionResults, TheStatusTakesTheListsPlace)
{
    SubscriptionResultsView view;
    view.setStatus(QStringLiteral("Loading feeds…"), true);
    EXPECT_EQ(view.statusText(), QStringLiteral("Loading feeds…"));
    EXPECT_TRUE(view.isLoading());
    view.setStatus(std::nullopt, false);
    EXPECT_FALSE(view.statusText());
    EXPECT_FALSE(view.isLoading());
}

TEST(SheetFrame, AWindowShowsOneSheetAtATime)
{
    QWidget window;
    window.show();
    EXPECT_FALSE(SheetViewController::windowHasSheet(&window));
    QDialog sheet(&window);
    // Modality must be set before show(); Qt ignores a change on a visible window until it is
    // hidden and shown again.
    sheet.setWindowModality(Qt::WindowModal);
    sheet.show();
    EXPECT_TRUE(SheetViewController::windowHasSheet(&window));
    sheet.hide();
    EXPECT_FALSE(SheetViewController::windowHasSheet(&window));
}

} // namespace
