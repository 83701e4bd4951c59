/*
 * Finds the words of a query in text, ignoring case. The constructor splits the query at
 * whitespace and joins the words into one pattern of alternatives. matchesAll() goes through the
 * words, since it needs every one; the other methods use the pattern, for which any one will do.
 */
#include "TextMatch.h"

#include <algorithm>

TextMatch::TextMatch(const QString& query)
    : m_words(query.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
{
    // Escaping makes a word such as "c++" match literally. Without words the pattern is empty and
    // would match at every position, so the methods check `m_words` before they use it.
    QStringList alternatives;
    for (const QString& word : m_words)
        alternatives.append(QRegularExpression::escape(word));
    m_pattern = QRegularExpression(alternatives.join(QLatin1Char('|')), QRegularExpression::CaseInsensitiveOption);
}

bool TextMatch::matchesAll(const QStringList& texts) const
{
    if (m_words.isEmpty())
        return false;
    // Each word may be found in a different text.
    for (const QString& word : m_words) {
        const bool found = std::any_of(texts.begin(), texts.end(),
            [&](const QString& text) { return text.contains(word, Qt::CaseInsensitive); });
        if (!found)
            return false;
    }
    return true;
}

bool TextMatch::matches(const QString& text) const
{
    return !m_words.isEmpty() && m_pattern.match(text).hasMatch();
}

int TextMatch::count(const QString& text) const
{
    if (m_words.isEmpty())
        return 0;
    int found = 0;
    for (auto it = m_pattern.globalMatch(text); it.hasNext(); it.next())
        ++found;
    return found;
}

QString TextMatch::marked(const QString& text) const
{
    if (m_words.isEmpty())
        return text;
    QString result;
    qsizetype done = 0;
    for (auto it = m_pattern.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        result += text.mid(done, match.capturedStart() - done);
        result += QStringLiteral("<mark>") + match.captured() + QStringLiteral("</mark>");
        done = match.capturedEnd();
    }
    return result + text.mid(done);
}

QString TextMatch::snippet(const QString& text, qsizetype length) const
{
    const QString flat = text.simplified();
    const QRegularExpressionMatch first = m_words.isEmpty() ? QRegularExpressionMatch() : m_pattern.match(flat);
    // Keeps about a third of the length before the match: with length 90 and a match at 100, the
    // start is 70, then moves past the next space.
    qsizetype start = first.hasMatch() ? std::max<qsizetype>(0, first.capturedStart() - length / 3) : 0;
    // Begin at a word.
    if (start > 0) {
        const qsizetype space = flat.indexOf(QLatin1Char(' '), start);
        start = space < 0 ? start : space + 1;
    }
    QString excerpt = flat.mid(start, length);
    if (start + length < flat.size()) {
        const qsizetype space = excerpt.lastIndexOf(QLatin1Char(' '));
        excerpt = (space > 0 ? excerpt.left(space) : excerpt) + QChar(0x2026);
    }
    // Marking comes after the cut, so that no tag is split and the tags do not count towards the
    // length.
    return (start > 0 ? QString(QChar(0x2026)) : QString()) + marked(excerpt);
}
