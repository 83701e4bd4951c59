#pragma once

#include "Support/AppError.h"

#include <QString>

// A value that JSON cannot represent, such as a non-finite number.
class JSONEncodeError final : public AppError {
public:
    explicit JSONEncodeError(QString reason);

    QString message() const override;

private:
    QString m_reason;
};
