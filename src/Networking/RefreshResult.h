#pragma once

#include <QString>
#include <optional>

class JSONObjectReader;

// The service's answer to a feed refresh. Decode only; every field is optional.
struct RefreshResult {
    std::optional<QString> message;
    std::optional<qint64> processed;
    std::optional<qint64> feedCount;

    static RefreshResult decode(const JSONObjectReader& json);
};
