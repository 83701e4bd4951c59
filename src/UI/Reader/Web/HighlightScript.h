#pragma once

#include <QString>

class QObject;
class QWebEnginePage;

// The highlights script of Web mode and what it needs in every page it runs in: the web
// channel's client and its transport, all in the application's script world, main frame only.
class HighlightScript {
public:
    HighlightScript() = delete;

    // The script's text, read once from the application's resources.
    static const QString& source();
    // Adds the channel client and the script to `page`'s scripts and publishes `messages` to
    // the script as the channel object "highlights".
    static void install(QWebEnginePage& page, QObject& messages);
};
