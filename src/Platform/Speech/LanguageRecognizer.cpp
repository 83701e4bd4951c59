#include "Platform/Speech/LanguageRecognizer.h"

#include <mutex>
#include <textcat.h>

namespace LanguageRecognizer {
namespace {

// The classifier with every installed language, loaded once; null when its data is missing.
void* classifier()
{
    static void* const handle = [] {
        const QByteArray folder = QByteArrayLiteral(QUENLARK_TEXTCAT_DATA "/");
        return special_textcat_Init((folder + "fpdb.conf").constData(), folder.constData());
    }();
    return handle;
}

// The data names its languages "en--utf8" or "zh-CN-utf8": language, region, encoding.
QString identifier(const QString& category)
{
    QStringList parts = category.split(QLatin1Char('-'));
    if (parts.size() > 1)
        parts.removeLast();
    parts.removeAll(QString());
    return parts.join(QLatin1Char('-'));
}

} // namespace

QStringList candidates(const QString& text)
{
    static std::mutex lock;
    const std::lock_guard<std::mutex> held(lock);
    void* const handle = classifier();
    if (!handle)
        return {};
    const QByteArray utf8 = text.toUtf8();
    const char* result = textcat_Classify(handle, utf8.constData(), size_t(utf8.size()));
    // "[en--utf8][de--utf8]" lists the likeliest first; anything else is no answer.
    const QString answer = QString::fromUtf8(result ? result : "");
    QStringList found;
    if (!answer.startsWith(QLatin1Char('[')))
        return found;
    for (const QString& category : answer.mid(1).split(QLatin1Char('['))) {
        const QString language = identifier(category.chopped(category.endsWith(QLatin1Char(']')) ? 1 : 0));
        if (!language.isEmpty())
            found.append(language);
    }
    return found;
}

} // namespace LanguageRecognizer
