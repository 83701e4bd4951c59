/*
 * Lays out the author header of a post at given widths and checks the frames it produces, then the
 * texts and pictures it shows. A test builds an XAuthorView and calls arrange, which sizes the
 * view and returns its height; frames are read only after that call. Pictures arrive later from a
 * local server, so those checks wait, and until then the initials stand in for the avatar. Several
 * expected widths are written out as sums, which ties them to the view's present spacing.
 */
#include "Networking/Bookmark.h"
#include "Support/ImageLoader.h"
#include "UI/Foundation/AntialiasedLabel.h"
#include "UI/Foundation/ArticleImageView.h"
#include "UI/Foundation/FeedIconView.h"
#include "UI/Reader/XAuthorView.h"
#include "support/Await.h"
#include "support/ImageFixtures.h"
#include "support/StaticHttpServer.h"

#include <gtest/gtest.h>

using testing_support::encoded;
using testing_support::solidImage;

namespace {

// Leaves the avatar address empty, so a view made from it shows initials unless the test sets an
// address.
BookmarkXAuthor authorNamed(const QString& name, bool verified = true, const QString& handle = QStringLiteral("handle"))
{
    return {name, handle, QString(), verified};
}

TEST(XAuthorView, AShortHeaderIsAsHighAsTheAvatarWithItsTextCentred)
{
    XAuthorView view(authorNamed(QStringLiteral("Ada")), std::nullopt, std::nullopt, false);
    const qreal height = view.arrange(400);
    EXPECT_EQ(height, XAuthorView::avatarSize);
    EXPECT_EQ(view.size(), QSize(400, 42));
    EXPECT_EQ(view.nameBlock().lineCount(), 1);
    // QRect's bottom() is the last row inside the rectangle, so one is added to get the edge below
    // it.
    const qreal textBottom = view.handleLabel()->geometry().bottom() + 1;
    const qreal top = view.nameFrame().top();
    // Centred means that the gap above the name equals the gap below the handle. The tolerance
    // allows for rounding to whole pixels.
    EXPECT_NEAR(top, 42 - textBottom, 1.5);
    EXPECT_EQ(view.avatarView()->geometry(), QRect(2, 0, 42, 42));
    // The badge ring overhangs the avatar's lower right edge; the icon sits inside it.
    EXPECT_EQ(view.badgeRing()->geometry().topLeft(), QPoint(28, 26));
    EXPECT_EQ(view.faviconView()->size(), QSize(14, 14));
}

TEST(XAuthorView, ALongNameWrapsAndTheBadgeStaysOnItsFirstLine)
{
    const QString name = QStringLiteral("A display name that goes on for far longer than one line can hold");
    XAuthorView view(authorNamed(name), std::nullopt, std::nullopt, false);
    const qreal width = 300;
    const qreal height = view.arrange(width);
    EXPECT_GT(view.nameBlock().lineCount(), 1);
    EXPECT_GT(height, XAuthorView::avatarSize);
    EXPECT_DOUBLE_EQ(view.nameFrame().height(), std::ceil(view.nameBlock().lineCount() * XAuthorView::nameLineHeight));
    // At width 300 this is 300 - 52.5 - 22.75 = 224.75, which puts the badge near 59.75 + 224.75 =
    // 284.5. The second deduction applies only while the badge is shown.
    const qreal nameWidth = width - 52.5 - 22.75;
    EXPECT_DOUBLE_EQ(view.nameFrame().width(), nameWidth);
    EXPECT_NEAR(view.verifiedBadge()->geometry().x(), 59.75 + nameWidth, 1);
    // The badge has to start above the end of the first line however many lines follow, while the
    // handle moves down below the whole name.
    EXPECT_LT(view.verifiedBadge()->geometry().y(), view.nameFrame().top() + XAuthorView::nameLineHeight);
    EXPECT_GT(view.handleLabel()->geometry().top(), view.nameFrame().bottom() - 1);
}

TEST(XAuthorView, AnUnverifiedAuthorGivesTheNameTheBadgesRoom)
{
    XAuthorView view(authorNamed(QStringLiteral("Ada"), false), std::nullopt, std::nullopt, true);
    view.arrange(400);
    EXPECT_TRUE(view.verifiedBadge()->isHidden());
    // Only 52.5 is taken off, so the name gets 347.5 of the 400; with a badge it would get 22.75
    // less.
    EXPECT_DOUBLE_EQ(view.nameFrame().width(), 400 - 52.5);
}

TEST(XAuthorView, NarrowWidthsAndMissingFieldsNeverGiveEmptyFrames)
{
    struct Case {
        const char* name;
        BookmarkXAuthor author;
        qreal width;
    };
    // The widths sit on the edge of the sums used above. 53.5 leaves 1 for the text and a negative
    // rest once the badge's room is taken off; 76.25 leaves exactly 1 after both; 0 is negative
    // from the start. The frames must still be at least 1 wide.
    const Case cases[] = {
        {"nothing known", {QString(), QString(), QString(), false}, 300},
        {"narrower than the text column", authorNamed(QStringLiteral("Ada")), 53.5},
        {"narrower than the badge", authorNamed(QStringLiteral("Ada")), 76.25},
        {"no width at all", authorNamed(QStringLiteral("Ada"), false), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        XAuthorView view(c.author, std::nullopt, std::nullopt, false);
        const qreal height = view.arrange(c.width);
        EXPECT_GE(height, XAuthorView::avatarSize);
        EXPECT_GE(view.nameFrame().width(), 1);
        EXPECT_GE(view.handleLabel()->width(), 1);
        EXPECT_FALSE(view.initialsLabel()->isHidden());
        EXPECT_FALSE(view.hasAvatarImage());
        EXPECT_FALSE(view.hasFaviconImage());
    }
}

TEST(XAuthorView, InitialsAreTheFirstTwoCharactersAsAPersonCountsThem)
{
    struct Case {
        QString name;
        QString initials;
    };
    // A character here may take several code points: the e with its combining accent counts as
    // one, and so does the joined emoji. Taking two code units would cut both apart. Shorter names
    // give what they have, and an empty name gives no initials.
    const Case cases[] = {
        {QStringLiteral("ada lovelace"), QStringLiteral("AD")},
        {QStringLiteral("x"), QStringLiteral("X")},
        {QString(), QString()},
        {QString::fromUtf8("e\u0301lan"), QString::fromUtf8("E\u0301L")},
        {QString::fromUtf8("👩‍💻dev"), QString::fromUtf8("👩‍💻D")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        XAuthorView view(authorNamed(c.name), std::nullopt, std::nullopt, false);
        EXPECT_EQ(view.initialsLabel()->text(), c.initials);
    }
}

TEST(XAuthorView, ALongHandleEndsInAnEllipsis)
{
    XAuthorView view(authorNamed(QStringLiteral("Ada"), true, QString(200, QLatin1Char('h'))), std::nullopt, std::nullopt, false);
    view.arrange(300);
    // The @ survives because the text is shortened at its end. The ellipsis is the single
    // character U+2026 and not three dots.
    EXPECT_TRUE(view.handleLabel()->text().startsWith(QLatin1Char('@')));
    EXPECT_TRUE(view.handleLabel()->text().endsWith(QChar(0x2026)));
}

TEST(XAuthorView, PicturesReplaceThePlaceholdersOnlyWhenTheyArrive)
{
    StaticHttpServer server;
    server.serve(QStringLiteral("/avatar.png"), StaticHttpServer::Response(encoded(solidImage(48, 48)), "image/png"));
    server.serve(QStringLiteral("/status/icon.png"), StaticHttpServer::Response(encoded(solidImage(16, 16)), "image/png"));
    // Relative to /status/1, icon.png becomes /status/icon.png, while /avatar.png starts at the
    // server's root.
    const QString page = server.url(QStringLiteral("/status/1")).toString();

    BookmarkXAuthor author = authorNamed(QStringLiteral("Ada"));
    author.avatar = QStringLiteral("/avatar.png");
    // The favicon's address is relative to the page's.
    XAuthorView loaded(author, QStringLiteral("icon.png"), page, false);
    // The two downloads are independent, so both are awaited before the initials are checked.
    ASSERT_TRUE(testing_support::waitUntil([&] { return loaded.hasAvatarImage() && loaded.hasFaviconImage(); }));
    EXPECT_TRUE(loaded.initialsLabel()->isHidden());

    author.avatar = QStringLiteral("/missing.png");
    XAuthorView failed(author, QStringLiteral("/missing-icon.png"), page, false);
    // The loader shares one download per address: once these end, so have the view's.
    EXPECT_TRUE(testing_support::await(ImageLoader::shared().image(server.url(QStringLiteral("/missing.png")))).isNull());
    EXPECT_TRUE(testing_support::await(ImageLoader::shared().image(server.url(QStringLiteral("/missing-icon.png")))).isNull());
    // Lets results still queued for the view be delivered. Otherwise the checks below could pass
    // only because the view had not heard yet.
    QCoreApplication::processEvents();
    EXPECT_FALSE(failed.hasAvatarImage());
    EXPECT_FALSE(failed.initialsLabel()->isHidden());
    EXPECT_FALSE(failed.hasFaviconImage());
}

TEST(XAuthorView, PressingRecoloursTheBadgeRing)
{
    XAuthorView view(authorNamed(QStringLiteral("Ada")), std::nullopt, std::nullopt, false);
    // The idle colour is read from the view and not written out, so the test holds under whatever
    // palette is in use.
    const QColor idle = view.badgeRing()->palette().color(QPalette::Window);
    view.setPressed(true);
    EXPECT_NE(view.badgeRing()->palette().color(QPalette::Window), idle);
    view.setPressed(false);
    EXPECT_EQ(view.badgeRing()->palette().color(QPalette::Window), idle);
}

} // namespace
