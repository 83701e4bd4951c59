#pragma once

#include "Platform/Updater.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <memory>

class QNetworkAccessManager;

// Looks for a newer version of the application in a small signed JSON feed:
//   {"version": "1.4.0", "url": "https://…", "signature": "<base64>"}
// where the signature is the Ed25519 signature, by the packaged key, of the UTF-8 text
// version + "\n" + url. Automatic checks run once a day while the setting is on; a check the
// person asks for reports every outcome, an automatic one only a newer version.
class FeedUpdater final : public Updater {
    Q_OBJECT
public:
    // `feedURL` must be https, or http on a loopback address. `publicKey`: the 32 raw bytes of
    // the key that signs the feed. `currentVersion`: the version of this build.
    FeedUpdater(QUrl feedURL, QByteArray publicKey, QString currentVersion, QObject* parent = nullptr);
    ~FeedUpdater() override;

    // Starts the automatic checks: the next one falls a day after the last.
    void start();

    bool automaticallyChecksForUpdates() const override;
    void setAutomaticallyChecksForUpdates(bool enabled) override;
    bool canCheckForUpdates() const override { return !m_checking; }
    void checkForUpdates() override;

Q_SIGNALS:
    // A newer, correctly signed version, downloadable at `downloadURL`.
    void updateFound(const QString& version, const QUrl& downloadURL);
    // The feed names no newer version; after a check the person asked for.
    void upToDate();
    // The check failed; after a check the person asked for.
    void checkFailed(const QString& message);

private:
    struct Release {
        QString version;
        QUrl url;
    };

    QCoro::Task<void> check(bool userInitiated);
    // Throws UpdateCheckError.
    QCoro::Task<QByteArray> fetchFeed();
    // Throws UpdateCheckError when the feed is malformed or not signed by the key.
    Release verifiedRelease(const QByteArray& feed) const;
    void scheduleNextCheck();
    void setChecking(bool checking);

    QUrl m_feedURL;
    QByteArray m_publicKey;
    QString m_currentVersion;
    // Shared with a check in flight, which may outlive the updater.
    std::shared_ptr<QNetworkAccessManager> m_network;
    QTimer m_schedule;
    bool m_started = false;
    bool m_checking = false;
};
