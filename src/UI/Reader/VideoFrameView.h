#pragma once

#include <QVideoFrame>
#include <QWidget>

class QVideoSink;

// The picture of a native video player: the player's frames, painted by this widget into the
// window like any other widget. A platform video widget would be a native window of its own
// and turn the widgets above it into native windows too, which makes the main window anew.
class VideoFrameView : public QWidget {
    Q_OBJECT
public:
    explicit VideoFrameView(QWidget* parent = nullptr);

    // Where the player delivers its frames.
    QVideoSink* videoSink() const { return m_sink; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVideoSink* m_sink;
    QVideoFrame m_frame;
};
