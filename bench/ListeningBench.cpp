// Listening to a long article: from "Listen" (the speech script built from 100,000 characters
// of reader text and the controller started) to the first audio handed to the output, beside
// espeak-ng synthesising the article's first sentence alone, in alternating rounds of one run
// so that both meet the same load of the machine. The output is a silent one that keeps time.
// Counters (medians of the rounds): `over_bare` first audio over the bare first sentence,
// `first_audio_ms`, `bare_sentence_ms`, `word_lag_ms` how late a word reaches the view after
// its sound is played, and `longest_stall_ms` the longest gap of the GUI thread's event loop
// from "Listen" through a second of speaking (`longest_gui_work_ms` the most CPU time the
// GUI thread used in one). Goals: `over_bare` at most 2, first audio within 150 ms, words
// within 50 ms, no stall above 16 ms.

#include "Platform/NotificationCenter.h"
#include "Platform/Speech/EspeakEngine.h"
#include "Platform/Speech/EspeakSynthesizer.h"
#include "Platform/Speech/NullAudioOutput.h"
#include "Platform/Speech/SpeechVoice.h"
#include "Reader/SpeechScript.h"
#include "StallMeter.h"
#include "Support/NotificationNames.h"
#include "UI/Reader/ArticleSpeechController.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QThreadPool>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <map>

namespace {

constexpr int targetCharacters = 100000;
constexpr int rounds = 11;
constexpr int speakingMs = 1000;

// Reader text of paragraphs as the renderer lays them out: one block each.
std::unique_ptr<QTextDocument> article()
{
    auto document = std::make_unique<QTextDocument>();
    QTextCursor cursor(document.get());
    int paragraph = 0;
    while (document->characterCount() < targetCharacters) {
        if (paragraph)
            cursor.insertBlock();
        cursor.insertText(QStringLiteral("The council met on Tuesday (%1) and agreed at last to fund the new ferry line. "
                                         "Caf\u00E9 owners near the quay expect more visitors this summer, and the ferry "
                                         "company plans a second boat for the busy weekends of July.")
                              .arg(paragraph++));
    }
    return document;
}

// A silent output that notes when samples first reach it after the mark was cleared.
class TimedOutput : public NullAudioOutput {
public:
    void append(const QByteArray& samples) override
    {
        if (!firstSamples.isValid() && !samples.isEmpty())
            firstSamples.start();
        NullAudioOutput::append(samples);
    }
    QElapsedTimer firstSamples;
};

// Runs the GUI thread's event loop as the application does, until `done` or `ms` have passed.
// QTest's waits sleep ten milliseconds between turns, which would delay every step speech
// takes through the GUI thread and show up as stalls and late words of the waiting itself.
template <typename Predicate>
bool runEventsUntil(Predicate done, int ms)
{
    bool expired = false;
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.setTimerType(Qt::PreciseTimer);
    QObject::connect(&deadline, &QTimer::timeout, [&] { expired = true; });
    deadline.start(ms);
    while (!done() && !expired)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return done();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// The bare step: the first sentence synthesised alone on the engine's thread, as the
// controller's speech is.
double bareSentenceMs(const QString& sentence, std::map<qint64, qint64>* wordTimes)
{
    QElapsedTimer clock;
    clock.start();
    const std::atomic<bool> cancel = false;
    bool done = false;
    EspeakEngine::pool().start([&] {
        EspeakEngine::synthesize(sentence, std::nullopt, EspeakEngine::wordsPerMinute(0.5f), cancel,
            [&](EspeakEngine::Audio piece) {
                if (wordTimes) {
                    for (const EspeakEngine::Word& word : piece.words)
                        wordTimes->emplace(word.location, word.audioMs);
                }
            });
        done = true;
    });
    EspeakEngine::pool().waitForDone();
    return done ? double(clock.nsecsElapsed()) / 1e6 : 0;
}

void FirstAudio(benchmark::State& state)
{
    const std::unique_ptr<QTextDocument> text = article();
    const QString firstParagraph = SpeechScript(*text).segments.front().text;
    const QString firstSentence = firstParagraph.left(firstParagraph.indexOf(QLatin1String(". ")) + 1);
    // When each word of the first paragraph is heard, from the engine itself.
    std::map<qint64, qint64> wordTimes;
    bareSentenceMs(firstParagraph, &wordTimes);

    auto output = std::make_unique<TimedOutput>();
    TimedOutput* timed = output.get();
    ArticleSpeechController speech(std::make_unique<EspeakSynthesizer>(std::move(output)), &EspeakEngine::voices,
        QStringLiteral("en"));
    std::vector<double> lags;
    NotificationCenter::shared().observe(NotificationName::articleSpeechProgress, &speech, [&](QObject*) {
        const auto& position = speech.position();
        if (!position || position->segment != 0 || position->range.length < 1)
            return;
        const auto heard = wordTimes.find(position->range.location);
        if (heard != wordTimes.end())
            lags.push_back(double(std::max<qint64>(0, timed->playedMs() - heard->second)));
    });
    // The first start lists the voices and loads the language data: not part of a round.
    speech.start(SpeechScript(*text), QStringLiteral("item:0"));
    if (!runEventsUntil([&] { return timed->firstSamples.isValid(); }, 10000)) {
        state.SkipWithError("no audio was made");
        return;
    }
    speech.stop();

    std::vector<double> ours;
    std::vector<double> bare;
    Stalls stalls;
    for (auto _ : state) {
        for (int round = 0; round < rounds; ++round) {
            const auto listen = [&] {
                StallMeter meter;
                timed->firstSamples.invalidate();
                QElapsedTimer clock;
                clock.start();
                speech.start(SpeechScript(*text), QStringLiteral("item:%1").arg(round));
                if (!runEventsUntil([&] { return timed->firstSamples.isValid(); }, 10000))
                    state.SkipWithError("no audio was made");
                ours.push_back(double(clock.nsecsElapsed()) / 1e6 - double(timed->firstSamples.nsecsElapsed()) / 1e6);
                runEventsUntil([] { return false; }, speakingMs);
                speech.stop();
                stalls.add(meter.stalls());
            };
            if (round % 2) {
                listen();
                bare.push_back(bareSentenceMs(firstSentence, nullptr));
            } else {
                bare.push_back(bareSentenceMs(firstSentence, nullptr));
                listen();
            }
        }
        state.SetIterationTime(median(ours) / 1000);
    }
    state.counters["over_bare"] = median(ours) / std::max(median(bare), 1e-6);
    state.counters["first_audio_ms"] = median(ours);
    state.counters["first_audio_min_ms"] = *std::min_element(ours.begin(), ours.end());
    state.counters["first_audio_max_ms"] = *std::max_element(ours.begin(), ours.end());
    state.counters["bare_sentence_ms"] = median(bare);
    state.counters["word_lag_ms"] = median(lags);
    state.counters["word_lag_max_ms"] = lags.empty() ? 0 : *std::max_element(lags.begin(), lags.end());
    state.counters["longest_stall_ms"] = stalls.longestMs;
    state.counters["longest_gui_work_ms"] = stalls.longestWorkMs;
    state.counters["rounds"] = double(ours.size());
}

} // namespace

BENCHMARK(FirstAudio)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
