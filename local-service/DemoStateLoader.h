#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>

class DemoState;
class QUrl;

// Builds the service's state from the demo data folder: the JSON files of channels, feeds,
// bookmarks, highlights, saved searches, newsletters, connected accounts and privacy patterns,
// and the articles made up from the article templates. Dates are set back from `now`, so the
// demo always looks recent. Throws DemoDataError for a missing or malformed file.
class DemoStateLoader {
public:
    DemoStateLoader(const QString& folder, const QUrl& origin, const QString& username);

    DemoState load(const QDateTime& now) const;

private:
    QJsonObject file(const QString& name) const;
    QString withOrigin(QString text) const;

    void loadFeeds(DemoState& state, const QDateTime& now) const;
    void loadChannels(DemoState& state) const;
    void loadBookmarks(DemoState& state, const QDateTime& now) const;
    void loadHighlights(DemoState& state, const QDateTime& now) const;
    void loadSavedSearches(DemoState& state, const QDateTime& now) const;
    void loadNewsletters(DemoState& state) const;
    void loadAccounts(DemoState& state, const QDateTime& now) const;

    QString m_folder;
    QString m_origin;
    QString m_username;
};
