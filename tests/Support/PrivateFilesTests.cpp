#include "Support/PrivateFiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>

namespace {

constexpr qint64 limit = 64;

TEST(PrivateFiles, ReadsAFileUpToItsLimitAndNothingLarger)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    struct Case {
        const char* name;
        QByteArray bytes;
        bool read;
    };
    const Case cases[] = {
        { "empty", QByteArray(), true },
        { "small", QByteArrayLiteral("{\"a\": 1}"), true },
        { "at the limit", QByteArray(limit, 'x'), true },
        { "one byte more", QByteArray(limit + 1, 'x'), false },
        { "far larger", QByteArray(limit * 100, 'x'), false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = folder.filePath(QString::fromLatin1(c.name));
        ASSERT_TRUE(PrivateFiles::writeFile(path, c.bytes));
        const std::optional<QByteArray> read = PrivateFiles::readFile(path, limit);
        ASSERT_EQ(read.has_value(), c.read);
        if (c.read) {
            EXPECT_EQ(*read, c.bytes);
        }
    }
    EXPECT_FALSE(PrivateFiles::readFile(folder.filePath(QStringLiteral("missing")), limit));
}

// A pipe claims no size: what it holds is read to one byte past the limit, no further.
TEST(PrivateFiles, ReadsAPipeThatClaimsNoSizeUpToItsLimit)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    for (const qint64 size : { qint64(10), limit, limit + 1, limit * 10 }) {
        SCOPED_TRACE(size);
        const QByteArray path = folder.filePath(QStringLiteral("pipe-%1").arg(size)).toLocal8Bit();
        ASSERT_EQ(mkfifo(path.constData(), 0600), 0);
        std::thread writer([&path, size] {
            QFile pipe(QString::fromLocal8Bit(path));
            if (pipe.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
                pipe.write(QByteArray(size, 'p'));
        });
        const std::optional<QByteArray> read = PrivateFiles::readFile(QString::fromLocal8Bit(path), limit);
        writer.join();
        ASSERT_EQ(read.has_value(), size <= limit);
        if (read) {
            EXPECT_EQ(*read, QByteArray(size, 'p'));
        }
    }
}

} // namespace
