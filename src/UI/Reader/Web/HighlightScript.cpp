/*
 * Puts the highlights script into a page and opens a channel for what it posts. Both script texts
 * come from the resources and are kept after the first read. The two scripts and the channel have
 * to share one script world to find each other.
 */
#include "UI/Reader/Web/HighlightScript.h"

#include <QFile>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

namespace {
QString highlightResourceText(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("The resource %s is missing", qPrintable(path));
    return QString::fromUtf8(file.readAll());
}

// The application world shares the document with the page's own scripts but not their variables,
// so neither side can overwrite the other's.
QWebEngineScript highlightPageScript(const QString& name, const QString& source, QWebEngineScript::InjectionPoint point)
{
    QWebEngineScript script;
    script.setName(name);
    script.setSourceCode(source);
    script.setInjectionPoint(point);
    script.setWorldId(QWebEngineScript::ApplicationWorld);
    script.setRunsOnSubFrames(false);
    return script;
}
} // namespace

const QString& HighlightScript::source()
{
    static const QString text = highlightResourceText(QStringLiteral(":/Highlights.js"));
    return text;
}

void HighlightScript::install(QWebEnginePage& page, QObject& messages)
{
    static const QString channelClient = highlightResourceText(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
    // The client goes in at document creation, so it is already defined when the highlights script
    // runs at document ready.
    page.scripts().insert(highlightPageScript(
        QStringLiteral("quenlarkChannel"), channelClient, QWebEngineScript::DocumentCreation));
    page.scripts().insert(highlightPageScript(
        QStringLiteral("quenlarkHighlights"), source(), QWebEngineScript::DocumentReady));
    // The page owns the channel; registering messages does not pass on its ownership.
    auto* channel = new QWebChannel(&page);
    channel->registerObject(QStringLiteral("highlights"), &messages);
    page.setWebChannel(channel, QWebEngineScript::ApplicationWorld);
}
