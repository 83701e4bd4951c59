#pragma once

#include "Platform/Speech/SpeechVoice.h"

#include <QByteArray>
#include <atomic>
#include <optional>
#include <vector>

class QThreadPool;

// The espeak-ng library: the installed voices and synthesis into 16-bit mono samples. The
// library keeps one global state, so every call runs on the engine's own single thread
// (`pool()`); each call blocks.
namespace EspeakEngine {

struct Audio {
    QByteArray samples;
    int sampleRate = 0;
};

QThreadPool& pool();

// Every installed voice in the library's order; empty when its data is missing.
std::vector<SpeechVoice> voices();
// `text` spoken with `voiceIdentifier` (the default voice of the person's language when
// absent or unknown). Absent when nothing could be made or `cancel` turned true meanwhile.
std::optional<Audio> synthesize(const QString& text, const std::optional<QString>& voiceIdentifier,
    int wordsPerMinute, const std::atomic<bool>& cancel);
// The engine's pace for a rate of 0.3 to 0.8: 0.5 is its usual 175 words a minute.
int wordsPerMinute(float rate);

} // namespace EspeakEngine
