#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QSet>

// Memory figures of a process, or of it and every process it started, from /proc, in MiB as
// smaps_rollup gives them: resident (Rss), proportional (Pss), private (Private_Clean and
// Private_Dirty: what the process alone holds) and anonymous (Anonymous: its heaps, stacks
// and other memory no file backs).
namespace process_memory {

struct Sizes {
    double rssMiB = 0;
    double pssMiB = 0;
    double privateMiB = 0;
    double anonymousMiB = 0;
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
        const double mib = fields[1].toDouble() / 1024;
        if (fields[0] == "Rss:")
            sizes.rssMiB = mib;
        else if (fields[0] == "Pss:")
            sizes.pssMiB = mib;
        else if (fields[0] == "Private_Clean:" || fields[0] == "Private_Dirty:")
            sizes.privateMiB += mib;
        else if (fields[0] == "Anonymous:")
            sizes.anonymousMiB = mib;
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

// Every process `root` started, and those they started, at any depth.
inline QList<qint64> descendantsOf(qint64 root)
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
    QList<qint64> descendants;
    for (bool grew = true; grew;) {
        grew = false;
        for (auto it = others.begin(); it != others.end();) {
            if (tree.contains(parentOf(*it))) {
                tree.insert(*it);
                descendants.append(*it);
                it = others.erase(it);
                grew = true;
            } else {
                ++it;
            }
        }
    }
    return descendants;
}

// `root` and all its descendants, summed.
inline Sizes ofTree(qint64 root)
{
    Sizes total = of(root);
    for (const qint64 pid : descendantsOf(root)) {
        const Sizes sizes = of(pid);
        total.rssMiB += sizes.rssMiB;
        total.pssMiB += sizes.pssMiB;
        total.privateMiB += sizes.privateMiB;
        total.anonymousMiB += sizes.anonymousMiB;
    }
    return total;
}

// What the process tree of `root` costs the machine: the resident size of `root` and the
// private memory of each of its descendants (the libraries and buffers they share are
// resident already, or shared with others).
inline double footprintOfTree(qint64 root)
{
    double mib = of(root).rssMiB;
    for (const qint64 pid : descendantsOf(root))
        mib += of(pid).privateMiB;
    return mib;
}

} // namespace process_memory
