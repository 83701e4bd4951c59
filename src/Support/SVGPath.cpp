/*
 * Turns path text into a QPainterPath in one pass over its characters. Characters build up a
 * token, a finished token joins the number list, and a letter or the end of the text hands that
 * list to the command read before it. A command is therefore drawn only once its last number is
 * known. The current point carries over between commands, because H and V give only one
 * coordinate.
 */
#include "Support/SVGPath.h"

#include <QChar>
#include <charconv>
#include <optional>
#include <vector>

namespace {

// One pass over the text: numbers are gathered until the next command letter, then the
// command takes them whole pairs or groups at a time.
class SVGPathReader {
public:
    QPainterPath read(const QString& data)
    {
        for (const QChar character : data) {
            const char16_t c = character.unicode();
            // The letter e stays out of the commands because it belongs to a number such as 1e-3.
            // Any other letter first completes the command before it, then starts an empty number
            // list.
            if (character.isLetter() && c != u'e') {
                finishToken();
                apply();
                m_command = c;
                m_numbers.clear();
            } else if (c == u'-') {
                // A minus sign or a second point starts a new number without a separator:
                // "1.5.5-2" gives 1.5, 0.5 and -2. Right after an e the minus belongs to the
                // exponent.
                if (!m_token.empty() && m_token.back() != 'e') {
                    finishToken();
                    m_token.assign(1, '-');
                } else {
                    m_token.push_back('-');
                }
            } else if (c == u'.') {
                if (m_token.find('.') != std::string::npos) {
                    finishToken();
                    m_token.assign(1, '.');
                } else {
                    m_token.push_back('.');
                }
            } else if ((c >= u'0' && c <= u'9') || c == u'e') {
                m_token.push_back(char(c));
            } else {
                finishToken();
            }
        }
        finishToken();
        apply();
        return m_path;
    }

private:
    void finishToken()
    {
        // Only a token that reads whole as a number counts: "-", "." or "1e" are dropped.
        if (!m_token.empty()) {
            double value = 0;
            const char* end = m_token.data() + m_token.size();
            const auto [stop, error] = std::from_chars(m_token.data(), end, value);
            if (error == std::errc() && stop == end)
                m_numbers.push_back(value);
        }
        m_token.clear();
    }

    void apply()
    {
        // Empty until the first letter, so numbers ahead of it draw nothing and are cleared with
        // it.
        if (!m_command)
            return;
        const std::vector<double>& n = m_numbers;
        switch (*m_command) {
        case u'M':
            // Pairs after the first draw lines: "M0 0 10 0" moves to (0, 0) and draws to (10, 0).
            // A number left without its partner is ignored.
            for (size_t i = 0; i + 1 < n.size(); i += 2) {
                m_current = QPointF(n[i], n[i + 1]);
                if (i == 0)
                    m_path.moveTo(m_current);
                else
                    m_path.lineTo(m_current);
            }
            break;
        case u'L':
            for (size_t i = 0; i + 1 < n.size(); i += 2)
                lineTo(QPointF(n[i], n[i + 1]));
            break;
        case u'H':
            for (const double x : n)
                lineTo(QPointF(x, m_current.y()));
            break;
        case u'V':
            for (const double y : n)
                lineTo(QPointF(m_current.x(), y));
            break;
        case u'C':
            for (size_t i = 0; i + 5 < n.size(); i += 6) {
                // Two control points come first, then the end point, from which a following H or V
                // continues.
                m_current = QPointF(n[i + 4], n[i + 5]);
                m_path.cubicTo(QPointF(n[i], n[i + 1]), QPointF(n[i + 2], n[i + 3]), m_current);
            }
            break;
        case u'Z':
        case u'z':
            m_path.closeSubpath();
            // The current point stays where the last segment ended.
            break;
        default:
            break;
        }
    }

    void lineTo(QPointF point)
    {
        m_current = point;
        m_path.lineTo(point);
    }

    QPainterPath m_path;
    std::optional<char16_t> m_command;
    std::vector<double> m_numbers;
    std::string m_token;
    QPointF m_current;
};

} // namespace

QPainterPath SVGPath::parse(const QString& data)
{
    return SVGPathReader().read(data);
}
