#pragma once

#include <QDateTime>
#include <QString>
#include <QUrl>
#include <optional>

class JSONObjectReader;
class JSONObjectWriter;

// One post or article, in every list, in the reader and in search results. Identity is `id`;
// equality compares every field.
struct FeedItem {
    qint64 id = 0;
    // Public slug, the last segment of the share link.
    QString slug;
    // 0 for an article built from a bookmark.
    qint64 feedID = 0;
    QString title = QStringLiteral("Untitled");
    // Summary, HTML or text; the body's fallback.
    std::optional<QString> description;
    // The HTML body.
    std::optional<QString> content;
    std::optional<QString> url;
    std::optional<QString> imageURL;
    // An attached video or audio enclosure and its type as the service reports it.
    std::optional<QString> mediaURL;
    std::optional<QString> mediaType;
    std::optional<QDateTime> publishedAt;
    std::optional<QDateTime> createdAt;
    std::optional<QString> feedTitle;
    std::optional<QString> feedFavicon;
    std::optional<QString> feedURL;
    // The reader shows `content` instead of extracting the linked page.
    bool forceFeedContent = false;
    // From a private feed: no share link.
    bool isPrivate = false;
    // Paging token for asking for newer or older articles around this one.
    std::optional<QString> cursor;
    // Search excerpt and title with the matches marked up.
    std::optional<QString> searchSnippet;
    std::optional<QString> titleHighlight;

    // Only "id" is required; the rest default when missing or null. A present value of the
    // wrong type fails the item.
    static FeedItem decode(const JSONObjectReader& json);
    void encode(JSONObjectWriter& json) const;
    bool operator==(const FeedItem&) const = default;

    // `url` when it parses with an http or https scheme.
    std::optional<QUrl> articleURL() const;
    // The privacy-enhanced player address of `mediaURL`, or of `url` when there is no
    // `mediaURL`.
    std::optional<QUrl> youTubeEmbedURL() const;
    bool hasReaderMedia() const;
    // The public article page on the service's web site; none for private items or a blank
    // slug.
    std::optional<QUrl> shareURL() const;
    // `content`, else `description`, whichever first has visible text.
    std::optional<QString> bodyHTML() const;
};
