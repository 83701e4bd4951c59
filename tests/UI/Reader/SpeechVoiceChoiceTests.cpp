/*
 * Checks how an article's spoken voice is settled: first the language is recognised from the text,
 * then a voice is picked from a list by preference, language, quality and region. The recognition
 * tests build scripts with scriptOf and use the voices of EspeakEngine, so they need its real
 * voice list. The choice test uses a made-up list instead, which makes its results independent of
 * the machine. Both halves meet in languageCode, which cuts an identifier down to its language
 * part.
 */
#include "UI/Reader/ArticleSpeechController.h"

#include "Platform/Speech/EspeakEngine.h"

#include "SpeechScripts.h"

#include <gtest/gtest.h>

using testing_support::scriptOf;

namespace {

// The name repeats the identifier, so a voice in the tables is known by one string. The defaults
// describe an ordinary standard voice, and a case spells out only what makes its voice special.
SpeechVoice voice(const char* identifier, const char* language,
    SpeechVoice::Quality quality = SpeechVoice::Quality::standard, bool novelty = false, bool personal = false)
{
    SpeechVoice made;
    made.identifier = QString::fromLatin1(identifier);
    made.name = made.identifier;
    made.language = QString::fromLatin1(language);
    made.quality = quality;
    made.isNovelty = novelty;
    made.isPersonal = personal;
    return made;
}

} // namespace

TEST(ArticleSpeechLanguage, RecognizesTheDominantLanguageOfTheFirstParagraphs)
{
    // Each language gets two ordinary sentences, accents and typographic apostrophes included, as
    // an article would have them.
    const struct {
        const char* language;
        QStringList paragraphs;
    } cases[] = {
        {"en", {QStringLiteral("The council met on Tuesday evening to discuss the new library."),
                   QStringLiteral("Residents asked whether the building would open before the winter, and the mayor said "
                                  "that the work was on schedule.")}},
        {"fr", {QStringLiteral("Le conseil s’est réuni mardi soir pour discuter de la nouvelle bibliothèque."),
                   QStringLiteral("Les habitants ont demandé si le bâtiment ouvrirait avant l’hiver, et le maire a répondu "
                                  "que les travaux avançaient comme prévu.")}},
        {"de", {QStringLiteral("Der Rat traf sich am Dienstagabend, um über die neue Bibliothek zu sprechen."),
                   QStringLiteral("Die Bewohner fragten, ob das Gebäude vor dem Winter öffnen würde, und der Bürgermeister "
                                  "sagte, dass die Arbeiten im Zeitplan seien.")}},
        {"es", {QStringLiteral("El consejo se reunió el martes por la noche para hablar de la nueva biblioteca."),
                   QStringLiteral("Los vecinos preguntaron si el edificio abriría antes del invierno, y el alcalde dijo que "
                                  "las obras iban según lo previsto.")}},
        {"ru", {QStringLiteral("Совет собрался во вторник вечером, чтобы обсудить новую библиотеку."),
                   QStringLiteral("Жители спросили, откроется ли здание до зимы, и мэр ответил, что работы идут по плану.")}},
    };
    for (const auto& c : cases) {
        const std::optional<QString> found = ArticleSpeechController::language(scriptOf(c.paragraphs), EspeakEngine::voices());
        // Stops here when nothing is recognised, because the next line reads the optional's value.
        ASSERT_TRUE(found) << c.language;
        // Only the language part is compared, so an answer with a region, such as en-GB, counts as
        // en.
        EXPECT_EQ(ArticleSpeechController::languageCode(*found), QString::fromLatin1(c.language)) << found->toStdString();
    }
    // Without text or voices the answer is empty rather than some default language.
    EXPECT_EQ(ArticleSpeechController::language(SpeechScript(), {}), std::nullopt);
}

TEST(ArticleSpeechLanguage, JudgesOnlyTheOpening)
{
    // Twenty-four English paragraphs, then a long German tail that is not looked at.
    QStringList paragraphs;
    // The German paragraphs outnumber the English ones 200 to 24, so weighing the whole script
    // would answer de. The English block fills the whole stretch that is judged.
    for (int index = 0; index < 24; ++index)
        paragraphs.append(QStringLiteral("The weather this week was mild and the gardens were full of people."));
    for (int index = 0; index < 200; ++index)
        paragraphs.append(QStringLiteral("Die Bewohner fragten, ob das Gebäude vor dem Winter öffnen würde."));
    const std::optional<QString> found = ArticleSpeechController::language(scriptOf(paragraphs), EspeakEngine::voices());
    ASSERT_TRUE(found);
    EXPECT_EQ(ArticleSpeechController::languageCode(*found), QStringLiteral("en"));
}

TEST(ArticleSpeechVoice, LanguageCodeOfAnIdentifier)
{
    // Hyphen and underscore both end the language part, and a bare code comes back unchanged. An
    // empty identifier has no code, which is told apart from an empty string.
    EXPECT_EQ(ArticleSpeechController::languageCode(QStringLiteral("pt-BR")), QStringLiteral("pt"));
    EXPECT_EQ(ArticleSpeechController::languageCode(QStringLiteral("pt_BR")), QStringLiteral("pt"));
    EXPECT_EQ(ArticleSpeechController::languageCode(QStringLiteral("en")), QStringLiteral("en"));
    EXPECT_EQ(ArticleSpeechController::languageCode(QStringLiteral("")), std::nullopt);
}

TEST(ArticleSpeechVoice, ChoiceRules)
{
    using Q = SpeechVoice::Quality;
    // The order matters, since it settles ties: fr-be stands before fr-fr and wins when no region
    // matches. The two premium French voices are a novelty and a personal one, and no case expects
    // them although their quality is the highest. German has one standard and two enhanced voices,
    // so de-low shows that quality counts and the other two show that region then decides.
    const std::vector<SpeechVoice> installed {
        voice("en-us", "en-us"),
        voice("en-gb", "en-gb", Q::enhanced),
        voice("fr-be", "fr-be"),
        voice("fr-fr", "fr-fr"),
        voice("fr-ca-premium", "fr-ca", Q::premium, true),
        voice("fr-personal", "fr-fr", Q::premium, false, true),
        voice("de-low", "de"),
        voice("de-ch", "de-ch", Q::enhanced),
        voice("de-high", "de", Q::enhanced),
        voice("es-mx", "es-mx"),
        voice("es-es", "es-es", Q::enhanced),
    };
    // The columns after the name are the inputs of voice() in its order, without the installed
    // list, and then the expected identifier. An empty expectation means that no particular voice
    // is named. For Spanish in MX, es-mx matches the region but is standard, so the enhanced es-es
    // is expected. For German in CH both de-ch and de-high are enhanced, and the region picks
    // de-ch.
    const struct {
        const char* name;
        std::optional<QString> article;
        std::optional<QString> preferred;
        QString userLanguage;
        std::optional<QString> region;
        std::optional<QString> chosen;
    } cases[] = {
        {"English for an English reader: the default voice", QStringLiteral("en"), std::nullopt, "en-US", "US", std::nullopt},
        {"unless an English voice is preferred", QStringLiteral("en"), QStringLiteral("en-gb"), "en-US", "US", QStringLiteral("en-gb")},
        {"a preferred voice of another language is not used", QStringLiteral("fr"), QStringLiteral("en-gb"), "en", "US",
            QStringLiteral("fr-be")},
        {"French for an English reader in France: the French one of that region", QStringLiteral("fr"), std::nullopt, "en",
            "FR", QStringLiteral("fr-fr")},
        {"without a regional match the first in the list", QStringLiteral("fr"), std::nullopt, "en", "US", QStringLiteral("fr-be")},
        {"quality comes before region", QStringLiteral("es"), std::nullopt, "en", "MX", QStringLiteral("es-es")},
        {"among equals the one of the region", QStringLiteral("de"), std::nullopt, "en", "CH", QStringLiteral("de-ch")},
        {"a voice without region matches a locale without one", QStringLiteral("de"), std::nullopt, "en", std::nullopt,
            QStringLiteral("de-high")},
        {"no voice of that language", QStringLiteral("ja"), std::nullopt, "en", "US", std::nullopt},
        {"no language: the preferred voice", std::nullopt, QStringLiteral("de-low"), "en", "US", QStringLiteral("de-low")},
        {"an unreadable language: the preferred voice", QStringLiteral("x"), QStringLiteral("de-low"), "en", "US",
            QStringLiteral("de-low")},
        {"a preferred voice no longer installed is ignored", QStringLiteral("en"), QStringLiteral("gone"), "en", "US",
            std::nullopt},
    };
    for (const auto& c : cases) {
        const std::optional<SpeechVoice> chosen
            = ArticleSpeechController::voice(c.article, c.preferred, installed, c.userLanguage, c.region);
        // Comparing optional identifiers lets one line cover both outcomes: a wrong voice and a
        // voice where none was expected fail alike.
        EXPECT_EQ(chosen ? std::optional(chosen->identifier) : std::nullopt, c.chosen) << c.name;
    }
}
