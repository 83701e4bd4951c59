/*
 * Setting a colour stores it per role in a keeper object attached to the widget, then writes the
 * resolved colours into the widget's palette. The keeper filters the widget's events and resolves
 * them again when its palette or parent changes, so callers set a colour once.
 */
#include "UI/Foundation/ThemeColors.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <map>

namespace {

// Keeps the roles of one widget; a child of the widget, found again by its type.
class ThemeColorKeeper final : public QObject {
    Q_OBJECT
public:
    explicit ThemeColorKeeper(QWidget* widget)
        : QObject(widget)
        , m_widget(widget)
    {
        widget->installEventFilter(this);
    }

    static ThemeColorKeeper* of(QWidget* widget)
    {
        // Reusing the keeper gathers a widget's roles in one map; a later colour for the same role
        // replaces the earlier one.
        if (auto* keeper = widget->findChild<ThemeColorKeeper*>(QString(), Qt::FindDirectChildrenOnly))
            return keeper;
        return new ThemeColorKeeper(widget);
    }

    void set(QPalette::ColorRole role, const DynamicColor& colour)
    {
        m_colours.insert_or_assign(role, colour);
    }

    void apply()
    {
        if (m_applying)
            return;
        // The appearance is read from what the widget would inherit, never from the roles set
        // here, which still hold the last appearance's colours.
        const QWidget* parent = m_widget->isWindow() ? nullptr : m_widget->parentWidget();
        // A window does not normally take its palette from its parent widget, so it uses the
        // application's, as a widget without a parent does.
        const QPalette surrounding = parent ? parent->palette() : QApplication::palette(m_widget);
        QPalette palette = m_widget->palette();
        for (const auto& [role, colour] : m_colours)
            palette.setColor(role, colour.resolve(surrounding));
        // Setting the palette sends PaletteChange to the widget at once, which comes back through
        // the filter; the flag stops apply() from calling itself.
        m_applying = true;
        m_widget->setPalette(palette);
        m_applying = false;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_widget && (event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange))
            apply();
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget* m_widget;
    std::map<QPalette::ColorRole, DynamicColor> m_colours;
    bool m_applying = false;
};

} // namespace

namespace ThemeColors {

void set(QWidget* widget, QPalette::ColorRole role, const DynamicColor& colour)
{
    set(widget, { role }, colour);
}

void set(QWidget* widget, std::initializer_list<QPalette::ColorRole> roles, const DynamicColor& colour)
{
    ThemeColorKeeper* keeper = ThemeColorKeeper::of(widget);
    // The roles are all stored before one apply(), so several roles cost a single palette change.
    for (const QPalette::ColorRole role : roles)
        keeper->set(role, colour);
    keeper->apply();
}

// Labels, text fields and buttons draw their text from different roles, so all three are set.
void setText(QWidget* widget, const DynamicColor& colour)
{
    set(widget, { QPalette::WindowText, QPalette::Text, QPalette::ButtonText }, colour);
}

} // namespace ThemeColors

#include "ThemeColors.moc"
