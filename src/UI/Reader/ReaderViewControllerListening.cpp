// The reader pane's listening: starting and stopping the shared speech for the shown article,
// the text it reads (the shown reader text, or in Web mode the article made ready off
// screen), the player bar, and the spoken word in the shown text.

#include "UI/Reader/ReaderViewController.h"

#include "Platform/NotificationCenter.h"
#include "Support/DetachedTask.h"
#include "Support/NotificationNames.h"
#include "UI/Foundation/SheetAlert.h"
#include "UI/Reader/ArticleSpeechController.h"
#include "UI/Reader/ArticleSpeechPlayerView.h"
#include "UI/Reader/NativeReaderView.h"
#include "UI/Reader/OffscreenSpeechSource.h"
#include "UI/Reader/ReaderTextView.h"

#include <QPointer>

namespace {
// The player bar floats this far above the pane's bottom edge.
constexpr int speechPlayerMargin = 20;
} // namespace

// Defined here, where OffscreenSpeechSource is a complete type, as the unique_ptr holding it needs
// for deletion.
ReaderViewController::~ReaderViewController() = default;

// Creates the hidden player bar and connects both directions: its buttons drive m_speech, and the
// speech's notifications come back to speechStateChanged and speechProgressed. It must run before
// anything that touches the bar, such as placeSpeechPlayer.
void ReaderViewController::setUpListening()
{
    m_offscreenSpeech = std::make_unique<OffscreenSpeechSource>();
    m_speechPlayer = new ArticleSpeechPlayerView(this);
    m_speechPlayer->hide();
    QPointer<ReaderViewController> self(this);
    m_speechPlayer->onTogglePause = [self] {
        if (self)
            self->m_speech.togglePause();
    };
    m_speechPlayer->onSkipBackward = [self] {
        if (self)
            self->m_speech.skip(-1);
    };
    m_speechPlayer->onSkipForward = [self] {
        if (self)
            self->m_speech.skip(1);
    };
    m_speechPlayer->onStop = [self] {
        if (self)
            self->m_speech.stop();
    };
    // The notification center is shared, so the sender is compared to react only to this speech
    // controller.
    NotificationCenter::shared().observe(NotificationName::articleSpeechStateChanged, this, [this](QObject* sender) {
        if (sender == &m_speech)
            speechStateChanged();
    });
    NotificationCenter::shared().observe(NotificationName::articleSpeechProgress, this, [this](QObject* sender) {
        if (sender == &m_speech)
            speechProgressed();
    });
    connect(&m_speech, &ArticleSpeechController::failed, this, &ReaderViewController::reportSpeechFailure);
}

// The speech can be reading for another key than this pane's. Testing m_speechKey first keeps a
// pane without an article from claiming it.
bool ReaderViewController::speechIsMine() const
{
    return m_speechKey && m_speech.key == m_speechKey;
}

bool ReaderViewController::speechIsActive() const
{
    return speechIsMine() && m_speech.phase != ArticleSpeechController::Phase::idle;
}

// An active reading counts even while the document isn't ready, so that it can still be stopped.
bool ReaderViewController::canListen() const
{
    return m_speechKey && (m_documentReady || speechIsActive());
}

// Stopping comes before the readiness test for the same reason. To start, the speech is first
// prepared under this key, then fed from the reader's text or from an article made ready off
// screen.
void ReaderViewController::toggleListening()
{
    if (!m_speechKey)
        return;
    if (speechIsActive()) {
        m_speech.stop();
        return;
    }
    if (!m_documentReady)
        return;
    // Must come before the off-screen task, whose result is accepted only while the speech is in
    // the preparing phase under the same key.
    m_speech.prepare(*m_speechKey);
    if (showsReaderText()) {
        startSpeechFromReader();
        return;
    }
    if (const std::optional<FeedItem> item = shownItem())
        prepareSpeechOffscreen(*item);
}

void ReaderViewController::togglePauseListening()
{
    if (speechIsActive())
        m_speech.togglePause();
}

// An unchanged key does nothing, so rendering the same article again doesn't interrupt its
// reading. On a change, the old reading is stopped while m_speechKey still names it, and the
// caches tied to the old text are dropped.
void ReaderViewController::updateSpeechKey(const std::optional<QString>& key)
{
    if (key == m_speechKey)
        return;
    if (m_speechKey && m_speech.key == m_speechKey)
        m_speech.stop();
    // Zero matches no running task, because task numbers are raised before use, so an off-screen
    // preparation for the old article loses its claim.
    m_speechTask = 0;
    m_speechKey = key;
    m_renderedSpeech.reset();
    m_speechMatch.reset();
    speechStateChanged();
}

// Builds the script from the native reader's document and keeps it until the reader's generation
// changes, so frequent progress calls don't parse the text again. Yields nothing in Web mode or
// before the document is ready.
std::optional<SpeechScript> ReaderViewController::currentRenderedSpeech()
{
    if (!showsReaderText() || !m_documentReady)
        return std::nullopt;
    if (!m_renderedSpeech || m_renderedSpeech->generation != m_nativeReader->generation())
        m_renderedSpeech = RenderedSpeech {m_nativeReader->generation(), SpeechScript(*m_nativeReader->textView()->document())};
    return m_renderedSpeech->script;
}

// If the text isn't ready, it returns and leaves the speech preparing, for startAwaitedSpeech to
// try again. Text that is ready but has no segments ends the wait and tells the user.
void ReaderViewController::startSpeechFromReader()
{
    if (!m_speechKey)
        return;
    std::optional<SpeechScript> script = currentRenderedSpeech();
    if (!script)
        return;
    if (!script->segments.empty()) {
        m_speech.start(std::move(*script), *m_speechKey);
        return;
    }
    if (m_speech.key == m_speechKey)
        m_speech.stop();
    reportSpeechUnavailable();
}

void ReaderViewController::prepareSpeechOffscreen(const FeedItem& item)
{
    if (!m_speechKey)
        return;
    // m_speechTasks only counts up, while m_speechTask names the one task that matters. After 3,
    // this start becomes 4; a later one becomes 5, and task 4 then finds itself out of date.
    m_speechTask = ++m_speechTasks;
    detach(runOffscreenSpeech(item, m_bookmarkMode ? m_bookmark : std::nullopt, *m_speechKey, m_speechTask));
}

QCoro::Task<void> ReaderViewController::runOffscreenSpeech(
    FeedItem item, std::optional<Bookmark> bookmark, QString key, quint64 task)
{
    QPointer<ReaderViewController> self(this);
    // All four must hold: this is the latest task, the pane is on the same article, and the speech
    // is still preparing for it. A stop by the user therefore also discards the result.
    auto isCurrent = [self, key, task] {
        return self && self->m_speechTask == task && self->m_speechKey == key
            && self->m_speech.phase == ArticleSpeechController::Phase::preparing && self->m_speech.key == key;
    };
    const std::optional<SpeechScript> script = co_await m_offscreenSpeech->script(item, bookmark, isCurrent);
    if (!self)
        co_return;
    if (script && isCurrent()) {
        if (!script->segments.empty()) {
            self->m_speech.start(*script, key);
        } else {
            if (self->m_speech.key == key)
                self->m_speech.stop();
            self->reportSpeechUnavailable();
        }
    }
    // Gives up only its own number; a newer task's must stay, because startAwaitedSpeech reads a
    // nonzero value as work in progress.
    if (self->m_speechTask == task)
        self->m_speechTask = 0;
}

// Shows the bar only while this pane's article is being prepared or read, and brings its buttons
// up to date.
void ReaderViewController::speechStateChanged()
{
    using Phase = ArticleSpeechController::Phase;
    const bool active = speechIsActive();
    m_speechPlayer->setVisible(active);
    if (!active)
        return;
    const bool reading = m_speech.script() && (m_speech.phase == Phase::speaking || m_speech.phase == Phase::paused);
    const qsizetype segment = m_speech.position() ? m_speech.position()->segment : 0;
    // True if a segment follows the current one. With three segments, position 0 gives 1 < 3, so
    // yes, and position 2 gives 3 < 3, so no. With no position yet, the first segment is assumed.
    const bool following = reading && segment + 1 < qsizetype(m_speech.script()->segments.size());
    m_speechPlayer->update(m_speech.phase, reading, following);
    placeSpeechPlayer();
    m_speechPlayer->raise();
}

// Moves the mark to the word being spoken, or removes it when the shown text isn't the text being
// read.
void ReaderViewController::speechProgressed()
{
    using Phase = ArticleSpeechController::Phase;
    const auto& position = m_speech.position();
    const bool reading = m_speech.phase == Phase::speaking || m_speech.phase == Phase::paused;
    const std::optional<SpeechScript> rendered
        = speechIsMine() && reading && position && m_speech.script() ? currentRenderedSpeech() : std::nullopt;
    if (!rendered) {
        showSpokenRange(std::nullopt);
        return;
    }
    // The comparison covers the whole text, so its result is kept until the shown document or the
    // spoken script changes.
    if (!m_speechMatch || m_speechMatch->generation != m_nativeReader->generation()
        || m_speechMatch->scriptID != m_speech.scriptID()) {
        const auto& spoken = m_speech.script()->segments;
        // The spoken script may have been made off screen, so its positions fit the shown text
        // only if both have the same segments. With both end iterators given, std::equal also
        // answers false when the counts differ.
        const bool matches = std::equal(rendered->segments.cbegin(), rendered->segments.cend(), spoken.cbegin(),
            spoken.cend(), [](const auto& shown, const auto& read) { return shown.text == read.text; });
        m_speechMatch = SpeechMatch {m_nativeReader->generation(), m_speech.scriptID(), matches};
    }
    if (!m_speechMatch->matches) {
        showSpokenRange(std::nullopt);
        return;
    }
    // At the start of a paragraph the word before stays marked.
    if (position->range.length < 1)
        return;
    showSpokenRange(rendered->range(position->segment, position->range));
}

void ReaderViewController::showSpokenRange(std::optional<TextRange> range)
{
    m_nativeReader->showSpokenRange(range, range.has_value());
    if (onSpokenRange)
        onSpokenRange(range, range.has_value());
}

// Resumes a reading that was waiting for the article: from the reader's text if that is shown,
// otherwise off screen unless such a task is already running. If nothing is waiting, it only
// brings the spoken word's mark up to date.
void ReaderViewController::startAwaitedSpeech()
{
    const std::optional<FeedItem> item = shownItem();
    const bool awaited = m_speech.phase == ArticleSpeechController::Phase::preparing && speechIsMine();
    if (awaited && showsReaderText())
        startSpeechFromReader();
    else if (awaited && !m_speechTask && item)
        prepareSpeechOffscreen(*item);
    else
        speechProgressed();
}

bool ReaderViewController::showsReaderText() const
{
    return m_renderedMode == AppConfig::ReaderMode::reader;
}

void ReaderViewController::reportSpeechUnavailable()
{
    if (!window() || !window()->isVisible())
        return;
    SheetAlert::present(this, QMessageBox::Information, tr("Nothing to read aloud"),
        tr("This article has no readable text. Open it in your browser to see the original."));
}

// The key is compared because a failure may concern an article this pane doesn't show.
void ReaderViewController::reportSpeechFailure(const QString& key, const QString& message)
{
    if (m_speechKey != key || !window() || !window()->isVisible())
        return;
    SheetAlert::present(this, QMessageBox::Warning, tr("Can’t read aloud"), message);
}

// Centers the bar along the bottom edge. In a pane of 800 by 600 with a bar of 300 by 60, x is
// (800 - 300) / 2 = 250 and y is 600 - 20 - 60 = 520.
void ReaderViewController::placeSpeechPlayer()
{
    const QSize size = m_speechPlayer->sizeHint();
    m_speechPlayer->setGeometry((width() - size.width()) / 2, height() - speechPlayerMargin - size.height(),
        size.width(), size.height());
}

void ReaderViewController::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeSpeechPlayer();
}
