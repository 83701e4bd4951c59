/*
 * Drives the speech controller through reading, pausing, skipping, settings changes and failures,
 * and checks its phase, key, position and notifications. Most tests use a fixture with a fake
 * synthesizer that records utterances; the test calls start(), word(), finish() or fail() on it to
 * play the engine's part. startReading() waits for the first utterance, so that the steps after it
 * act on a paragraph being read. The last two tests put the espeak synthesizer behind the
 * controller, once with no audio device and once with a silent output, and wait on the event loop
 * for the outcome.
 */
#include "UI/Reader/ArticleSpeechController.h"

#include "SpeechScripts.h"

#include "Platform/NotificationCenter.h"
#include "Platform/Speech/AudioOutput.h"
#include "Platform/Speech/EspeakEngine.h"
#include "Platform/Speech/EspeakSynthesizer.h"
#include "Platform/Speech/NullAudioOutput.h"
#include "Platform/Speech/SinkAudioOutput.h"
#include "Support/NotificationNames.h"
#include "support/FakeSynthesizer.h"
#include "support/ScopedDefaults.h"
#include "support/State/NotificationRecorder.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using testing_support::FakeSynthesizer;
using testing_support::NotificationRecorder;
using testing_support::ScopedDefaults;
using Phase = ArticleSpeechController::Phase;
using Position = ArticleSpeechController::Position;

using testing_support::scriptOf;

namespace {

const QStringList threeParagraphs {
    QStringLiteral("The first paragraph is long enough to step back within it."),
    QStringLiteral("The second paragraph."),
    QStringLiteral("The third paragraph."),
};

SpeechVoice englishVoice(const char* identifier)
{
    SpeechVoice voice;
    // One string serves as identifier, name and language, so "en-gb" is both the value a setting
    // selects and the voice's language.
    voice.identifier = voice.name = voice.language = QString::fromLatin1(identifier);
    return voice;
}

class ArticleSpeechControllerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto fake = std::make_unique<FakeSynthesizer>();
        // The controller takes over the fake below, so the raw pointer is fetched first; it is
        // valid only while the controller keeps the fake.
        synthesizer = fake.get();
        speech = std::make_unique<ArticleSpeechController>(
            std::move(fake), [] { return std::vector {englishVoice("en-us"), englishVoice("en-gb")}; }, QStringLiteral("en"));
    }

    // Starts reading and waits until the voice is chosen and the first paragraph is spoken.
    void startReading(const QStringList& paragraphs = threeParagraphs)
    {
        // Counting from the present size lets the helper run repeatedly in one test, as the
        // skipping cases do: each call waits for a new utterance and is not satisfied by old ones.
        const size_t before = synthesizer->utterances.size();
        speech->start(scriptOf(paragraphs), QStringLiteral("item:1"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return synthesizer->utterances.size() > before; }, 5000));
        synthesizer->start();
    }

    void changeSettings(const QString& key, const QJsonValue& value)
    {
        scope.defaults().setValue(key, value);
        // Posted after the value is stored, so that a listener reading the defaults on this
        // notification finds the new one.
        NotificationCenter::shared().post(NotificationName::speechSettingsChanged);
    }

    // Declared before the controller and so destroyed after it, which keeps the scoped defaults in
    // place until the controller is gone.
    ScopedDefaults scope;
    FakeSynthesizer* synthesizer = nullptr;
    std::unique_ptr<ArticleSpeechController> speech;
};

} // namespace

TEST_F(ArticleSpeechControllerTest, ReadsOneParagraphWithItsWordsAndEndsByItself)
{
    NotificationRecorder recorder;
    startReading({QStringLiteral("Hello there world.")});
    EXPECT_EQ(speech->phase, Phase::speaking);
    EXPECT_EQ(speech->key, QStringLiteral("item:1"));
    EXPECT_EQ(speech->scriptID(), 1);
    EXPECT_EQ(synthesizer->last().text, QStringLiteral("Hello there world."));
    EXPECT_FLOAT_EQ(synthesizer->last().rate, 0.5f);
    EXPECT_EQ(synthesizer->last().voice, std::nullopt) << "English for an English reader: the default voice";
    // The paragraph is current but no word has been reported, so the range is empty. The word
    // reported next, offset 6 and length 5, is "there".
    EXPECT_EQ(speech->position(), (Position {0, {0, 0}}));

    synthesizer->word(6, 5);
    EXPECT_EQ(speech->position(), (Position {0, {6, 5}}));
    // Drops what starting and the first word posted, so the counts below cover the end of reading
    // alone.
    recorder.clear();
    synthesizer->finish();
    EXPECT_EQ(speech->phase, Phase::idle);
    EXPECT_EQ(speech->key, std::nullopt);
    EXPECT_EQ(speech->script(), std::nullopt);
    EXPECT_EQ(speech->position(), std::nullopt);
    EXPECT_EQ(recorder.count(NotificationName::articleSpeechStateChanged), 1u);
    EXPECT_EQ(recorder.count(NotificationName::articleSpeechProgress), 1u);
}

TEST_F(ArticleSpeechControllerTest, ParagraphsFollowEachOtherAfterAShortPause)
{
    startReading();
    synthesizer->finish();
    // The phase must not fall back to idle in the gap between two paragraphs.
    EXPECT_EQ(speech->phase, Phase::speaking);
    ASSERT_TRUE(QTest::qWaitFor([&] { return synthesizer->utterances.size() == 2; }, 2000));
    EXPECT_EQ(synthesizer->last().text, threeParagraphs[1]);
    synthesizer->start();
    EXPECT_EQ(speech->position(), (Position {1, {0, 0}}));
}

TEST_F(ArticleSpeechControllerTest, PauseHoldsTheWordAndResumeGoesOnMidSentence)
{
    startReading();
    synthesizer->word(4, 5);
    speech->togglePause();
    EXPECT_EQ(speech->phase, Phase::paused);
    EXPECT_TRUE(synthesizer->paused);
    speech->togglePause();
    EXPECT_EQ(speech->phase, Phase::speaking);
    EXPECT_FALSE(synthesizer->paused);
    EXPECT_EQ(synthesizer->utterances.size(), 1u) << "nothing spoken again";
    EXPECT_EQ(speech->position(), (Position {0, {4, 5}}));
}

TEST_F(ArticleSpeechControllerTest, ASpeedChangeWhilePausedRestartsTheParagraphOnResume)
{
    startReading();
    synthesizer->finish();
    ASSERT_TRUE(QTest::qWaitFor([&] { return synthesizer->utterances.size() == 2; }, 2000));
    synthesizer->start();
    speech->pause();
    changeSettings(QStringLiteral("speechRate"), 0.7);
    EXPECT_EQ(speech->phase, Phase::paused);
    // The new rate must not break the pause: the count stays at 2 until resume(), which speaks the
    // whole second paragraph again as utterance 3 instead of going on mid-sentence at the old
    // rate.
    EXPECT_EQ(synthesizer->utterances.size(), 2u);
    speech->resume();
    EXPECT_EQ(speech->phase, Phase::speaking);
    ASSERT_EQ(synthesizer->utterances.size(), 3u);
    EXPECT_EQ(synthesizer->last().text, threeParagraphs[1]);
    EXPECT_FLOAT_EQ(synthesizer->last().rate, 0.7f);
}

TEST_F(ArticleSpeechControllerTest, AVoiceChangeWhileSpeakingRestartsTheParagraphWithIt)
{
    startReading();
    changeSettings(QStringLiteral("speechVoiceIdentifier"), QStringLiteral("en-gb"));
    // The restart has to happen within changeSettings(), as nothing here runs the event loop.
    ASSERT_EQ(synthesizer->utterances.size(), 2u);
    EXPECT_EQ(synthesizer->last().text, threeParagraphs[0]);
    EXPECT_EQ(synthesizer->last().voice, QStringLiteral("en-gb"));
    EXPECT_EQ(speech->voice(), englishVoice("en-gb"));
}

TEST_F(ArticleSpeechControllerTest, SkippingMovesBetweenParagraphs)
{
    // Each case reads up to offset wordAt in paragraph segment and skips by step; target is the
    // paragraph expected next, or nullopt if reading ends. In paragraph 1 a step of -1 from offset
    // 30 gives 1 again, but from offset 10 it gives 0, so the limit for restarting lies between
    // the two.
    const struct {
        const char* name;
        qsizetype segment;
        qint64 wordAt;
        int step;
        std::optional<qsizetype> target;
    } cases[] = {
        {"back from deep in a paragraph restarts it", 1, 30, -1, 1},
        {"back near its start goes to the one before", 1, 10, -1, 0},
        {"back in the first restarts it", 0, 3, -1, 0},
        {"forward", 0, 40, 1, 1},
        {"forward from the last stops", 2, 0, 1, std::nullopt},
    };
    for (const auto& c : cases) {
        startReading();
        if (c.segment > 0) {
            speech->skip(int(c.segment));
            synthesizer->start();
        }
        if (c.wordAt > 0)
            synthesizer->word(c.wordAt, 3);
        speech->skip(c.step);
        if (!c.target) {
            EXPECT_EQ(speech->phase, Phase::idle) << c.name;
            continue;
        }
        EXPECT_EQ(speech->phase, Phase::speaking) << c.name;
        EXPECT_EQ(speech->position(), (Position {*c.target, {0, 0}})) << c.name;
        EXPECT_EQ(synthesizer->last().text, threeParagraphs[*c.target]) << c.name;
        speech->stop();
    }
}

TEST_F(ArticleSpeechControllerTest, SkippingWhilePausedSpeaksAgain)
{
    startReading();
    speech->pause();
    speech->skip(1);
    EXPECT_EQ(speech->phase, Phase::speaking);
    EXPECT_EQ(synthesizer->last().text, threeParagraphs[1]);
}

TEST_F(ArticleSpeechControllerTest, PreparingAnotherArticleSilencesTheOneBeingRead)
{
    startReading();
    // Compared as a difference, so that stops made while reading started do not matter.
    const int stops = synthesizer->stops;
    speech->prepare(QStringLiteral("item:2"));
    EXPECT_EQ(synthesizer->stops, stops + 1);
    EXPECT_FALSE(synthesizer->speaking);
    EXPECT_EQ(speech->phase, Phase::preparing);
    EXPECT_EQ(speech->key, QStringLiteral("item:2"));
    EXPECT_EQ(speech->script(), std::nullopt);
    EXPECT_EQ(speech->position(), std::nullopt);
}

TEST_F(ArticleSpeechControllerTest, StoppingWhileIdleAnnouncesNothingAndAnEmptyScriptStops)
{
    NotificationRecorder recorder;
    speech->stop();
    EXPECT_TRUE(recorder.names().empty());
    speech->prepare(QStringLiteral("item:3"));
    // prepare() has set the key already, so start() with an empty script must clear it and return
    // to idle without speaking.
    speech->start(SpeechScript(), QStringLiteral("item:3"));
    EXPECT_EQ(speech->phase, Phase::idle);
    EXPECT_EQ(speech->key, std::nullopt);
    EXPECT_TRUE(synthesizer->utterances.empty());
}

TEST_F(ArticleSpeechControllerTest, ASynthesisFailureEndsReadingAndSaysWhy)
{
    QSignalSpy failures(speech.get(), &ArticleSpeechController::failed);
    startReading();
    synthesizer->fail(QStringLiteral("No sound"));
    EXPECT_EQ(speech->phase, Phase::idle);
    ASSERT_EQ(failures.size(), 1);
    EXPECT_EQ(failures.at(0).at(0).toString(), QStringLiteral("item:1"));
    EXPECT_EQ(failures.at(0).at(1).toString(), QStringLiteral("No sound"));
}

TEST(ArticleSpeechOutput, WithoutAnAudioDeviceReadingEndsWithAClearMessage)
{
    ScopedDefaults scope;
    // A default-constructed QAudioDevice is null, which stands for a machine without an output.
    ArticleSpeechController speech(
        std::make_unique<EspeakSynthesizer>(std::make_unique<SinkAudioOutput>([] { return QAudioDevice(); })),
        &EspeakEngine::voices, QStringLiteral("en"));
    QSignalSpy failures(&speech, &ArticleSpeechController::failed);
    speech.start(scriptOf({QStringLiteral("Nobody will hear this.")}), QStringLiteral("item:9"));
    // QSignalSpy::wait() counts only signals that arrive after it is called, so the failure has to
    // come from the event loop and not from inside start().
    ASSERT_TRUE(failures.wait(5000));
    EXPECT_EQ(failures.at(0).at(1).toString(), AudioOutput::noOutputMessage());
    EXPECT_EQ(speech.phase, Phase::idle);
    EXPECT_EQ(speech.key, std::nullopt);
}

TEST(ArticleSpeechOutput, ReadsAloudOnASilentOutputThatKeepsTime)
{
    ScopedDefaults scope;
    // The fastest pace keeps the test short.
    scope.defaults().setValue(QStringLiteral("speechRate"), 0.8);
    ArticleSpeechController speech(std::make_unique<EspeakSynthesizer>(std::make_unique<NullAudioOutput>()),
        &EspeakEngine::voices, QStringLiteral("en"));
    const QStringList paragraphs {QStringLiteral("One two."), QStringLiteral("Three \U0001F600 four.")};
    std::vector<Position> heard;
    NotificationCenter::shared().observe(NotificationName::articleSpeechProgress, &speech, [&](QObject*) {
        // An empty range is a paragraph's start before its first word, so only ranges with a
        // length count as words heard.
        if (speech.position() && speech.position()->range.length > 0)
            heard.push_back(*speech.position());
    });
    speech.start(scriptOf(paragraphs), QStringLiteral("item:10"));
    // This relies on start() leaving idle at once; otherwise the wait would end before a word was
    // read.
    ASSERT_TRUE(QTest::qWaitFor([&] { return speech.phase == Phase::idle; }, 10000));
    // Where each word starts; the emoji may be read as words of its own, the words around it
    // keep their places.
    std::vector<std::pair<qsizetype, qint64>> starts;
    for (const Position& position : heard) {
        // Offsets are in UTF-16 units: in paragraph 1 "Three " fills 0 to 5, the emoji is a
        // surrogate pair at 6 and 7, and a space is at 8. Leaving out 6 to 8 keeps "Three" at 0
        // and "four" at 9.
        if (position.segment != 1 || position.range.location < 6 || position.range.location > 8)
            starts.emplace_back(position.segment, position.range.location);
    }
    const std::vector<std::pair<qsizetype, qint64>> expected {{0, 0}, {0, 4}, {1, 0}, {1, 9}};
    EXPECT_EQ(starts, expected);
}
