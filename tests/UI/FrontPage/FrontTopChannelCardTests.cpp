/*
 * Checks the layout, texts and click handling of a channel card without putting it on screen. A
 * small builder makes the channel, and each test calls arrange with a width before it reads frames
 * or clicks. The expected frames are then worked out from that width and the height or name height
 * the card reports.
 */
#include "UI/FrontPage/FrontTopChannelCard.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Feed and favicon counts are set apart, so the count text and the icon row can be varied
// independently.
FrontTopChannel topChannel(qint64 feeds, int favicons, const QString& name = QStringLiteral("Morning Brief"))
{
    FrontTopChannel channel;
    channel.id = 101;
    channel.slug = QStringLiteral("morning-brief");
    channel.name = name;
    channel.feedCount = feeds;
    for (int index = 0; index < favicons; ++index)
        channel.feedFavicons.push_back(QString());
    return channel;
}

TEST(FrontTopChannelCard, CountsFeedsAndOverlapsAtMostFiveIcons)
{
    struct Case {
        qint64 feeds;
        int favicons;
        QString count;
        int icons;
        double rowWidth;
    };
    // Icons are 16 wide and start 12 apart, so five take 4 * 12 + 16 = 64.
    for (const Case& c : { Case { 1, 1, QStringLiteral("1 feed"), 1, 16 }, Case { 0, 0, QStringLiteral("0 feeds"), 0, 0 },
             Case { 8, 8, QStringLiteral("8 feeds"), 5, 64 } }) {
        SCOPED_TRACE(c.feeds);
        FrontTopChannelCard card(topChannel(c.feeds, c.favicons));
        const double height = card.arrange(300);
        EXPECT_EQ(card.countText(), c.count);
        EXPECT_EQ(card.accessibleName(), QStringLiteral("Morning Brief, ") + c.count);
        EXPECT_EQ(card.iconCount(), c.icons);
        // With 8 feeds the text spans 16 to 212 and the icons start at 220, 8 further on.
        EXPECT_EQ(card.countFrame(), QRectF(16, height - 36, 300 - 40 - c.rowWidth, 20));
        const std::vector<QRectF> icons = card.iconFrames();
        for (size_t index = 0; index < icons.size(); ++index)
            EXPECT_EQ(icons[index], QRectF(300 - 16 - c.rowWidth + 12 * double(index), height - 34, 16, 16));
    }
}

TEST(FrontTopChannelCard, TheNameTakesTwoLinesAtMostAndTheDescriptionItsPlaceAnyway)
{
    FrontTopChannelCard shortName(topChannel(2, 0));
    const double oneLine = shortName.arrange(300);
    EXPECT_EQ(shortName.name().lineCount(), 1);
    // The description ends at name height + 58 and the count starts at name height + 66, even with
    // no description set.
    EXPECT_DOUBLE_EQ(oneLine, shortName.nameFrame().height() + 102) << "no description, same room";
    EXPECT_EQ(shortName.descriptionFrame(), QRectF(16, shortName.nameFrame().height() + 20, 268, 38));

    FrontTopChannelCard longName(topChannel(2, 0, QStringLiteral("A channel whose name goes on and on over three lines or more")));
    longName.arrange(200);
    EXPECT_EQ(longName.name().lineCount(), 2);
    EXPECT_TRUE(longName.name().lines().back().endsWith(u'…'));
    EXPECT_LE(longName.nameFrame().height(), 44);
}

TEST(FrontTopChannelCard, AClickOpensTheChannel)
{
    FrontTopChannelCard card(topChannel(2, 0));
    card.arrange(300);
    int opened = 0;
    card.onOpen = [&] { ++opened; };
    QTest::mouseClick(&card, Qt::LeftButton, {}, QPoint(150, 40));
    EXPECT_EQ(opened, 1);
}

} // namespace
