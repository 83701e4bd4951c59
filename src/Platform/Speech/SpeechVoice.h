#pragma once

#include <QString>
#include <optional>

// One installed speech voice.
struct SpeechVoice {
    enum class Quality { standard, enhanced, premium };

    // What the synthesizer is asked for to speak with this voice.
    QString identifier;
    QString name;
    // A language tag such as "en-gb" or "en-gb-x-rp".
    QString language;
    Quality quality = Quality::standard;
    // Voices made for fun (whispering, robots) and voices recorded of the user are kept apart.
    bool isNovelty = false;
    bool isPersonal = false;

    bool operator==(const SpeechVoice&) const = default;

    // The lower-case language subtag of a tag or locale name ("en" of "en-GB", "en_US" or
    // "en-gb-x-rp"); absent when the first subtag is not a language.
    static std::optional<QString> languageCode(const QString& tag);
    // The region subtag, upper-cased ("GB" of "en-gb-x-rp", "029" of "en-029"); absent when
    // the tag has none.
    static std::optional<QString> regionCode(const QString& tag);
    // The language code of the person's locale; the speech engine's default, English, when
    // the locale names no language.
    static QString userLanguageCode();
};
