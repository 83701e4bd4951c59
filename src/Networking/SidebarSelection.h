#pragma once

#include <QString>
#include <optional>
#include <variant>

// The list the main window shows. Compared for equality only: the same case with equal
// payloads; an absent optional equals only an absent one.
class SidebarSelection {
public:
    // The bookmarks collection narrowed to one site.
    struct BookmarkSite {
        QString slug;
        bool operator==(const BookmarkSite&) const = default;
    };
    // The highlights library; a source's slug narrows it to that source.
    struct Highlights {
        std::optional<QString> feedSlug;
        bool operator==(const Highlights&) const = default;
    };
    struct Channel {
        qint64 id = 0;
        bool operator==(const Channel&) const = default;
    };
    // One feed; without a channel id when it is not shown within a channel.
    struct Feed {
        std::optional<qint64> channelID;
        qint64 feedID = 0;
        bool operator==(const Feed&) const = default;
    };
    // The matches of a saved search, or only those of one feed.
    struct SavedSearch {
        qint64 id = 0;
        std::optional<qint64> feedID;
        bool operator==(const SavedSearch&) const = default;
    };
    struct FrontPage {
        bool operator==(const FrontPage&) const = default;
    };
    struct Latest {
        bool operator==(const Latest&) const = default;
    };
    struct Bookmarks {
        bool operator==(const Bookmarks&) const = default;
    };
    using Value = std::variant<BookmarkSite, Highlights, Channel, Feed, SavedSearch, FrontPage, Latest, Bookmarks>;

    static SidebarSelection bookmarkSite(const QString& slug) { return { BookmarkSite { slug } }; }
    static SidebarSelection highlights(const std::optional<QString>& feedSlug) { return { Highlights { feedSlug } }; }
    static SidebarSelection channel(qint64 id) { return { Channel { id } }; }
    static SidebarSelection feed(std::optional<qint64> channelID, qint64 feedID) { return { Feed { channelID, feedID } }; }
    static SidebarSelection savedSearch(qint64 id, std::optional<qint64> feedID) { return { SavedSearch { id, feedID } }; }
    static SidebarSelection frontPage() { return { FrontPage {} }; }
    static SidebarSelection latest() { return { Latest {} }; }
    static SidebarSelection bookmarks() { return { Bookmarks {} }; }

    const Value& value() const { return m_value; }
    // The payload when the selection is of case T, else null.
    template <class T>
    const T* as() const { return std::get_if<T>(&m_value); }

    bool operator==(const SidebarSelection&) const = default;

private:
    SidebarSelection(Value value)
        : m_value(std::move(value))
    {
    }

    Value m_value;
};
