#include "UI/Collections/TitleBalancer.h"

#include <algorithm>

namespace TitleBalancer {

QStringList lines(const QStringList& words, qreal limit, const Measure& measure)
{
    QStringList result;
    QString line;
    for (const QString& word : words) {
        if (line.isEmpty()) {
            line = word;
            continue;
        }
        const QString candidate = line + QLatin1Char(' ') + word;
        if (measure(candidate) > limit) {
            result << line;
            line = word;
        } else {
            line = candidate;
        }
    }
    if (!line.isEmpty())
        result << line;
    return result;
}

QString balance(const QString& title, qreal width, const Measure& measure)
{
    const QStringList words = title.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const qsizetype target = lines(words, width, measure).size();
    qreal widest = 0;
    for (const QString& word : words)
        widest = std::max(widest, measure(word));
    // A box narrower than the widest word leaves nothing to search: the bounds meet at the
    // full width rather than crossing, which would break at a width wider than the box.
    qreal low = words.isEmpty() ? width : std::min(widest, width);
    qreal high = width;
    for (int step = 0; step < 12; ++step) {
        const qreal middle = (high + low) / 2;
        if (lines(words, middle, measure).size() > target)
            low = middle;
        else
            high = middle;
    }
    return lines(words, high, measure).join(QLatin1Char('\n'));
}

} // namespace TitleBalancer
