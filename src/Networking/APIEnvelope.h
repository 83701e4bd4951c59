#pragma once

#include "Support/JSONReader.h"

#include <QString>
#include <optional>
#include <type_traits>
#include <vector>

namespace api_envelope_detail {
template <class T>
struct IsOptional : std::false_type { };
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {
    using Value = T;
};
template <class T>
struct IsVector : std::false_type { };
template <class T>
struct IsVector<std::vector<T>> : std::true_type {
    using Element = T;
};

// A record (T::decode) or a list of records at `key`.
template <class T>
T read(const JSONObjectReader& json, const QString& key)
{
    if constexpr (IsVector<T>::value)
        return json.array(key, &IsVector<T>::Element::decode);
    else
        return T::decode(json.object(key));
}
} // namespace api_envelope_detail

// The wrapper around the service's answers. Decode only. "status" must be text and "data"
// must be present; a null "data" is accepted only when T is optional, and reads as absent.
// Neither "status" nor "message" is used beyond decoding.
template <class T>
struct APIEnvelope {
    QString status;
    T data;
    std::optional<QString> message;

    static APIEnvelope decode(const JSONObjectReader& json)
    {
        using namespace api_envelope_detail;
        const QString dataKey = QStringLiteral("data");
        APIEnvelope envelope;
        envelope.status = json.string(QStringLiteral("status"));
        if constexpr (IsOptional<T>::value) {
            if (!json.isNull(dataKey))
                envelope.data = read<typename IsOptional<T>::Value>(json, dataKey);
        } else {
            envelope.data = read<T>(json, dataKey);
        }
        envelope.message = json.optionalString(QStringLiteral("message"));
        return envelope;
    }
};
