/*
 * Plays samples by pushing them into a QAudioSink. append() collects them in m_pending and feed()
 * moves over what the sink has room for, called again by a timer until the stream stops. The
 * sink's state decides the outcome: a stop with an error fails, and running dry after
 * endOfStream() with nothing pending finishes. begin() opens a new sink for each stream, and
 * stop() gives it up.
 */
#include "Platform/Speech/SinkAudioOutput.h"

#include <QAudioFormat>
#include <QAudioSink>
#include <QMediaDevices>

SinkAudioOutput::SinkAudioOutput(OutputDevice device, QObject* parent)
    : AudioOutput(parent)
    , m_device(std::move(device))
{
    m_feed.setInterval(20);
    connect(&m_feed, &QTimer::timeout, this, &SinkAudioOutput::feed);
}

SinkAudioOutput::~SinkAudioOutput()
{
    if (m_sink)
        m_sink->stop();
}

SinkAudioOutput::OutputDevice SinkAudioOutput::defaultDevice()
{
    return [] { return QMediaDevices::defaultAudioOutput(); };
}

// The device is looked up on every call, not remembered.
std::optional<QString> SinkAudioOutput::unavailable() const
{
    if (m_device().isNull())
        return noOutputMessage();
    return std::nullopt;
}

void SinkAudioOutput::begin(int sampleRate)
{
    stop();
    const QAudioDevice device = m_device();
    QAudioFormat format;
    format.setSampleRate(sampleRate);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    if (device.isNull() || !device.isFormatSupported(format)) {
        // Told on the next turn, as every other outcome of playing.
        const QString message = device.isNull() ? noOutputMessage() : tr("The audio output cannot play speech.");
        QTimer::singleShot(0, this, [this, message] { Q_EMIT failed(message); });
        return;
    }
    m_sink = std::make_unique<QAudioSink>(device, format);
    QAudioSink* sink = m_sink.get();
    connect(sink, &QAudioSink::stateChanged, this, [this, sink] {
        // A sink already replaced may still signal; it must not end the current stream.
        if (m_sink.get() == sink)
            stateChanged();
    });
    // In push mode the sink owns the returned device, so stop() clears m_input when it drops the
    // sink.
    m_input = sink->start();
    m_feed.start();
}

void SinkAudioOutput::append(const QByteArray& samples)
{
    m_pending += samples;
    feed();
}

void SinkAudioOutput::endOfStream()
{
    m_ended = true;
    feed();
    // The sink may have run dry already and would not signal again, so its state is checked here.
    stateChanged();
}

void SinkAudioOutput::feed()
{
    if (!m_sink || !m_input || m_pending.isEmpty())
        return;
    // What does not fit stays in m_pending for the next tick.
    const qsizetype room = std::min<qsizetype>(m_sink->bytesFree(), m_pending.size());
    if (room <= 0)
        return;
    const qint64 written = m_input->write(m_pending.constData(), room);
    if (written > 0)
        m_pending.remove(0, written);
}

void SinkAudioOutput::stateChanged()
{
    if (!m_sink)
        return;
    if (m_sink->state() == QAudio::StoppedState && m_sink->error() != QAudio::NoError) {
        fail(tr("The audio output stopped while speaking."));
        return;
    }
    // The sink idles when it runs dry: the end only once nothing more is coming.
    if (m_sink->state() == QAudio::IdleState && m_ended && m_pending.isEmpty()) {
        stop();
        Q_EMIT finished();
    }
}

void SinkAudioOutput::fail(const QString& message)
{
    stop();
    Q_EMIT failed(message);
}

void SinkAudioOutput::pause()
{
    if (m_sink)
        m_sink->suspend();
}

void SinkAudioOutput::resume()
{
    if (m_sink)
        m_sink->resume();
}

void SinkAudioOutput::stop()
{
    m_feed.stop();
    m_pending.clear();
    // Cleared before the sink stops, so a state change signalled meanwhile cannot count as the
    // end.
    m_ended = false;
    m_input = nullptr;
    if (!m_sink)
        return;
    m_sink->stop();
    // Dropped later: this may run inside the sink's own signal.
    m_sink.release()->deleteLater();
}

qint64 SinkAudioOutput::playedMs() const
{
    return m_sink ? m_sink->processedUSecs() / 1000 : 0;
}
