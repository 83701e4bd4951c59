#pragma once

#include <QWebEngineView>
#include <functional>

class QWebEngineProfile;

// The web player of one embedded video, audio or frame of an article, in a page shell of its
// own. Its data lives only as long as the view; nothing plays before the person asks.
class ReaderMediaView : public QWebEngineView {
    Q_OBJECT
public:
    // `openURL`: where clicked web links go (the desktop's browser unless a test sets its own).
    ReaderMediaView(const QString& html, const QString& label, std::function<void(const QUrl&)> openURL = {},
        QWidget* parent = nullptr);
    ~ReaderMediaView() override;

    // Pauses every video and audio element of the page.
    void pauseMedia();
    // Ends the player for good: paused, stopped, and the blank page loaded.
    void discard();

private:
    QWebEngineProfile* m_profile;
};
