#pragma once

#include "Networking/ConnectedAccountProvider.h"

#include <QString>
#include <exception>
#include <optional>

// One line for a failed account action (connect, reconnect, set-up, sync, review, disconnect).
class ConnectedAccountError {
public:
    ConnectedAccountError() = delete;

    // A message from the service wins; otherwise the service's error code is put in words for
    // `provider`, and every other error gives its own message.
    static QString message(const std::exception& error, const std::optional<ConnectedAccountProvider>& provider);
};
