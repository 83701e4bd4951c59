#pragma once

#include "Reader/ExtractedArticle.h"

#include <QString>
#include <optional>
#include <variant>

// The outcome of loading an article for Reader mode: the prepared article with the publisher
// page's extraction it came from (none when no extraction ran or it failed), or the message
// shown instead.
struct ReaderLoad {
    struct Ready {
        ExtractedArticle article;
        std::optional<ExtractedArticle> extracted;
    };
    struct Unavailable {
        QString message;
    };
    std::variant<Ready, Unavailable> outcome;
};
