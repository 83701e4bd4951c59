/*
 * Draws the rows of a plan that gives each folder a destination, and lets the user change that
 * destination. A row shows a name above a count on the left and a combo box on the right, which is
 * only painted and is no widget of its own. Painting and hit testing share popupRect(), so the box
 * reacts exactly where it is drawn. A click on it or a key opens a menu built from the model's
 * destinations, and the pick goes back to the model through choose().
 */
#include "UI/Subscriptions/FolderChannelPlanDelegate.h"

#include "UI/Subscriptions/FolderChannelPlanModel.h"

#include <QActionGroup>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionComboBox>

namespace {

constexpr int titleSpacing = 6;
constexpr int lineSpacing = 2;
constexpr int popupSpacing = 12;
// The style draws a pop-up's label this far inside its field.
constexpr int labelInset = 1;

QFont planFont(const QFont& base, qreal points, QFont::Weight weight)
{
    QFont font = base;
    font.setPointSizeF(points);
    font.setWeight(weight);
    return font;
}

QFont popupFont(const QFont& base)
{
    return planFont(base, 12, QFont::Normal);
}

QColor faded(QColor colour, qreal alpha)
{
    colour.setAlphaF(alpha);
    return colour;
}

} // namespace

FolderChannelPlanDelegate::FolderChannelPlanDelegate(FolderChannelPlanModel& model, QObject* parent)
    : QStyledItemDelegate(parent)
    , m_model(model)
{
}

// Places the box at the row's right edge, centred vertically. QRect::right() is the last column
// inside, hence the + 1: in a row from 0 to 399 the box starts at 400 - popupWidth and also ends
// at 399. With a font 16 high the box is 26 high, or less if the row has less room.
QRect FolderChannelPlanDelegate::popupRect(const QStyleOptionViewItem& option)
{
    const QRect content = option.rect.adjusted(0, rowGap, 0, -rowGap);
    const int height = std::min(content.height(), QFontMetrics(option.font).height() + 10);
    return QRect(content.right() + 1 - popupWidth, content.center().y() - height / 2, popupWidth, height);
}

// Describes a closed combo box to the style. The text comes last, because its room depends on the
// rectangle, frame and editable settings made before it.
QStyleOptionComboBox FolderChannelPlanDelegate::popupOption(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionComboBox popup;
    popup.direction = option.direction;
    popup.palette = option.palette;
    // Must be the font paint() sets for the label, or the ellipsis would be worked out for the
    // wrong width.
    popup.fontMetrics = QFontMetrics(popupFont(option.font));
    popup.rect = popupRect(option);
    popup.state = QStyle::State_Enabled | QStyle::State_Active;
    if (option.state & QStyle::State_HasFocus)
        popup.state |= QStyle::State_HasFocus;
    // The view's hover state covers the whole row; the cursor test narrows it to the box.
    if (option.widget && (option.state & QStyle::State_MouseOver) && popup.rect.contains(option.widget->mapFromGlobal(QCursor::pos())))
        popup.state |= QStyle::State_MouseOver;
    popup.editable = false;
    popup.frame = true;
    // The style clips a label that does not fit mid-glyph; a long channel name ends in an ellipsis instead.
    const QStyle* style = option.widget ? option.widget->style() : QApplication::style();
    const QRect field = style->subControlRect(QStyle::CC_ComboBox, &popup, QStyle::SC_ComboBoxEditField, option.widget);
    // A field 150 wide leaves 148 for the text, one pixel being kept free on either side.
    popup.currentText = popup.fontMetrics.elidedText(index.data(FolderChannelPlanModel::destinationTitleRole).toString(),
        Qt::ElideRight, field.width() - 2 * labelInset);
    return popup;
}

void FolderChannelPlanDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    painter->save();
    const QPalette& palette = option.palette;
    const QColor text = palette.color(QPalette::WindowText);
    // The first row gets no line, so lines appear only between rows.
    if (index.row() > 0) {
        painter->setPen(faded(text, 0.15));
        painter->drawLine(option.rect.topLeft(), option.rect.topRight());
    }

    const QRect content = option.rect.adjusted(0, rowGap, 0, -rowGap);
    // The text column ends popupSpacing before the box, so long names are cut short instead of
    // running under it.
    const QRect column(content.left(), content.top(), content.width() - popupWidth - popupSpacing, content.height());
    const QFont iconFont = planFont(option.font, 12, QFont::Medium);
    QFont nameFont = planFont(option.font, 13, QFont::Medium);
    const QFont countFont = planFont(option.font, 12, QFont::Normal);
    const bool skipped = index.data(FolderChannelPlanModel::skippedRole).toBool();
    // Set before the metrics are made, so that they measure the font that is drawn.
    nameFont.setStrikeOut(skipped);
    const QFontMetrics nameMetrics(nameFont);
    const QFontMetrics iconMetrics(iconFont);
    const int textHeight = nameMetrics.height() + lineSpacing + QFontMetrics(countFont).height();
    // Centres both lines as one block: heights of 16 and 15 with a gap of 2 make 33, so the block
    // starts 16 above the centre.
    const int top = content.center().y() - textHeight / 2;

    const QString icon = QStringLiteral("#");
    const int iconWidth = iconMetrics.horizontalAdvance(icon);
    painter->setFont(iconFont);
    painter->setPen(faded(text, 0.6));
    painter->drawText(QRect(column.left(), top, iconWidth, nameMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter, icon);
    // Only the name is indented past the icon: an icon 8 wide moves it 14 to the right, while the
    // count below starts at the column's edge.
    const QRect name(column.left() + iconWidth + titleSpacing, top, column.width() - iconWidth - titleSpacing, nameMetrics.height());
    painter->setFont(nameFont);
    painter->setPen(skipped ? faded(text, 0.35) : text);
    painter->drawText(name, Qt::AlignLeft | Qt::AlignVCenter,
        nameMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, name.width()));
    painter->setFont(countFont);
    painter->setPen(faded(text, 0.6));
    const QRect count(column.left(), top + nameMetrics.height() + lineSpacing, column.width(), QFontMetrics(countFont).height());
    painter->drawText(count, Qt::AlignLeft | Qt::AlignVCenter,
        QFontMetrics(countFont).elidedText(index.data(FolderChannelPlanModel::countTextRole).toString(), Qt::ElideRight, count.width()));

    const QStyleOptionComboBox popup = popupOption(option, index);
    // The style draws the label with the painter's current font. The box is drawn before the
    // label, which would otherwise be covered.
    painter->setFont(popupFont(option.font));
    QStyle* style = option.widget ? option.widget->style() : QApplication::style();
    style->drawComplexControl(QStyle::CC_ComboBox, &popup, painter, option.widget);
    style->drawControl(QStyle::CE_ComboBoxLabel, &popup, painter, option.widget);
    painter->restore();
}

// Uses the same fonts and gaps as paint(), so the two have to change together. Text lines of 16
// and 15 need 33 and a box needs 26, so the row becomes 33 plus a rowGap above and below. The 120
// is the least width asked for the text.
QSize FolderChannelPlanDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    const int text = QFontMetrics(planFont(option.font, 13, QFont::Medium)).height() + lineSpacing
        + QFontMetrics(planFont(option.font, 12, QFont::Normal)).height();
    const int popup = QFontMetrics(option.font).height() + 10;
    return QSize(popupWidth + popupSpacing + 120, std::max(text, popup) + 2 * rowGap);
}

// Returns true only if it opened the menu, and so leaves other events to the view. The mouse has
// to be released over the box, while a key works for the row as a whole.
bool FolderChannelPlanDelegate::editorEvent(QEvent* event, QAbstractItemModel*, const QStyleOptionViewItem& option,
    const QModelIndex& index)
{
    bool opens = false;
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        opens = mouse->button() == Qt::LeftButton && popupRect(option).contains(mouse->position().toPoint());
    } else if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        opens = key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_F4;
    }
    if (opens)
        openMenu(option, index);
    return opens;
}

void FolderChannelPlanDelegate::openMenu(const QStyleOptionViewItem& option, const QModelIndex& index)
{
    // One menu at a time: a row opened while another's menu shows replaces it.
    if (m_menu)
        m_menu->close();
    // The style option offers its widget only as const, but a menu needs a parent it can change.
    auto* menu = new QMenu(const_cast<QWidget*>(option.widget));
    m_menu = menu;
    menu->setAccessibleName(index.data(FolderChannelPlanModel::destinationNameRole).toString());
    menu->setMinimumWidth(popupWidth);
    const qint64 current = index.data(FolderChannelPlanModel::destinationTagRole).toLongLong();
    auto* group = new QActionGroup(menu);
    QAction* checked = nullptr;
    for (const FolderChannelPlanModel::Destination& entry : m_model.destinations(index.row())) {
        // An entry without a tag stands for a separator.
        if (!entry.tag) {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(entry.title);
        action->setCheckable(true);
        action->setData(*entry.tag);
        // The group is exclusive by default, so at most one destination is ticked.
        action->setActionGroup(group);
        if (*entry.tag == current) {
            action->setChecked(true);
            checked = action;
        }
    }
    // The pick arrives after the menu has begun to hide, so the menu goes only once it is handled.
    const QPersistentModelIndex row(index);
    // popup() does not block, so the model may change while the menu is open. The persistent index
    // follows its row, say from 4 to 3 when an earlier one is removed; if the row itself is gone,
    // the pick is dropped.
    connect(menu, &QMenu::triggered, this, [this, row](QAction* chosen) {
        if (row.isValid())
            m_model.choose(row.row(), chosen->data().toLongLong());
    });
    connect(menu, &QMenu::aboutToHide, menu, &QObject::deleteLater);
    const QPoint at = option.widget ? option.widget->mapToGlobal(popupRect(option).bottomLeft()) : QCursor::pos();
    // Qt places the menu so that the ticked entry lies at this point; with none ticked, the menu's
    // corner goes there.
    menu->popup(at, checked);
}
