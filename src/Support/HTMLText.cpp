/*
 * Reduces HTML by a fixed series of replacements and builds excerpts from the result. plainText
 * removes whole blocks, then single tags, passes the rest to a script and collapses whitespace at
 * the end. excerpt starts from that text and prefers sentences to a cut by characters. Both take
 * their compiled patterns from one instance per thread.
 */
#include "Support/HTMLText.h"

#include "Support/PreviewTextScript.h"

#include <QRegularExpression>
#include <QStringList>
#include <QTextBoundaryFinder>
#include <array>

namespace {

const std::array<const char*, 6> blockTags = { "script", "style", "iframe", "object", "embed", "noscript" };

constexpr auto caseInsensitive = QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption;

// The compiled expressions are per thread, so conversions on several threads never share one.
struct Expressions {
    std::array<QRegularExpression, blockTags.size()> blocks;
    QRegularExpression breaks { QStringLiteral("</?(p|div|br|li|h[1-6]|blockquote|tr)[^>]*>"), caseInsensitive };
    QRegularExpression tags { QStringLiteral("<[^>]+>") };
    QRegularExpression whitespace { QStringLiteral("\\s+"), QRegularExpression::UseUnicodePropertiesOption };
    QRegularExpression sentenceMarks { QStringLiteral("[.!?]") };

    Expressions()
    {
        for (size_t i = 0; i < blockTags.size(); ++i) {
            const QString tag = QString::fromLatin1(blockTags[i]);
            // The lazy match stops at the nearest closing tag, so text between two scripts
            // survives. A block without a closing tag does not match here.
            blocks[i] = QRegularExpression(
                QStringLiteral("<%1\\b[^>]*>[\\s\\S]*?</%1>").arg(tag), caseInsensitive);
        }
    }
};

const Expressions& expressions()
{
    thread_local const Expressions instance;
    return instance;
}

QString previewText(const QString& method, const QString& text)
{
    if (text.isEmpty())
        return text;
    // When the script gives no result, the text goes on unchanged.
    return PreviewTextScript::shared().call(method, text).value_or(text);
}

// The first `limit` user-perceived characters of `text`, or nullopt when it has no more.
std::optional<QString> cutAfterCharacters(const QString& text, int limit)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype position = 0;
    for (int i = 0; i < limit && position != -1 && position < text.size(); ++i)
        position = finder.toNextBoundary();
    // Reaching the end means nothing was cut: with a limit of 3, "abc" gives nullopt and "abcd"
    // gives "abc".
    if (position == -1 || position >= text.size())
        return std::nullopt;
    return text.left(position);
}

} // namespace

QString HTMLText::plainText(const QString& html)
{
    if (html.isEmpty())
        return QString();
    const Expressions& e = expressions();
    QString text = html;
    const QString space = QStringLiteral(" ");
    // Blocks go before tags; stripping the tags first would leave script code behind as text.
    for (const auto& block : e.blocks)
        text.replace(block, space);
    // Spaces keep neighbours apart: "<p>One</p><p>Two</p>" ends as "One Two", not "OneTwo".
    text.replace(e.breaks, space);
    text.replace(e.tags, QString());
    // Runs after tag removal, so a decoded "&lt;b&gt;" stays as text, and before the whitespace
    // step, which then also covers decoded spaces.
    text = previewText(QStringLiteral("format"), text);
    text.replace(e.whitespace, space);
    return text.trimmed();
}

QString HTMLText::excerpt(const QString& html, int limit)
{
    const QString text = plainText(html);
    if (text.isEmpty())
        return text;
    QStringList sentences;
    for (const QString& piece : text.split(expressions().sentenceMarks)) {
        const QString sentence = piece.trimmed();
        if (!sentence.isEmpty())
            sentences.append(sentence);
    }
    // Original marks are replaced by full stops: "Why? Because! Now." gives "Why. Because."
    if (sentences.size() >= 2)
        return sentences[0] + QStringLiteral(". ") + sentences[1] + QLatin1Char('.');
    if (sentences.size() == 1)
        return sentences[0] + QLatin1Char('.');
    // Reached only when the text holds nothing but sentence marks and whitespace, such as "?!".
    if (const auto cut = cutAfterCharacters(text, limit))
        return *cut + QChar(0x2026);
    return text;
}
