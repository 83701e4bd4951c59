#pragma once

#include <QObject>
#include <QTimer>

class AuthorizationStore;
class DemoStore;
class TokenIssuer;

// Keeps the service's state in a file between runs: reads it at start and writes it soon after
// changes (changes close together make one write) and when it goes. The file holds the signing
// key, so it is written atomically with mode 0600 in a folder of mode 0700. Lives on the
// service's thread.
class StateKeeper : public QObject {
    Q_OBJECT
public:
    StateKeeper(const QString& path, DemoStore& store, AuthorizationStore& authorizations, TokenIssuer& tokens);
    // Writes a change that waits.
    ~StateKeeper() override;

    // Replaces the state with the file's, when there is one, and from then on writes changes
    // back. A file that cannot be read or is malformed is reported on stderr and left for the
    // next write to replace: the service goes on with the demo data.
    void start();

private:
    void changed();
    void save();

    QString m_path;
    DemoStore& m_store;
    AuthorizationStore& m_authorizations;
    TokenIssuer& m_tokens;
    QTimer m_delay;
};
