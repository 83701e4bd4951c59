#include "UI/Reader/ReaderTextDisposal.h"

#include "Reader/NativeReaderRenderer.h"

#include <QMetaObject>
#include <QObject>
#include <QTextDocument>
#include <malloc.h>

namespace {

// Characters of a text whose memory is worth handing back when it goes.
constexpr int longText = 1'000'000;

} // namespace

ReaderTextDisposal::ReaderTextDisposal()
    : m_receiver(std::make_unique<QObject>())
{
    m_thread.setObjectName(QStringLiteral("Reader text disposal"));
    m_receiver->moveToThread(&m_thread);
    m_thread.start(QThread::LowPriority);
}

ReaderTextDisposal::~ReaderTextDisposal()
{
    // Queued behind every text handed over, so each is freed before the thread ends.
    QMetaObject::invokeMethod(m_receiver.get(), [] { QThread::currentThread()->quit(); }, Qt::QueuedConnection);
    m_thread.wait();
}

void ReaderTextDisposal::dispose(std::shared_ptr<NativeReaderRenderer> text)
{
    if (!text || text.use_count() > 1)
        return;
    // The allocator keeps what a long text freed for later use: it goes back to the system.
    const bool isLong = text->content().characterCount() > longText;
    text->moveToThread(&m_thread);
    QMetaObject::invokeMethod(m_receiver.get(), [text = std::move(text), isLong]() mutable {
        text.reset();
        if (isLong)
            malloc_trim(0);
    }, Qt::QueuedConnection);
}
