#pragma once

#include <QCoro/QCoroTask>

class QObject;
class ReaderScriptPage;

// What the program does with the web engine lives in a module of its own, loaded on first
// use: the engine's libraries are large, and a program that links them pays for loading them
// at every start, before its first frame. A program linked with the module's code itself (a
// test) has it from the start.
class WebModule {
public:
    virtual ~WebModule() = default;

    virtual ReaderScriptPage* createReaderScriptPage(QObject* parent) = 0;

    // The module: the one linked in, or else the one beside the program's executable, loaded
    // now. A program without it cannot go on.
    static WebModule& shared();
    // Loads the module on a worker thread, so that shared() later finds it there: the engine's
    // libraries take a while to load and bind, which the calling thread need not wait out.
    static QCoro::Task<void> loadInBackground();
    // Whether the module is there already, so that asking for it loads nothing.
    static bool isLoaded();
    // Called by the module as it is loaded.
    static void provide(WebModule& module);
};
