#pragma once

#include <QString>
#include <QtGlobal>
#include <vector>

// Reading the service's "<mark>" match markup.
class SearchText {
public:
    SearchText() = delete;

    struct Part {
        QString text;
        bool marked = false;
        bool operator==(const Part&) const = default;
    };

    // Cuts `text` into runs inside and outside "<mark>…</mark>" elements; nothing else of the
    // text is interpreted.
    static std::vector<Part> parts(const QString& text);
};
