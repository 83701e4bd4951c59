#include "UI/Collections/RelatedHighlightsViewController.h"

#include "Networking/APIClient.h"
#include "Platform/NotificationCenter.h"
#include "State/AppState.h"
#include "Support/NotificationNames.h"
#include "Support/Theme.h"
#include "UI/Collections/CollectionScrollArea.h"
#include "UI/Collections/HighlightCollectionCard.h"
#include "UI/Collections/HighlightNoteSheet.h"
#include "UI/Collections/HighlightOpening.h"
#include "UI/Collections/HighlightsCollectionDocument.h"
#include "UI/Foundation/ScrollToTop.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

RelatedHighlightsViewController::RelatedHighlightsViewController(AppState* state, QWidget* parent)
    : QWidget(parent)
    , m_state(state ? *state : AppState::shared())
    , m_scroll(new CollectionScrollArea)
    , m_status(new QLabel)
    , m_more(new QPushButton(tr("Load More")))
    , m_retry(new QPushButton(tr("Try Again")))
{
    auto* title = new QLabel(tr("Related highlights"));
    title->setFont(Theme::ui(12, QFont::Medium));
    title->setContentsMargins(18, 4, 18, 4);
    m_scroll->setAccessibleName(tr("Related highlights from this feed and related channels"));
    m_status->setTextFormat(Qt::PlainText);
    m_status->setWordWrap(true);
    m_status->setFont(Theme::ui(12));
    for (QWidget* child : std::initializer_list<QWidget*> { m_status, m_more, m_retry })
        child->setParent(m_scroll->document());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(title);
    layout->addWidget(m_scroll);
    connect(m_more, &QPushButton::clicked, this, [this] { m_pages.loadMore(); });
    connect(m_retry, &QPushButton::clicked, this, [this] { m_pages.retry(); });
    connect(m_scroll, &CollectionScrollArea::viewportResized, this, [this] {
        if (std::abs(m_scroll->viewport()->width() - m_lastWidth) > 0.5)
            arrange();
    });
    QPointer<RelatedHighlightsViewController> self(this);
    m_pages.onChange = [self] {
        if (self)
            self->reload();
    };
    NotificationCenter::shared().observe(NotificationName::highlightsChanged, this, [this](QObject*) { refresh(); });
    reload();
}

void RelatedHighlightsViewController::show(std::optional<qint64> itemID)
{
    if (itemID == m_itemID)
        return;
    m_navigationError.reset();
    scrollToTop(*m_scroll);
    m_itemID = itemID;
    refresh();
}

void RelatedHighlightsViewController::refresh()
{
    if (!m_itemID) {
        m_pages.refresh(nullptr);
        return;
    }
    APIClient* api = &m_state.api();
    const qint64 itemID = *m_itemID;
    m_pages.refresh([api, itemID](std::optional<qint64> before) {
        return api->highlights(std::nullopt, std::nullopt, std::nullopt, before, itemID);
    });
}

void RelatedHighlightsViewController::reload()
{
    if (m_displayed != m_pages.items()) {
        m_displayed = m_pages.items();
        qDeleteAll(m_cards);
        m_cards.clear();
        QPointer<RelatedHighlightsViewController> self(this);
        for (const Highlight& highlight : m_displayed) {
            auto* card = new HighlightCollectionCard({ highlight }, true, m_scroll->document());
            card->onOpen = [self](const Highlight& chosen) {
                if (self)
                    self->openHighlight(chosen);
            };
            card->onDetails = [self](const Highlight& chosen) {
                if (!self)
                    return;
                HighlightNoteSheet::present(self, chosen);
            };
            card->show();
            m_cards.push_back(card);
        }
        m_scroll->document()->setCards({ m_cards.begin(), m_cards.end() });
    }
    QString status;
    if (m_navigationError)
        status = *m_navigationError;
    else if (m_pages.error())
        status = *m_pages.error();
    else if (m_pages.isLoading())
        status = tr("Loading highlights…");
    else if (m_pages.items().empty())
        status = tr("No other highlights from this feed or its channels yet.");
    m_status->setText(status);
    m_status->setHidden(status.isEmpty());
    m_retry->setVisible(m_pages.error().has_value());
    m_more->setHidden(m_pages.cursor() == 0 || m_pages.error());
    m_more->setEnabled(!m_pages.isLoading());
    arrange();
}

void RelatedHighlightsViewController::arrange()
{
    const qreal width = m_scroll->viewport()->width();
    if (width <= 0)
        return;
    m_lastWidth = width;
    qreal y = 0;
    QWidget* previous = nullptr;
    for (HighlightCollectionCard* card : m_cards) {
        card->move(0, int(y));
        y += card->arrange(width) + 4;
        if (previous)
            setTabOrder(previous, card);
        previous = card;
    }
    if (previous && !m_more->isHidden())
        setTabOrder(previous, m_more);
    if (!m_status->isHidden()) {
        const int statusWidth = int(std::max<qreal>(width - 40, 1));
        const int height = m_status->heightForWidth(statusWidth);
        m_status->setGeometry(20, int(y + 12), statusWidth, height);
        y += height + 24;
    }
    for (QPushButton* button : { m_retry, m_more }) {
        if (button->isHidden())
            continue;
        button->setGeometry(20, int(y), 110, 28);
        y += 40;
    }
    m_scroll->document()->resize(int(width), int(std::max<qreal>(m_scroll->viewport()->height(), y)));
    m_scroll->updateVisibleCards();
}

QCoro::Task<void> RelatedHighlightsViewController::openHighlight(Highlight highlight)
{
    QPointer<RelatedHighlightsViewController> self(this);
    const std::optional<qint64> itemID = m_itemID;
    const std::optional<QString> failure = co_await HighlightOpening::open(m_state, std::move(highlight));
    if (!self || !failure || self->m_itemID != itemID)
        co_return;
    self->m_navigationError = failure;
    self->reload();
}
