// Feeds arbitrary text to the helpers that turn article HTML into display text, with the
// preview-text script running as in the application. Any text is valid input: a crash,
// an exception or undefined behaviour is a fault.
#include "Support/HTMLText.h"

#include <QCoreApplication>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // The script's engine runs on a thread with an event loop, which needs an application.
    static QCoreApplication application(*argc, *argv);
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
    return 0;
}
