#include "Reader/ReaderScriptPage.h"

#include "Reader/ReaderScriptError.h"
#include "Support/JSONValue.h"
#include "Support/JSONWriter.h"
#include "Support/RunInBackground.h"

#include <QPointer>
#include <QThreadPool>

QCoro::Task<QString> ReaderScriptPage::answer(QString function, JSONArrayWriter arguments)
{
    // The name and the arguments travel as one JSON value that the serialiser escaped, so no
    // text from outside ever becomes code. A long article's call runs to many megabytes: it is
    // written off this thread. (The work is named: the compiler destroys a temporary inside a
    // wait twice.)
    auto write = [function, arguments] {
        JSONArrayWriter call;
        call.append(function);
        call.append(arguments);
        return QStringLiteral("globalThis.quenlarkReader.call.apply(null, %1)").arg(QString::fromUtf8(call.toJson()));
    };
    QPointer<ReaderScriptPage> self(this);
    const QString code = co_await resultInBackground(*QThreadPool::globalInstance(), std::move(write));
    // The page may have been closed while the call was written.
    if (!self)
        throw ReaderScriptError(QStringLiteral("The reader script did not answer"));
    const QVariant result = co_await self->evaluate(code);
    if (result.typeId() != QMetaType::QString)
        throw ReaderScriptError(QStringLiteral("The reader script did not answer"));
    co_return result.toString();
}

JSONValue ReaderScriptPage::value(const QString& answer)
{
    const JSONValue envelope = JSONValue::parse(answer.toUtf8());
    if (const std::optional<JSONValue> error = envelope.find(QStringLiteral("error")))
        throw ReaderScriptError(error->type() == JSONValue::Type::String ? error->toString() : QStringLiteral("The reader script failed"));
    return envelope.find(QStringLiteral("value")).value_or(JSONValue());
}

QCoro::Task<JSONValue> ReaderScriptPage::call(QString function, JSONArrayWriter arguments)
{
    const QString text = co_await answer(std::move(function), std::move(arguments));
    // So is the answer, which is read off this thread.
    auto read = [text] { return value(text); };
    co_return co_await resultInBackground(*QThreadPool::globalInstance(), std::move(read));
}
