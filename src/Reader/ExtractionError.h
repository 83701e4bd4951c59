#pragma once

#include "Support/AppError.h"

// Why the extractor has no article. Only a failed navigation carries a text of its own; the
// reader pane words every failure itself.
class ExtractionError final : public AppError {
public:
    enum class Kind { navigationFailed, timedOut, noContent };

    static ExtractionError navigationFailed(QString description) { return { Kind::navigationFailed, std::move(description) }; }
    static ExtractionError timedOut() { return { Kind::timedOut, {} }; }
    static ExtractionError noContent() { return { Kind::noContent, {} }; }
    // The text of a failed navigation when the publisher gave no article.
    static QString noArticleText() { return QStringLiteral("The publisher did not return an article"); }

    Kind kind() const { return m_kind; }
    QString message() const override { return m_description; }

private:
    ExtractionError(Kind kind, QString description) : m_kind(kind), m_description(std::move(description)) { }

    Kind m_kind;
    QString m_description;
};
