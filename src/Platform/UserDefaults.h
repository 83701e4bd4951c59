#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QMutex>
#include <QString>

// The user's settings: one JSON object in a file, so that texts, numbers and Booleans keep
// their types and keys keep their exact spelling. Every change is written at once, atomically.
// Safe to use from any thread.
class UserDefaults {
public:
    // A larger file is read as no settings, and is never read whole; the next write replaces it.
    static constexpr qint64 fileByteLimit = 1024 * 1024;

    // A store backed by `filePath`; the file and its folders (mode 0700) are created on the
    // first write.
    explicit UserDefaults(QString filePath);

    // The application's store in the per-user configuration folder.
    static UserDefaults& standard();
    // Tests point the application's store elsewhere; nullptr restores it.
    static void setStandard(UserDefaults* defaults);

    // Undefined when the key is missing.
    QJsonValue value(const QString& key) const;
    std::optional<QString> string(const QString& key) const;
    bool boolean(const QString& key) const;
    void setValue(const QString& key, const QJsonValue& value);
    void remove(const QString& key);

    QString filePath() const { return m_filePath; }

private:
    void write();

    QString m_filePath;
    mutable QMutex m_mutex;
    QJsonObject m_values;
};
