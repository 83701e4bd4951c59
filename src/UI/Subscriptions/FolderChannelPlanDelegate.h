#pragma once

#include <QPointer>
#include <QStyledItemDelegate>

class FolderChannelPlanModel;
class QMenu;
class QStyleOptionComboBox;

// Paints a folder row of the plan: the folder's name (struck through when skipped) over its
// feed count, and its destination as a pop-up button drawn by the style. A click on the button,
// or Space or Return on the row, opens the destinations as a menu. Painting instead of a widget
// per row keeps a plan of many folders quick to build and to show.
class FolderChannelPlanDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int popupWidth = 230;
    static constexpr int rowGap = 10;

    explicit FolderChannelPlanDelegate(FolderChannelPlanModel& model, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
        const QModelIndex& index) override;

    // Where the pop-up button of a row drawn in `option` lies.
    static QRect popupRect(const QStyleOptionViewItem& option);

private:
    QStyleOptionComboBox popupOption(const QStyleOptionViewItem& option, const QModelIndex& index) const;
    void openMenu(const QStyleOptionViewItem& option, const QModelIndex& index);

    FolderChannelPlanModel& m_model;
    // The destinations menu while it shows.
    QPointer<QMenu> m_menu;
};
