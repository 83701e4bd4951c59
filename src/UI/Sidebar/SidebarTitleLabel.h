#pragma once

#include "UI/Foundation/AntialiasedLabel.h"

#include <QFont>
#include <optional>

// The title of a navigation row: one line cut at the tail, in a font raised to
// `minimumWeight` when one is set (rows with unread matches read bolder).
class SidebarTitleLabel : public AntialiasedLabel {
    Q_OBJECT
public:
    explicit SidebarTitleLabel(QWidget* parent = nullptr);

    // Shows `font`, raised to the minimum weight.
    void applyFont(const QFont& font);
    // `font` at the minimum weight: the system font of the same size when the minimum is
    // heavier, else `font` unchanged.
    QFont weighted(const QFont& font) const;

    std::optional<QFont::Weight> minimumWeight() const { return m_minimumWeight; }
    // A different minimum re-weights the current font.
    void setMinimumWeight(std::optional<QFont::Weight> weight);

    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<QFont::Weight> m_minimumWeight;
    QFont m_requestedFont;
};
