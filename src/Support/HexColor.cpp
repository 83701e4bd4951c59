/*
 * Gathers hexadecimal digits in a 64-bit number and takes the colour from its low 24 bits.
 */
#include "Support/HexColor.h"

#include <limits>

QColor colorFromHex(QStringView text)
{
    if (text.startsWith(u'#'))
        text = text.mid(1);
    quint64 value = 0;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        int digit = 0;
        if (u >= u'0' && u <= u'9')
            digit = u - u'0';
        else if (u >= u'a' && u <= u'f')
            digit = u - u'a' + 10;
        else if (u >= u'A' && u <= u'F')
            digit = u - u'A' + 10;
        else
            break;
        // Too many digits saturate, as a 64-bit scan does.
        if (value > (std::numeric_limits<quint64>::max() >> 4)) {
            // Sixteen significant digits still fit; a seventeenth sets all bits, which gives
            // white.
            value = std::numeric_limits<quint64>::max();
            break;
        }
        value = (value << 4) | quint64(digit);
    }
    // For "#f3d673" the shifts give 0xf3, 0xd6 and 0x73, that is 243, 214 and 115.
    return QColor::fromRgb(int((value >> 16) & 0xff), int((value >> 8) & 0xff), int(value & 0xff));
}
