/*
 * Checks a store of settings kept as a JSON file: what it reads back, whom it lets read the file
 * and its folders, and how it copes with a file it can't use. Each test works in its own temporary
 * folder. Values are checked through a second object on the same path, which can know them only
 * from the disk.
 */
#include "Platform/UserDefaults.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(UserDefaults, KeepsTypesAndExactKeysAcrossReload)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("nested/defaults.json"));
    {
        // The scope ends this object before the file is read again.
        UserDefaults defaults(path);
        defaults.setValue(QStringLiteral("speechRate"), 0.75);
        defaults.setValue(QStringLiteral("appearance"), QStringLiteral("1"));
        // The two keys differ only in the final slash and must stay two entries, so keys can't be
        // normalised as addresses.
        defaults.setValue(QStringLiteral("oauthClientID.https://a.example/"), QStringLiteral("one"));
        defaults.setValue(QStringLiteral("oauthClientID.https://a.example"), QStringLiteral("two"));
        defaults.setValue(QStringLiteral("flag"), true);
        defaults.remove(QStringLiteral("flag"));
    }
    UserDefaults reloaded(path);
    EXPECT_TRUE(reloaded.value(QStringLiteral("speechRate")).isDouble());
    EXPECT_TRUE(reloaded.value(QStringLiteral("appearance")).isString());
    EXPECT_EQ(reloaded.string(QStringLiteral("oauthClientID.https://a.example/")), QStringLiteral("one"));
    EXPECT_EQ(reloaded.string(QStringLiteral("oauthClientID.https://a.example")), QStringLiteral("two"));
    EXPECT_TRUE(reloaded.value(QStringLiteral("flag")).isUndefined());
    // A number is not turned into text: asking for it as a string gives no value.
    EXPECT_FALSE(reloaded.string(QStringLiteral("speechRate")).has_value());
    EXPECT_EQ(QFile::permissions(path) & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);
}

TEST(UserDefaults, EveryFolderItMakesIsPrivate)
{
    QTemporaryDir dir;
    UserDefaults(dir.filePath(QStringLiteral("org/app/defaults.json"))).setValue(QStringLiteral("flag"), true);
    const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
        | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    // Both levels are missing at first, so the permissions must be right on the intermediate
    // folder as well as on the last one.
    for (const char* folder : { "org", "org/app" }) {
        const QFileInfo info(dir.filePath(QLatin1String(folder)));
        ASSERT_TRUE(info.isDir()) << folder;
        EXPECT_EQ(info.permissions() & others, 0) << folder;
    }
}

TEST(UserDefaults, AnOversizedFileStartsEmptyAndIsReplacedByTheNextWrite)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("defaults.json"));
    const QByteArray json("{\"readerMode\": \"web\"}");
    // The limit is inclusive: a file of exactly that size is read, one byte more is not.
    for (const qint64 size : { UserDefaults::fileByteLimit, UserDefaults::fileByteLimit + 1 }) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Valid all the same: the white space only makes it larger.
        file.write(json + QByteArray(size - json.size(), ' '));
        // Closing flushes the buffered bytes, which must be on disk before the store reads them.
        file.close();
        const bool fits = size <= UserDefaults::fileByteLimit;
        UserDefaults defaults(path);
        EXPECT_EQ(defaults.string(QStringLiteral("readerMode")).has_value(), fits) << size;
        defaults.setValue(QStringLiteral("flag"), true);
        // The store object is still alive here, so setValue() itself has written the file. Either
        // way the padding is gone, and a few short entries stay below 100 bytes.
        EXPECT_LT(QFileInfo(path).size(), 100) << size;
        EXPECT_TRUE(UserDefaults(path).boolean(QStringLiteral("flag"))) << size;
    }
}

TEST(UserDefaults, UnreadableFileStartsEmpty)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("defaults.json"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("{not json");
    file.close();
    UserDefaults defaults(path);
    EXPECT_TRUE(defaults.value(QStringLiteral("anything")).isUndefined());
    // A file that did not parse must not block later writes.
    defaults.setValue(QStringLiteral("readerMode"), QStringLiteral("web"));
    EXPECT_EQ(UserDefaults(path).string(QStringLiteral("readerMode")), QStringLiteral("web"));
}
