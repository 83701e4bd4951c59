#pragma once

#include "UI/Reader/ReaderWebModule.h"

// The web module's classes in the web engine. Provides itself as the program's web module as
// soon as it is loaded or, where its code is linked in, as the program starts.
class ReaderWebEngineModule final : public ReaderWebModule {
public:
    ReaderScriptPage* createReaderScriptPage(QObject* parent) override;
    ReaderWebView* createWebView(QWidget* parent) override;
    ReaderMediaPlayer* createMediaPlayer(const QString& html, const QString& label,
        std::function<void(const QUrl&)> openURL, QWidget* parent) override;
    void forgetPageData() override;
};
