#pragma once

#include "UI/Collections/CardText.h"

#include <QAbstractButton>

// The passage of one highlight in the article's list, one big button: the running number, the
// quote behind its orange bar and the first lines of the note. Its texts are painted, so a
// click anywhere on them is the button's and nothing inside takes a selection.
class HighlightPassageButton : public QAbstractButton {
    Q_OBJECT
public:
    // Space around the passage inside the button.
    static constexpr qreal topInset = 12;
    static constexpr qreal bottomInset = 16;
    static constexpr qreal sideInset = 20;
    // Height of the first line, which the details button is centred on.
    static constexpr qreal headerHeight = 32;

    explicit HighlightPassageButton(QWidget* parent = nullptr);

    // `number` already formatted; an empty note is left out with its spacing.
    void setPassage(const QString& number, const QString& quote, const QString& note);
    // Lays the passage out for a button `width` wide; returns the height it needs.
    qreal arrange(qreal width) const;

    const CardText& number() const { return m_number; }
    const CardText& quote() const { return m_quote; }
    const CardText& note() const { return m_note; }
    QRectF barFrame() const { return m_bar; }

    // Mirrors the selection of the row, which changes the pressed colour.
    bool isHighlightSelected() const { return m_highlightSelected; }
    void setHighlightSelected(bool selected);

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The layout is a cache of the texts for the last width asked about.
    mutable CardText m_number;
    mutable CardText m_quote;
    mutable CardText m_note;
    mutable QRectF m_bar;
    mutable qreal m_arrangedWidth = -1;
    mutable qreal m_arrangedHeight = 0;
    bool m_highlightSelected = false;
};
