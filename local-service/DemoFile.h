#pragma once

#include <QJsonObject>

class QString;

// A file of the demo data folder.
class DemoFile {
public:
    // The file's JSON object; throws DemoDataError when it cannot be read or holds anything else.
    static QJsonObject object(const QString& path);
};
