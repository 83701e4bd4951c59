/*
 * The outcome is stored before the signal, so a slot can already read it.
 */
#include "Platform/WebAuthCompletion.h"

void WebAuthCompletion::complete(WebAuthSession::Outcome outcome)
{
    if (m_completed)
        return;
    m_completed = true;
    m_outcome = std::move(outcome);
    Q_EMIT completed();
}
