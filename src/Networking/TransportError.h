#pragma once

#include "Support/AppError.h"

#include <QNetworkReply>

// No HTTP answer arrived: no connection, a time-out, a refused redirect.
class TransportError final : public AppError {
public:
    TransportError(QNetworkReply::NetworkError code, QString description)
        : m_code(code), m_description(std::move(description)) { }

    QNetworkReply::NetworkError code() const { return m_code; }
    QString message() const override { return m_description; }

private:
    QNetworkReply::NetworkError m_code;
    QString m_description;
};
