#pragma once

#include "Platform/WebAuthSession.h"

#include <QObject>

// The single end of one browser sign-in: whichever of the callback, the person cancelling or
// the session going away comes first sets the outcome; later ones change nothing.
class WebAuthCompletion : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    void complete(WebAuthSession::Outcome outcome);
    bool isCompleted() const { return m_completed; }
    const WebAuthSession::Outcome& outcome() const { return m_outcome; }

Q_SIGNALS:
    // Emitted once, by the first `complete`.
    void completed();

private:
    bool m_completed = false;
    WebAuthSession::Outcome m_outcome;
};
