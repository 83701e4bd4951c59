/*
 * Keeps the latest frame its sink delivers and paints it scaled to fit, with its proportions kept.
 * Each new frame replaces the last and asks for a repaint.
 */
#include "UI/Reader/VideoFrameView.h"

#include <QPainter>
#include <QVideoSink>

VideoFrameView::VideoFrameView(QWidget* parent)
    : QWidget(parent)
    , m_sink(new QVideoSink(this))
{
    // Qt no longer clears the widget before painting, so paintEvent() must cover all of it; both
    // of its branches fill the rest with black.
    setAttribute(Qt::WA_OpaquePaintEvent);
    connect(m_sink, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame& frame) {
        m_frame = frame;
        update();
    });
}

void VideoFrameView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Black around the picture and before the first frame, as players show it.
    if (!m_frame.isValid()) {
        painter.fillRect(rect(), Qt::black);
        return;
    }
    QVideoFrame::PaintOptions options;
    options.backgroundColor = Qt::black;
    options.aspectRatioMode = Qt::KeepAspectRatio;
    m_frame.paint(&painter, rect(), options);
}
