#pragma once

#include <QString>
#include <optional>

// The sender behind a newsletter feed, and how to leave their list.
struct StoredSender {
    qint64 feedID = 0;
    QString fromName;
    QString fromAddress;
    qint64 issueCount = 0;
    bool blocked = false;
    // "none", "https" or "mailto".
    QString unsubscribeMethod = QStringLiteral("none");
    std::optional<QString> unsubscribeUrl;
    // The sender takes a request without the person opening the link (a one-click address).
    bool oneClick = false;
    // Whether the last unsubscribe request finished; absent before any.
    std::optional<bool> completed;
};
