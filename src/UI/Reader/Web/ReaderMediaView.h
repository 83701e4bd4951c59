#pragma once

#include "UI/Reader/ReaderMediaPlayer.h"

#include <functional>

class QWebEngineProfile;
class QWebEngineView;

// The web player in a page shell of its own. Its data lives only as long as the view.
class ReaderMediaView : public ReaderMediaPlayer {
    Q_OBJECT
public:
    // `openURL`: where clicked web links go (the desktop's browser unless a test sets its own).
    ReaderMediaView(const QString& html, const QString& label, std::function<void(const QUrl&)> openURL = {},
        QWidget* parent = nullptr);
    ~ReaderMediaView() override;

    void pauseMedia() override;
    void discard() override;

protected:
    void changeEvent(QEvent* event) override;

private:
    // The page's controls follow the reader's appearance, switched live too.
    void applyColorScheme();

    QWebEngineView* m_view;
    QWebEngineProfile* m_profile;
};
