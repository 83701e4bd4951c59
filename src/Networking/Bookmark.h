#pragma once

#include <QDateTime>
#include <QString>
#include <QUrl>
#include <optional>
#include <vector>

class JSONObjectReader;
class JSONObjectWriter;
struct FeedItem;

// The author of a saved social post.
struct BookmarkXAuthor {
    QString name;
    QString handle;
    QString avatar;
    bool verified = false;

    static BookmarkXAuthor decode(const JSONObjectReader& json);
    void encode(JSONObjectWriter& json) const;
    bool operator==(const BookmarkXAuthor&) const = default;
};

// A web page the person saved with a browser extension, with its content as saved.
struct Bookmark {
    qint64 id = 0;
    QString slug;
    QString url;
    QString title;
    QString excerpt;
    QString content;
    QString siteName;
    QDateTime createdAt;
    std::optional<QString> faviconURL;
    std::optional<QString> imageURL;
    std::optional<BookmarkXAuthor> xAuthor;
    std::optional<bool> isRead;

    static Bookmark decode(const JSONObjectReader& json);
    void encode(JSONObjectWriter& json) const;
    bool operator==(const Bookmark&) const = default;

    // The name the bookmark's source is shown under: the site name, else the address's
    // host, else "Website".
    QString publisher() const;
    // The saved page's address when it is an http or https address.
    std::optional<QUrl> originalURL() const;
    // The bookmark as an article for the lists and the reader: it shows its saved content and
    // has no share link.
    FeedItem feedItem(const std::optional<QDateTime>& publishedAt) const;
};

// The social post the reader script finds in an extracted page; its keys are the script's.
struct BookmarkXPost {
    QString name;
    QString handle;
    QString avatar;
    bool verified = false;
    // The post's date as the page gives it; never parsed.
    QString publishedAt;
    QString publishedLabel;
    QString views;

    static BookmarkXPost decode(const JSONObjectReader& json);
};

// A site that has bookmarks.
struct BookmarkSite {
    QString slug;
    QString title;
    std::optional<QString> faviconURL;
    qint64 count = 0;

    static BookmarkSite decode(const JSONObjectReader& json);
};

// One page of bookmarks. A next cursor of 0 ends paging.
struct BookmarksPage {
    std::vector<Bookmark> items;
    qint64 nextCursor = 0;

    static BookmarksPage decode(const JSONObjectReader& json);
};
