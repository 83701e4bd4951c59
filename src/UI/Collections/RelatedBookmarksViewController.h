#pragma once

#include "Networking/Bookmark.h"
#include "UI/Collections/PagedCollection.h"

#include <QWidget>
#include <array>
#include <functional>
#include <optional>
#include <vector>

class AppState;
class ArticlePreviews;
class PagedCollectionPresenter;
class QListWidget;
class QListWidgetItem;

// The pane beside a bookmark being read: "More from this site", then "Your bookmarks", each
// paged in from the service as its end scrolls into view. A click opens the bookmark through
// `onOpen`.
class RelatedBookmarksViewController : public QWidget {
    Q_OBJECT
public:
    // `state` absent: the application's state.
    explicit RelatedBookmarksViewController(AppState* state = nullptr, QWidget* parent = nullptr);

    const std::optional<QString>& slug() const { return m_slug; }
    // Shows what relates to the bookmark `slug`; starts over when it changed.
    void show(const std::optional<QString>& slug);
    void refresh();

    using Section = PagedCollection<Bookmark, BookmarksPage>;
    // The section of the same site (0) and of every other bookmark (1).
    Section& section(size_t index) { return m_sections[index]; }
    QListWidget* table() const { return m_table; }
    // Loads the next page of every section whose end is within 50 points of the view.
    void loadVisibleSections();

    std::function<void(Bookmark)> onOpen;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // One row the sections call for: a section's heading or footer, or one of its bookmarks.
    struct Row {
        size_t section = 0;
        const Bookmark* bookmark = nullptr;
        bool heading = false;
    };
    std::vector<Row> wantedRows() const;
    static bool shows(const QListWidgetItem& item, const Row& row);
    QListWidgetItem* makeRow(const Row& row);
    void reload();
    // Gives the footer of section `index` a new view when what it says changed.
    void updateFooter(size_t index);
    QWidget* footerView(size_t index);
    // The rows of the saved page `id` have their preview: they are drawn and read out anew.
    void previewMade(qint64 id);

    AppState& m_state;
    std::optional<QString> m_slug;
    // A failed page stops a section's paging until it is tried again.
    std::array<Section, 2> m_sections { Section({ .failureStopsPaging = true }), Section({ .failureStopsPaging = true }) };
    // Each section's footer says what its presenter would.
    std::array<PagedCollectionPresenter*, 2> m_presenters {};
    // The previews of the saved pages listed.
    ArticlePreviews* m_previews;
    QListWidget* m_table;
    std::array<QListWidgetItem*, 2> m_footers {};
    bool m_applying = false;
};
