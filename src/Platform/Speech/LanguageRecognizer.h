#pragma once

#include <QString>
#include <optional>

// The dominant language of a text, by libexttextcat's letter statistics.
namespace LanguageRecognizer {

// The language's identifier ("en", "pt-PT", "zh-CN"); absent when the text is too short or
// matches no language well, or when the language data is missing. Thread-safe.
std::optional<QString> dominantLanguage(const QString& text);

} // namespace LanguageRecognizer
