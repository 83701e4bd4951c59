#pragma once

#include <QStringList>

// The dominant language of a text, by libexttextcat's letter statistics.
namespace LanguageRecognizer {

// The languages the text may be in, the likeliest first, as identifiers ("en", "pt-PT",
// "zh-CN"); none when the text is too short or matches no language well, or when the
// language data is missing. Close relatives come together ("sco" and "en"). Thread-safe.
QStringList candidates(const QString& text);

} // namespace LanguageRecognizer
