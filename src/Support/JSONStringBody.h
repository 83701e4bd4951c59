#pragma once

#include <QString>
#include <optional>
#include <string_view>

// The text of a JSON string, read from the bytes between its quotes.
class JSONStringBody {
public:
    JSONStringBody() = delete;

    // `body` must already be checked for valid UTF-8 and raw control characters, as simdjson's
    // first pass does for the whole document. nullopt for an escape JSON does not have and for
    // a surrogate escape without its other half.
    static std::optional<QString> text(std::string_view body);
    // The text of a body without escapes, equally checked.
    static QString plainText(std::string_view body);
};
