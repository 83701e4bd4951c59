/*
 * Keeps one pinned video and the closures that lead back to its article. A reader view fills in
 * the public fields and then calls show(); the overlay's buttons lead to restore() or close().
 * Both first offer the player to its article, and detach() clears the shared state once it is
 * accepted.
 */
#include "UI/Reader/PinnedVideoController.h"

#include "Networking/FeedItem.h"
#include "Platform/NotificationCenter.h"
#include "Support/NotificationNames.h"
#include "UI/Reader/MediaPlayerView.h"
#include "UI/Reader/ReaderMediaPlayer.h"

PinnedVideoController::PinnedVideoController(QObject* parent)
    : QObject(parent)
    , m_overlay(new PinnedVideoOverlay)
{
    m_overlay->hide();
    // The overlay can outlive this controller once a parent owns it, so its callbacks check a
    // guarded pointer.
    QPointer<PinnedVideoController> self(this);
    m_overlay->onRestore = [self] {
        if (self)
            self->restore();
    };
    m_overlay->onClose = [self] {
        if (self)
            self->close();
    };
    m_overlay->pane = [self]() -> QWidget* { return self && self->pane ? self->pane() : nullptr; };
}

PinnedVideoController::~PinnedVideoController()
{
    // Still unplaced: nobody else owns it.
    if (m_overlay && !m_overlay->parent())
        delete m_overlay;
}

QString PinnedVideoController::key(const FeedItem& item)
{
    // Slug "a" with address "b" gives "a:b"; without an address, id 42 gives "42".
    return item.url ? item.slug + u':' + *item.url : QString::number(item.id);
}

bool PinnedVideoController::isPinned(const FeedItem& item, const QUrl& address) const
{
    return itemKey && *itemKey == key(item) && url && *url == address;
}

void PinnedVideoController::show(const QString& title)
{
    m_overlay->setPlayer(player, title);
    m_overlay->show();
    m_overlay->raise();
    NotificationCenter::shared().post(NotificationName::pinnedVideoChanged, this);
}

QWidget* PinnedVideoController::detach()
{
    QWidget* taken = player;
    player = nullptr;
    itemKey.reset();
    url.reset();
    m_restoring = false;
    restoreInline = nullptr;
    sourceIsVisible = nullptr;
    navigate = nullptr;
    m_overlay->hide();
    m_overlay->finishDrag();
    m_overlay->setPlayer(nullptr, QString());
    NotificationCenter::shared().post(NotificationName::pinnedVideoChanged, this);
    return taken;
}

void PinnedVideoController::close()
{
    if (!player)
        return;
    auto* web = qobject_cast<ReaderMediaPlayer*>(player.data());
    if (web)
        web->pauseMedia();
    else if (auto* native = qobject_cast<MediaPlayerView*>(player.data()))
        native->pause();
    // Taken by value: detach() forgets the closure while it runs.
    const std::function<bool(QWidget*)> giveBack = restoreInline;
    // The offer comes before detach(), so a refusal leaves the player in place for the discard
    // below.
    if (giveBack && giveBack(player)) {
        detach();
        return;
    }
    QWidget* gone = detach();
    if (web)
        web->discard();
    gone->setParent(nullptr);
    gone->deleteLater();
}

void PinnedVideoController::restore()
{
    if (!player)
        return;
    const std::function<bool()> visible = sourceIsVisible;
    const std::function<bool(QWidget*)> giveBack = restoreInline;
    if (visible && visible() && giveBack && giveBack(player)) {
        detach();
        return;
    }
    // The player stays pinned and keeps its fields while the post opens; detach() resets this
    // flag.
    m_restoring = true;
    if (const std::function<void()> open = navigate)
        open();
}
