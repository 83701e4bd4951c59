#pragma once

#include "Networking/Highlight.h"
#include "UI/Collections/RelatedPages.h"

#include <QCoro/QCoroTask>
#include <QWidget>
#include <optional>

class AppState;
class CollectionScrollArea;
class HighlightCollectionCard;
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

    const RelatedPages<Highlight, HighlightsPage>& pages() const { return m_pages; }
    RelatedPages<Highlight, HighlightsPage>& pages() { return m_pages; }
    const std::vector<HighlightCollectionCard*>& cards() const { return m_cards; }
    QLabel* statusLabel() const { return m_status; }
    QPushButton* moreButton() const { return m_more; }
    QPushButton* retryButton() const { return m_retry; }

private:
    void reload();
    void arrange();
    QCoro::Task<void> openHighlight(Highlight highlight);

    AppState& m_state;
    std::optional<qint64> m_itemID;
    RelatedPages<Highlight, HighlightsPage> m_pages;
    CollectionScrollArea* m_scroll;
    QLabel* m_status;
    QPushButton* m_more;
    QPushButton* m_retry;
    std::vector<HighlightCollectionCard*> m_cards;
    std::vector<Highlight> m_displayed;
    std::optional<QString> m_navigationError;
    qreal m_lastWidth = 0;
};
