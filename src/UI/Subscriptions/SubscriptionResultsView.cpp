/*
 * Keeps three things in step: the rows, one cell for each row at the same index, and the selected
 * index, which is -1 for none. setRows() rebuilds the cells and then restores or drops selection
 * and scroll position. Mouse clicks arrive through an event filter on the cells and keys through
 * the view's own focus; both end in activate(). isInteractive() is the one test that selection,
 * activation and the cells' looks go through. An action may call back into setRows(), so cells are
 * deleted late and actions run from a copy.
 */
#include "UI/Subscriptions/SubscriptionResultsView.h"

#include "Support/Theme.h"

#include "UI/Subscriptions/SheetSpinner.h"
#include "UI/Subscriptions/SubscriptionLabel.h"
#include "UI/Subscriptions/SubscriptionResultCell.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// Compares only what the user reads, so new icons, actions or subscription marks still count as
// the same list. A missing and an empty subtitle are equal, and lists of different length differ.
bool sameTexts(const std::vector<SubscriptionResultRow>& a, const std::vector<SubscriptionResultRow>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
        return x.title == y.title && x.subtitle.value_or(QString()) == y.subtitle.value_or(QString());
    });
}

} // namespace

SubscriptionResultsView::SubscriptionResultsView(QWidget* parent)
    : QWidget(parent)
    , m_scroll(new QScrollArea)
    , m_content(new QWidget)
    , m_list(new QVBoxLayout(m_content))
    , m_status(new SubscriptionLabel(QString()))
    , m_spinner(new SheetSpinner)
{
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(tr("Search results"));
    m_list->setContentsMargins(0, 8, 0, 8);
    m_list->setSpacing(0);
    m_list->addStretch(1);
    m_scroll->setWidget(m_content);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The arrow keys must reach keyPressEvent() of this view instead of scrolling the area.
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->viewport()->setAutoFillBackground(false);
    // Has to come after setWidget(), which turns the background filling of its widget on.
    m_content->setAutoFillBackground(false);

    m_status->setTextColor(Theme::secondaryLabel());
    m_status->setAlignment(Qt::AlignCenter);
    m_status->setMaximumLines(3);
    m_status->hide();

    auto* statusBox = new QVBoxLayout;
    statusBox->addStretch(1);
    statusBox->addWidget(m_spinner, 0, Qt::AlignHCenter);
    statusBox->addSpacing(8);
    statusBox->addWidget(m_status);
    statusBox->addStretch(1);
    statusBox->setContentsMargins(12, 0, 12, 0);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scroll, 1);
    layout->addLayout(statusBox);
}

void SubscriptionResultsView::setRows(std::vector<SubscriptionResultRow> rows)
{
    // Must be decided before the move below replaces the old rows.
    const bool keep = sameTexts(m_rows, rows);
    m_rows = std::move(rows);
    const int kept = keep ? m_selected : -1;
    const int scrolled = m_scroll->verticalScrollBar()->value();
    rebuildCells();
    m_selected = -1;
    // Goes through the normal check, so a kept row that has lost its action is deselected.
    setSelectedRow(kept);
    m_content->adjustSize();
    // Comes last because selecting a row may scroll to it, and the old position has to win over
    // that.
    m_scroll->verticalScrollBar()->setValue(keep ? scrolled : 0);
}

void SubscriptionResultsView::rebuildCells()
{
    // A row's action may replace the rows while its cell still handles the click.
    for (SubscriptionResultCell* cell : m_cells) {
        cell->hide();
        m_list->removeWidget(cell);
        cell->deleteLater();
    }
    m_cells.clear();
    for (size_t i = 0; i < m_rows.size(); ++i) {
        auto* cell = new SubscriptionResultCell(m_rows[i]);
        cell->setInteractive(isInteractive(static_cast<int>(i)));
        cell->installEventFilter(this);
        // With the old cells taken out, index i is also the layout position, and the stretch added
        // in the constructor stays behind the last cell.
        m_list->insertWidget(static_cast<int>(i), cell);
        m_cells.push_back(cell);
    }
}

void SubscriptionResultsView::setListEnabled(bool enabled)
{
    m_enabled = enabled;
    for (size_t i = 0; i < m_cells.size(); ++i)
        m_cells[i]->setInteractive(isInteractive(static_cast<int>(i)));
    // Disabling drops the selection, and enabling again does not bring it back.
    if (!isInteractive(m_selected))
        setSelectedRow(-1);
}

void SubscriptionResultsView::setStatus(const std::optional<QString>& text, bool loading)
{
    m_status->setFullText(text.value_or(QString()));
    m_status->setVisible(text.has_value());
    m_scroll->setVisible(!text.has_value());
    m_spinner->setRunning(loading);
}

std::optional<QString> SubscriptionResultsView::statusText() const
{
    // isHidden() reflects the explicit hide, so the answer is right even while the view itself is
    // not on screen; isVisible() would not be.
    if (m_status->isHidden())
        return std::nullopt;
    return m_status->fullText();
}

bool SubscriptionResultsView::isLoading() const
{
    return m_spinner->isRunning();
}

void SubscriptionResultsView::setFooterHeight(int height)
{
    // Leaves the side margins to setTrailingContentInset(), which in turn keeps this bottom
    // margin. A footer of 40 gives 48 below the last row.
    m_list->setContentsMargins(m_list->contentsMargins().left(), 8, m_list->contentsMargins().right(), height + 8);
}

void SubscriptionResultsView::setTrailingContentInset(int inset)
{
    m_list->setContentsMargins(0, 8, inset, m_list->contentsMargins().bottom());
}

void SubscriptionResultsView::setSelectedRow(int row)
{
    // An inert or out-of-range row clears the selection, which also keeps the index used below
    // within m_cells.
    if (!isInteractive(row))
        row = -1;
    m_selected = row;
    for (size_t i = 0; i < m_cells.size(); ++i)
        m_cells[i]->setHighlighted(static_cast<int>(i) == row);
    if (row >= 0)
        m_scroll->ensureWidgetVisible(m_cells[static_cast<size_t>(row)], 0, 0);
}

void SubscriptionResultsView::activate(int row)
{
    if (!isInteractive(row))
        return;
    // The action may replace the rows; it runs on its own copy.
    const std::function<void()> action = m_rows[static_cast<size_t>(row)].action;
    action();
}

SubscriptionResultCell* SubscriptionResultsView::cell(int row) const
{
    return row >= 0 && row < static_cast<int>(m_cells.size()) ? m_cells[static_cast<size_t>(row)] : nullptr;
}

bool SubscriptionResultsView::isInteractive(int row) const
{
    // The range is tested before the row is read, so -1 can be passed freely.
    return m_enabled && row >= 0 && row < static_cast<int>(m_rows.size()) && m_rows[static_cast<size_t>(row)].action;
}

void SubscriptionResultsView::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        activate(m_selected);
        return;
    case Qt::Key_Down:
    case Qt::Key_Up: {
        const int step = event->key() == Qt::Key_Down ? 1 : -1;
        // Steps over inert rows and does not wrap. With nothing selected, Down starts at row 0,
        // while Up starts at -2 and does nothing. If only rows 0 and 2 have actions, Down goes
        // from 0 to 2.
        for (int row = m_selected + step; row >= 0 && row < static_cast<int>(m_rows.size()); row += step) {
            if (isInteractive(row)) {
                setSelectedRow(row);
                break;
            }
        }
        return;
    }
    default:
        QWidget::keyPressEvent(event);
    }
}

bool SubscriptionResultsView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto found = std::find(m_cells.begin(), m_cells.end(), watched);
        if (found != m_cells.end() && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            const int row = static_cast<int>(found - m_cells.begin());
            setFocus(Qt::MouseFocusReason);
            // A click on an inert row clears the selection here, and activate() then ignores it.
            // Nothing may use `found` after activate(), as the action can rebuild m_cells.
            setSelectedRow(row);
            activate(row);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
