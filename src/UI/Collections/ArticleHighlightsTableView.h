#pragma once

#include <QListWidget>

class ArticleHighlightRow;

// The one-column list of the article's highlights. Each entry is a row widget that spans the
// whole width and is as tall as its content; the list hands its selection to the rows, which
// paint it themselves.
class ArticleHighlightsTableView : public QListWidget {
    Q_OBJECT
public:
    // Entries of the list carry their highlight's id in this role.
    static constexpr int highlightIDRole = Qt::UserRole;

    explicit ArticleHighlightsTableView(QWidget* parent = nullptr);

    // Appends `row` for the highlight `id`; the list owns it.
    void appendRow(qint64 id, ArticleHighlightRow* row);
    ArticleHighlightRow* rowAt(int index) const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void fitRowHeights();
    void copySelectionToRows();
};
