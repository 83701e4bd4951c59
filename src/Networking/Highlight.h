#pragma once

#include <QDateTime>
#include <QString>
#include <QUrl>
#include <optional>
#include <vector>

class JSONObjectReader;
class JSONObjectWriter;

// A passage of an article or of a saved bookmark that the person marked, with a note.
struct Highlight {
    std::optional<QString> bookmarkSlug;
    std::optional<QDateTime> createdAt;
    qint64 id = 0;
    std::optional<QString> slug;
    qint64 itemID = 0;
    QString itemSlug;
    QString itemTitle;
    std::optional<QString> feedTitle;
    std::optional<QString> feedFaviconURL;
    std::optional<QString> imageURL;
    std::optional<QString> itemURL;
    std::optional<QDateTime> publishedAt;
    QString quote;
    std::optional<QString> quoteDisplay;
    std::optional<QString> quoteMarkdown;
    QString note;
    QString prefix;
    QString suffix;
    // "reader" or "web": where the passage was selected.
    QString sourceView;

    static Highlight decode(const JSONObjectReader& json);
    void encode(JSONObjectWriter& json) const;
    bool operator==(const Highlight&) const = default;

    // The highlight's public web address: its article or bookmark on the service's web
    // origin, with the highlight named in the fragment.
    std::optional<QUrl> link() const;
};

// A selection captured in a reader, before it is saved; its keys are the readers' scripts'.
struct HighlightSelection {
    QString quote;
    std::optional<QString> quoteDisplay;
    std::optional<QString> quoteMarkdown;
    QString prefix;
    QString suffix;

    static HighlightSelection decode(const JSONObjectReader& json);
    void encode(JSONObjectWriter& json) const;
};

// The body of a highlight's creation.
struct CreateHighlight {
    // Present for a passage of a saved bookmark; `itemID` is then 0.
    std::optional<QString> bookmarkSlug;
    qint64 itemID = 0;
    QString quote;
    std::optional<QString> quoteDisplay;
    std::optional<QString> quoteMarkdown;
    QString prefix;
    QString suffix;
    QString sourceView;
    QString note;

    void encode(JSONObjectWriter& json) const;
};

// The service's answer to a creation.
struct CreatedHighlight {
    qint64 id = 0;
    QString slug;

    static CreatedHighlight decode(const JSONObjectReader& json);
};

// A source that has highlights: a row of the highlights filter.
struct HighlightFeed {
    qint64 id = 0;
    QString slug;
    QString title;
    qint64 count = 0;
    std::optional<QString> faviconURL;

    static HighlightFeed decode(const JSONObjectReader& json);
};

// One page of highlights. A next cursor of 0 ends paging.
struct HighlightsPage {
    std::vector<Highlight> items;
    qint64 nextCursor = 0;

    static HighlightsPage decode(const JSONObjectReader& json);
};
