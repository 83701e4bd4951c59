/*
 * Writes a sign-in into a request's JSON object, and separately gives a debug text built from the
 * provider alone.
 */
#include "Networking/ConnectedAccountCredentials.h"

#include "Support/JSONWriter.h"

#include <QDebug>

void ConnectedAccountCredentials::encode(JSONObjectWriter& json) const
{
    if (provider)
        json.add(QStringLiteral("provider"), provider->rawValue());
    json.add(QStringLiteral("username"), username);
    json.add(QStringLiteral("password"), password);
    if (serverURL)
        json.add(QStringLiteral("server_url"), *serverURL);
    else
        json.addNull(QStringLiteral("server_url"));
}

QString ConnectedAccountCredentials::description() const
{
    // A dash stands for a provider that is not set.
    return QStringLiteral("ConnectedAccountCredentials(provider: ")
        + (provider ? provider->rawValue() : QStringLiteral("-")) + QStringLiteral(", password: <redacted>)");
}

QDebug operator<<(QDebug debug, const ConnectedAccountCredentials& credentials)
{
    // Restores the stream's settings when the function ends, so noquote does not carry over to
    // what the caller prints next.
    QDebugStateSaver saver(debug);
    debug.noquote() << credentials.description();
    return debug;
}
