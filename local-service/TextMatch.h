#pragma once

#include <QRegularExpression>
#include <QString>
#include <QStringList>

// A search query's words, matched in texts without regard to letter case, and the texts with the
// matches marked as "<mark>" … "</mark>".
class TextMatch {
public:
    explicit TextMatch(const QString& query);

    bool isEmpty() const { return m_words.isEmpty(); }
    // Every word occurs in one of the texts.
    bool matchesAll(const QStringList& texts) const;
    // Some word occurs in the text.
    bool matches(const QString& text) const;
    // How often the words occur in the text.
    int count(const QString& text) const;
    // The text with every occurrence marked.
    QString marked(const QString& text) const;
    // About `length` characters of the text around its first occurrence, marked; the opening of
    // the text when nothing occurs.
    QString snippet(const QString& text, qsizetype length = 180) const;

private:
    QStringList m_words;
    QRegularExpression m_pattern;
};
