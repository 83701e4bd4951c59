/*
 * Checks speech from the bottom up: reading language tags, turning text into samples, and playing
 * those samples while announcing words. The engine test calls the synthesis function directly and
 * needs at least one installed en-us voice. The synthesizer tests pass in their own audio output,
 * one that finds no device and one that is silent but keeps a playing clock, so no sound hardware
 * is involved. Their signals arrive through the event loop, so they wait for them with a limit of
 * five seconds.
 */
#include "Platform/Speech/EspeakEngine.h"
#include "Platform/Speech/EspeakSynthesizer.h"
#include "Platform/Speech/NullAudioOutput.h"
#include "Platform/Speech/SinkAudioOutput.h"
#include "Platform/Speech/SpeechVoice.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

TEST(SpeechVoice, ReadsTheLanguageAndRegionOfATag)
{
    // A region may follow a script subtag, as in zh-Hant-TW, and may be three digits. A lone x
    // starts the private part, where the search stops: en-gb-x-rp has its region before it,
    // en-x-gb has none.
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

    // Pieces of sound with the words that begin in them, in UTF-16 units of the text.
    auto spoken = [&](const QString& text, int pace, const std::atomic<bool>& cancel) {
        // Joins the pieces in the order they arrive. Word times are kept as given, so the sorting
        // check further down also holds across the borders between pieces. If synthesis reports
        // false, whatever was gathered is dropped.
        EspeakEngine::Audio whole;
        const bool made = EspeakEngine::synthesize(text, english->identifier, pace, cancel, [&](EspeakEngine::Audio piece) {
            whole.sampleRate = piece.sampleRate;
            whole.samples += piece.samples;
            whole.words.insert(whole.words.end(), piece.words.begin(), piece.words.end());
        });
        return made ? std::optional(whole) : std::nullopt;
    };
    const std::atomic<bool> cancel = false;
    const auto slow = spoken(QStringLiteral("Hello there."), 100, cancel);
    const auto fast = spoken(QStringLiteral("Hello there."), 300, cancel);
    ASSERT_TRUE(slow && fast);
    EXPECT_GT(slow->sampleRate, 0);
    // The same text and voice at 100 words a minute must fill more samples than at 300.
    EXPECT_GT(slow->samples.size(), fast->samples.size());

    // The first character takes two UTF-16 units, 0 and 1, and the space is unit 2, so the second
    // word starts at 3. Its four letters and a space put the third word at 8. Counting code points
    // would give 2 and 7.
    const auto words = spoken(QStringLiteral("\U0001D400 caf\u00E9 time"), 175, cancel);
    ASSERT_TRUE(words);
    std::vector<qint64> starts;
    for (const EspeakEngine::Word& word : words->words)
        starts.push_back(word.location);
    EXPECT_TRUE(std::find(starts.begin(), starts.end(), 3) != starts.end()) << "after a character of two units";
    EXPECT_TRUE(std::find(starts.begin(), starts.end(), 8) != starts.end());
    EXPECT_TRUE(std::is_sorted(words->words.begin(), words->words.end(),
        [](const auto& a, const auto& b) { return a.audioMs < b.audioMs; }));

    // The flag is already set when synthesis starts, so the call has to report false and not a
    // finished text.
    const std::atomic<bool> cancelled = true;
    EXPECT_FALSE(spoken(QStringLiteral("Hello."), 175, cancelled));
}

TEST(EspeakSynthesizer, WithoutAnAudioOutputSaysSoInsteadOfSpeaking)
{
    // A default-constructed QAudioDevice is null, which stands for a machine without any output.
    EspeakSynthesizer synthesizer(std::make_unique<SinkAudioOutput>([] { return QAudioDevice(); }));
    QSignalSpy failures(&synthesizer, &SpeechSynthesizer::failed);
    synthesizer.speak(QStringLiteral("Hello."), std::nullopt, 0.5f);
    EXPECT_FALSE(synthesizer.isSpeaking());
    // The spy's wait counts only signals emitted from here on, so the failure must come after
    // speak() has returned.
    ASSERT_TRUE(failures.wait(5000));
    EXPECT_EQ(failures.at(0).at(0).toString(), AudioOutput::noOutputMessage());
}

TEST(EspeakSynthesizer, OnASilentOutputWordsComeAsTheirSoundIsReachedAndPausingHolds)
{
    auto output = std::make_unique<NullAudioOutput>();
    // The synthesizer takes ownership of the output; this pointer stays usable only as long as the
    // synthesizer keeps it.
    NullAudioOutput* silent = output.get();
    EspeakSynthesizer synthesizer(std::move(output));
    QSignalSpy started(&synthesizer, &SpeechSynthesizer::started);
    QSignalSpy words(&synthesizer, &SpeechSynthesizer::willSpeakWord);
    QSignalSpy finished(&synthesizer, &SpeechSynthesizer::finished);
    QElapsedTimer clock;
    clock.start();
    synthesizer.speak(QStringLiteral("One two three four."), std::nullopt, 0.8f);
    ASSERT_TRUE(started.wait(5000));
    // Two of the four words are enough to pause in the middle of the speech, with sound still to
    // come.
    ASSERT_TRUE(QTest::qWaitFor([&] { return words.size() >= 2; }, 5000));
    EXPECT_TRUE(synthesizer.pause());
    const qint64 heldAt = silent->playedMs();
    const qsizetype heardWords = words.size();
    // Whatever the event loop does meanwhile, a held output's clock stands still.
    QCoreApplication::processEvents();
    EXPECT_EQ(silent->playedMs(), heldAt);
    EXPECT_EQ(words.size(), heardWords);
    EXPECT_TRUE(synthesizer.resume());
    ASSERT_TRUE(finished.wait(5000));
    ASSERT_EQ(words.size(), 4);
    // Locations are offsets into the text: One is at 0, two at 4, three at 8 and four at 14.
    EXPECT_EQ(words.at(2).at(0).toLongLong(), 8);
    EXPECT_EQ(words.at(3).at(0).toLongLong(), 14);
    // It lasted about as long as four words sound at the fastest pace, not the moment it took
    // to make them.
    EXPECT_GE(clock.elapsed(), 500);
    EXPECT_FALSE(synthesizer.isSpeaking());
}

} // namespace
