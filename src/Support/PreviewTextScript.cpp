#include "Support/PreviewTextScript.h"

#include <QFile>
#include <QJSEngine>
#include <QStringDecoder>
#include <QThread>

namespace {

const QString resourcePath = QStringLiteral(":/PreviewText.js");
const QString globalName = QStringLiteral("QuenlarkPreviewText");

// A new engine that has evaluated the script; null when the resource is missing, not UTF-8
// or raises an exception.
QJSEngine* loadEngine()
{
    QFile file(resourcePath);
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString source = decoder(file.readAll());
    if (decoder.hasError())
        return nullptr;
    auto* engine = new QJSEngine;
    if (engine->evaluate(source, resourcePath).isError()) {
        delete engine;
        return nullptr;
    }
    return engine;
}

} // namespace

PreviewTextScript& PreviewTextScript::shared()
{
    // Never destroyed: the engine's thread keeps running until the process ends.
    static PreviewTextScript* script = new PreviewTextScript;
    return *script;
}

PreviewTextScript::PreviewTextScript()
    : m_thread(new QThread)
    , m_context(new QObject)
{
    m_thread->setObjectName(QStringLiteral("PreviewTextScript"));
    m_context->moveToThread(m_thread);
    m_thread->start();
    QMetaObject::invokeMethod(m_context, [this] { m_engine = loadEngine(); }, Qt::BlockingQueuedConnection);
}

std::optional<QString> PreviewTextScript::call(const QString& method, const QString& text)
{
    const std::lock_guard guard(m_lock);
    if (!m_engine)
        return std::nullopt;
    std::optional<QString> result;
    QMetaObject::invokeMethod(m_context, [this, &method, &text, &result] {
        QJSValue object = m_engine->globalObject().property(globalName);
        QJSValue function = object.property(method);
        if (!function.isCallable())
            return;
        // The engine's heap keeps what it is given until it collects, and it lives as long as
        // the process: it gets a copy of its own rather than a share of the caller's buffer.
        const QJSValue value = function.callWithInstance(object, { QJSValue(QString(text.constData(), text.size())) });
        if (value.isError() || value.isUndefined() || value.isNull())
            return;
        result = value.toString();
    }, Qt::BlockingQueuedConnection);
    return result;
}
