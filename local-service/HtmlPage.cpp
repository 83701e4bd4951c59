/*
 * Builds a small self-contained HTML page whose title serves as both window title and heading.
 */
#include "HtmlPage.h"

#include <QString>

ServiceReply HtmlPage::reply(int status, const QString& title, const QString& content)
{
    // Both values go in with one arg call, so a "%1" or "%2" inside them is not replaced in turn.
    const QString page = QStringLiteral(
        "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>%1</title>"
        "<style>body{font-family:sans-serif;max-width:28em;margin:4em auto;text-align:center}"
        "button{font-size:1.1em;padding:.6em 1.4em}</style></head>"
        "<body><h1>%1</h1>%2</body></html>\n")
                             .arg(title.toHtmlEscaped(), content);
    return ServiceReply::html(status, page);
}
