#pragma once

#include <QString>

// The application's folder in the per-user caches folder, named after its bundle identifier;
// `name` is a folder inside it. Nothing is created.
QString cacheFolder(const QString& name);
