#pragma once

#include "Support/AppError.h"

// The reader script threw, or its page gave no answer; the text is the page's own.
class ReaderScriptError final : public AppError {
public:
    explicit ReaderScriptError(QString description) : m_description(std::move(description)) { }
    QString message() const override { return m_description; }

private:
    QString m_description;
};
