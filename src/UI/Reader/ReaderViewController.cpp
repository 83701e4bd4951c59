#include "UI/Reader/ReaderViewController.h"

#include "Platform/NotificationCenter.h"
#include "State/AppState.h"
#include "Support/AppConfig.h"
#include "Support/NotificationNames.h"
#include "Support/HTMLText.h"
#include "UI/Reader/ArticleSpeechController.h"
#include "UI/Reader/OffscreenSpeechSource.h"

#include <QTextBrowser>
#include <QVBoxLayout>

ReaderViewController::ReaderViewController(
    bool bookmarkMode, AppState* state, ArticleSpeechController* speech, QWidget* parent)
    : QWidget(parent)
    , m_bookmarkMode(bookmarkMode)
    , m_state(state ? *state : AppState::shared())
    , m_speech(speech ? *speech : ArticleSpeechController::shared())
    , m_text(new QTextBrowser)
{
    m_text->setOpenLinks(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_text);
    setUpListening();
    if (!bookmarkMode) {
        NotificationCenter::shared().observe(NotificationName::selectionChanged, this, [this](QObject*) { render(false); });
        render(false);
    }
}

void ReaderViewController::showBookmark(const std::optional<Bookmark>& bookmark)
{
    m_bookmark = bookmark;
    render(false);
}

std::optional<FeedItem> ReaderViewController::shownItem() const
{
    if (!m_bookmarkMode)
        return m_state.selectedItem();
    if (!m_bookmark)
        return std::nullopt;
    return m_bookmark->feedItem(m_bookmark->createdAt);
}

void ReaderViewController::render(bool force)
{
    const std::optional<FeedItem> item = shownItem();
    const std::optional<qint64> id = item ? std::optional<qint64>(item->id) : std::nullopt;
    if (!force && id == m_renderedID && documentReady == item.has_value())
        return;
    m_renderedID = id;
    documentReady = item.has_value();
    ++m_documentGeneration;
    if (!item) {
        updateSpeechKey(std::nullopt);
        m_text->clear();
        return;
    }
    updateSpeechKey(m_bookmarkMode ? QStringLiteral("bookmark:%1").arg(m_bookmark->slug)
                                   : QStringLiteral("item:%1").arg(item->id));
    m_showsReaderText = AppConfig::readerMode() == AppConfig::ReaderMode::reader;
    // Plain text: the service's and the feeds' markup never reaches a rich-text widget.
    QString text = item->title;
    if (const std::optional<QString> body = item->bodyHTML())
        text += QStringLiteral("\n\n") + HTMLText::plainText(*body);
    m_text->setPlainText(text);
    // Listening asked for while the article loaded starts now, from what is shown.
    const bool awaited = m_speech.phase == ArticleSpeechController::Phase::preparing && speechIsMine();
    if (awaited && m_showsReaderText)
        startSpeechFromReader();
    else if (awaited && !m_speechTask)
        prepareSpeechOffscreen(*item);
    else
        speechProgressed();
}

void ReaderViewController::focusContent()
{
    if (window()->isVisible())
        m_text->setFocus(Qt::OtherFocusReason);
}

void ReaderViewController::saveHighlight()
{
}

void ReaderViewController::restoreHighlights()
{
    if (pendingFocusID)
        selectedHighlightID = std::exchange(pendingFocusID, std::nullopt);
}

void ReaderViewController::dismissHighlightAnnotations()
{
    pendingFocusID.reset();
    selectedHighlightID.reset();
    hoveredHighlightID.reset();
}

void ReaderViewController::hoverHighlight(std::optional<qint64> id)
{
    hoveredHighlightID = id;
}

void ReaderViewController::setShowAllAnnotations(bool show)
{
    showAllAnnotations = show;
}
