#pragma once

#include <QGuiApplication>
#include <QtGlobal>

// The application that readers needing fonts or image plugins run under: of the platform that
// draws nowhere, and silent, as warnings about damaged input, written for every input, would
// take most of the run.
inline void startQuietGuiApplication(int* argc, char*** argv)
{
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) { });
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication application(*argc, *argv);
}
