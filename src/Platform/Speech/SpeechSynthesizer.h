#pragma once

#include <QObject>
#include <optional>

// Speaks a text with an installed voice and tells when it is done. One utterance at a time:
// a new one cancels the one before.
class SpeechSynthesizer : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // `voiceIdentifier` absent: the engine's default voice. `rate` is 0.3 (slow) to 0.8
    // (fast), 0.5 being the usual pace.
    virtual void speak(const QString& text, const std::optional<QString>& voiceIdentifier, float rate) = 0;
    // Ends the utterance at once.
    virtual void stop() = 0;
    virtual bool isSpeaking() const = 0;
    // Holds the utterance where it is; false when it cannot be held and was ended instead.
    virtual bool pause()
    {
        stop();
        return false;
    }
    // Goes on with a held utterance; false when there is none to go on with.
    virtual bool resume() { return false; }

Q_SIGNALS:
    // The utterance began to sound.
    void started();
    // The word at `location`, `length` (UTF-16 units of the text) is being heard now.
    void willSpeakWord(qint64 location, qint64 length);
    void finished();
    void cancelled();
    // Nothing could be spoken; `message` says why, for people.
    void failed(const QString& message);
};
