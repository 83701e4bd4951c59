#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// Breaks a big title into lines of similar length: the fewest lines it needs at the full width,
// each as short as a search of twelve halvings finds. The lines are joined with line feeds.
namespace TitleBalancer {
// `measure` gives a text's width in one line, rounded up to a whole point.
using Measure = std::function<qreal(const QString&)>;
// Greedy line breaking of `words` at `limit`.
QStringList lines(const QStringList& words, qreal limit, const Measure& measure);
QString balance(const QString& title, qreal width, const Measure& measure);
} // namespace TitleBalancer
