/*
 * Builds an article from the object a reader script returns, with two degrees of strictness. Text,
 * date and length members of the wrong type count as absent, while a nested record that is present
 * must decode or the exception leaves the call. The shorter overload takes the markup out of the
 * result and passes it to the longer one, which does the building for both.
 */
#include "Reader/ExtractedArticle.h"

#include "Networking/ServiceDate.h"
#include "Reader/ExtractionError.h"
#include "Support/JSONReader.h"
#include "Support/JSONValue.h"

namespace {
// A null or a number under the key gives the same answer as a missing key, so callers cannot tell
// the cases apart.
std::optional<QString> textMember(const JSONValue& result, const QString& key)
{
    const std::optional<JSONValue> value = result.find(key);
    return value && value->type() == JSONValue::Type::String ? std::optional(value->toString()) : std::nullopt;
}

// A present key must hold a whole record; anything else, null included, fails the article.
template <class Record>
std::optional<Record> recordMember(const JSONValue& result, const QString& key)
{
    const std::optional<JSONValue> value = result.find(key);
    if (!value)
        return std::nullopt;
    return Record::decode(JSONObjectReader(*value, &JSONElement::referenceDate, JSONPath().member(key)));
}

std::optional<QDateTime> dateMember(const JSONValue& result, const QString& key)
{
    const std::optional<QString> text = textMember(result, key);
    return text ? ServiceDate::parseInternetDateTime(*text) : std::nullopt;
}
} // namespace

ExtractedArticle ExtractedArticle::fromScriptResult(const JSONValue& result, bool hasMedia)
{
    if (result.type() != JSONValue::Type::Object)
        throw ExtractionError::noContent();
    std::optional<QString> html = textMember(result, QStringLiteral("html"));
    if (!html)
        throw ExtractionError::noContent();
    return fromScriptResult(result, std::move(*html), hasMedia);
}

ExtractedArticle ExtractedArticle::fromScriptResult(const JSONValue& result, QString html, bool hasMedia)
{
    // Repeated here because a caller with its own markup enters without the other overload's
    // check.
    if (result.type() != JSONValue::Type::Object)
        throw ExtractionError::noContent();
    ExtractedArticle article;
    article.leadImage = textMember(result, QStringLiteral("leadImage"));
    // Empty markup is accepted when a lead image or the post's own media leaves something to show,
    // which is why leadImage is read before the other members.
    if (html.isEmpty() && !article.leadImage && !hasMedia)
        throw ExtractionError::noContent();
    article.html = std::move(html);
    article.title = textMember(result, QStringLiteral("title"));
    article.byline = textMember(result, QStringLiteral("byline"));
    article.leadImageAlt = textMember(result, QStringLiteral("leadImageAlt"));
    article.leadImageCaption = textMember(result, QStringLiteral("leadImageCaption"));
    article.nativeDocument = recordMember<NativeReaderDocument>(result, QStringLiteral("nativeDocument"));
    article.nativeCaption = recordMember<NativeReaderDocument>(result, QStringLiteral("nativeCaption"));
    article.publishedAt = dateMember(result, QStringLiteral("publishedAt"));
    article.xPost = recordMember<BookmarkXPost>(result, QStringLiteral("xPost"));
    // A length that is missing, not a number, or for which toInt64 gives nothing leaves textLength
    // at 0.
    const std::optional<JSONValue> length = result.find(QStringLiteral("textLength"));
    if (length && length->type() == JSONValue::Type::Number && length->toInt64())
        article.textLength = *length->toInt64();
    return article;
}
