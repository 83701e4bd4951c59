#include "UI/Collections/CollectionsFixture.h"

#include "Platform/Appearance.h"
#include "Support/Theme.h"
#include "UI/Articles/ArticlePreviews.h"
#include "UI/Collections/RelatedBookmarksViewController.h"
#include "support/Await.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QListWidget>
#include <QScrollBar>
#include <QSignalSpy>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <map>

namespace {

using namespace collections_testing;
using state_testing::settle;
using testing_support::waitUntil;

const QString paneBookmarksPath = QStringLiteral("/bookmarks");

// A page saved whole from a long article: about 20 MB of markup behind a short excerpt.
Bookmark hugeSavedPage(qint64 id)
{
    Bookmark page = bookmark(id, QStringLiteral("<p>A short summary. Of a long page.</p>"));
    const QString paragraph = QStringLiteral("<p>") + QStringLiteral("A sentence of a very long saved page. ").repeated(26)
        + QStringLiteral("</p>\n");
    page.content = paragraph.repeated(20 * 1024 * 1024 / int(paragraph.size()));
    return page;
}

double luminance(const QColor& color)
{
    const auto channel = [](double value) {
        return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF()) + 0.0722 * channel(color.blueF());
}

double contrast(const QColor& a, const QColor& b)
{
    const double first = luminance(a);
    const double second = luminance(b);
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

// The painted background of a bookmark row and the contrast of its headline's text against it:
// the pixel of the headline's box that stands out most.
struct RowColors {
    QColor background;
    double headlineContrast = 0;
};

RowColors rowColors(RelatedBookmarksViewController& pane, int row)
{
    const QImage painted = pane.grab().toImage();
    const QRect cell = pane.table()->visualItemRect(pane.table()->item(row))
                           .translated(pane.table()->viewport()->mapTo(&pane, QPoint()));
    RowColors colors;
    colors.background = painted.pixelColor(cell.left() + 8, cell.top() + 40);
    const QRect headline(cell.left() + 16, cell.top() + 34, cell.width() - 32, 20);
    for (int y = headline.top(); y <= headline.bottom(); ++y) {
        for (int x = headline.left(); x <= headline.right(); ++x)
            colors.headlineContrast = std::max(colors.headlineContrast, contrast(painted.pixelColor(x, y), colors.background));
    }
    return colors;
}

void turnWheel(QWidget& widget, int notches)
{
    const QPointF at(widget.width() / 2.0, widget.height() / 2.0);
    QWheelEvent wheel(at, widget.mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton, Qt::NoModifier,
        Qt::NoScrollPhase, false);
    QApplication::sendEvent(&widget, &wheel);
    QApplication::processEvents();
}

class RelatedBookmarksPaneTest : public CollectionsTest {
protected:
    void TearDown() override
    {
        transport->cancelPending();
        settle();
        panes.clear();
    }

    // A new pane, shown.
    RelatedBookmarksViewController& makePane(int height = 900)
    {
        auto& pane = *panes.emplace_back(std::make_unique<RelatedBookmarksViewController>(state.get()));
        pane.resize(320, height);
        pane.QWidget::show();
        return pane;
    }

    // A new pane listing what relates to `slug`.
    RelatedBookmarksViewController& openPane(const QString& slug, const std::vector<Bookmark>& site,
        const std::vector<Bookmark>& more)
    {
        RelatedBookmarksViewController& pane = makePane();
        list(pane, slug, site, more);
        return pane;
    }

    // Shows what relates to `slug`: `site` in the first section, `more` in the second, whose
    // further page `moreCursor` names.
    void list(RelatedBookmarksViewController& pane, const QString& slug, const std::vector<Bookmark>& site,
        const std::vector<Bookmark>& more, qint64 moreCursor = 0)
    {
        pane.show(slug);
        answerPage(paneBookmarksPath, site, 0);
        answerPage(paneBookmarksPath, more, moreCursor);
    }

    // Waits until every bookmark row of `pane` has its preview.
    static bool previewsMade(RelatedBookmarksViewController& pane)
    {
        return waitUntil([&] {
            for (int row = 0; row < pane.table()->count(); ++row) {
                QListWidgetItem* item = pane.table()->item(row);
                if (item->data(Qt::UserRole).isValid() && item->data(Qt::AccessibleTextRole).toString().isEmpty())
                    return false;
            }
            return true;
        });
    }

    std::vector<std::unique_ptr<RelatedBookmarksViewController>> panes;
};

// Beside a 20 MB saved page, opening another one keeps the pane's every step short: each row's
// preview is made once, off the GUI thread, from the record's excerpt, however often the rows
// are painted, scrolled or joined by a further page.
TEST_F(RelatedBookmarksPaneTest, EachPreviewIsMadeOnceAndNeverFromTheSavedContent)
{
    const Bookmark huge = hugeSavedPage(2);
    // Tall enough to show every row.
    RelatedBookmarksViewController& pane = makePane(1200);
    auto* previews = pane.findChild<ArticlePreviews*>();
    ASSERT_NE(previews, nullptr);
    QSignalSpy made(previews, &ArticlePreviews::made);
    list(pane, QStringLiteral("saved-1"), { huge, bookmark(3) }, { huge, bookmark(4), bookmark(5) }, 7);

    double longestStep = 0;
    const auto step = [&](auto work) {
        QElapsedTimer clock;
        clock.start();
        work();
        longestStep = std::max(longestStep, double(clock.elapsed()));
    };
    for (int turn = 0; turn < 3; ++turn)
        step([&] { pane.grab(); });
    // The end of the second section is in view: its next page is asked for, and joins it.
    answerPage(paneBookmarksPath, std::vector<Bookmark> { bookmark(6) }, 0);
    ASSERT_TRUE(previewsMade(pane));
    for (const int notches : { -2, -2, 4, -3 })
        step([&] { turnWheel(*pane.table()->viewport(), notches); });
    step([&] { pane.grab(); });
    settle();

    EXPECT_LT(longestStep, 1000) << "a step of the GUI thread read the saved content";
    std::map<qint64, int> makings;
    for (const QList<QVariant>& signal : made)
        ++makings[signal.at(0).toLongLong()];
    const std::map<qint64, int> once { { 2, 1 }, { 3, 1 }, { 4, 1 }, { 5, 1 }, { 6, 1 } };
    EXPECT_EQ(makings, once);
    const QString readOut = pane.table()->item(1)->data(Qt::AccessibleTextRole).toString();
    EXPECT_TRUE(readOut.endsWith(huge.excerpt)) << readOut.toStdString();
}

// Switched live from Light to Dark and back while it shows, the pane is painted as a pane built
// afresh in that appearance and its titles stay readable; one that lists another bookmark
// later, in Light, is light.
TEST_F(RelatedBookmarksPaneTest, ALiveSwitchPaintsThePaneAsIfBuiltInThatAppearance)
{
    const QPalette original = QGuiApplication::palette();
    Appearance appearance(nullptr);
    appearance.setMode(Appearance::Mode::light);
    QCoreApplication::sendPostedEvents();
    const std::vector<Bookmark> site { bookmark(2, QStringLiteral("First. Second.")) };
    const std::vector<Bookmark> more { bookmark(3), bookmark(4) };
    RelatedBookmarksViewController& live = openPane(QStringLiteral("saved-1"), site, more);
    ASSERT_TRUE(previewsMade(live));

    for (const Appearance::Mode mode : { Appearance::Mode::dark, Appearance::Mode::light }) {
        const bool dark = mode == Appearance::Mode::dark;
        SCOPED_TRACE(dark ? "to Dark" : "to Light");
        appearance.setMode(mode);
        QCoreApplication::sendPostedEvents();
        settle();
        RelatedBookmarksViewController& fresh = openPane(QStringLiteral("saved-1"), site, more);
        ASSERT_TRUE(previewsMade(fresh));

        // The heading "More from this site" is drawn in the theme's gray of step 10.
        const QImage heading = live.grab(QRect(18, 0, 120, 24)).toImage();
        const QColor headingBackground = heading.pixelColor(0, 0);
        double strongest = 0;
        for (int y = 0; y < heading.height(); ++y) {
            for (int x = 0; x < heading.width(); ++x)
                strongest = std::max(strongest, contrast(heading.pixelColor(x, y), headingBackground));
        }
        EXPECT_NEAR(strongest, contrast(Theme::gray(10).resolve(dark), headingBackground), 0.25);
        const RowColors shown = rowColors(live, 1);
        EXPECT_EQ(shown.background, Theme::appBackground().resolve(dark));
        EXPECT_EQ(shown.background, rowColors(fresh, 1).background);
        EXPECT_GE(shown.headlineContrast, 4.5);
        // From the first saved page to the second heading: the first row is the list's current
        // one in the pane that has the focus.
        const QRect rows(0, 24, live.width(), ArticlePreviewCell::rowHeight + 42 + 24);
        EXPECT_TRUE(live.grab(rows).toImage() == fresh.grab(rows).toImage())
            << "a saved page, a footer and a heading look as they do in a pane built in this appearance";
    }

    list(live, QStringLiteral("saved-9"), { bookmark(10) }, { bookmark(11) });
    ASSERT_TRUE(previewsMade(live));
    const RowColors later = rowColors(live, 1);
    EXPECT_EQ(later.background, QColor(Qt::white));
    EXPECT_GE(later.headlineContrast, 4.5);
    QGuiApplication::setPalette(original);
}

} // namespace
