#pragma once

#include <QFont>
#include <QString>

class QLabel;

// The labels of the settings panes. Every text is plain, since some come from the service.
namespace SettingsLabels {
// A label in the regular interface font and the default text colour.
QLabel* plain(const QString& text = QString());
// A label in the secondary text colour, followed through appearance changes.
QLabel* secondary(const QString& text = QString());
// `font` `factor` times as large, whether its size is in points or pixels.
QFont scaled(QFont font, qreal factor);
// Gives `label` the small interface font.
void makeSmall(QLabel& label);
// Gives `label` the semibold weight of its font.
void makeSemibold(QLabel& label);
// Colours `label` red for an error, else in the secondary colour.
void setError(QLabel& label, bool error);
} // namespace SettingsLabels
