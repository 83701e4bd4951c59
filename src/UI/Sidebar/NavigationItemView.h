#pragma once

#include "UI/Sidebar/NavigationDragSelection.h"

#include <QAbstractItemView>
#include <QDrag>
#include <QDropEvent>
#include <QMouseEvent>
#include <QPointer>
#include <functional>

// What the two navigation lists add to their Qt item view:
// - a left press commits its selection on release, never when it became a drag
//   (`navigationDrag`);
// - a right press changes nothing; the context menu acts on the row under it (`clickedIndex`);
// - a drag carries the pressed row and offers only a move;
// - while a drag hovers or drops, `dropSource()` tells the host where it comes from (none
//   for another program).
template <class Base>
class NavigationItemView : public Base {
public:
    // Runs a drag to its end. Tests replace it: the offscreen platform cannot drag.
    using DragRunner = std::function<void(QDrag&)>;

    explicit NavigationItemView(QWidget* parent = nullptr)
        : Base(parent)
    {
        this->setSelectionMode(QAbstractItemView::SingleSelection);
        this->setDragEnabled(true);
        this->setAcceptDrops(true);
        this->setDropIndicatorShown(true);
        this->setDragDropMode(QAbstractItemView::DragDrop);
        this->setDefaultDropAction(Qt::MoveAction);
    }

    NavigationDragSelection navigationDrag;

    // The row of the last right press; invalid when it hit no row.
    QModelIndex clickedIndex() const { return m_clickedIndex; }
    QObject* dropSource() const { return m_dropSource; }
    void setDragRunner(DragRunner runner) { m_dragRunner = std::move(runner); }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        const QModelIndex index = this->indexAt(event->position().toPoint());
        if (event->button() != Qt::LeftButton) {
            m_clickedIndex = index;
            event->accept();
            return;
        }
        m_pressedIndex = index;
        navigationDrag.pressBegan(*this->selectionModel());
        Base::mousePressEvent(event);
    }

    void mouseMoveEvent(QMouseEvent* event) override
    {
        Base::mouseMoveEvent(event);
        // A drag runs to its end inside this call and takes the release with it.
        if (navigationDrag.isTracking && navigationDrag.beganDragging)
            navigationDrag.pressEnded(*this->selectionModel());
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        Base::mouseReleaseEvent(event);
        if (navigationDrag.isTracking)
            navigationDrag.pressEnded(*this->selectionModel());
    }

    void startDrag(Qt::DropActions) override
    {
        if (!m_pressedIndex.isValid() || !this->model())
            return;
        QMimeData* data = this->model()->mimeData({ m_pressedIndex });
        if (!data)
            return;
        auto* drag = new QDrag(this);
        drag->setMimeData(data);
        if (m_dragRunner)
            m_dragRunner(*drag);
        else
            drag->exec(Qt::MoveAction, Qt::MoveAction);
        drag->deleteLater();
    }

    void dragEnterEvent(QDragEnterEvent* event) override
    {
        const SourceScope scope(*this, event->source());
        Base::dragEnterEvent(event);
    }

    void dragMoveEvent(QDragMoveEvent* event) override
    {
        const SourceScope scope(*this, event->source());
        Base::dragMoveEvent(event);
    }

    void dropEvent(QDropEvent* event) override
    {
        const SourceScope scope(*this, event->source());
        Base::dropEvent(event);
    }

private:
    struct SourceScope {
        SourceScope(NavigationItemView& view, QObject* source)
            : view(view)
        {
            view.m_dropSource = source;
        }
        ~SourceScope() { view.m_dropSource = nullptr; }
        NavigationItemView& view;
    };

    QPersistentModelIndex m_pressedIndex;
    QPersistentModelIndex m_clickedIndex;
    QPointer<QObject> m_dropSource;
    DragRunner m_dragRunner;
};
