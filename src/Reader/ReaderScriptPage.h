#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QVariant>

class JSONArrayWriter;
class JSONValue;

// The off-screen page that the reader script runs in. It only ever holds one fixed empty
// document: the page's own scripts are off, every network request it would make is refused
// and images are never loaded, so publisher markup reaches the script only as an argument.
// The page itself comes from the web module (WebModule::createReaderScriptPage).
class ReaderScriptPage : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Starts loading a fresh empty document, in which the script sets itself up anew;
    // documentLoaded() or loadFailed() follows.
    virtual void loadEmptyDocument() = 0;
    virtual void stop() = 0;

    // The value of quenlarkReader.<function>(arguments...) in the current document. Throws
    // ReaderScriptError when the call threw or the page gave no answer, JSONDecodeError when
    // the answer is not JSON.
    QCoro::Task<JSONValue> call(QString function, JSONArrayWriter arguments);
    // The same call's answer as the page gave it, for a caller that reads it off the GUI thread
    // with value(), along with its own work. Throws ReaderScriptError when the page gave none.
    QCoro::Task<QString> answer(QString function, JSONArrayWriter arguments);
    // The value of an answer; throws as call() does.
    static JSONValue value(const QString& answer);

Q_SIGNALS:
    void documentLoaded();
    void loadFailed(QString description);

protected:
    // The value of `code` in the application's script world of the current document; an
    // invalid QVariant when the page gave none.
    virtual QCoro::Task<QVariant> evaluate(QString code) = 0;
};
