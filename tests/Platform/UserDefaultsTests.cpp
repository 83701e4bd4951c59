#include "Platform/UserDefaults.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(UserDefaults, KeepsTypesAndExactKeysAcrossReload)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("nested/defaults.json"));
    {
        UserDefaults defaults(path);
        defaults.setValue(QStringLiteral("speechRate"), 0.75);
        defaults.setValue(QStringLiteral("appearance"), QStringLiteral("1"));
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
    EXPECT_FALSE(reloaded.string(QStringLiteral("speechRate")).has_value());
    EXPECT_EQ(QFile::permissions(path) & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);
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
    defaults.setValue(QStringLiteral("readerMode"), QStringLiteral("web"));
    EXPECT_EQ(UserDefaults(path).string(QStringLiteral("readerMode")), QStringLiteral("web"));
}
