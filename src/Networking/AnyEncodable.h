#pragma once

#include "Support/JSONWriter.h"

#include <QByteArray>
#include <QString>
#include <concepts>
#include <functional>
#include <type_traits>
#include <vector>

// A request body of any record that writes itself into a JSON object, so that the one request
// pattern takes them all. Encoding writes exactly what the record writes: no extra level, no
// extra keys.
class AnyEncodable {
public:
    template <class T>
        requires requires(const T& value, JSONObjectWriter& json) { value.encode(json); }
    AnyEncodable(T value)
        : m_encodeImpl([value = std::move(value)](JSONObjectWriter& json) { value.encode(json); })
    {
    }

    // A body of one member built on the spot, such as {"is_read": true} or {"ids": [3, 1, 2]}.
    template <class V>
    static AnyEncodable member(QString key, V value)
    {
        return AnyEncodable([key = std::move(key), value = std::move(value)](JSONObjectWriter& json) {
            if constexpr (std::is_same_v<V, std::vector<qint64>>)
                json.addArray(key, value);
            else
                json.add(key, value);
        });
    }

    // The compact JSON text. Throws JSONEncodeError for a value JSON cannot hold.
    QByteArray encoded() const;

private:
    explicit AnyEncodable(std::function<void(JSONObjectWriter&)> encodeImpl)
        : m_encodeImpl(std::move(encodeImpl))
    {
    }

    std::function<void(JSONObjectWriter&)> m_encodeImpl;
};
