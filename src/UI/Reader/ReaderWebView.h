#pragma once

#include <QCoro/QCoroTask>
#include <QJsonArray>
#include <QJsonValue>
#include <QStringList>
#include <QVariant>
#include <QWidget>

// The publisher's live page of Web mode, made by the web module (ReaderWebModule). Each load
// gets a page of its own, numbered, so that nothing an earlier page reports is taken for the
// current one. The page may show itself and run its own scripts, nothing more: links the
// person follows are reported, not opened.
class ReaderWebView : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    // Shows a fresh page that loads `url`, with `background` under it; returns its number.
    virtual quint64 load(const QUrl& url, const QColor& background) = 0;
    // Replaces the page on show, if there is one, with an empty one.
    virtual void replacePage(const QColor& background) = 0;
    virtual void stop() = 0;
    // The number of the page on show; 0 before the first.
    virtual quint64 pageNumber() const = 0;
    // One call of a fixed function body in the application script world of the page on show:
    // `parameters` name the body's arguments, `arguments` hold their values as JSON, so no text
    // from outside ever becomes code. The body's return value; an invalid QVariant for none,
    // for a throwing body, and when no page is on show.
    virtual QCoro::Task<QVariant> run(QString body, QStringList parameters, QJsonArray arguments) = 0;

Q_SIGNALS:
    // The end of a load of page `page`: succeeded, or failed with `error`.
    void loadFinished(quint64 page, bool succeeded, const QString& error);
    // A link the person activated, in any frame or aimed at a new window.
    void linkActivated(const QUrl& url);
    // What the highlights script posts; the bodies come from the page, unchecked.
    void selectionFinishedPosted(const QJsonValue& body);
    void annotationLayoutPosted(const QJsonValue& body);
    void highlightInteractionPosted(const QJsonValue& body);
};
