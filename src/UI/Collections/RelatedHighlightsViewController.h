#pragma once

#include <QWidget>
#include <optional>

class QLabel;

// The side pane beside an article opened from the highlights library. For now it names the
// article it belongs to; the related highlights themselves come with the full pane.
class RelatedHighlightsViewController : public QWidget {
    Q_OBJECT
public:
    explicit RelatedHighlightsViewController(QWidget* parent = nullptr);

    std::optional<qint64> itemID() const { return m_itemID; }
    // Shows what relates to the article `itemID`; resets when it changed.
    void show(std::optional<qint64> itemID);

private:
    std::optional<qint64> m_itemID;
    QLabel* m_status;
};
