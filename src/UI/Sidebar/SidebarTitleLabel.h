#pragma once

#include <QFont>
#include <QString>
#include <optional>

// The title of a navigation row: one line of plain text, in a font raised to `minimumWeight`
// when one is set (rows with unread matches read bolder). The row draws it, cut at the tail.
class SidebarTitleLabel {
public:
    SidebarTitleLabel();

    QString text() const { return m_text; }
    void setText(const QString& text) { m_text = text; }
    // What assistive technology reads for the title.
    QString accessibleName() const { return m_accessibleName; }
    void setAccessibleName(const QString& name) { m_accessibleName = name; }

    // The font the title is drawn in: the one applied last, raised to the minimum weight.
    QFont font() const { return m_font; }
    // Shows `font`, raised to the minimum weight.
    void applyFont(const QFont& font);
    // `font` at the minimum weight: the system font of the same size when the minimum is
    // heavier, else `font` unchanged.
    QFont weighted(const QFont& font) const;

    std::optional<QFont::Weight> minimumWeight() const { return m_minimumWeight; }
    // A different minimum re-weights the current font.
    void setMinimumWeight(std::optional<QFont::Weight> weight);

private:
    QString m_text;
    QString m_accessibleName;
    std::optional<QFont::Weight> m_minimumWeight;
    QFont m_requestedFont;
    QFont m_font;
};
