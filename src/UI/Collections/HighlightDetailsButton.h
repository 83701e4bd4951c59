#pragma once

#include "Support/TemplateImage.h"

#include <QAbstractButton>

// The small round-cornered button with three dots in a highlight's row of the article list:
// it opens the highlight's note, edit and delete. Hovering and pressing tint it, in the
// highlight's colours while its row is selected.
class HighlightDetailsButton : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int side = 32;

    explicit HighlightDetailsButton(QWidget* parent = nullptr);

    bool isHovered() const { return m_hovered; }
    bool isHighlightSelected() const { return m_highlightSelected; }
    void setHighlightSelected(bool selected);

    QSize sizeHint() const override { return { side, side }; }

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    TemplateImage m_icon;
    bool m_hovered = false;
    bool m_highlightSelected = false;
};
