/*
 * Runs an update check as a coroutine: check() awaits the download from fetchFeed(), passes the
 * bytes to verifiedRelease() and turns the outcome into a signal. The timer starts automatic
 * checks and checkForUpdates() starts requested ones; the flag given to check() decides whether a
 * failure or the lack of news is announced. Failures travel as AppError and end in check(). The
 * updater may be destroyed during the download, so check() tests its guard before touching a
 * member again.
 */
#include "Platform/FeedUpdater.h"

#include "Platform/UserDefaults.h"
#include "Support/AppConfig.h"
#include "Support/AppError.h"
#include "Support/Ed25519Signature.h"
#include "Support/JSONReader.h"
#include "Support/URLPolicy.h"

#include <QCoro/QCoroNetworkReply>
#include <QDateTime>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QVersionNumber>
#include <algorithm>
#include <memory>

namespace {

const QString automaticUpdateChecksKey = QStringLiteral("QuenlarkAutomaticallyChecksForUpdates");
const QString lastUpdateCheckKey = QStringLiteral("QuenlarkLastUpdateCheck");
constexpr qint64 updateCheckIntervalSeconds = 24 * 60 * 60;
constexpr qint64 updateFeedSizeLimit = 64 * 1024;
// Counts time without any transferred bytes, not the length of the whole download.
constexpr int updateFeedTimeoutMs = 30000;

class UpdateCheckError final : public AppError {
public:
    explicit UpdateCheckError(QString message) : m_message(std::move(message)) { }
    QString message() const override { return m_message; }

private:
    QString m_message;
};

} // namespace

// The network manager goes through deleteLater() because its last owner can be fetchFeed(),
// resumed from a signal of one of the manager's own replies.
FeedUpdater::FeedUpdater(QUrl feedURL, QByteArray publicKey, QString currentVersion, QObject* parent)
    : Updater(parent)
    , m_feedURL(std::move(feedURL))
    , m_publicKey(std::move(publicKey))
    , m_currentVersion(std::move(currentVersion))
    , m_network(new QNetworkAccessManager, [](QNetworkAccessManager* network) { network->deleteLater(); })
{
    m_schedule.setSingleShot(true);
    // The returned task can be discarded: a QCoro task starts at once and runs on without its
    // handle.
    connect(&m_schedule, &QTimer::timeout, this, [this] { check(false); });
}

FeedUpdater::~FeedUpdater() = default;

void FeedUpdater::start()
{
    m_started = true;
    scheduleNextCheck();
}

bool FeedUpdater::automaticallyChecksForUpdates() const
{
    const QJsonValue stored = AppConfig::defaults().value(automaticUpdateChecksKey);
    // A setting that was never stored, or is not a boolean, counts as on.
    return !stored.isBool() || stored.toBool();
}

void FeedUpdater::setAutomaticallyChecksForUpdates(bool enabled)
{
    AppConfig::defaults().setValue(automaticUpdateChecksKey, enabled);
    scheduleNextCheck();
}

void FeedUpdater::checkForUpdates()
{
    if (!m_checking)
        check(true);
}

void FeedUpdater::scheduleNextCheck()
{
    if (!m_started || !automaticallyChecksForUpdates()) {
        m_schedule.stop();
        return;
    }
    // Without a stored time this is 0, which makes the first check due at once.
    const qint64 last = qint64(AppConfig::defaults().value(lastUpdateCheckKey).toDouble());
    // A check 21600 s ago leaves 86400 - 21600 = 64800 s to wait. An overdue check gives 0, and a
    // stored time in the future, as after the clock was set back, waits one day at most. The upper
    // bound also keeps the milliseconds, 86400000, within an int.
    const qint64 waitSeconds = std::clamp<qint64>(last + updateCheckIntervalSeconds - QDateTime::currentSecsSinceEpoch(),
        0, updateCheckIntervalSeconds);
    m_schedule.start(int(waitSeconds * 1000));
}

void FeedUpdater::setChecking(bool checking)
{
    m_checking = checking;
    Q_EMIT canCheckForUpdatesChanged(!checking);
}

QCoro::Task<void> FeedUpdater::check(bool userInitiated)
{
    QPointer<FeedUpdater> self(this);
    m_schedule.stop();
    setChecking(true);
    std::optional<Release> release;
    std::optional<QString> failure;
    try {
        const QByteArray feed = co_await fetchFeed();
        if (self)
            release = verifiedRelease(feed);
    } catch (const AppError& error) {
        failure = error.message();
    }
    if (!self)
        co_return;
    // Stored after failures too, and before scheduleNextCheck() reads it; otherwise an overdue
    // check would be started again at once.
    AppConfig::defaults().setValue(lastUpdateCheckKey, double(QDateTime::currentSecsSinceEpoch()));
    setChecking(false);
    scheduleNextCheck();
    const QVersionNumber current = QVersionNumber::fromString(m_currentVersion);
    // Versions compare by numeric segment, so 1.10.0 is newer than 1.9.0.
    if (release && QVersionNumber::fromString(release->version) > current)
        Q_EMIT updateFound(release->version, release->url);
    else if (userInitiated && failure)
        Q_EMIT checkFailed(*failure);
    else if (userInitiated)
        Q_EMIT upToDate();
}

QCoro::Task<QByteArray> FeedUpdater::fetchFeed()
{
    if (!m_feedURL.isValid() || !URLPolicy::isSecureOrLoopback(m_feedURL))
        throw UpdateCheckError(tr("The address of the update feed is not allowed."));
    QNetworkRequest request(m_feedURL);
    request.setTransferTimeout(updateFeedTimeoutMs);
    // Follows redirects except from https to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    // This copy keeps the manager, and with it the reply, alive if the updater is destroyed during
    // the await. Past that point only locals are used.
    const std::shared_ptr<QNetworkAccessManager> network = m_network;
    const std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> reply(
        network->get(request), [](QNetworkReply* r) { r->deleteLater(); });
    bool tooLarge = false;
    const QMetaObject::Connection sizeCheck = connect(reply.get(), &QNetworkReply::downloadProgress, reply.get(),
        [&tooLarge, r = reply.get()](qint64 received, qint64) {
            if (received > updateFeedSizeLimit) {
                tooLarge = true;
                // Aborting finishes the reply, which resumes the await below; exactly 65536 bytes
                // still pass.
                r->abort();
            }
        });
    co_await reply.get();
    disconnect(sizeCheck);
    // Tested before the reply's error, since the abort also sets one and would hide the real
    // reason.
    if (tooLarge)
        throw UpdateCheckError(tr("The update feed is too large."));
    if (reply->error() != QNetworkReply::NoError)
        throw UpdateCheckError(tr("The update feed could not be loaded: %1").arg(reply->errorString()));
    co_return reply->readAll();
}

FeedUpdater::Release FeedUpdater::verifiedRelease(const QByteArray& feed) const
{
    const QString invalid = tr("The update feed is not valid.");
    QString version;
    QString address;
    QByteArray signature;
    try {
        const JSONObjectReader json = JSONObjectReader::fromBytes(feed);
        version = json.string(QStringLiteral("version"));
        address = json.string(QStringLiteral("url"));
        // Malformed base64 gives an empty signature instead of one decoded around the bad
        // characters.
        signature = QByteArray::fromBase64(json.string(QStringLiteral("signature")).toLatin1(),
            QByteArray::AbortOnBase64DecodingErrors);
    } catch (const AppError&) {
        throw UpdateCheckError(invalid);
    }
    // The signature covers the strings exactly as the feed spells them, so they are joined before
    // any parsing or normalizing.
    if (!Ed25519Signature::isValid(m_publicKey, (version + QLatin1Char('\n') + address).toUtf8(), signature))
        throw UpdateCheckError(tr("The update feed is not signed by this application's publisher."));
    const QUrl url(address, QUrl::StrictMode);
    if (QVersionNumber::fromString(version).isNull() || !url.isValid() || !URLPolicy::isSecureOrLoopback(url))
        throw UpdateCheckError(invalid);
    return Release {version, url};
}
