#pragma once

#include "Platform/WebModule.h"

#include <QString>
#include <functional>

class QUrl;
class QWidget;
class ReaderMediaPlayer;
class ReaderWebView;

// The web module's widgets: the live page of Web mode and the players of embedded media.
class ReaderWebModule : public WebModule {
public:
    virtual ReaderWebView* createWebView(QWidget* parent) = 0;
    // `openURL`: where clicked web links go; the desktop's browser when absent.
    virtual ReaderMediaPlayer* createMediaPlayer(const QString& html, const QString& label,
        std::function<void(const QUrl&)> openURL = {}, QWidget* parent = nullptr) = 0;

    // The one module there is provides the widgets too.
    static ReaderWebModule& shared() { return static_cast<ReaderWebModule&>(WebModule::shared()); }
};
