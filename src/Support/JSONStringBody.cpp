#include "Support/JSONStringBody.h"

#include <QChar>
#include <QStringView>
#include <cstring>

namespace {

// The four hex digits at `in`, moving past them.
std::optional<char16_t> hexUnit(const char16_t*& in, const char16_t* end)
{
    if (end - in < 4)
        return std::nullopt;
    char16_t unit = 0;
    for (int i = 0; i < 4; ++i) {
        const char16_t c = in[i];
        int digit = 0;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        else if (c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        else
            return std::nullopt;
        unit = char16_t(unit << 4 | digit);
    }
    in += 4;
    return unit;
}

// The escape after a backslash, `in` at its letter, written at `out`; both move past it.
bool unescape(const char16_t*& in, const char16_t* end, char16_t*& out)
{
    switch (*in++) {
    case u'"':
        *out++ = u'"';
        return true;
    case u'\\':
        *out++ = u'\\';
        return true;
    case u'/':
        *out++ = u'/';
        return true;
    case u'b':
        *out++ = u'\b';
        return true;
    case u'f':
        *out++ = u'\f';
        return true;
    case u'n':
        *out++ = u'\n';
        return true;
    case u'r':
        *out++ = u'\r';
        return true;
    case u't':
        *out++ = u'\t';
        return true;
    case u'u': {
        const auto unit = hexUnit(in, end);
        if (!unit || QChar::isLowSurrogate(*unit))
            return false;
        *out++ = *unit;
        if (!QChar::isHighSurrogate(*unit))
            return true;
        if (end - in < 2 || in[0] != u'\\' || in[1] != u'u')
            return false;
        in += 2;
        const auto low = hexUnit(in, end);
        if (!low || !QChar::isLowSurrogate(*low))
            return false;
        *out++ = *low;
        return true;
    }
    default:
        return false;
    }
}

} // namespace

std::optional<QString> JSONStringBody::text(std::string_view body)
{
    QString text = QString::fromUtf8(body.data(), qsizetype(body.size()));
    if (!std::memchr(body.data(), '\\', body.size()))
        return text;
    // Escapes are ASCII and never longer once read, so they are replaced in the converted
    // text itself: one allocation and one pass of UTF-8 decoding for any string.
    char16_t* const begin = reinterpret_cast<char16_t*>(text.data());
    const char16_t* const end = begin + text.size();
    const char16_t* in = begin;
    char16_t* out = begin;
    while (in != end) {
        const qsizetype found = QStringView(in, end).indexOf(u'\\');
        const char16_t* const backslash = found < 0 ? end : in + found;
        if (out != in)
            std::memmove(out, in, size_t(backslash - in) * sizeof(char16_t));
        out += backslash - in;
        in = backslash;
        if (in == end)
            break;
        if (++in == end || !unescape(in, end, out))
            return std::nullopt;
    }
    text.truncate(out - begin);
    return text;
}
