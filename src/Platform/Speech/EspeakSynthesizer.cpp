/*
 * Runs one utterance at a time across two threads. speak() queues the synthesis on the engine's
 * thread; its pieces come back through the GUI event loop to receive(), which feeds the output and
 * queues the words, and complete() then closes the stream. A timer follows the output's played
 * position to announce the words. Whether it finishes, fails or is stopped, a started utterance
 * goes through halt(), which also cancels synthesis still under way.
 */
#include "Platform/Speech/EspeakSynthesizer.h"

#include "Platform/Speech/SinkAudioOutput.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>

EspeakSynthesizer::EspeakSynthesizer(std::unique_ptr<AudioOutput> output, QObject* parent)
    : SpeechSynthesizer(parent)
    , m_output(output ? std::move(output) : std::make_unique<SinkAudioOutput>())
{
    m_wordTimer.setSingleShot(true);
    m_wordTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_wordTimer, &QTimer::timeout, this, &EspeakSynthesizer::announceWords);
    connect(m_output.get(), &AudioOutput::finished, this, [this] {
        announceWords();
        halt();
        Q_EMIT finished();
    });
    connect(m_output.get(), &AudioOutput::failed, this, &EspeakSynthesizer::fail);
}

// The engine's thread may still be synthesizing; it holds its own share of the flag and sees the
// change there.
EspeakSynthesizer::~EspeakSynthesizer()
{
    if (m_cancel)
        m_cancel->store(true);
}

void EspeakSynthesizer::speak(const QString& text, const std::optional<QString>& voiceIdentifier, float rate)
{
    stop();
    if (const std::optional<QString> reason = m_output->unavailable()) {
        // Told on the next turn, like every other outcome, so that callers see it after their
        // own steps of starting.
        QTimer::singleShot(0, this, [this, message = *reason] { Q_EMIT failed(message); });
        return;
    }
    m_speaking = true;
    // A fresh flag for each utterance: clearing the old one would let a cancelled synthesis run
    // on.
    m_cancel = std::make_shared<std::atomic<bool>>(false);
    const quint64 utterance = ++m_utterance;
    const int pace = EspeakEngine::wordsPerMinute(rate);
    QPointer<EspeakSynthesizer> self(this);
    // Every piece crosses to the GUI thread and counts only for its own utterance; the
    // synthesizer may be gone by then.
    auto post = [self, utterance](auto step) {
        // Posted to the application object, since the synthesizer could be destroyed while the
        // engine's thread is posting.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, utterance, step = std::move(step)]() mutable {
                if (self && self->m_speaking && self->m_utterance == utterance)
                    step(*self);
            },
            Qt::QueuedConnection);
    };
    // With one engine thread, this waits until the synthesis before it has ended or noticed its
    // cancellation.
    EspeakEngine::pool().start([text, voiceIdentifier, pace, cancel = m_cancel, post] {
        const bool made = EspeakEngine::synthesize(text, voiceIdentifier, pace, *cancel, [&](EspeakEngine::Audio piece) {
            post([piece = std::move(piece)](EspeakSynthesizer& synthesizer) mutable { synthesizer.receive(std::move(piece)); });
        });
        post([made](EspeakSynthesizer& synthesizer) { synthesizer.complete(made); });
    });
}

// The first piece opens the output, because it brings the sample rate.
void EspeakSynthesizer::receive(EspeakEngine::Audio piece)
{
    if (!m_sounding) {
        m_sounding = true;
        m_output->begin(piece.sampleRate);
        Q_EMIT started();
    }
    m_words.insert(m_words.end(), piece.words.begin(), piece.words.end());
    m_output->append(piece.samples);
    scheduleWord();
}

// A failure after sound has begun still lets the received audio play to its end.
void EspeakSynthesizer::complete(bool made)
{
    if (!made && !m_sounding) {
        fail(tr("The speech engine could not speak this text."));
        return;
    }
    m_output->endOfStream();
}

void EspeakSynthesizer::announceWords()
{
    const qint64 played = m_output->playedMs();
    while (!m_words.empty() && m_words.front().audioMs <= played) {
        const EspeakEngine::Word word = m_words.front();
        // Removed before the signal, because a slot may call stop(), which empties the queue.
        m_words.pop_front();
        Q_EMIT willSpeakWord(word.location, word.length);
    }
    scheduleWord();
}

void EspeakSynthesizer::scheduleWord()
{
    if (m_words.empty() || m_paused || !m_sounding)
        return;
    // A word at 1200 ms with 900 ms played waits 300 ms. A timer due sooner is kept and schedules
    // again when it fires.
    const qint64 wait = std::max<qint64>(0, m_words.front().audioMs - m_output->playedMs());
    if (!m_wordTimer.isActive() || m_wordTimer.remainingTime() > wait)
        m_wordTimer.start(int(wait));
}

bool EspeakSynthesizer::pause()
{
    if (!m_speaking)
        return false;
    // Nothing sounds yet: there is nothing to hold, so it is ended.
    if (!m_sounding) {
        stop();
        return false;
    }
    m_paused = true;
    m_wordTimer.stop();
    m_output->pause();
    return true;
}

bool EspeakSynthesizer::resume()
{
    if (!m_speaking || !m_paused)
        return false;
    m_paused = false;
    m_output->resume();
    scheduleWord();
    return true;
}

void EspeakSynthesizer::stop()
{
    if (!m_speaking)
        return;
    halt();
    Q_EMIT cancelled();
}

void EspeakSynthesizer::fail(const QString& message)
{
    halt();
    Q_EMIT failed(message);
}

// Callers signal only afterwards, so a slot that speaks again finds an idle state.
void EspeakSynthesizer::halt()
{
    m_speaking = m_sounding = m_paused = false;
    if (m_cancel)
        m_cancel->store(true);
    m_wordTimer.stop();
    m_words.clear();
    m_output->stop();
}
