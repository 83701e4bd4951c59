#pragma once

#include <QString>
#include <optional>
#include <vector>

class JSONObjectReader;

// The progress of an OPML import the service runs in the background, and the texts and the
// failed-feeds file derived from it.
struct OPMLImportStatus {
    struct Counts {
        qint64 total = 0;
        qint64 pending = 0;
        qint64 added = 0;
        qint64 alreadySubscribed = 0;
        qint64 failed = 0;
        qint64 invalid = 0;

        static Counts decode(const JSONObjectReader& json);
        bool operator==(const Counts&) const = default;
    };

    // One feed of the import. The client reads only the status "failed", whose error is an
    // import error code.
    struct Item {
        QString title;
        std::optional<QString> url;
        std::optional<qint64> channelID;
        QString channelName;
        bool isPrivate = false;
        QString status;
        std::optional<QString> error;

        static Item decode(const JSONObjectReader& json);
    };

    // Names the import in the status and retry requests.
    QString id;
    QString filename;
    bool done = false;
    Counts counts;
    std::vector<Item> items;

    static OPMLImportStatus decode(const JSONObjectReader& json);

    // The items whose status is "failed", in order.
    std::vector<Item> failedItems() const;
    // "3 feeds added · 2 already subscribed · 1 failed"
    QString summary() const;
    // Whether retrying the failed feeds can help: one of them has an address (or is private)
    // and did not fail because its channel is gone.
    bool canRetry() const;
    // An OPML 2.0 document of the failed feeds that have an address, by channel.
    QString failedFeedsOPML() const;

    // The text for an import error code.
    static QString describe(const std::optional<QString>& error);
    // `n` in the current locale, a space, and `word`, with "s" unless `n` is 1.
    static QString plural(qint64 n, const QString& word);
};
