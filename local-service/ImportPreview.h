#pragma once

#include "OutlineFolder.h"

#include <QJsonObject>
#include <vector>

class DemoState;

// The preview of an import or of a connected account's folders: each folder with its default
// target and each feed with what the service knows of it ("existing" with the person's
// channels that hold it, "private", "invalid" with an error code, else "new"), and the person's
// own channels as merge targets.
class ImportPreview {
public:
    static QJsonObject json(const QString& filename, const std::vector<OutlineFolder>& folders, const DemoState& state);
};
