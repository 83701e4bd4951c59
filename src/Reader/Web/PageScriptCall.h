#pragma once

#include <QCoro/QCoroTask>
#include <QJsonArray>
#include <QStringList>
#include <QVariant>

class QWebEnginePage;

// One call of a fixed function body in a page's application script world: `parameters` name
// the body's arguments, `arguments` hold their values as JSON, so no text from outside ever
// becomes code. The result is the body's return value (an invalid QVariant for none, which is
// also what a throwing body gives).
class PageScriptCall {
public:
    PageScriptCall() = delete;

    static QCoro::Task<QVariant> run(QWebEnginePage& page, QString body, QStringList parameters, QJsonArray arguments);
    // The value of `code` in the page's application script world; an invalid QVariant for none.
    static QCoro::Task<QVariant> evaluate(QWebEnginePage& page, QString code);
};
