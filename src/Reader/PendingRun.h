#pragma once

#include "Reader/ExtractedArticle.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <exception>
#include <optional>

// The one waiting caller of a script run: it ends once, with an article or an error, and
// whatever comes after that changes nothing.
class PendingRun : public QObject {
    Q_OBJECT
public:
    // The article, or the error thrown, once the run has ended.
    QCoro::Task<ExtractedArticle> outcome();

    void finish(ExtractedArticle article);
    void fail(std::exception_ptr error);
    bool isFinished() const { return m_finished; }

Q_SIGNALS:
    void finished();

private:
    bool m_finished = false;
    std::optional<ExtractedArticle> m_article;
    std::exception_ptr m_error;
};
