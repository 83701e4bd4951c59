#pragma once

#include <QObject>
#include <optional>

// Where the desktop's light or dark preference comes from.
class ColorSchemeSource : public QObject {
    Q_OBJECT
public:
    enum class Scheme { noPreference, dark, light };

    using QObject::QObject;
    // The preference as last known; absent while unknown or when the desktop offers none.
    virtual std::optional<Scheme> scheme() const = 0;

Q_SIGNALS:
    // The preference became known or the desktop switched.
    void schemeChanged();
};
