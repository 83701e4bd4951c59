#include "Platform/Speech/EspeakEngine.h"
#include "Platform/Speech/EspeakSynthesizer.h"
#include "Platform/Speech/SpeechVoice.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

TEST(SpeechVoice, ReadsTheLanguageAndRegionOfATag)
{
    const struct {
        const char* tag;
        std::optional<QString> language;
        std::optional<QString> region;
    } cases[] = {
        {"en-gb-x-rp", QStringLiteral("en"), QStringLiteral("GB")},
        {"en_US", QStringLiteral("en"), QStringLiteral("US")},
        {"en-029", QStringLiteral("en"), QStringLiteral("029")},
        {"zh-Hant-TW", QStringLiteral("zh"), QStringLiteral("TW")},
        {"yue", QStringLiteral("yue"), std::nullopt},
        {"en-x-gb", QStringLiteral("en"), std::nullopt},
        {"C", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SpeechVoice::languageCode(QString::fromLatin1(c.tag)), c.language) << c.tag;
        EXPECT_EQ(SpeechVoice::regionCode(QString::fromLatin1(c.tag)), c.region) << c.tag;
    }
}

TEST(EspeakEngine, ListsItsVoicesAndSpeaksAtThePaceAsked)
{
    EXPECT_EQ(EspeakEngine::wordsPerMinute(0.5f), 175);
    EXPECT_LT(EspeakEngine::wordsPerMinute(0.3f), EspeakEngine::wordsPerMinute(0.8f));

    const std::vector<SpeechVoice> voices = EspeakEngine::voices();
    ASSERT_FALSE(voices.empty()) << "the engine's voice data is installed with it";
    const auto english = std::find_if(voices.cbegin(), voices.cend(),
        [](const SpeechVoice& voice) { return voice.language == QLatin1String("en-us"); });
    ASSERT_NE(english, voices.cend());

    const std::atomic<bool> cancel = false;
    const auto slow = EspeakEngine::synthesize(QStringLiteral("Hello there."), english->identifier, 100, cancel);
    const auto fast = EspeakEngine::synthesize(QStringLiteral("Hello there."), english->identifier, 300, cancel);
    ASSERT_TRUE(slow && fast);
    EXPECT_GT(slow->sampleRate, 0);
    EXPECT_GT(slow->samples.size(), fast->samples.size());

    const std::atomic<bool> cancelled = true;
    EXPECT_FALSE(EspeakEngine::synthesize(QStringLiteral("Hello."), std::nullopt, 175, cancelled));
}

TEST(EspeakSynthesizer, WithoutAnAudioOutputSaysSoInsteadOfSpeaking)
{
    EspeakSynthesizer synthesizer([] { return QAudioDevice(); });
    QSignalSpy failures(&synthesizer, &SpeechSynthesizer::failed);
    synthesizer.speak(QStringLiteral("Hello."), std::nullopt, 0.5f);
    EXPECT_FALSE(synthesizer.isSpeaking());
    ASSERT_TRUE(failures.wait(5000));
    EXPECT_EQ(failures.at(0).at(0).toString(), EspeakSynthesizer::noOutputMessage());
}

} // namespace
