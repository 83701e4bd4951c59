#pragma once

#include "Networking/Bookmark.h"
#include "UI/Collections/RelatedPages.h"

#include <QWidget>
#include <array>
#include <functional>
#include <optional>

class AppState;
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

    using Section = RelatedPages<Bookmark, BookmarksPage>;
    // The section of the same site (0) and of every other bookmark (1).
    Section& section(size_t index) { return m_sections[index]; }
    QListWidget* table() const { return m_table; }
    // Loads the next page of every section whose end is within 50 points of the view.
    void loadVisibleSections();

    std::function<void(Bookmark)> onOpen;

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void reload();
    void applyColors();
    QString footerText(size_t index) const;
    // Appends a row `height` high that shows `view`, inset, and can not be selected.
    QListWidgetItem* addFixedRow(int height, QWidget* view);
    QWidget* footerView(size_t index);

    AppState& m_state;
    std::optional<QString> m_slug;
    std::array<Section, 2> m_sections;
    QListWidget* m_table;
    std::array<QListWidgetItem*, 2> m_footers {};
    bool m_applying = false;
};
