/*
 * Finds titles that contain every word of a query, ignoring case and accents. The constructor
 * folds each title once and fixes the alphabetical order; matching() folds the query the same way,
 * filters in that order and then ranks the hits. It remembers the last query and its matches to
 * speed up typing, so calls on one object must not overlap.
 */
#include "Support/TitleIndex.h"

#include <QCollator>
#include <QLocale>
#include <algorithm>
#include <numeric>

TitleIndex::TitleIndex(const std::vector<Entry>& entries)
{
    // The order of titles as people expect it: letter case ignored, digit runs by value.
    QCollator collator { QLocale() };
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(true);
    // Sort keys are made once per title, which spares the sort from collating the same strings
    // again in each comparison.
    std::vector<QCollatorSortKey> keys;
    keys.reserve(entries.size());
    m_folded.reserve(entries.size());
    for (const Entry& entry : entries) {
        m_folded.push_back(fold(entry.title));
        keys.push_back(collator.sortKey(entry.title));
    }
    m_titleOrder.resize(entries.size());
    std::iota(m_titleOrder.begin(), m_titleOrder.end(), 0);
    std::stable_sort(m_titleOrder.begin(), m_titleOrder.end(), [&](int a, int b) {
        const int byTitle = keys[size_t(a)].compare(keys[size_t(b)]);
        if (byTitle != 0)
            return byTitle < 0;
        // Titles that collate as equal, such as "News" and "news", are ordered by id, so the
        // result does not depend on the input order.
        return entries[size_t(a)].id < entries[size_t(b)].id;
    });
}

std::vector<int> TitleIndex::matching(const QString& query)
{
    const Query q = prepare(query);
    // A blank query matches nothing and forgets the last one, so the next search starts from all
    // titles.
    if (q.folded.isEmpty()) {
        m_lastQuery.clear();
        m_lastMatches.clear();
        return {};
    }
    std::vector<int> matches;
    if (q.folded == m_lastQuery) {
        matches = m_lastMatches;
    } else {
        // Every word of a longer query holds a word of the shorter one, so it matches a subset.
        const bool narrows = !m_lastQuery.isEmpty() && q.folded.startsWith(m_lastQuery);
        for (const int entry : narrows ? m_lastMatches : m_titleOrder) {
            if (holdsAll(entry, q.words))
                matches.push_back(entry);
        }
    }
    // Each group is filled in title order and keeps it, so the joined result is alphabetical
    // within each rank.
    std::vector<int> ranked[3];
    for (const int entry : matches)
        ranked[rank(entry, q.folded)].push_back(entry);
    m_lastQuery = q.folded;
    // Saved before ranking, in title order, because a narrower query filters this list and relies
    // on that order.
    m_lastMatches = std::move(matches);
    std::vector<int> result = std::move(ranked[0]);
    result.insert(result.end(), ranked[1].begin(), ranked[1].end());
    result.insert(result.end(), ranked[2].begin(), ranked[2].end());
    return result;
}

TitleIndex::Query TitleIndex::prepare(const QString& query)
{
    Query prepared { fold(query.trimmed()), {} };
    QString word;
    for (const QChar c : std::as_const(prepared.folded)) {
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

QString TitleIndex::fold(const QString& text)
{
    // Plain ASCII has no compatibility forms and no accents: only its letter case folds.
    const bool ascii = std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
    if (ascii)
        return text.toCaseFolded();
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
    // Case folding comes after the marks are gone, and the final decomposition gives titles and
    // queries one form to compare: "É" becomes "e".
    return stripped.toCaseFolded().normalized(QString::NormalizationForm_D);
}

bool TitleIndex::holdsAll(int entry, const QStringList& words) const
{
    const QString& title = m_folded[size_t(entry)];
    // Words may stand in any order and inside longer words: "york new" finds "New Yorker".
    return std::all_of(words.begin(), words.end(), [&](const QString& word) { return title.contains(word); });
}

int TitleIndex::rank(int entry, const QString& foldedQuery) const
{
    const QString& title = m_folded[size_t(entry)];
    // Compares the whole query, not its words: for "new york", "New York" ranks 0, "New York
    // Times" 1 and "York, New" 2.
    if (title == foldedQuery)
        return 0;
    if (title.startsWith(foldedQuery))
        return 1;
    return 2;
}
