#pragma once

#include <QString>
#include <mutex>
#include <optional>

class QJSEngine;
class QObject;
class QThread;

// The preview-text script (":/PreviewText.js") in one JavaScript engine for the whole
// process. The engine lives on a thread of its own and every call runs there, one at a time:
// the engine does not answer calls made from any other thread.
class PreviewTextScript {
public:
    // Created on first use; its engine ends with the application, after which every call
    // gives nullopt.
    static PreviewTextScript& shared();

    // The text that QuenlarkPreviewText[method](text) returns; nullopt when the script could
    // not be loaded, the call raised an exception or it returned undefined or null.
    std::optional<QString> call(const QString& method, const QString& text);

private:
    PreviewTextScript();
    void shutDown();

    std::mutex m_lock;
    QThread* m_thread = nullptr;
    QObject* m_context = nullptr; // lives on m_thread; calls are delivered to it
    QJSEngine* m_engine = nullptr; // null when the script could not be loaded
};
