#pragma once

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFuture>
#include <QImage>
#include <QTemporaryDir>
#include <sys/stat.h>

#include "support/Await.h"

// A fresh folder for one cache test, and ways to age its files.
struct CacheTestFolder {
    QTemporaryDir root;

    QString path(const QString& name = QStringLiteral("cache")) const { return root.path() + u'/' + name; }

    static int fileCount(const QString& folder)
    {
        return int(QDir(folder).entryList(QDir::Files | QDir::NoDotAndDotDot).size());
    }

    // The picture a background read gives, once it is there.
    static QImage result(QFuture<QImage> future)
    {
        testing_support::waitUntil([&future] { return future.isFinished(); });
        return future.result();
    }

    // The permission bits of `path`.
    static unsigned mode(const QString& path)
    {
        struct stat info {};
        ::stat(QFile::encodeName(path).constData(), &info);
        return info.st_mode & 0777;
    }

    // Sets the modification time of `file` to `secondsAgo` seconds before now.
    static void age(const QString& file, int secondsAgo)
    {
        QFile f(file);
        f.open(QIODevice::ReadWrite);
        f.setFileTime(QDateTime::currentDateTime().addSecs(-secondsAgo), QFileDevice::FileModificationTime);
    }
};
