/*
 * Loads the reader script from the program's resources on the first call and hands out the same
 * string afterwards.
 */
#include "Reader/ReaderScript.h"

#include <QFile>
#include <QString>
#include <QStringDecoder>

namespace {
QString readReaderScript()
{
    QFile file(QStringLiteral(":/Reader.js"));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("The reader script resource is missing");
    // The decoder object remembers invalid bytes, which a plain conversion would silently replace.
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(file.readAll());
    if (utf8.hasError())
        qFatal("The reader script resource is not UTF-8 text");
    return text;
}
} // namespace

const QString& ReaderScript::source()
{
    static const QString text = readReaderScript();
    return text;
}
