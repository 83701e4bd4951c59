#pragma once

#include "Networking/Highlight.h"

#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

class QCheckBox;
class QLabel;
class QListWidget;

// A list of highlights as it stands for now: the highlights library, or the highlights of the
// open article in the toolbar's popover. Rows show the passages as plain text; a click focuses
// a highlight, a double click edits its note. Loading and the library's sources come with the
// full list.
class HighlightsViewController : public QWidget {
    Q_OBJECT
public:
    // `articleOnly`: the open article's highlights, with the switch that shows all notes.
    explicit HighlightsViewController(bool articleOnly, QWidget* parent = nullptr);

    const std::vector<Highlight>& highlights() const { return m_highlights; }
    void setHighlights(std::vector<Highlight> highlights);
    // Puts the highlights in the order of `ids` (document order); others keep theirs after them.
    void setHighlightOrder(const std::vector<qint64>& ids);
    // Selects the row of `id`, or none.
    void selectHighlight(std::optional<qint64> id);
    void focusContent();

    QListWidget* table() const { return m_table; }
    QLabel* statusLabel() const { return m_status; }
    QCheckBox* annotationsSwitch() const { return m_annotations; }

    std::optional<qint64> selectedHighlightID;
    bool showAllAnnotations = false;

    std::function<void(std::optional<qint64>)> onHover;
    std::function<void(bool)> onShowAllAnnotationsChanged;
    std::function<void(Highlight)> onFocus;
    std::function<void(Highlight)> onEdit;

private:
    void reloadRows();
    const Highlight* highlightAt(int row) const;

    std::vector<Highlight> m_highlights;
    QListWidget* m_table;
    QLabel* m_status;
    QCheckBox* m_annotations;
};
