/*
 * Splits a form body into parts in one forward pass, from delimiter to delimiter, until the
 * closing one. A part keeps the name and filename from its Content-Disposition header and its
 * bytes unchanged. Any break in the structure throws, so a form that exists was read up to its
 * closing delimiter.
 */
#include "MultipartForm.h"

#include "RequestError.h"
#include "ServiceRequest.h"

namespace {
RequestError malformed()
{
    return RequestError::badRequest(QStringLiteral("The body is not multipart form data."));
}

// The value of `parameter` in a header such as `form-data; name="file"; filename="a.opml"`.
QByteArray parameter(const QByteArray& header, const QByteArray& name)
{
    for (QByteArray item : header.split(';')) {
        item = item.trimmed();
        // Matching at the start of the item keeps `filename=` from being taken for `name=`.
        if (!item.startsWith(name + '='))
            continue;
        QByteArray value = item.mid(name.size() + 1);
        if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
            value = value.mid(1, value.size() - 2);
        return value;
    }
    return {};
}
} // namespace

MultipartForm::MultipartForm(const ServiceRequest& request)
{
    const QByteArray contentType = request.header("Content-Type");
    if (!contentType.trimmed().toLower().startsWith("multipart/form-data"))
        throw malformed();
    // Read from the header as sent, not from the lowercased copy, because boundaries are
    // case-sensitive.
    const QByteArray boundary = parameter(contentType, "boundary");
    if (boundary.isEmpty())
        throw malformed();
    const QByteArray delimiter = "--" + boundary;
    const QByteArray& body = request.body;

    // Anything before the first delimiter is skipped.
    qsizetype at = body.indexOf(delimiter);
    if (at < 0)
        throw malformed();
    for (;;) {
        // `at` stands on a delimiter whenever a round begins. What follows it decides: "--" closes
        // the form, a line break opens a part.
        at += delimiter.size();
        if (body.mid(at, 2) == "--")
            return;
        if (body.mid(at, 2) != "\r\n")
            throw malformed();
        at += 2;
        const qsizetype headersEnd = body.indexOf("\r\n\r\n", at);
        // The line break before a delimiter belongs to the delimiter, not to the data.
        const qsizetype next = body.indexOf("\r\n" + delimiter, at);
        if (headersEnd < 0 || next < 0 || headersEnd > next)
            throw malformed();
        Part part;
        for (const QByteArray& line : body.mid(at, headersEnd - at).split('\n')) {
            const qsizetype colon = line.indexOf(':');
            if (colon > 0 && line.left(colon).trimmed().toLower() == "content-disposition") {
                part.name = parameter(line.mid(colon + 1), "name");
                part.filename = parameter(line.mid(colon + 1), "filename");
            }
        }
        // The 4 is the blank line's "\r\n\r\n". For an empty value `next` is headersEnd + 4, which
        // gives a length of 0.
        part.data = body.mid(headersEnd + 4, next - headersEnd - 4);
        m_parts.push_back(part);
        at = next + 2;
    }
}

const MultipartForm::Part* MultipartForm::part(const QByteArray& name) const
{
    // The pointer leads into m_parts and is valid only as long as the form is.
    for (const Part& part : m_parts) {
        if (part.name == name)
            return &part;
    }
    return nullptr;
}
