/*
 * Covers accounts at other feed readers: decoding them and their lists, encoding the sign-in, and
 * the names, server addresses and icons of the providers. Unknown providers, statuses and
 * unreadable date strings are absorbed, but a wrong JSON type or a missing required key throws,
 * and takes the whole list with it. The icon tests change the application's palette, which is
 * shared by the whole process, so they run in a fixture that puts it back.
 */
#include "Networking/ConnectedAccountCredentials.h"
#include "Networking/ConnectedAccountsList.h"
#include "Support/JSONDecodeError.h"
#include "support/RecordJSON.h"

#include <QDebug>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPalette>
#include <QTemporaryDir>
#include <QTimeZone>
#include <gtest/gtest.h>

using testing_support::decodeService;
using testing_support::encoded;

namespace {

// Holds three spellings of a date: with T and Z, with a space and no zone, and a day alone. The
// folder lists one feed but gives a count of 16, which shows which of the two is used.
const QByteArray fullAccount = R"({
  "id": "acc-1", "provider": "freshrss", "username": "ann", "server_url": "https://rss.example.org/api",
  "status": "auth_failed", "error": "Bad password", "syncing": true,
  "last_synced_at": "2024-03-05T10:20:30Z", "next_sync_at": "2024-03-05 11:20:30", "pending_removals": 2,
  "counts": {"feeds": 12, "pending": 1, "failed": 3},
  "folders": [{"key": "tech", "name": "Tech", "skipped": false, "channel": {"id": 7, "name": "Tech", "slug": "tech"},
               "feeds": [{"title": "A", "pending": true}], "feed_count": 16}],
  "failures": [{"title": "Broken", "url": "https://b.example/feed", "folder": "Tech", "error": "timeout"}],
  "created_at": "2024-01-01"
})";

ConnectedAccount account(const QByteArray& json)
{
    return decodeService<ConnectedAccount>(json);
}

// Colour at the tile's middle edge, where every tile shows its background.
QColor tileColour(const QIcon& icon)
{
    // The pixmap is requested anew on each call, so the same icon can be sampled before and after
    // a palette change.
    const QImage image = icon.pixmap(QSize(64, 64)).toImage();
    return image.pixelColor(32, 6);
}

// Restores the palette after each icon test. Without this a dark palette would leak into whichever
// test runs next.
class ProviderIcons : public ::testing::Test {
protected:
    void TearDown() override { QGuiApplication::setPalette(original); }
    // A near-black window with near-white text is what makes the application count as dark. Call
    // it only after taking any light measurements, since nothing switches back before the test
    // ends.
    static void useDarkPalette()
    {
        QPalette dark;
        dark.setColor(QPalette::Window, QColor(30, 30, 30));
        dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
        QGuiApplication::setPalette(dark);
    }
    // Initialised when the fixture is constructed, which googletest does afresh for each test
    // before its body runs, so it holds the palette from before any change.
    QPalette original = QGuiApplication::palette();
};

} // namespace

TEST(ConnectedAccount, DecodesEveryField)
{
    const auto a = account(fullAccount);
    EXPECT_EQ(a.id, "acc-1");
    EXPECT_EQ(a.provider, ConnectedAccountProvider::freshrss);
    // The text as sent is kept next to the recognised provider, which is what remains when the
    // provider is unknown.
    EXPECT_EQ(a.providerID, "freshrss");
    EXPECT_EQ(a.serverURL, "https://rss.example.org/api");
    EXPECT_EQ(a.status, ConnectedAccountStatus::authFailed);
    EXPECT_TRUE(a.syncing);
    EXPECT_EQ(a.lastSyncedAt, QDateTime(QDate(2024, 3, 5), QTime(10, 20, 30), QTimeZone::utc()));
    // The string has no zone and is read as UTC, not as local time.
    EXPECT_EQ(a.nextSyncAt, QDateTime(QDate(2024, 3, 5), QTime(11, 20, 30), QTimeZone::utc()));
    // A day alone means midnight UTC.
    EXPECT_EQ(a.createdAt, QDateTime(QDate(2024, 1, 1), QTime(0, 0), QTimeZone::utc()));
    EXPECT_EQ(a.counts, (ConnectedAccount::Counts { 12, 1, 3 }));
    ASSERT_EQ(a.folders.size(), 1u);
    EXPECT_EQ(a.folders[0].channel, (ConnectedAccount::ChannelRef { 7, "Tech", "tech" }));
    // The count that was sent wins over the single feed listed in the folder.
    EXPECT_EQ(a.folders[0].feedCount, 16);
    EXPECT_EQ(a.failures, (std::vector<ConnectedAccount::Failure> { { "Broken", "https://b.example/feed", "Tech", "timeout" } }));
}

TEST(ConnectedAccount, IdAndProviderAloneGiveTheDefaults)
{
    const auto a = account(R"({"id": "x", "provider": "feedbin"})");
    EXPECT_EQ(a.username, "");
    // A missing status becomes the same value as one that is not recognised.
    EXPECT_EQ(a.status, ConnectedAccountStatus::unknown);
    EXPECT_FALSE(a.lastSyncedAt);
    EXPECT_FALSE(a.nextSyncAt);
    EXPECT_FALSE(a.createdAt);
    EXPECT_EQ(a.pendingRemovals, 0);
    EXPECT_EQ(a.counts, ConnectedAccount::Counts {});
    EXPECT_TRUE(a.folders.empty());
    EXPECT_TRUE(a.failures.empty());
    EXPECT_FALSE(a.syncing);
}

TEST(ConnectedAccount, UnknownProviderStatusAndDatesAreAbsorbed)
{
    // Both dates are strings that cannot be read as dates, one of them empty. They leave the
    // fields without a value instead of failing the account.
    const auto a = account(R"({"id": "x", "provider": "inoreader", "status": "paused",
        "last_synced_at": "March 5, 2024", "created_at": ""})");
    EXPECT_FALSE(a.provider);
    EXPECT_EQ(a.providerID, "inoreader");
    EXPECT_EQ(a.status, ConnectedAccountStatus::unknown);
    EXPECT_FALSE(a.lastSyncedAt);
    EXPECT_FALSE(a.createdAt);
    // Neither provider is recognised, so only the raw provider text tells these two accounts
    // apart.
    EXPECT_NE(a, account(R"({"id": "x", "provider": "inoreader2", "status": "paused"})"));
    // The raw status text is not part of the comparison: "paused" and "unknown" both end up as the
    // unknown status, and the accounts are equal.
    EXPECT_EQ(a, account(R"({"id": "x", "provider": "inoreader", "status": "unknown"})"));

    // The match is exact, so "Active" with a capital is not the active status.
    const std::pair<const char*, ConnectedAccountStatus> statuses[] = {
        { "setup", ConnectedAccountStatus::setup }, { "active", ConnectedAccountStatus::active },
        { "error", ConnectedAccountStatus::error }, { "auth_failed", ConnectedAccountStatus::authFailed },
        { "review", ConnectedAccountStatus::review }, { "Active", ConnectedAccountStatus::unknown },
    };
    for (const auto& [raw, status] : statuses)
        EXPECT_EQ(connectedAccountStatus(QString::fromUtf8(raw)), status) << raw;
}

TEST(ConnectedAccount, WrongTypesAndMissingRequiredKeysFail)
{
    // Tolerance ends at the JSON type: an unreadable date string is absorbed, but a number in its
    // place throws, and so does a numeric status. Faults deep inside folders, counts and failures
    // reach the top as well.
    const char* const broken[] = {
        R"({"provider": "feedbin"})",
        R"({"id": "x"})",
        R"({"id": 5, "provider": "feedbin"})",
        R"({"id": "x", "provider": "feedbin", "status": 1})",
        R"({"id": "x", "provider": "feedbin", "last_synced_at": 1700000000})",
        R"({"id": "x", "provider": "feedbin", "syncing": "true"})",
        R"({"id": "x", "provider": "feedbin", "counts": {"feeds": "1"}})",
        R"({"id": "x", "provider": "feedbin", "folders": [{"channel": {"name": "no id"}}]})",
        R"({"id": "x", "provider": "feedbin", "failures": [{"error": null, "url": 3}]})",
    };
    for (const char* json : broken) {
        EXPECT_THROW(account(json), JSONDecodeError) << json;
        // Wraps the same broken account in a list, which must fail as a whole instead of dropping
        // the entry.
        EXPECT_THROW(decodeService<ConnectedAccountsList>(QByteArray(R"({"accounts": [)") + json + "]}"), JSONDecodeError)
            << json;
    }
}

TEST(ConnectedAccount, NestedDefaults)
{
    // The first folder lists three feeds and gives no count, so its count becomes 3. The second
    // lists one and says 10, so 10 stands. An empty object is a valid feed and counts like the
    // others.
    const auto a = account(R"({"id": "x", "provider": "feedbin", "folders": [
        {"feeds": [{"title": "A"}, {"pending": true}, {}]},
        {"key": "k", "feeds": [{"title": "A"}], "feed_count": 10, "channel": {"id": 7}}],
        "failures": [{"error": null}]})");
    ASSERT_EQ(a.folders.size(), 2u);
    EXPECT_EQ(a.folders[0].key, "");
    EXPECT_FALSE(a.folders[0].skipped);
    EXPECT_FALSE(a.folders[0].channel);
    EXPECT_EQ(a.folders[0].feedCount, 3) << "the listed feeds when no count is given";
    EXPECT_EQ(a.folders[0].feeds[1], (ConnectedAccount::FolderFeed { "", true }));
    EXPECT_EQ(a.folders[1].feedCount, 10);
    EXPECT_EQ(a.folders[1].channel, (ConnectedAccount::ChannelRef { 7, "", "" }));
    // A null error becomes "internal" and the missing texts become empty, but the address stays
    // without a value, so it can be told from an empty one.
    EXPECT_EQ(a.failures, (std::vector<ConnectedAccount::Failure> { { "", std::nullopt, "", "internal" } }));
}

TEST(ConnectedAccountsList, NeedsPollingWhileSyncingOrAdding)
{
    // A missing list and a null one both decode as no accounts, and no accounts means no polling.
    EXPECT_TRUE(decodeService<ConnectedAccountsList>("{}").accounts.empty());
    EXPECT_FALSE(decodeService<ConnectedAccountsList>(R"({"accounts": null})").needsPolling());
    // One account that is syncing or has pending feeds is enough, wherever it stands in the list.
    // Failed feeds alone do not keep the polling going.
    const std::pair<const char*, bool> cases[] = {
        { R"({"accounts": [{"id": "a", "provider": "feedbin"}]})", false },
        { R"({"accounts": [{"id": "a", "provider": "feedbin", "counts": {"pending": 1}}]})", true },
        { R"({"accounts": [{"id": "a", "provider": "feedbin"}, {"id": "b", "provider": "bazqux", "syncing": true}]})", true },
        { R"({"accounts": [{"id": "a", "provider": "feedbin", "counts": {"failed": 4}}]})", false },
    };
    for (const auto& [json, polling] : cases)
        EXPECT_EQ(decodeService<ConnectedAccountsList>(json).needsPolling(), polling) << json;
}

TEST(ConnectedAccountsList, ResponseWrappersNeedEveryKey)
{
    // The two fragments are valid on their own, so each failure below comes from the wrapper's
    // missing or null key and not from its contents.
    const QByteArray accountJSON = R"({"id": "a", "provider": "feedbin"})";
    const QByteArray previewJSON = R"({"folders": [{"key": "k", "name": "n"}]})";
    const auto connection = decodeService<ConnectedAccountConnection>(
        "{\"account\": " + accountJSON + ", \"preview\": " + previewJSON + "}");
    EXPECT_EQ(connection.account.id, "a");
    EXPECT_EQ(connection.preview.folders.size(), 1u);
    EXPECT_EQ(decodeService<ConnectedAccountResponse>("{\"account\": " + accountJSON + "}").account.providerID, "feedbin");
    EXPECT_EQ(decodeService<ConnectedAccountPreviewResponse>("{\"preview\": " + previewJSON + "}").preview.folders[0].key, "k");

    // Unlike the list, the wrappers have no defaults: an absent or null part is an error, even
    // when the other part is valid.
    EXPECT_THROW(decodeService<ConnectedAccountConnection>("{\"account\": " + accountJSON + "}"), JSONDecodeError);
    EXPECT_THROW(decodeService<ConnectedAccountConnection>("{\"preview\": " + previewJSON + "}"), JSONDecodeError);
    EXPECT_THROW(decodeService<ConnectedAccountResponse>(R"({"account": null})"), JSONDecodeError);
    EXPECT_THROW(decodeService<ConnectedAccountPreviewResponse>("{}"), JSONDecodeError);
}

TEST(ConnectedAccountCredentials, EncodesServerAlwaysAndProviderWhenKnown)
{
    // With neither provider nor server set, the provider's key is left out while the server's is
    // written as null.
    ConnectedAccountCredentials credentials { std::nullopt, "ann@example.org", "s3cret", std::nullopt };
    EXPECT_EQ(encoded(credentials), R"({"username":"ann@example.org","password":"s3cret","server_url":null})");
    credentials.provider = ConnectedAccountProvider::freshrss;
    credentials.serverURL = QStringLiteral("https://rss.example.org");
    EXPECT_EQ(encoded(credentials),
        R"({"provider":"freshrss","username":"ann@example.org","password":"s3cret","server_url":"https:\/\/rss.example.org"})");
}

TEST(ConnectedAccountCredentials, DescriptionsHideTheSignIn)
{
    ConnectedAccountCredentials credentials { std::nullopt, "ann@example.org", "s3cret", "https://rss.example.org" };
    // An unset provider shows as a dash. The user name and server are left out altogether, and the
    // password is replaced by a fixed marker.
    EXPECT_EQ(credentials.description(), "ConnectedAccountCredentials(provider: -, password: <redacted>)");
    credentials.provider = ConnectedAccountProvider::theoldreader;
    EXPECT_EQ(credentials.description(), "ConnectedAccountCredentials(provider: theoldreader, password: <redacted>)");
    QString logged;
    // The temporary QDebug writes into the string and is gone by the end of the statement. By
    // default it puts a space after a value, hence the trimming in the comparison.
    QDebug(&logged) << credentials;
    EXPECT_EQ(logged.trimmed(), credentials.description());
    // Searches for each private value separately, so this still fails if the description itself
    // starts to include one of them and the log merely agrees with it.
    EXPECT_FALSE(logged.contains("s3cret") || logged.contains("ann") || logged.contains("rss.example.org"));
}

TEST(ConnectedAccountProvider, CasesNamesAndGroups)
{
    const std::vector<ConnectedAccountProvider> all = ConnectedAccountProvider::allCases();
    // The loop indexes two arrays of four entries by position, so a different number of providers
    // must stop the test here. A new provider needs an entry in both, in the order of allCases().
    ASSERT_EQ(all.size(), 4u);
    const char* const raws[] = { "feedbin", "theoldreader", "bazqux", "freshrss" };
    const char* const names[] = { "Feedbin", "The Old Reader", "BazQux Reader", "FreshRSS" };
    for (size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(all[i].rawValue(), raws[i]);
        EXPECT_EQ(all[i].displayName(), names[i]);
        EXPECT_EQ(ConnectedAccountProvider::fromRawValue(QString::fromUtf8(raws[i])), all[i]);
    }
    // Raw values are matched exactly; the display name "Feedbin" is not one.
    EXPECT_FALSE(ConnectedAccountProvider::fromRawValue(QStringLiteral("Feedbin")));
    // Vectors compare element by element, so the order within a group is checked too, and it
    // follows allCases().
    EXPECT_EQ(ConnectedAccountProvider::providers(ConnectedAccountProvider::Group::web),
        (std::vector<ConnectedAccountProvider> { ConnectedAccountProvider::feedbin, ConnectedAccountProvider::theoldreader,
            ConnectedAccountProvider::bazqux }));
    EXPECT_EQ(ConnectedAccountProvider::providers(ConnectedAccountProvider::Group::selfHosted),
        (std::vector<ConnectedAccountProvider> { ConnectedAccountProvider::freshrss }));
}

TEST(ConnectedAccountProvider, NormalizedServerURL)
{
    const std::pair<const char*, const char*> cases[] = {
        { "  \n", "" },
        { "http://rss.local:8080", "http://rss.local:8080" },
        { "ftp+tls://x", "ftp+tls://x" },
        { " rss.example.org:8443/api ", "https://rss.example.org:8443/api" },
        { "localhost", "https://localhost" },
        { "1http://x", "https://1http://x" },
    };
    for (const auto& [input, output] : cases)
        EXPECT_EQ(ConnectedAccountProvider::normalizedServerURL(QString::fromUtf8(input)), output) << input;
}

TEST_F(ProviderIcons, EveryProviderHasItsOwnTileNamedForIt)
{
    for (const ConnectedAccountProvider provider : ConnectedAccountProvider::allCases()) {
        const auto icon = provider.icon(20);
        EXPECT_FALSE(icon.image.isNull()) << provider.rawValue().toStdString();
        EXPECT_EQ(icon.size, 20);
        EXPECT_EQ(icon.accessibilityDescription, provider.displayName());
        // Asks for the real pixmap, since an icon that is not null may still fail to draw at the
        // requested size.
        EXPECT_EQ(icon.image.pixmap(QSize(20, 20)).size(), QSize(20, 20));
    }
}

TEST_F(ProviderIcons, DarkTilesFollowTheAppearanceAtEveryDrawing)
{
    // This directory gets the light tile only, which gives an icon whose dark tile is missing. The
    // copy is asserted because without it the icon would have no artwork and the comparisons below
    // would mean nothing.
    QTemporaryDir lightOnly;
    ASSERT_TRUE(QFile::copy(QStringLiteral(":/Icons/ConnectedAccounts/feedbin.svg"), lightOnly.filePath(QStringLiteral("feedbin.svg"))));
    const auto feedbin = ConnectedAccountProvider(ConnectedAccountProvider::feedbin).icon(64);
    const auto feedbinWithoutDark = ConnectedAccountProvider(ConnectedAccountProvider::feedbin).icon(64, lightOnly.path());
    const auto bazqux = ConnectedAccountProvider(ConnectedAccountProvider::bazqux).icon(64);
    // Both light colours must be sampled before the palette changes, as the later checks compare
    // against them.
    const QColor feedbinLight = tileColour(feedbin.image);
    const QColor bazquxLight = tileColour(bazqux.image);
    EXPECT_EQ(tileColour(feedbinWithoutDark.image), feedbinLight);
    useDarkPalette();
    // The icon was created under the light palette and is not rebuilt, so the choice of tile has
    // to happen while drawing, not when icon() is called.
    EXPECT_LT(tileColour(feedbin.image).lightness(), feedbinLight.lightness()) << "the same icon redraws dark";
    EXPECT_EQ(tileColour(feedbinWithoutDark.image), feedbinLight) << "a missing dark tile leaves the light one";
    EXPECT_EQ(tileColour(bazqux.image), bazquxLight) << "no dark tile: the light one stays";
}

TEST_F(ProviderIcons, TheRoundedCornersOfEveryTileAreSeeThroughAtEveryPixelRatio)
{
    // The light rows must come first: nothing restores the palette between rows, so each row after
    // a dark one would be dark as well.
    const struct {
        qreal ratio;
        bool dark;
    } cases[] = { { 1.0, false }, { 2.0, false }, { 1.0, true }, { 2.0, true } };
    for (const auto& c : cases) {
        if (c.dark)
            useDarkPalette();
        for (const ConnectedAccountProvider provider : ConnectedAccountProvider::allCases()) {
            SCOPED_TRACE(provider.rawValue().toStdString() + " at " + std::to_string(c.ratio) + (c.dark ? " dark" : " light"));
            const QSize size(40, 40);
            {
                // Memory just freed from an opaque image of the same size, which a pixmap that is
                // not cleared would show through.
                QImage opaque(size * c.ratio, QImage::Format_ARGB32_Premultiplied);
                // The block ends right after this, which releases the memory before the icon is
                // drawn.
                opaque.fill(Qt::red);
            }
            const QPixmap pixmap = provider.icon(40).image.pixmap(size, c.ratio);
            // At ratio 2 a 40-point icon must give 80 pixels each way, not 40 pixels stretched.
            EXPECT_EQ(pixmap.size(), size * c.ratio) << "drawn at the screen's own resolution";
            EXPECT_EQ(pixmap.devicePixelRatio(), c.ratio);
            const QImage image = pixmap.toImage();
            // The tile is square, so the last column index serves as the last row index too, for
            // example 79 at ratio 2.
            const int last = image.width() - 1;
            for (const QPoint corner : { QPoint(0, 0), QPoint(last, 0), QPoint(0, last), QPoint(last, last) })
                EXPECT_EQ(qAlpha(image.pixel(corner)), 0) << corner.x() << "," << corner.y();
            // Without this an entirely transparent pixmap would pass the corner checks.
            EXPECT_GT(qAlpha(image.pixel(image.rect().center())), 0) << "the artwork itself is drawn";
        }
    }
}

TEST_F(ProviderIcons, MissingArtworkFallsBackToAPersonSymbol)
{
    QTemporaryDir empty;
    // The directory exists but holds no tiles, so the provider is valid and only its artwork is
    // missing.
    const auto icon = ConnectedAccountProvider(ConnectedAccountProvider::bazqux).icon(32, empty.path());
    EXPECT_EQ(icon.size, 32);
    // The symbol does not carry the provider's name, unlike a real tile, but it keeps the
    // requested size.
    EXPECT_TRUE(icon.accessibilityDescription.isEmpty());
    // Whether the symbol can be found depends on the icon theme of the system, so a null image is
    // accepted and the name is checked only when there is one.
    EXPECT_TRUE(icon.image.isNull() || icon.image.name() == "avatar-default");
}
