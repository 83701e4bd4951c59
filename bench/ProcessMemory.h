#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QSet>

// Memory figures of a process, or of it and every process it started, from /proc: resident
// (Rss) and proportional (Pss) sizes in MiB, as smaps_rollup gives them.
namespace process_memory {

struct Sizes {
    double rssMiB = 0;
    double pssMiB = 0;
};

inline Sizes of(qint64 pid)
{
    QFile rollup(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
    Sizes sizes;
    if (!rollup.open(QIODevice::ReadOnly))
        return sizes;
    for (const QByteArray& line : rollup.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 2)
            continue;
        if (fields[0] == "Rss:")
            sizes.rssMiB = fields[1].toDouble() / 1024;
        else if (fields[0] == "Pss:")
            sizes.pssMiB = fields[1].toDouble() / 1024;
    }
    return sizes;
}

// The parent of `pid`, 0 when it cannot be read.
inline qint64 parentOf(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    // The name in parentheses may hold spaces: the fields after its last ")" are fixed.
    const QByteArray text = stat.readAll();
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() : 0;
}

// `root` and all its descendants, summed.
inline Sizes ofTree(qint64 root)
{
    QSet<qint64> tree { root };
    QList<qint64> others;
    for (const QString& name : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const qint64 pid = name.toLongLong(&number);
        if (number && pid != root)
            others.append(pid);
    }
    // Parents come before their children in no particular order: repeat until nothing joins.
    for (bool grew = true; grew;) {
        grew = false;
        for (auto it = others.begin(); it != others.end();) {
            if (tree.contains(parentOf(*it))) {
                tree.insert(*it);
                it = others.erase(it);
                grew = true;
            } else {
                ++it;
            }
        }
    }
    Sizes total;
    for (const qint64 pid : tree) {
        const Sizes sizes = of(pid);
        total.rssMiB += sizes.rssMiB;
        total.pssMiB += sizes.pssMiB;
    }
    return total;
}

} // namespace process_memory
