#pragma once

#include "Support/AppError.h"

#include <QString>

// JSON that could not be read as the expected value: bad syntax, a missing key, a value of
// the wrong type or one that cannot be represented. `path` names where, e.g. "items[2].id".
class JSONDecodeError final : public AppError {
public:
    JSONDecodeError(QString reason, QString path = {});

    QString message() const override;
    const QString& reason() const { return m_reason; }
    const QString& path() const { return m_path; }

private:
    QString m_reason;
    QString m_path;
};
