/*
 * Splits pattern and path at "/" and compares them in step, so a leading slash gives both an empty
 * first segment.
 */
#include "PathPattern.h"

PathPattern::PathPattern(const QString& pattern)
    : m_text(pattern)
    , m_segments(pattern.split(QLatin1Char('/')))
{
}

bool PathPattern::matches(const QString& path) const
{
    return matchFrom(m_segments, 0, path.split(QLatin1Char('/')), 0);
}

bool PathPattern::matchFrom(const QStringList& pattern, qsizetype p, const QStringList& path, qsizetype s)
{
    for (; p < pattern.size(); ++p, ++s) {
        if (pattern[p] == QLatin1String("**")) {
            for (qsizetype rest = s; rest <= path.size(); ++rest) {
                if (matchFrom(pattern, p + 1, path, rest))
                    return true;
            }
            return false;
        }
        if (s >= path.size())
            return false;
        if (pattern[p] != QLatin1String("*") && pattern[p] != path[s])
            return false;
    }
    return s == path.size();
}
