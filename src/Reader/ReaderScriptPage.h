#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

class JSONArrayWriter;
class JSONValue;
class QWebEngineLoadingInfo;
class QWebEnginePage;
class QWebEngineProfile;

// The off-screen page that the reader script runs in. It only ever holds one fixed empty
// document: the page's own scripts are off, every network request it would make is refused
// and images are never loaded, so publisher markup reaches the script only as an argument.
class ReaderScriptPage : public QObject {
    Q_OBJECT
public:
    explicit ReaderScriptPage(QObject* parent = nullptr);
    ~ReaderScriptPage() override;

    // Starts loading a fresh empty document, in which the script sets itself up anew;
    // documentLoaded() or loadFailed() follows.
    void loadEmptyDocument();
    void stop();

    // The value of quenlarkReader.<function>(arguments...) in the current document. Throws
    // ReaderScriptError when the call threw or the page gave no answer, JSONDecodeError when
    // the answer is not JSON.
    QCoro::Task<JSONValue> call(QString function, JSONArrayWriter arguments);

Q_SIGNALS:
    void documentLoaded();
    void loadFailed(QString description);

private:
    void loadingChanged(const QWebEngineLoadingInfo& info);

    QWebEngineProfile* m_profile;
    QWebEnginePage* m_page;
};
