#pragma once

#include <QString>
#include <exception>

// Base of every error the application throws: each carries the text a person may be shown.
class AppError : public std::exception {
public:
    ~AppError() override = default;
    virtual QString message() const = 0;
    const char* what() const noexcept override;

private:
    mutable QByteArray m_what;
};

// Superseded or abandoned work. Callers drop it without telling anyone.
class CancelledError final : public AppError {
public:
    QString message() const override;
};
