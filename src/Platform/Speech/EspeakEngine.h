#pragma once

#include "Platform/Speech/SpeechVoice.h"

#include <QByteArray>
#include <atomic>
#include <functional>
#include <optional>
#include <vector>

class QThreadPool;

// The espeak-ng library: the installed voices and synthesis into 16-bit mono samples. The
// library keeps one global state, so every call runs on the engine's own single thread
// (`pool()`); each call blocks.
namespace EspeakEngine {

// A word of the text and when it is heard.
struct Word {
    // Milliseconds from the start of the utterance's audio.
    qint64 audioMs = 0;
    // UTF-16 units of the text.
    qint64 location = 0;
    qint64 length = 0;
    bool operator==(const Word&) const = default;
};

// A piece of an utterance's audio and the words that begin in it.
struct Audio {
    QByteArray samples;
    int sampleRate = 0;
    std::vector<Word> words;
};
using Delivery = std::function<void(Audio)>;

QThreadPool& pool();

// Every installed voice in the library's order; empty when its data is missing.
std::vector<SpeechVoice> voices();
// `text` spoken with `voiceIdentifier` (the default voice of the person's language when
// absent or unknown), handed to `deliver` piece by piece as it is made. False when nothing
// could be made or `cancel` turned true meanwhile.
bool synthesize(const QString& text, const std::optional<QString>& voiceIdentifier, int wordsPerMinute,
    const std::atomic<bool>& cancel, const Delivery& deliver);
// The engine's pace for a rate of 0.3 to 0.8: 0.5 is its usual 175 words a minute.
int wordsPerMinute(float rate);

} // namespace EspeakEngine
