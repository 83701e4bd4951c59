/*
 * Restores the service's state from a JSON file and writes it back after changes. start() needs
 * the stores to hold the demo data already, since decoding builds on it; once done, it registers
 * changed() with both stores. changed() starts a one-shot timer, and its timeout runs save().
 */
#include "StateKeeper.h"

#include "AuthorizationStore.h"
#include "DemoData.h"
#include "DemoFile.h"
#include "DemoStore.h"
#include "StateJson.h"
#include "Support/PrivateFiles.h"
#include "TokenIssuer.h"

#include <QFileInfo>
#include <QJsonDocument>

namespace {
// A burst of requests (a sign-in, a drag through a list) makes one write.
constexpr int saveDelayMs = 500;
} // namespace

StateKeeper::StateKeeper(const QString& path, DemoStore& store, AuthorizationStore& authorizations, TokenIssuer& tokens)
    : m_path(path)
    , m_store(store)
    , m_authorizations(authorizations)
    , m_tokens(tokens)
{
    m_delay.setSingleShot(true);
    m_delay.setInterval(saveDelayMs);
    connect(&m_delay, &QTimer::timeout, this, &StateKeeper::save);
}

StateKeeper::~StateKeeper()
{
    // The callbacks hold `this`, so they are taken out before the object goes.
    m_store.changes().set({});
    m_authorizations.changes().set({});
    if (m_delay.isActive())
        save();
}

void StateKeeper::start()
{
    if (QFileInfo::exists(m_path)) {
        try {
            const QJsonObject json = DemoFile::object(m_path);
            // Decoding finishes before anything is replaced, so a DemoDataError leaves the key and
            // both stores as they were.
            KeptState kept = m_store.read([&](const DemoState& demoData) { return StateJson::decode(json, demoData); });
            m_tokens.setKey(kept.signingKey);
            m_authorizations.restore(std::move(kept.authorizations));
            m_store.write([&](DemoState& state) { state = std::move(kept.demo); });
        } catch (const DemoDataError& error) {
            qWarning("local service: ignoring the state file: %s; starting from the demo data", error.what());
        }
    }
    // Registered only after the restore, so that loading the file does not itself schedule a
    // write.
    m_store.changes().set([this] { changed(); });
    m_authorizations.changes().set([this] { changed(); });
}

void StateKeeper::changed()
{
    // A change may come from any thread; the timer lives on the service's.
    QMetaObject::invokeMethod(this, [this] {
        // A running timer is not restarted, so steady changes cannot put off the write: changes at
        // 0 and 300 ms are both saved at about 500 ms.
        if (!m_delay.isActive())
            m_delay.start();
    });
}

void StateKeeper::save()
{
    m_delay.stop();
    const QJsonObject json = m_store.read([&](const DemoState& demo) {
        return StateJson::encode(m_tokens.key(), m_authorizations.lasting(), demo);
    });
    if (!PrivateFiles::makeFolder(QFileInfo(m_path).absolutePath())
        || !PrivateFiles::writeFile(m_path, QJsonDocument(json).toJson(QJsonDocument::Compact)))
        qWarning("local service: cannot write the state file %s", qPrintable(m_path));
}
