#pragma once

#include "UI/Reader/ReaderWebView.h"

#include <QPointer>
#include <QWebEngineLoadingInfo>

class QWebEngineView;
class ReaderWebPage;

// The live page in the web engine: a ReaderWebPage with the highlights script for each load.
class ReaderWebEngineView : public ReaderWebView {
    Q_OBJECT
public:
    explicit ReaderWebEngineView(QWidget* parent = nullptr);

    quint64 load(const QUrl& url, const QColor& background) override;
    void replacePage(const QColor& background) override;
    void stop() override;
    quint64 pageNumber() const override { return m_pageNumber; }
    QCoro::Task<QVariant> run(QString body, QStringList parameters, QJsonArray arguments) override;

    QWebEngineView& engineView() const { return *m_view; }

    // Why a page failed, in words a reader understands, from the engine's error.
    static QString failureText(QWebEngineLoadingInfo::ErrorDomain domain, int code);

private:
    void showNewPage(const QColor& background);

    QWebEngineView* m_view;
    QPointer<ReaderWebPage> m_page;
    quint64 m_pageNumber = 0;
};
