/*
 * Turns text into 16-bit samples and word times through espeak-ng, whose state is global.
 * synthesize() starts the library on first use, picks a voice, sets the pace and the callback,
 * then blocks in espeak_Synth while collectSamples() hands each piece to the caller's delivery. An
 * EspeakSynthesis record on the stack ties the callback to its call. Voice and rate persist in the
 * library between calls, so calls belong on the single thread of pool().
 */
#include "Platform/Speech/EspeakEngine.h"

#include <QThreadPool>
#include <cmath>
#include <espeak-ng/speak_lib.h>
#include <mutex>

namespace EspeakEngine {
namespace {

struct EspeakSynthesis {
    const EspeakEngine::Delivery* deliver;
    const std::atomic<bool>* cancel;
    int sampleRate;
    // The UTF-16 offset of every code point of the text, and one past the last.
    std::vector<qint64> offsets;
    bool delivered = false;
};

// Maps the library's code point positions back to UTF-16 units. For a letter, an emoji made of a
// surrogate pair and another letter, the result is 0, 1, 3, 4.
std::vector<qint64> codePointOffsets(const QString& text)
{
    std::vector<qint64> offsets;
    offsets.reserve(size_t(text.size()) + 1);
    for (qsizetype index = 0; index < text.size(); ++index) {
        offsets.push_back(index);
        if (text[index].isHighSurrogate() && index + 1 < text.size() && text[index + 1].isLowSurrogate())
            ++index;
    }
    offsets.push_back(text.size());
    return offsets;
}

int engineSampleRate = 0;

// The library, started once; its sample rate, or 0 when its data is missing.
int initialized()
{
    static std::once_flag once;
    std::call_once(once, [] {
        const int rate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, 0);
        // A failed start is remembered as 0 too and is not tried again.
        engineSampleRate = rate > 0 ? rate : 0;
    });
    return engineSampleRate;
}

int collectSamples(short* wave, int count, espeak_EVENT* events)
{
    auto* synthesis = static_cast<EspeakSynthesis*>(events->user_data);
    // Returning 1 makes the library abort the synthesis; 0 lets it go on.
    if (synthesis->cancel->load())
        return 1;
    Audio piece;
    piece.sampleRate = synthesis->sampleRate;
    if (wave && count > 0)
        piece.samples = QByteArray(reinterpret_cast<const char*>(wave), qsizetype(count) * qsizetype(sizeof(short)));
    // Text positions count code points from 1.
    const qint64 points = qint64(synthesis->offsets.size()) - 1;
    for (; events->type != espeakEVENT_LIST_TERMINATED; ++events) {
        if (events->type != espeakEVENT_WORD || events->text_position < 1 || events->text_position > points)
            continue;
        const qint64 first = events->text_position - 1;
        // The end is clamped to the text. With offsets 0, 1, 3, 4, position 2 and length 1 give
        // location 1 and length 2.
        const qint64 end = std::min<qint64>(first + std::max(events->length, 0), points);
        piece.words.push_back({events->audio_position, synthesis->offsets[size_t(first)],
            synthesis->offsets[size_t(end)] - synthesis->offsets[size_t(first)]});
    }
    if (piece.samples.isEmpty() && piece.words.empty())
        return 0;
    // Word events alone do not count as speech made.
    synthesis->delivered = synthesis->delivered || !piece.samples.isEmpty();
    (*synthesis->deliver)(std::move(piece));
    return 0;
}

// Falls back from the wanted voice to the user's language, then to English; false when none of
// them can be set.
bool selectEspeakVoice(const std::optional<QString>& identifier)
{
    if (identifier && espeak_SetVoiceByName(identifier->toUtf8().constData()) == EE_OK)
        return true;
    return espeak_SetVoiceByName(SpeechVoice::userLanguageCode().toUtf8().constData()) == EE_OK
        || espeak_SetVoiceByName("en") == EE_OK;
}

} // namespace

QThreadPool& pool()
{
    // Never deleted, so no pool destructor waits for a running synthesis at exit.
    static QThreadPool* engineThread = [] {
        auto* threads = new QThreadPool;
        threads->setMaxThreadCount(1);
        return threads;
    }();
    return *engineThread;
}

std::vector<SpeechVoice> voices()
{
    std::vector<SpeechVoice> listed;
    if (!initialized())
        return listed;
    const espeak_VOICE** all = espeak_ListVoices(nullptr);
    for (; all && *all; ++all) {
        const espeak_VOICE& voice = **all;
        // The languages are pairs of a priority byte and a tag; the first is the voice's own.
        if (!voice.languages || !voice.languages[0] || !voice.identifier)
            continue;
        SpeechVoice entry;
        entry.identifier = QString::fromUtf8(voice.identifier);
        entry.name = QString::fromUtf8(voice.name ? voice.name : voice.identifier);
        entry.language = QString::fromUtf8(voice.languages + 1);
        listed.push_back(std::move(entry));
    }
    return listed;
}

bool synthesize(const QString& text, const std::optional<QString>& voiceIdentifier, int wordsPerMinute,
    const std::atomic<bool>& cancel, const Delivery& deliver)
{
    const int rate = initialized();
    if (!rate || !selectEspeakVoice(voiceIdentifier))
        return false;
    espeak_SetParameter(espeakRATE, wordsPerMinute, 0);
    EspeakSynthesis synthesis {&deliver, &cancel, rate, codePointOffsets(text)};
    espeak_SetSynthCallback(&collectSamples);
    const QByteArray utf8 = text.toUtf8();
    // In synchronous mode this returns after the last callback, so the pointers to locals stay
    // valid throughout. The size counts the terminating zero.
    const espeak_ERROR result = espeak_Synth(
        utf8.constData(), size_t(utf8.size()) + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, &synthesis);
    return result == EE_OK && !cancel.load() && synthesis.delivered;
}

// A rate of 0.3 gives 105 words a minute and 0.8 gives 280.
int wordsPerMinute(float rate)
{
    return int(std::lround(175.0 * double(rate) / 0.5));
}

} // namespace EspeakEngine
