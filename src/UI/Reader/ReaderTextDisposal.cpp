#include "UI/Reader/ReaderTextDisposal.h"

#include "Reader/NativeReaderRenderer.h"

#include <QMetaObject>
#include <QObject>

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
    text->moveToThread(&m_thread);
    QMetaObject::invokeMethod(m_receiver.get(), [text = std::move(text)]() mutable { text.reset(); }, Qt::QueuedConnection);
}
