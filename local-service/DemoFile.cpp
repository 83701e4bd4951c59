/*
 * Reads a whole demo file and returns its top-level JSON object, turning an unreadable file,
 * broken JSON or a top-level list into a DemoDataError that names the path.
 */
#include "DemoFile.h"

#include "DemoData.h"

#include <QFile>
#include <QJsonDocument>

QJsonObject DemoFile::object(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw DemoDataError("cannot read " + path.toStdString());
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        throw DemoDataError(path.toStdString() + " does not hold a JSON object");
    return document.object();
}
