#include "Support/PreviewTextScript.h"

#include <QCoreApplication>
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
    // Never destroyed, as callers on other threads may come late: the engine and its thread
    // end with the application, and later calls find no script.
    static PreviewTextScript* script = [] {
        auto* made = new PreviewTextScript;
        qAddPostRoutine([] { shared().shutDown(); });
        return made;
    }();
    return *script;
}

void PreviewTextScript::shutDown()
{
    const std::lock_guard guard(m_lock);
    // The engine's heap, with the copies of the texts it was given, is freed on its own thread.
    QMetaObject::invokeMethod(m_context, [this] {
        delete m_engine;
        m_engine = nullptr;
        m_context->deleteLater();
    }, Qt::BlockingQueuedConnection);
    m_thread->quit();
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
    m_context = nullptr;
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
