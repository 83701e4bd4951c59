#include "UI/Collections/HighlightsViewController.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>
#include <algorithm>

HighlightsViewController::HighlightsViewController(bool articleOnly, QWidget* parent)
    : QWidget(parent)
    , m_table(new QListWidget)
    , m_status(new QLabel)
    , m_annotations(new QCheckBox(tr("Show all notes")))
{
    m_status->setTextFormat(Qt::PlainText);
    m_status->setWordWrap(true);
    m_status->hide();
    m_table->setMouseTracking(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_table);
    layout->addWidget(m_status);
    layout->addWidget(m_annotations);
    m_annotations->setVisible(articleOnly);

    connect(m_table, &QListWidget::itemEntered, this, [this](QListWidgetItem* item) {
        if (const Highlight* highlight = highlightAt(m_table->row(item)); highlight && onHover)
            onHover(highlight->id);
    });
    connect(m_table, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        if (const Highlight* highlight = highlightAt(m_table->row(item)); highlight && onFocus)
            onFocus(*highlight);
    });
    connect(m_table, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        if (const Highlight* highlight = highlightAt(m_table->row(item)); highlight && onEdit)
            onEdit(*highlight);
    });
    connect(m_annotations, &QCheckBox::toggled, this, [this](bool on) {
        showAllAnnotations = on;
        if (onShowAllAnnotationsChanged)
            onShowAllAnnotationsChanged(on);
    });
}

void HighlightsViewController::setHighlights(std::vector<Highlight> highlights)
{
    m_highlights = std::move(highlights);
    reloadRows();
}

void HighlightsViewController::setHighlightOrder(const std::vector<qint64>& ids)
{
    const auto rank = [&ids](const Highlight& highlight) {
        return size_t(std::find(ids.begin(), ids.end(), highlight.id) - ids.begin());
    };
    std::stable_sort(m_highlights.begin(), m_highlights.end(),
        [&rank](const Highlight& a, const Highlight& b) { return rank(a) < rank(b); });
    reloadRows();
}

void HighlightsViewController::selectHighlight(std::optional<qint64> id)
{
    selectedHighlightID = id;
    m_table->clearSelection();
    for (int row = 0; row < int(m_highlights.size()); ++row) {
        if (m_highlights[size_t(row)].id == id)
            m_table->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
    }
}

void HighlightsViewController::focusContent()
{
    if (window()->isVisible())
        m_table->setFocus(Qt::OtherFocusReason);
}

void HighlightsViewController::reloadRows()
{
    m_table->clear();
    // Item texts are plain: the passage never becomes markup.
    for (const Highlight& highlight : m_highlights)
        m_table->addItem(highlight.quote);
    selectHighlight(selectedHighlightID);
}

const Highlight* HighlightsViewController::highlightAt(int row) const
{
    if (row < 0 || row >= int(m_highlights.size()))
        return nullptr;
    return &m_highlights[size_t(row)];
}
