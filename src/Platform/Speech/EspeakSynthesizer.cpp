#include "Platform/Speech/EspeakSynthesizer.h"

#include "Platform/Speech/EspeakEngine.h"
#include "Support/DetachedTask.h"
#include "Support/RunInBackground.h"

#include <QAudioFormat>
#include <QAudioSink>
#include <QMediaDevices>
#include <QPointer>
#include <QTimer>

EspeakSynthesizer::EspeakSynthesizer(OutputDevice output, QObject* parent)
    : SpeechSynthesizer(parent)
    , m_output(std::move(output))
{
}

EspeakSynthesizer::~EspeakSynthesizer()
{
    if (m_cancel)
        m_cancel->store(true);
}

EspeakSynthesizer::OutputDevice EspeakSynthesizer::defaultOutput()
{
    return [] { return QMediaDevices::defaultAudioOutput(); };
}

QString EspeakSynthesizer::noOutputMessage()
{
    return tr("No audio output is available, so nothing can be spoken. Connect speakers or headphones, or check the "
              "sound settings.");
}

void EspeakSynthesizer::speak(const QString& text, const std::optional<QString>& voiceIdentifier, float rate)
{
    stop();
    const QAudioDevice device = m_output();
    if (device.isNull()) {
        // Reported on the next turn, like every other outcome, so that callers see it after
        // their own steps of starting.
        QTimer::singleShot(0, this, [this] { Q_EMIT failed(noOutputMessage()); });
        return;
    }
    m_speaking = true;
    m_cancel = std::make_shared<std::atomic<bool>>(false);
    detach(synthesizeAndPlay(text, voiceIdentifier, rate));
}

QCoro::Task<void> EspeakSynthesizer::synthesizeAndPlay(QString text, std::optional<QString> voiceIdentifier, float rate)
{
    QPointer<EspeakSynthesizer> self(this);
    const std::shared_ptr<std::atomic<bool>> cancel = m_cancel;
    const int pace = EspeakEngine::wordsPerMinute(rate);
    const std::optional<EspeakEngine::Audio> audio = co_await runInBackground(EspeakEngine::pool(),
        [text, voiceIdentifier, pace, cancel] { return EspeakEngine::synthesize(text, voiceIdentifier, pace, *cancel); });
    if (!self || cancel->load())
        co_return;
    if (!audio) {
        self->fail(tr("The speech engine could not speak this text."));
        co_return;
    }
    const QAudioDevice device = self->m_output();
    QAudioFormat format;
    format.setSampleRate(audio->sampleRate);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    if (device.isNull() || !device.isFormatSupported(format)) {
        self->fail(device.isNull() ? noOutputMessage() : tr("The audio output cannot play speech."));
        co_return;
    }
    self->m_buffer.close();
    self->m_buffer.setData(audio->samples);
    self->m_buffer.open(QIODevice::ReadOnly);
    self->m_sink = std::make_unique<QAudioSink>(device, format);
    QAudioSink* sink = self->m_sink.get();
    connect(sink, &QAudioSink::stateChanged, self, [self, sink](QAudio::State state) {
        if (!self || self->m_sink.get() != sink)
            return;
        if (state == QAudio::IdleState)
            self->finish();
        else if (state == QAudio::StoppedState && sink->error() != QAudio::NoError)
            self->fail(tr("The audio output stopped while speaking."));
    });
    sink->start(&self->m_buffer);
}

void EspeakSynthesizer::stop()
{
    if (!m_speaking)
        return;
    m_speaking = false;
    if (m_cancel)
        m_cancel->store(true);
    // Dropped later: this may run inside the sink's own signal.
    if (m_sink) {
        m_sink->stop();
        m_sink.release()->deleteLater();
    }
    Q_EMIT cancelled();
}

void EspeakSynthesizer::fail(const QString& message)
{
    m_speaking = false;
    Q_EMIT failed(message);
}

void EspeakSynthesizer::finish()
{
    m_speaking = false;
    if (m_sink)
        m_sink.release()->deleteLater();
    Q_EMIT finished();
}
