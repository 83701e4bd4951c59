#pragma once

#include <QString>
#include <optional>

class JSONObjectReader;

// One newsletter sender: its issues, whether it is blocked, and how to leave it.
struct NewsletterSender {
    struct Unsubscribe {
        // "none", "https" or "mailto".
        QString method = QStringLiteral("none");
        std::optional<QString> url;

        static Unsubscribe decode(const JSONObjectReader& json);
        bool operator==(const Unsubscribe&) const = default;
    };

    qint64 feedID = 0;
    QString fromName;
    QString fromAddress;
    // As the service sent it; read as an ISO 8601 date-time where it is shown.
    std::optional<QString> lastReceivedAt;
    qint64 issueCount = 0;
    bool blocked = false;
    Unsubscribe unsubscribe;
    // Whether an unsubscribe request finished.
    std::optional<bool> completed;

    static NewsletterSender decode(const JSONObjectReader& json);
    bool operator==(const NewsletterSender&) const = default;

    // The "From" line: "Name · address", or whichever of the two says something.
    QString fromDescription() const;
};
