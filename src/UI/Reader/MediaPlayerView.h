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

private:
    QMediaPlayer* m_player;
};
