/*
 * Wraps a function body and its JSON arguments into one expression, runs it in the page and turns
 * the callback's answer into an awaitable result.
 */
#include "Reader/Web/PageScriptCall.h"

#include <QCoro/QCoroFuture>
#include <QJsonDocument>
#include <QPromise>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <memory>

QCoro::Task<QVariant> PageScriptCall::run(QWebEnginePage& page, QString body, QStringList parameters, QJsonArray arguments)
{
    // All three texts go into one arg() call, which substitutes in a single pass: a "%1" inside
    // the body or an argument stays as it is.
    const QString code = QStringLiteral("(function (%1) { %2 }).apply(null, %3)")
                             .arg(parameters.join(QStringLiteral(", ")), body,
                                 QString::fromUtf8(QJsonDocument(arguments).toJson(QJsonDocument::Compact)));
    return evaluate(page, code);
}

QCoro::Task<QVariant> PageScriptCall::evaluate(QWebEnginePage& page, QString code)
{
    // Shared because the callback must be copyable and QPromise can only be moved.
    auto promise = std::make_shared<QPromise<QVariant>>();
    promise->start();
    QFuture<QVariant> answer = promise->future().onCanceled([] { return QVariant(); });
    page.runJavaScript(code, QWebEngineScript::ApplicationWorld, [promise](const QVariant& result) {
        promise->addResult(result);
        promise->finish();
    });
    co_return co_await answer;
}
