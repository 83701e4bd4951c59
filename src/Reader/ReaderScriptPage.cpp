#include "Reader/ReaderScriptPage.h"

#include "Reader/ReaderScriptError.h"
#include "Support/JSONValue.h"
#include "Support/JSONWriter.h"

QCoro::Task<JSONValue> ReaderScriptPage::call(QString function, JSONArrayWriter arguments)
{
    // The name and the arguments travel as one JSON value that the serialiser escaped, so no
    // text from outside ever becomes code.
    JSONArrayWriter call;
    call.append(function);
    call.append(arguments);
    const QString code = QStringLiteral("globalThis.quenlarkReader.call.apply(null, %1)")
                             .arg(QString::fromUtf8(call.toJson()));
    const QVariant result = co_await evaluate(code);
    if (result.typeId() != QMetaType::QString)
        throw ReaderScriptError(QStringLiteral("The reader script did not answer"));
    const JSONValue envelope = JSONValue::parse(result.toString().toUtf8());
    if (const std::optional<JSONValue> error = envelope.find(QStringLiteral("error")))
        throw ReaderScriptError(error->type() == JSONValue::Type::String ? error->toString() : QStringLiteral("The reader script failed"));
    co_return envelope.find(QStringLiteral("value")).value_or(JSONValue());
}
