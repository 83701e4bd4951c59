#pragma once

#include <QWidget>

// The web player of one embedded video, audio or frame of an article, made by the web module
// (ReaderWebModule::createMediaPlayer). Nothing plays before the person asks.
class ReaderMediaPlayer : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    // Pauses every video and audio element of the page.
    virtual void pauseMedia() = 0;
    // Ends the player for good: paused, stopped, and the blank page loaded.
    virtual void discard() = 0;
};
