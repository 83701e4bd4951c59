#pragma once

#include "Networking/Highlight.h"
#include "UI/Collections/PagedCollection.h"

#include <QCoro/QCoroTask>
#include <QWidget>
#include <optional>

class AppState;
class CollectionScrollArea;
class CollectionStatusBar;
class HighlightCollectionCard;
class PagedCollectionPresenter;
class QLabel;
class QPushButton;

// The pane beside an article being read: highlights the service relates to it (from the same
// feed and related channels), as compact cards paged in with "Load More". A card opens its
// highlight; its menu shows the note.
class RelatedHighlightsViewController : public QWidget {
    Q_OBJECT
public:
    // `state` absent: the application's state.
    explicit RelatedHighlightsViewController(AppState* state = nullptr, QWidget* parent = nullptr);

    std::optional<qint64> itemID() const { return m_itemID; }
    // Shows what relates to the article `itemID`; starts over when it changed.
    void show(std::optional<qint64> itemID);
    void refresh();

    using Pages = PagedCollection<Highlight, HighlightsPage>;
    Pages& pages() { return m_pages; }
    const std::vector<HighlightCollectionCard*>& cards() const { return m_cards; }
    // The line above the cards, with "Try Again" beside a failed page.
    CollectionStatusBar* statusBar() const { return m_status; }
    QLabel* statusLabel() const;
    QPushButton* moreButton() const { return m_more; }
    QPushButton* retryButton() const;

private:
    void reload();
    void arrange();
    QCoro::Task<void> openHighlight(Highlight highlight);

    AppState& m_state;
    std::optional<qint64> m_itemID;
    // A failed page stops the paging until it is tried again.
    Pages m_pages { { .failureStopsPaging = true } };
    CollectionScrollArea* m_scroll;
    CollectionStatusBar* m_status;
    QPushButton* m_more;
    PagedCollectionPresenter* m_presenter;
    std::vector<HighlightCollectionCard*> m_cards;
    std::vector<Highlight> m_displayed;
    qreal m_lastWidth = 0;
};
