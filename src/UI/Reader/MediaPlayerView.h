#pragma once

#include <QUrl>
#include <QWidget>

class QMediaPlayer;

// A native audio or video player over one media address: the picture (for video) above a
// play button and a position slider. Nothing plays until the person presses play.
class MediaPlayerView : public QWidget {
    Q_OBJECT
public:
    MediaPlayerView(const QUrl& url, bool audio, const QString& label, QWidget* parent = nullptr);

    QMediaPlayer& player() const { return *m_player; }
    void pause();
    // Hides the player and deletes it once its media no longer loads: a media pipeline torn
    // down while it loads holds the thread until the loading gives up, which for the first
    // one of a process takes a fifth of a second.
    void discard();

private:
    QMediaPlayer* m_player;
};
