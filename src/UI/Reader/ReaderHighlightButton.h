#pragma once

#include "Support/TemplateImage.h"
#include "UI/Foundation/TextBlock.h"

#include <QAbstractButton>
#include <functional>
#include <optional>

// A control of the highlight margin: the number or note button of a tab, or a margin note.
// Pointer and keyboard focus both report entering and leaving, so that either keeps its
// highlight emphasised; a press runs `activate`.
class ReaderHighlightButton : public QAbstractButton {
    Q_OBJECT
public:
    enum class Kind { tabNumber, tabNote, marginNote };

    ReaderHighlightButton(Kind kind, const QString& text, QWidget* parent = nullptr);

    Kind kind() const { return m_kind; }
    bool isMarginNote() const { return m_kind == Kind::marginNote; }
    bool isHovered() const { return m_hovered; }
    // A margin note's text wrapped to `width`, at most eight lines; answers the height it needs.
    qreal wrapNote(qreal width);
    // The lines as drawn (margin notes).
    const TextBlock& textBlock() const { return m_block; }

    std::function<void()> activate;
    std::function<void()> enter;
    std::function<void()> leave;

    static constexpr int noteMaxLines = 8;
    static constexpr qreal iconSize = 12;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void setHovered(bool hovered);

    Kind m_kind;
    TextBlock m_block;
    std::optional<TemplateImage> m_icon;
    bool m_hovered = false;
};
