/*
 * Wires one QMediaPlayer to a play button and a slider: clicks and drags drive the player, and its
 * signals write state, length and position back to the controls.
 */
#include "UI/Reader/MediaPlayerView.h"

#include "UI/Reader/VideoFrameView.h"

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

MediaPlayerView::MediaPlayerView(const QUrl& url, bool audio, const QString& label, QWidget* parent)
    : QWidget(parent)
    , m_player(new QMediaPlayer(this))
{
    setAccessibleName(label);
    m_player->setAudioOutput(new QAudioOutput(this));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    if (!audio) {
        // Created without a parent: adding it to the layout hands it to this widget.
        auto* picture = new VideoFrameView;
        m_player->setVideoSink(picture->videoSink());
        layout->addWidget(picture, 1);
    }
    auto* controls = new QHBoxLayout;
    auto* play = new QToolButton;
    play->setText(tr("Play"));
    play->setAccessibleName(tr("Play"));
    auto* position = new QSlider(Qt::Horizontal);
    position->setAccessibleName(tr("Position"));
    controls->addWidget(play);
    controls->addWidget(position, 1);
    layout->addLayout(controls);

    connect(play, &QToolButton::clicked, this, [this] {
        if (m_player->playbackState() == QMediaPlayer::PlayingState)
            m_player->pause();
        else
            m_player->play();
    });
    connect(m_player, &QMediaPlayer::playbackStateChanged, play, [play](QMediaPlayer::PlaybackState state) {
        play->setText(state == QMediaPlayer::PlayingState ? tr("Pause") : tr("Play"));
    });
    connect(m_player, &QMediaPlayer::durationChanged, position, [position](qint64 duration) { position->setMaximum(int(duration)); });
    connect(m_player, &QMediaPlayer::positionChanged, position, [position](qint64 at) {
        // While the slider is held, playback must not pull the handle from under the pointer; the
        // drag itself seeks through sliderMoved.
        if (!position->isSliderDown())
            position->setValue(int(at));
    });
    // sliderMoved comes from dragging and not from setValue(), so the position updates above do
    // not seek the player again.
    connect(position, &QSlider::sliderMoved, m_player, &QMediaPlayer::setPosition);
    // Nothing starts by itself: playing waits for the play button.
    m_player->setSource(url);
}

void MediaPlayerView::pause()
{
    m_player->pause();
}

void MediaPlayerView::discard()
{
    m_player->pause();
    hide();
    // Any other status can go on the next turn of the event loop; otherwise the status change
    // below triggers the deletion.
    if (m_player->mediaStatus() != QMediaPlayer::LoadingMedia) {
        deleteLater();
        return;
    }
    connect(m_player, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
        if (status != QMediaPlayer::LoadingMedia)
            deleteLater();
    });
}
