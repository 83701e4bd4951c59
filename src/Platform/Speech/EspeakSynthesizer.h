#pragma once

#include "Platform/Speech/SpeechSynthesizer.h"

#include <QAudioDevice>
#include <QBuffer>
#include <QCoro/QCoroTask>
#include <atomic>
#include <functional>
#include <memory>

class QAudioSink;

// Speech made by espeak-ng on its own thread and played through the default audio output.
// Without an audio output nothing is made and the failure says so.
class EspeakSynthesizer : public SpeechSynthesizer {
    Q_OBJECT
public:
    using OutputDevice = std::function<QAudioDevice()>;

    // `output` gives the device to play on; a null device means there is none.
    explicit EspeakSynthesizer(OutputDevice output = defaultOutput(), QObject* parent = nullptr);
    ~EspeakSynthesizer() override;

    static OutputDevice defaultOutput();
    static QString noOutputMessage();

    void speak(const QString& text, const std::optional<QString>& voiceIdentifier, float rate) override;
    void stop() override;
    bool isSpeaking() const override { return m_speaking; }

private:
    QCoro::Task<void> synthesizeAndPlay(QString text, std::optional<QString> voiceIdentifier, float rate);
    void fail(const QString& message);
    void finish();

    OutputDevice m_output;
    std::unique_ptr<QAudioSink> m_sink;
    QBuffer m_buffer;
    // Shared with the synthesis running on the engine's thread, which stops when it turns true.
    std::shared_ptr<std::atomic<bool>> m_cancel;
    bool m_speaking = false;
};
