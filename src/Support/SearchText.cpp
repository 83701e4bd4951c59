#include "Support/SearchText.h"

#include "Networking/Feed.h"

#include <QLocale>
#include <QRegularExpression>

std::vector<SearchText::Part> SearchText::parts(const QString& text)
{
    static const QRegularExpression markElement(QStringLiteral("<mark>([\\s\\S]*?)</mark>"));
    std::vector<Part> result;
    qsizetype cursor = 0;
    auto matches = markElement.globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        if (cursor < match.capturedStart())
            result.push_back({ text.mid(cursor, match.capturedStart() - cursor), false });
        result.push_back({ match.captured(1), true });
        cursor = match.capturedEnd();
    }
    if (cursor < text.size())
        result.push_back({ text.mid(cursor), false });
    return result;
}

std::vector<Feed> SearchText::matchingFeeds(const std::vector<Feed>& feeds, const QString& query)
{
    std::vector<Feed> available;
    std::copy_if(feeds.begin(), feeds.end(), std::back_inserter(available),
        [](const Feed& feed) { return !feed.isUnavailable; });
    return matching(available, query, [](const Feed& feed) { return feed.title; },
        [](const Feed& feed) { return feed.id; });
}

SearchText::Query SearchText::prepare(const QString& query)
{
    Query prepared { normalize(query.trimmed()), {} };
    QString word;
    for (const QChar c : std::as_const(prepared.normalized)) {
        if (c.isSpace()) {
            if (!word.isEmpty())
                prepared.words.append(std::exchange(word, QString()));
        } else {
            word.append(c);
        }
    }
    if (!word.isEmpty())
        prepared.words.append(word);
    return prepared;
}

QString SearchText::normalize(const QString& text)
{
    // Compatibility decomposition turns ligatures and full-width forms into plain letters and
    // splits accented letters, so that dropping the combining marks removes the accents.
    const QList<uint> codePoints = text.normalized(QString::NormalizationForm_KD).toUcs4();
    QString stripped;
    stripped.reserve(codePoints.size());
    for (const uint codePoint : codePoints) {
        if (QChar::category(codePoint) == QChar::Mark_NonSpacing)
            continue;
        const char32_t c = codePoint;
        stripped.append(QString::fromUcs4(&c, 1));
    }
    return stripped.toCaseFolded().normalized(QString::NormalizationForm_D);
}

bool SearchText::containsAll(const QString& normalizedTitle, const QStringList& words)
{
    return std::all_of(words.begin(), words.end(),
        [&](const QString& word) { return normalizedTitle.contains(word); });
}

int SearchText::rank(const QString& normalizedTitle, const QString& normalizedQuery)
{
    if (normalizedTitle == normalizedQuery)
        return 0;
    if (normalizedTitle.startsWith(normalizedQuery))
        return 1;
    return 2;
}

QCollator SearchText::titleCollator()
{
    QCollator collator { QLocale() };
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(true);
    return collator;
}
