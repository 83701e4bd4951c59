/*
 * Checks the two directions of OPML file transfer. For an upload, the file and an optional plan
 * become a multipart body whose parts are split by a boundary. For an export, a file name is taken
 * from a response header and cleaned before use, or made from the date. Both directions treat the
 * name as text that may hold quotes, control characters or path separators.
 */
#include "Networking/OPMLUpload.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QTimeZone>
#include <gtest/gtest.h>

TEST(OPMLUpload, BodyWithoutPlanHasOneFilePart)
{
    // A short fixed boundary lets the whole body be written out. Each part opens with two dashes
    // and the boundary, and the last line adds two more dashes at its end; the CR LF pairs are
    // part of the format.
    const OPMLUpload upload { "<opml/>", QStringLiteral("subs.opml"), QStringLiteral("B") };
    EXPECT_EQ(upload.multipartBody(),
        QByteArray("--B\r\n"
                   "Content-Disposition: form-data; name=\"file\"; filename=\"subs.opml\"\r\n"
                   "Content-Type: text/x-opml\r\n"
                   "\r\n"
                   "<opml/>\r\n"
                   "--B--\r\n"));
}

TEST(OPMLUpload, BodyWithPlanAddsTheJSONPart)
{
    // The content holds a line break and a zero byte, so its length of 6 is given; without it the
    // array would end at the zero byte. The body must carry these bytes through unchanged.
    const OPMLUpload upload { QByteArray("a\r\nb\0c", 6), QStringLiteral("x.opml"), QStringLiteral("QuenlarkOPML-1") };
    EXPECT_EQ(upload.multipartBody(QByteArray(R"({"folders":[]})")),
        QByteArray("--QuenlarkOPML-1\r\n"
                   "Content-Disposition: form-data; name=\"file\"; filename=\"x.opml\"\r\n"
                   "Content-Type: text/x-opml\r\n"
                   "\r\n")
            + QByteArray("a\r\nb\0c", 6)
            + QByteArray("\r\n"
                         "--QuenlarkOPML-1\r\n"
                         "Content-Disposition: form-data; name=\"plan\"\r\n"
                         "Content-Type: application/json\r\n"
                         "\r\n"
                         "{\"folders\":[]}\r\n"
                         "--QuenlarkOPML-1--\r\n"));
}

// Characters that could end the quoted name or start a new header line are dropped, not escaped.
// The second case would otherwise add a Content-Type line of its own, and a backslash at the end
// would escape the closing quote. Letters beyond ASCII stay and are sent as UTF-8.
TEST(OPMLUpload, FileNameCannotBreakOutOfItsHeader)
{
    const std::pair<QString, QByteArray> cases[] = {
        { QStringLiteral("a\"b.opml"), "ab.opml" },
        { QStringLiteral("a\r\nContent-Type: x\".opml"), "aContent-Type: x.opml" },
        { QStringLiteral("Abonnements été.opml"), "Abonnements \xC3\xA9t\xC3\xA9.opml" },
        { QStringLiteral("ends in a backslash\\"), "ends in a backslash" },
        { QStringLiteral("tab\tbell\u0007del\u007Fnext line\u0085.opml"), "tabbelldelnext line.opml" },
    };
    for (const auto& [name, sent] : cases) {
        const OPMLUpload upload { "", name, QStringLiteral("B") };
        // The closing quote and line end are part of the search, so anything left over after the
        // name fails the check.
        EXPECT_TRUE(upload.multipartBody().contains("filename=\"" + sent + "\"\r\n")) << name.toStdString();
    }
}

TEST(OPMLUpload, NewBoundaryIsPrefixedUpperCaseUUID)
{
    // Anchored at both ends, so braces around the UUID or lower-case digits would not match.
    static const QRegularExpression form(QStringLiteral("^QuenlarkOPML-[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"));
    const QString boundary = OPMLUpload::newBoundary();
    EXPECT_TRUE(form.match(boundary).hasMatch()) << boundary.toStdString();
    // Each call must make a new value, so one boundary is not shared between uploads.
    EXPECT_NE(boundary, OPMLUpload::newBoundary());
}

TEST(OPMLUpload, FilenameFromContentDisposition)
{
    // Only a quoted, non-empty value after a lower-case filename= is accepted, and its closing
    // quote must be there. The unquoted, upper-case and filename*= forms give no name, so a caller
    // has to be ready for none.
    const std::pair<std::optional<QString>, std::optional<QString>> cases[] = {
        { std::nullopt, std::nullopt },
        { QStringLiteral("attachment; filename=\"subs.opml\""), QStringLiteral("subs.opml") },
        { QStringLiteral("attachment; filename=\"a b.opml\"; size=3"), QStringLiteral("a b.opml") },
        { QStringLiteral("attachment; filename=subs.opml"), std::nullopt },
        { QStringLiteral("attachment; filename=\"subs.opml"), std::nullopt },
        { QStringLiteral("attachment; filename=\"\""), std::nullopt },
        { QStringLiteral("attachment; FILENAME=\"subs.opml\""), std::nullopt },
        { QStringLiteral("attachment; filename*=UTF-8''x.opml"), std::nullopt },
    };
    for (const auto& [header, name] : cases)
        EXPECT_EQ(OPMLUpload::filenameFromContentDisposition(header), name) << header.value_or("(none)").toStdString();
}

TEST(OPMLUpload, ExportNamesAreSafeBaseNames)
{
    // One emoji takes two UTF-16 units in a QString, so cutting at a fixed length could leave half
    // a character.
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    // Names are limited to 80 units, extension included: 200 letters plus ".opml" become 75 + 5.
    // With emoji, 75 units are left for the stem, so 37 fit (74 units) and the result is 79 long.
    // An extension too long to keep is cut off with the rest. A name with nothing left after
    // cleaning gives no name, not an empty one.
    const std::pair<QString, std::optional<QString>> cases[] = {
        // Never another folder, never a hidden file.
        { QStringLiteral("../../.bashrc"), QStringLiteral("bashrc") },
        { QStringLiteral("C:\\x\\y.opml"), QStringLiteral("y.opml") },
        { QStringLiteral(" . .profile "), QStringLiteral("profile") },
        { QStringLiteral("dir/"), std::nullopt },
        { QStringLiteral(".."), std::nullopt },
        { QStringLiteral("..."), std::nullopt },
        // Nothing that hides, reorders or splits what the name shows.
        { QStringLiteral("a\u0001b\tc\u007F.opml"), QStringLiteral("abc.opml") },
        { QStringLiteral("subs\u202Elmpo.sh"), QStringLiteral("subslmpo.sh") },
        { QStringLiteral("a\u2028b\u200B.opml"), QStringLiteral("ab.opml") },
        { QStringLiteral("\u0001"), std::nullopt },
        { QStringLiteral("Abonnements d\u2019\u00E9t\u00E9.opml"), QStringLiteral("Abonnements d\u2019\u00E9t\u00E9.opml") },
        // Bounded, keeping the extension and whole characters.
        { QString(200, QLatin1Char('a')) + QStringLiteral(".opml"), QString(75, QLatin1Char('a')) + QStringLiteral(".opml") },
        { QString(100, QLatin1Char('b')), QString(80, QLatin1Char('b')) },
        { QString(80, QLatin1Char('c')) + QStringLiteral(".a-very-long-extension"), QString(80, QLatin1Char('c')) },
        { emoji.repeated(50) + QStringLiteral(".opml"), emoji.repeated(37) + QStringLiteral(".opml") },
    };
    // The cleaning is tested through the header reader, so it cannot be skipped for names that
    // come from a response.
    for (const auto& [name, safe] : cases) {
        const QString header = QStringLiteral("attachment; filename=\"") + name + QLatin1Char('"');
        EXPECT_EQ(OPMLUpload::filenameFromContentDisposition(header), safe) << name.toStdString();
    }
}

TEST(OPMLUpload, DefaultExportNameUsesTheUTCDay)
{
    // 23:30 UTC on the 5th is already 04:30 on the 6th at UTC+5, yet the name must keep the 5th.
    const QDateTime lateInUTC(QDate(2024, 3, 5), QTime(23, 30), QTimeZone::utc());
    EXPECT_EQ(OPMLUpload::defaultExportFilename(lateInUTC), "quenlark-subscriptions-2024-03-05.opml");
    EXPECT_EQ(OPMLUpload::defaultExportFilename(lateInUTC.toTimeZone(QTimeZone(5 * 3600))),
        "quenlark-subscriptions-2024-03-05.opml");
    // The reverse case: 01:00 on the 6th at UTC+3 is 22:00 UTC on the 5th.
    EXPECT_EQ(OPMLUpload::defaultExportFilename(QDateTime(QDate(2024, 3, 6), QTime(1, 0), QTimeZone(3 * 3600))),
        "quenlark-subscriptions-2024-03-05.opml");
}
