#pragma once

#include <QString>
#include <QStringList>

// A request path with wildcards, compared segment by segment on the percent-encoded path:
// "*" stands for exactly one segment, "**" for any number of segments, none included.
// "/api/v1/feeds/*" takes "/api/v1/feeds/42"; "/api/v1/**" takes everything under "/api/v1".
class PathPattern {
public:
    explicit PathPattern(const QString& pattern);

    bool matches(const QString& path) const;
    const QString& text() const { return m_text; }

private:
    static bool matchFrom(const QStringList& pattern, qsizetype p, const QStringList& path, qsizetype s);

    QString m_text;
    QStringList m_segments;
};
