/*
 * Picks language and region codes out of tags such as "pt-PT" or "de_DE" by splitting them and
 * checking the length and characters of the parts. The system locale's name takes the same path,
 * with English as the fallback.
 */
#include "Platform/Speech/SpeechVoice.h"

#include <QLocale>
#include <QRegularExpression>

namespace {

QStringList subtags(const QString& tag)
{
    static const QRegularExpression separators(QStringLiteral("[-_]"));
    return tag.split(separators);
}

bool isLetters(const QString& text)
{
    // Also true for empty text, so callers check the size as well.
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isLetter() && c.unicode() < 128; });
}

bool isDigits(const QString& text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isDigit() && c.unicode() < 128; });
}

} // namespace

std::optional<QString> SpeechVoice::languageCode(const QString& tag)
{
    // Splitting gives at least one part, so even an empty tag has a first one, which the size
    // check then refuses.
    const QString first = subtags(tag).constFirst();
    if (first.size() < 2 || first.size() > 3 || !isLetters(first))
        return std::nullopt;
    return first.toLower();
}

// "zh-Hant-TW" skips the script and gives "TW", "es-419" gives "419", and "en-x-US" gives none.
std::optional<QString> SpeechVoice::regionCode(const QString& tag)
{
    if (!languageCode(tag))
        return std::nullopt;
    const QStringList parts = subtags(tag);
    for (qsizetype index = 1; index < parts.size(); ++index) {
        const QString& part = parts.at(index);
        // A private-use part ends what could name a region; a four-letter script comes before it.
        if (part.compare(QLatin1String("x"), Qt::CaseInsensitive) == 0)
            break;
        if ((part.size() == 2 && isLetters(part)) || (part.size() == 3 && isDigits(part)))
            return part.toUpper();
        if (!(part.size() == 4 && isLetters(part)))
            break;
    }
    return std::nullopt;
}

QString SpeechVoice::userLanguageCode()
{
    const QLocale locale = QLocale::system();
    if (locale.language() == QLocale::C || locale.language() == QLocale::AnyLanguage)
        return QStringLiteral("en");
    return languageCode(locale.name()).value_or(QStringLiteral("en"));
}
