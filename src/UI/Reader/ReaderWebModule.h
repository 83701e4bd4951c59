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

    // Forgets what Web mode's pages kept: cookies, cached pages, visited links.
    virtual void forgetPageData() = 0;

    // The one module there is provides the widgets too.
    static ReaderWebModule& shared() { return static_cast<ReaderWebModule&>(WebModule::shared()); }

    // Web mode's pages share one profile of this name, stored in `webProfileFolder()`.
    static QString webProfileName() { return QStringLiteral("Reader"); }
    static QString webProfileFolder();
    // Forgets what Web mode's pages kept, so that the next account does not browse as the
    // last one. Neither the module nor the engine is started for it when no page ran in this
    // process and none left anything on disk before.
    static void forgetBrowsing();
};
