// Feeds arbitrary text to the helpers that turn article HTML into display text, with the
// preview-text script running as in the application, and to that script itself. Any text is
// valid input: a crash, an exception, undefined behaviour, a script that fails to answer or
// an answer no decoding of character references could give is a fault.
#include "Support/HTMLText.h"
#include "Support/PreviewTextScript.h"

#include <QCoreApplication>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

std::optional<QString> format(const QString& text)
{
    return PreviewTextScript::shared().call(QStringLiteral("format"), text);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // The script's engine runs on a thread with an event loop, which needs an application.
    static QCoreApplication application(*argc, *argv);
    // Without its script the helpers fall back to the text as it is, and nothing of the script
    // would be run at all.
    if (format(QStringLiteral("&lt;&#x1F600;&eacute;")) != QStringLiteral("<\U0001F600\u00e9"))
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    // The first byte is the excerpt's character limit; the rest is the HTML.
    const int limit = data[0];
    const QString html = QString::fromUtf8(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    (void)HTMLText::plainText(html);
    (void)HTMLText::excerpt(html, limit);

    // The script on the text itself, tags and all: it answers every text, a reference never
    // decodes to more units than it was written with, and a text without one stays as it is.
    const std::optional<QString> decoded = format(html);
    if (!decoded || decoded->size() > html.size() || (!html.contains(u'&') && *decoded != html))
        std::abort();
    return 0;
}
