#pragma once

#include "Networking/Bookmark.h"
#include "Reader/NativeReaderDocument.h"

#include <QDateTime>
#include <QString>
#include <optional>

class JSONValue;

// The article the reader shows: what the reader script made of a page, a post or a bookmark,
// or the service's own reader version of a post.
struct ExtractedArticle {
    std::optional<QString> title;
    std::optional<QString> byline;
    // The lead image's address, as text.
    std::optional<QString> leadImage;
    QString html;
    std::optional<QString> leadImageAlt;
    std::optional<QString> leadImageCaption;
    std::optional<NativeReaderDocument> nativeDocument;
    std::optional<NativeReaderDocument> nativeCaption;
    std::optional<QDateTime> publishedAt;
    std::optional<BookmarkXPost> xPost;
    // Characters of readable text.
    qint64 textLength = 0;
    // "shared" (the service's reader version), "local" (a page extracted here) or absent.
    std::optional<QString> source;

    // The article of a script run's result. `hasMedia`: the post has media of its own, so an
    // article without text still shows something. Throws ExtractionError::noContent without
    // usable "html", JSONDecodeError for a malformed document, caption or social post.
    static ExtractedArticle fromScriptResult(const JSONValue& result, bool hasMedia);
    // The same of a result that carries its markup apart: `html` stands for its "html".
    static ExtractedArticle fromScriptResult(const JSONValue& result, QString html, bool hasMedia);
};
