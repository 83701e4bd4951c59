#pragma once

#include <QString>

// The application's folder in the per-user caches folder, named after its bundle identifier;
// `name` is a folder inside it. Nothing is created; an existing root is given mode 0700.
QString cacheFolder(const QString& name);
