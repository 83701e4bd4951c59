#pragma once

#include "Networking/SidebarSelection.h"
#include "UI/Sidebar/SidebarNode.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class AppState;
class NavigationOutlineView;
class QDialog;
class QMenu;
class QMimeData;
class SidebarCellDelegate;
class SidebarCellView;
class SidebarOutlineModel;

// The left column of the main window: "Your Front Page", "Bookmarks" and "Highlights", then
// the owned channels, the subscribed channels and the saved searches. A click (committed when
// the mouse button goes up) or an arrow key closes the open article and selects the row's
// list; the outline follows the application state's selection and rebuilds when its channels,
// profile or saved searches change. Channels and saved searches are reordered by dragging, a
// feed from the filter pane is moved by dropping it on another channel, and a row's context
// menu edits it. The state does the work; the sidebar proposes and reports failures.
class SidebarViewController : public QWidget {
    Q_OBJECT
public:
    explicit SidebarViewController(AppState& state, QWidget* parent = nullptr);
    ~SidebarViewController() override;

    NavigationOutlineView* outlineView() const { return m_outlineView; }
    const std::vector<std::shared_ptr<SidebarNode>>& roots() const;

    // Rebuilds the rows from the application state and selects the state's row again.
    void reload();
    // Selects the row that stands for the state's selection; leaves the outline alone when
    // no row does.
    void syncSelection();
    // Hands the selected row to the application state.
    void applyUserSelection();

    // Drag and drop. `parent` none: the top level; `index` -1: onto `parent` itself. `source`
    // is where the drag started: null for another program.
    QMimeData* pasteboardWriter(const SidebarNode& node);
    bool validateDrop(const QMimeData& data, const QObject* source, const SidebarNode* parent, int index) const;
    bool acceptDrop(const QMimeData& data, const QObject* source, const SidebarNode* parent, int index);

    // The context menu: filled for the row under the click, or the selected row.
    QMenu* contextMenu() const { return m_menu; }
    void menuNeedsUpdate(QMenu& menu);
    // The row the menu was last filled for.
    const SidebarNode* contextNode() const { return m_contextNode.get(); }

    void addFeedToChannel();
    void editChannel();
    void deleteChannel();
    // The Delete key: the delete or unsubscribe command of the selected channel or search, as
    // its context menu offers it.
    void deleteSelectedItem();
    void editSavedSearch();
    void deleteSavedSearch();

Q_SIGNALS:
    // A click on the row that is already chosen: whatever is read over its list closes.
    void rowChosenAgain();

private:
    struct ChannelOrder {
        std::vector<qint64> ids;
        bool owned = false;
    };
    struct FeedMove {
        qint64 feedID = 0;
        qint64 from = 0;
        qint64 to = 0;
    };

    void buildOutline();
    void presentSheet(QDialog* sheet);
    SidebarCellView* cellFor(SidebarCellDelegate& cells, const QModelIndex& index) const;
    void selectionDidChange();
    std::shared_ptr<const SidebarNode> nodeForContextMenu() const;
    bool isRoot(const SidebarNode* node) const;

    std::optional<ChannelOrder> proposedOrder(const QMimeData& data, const QObject* source, const SidebarNode* parent,
        int index) const;
    std::optional<std::vector<qint64>> proposedSavedSearchOrder(const QMimeData& data, const QObject* source,
        const SidebarNode* parent, int index) const;
    std::optional<FeedMove> proposedFeedMove(const QMimeData& data, const QObject* source,
        const SidebarNode* item) const;

    void startAfterDrop(std::function<QCoro::Task<void>(SidebarViewController&)> work);
    QCoro::Task<void> saveChannelOrder(ChannelOrder order);
    QCoro::Task<void> saveSavedSearchOrder(std::vector<qint64> ids);
    QCoro::Task<void> moveFeed(FeedMove move, QPointer<QWidget> window);
    QCoro::Task<void> renameSavedSearch(SavedSearch search, QString query);
    static QCoro::Task<void> removeChannel(AppState& state, Channel channel);
    static QCoro::Task<void> removeSavedSearch(AppState& state, qint64 id);

    // A failure as a sheet on the sidebar's window under `title`, or application-modal
    // without a window.
    void report(const std::exception& error, const QString& title);
    // A failure of an edit, application-modal.
    static void report(const std::exception& error);

    AppState& m_state;
    NavigationOutlineView* m_outlineView;
    SidebarOutlineModel* m_model;
    SidebarCellDelegate* m_cells;
    QMenu* m_menu;
    bool m_isApplyingSelection = false;
    std::shared_ptr<const SidebarNode> m_contextNode;
};
