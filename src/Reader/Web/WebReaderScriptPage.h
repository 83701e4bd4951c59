#pragma once

#include "Reader/ReaderScriptPage.h"

class QWebEngineLoadingInfo;
class QWebEnginePage;
class QWebEngineProfile;

// The reader script's page in the web engine, off the record and cut off from the network.
class WebReaderScriptPage : public ReaderScriptPage {
    Q_OBJECT
public:
    explicit WebReaderScriptPage(QObject* parent = nullptr);
    ~WebReaderScriptPage() override;

    void loadEmptyDocument() override;
    void stop() override;

protected:
    QCoro::Task<QVariant> evaluate(QString code) override;

private:
    void loadingChanged(const QWebEngineLoadingInfo& info);

    QWebEngineProfile* m_profile;
    QWebEnginePage* m_page;
};
