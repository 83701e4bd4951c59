#pragma once

#include "UI/Subscriptions/SubscriptionResultRow.h"

#include <QWidget>
#include <vector>

class QScrollArea;
class QVBoxLayout;
class SheetSpinner;
class SubscriptionLabel;
class SubscriptionResultCell;

// The scrolling list of feeds or channels under a sheet's form, or a status text with a
// spinner in its place. A click on a row, or Return on the selected row, runs the row's action.
class SubscriptionResultsView : public QWidget {
    Q_OBJECT
public:
    explicit SubscriptionResultsView(QWidget* parent = nullptr);

    const std::vector<SubscriptionResultRow>& rows() const { return m_rows; }
    // Replaces the rows. When titles or subtitles changed, the selection goes and the list
    // scrolls to its top; otherwise both stay.
    void setRows(std::vector<SubscriptionResultRow> rows);

    bool isListEnabled() const { return m_enabled; }
    // Rows take no activation while disabled; they stay on screen.
    void setListEnabled(bool enabled);

    // With a text the status replaces the list; without, the list shows. The spinner runs
    // while `loading`.
    void setStatus(const std::optional<QString>& text, bool loading);
    std::optional<QString> statusText() const;
    bool isLoading() const;

    // Height of the sheet's footer lying over the list's bottom; rows stay clear of it.
    void setFooterHeight(int height);
    // The room kept free at the trailing side for the scroller.
    void setTrailingContentInset(int inset);

    int selectedRow() const { return m_selected; }
    void setSelectedRow(int row);
    // Runs the action of `row` when the list is enabled and the row has one.
    void activate(int row);
    // The cell showing `row`, for the row's own look.
    SubscriptionResultCell* cell(int row) const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool isInteractive(int row) const;
    void rebuildCells();

    std::vector<SubscriptionResultRow> m_rows;
    std::vector<SubscriptionResultCell*> m_cells;
    bool m_enabled = true;
    int m_selected = -1;
    QScrollArea* m_scroll;
    QWidget* m_content;
    QVBoxLayout* m_list;
    SubscriptionLabel* m_status;
    SheetSpinner* m_spinner;
};
