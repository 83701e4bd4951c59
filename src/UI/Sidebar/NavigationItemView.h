#pragma once

#include "UI/Sidebar/NavigationDragSelection.h"

#include <QAbstractItemView>
#include <QContextMenuEvent>
#include <QDrag>
#include <QDropEvent>
#include <QItemSelectionModel>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <functional>
#include <utility>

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

    // Hands the list's choices to its host (the model set): a committed press goes to
    // `applyUserSelection`, every selection change to `selectionDidChange`, and a context menu
    // request has `menuNeedsUpdate` fill `menu`, which pops up under the mouse unless empty.
    // Nothing reaches the host once it is gone.
    template <class Host>
    void connectHost(Host& host, void (Host::*applyUserSelection)(), void (Host::*selectionDidChange)(),
        void (Host::*menuNeedsUpdate)(QMenu&), QMenu& menu)
    {
        navigationDrag.commitSelection = [host = QPointer<Host>(&host), applyUserSelection] {
            if (host)
                (host.data()->*applyUserSelection)();
        };
        QObject::connect(this->selectionModel(), &QItemSelectionModel::selectionChanged, &host, selectionDidChange);
        this->setContextMenuPolicy(Qt::CustomContextMenu);
        QObject::connect(this, &QWidget::customContextMenuRequested, &host,
            [this, &host, menuNeedsUpdate, &menu](const QPoint& position) {
                (host.*menuNeedsUpdate)(menu);
                if (!menu.isEmpty())
                    menu.popup(this->viewport()->mapToGlobal(position));
            });
    }

    // While a context menu is requested: the row under the mouse; invalid when it hit no row
    // or the keyboard asked.
    QModelIndex clickedIndex() const { return m_clickedIndex; }
    QObject* dropSource() const { return m_dropSource; }
    void setDragRunner(DragRunner runner) { m_dragRunner = std::move(runner); }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        m_dragEnded = false;
        if (event->button() != Qt::LeftButton) {
            event->accept();
            return;
        }
        m_pressedIndex = this->indexAt(event->position().toPoint());
        navigationDrag.pressBegan(*this->selectionModel(), m_pressedIndex);
        Base::mousePressEvent(event);
    }

    void mouseMoveEvent(QMouseEvent* event) override
    {
        Base::mouseMoveEvent(event);
        // A drag runs to its end inside this call and takes the release with it.
        if (navigationDrag.isTracking && navigationDrag.beganDragging) {
            m_dragEnded = true;
            navigationDrag.pressEnded(*this->selectionModel());
        }
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // A release that still arrives after a drag would select the row under it.
        if (std::exchange(m_dragEnded, false)) {
            event->accept();
            return;
        }
        Base::mouseReleaseEvent(event);
        if (navigationDrag.isTracking)
            navigationDrag.pressEnded(*this->selectionModel());
    }

    bool viewportEvent(QEvent* event) override
    {
        if (event->type() != QEvent::ContextMenu)
            return Base::viewportEvent(event);
        const auto* request = static_cast<QContextMenuEvent*>(event);
        m_clickedIndex = request->reason() == QContextMenuEvent::Keyboard ? QModelIndex() : this->indexAt(request->pos());
        const bool handled = Base::viewportEvent(event);
        m_clickedIndex = QPersistentModelIndex();
        return handled;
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
    bool m_dragEnded = false;
    QPersistentModelIndex m_clickedIndex;
    QPointer<QObject> m_dropSource;
    DragRunner m_dragRunner;
};
