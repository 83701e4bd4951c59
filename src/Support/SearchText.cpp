/*
 * Cuts text at its mark elements and returns the pieces in reading order, without the tags.
 */
#include "Support/SearchText.h"

#include <QRegularExpression>

std::vector<SearchText::Part> SearchText::parts(const QString& text)
{
    // The lazy group stops at the first closing tag and may span lines.
    static const QRegularExpression markElement(QStringLiteral("<mark>([\\s\\S]*?)</mark>"));
    std::vector<Part> result;
    qsizetype cursor = 0;
    auto matches = markElement.globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        // Adjacent elements leave no empty plain part between them.
        if (cursor < match.capturedStart())
            result.push_back({ text.mid(cursor, match.capturedStart() - cursor), false });
        result.push_back({ match.captured(1), true });
        cursor = match.capturedEnd();
    }
    if (cursor < text.size())
        result.push_back({ text.mid(cursor), false });
    return result;
}
