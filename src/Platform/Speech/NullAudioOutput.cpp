/*
 * Simulates playback with a clock. The played time is m_playedBefore plus the running clock,
 * capped at the length of the samples received; once endOfStream() has been called, a single-shot
 * timer set for the remainder ends the stream.
 */
#include "Platform/Speech/NullAudioOutput.h"

NullAudioOutput::NullAudioOutput(QObject* parent)
    : AudioOutput(parent)
{
    m_end.setSingleShot(true);
    m_end.setTimerType(Qt::PreciseTimer);
    connect(&m_end, &QTimer::timeout, this, [this] {
        // The timer can fire before the clock reaches the end, so the remainder is scheduled
        // again.
        if (playedMs() < receivedMs()) {
            scheduleEnd();
            return;
        }
        stop();
        Q_EMIT finished();
    });
}

void NullAudioOutput::begin(int sampleRate)
{
    stop();
    m_sampleRate = sampleRate;
    m_playing = true;
    m_clock.start();
}

void NullAudioOutput::append(const QByteArray& samples)
{
    if (!m_playing)
        return;
    // A clock that ran dry waits for these: time starts again from what was heard.
    if (!m_paused && m_clock.elapsed() + m_playedBefore > receivedMs()) {
        // With 500 ms received and 700 ms elapsed, counting resumes at 500, so the new samples are
        // not taken as already heard.
        m_playedBefore = receivedMs();
        m_clock.start();
    }
    m_samples += samples.size() / qsizetype(sizeof(qint16));
    scheduleEnd();
}

void NullAudioOutput::endOfStream()
{
    m_ended = true;
    scheduleEnd();
}

void NullAudioOutput::pause()
{
    if (!m_playing || m_paused)
        return;
    // Read before m_paused is set, since playedMs() ignores the clock from then on.
    m_playedBefore = playedMs();
    m_paused = true;
    m_end.stop();
}

void NullAudioOutput::resume()
{
    if (!m_playing || !m_paused)
        return;
    m_paused = false;
    m_clock.start();
    scheduleEnd();
}

void NullAudioOutput::stop()
{
    m_end.stop();
    m_playing = m_paused = m_ended = false;
    m_samples = 0;
    m_playedBefore = 0;
}

qint64 NullAudioOutput::playedMs() const
{
    if (!m_playing)
        return 0;
    const qint64 played = m_paused ? m_playedBefore : m_playedBefore + m_clock.elapsed();
    return std::min(played, receivedMs());
}

qint64 NullAudioOutput::receivedMs() const
{
    // 12000 samples at 24000 Hz last 500 ms.
    return m_sampleRate > 0 ? m_samples * 1000 / m_sampleRate : 0;
}

void NullAudioOutput::scheduleEnd()
{
    if (!m_playing || m_paused || !m_ended)
        return;
    m_end.start(int(std::max<qint64>(0, receivedMs() - playedMs())));
}
