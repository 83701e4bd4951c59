/*
 * Lists the highlights related to one article as cards, with a status bar above them and "Load
 * More" below the last. `show` stores the article, and `refresh` empties the pages and loads the
 * first one. State changes arrive through the presenter's `updated` at `reload`, which rebuilds
 * the cards only if the records differ and then has `arrange` place them by hand. Opening a card
 * that fails comes back as a notice in the status bar.
 */
#include "UI/Collections/RelatedHighlightsViewController.h"

#include "Networking/APIClient.h"
#include "Platform/NotificationCenter.h"
#include "State/AppState.h"
#include "Support/NotificationNames.h"
#include "Support/Theme.h"
#include "UI/Collections/CollectionScrollArea.h"
#include "UI/Collections/CollectionStatusBar.h"
#include "UI/Collections/HighlightCollectionCard.h"
#include "UI/Collections/HighlightNoteSheet.h"
#include "UI/Collections/HighlightOpening.h"
#include "UI/Collections/HighlightsCollectionDocument.h"
#include "UI/Collections/PagedCollectionPresenter.h"
#include "UI/Foundation/ScrollToTop.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

// The presenter is built from the pages, the status bar and the button, so the class must declare
// those members before it: members are initialised in declaration order.
RelatedHighlightsViewController::RelatedHighlightsViewController(AppState* state, QWidget* parent)
    : QWidget(parent)
    , m_state(state ? *state : AppState::shared())
    , m_scroll(new CollectionScrollArea)
    , m_status(new CollectionStatusBar(12, tr("Try Again")))
    , m_more(new QPushButton(tr("Load More")))
    , m_presenter(new PagedCollectionPresenter(m_pages, { nullptr, nullptr, m_status, m_more },
          { tr("Loading highlights…"), tr("No other highlights from this feed or its channels yet."), QString() }, this))
{
    auto* title = new QLabel(tr("Related highlights"));
    title->setFont(Theme::ui(12, QFont::Medium));
    title->setContentsMargins(18, 4, 18, 4);
    m_scroll->setAccessibleName(tr("Related highlights from this feed and related channels"));
    m_status->setContentsMargins(18, 6, 18, 6);
    m_more->setParent(m_scroll->document());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(title);
    layout->addWidget(m_status);
    layout->addWidget(m_scroll);
    connect(m_scroll, &CollectionScrollArea::viewportResized, this, [this] {
        if (std::abs(m_scroll->viewport()->width() - m_lastWidth) > 0.5)
            arrange();
    });
    // The article is read when a page is fetched, so this one function serves whichever article
    // `show` stored last.
    m_pages.fetch = [this](std::optional<qint64> before) {
        return m_state.api().highlights(std::nullopt, std::nullopt, std::nullopt, before, m_itemID);
    };
    connect(m_presenter, &PagedCollectionPresenter::updated, this, &RelatedHighlightsViewController::reload);
    NotificationCenter::shared().observe(NotificationName::highlightsChanged, this, [this](QObject*) { refresh(); });
    // The presenter's own first update ran before the connection above, so this call brings the
    // first `reload`.
    refresh();
}

QLabel* RelatedHighlightsViewController::statusLabel() const
{
    return m_status->label();
}

QPushButton* RelatedHighlightsViewController::retryButton() const
{
    return m_status->retryButton();
}

void RelatedHighlightsViewController::show(std::optional<qint64> itemID)
{
    if (itemID == m_itemID)
        return;
    // The word about a highlight that did not open belongs to the article it was clicked in.
    m_presenter->setNotice(QString());
    scrollToTop(*m_scroll);
    m_itemID = itemID;
    refresh();
}

void RelatedHighlightsViewController::refresh()
{
    // Clearing also moves the generation on. Without that, a page still under way for the former
    // article could be added after the empty answer below, as `receive` does not drop running
    // loads.
    m_pages.clear();
    // Nothing relates to no article: the pane says so at once.
    if (!m_itemID) {
        m_pages.receive({});
        return;
    }
    m_pages.reload();
}

void RelatedHighlightsViewController::reload()
{
    // Loading, failures and notices also lead here; comparing the records first keeps the existing
    // cards through those.
    if (m_displayed != m_pages.items()) {
        m_displayed = m_pages.items();
        qDeleteAll(m_cards);
        m_cards.clear();
        // The callbacks hold a guarded pointer, so one that runs after the pane is gone does
        // nothing.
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
    // Needed even with the same cards, since "Load More" may have appeared or gone.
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
        // Cards of height 100 and 80 land at 0 and 104 and leave `y` at 188; the button then sits
        // at 200 and the content ends at 240.
        y += card->arrange(width) + 4;
        if (previous)
            setTabOrder(previous, card);
        previous = card;
    }
    if (previous && !m_more->isHidden())
        setTabOrder(previous, m_more);
    if (!m_more->isHidden()) {
        m_more->setGeometry(20, int(y + 12), 110, 28);
        y += 52;
    }
    m_scroll->document()->resize(int(width), int(std::max<qreal>(m_scroll->viewport()->height(), y)));
    m_scroll->updateVisibleCards();
}

// The highlight is taken by value, because the coroutine outlives the card's callback that passed
// it by reference.
QCoro::Task<void> RelatedHighlightsViewController::openHighlight(Highlight highlight)
{
    QPointer<RelatedHighlightsViewController> self(this);
    const std::optional<qint64> itemID = m_itemID;
    const std::optional<QString> failure = co_await HighlightOpening::open(m_state, std::move(highlight));
    // The pane may be gone or show another article by now; `self` is tested first, as the last
    // check reads through it.
    if (!self || !failure || self->m_itemID != itemID)
        co_return;
    self->m_presenter->setNotice(*failure);
}
