#include "Support/JSONStringBody.h"

#include <QChar>
#include <QStringDecoder>
#include <cstring>

namespace {

// The four hex digits at `in`, moving past them.
std::optional<char16_t> hexUnit(const char*& in, const char* end)
{
    if (end - in < 4)
        return std::nullopt;
    char16_t unit = 0;
    for (int i = 0; i < 4; ++i) {
        const char c = in[i];
        int digit = 0;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return std::nullopt;
        unit = char16_t(unit << 4 | digit);
    }
    in += 4;
    return unit;
}

// The escape after a backslash, `in` at its letter, written at `out`; both move past it.
bool unescape(const char*& in, const char* end, QChar*& out)
{
    switch (*in++) {
    case '"':
        *out++ = u'"';
        return true;
    case '\\':
        *out++ = u'\\';
        return true;
    case '/':
        *out++ = u'/';
        return true;
    case 'b':
        *out++ = u'\b';
        return true;
    case 'f':
        *out++ = u'\f';
        return true;
    case 'n':
        *out++ = u'\n';
        return true;
    case 'r':
        *out++ = u'\r';
        return true;
    case 't':
        *out++ = u'\t';
        return true;
    case 'u': {
        const auto unit = hexUnit(in, end);
        if (!unit || QChar::isLowSurrogate(*unit))
            return false;
        *out++ = QChar(*unit);
        if (!QChar::isHighSurrogate(*unit))
            return true;
        if (end - in < 2 || in[0] != '\\' || in[1] != 'u')
            return false;
        in += 2;
        const auto low = hexUnit(in, end);
        if (!low || !QChar::isLowSurrogate(*low))
            return false;
        *out++ = QChar(*low);
        return true;
    }
    default:
        return false;
    }
}

const char* nextBackslash(const char* in, const char* end)
{
    const void* found = std::memchr(in, '\\', size_t(end - in));
    return found ? static_cast<const char*>(found) : end;
}

// Each run is decoded on its own, and a U+FEFF at the start of one is text, not a byte-order
// mark to drop (as QString::fromUtf8 and a decoder without ConvertInitialBom do).
constexpr QStringDecoder::Flags decoderFlags = QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom;

} // namespace

QString JSONStringBody::plainText(std::string_view body)
{
    QStringDecoder utf8(QStringDecoder::Utf8, decoderFlags);
    return utf8.decode(QByteArrayView(body.data(), qsizetype(body.size())));
}

std::optional<QString> JSONStringBody::text(std::string_view body)
{
    const char* in = body.data();
    const char* const end = in + body.size();
    const char* backslash = nextBackslash(in, end);
    if (backslash == end)
        return plainText(body);
    // No text takes more UTF-16 units than its UTF-8 bytes, nor an escape more than its
    // spelling, so the text is written into one allocation of the body's length: the runs
    // between escapes are decoded into it and each escape after its run.
    QString text(qsizetype(body.size()), Qt::Uninitialized);
    QStringDecoder utf8(QStringDecoder::Utf8, decoderFlags);
    QChar* const begin = text.data();
    QChar* out = begin;
    for (;;) {
        out = utf8.appendToBuffer(out, QByteArrayView(in, backslash - in));
        if (backslash == end)
            break;
        in = backslash + 1;
        if (in == end || !unescape(in, end, out))
            return std::nullopt;
        backslash = nextBackslash(in, end);
    }
    text.truncate(out - begin);
    return text;
}
