#include "Networking/OPMLUpload.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QTimeZone>
#include <gtest/gtest.h>

TEST(OPMLUpload, BodyWithoutPlanHasOneFilePart)
{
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

TEST(OPMLUpload, FileNameCannotBreakOutOfItsHeader)
{
    const std::pair<QString, QByteArray> cases[] = {
        { QStringLiteral("a\"b.opml"), "ab.opml" },
        { QStringLiteral("a\r\nContent-Type: x\".opml"), "aContent-Type: x.opml" },
        { QStringLiteral("Abonnements été.opml"), "Abonnements \xC3\xA9t\xC3\xA9.opml" },
    };
    for (const auto& [name, sent] : cases) {
        const OPMLUpload upload { "", name, QStringLiteral("B") };
        EXPECT_TRUE(upload.multipartBody().contains("filename=\"" + sent + "\"\r\n")) << name.toStdString();
    }
}

TEST(OPMLUpload, NewBoundaryIsPrefixedUpperCaseUUID)
{
    static const QRegularExpression form(QStringLiteral("^QuenlarkOPML-[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"));
    const QString boundary = OPMLUpload::newBoundary();
    EXPECT_TRUE(form.match(boundary).hasMatch()) << boundary.toStdString();
    EXPECT_NE(boundary, OPMLUpload::newBoundary());
}

TEST(OPMLUpload, FilenameFromContentDisposition)
{
    const std::pair<std::optional<QString>, std::optional<QString>> cases[] = {
        { std::nullopt, std::nullopt },
        { QStringLiteral("attachment; filename=\"subs.opml\""), QStringLiteral("subs.opml") },
        { QStringLiteral("attachment; filename=\"a b.opml\"; size=3"), QStringLiteral("a b.opml") },
        { QStringLiteral("attachment; filename=subs.opml"), std::nullopt },
        { QStringLiteral("attachment; filename=\"subs.opml"), std::nullopt },
        { QStringLiteral("attachment; filename=\"\""), std::nullopt },
        { QStringLiteral("attachment; FILENAME=\"subs.opml\""), std::nullopt },
        { QStringLiteral("attachment; filename*=UTF-8''x.opml"), std::nullopt },
        // A server-chosen name never names another folder.
        { QStringLiteral("attachment; filename=\"../../.bashrc\""), QStringLiteral(".bashrc") },
        { QStringLiteral("attachment; filename=\"C:\\\\x\\\\y.opml\""), QStringLiteral("y.opml") },
        { QStringLiteral("attachment; filename=\"dir/\""), std::nullopt },
        { QStringLiteral("attachment; filename=\"..\""), std::nullopt },
    };
    for (const auto& [header, name] : cases)
        EXPECT_EQ(OPMLUpload::filenameFromContentDisposition(header), name) << header.value_or("(none)").toStdString();
}

TEST(OPMLUpload, DefaultExportNameUsesTheUTCDay)
{
    const QDateTime lateInUTC(QDate(2024, 3, 5), QTime(23, 30), QTimeZone::utc());
    EXPECT_EQ(OPMLUpload::defaultExportFilename(lateInUTC), "quenlark-subscriptions-2024-03-05.opml");
    EXPECT_EQ(OPMLUpload::defaultExportFilename(lateInUTC.toTimeZone(QTimeZone(5 * 3600))),
        "quenlark-subscriptions-2024-03-05.opml");
    EXPECT_EQ(OPMLUpload::defaultExportFilename(QDateTime(QDate(2024, 3, 6), QTime(1, 0), QTimeZone(3 * 3600))),
        "quenlark-subscriptions-2024-03-05.opml");
}
