#pragma once

#include "Platform/Speech/AudioOutput.h"
#include "Platform/Speech/EspeakEngine.h"
#include "Platform/Speech/SpeechSynthesizer.h"

#include <QTimer>
#include <atomic>
#include <deque>
#include <memory>

// Speech made by espeak-ng on its own thread and heard on an audio output as it is made; each
// word is announced when its sound is reached. Without an audio output nothing is made and
// the failure says so.
class EspeakSynthesizer : public SpeechSynthesizer {
    Q_OBJECT
public:
    // `output` absent: the system's default audio output.
    explicit EspeakSynthesizer(std::unique_ptr<AudioOutput> output = nullptr, QObject* parent = nullptr);
    ~EspeakSynthesizer() override;

    void speak(const QString& text, const std::optional<QString>& voiceIdentifier, float rate) override;
    void stop() override;
    bool isSpeaking() const override { return m_speaking; }
    bool pause() override;
    bool resume() override;

private:
    void receive(EspeakEngine::Audio piece);
    void complete(bool made);
    void announceWords();
    void scheduleWord();
    void fail(const QString& message);
    // Ends the utterance without a signal.
    void halt();

    std::unique_ptr<AudioOutput> m_output;
    // Shared with the synthesis running on the engine's thread, which stops when it turns true.
    std::shared_ptr<std::atomic<bool>> m_cancel;
    // Pieces of an ended utterance that still arrive are told apart by this.
    quint64 m_utterance = 0;
    bool m_speaking = false;
    bool m_sounding = false;
    bool m_paused = false;
    std::deque<EspeakEngine::Word> m_words;
    QTimer m_wordTimer;
};
