/*
 * Overloads PrintTo for four Qt types in Qt's own namespace, where GoogleTest finds them by
 * argument-dependent lookup. Strings and byte arrays are quoted, so that empty values and outer
 * spaces show.
 */
#pragma once

// Included in every test source so that failures show Qt values readably.
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QUrl>
#include <optional>
#include <ostream>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& value, std::ostream* out) { *out << '"' << value.toStdString() << '"'; }
inline void PrintTo(const QByteArray& value, std::ostream* out) { *out << '"' << value.toStdString() << '"'; }
inline void PrintTo(const QUrl& value, std::ostream* out) { *out << value.toString().toStdString(); }
// Milliseconds keep apart times within the same second.
inline void PrintTo(const QDateTime& value, std::ostream* out) { *out << value.toString(Qt::ISODateWithMs).toStdString(); }
QT_END_NAMESPACE
