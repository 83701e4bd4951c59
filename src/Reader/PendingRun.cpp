/*
 * Passes one result to the coroutine waiting for it: finish() or fail() stores the outcome, then
 * emits finished(), which resumes outcome().
 */
#include "Reader/PendingRun.h"

#include <QCoro/QCoroSignal>

QCoro::Task<ExtractedArticle> PendingRun::outcome()
{
    // A run that has already ended will not emit again, so waiting for it would never resume.
    if (!m_finished)
        co_await qCoro(this, &PendingRun::finished);
    if (m_error)
        std::rethrow_exception(m_error);
    co_return *m_article;
}

void PendingRun::finish(ExtractedArticle article)
{
    if (m_finished)
        return;
    m_finished = true;
    m_article = std::move(article);
    Q_EMIT finished();
}

void PendingRun::fail(std::exception_ptr error)
{
    if (m_finished)
        return;
    m_finished = true;
    m_error = std::move(error);
    Q_EMIT finished();
}
