#pragma once

#include "UI/Reader/PinnedVideoOverlay.h"

#include <QObject>
#include <QPointer>
#include <QUrl>
#include <functional>
#include <optional>

class QWidget;
struct FeedItem;

// The video that keeps playing in a corner of the window while the person reads on. The reader
// view that pins a video fills in where it came from; the controller gives it back to that
// article, or discards it, or asks the window to open its post again.
class PinnedVideoController : public QObject {
    Q_OBJECT
public:
    explicit PinnedVideoController(QObject* parent = nullptr);
    ~PinnedVideoController() override;

    // The key that ties a video to its post: the slug and the address, else the id.
    static QString key(const FeedItem& item);

    // Floats over the window's content; whoever places it owns it from then on.
    PinnedVideoOverlay* overlay() const { return m_overlay; }
    // The view the overlay floats over, none when there is nothing to float over.
    std::function<QWidget*()> pane;

    // Written by the reader view when it pins a video.
    QPointer<QWidget> player;
    std::optional<QString> itemKey;
    std::optional<QUrl> url;
    // Offered the player: true when its article is still on show and took it back.
    std::function<bool(QWidget*)> restoreInline;
    std::function<bool()> sourceIsVisible;
    std::function<void()> navigate;

    bool isPinned(const FeedItem& item, const QUrl& address) const;
    // Waiting for the window to show the video's post again.
    bool restoring() const { return m_restoring; }

    // Puts the video in the overlay and announces it; the caller has filled in the fields.
    void show(const QString& title);
    // Ends the pinned video: back into its article, paused, when that is on show, else gone.
    void close();
    // Back into its article, still playing, or the window is asked to open its post.
    void restore();
    // Hands the player back and forgets it.
    QWidget* detach();

private:
    QPointer<PinnedVideoOverlay> m_overlay;
    bool m_restoring = false;
};
