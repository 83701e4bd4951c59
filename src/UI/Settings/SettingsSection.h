#pragma once

#include <QWidget>
#include <optional>

class DynamicColor;

// A titled, rounded group of rows inside a settings pane: an optional title above, the rows
// 540 wide with separators between them, and an optional footnote below.
class SettingsSection : public QWidget {
    Q_OBJECT
public:
    static constexpr int groupWidth = 540;

    SettingsSection(const std::optional<QString>& title, const QList<QWidget*>& rows,
        const std::optional<QString>& footer, QWidget* parent = nullptr);

    // The fill of the group: white at 5 % in a dark appearance, black at 4 % in a light one.
    static const DynamicColor& fill();

    // A row of a title with an optional detail below it on the left and an optional control
    // on the right; at least 44 high. The control is named after the title for assistive
    // technology unless it has a name already.
    static QWidget* row(const QString& title, const std::optional<QString>& detail, QWidget* control);
    // A block of an optional caption above any view.
    static QWidget* content(const std::optional<QString>& caption, QWidget* view);
};
