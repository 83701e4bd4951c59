#pragma once

#include <QThread>
#include <memory>

class NativeReaderRenderer;
class QObject;

// Frees the texts of articles no longer shown on a thread of its own: freeing a long text with
// its layout takes longer than a frame. A text goes over with its objects, whose timers (a
// layout still under way) move with them, and is freed there in the order handed over.
class ReaderTextDisposal {
public:
    ReaderTextDisposal();
    // Waits until everything handed over is freed.
    ~ReaderTextDisposal();
    ReaderTextDisposal(const ReaderTextDisposal&) = delete;
    ReaderTextDisposal& operator=(const ReaderTextDisposal&) = delete;

    // Frees `text` there; a text something else still holds goes with its last holder instead.
    // On the thread that owns the text, after every view let go of it.
    void dispose(std::shared_ptr<NativeReaderRenderer> text);

private:
    QThread m_thread;
    // Lives on m_thread: what is handed over runs there.
    std::unique_ptr<QObject> m_receiver;
};
