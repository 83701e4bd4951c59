#pragma once

#include "AuthorizationStore.h"
#include "DemoState.h"

#include <QByteArray>
#include <QJsonObject>

// What the service keeps between runs.
struct KeptState {
    QByteArray signingKey;
    AuthorizationStore::Lasting authorizations;
    DemoState demo;
};

// The JSON form of the state file: the signing key, the registered clients and refresh tokens,
// and the demo user's data as they left it. The article templates and privacy patterns always
// come from the demo data; an article is kept as its feed, number and date and made up again
// when read. Addresses of the service are written for the origin of the run that wrote them
// and move to the origin of the run that reads them.
class StateJson {
public:
    static QJsonObject encode(const QByteArray& signingKey, const AuthorizationStore::Lasting& authorizations,
        const DemoState& demo);
    // `demoData` is this run's state as the demo data made it; it gives the origin, the user,
    // the article templates and the privacy patterns. Throws DemoDataError, naming the member,
    // when `json` is not as encode() writes it.
    static KeptState decode(const QJsonObject& json, const DemoState& demoData);
};
