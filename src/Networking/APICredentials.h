#pragma once

#include "Networking/APIRequest.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <optional>

// Where the API client gets the token and identity it sends: the authentication store in the
// application, a script in tests.
class APICredentials {
public:
    virtual ~APICredentials() = default;

    // A usable access token; none when signed out or when none can be had. Both members throw
    // TransportError when a token could not be renewed for now and the session goes on.
    virtual QCoro::Task<std::optional<QString>> validAccessToken() = 0;
    // After the service refused `rejectedToken`: a newer token worth one more try, or none when
    // the session has ended. A token that has already been replaced is not refreshed again.
    virtual QCoro::Task<std::optional<QString>> tokenAfterRejection(QString rejectedToken) = 0;
    // Read anew for every request.
    virtual APIIdentity identity() const = 0;
};
