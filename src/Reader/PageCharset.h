#pragma once

class QByteArray;
class QString;

// Text of a fetched web page in the character set it declares: a byte order mark first, then
// the charset of the Content-Type header, then a <meta> declaration near the top of the page;
// UTF-8 when none of them names a set we can decode. Undecodable bytes become U+FFFD.
namespace PageCharset {
QString decode(const QByteArray& body, const QByteArray& contentType);
} // namespace PageCharset
