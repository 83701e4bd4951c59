// Feeds arbitrary text as the markup of an embedded player, which comes from outside pages.
// Whatever the input, the rebuilt markup holds only player elements whose attributes are no
// handlers and whose addresses are http or https; a crash, undefined behaviour or other markup
// is a fault.
#include "UI/Reader/ReaderPlayerMarkup.h"

#include <QRegularExpression>
#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void checkRebuilt(const QString& markup)
{
    static const QRegularExpression tag(QStringLiteral(R"re(<(/?)([^\s>]*)([^>]*)>)re"));
    static const QRegularExpression attribute(QStringLiteral(R"re(\s([^\s=]+)(?:="([^"]*)")?)re"));
    static const QStringList elements {QStringLiteral("iframe"), QStringLiteral("video"), QStringLiteral("audio"),
        QStringLiteral("source")};
    qsizetype covered = 0;
    for (auto tags = tag.globalMatch(markup); tags.hasNext();) {
        const QRegularExpressionMatch found = tags.next();
        // Nothing stands between the tags: no text, no comment.
        if (found.capturedStart() != covered || !elements.contains(found.captured(2)))
            std::abort();
        covered = found.capturedEnd();
        for (auto attributes = attribute.globalMatch(found.captured(3)); attributes.hasNext();) {
            const QRegularExpressionMatch pair = attributes.next();
            const QString name = pair.captured(1);
            const QString value = pair.captured(2);
            if (name.startsWith(QStringLiteral("on")))
                std::abort();
            if ((name == u"src" || name == u"poster")
                && !value.startsWith(QStringLiteral("https://")) && !value.startsWith(QStringLiteral("http://")))
                std::abort();
        }
    }
    if (covered != markup.size())
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString markup = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    checkRebuilt(ReaderPlayerMarkup::sanitized(markup));
    (void)ReaderPlayerMarkup::page(markup, size % 2 == 1);
    return 0;
}
