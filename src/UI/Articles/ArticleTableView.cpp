#include "UI/Articles/ArticleTableView.h"

#include "Support/ArticleCardLayout.h"
#include "UI/Foundation/AppBackground.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QResizeEvent>

ArticleTableView::ArticleTableView(QWidget* parent)
    : QListView(parent)
{
    setMouseTracking(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setResizeMode(QListView::Adjust);
    setFrameShape(QFrame::NoFrame);
    setSpacing(0);
    setUniformItemSizes(false);
    // Rows are measured a batch at a time between events, so that a long list never holds
    // the window up while it is laid out again.
    setLayoutMode(QListView::Batched);
    setBatchSize(layoutBatchSize);
    applyAppBackground(*this);
}

double ArticleTableView::pressedInset(double width)
{
    return std::max(ArticleCardLayout(width, false, 1).margin - 20, 8.0);
}

int ArticleTableView::selectedRow() const
{
    const QModelIndexList selected = selectionModel() ? selectionModel()->selectedIndexes() : QModelIndexList();
    return selected.isEmpty() ? -1 : selected.first().row();
}

bool ArticleTableView::isSeparatorPressed(int row) const
{
    const int pressed = selectedRow();
    return m_pressing && pressed >= 0 && (row == pressed || row + 1 == pressed);
}

void ArticleTableView::setPressing(bool pressing)
{
    m_pressing = pressing;
    viewport()->update();
}

void ArticleTableView::mousePressEvent(QMouseEvent* event)
{
    setPressing(event->button() == Qt::LeftButton);
    QListView::mousePressEvent(event);
}

void ArticleTableView::mouseReleaseEvent(QMouseEvent* event)
{
    // The click that opens the article is sent from here, while the press still counts.
    QListView::mouseReleaseEvent(event);
    setPressing(false);
}

void ArticleTableView::mouseMoveEvent(QMouseEvent* event)
{
    QListView::mouseMoveEvent(event);
    const double inset = pressedInset(viewport()->width());
    const bool overRow = indexAt(event->position().toPoint()).isValid() && event->position().x() >= inset
        && event->position().x() <= viewport()->width() - inset;
    viewport()->setCursor(overRow ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void ArticleTableView::keyPressEvent(QKeyEvent* event)
{
    const QString key = event->text();
    const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (plain && (key == u"j" || key == u"k")) {
        Q_EMIT stepRequested(key == u"j" ? 1 : -1);
        return;
    }
    QListView::keyPressEvent(event);
}

void ArticleTableView::keyboardSearch(const QString&)
{
    // Typing letters does not jump between headlines: the letters are commands here.
}

void ArticleTableView::changeEvent(QEvent* event)
{
    QListView::changeEvent(event);
    // The desktop or the settings switched between light and dark.
    if (event->type() == QEvent::PaletteChange)
        applyAppBackground(*this);
}

void ArticleTableView::resizeEvent(QResizeEvent* event)
{
    QListView::resizeEvent(event);
    // Rows are as tall as their text wraps at the new width: a width change, also one from the
    // scroll bar coming or going, measures them again.
    if (event->size().width() != event->oldSize().width())
        scheduleDelayedItemsLayout();
}
