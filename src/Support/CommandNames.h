/*
 * Gives each menu command one shared string constant, so that code naming a command refers to an
 * identifier the compiler checks instead of repeating a literal. The text of each constant equals
 * its identifier, and no two are alike. The constants are inline, so every source file that
 * includes them uses the same objects.
 */
#pragma once

#include <QString>

// The names of the commands that menu items send along the responder chain.
namespace CommandName {
// The application.
inline const QString orderFrontStandardAboutPanel = QStringLiteral("orderFrontStandardAboutPanel");
inline const QString terminate = QStringLiteral("terminate");
// The application delegate and the updater.
inline const QString showSettings = QStringLiteral("showSettings");
inline const QString signOut = QStringLiteral("signOut");
inline const QString checkForUpdates = QStringLiteral("checkForUpdates");
// The key window.
inline const QString performClose = QStringLiteral("performClose");
inline const QString performMiniaturize = QStringLiteral("performMiniaturize");
// These window commands are spelled like the AppKit actions of the same names, without the
// trailing colon.
inline const QString toggleFullScreen = QStringLiteral("toggleFullScreen");
// Text editing, answered by the focus widget.
inline const QString undo = QStringLiteral("undo");
// The six editing names from undo to selectAll are also the names of slots in QLineEdit and
// QTextEdit, so a new spelling here would part from Qt's.
inline const QString redo = QStringLiteral("redo");
inline const QString cut = QStringLiteral("cut");
inline const QString copy = QStringLiteral("copy");
inline const QString paste = QStringLiteral("paste");
inline const QString selectAll = QStringLiteral("selectAll");
// The main window.
inline const QString addFeed = QStringLiteral("addFeed");
inline const QString newChannel = QStringLiteral("newChannel");
inline const QString refresh = QStringLiteral("refresh");
inline const QString search = QStringLiteral("search");
inline const QString showReaderMode = QStringLiteral("showReaderMode");
// The two modes have a name each, while the sidebar has a single toggle.
inline const QString showWebMode = QStringLiteral("showWebMode");
inline const QString toggleSidebar = QStringLiteral("toggleSidebar");
inline const QString backToFeed = QStringLiteral("backToFeed");
inline const QString highlightSelection = QStringLiteral("highlightSelection");
inline const QString listenToArticle = QStringLiteral("listenToArticle");
inline const QString pauseListening = QStringLiteral("pauseListening");
inline const QString nextArticle = QStringLiteral("nextArticle");
inline const QString previousArticle = QStringLiteral("previousArticle");
inline const QString openInBrowser = QStringLiteral("openInBrowser");
// Kept distinct from the copy command of text editing, so the two can be told apart by name.
inline const QString copyLink = QStringLiteral("copyLink");
inline const QString markAllRead = QStringLiteral("markAllRead");
} // namespace CommandName
