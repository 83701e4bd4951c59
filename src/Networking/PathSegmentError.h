#pragma once

#include "Support/AppError.h"

#include <QString>

// An identifier that cannot name one item in a request path: empty, "." or "..", or text
// that is not valid Unicode. Nothing was sent.
class PathSegmentError final : public AppError {
public:
    explicit PathSegmentError(QString identifier);

    const QString& identifier() const { return m_identifier; }
    QString message() const override;

private:
    QString m_identifier;
};
