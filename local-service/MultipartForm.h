#pragma once

#include <QByteArray>
#include <vector>

struct ServiceRequest;

// The parts of a "multipart/form-data" request body.
class MultipartForm {
public:
    struct Part {
        QByteArray name;
        QByteArray filename;
        QByteArray data;
    };

    // Throws RequestError (400) when the request is not multipart form data with a boundary, or
    // its body does not follow that boundary.
    explicit MultipartForm(const ServiceRequest& request);

    // The first part of that name; null when there is none.
    const Part* part(const QByteArray& name) const;

private:
    std::vector<Part> m_parts;
};
