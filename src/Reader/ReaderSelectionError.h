#pragma once

#include "Support/AppError.h"

// Why a selection in the reader cannot become a highlight.
class ReaderSelectionError final : public AppError {
public:
    enum class Kind { empty, overlap, tooLong };

    explicit ReaderSelectionError(Kind kind) : m_kind(kind) { }
    Kind kind() const { return m_kind; }
    QString message() const override;

private:
    Kind m_kind;
};
