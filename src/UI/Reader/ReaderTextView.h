#pragma once

#include "Reader/TextRange.h"
#include "UI/Reader/HighlightAnnotationTextView.h"

#include <QPointer>
#include <QTextBrowser>
#include <QTimer>
#include <functional>
#include <optional>
#include <vector>

class QMimeData;

// Shows rendered reader text, read-only but selectable. Over the text it paints the bars of
// quotations, the backgrounds of code blocks, saved and dimmed highlights and the word being
// read aloud; it gives the glyph rectangles of any range, which marks, margin notes and the
// speech display share; links get a hover and a pressed look. Its owner sizes it to the whole
// text (it never scrolls itself), so the view's coordinates are those of the text layout. A long
// text is laid out as it is shown: the first screen at once, the rest on later turns of the
// event loop, the view growing with it.
class ReaderHighlightAnnotations;

class ReaderTextView : public QTextBrowser, public HighlightAnnotationTextView {
    Q_OBJECT
public:
    explicit ReaderTextView(QWidget* parent = nullptr);

    // After every layout pass: the owner moves the views that stand over attachments.
    std::function<void()> onLayout;
    // The layout is about to reach `range` for the first time at the present width: the owner
    // sizes the attachments there that it sizes only when they are reached.
    std::function<void(TextRange)> onLayoutReaching;
    // The whole text is laid out: what needs every line's place can be done now.
    std::function<void()> onLayoutSettled;
    // The view took the keyboard focus.
    std::function<void()> onFocus;
    // A mouse or keyboard selection ended with text selected; the point anchors the menu.
    std::function<void(QPointF)> onSelectionFinished;
    std::function<void(qint64)> onRevealHighlight;
    std::function<void(qint64)> onReadHighlightNote;
    std::function<void(std::optional<qint64>)> onHighlightSelected;

    // Saved highlights, in this text's positions; whoever writes them calls update().
    std::vector<TextRange> highlightRanges;

    const std::optional<TextRange>& spokenRange() const { return m_spokenRange; }
    // Repaints only where the old and the new word stand.
    void setSpokenRange(std::optional<TextRange> range);

    // The rectangles that cover the glyphs of `ranges`: one per run of one font on a line, as
    // tall as that font, without line-end blanks and without attachments. Lines that miss
    // `clip` are skipped.
    std::vector<QRectF> textRects(const std::vector<TextRange>& ranges, const std::optional<QRectF>& clip) const;

    // The numbered tabs and notes of the saved highlights in the left margin, made on first use.
    ReaderHighlightAnnotations& annotations();

    // What the margin annotations ask of the text.
    QWidget* annotationHost() override { return this; }
    QRectF annotationVisibleRect() const override;
    std::vector<QRectF> textRects(const std::vector<TextRange>& ranges) const override;
    qreal textContainerOriginX() const override;
    bool hasNonEmptySelection() const override;
    // Highlights painted at a quarter of the colour while another one is selected.
    const std::vector<TextRange>& dimmedHighlightRanges() const override { return m_dimmedHighlightRanges; }
    void setDimmedHighlightRanges(std::vector<TextRange> ranges) override;
    void revealHighlight(qint64 id) override;
    void readHighlightNote(qint64 id) override;
    void highlightSelected(std::optional<qint64> id) override;
    // The whole link under a point, none over blank space or plain text.
    std::optional<TextRange> linkRange(QPointF point) const;
    // Moves the hover (or pressed) look to the link under `point`; none clears it.
    void updateLinkInteraction(std::optional<QPointF> point, bool pressed);
    const std::optional<TextRange>& styledLinkRange() const { return m_styledLinkRange; }

    // The selection in text positions (an empty range at the cursor when nothing is selected).
    TextRange selectedRange() const;
    void setSelectedRange(TextRange range);
    // The space of the attachment character at `position`, where its view stands.
    QRectF attachmentRect(qint64 position) const;
    // Where the text column lies: the layout's width without the root frame's margins.
    QRectF containerRect() const;
    // Lays the text out at `width` and sizes the view to the whole text, at least
    // `minimumHeight` tall.
    void fitToWidth(qreal width, int minimumHeight = 0);
    // Lays the text out at `width` from the top, as much as the first screen needs now and the
    // rest in steps on later turns; the view is as tall as the text laid out so far, at least
    // `minimumHeight`. After a change of content at the same width it goes on where it was.
    void layOutProgressively(qreal width, int minimumHeight);
    // Lays the text out at once as far as `position`, for a place that must be known now.
    void layOutThrough(qint64 position);
    // Whether every character is laid out at the present width.
    bool isLayoutSettled() const;
    // Whether `range` starts in text laid out already (any range, for a text laid out whole).
    bool isLaidOut(const TextRange& range) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    QMimeData* createMimeDataFromSelection() const override;

private:
    void drawArticleDecorations(QPainter& painter, const QRectF& dirty) const;
    void updatePointerLook(QPointF point);
    void finishSelection(QPointF point);
    bool isOverHighlight(QPointF point) const;
    // The column's left edge and width, of no height: unlike containerRect, it needs no layout.
    QRectF columnBand() const;
    // Lays out `characters` more; the bottom of the text laid out.
    qreal layOutMore(qint64 characters);
    // Grows the view to `bottom`, tells the owner, and goes on later unless the text is done.
    void finishLayoutStep(qreal bottom);

    std::optional<TextRange> m_spokenRange;
    std::vector<TextRange> m_dimmedHighlightRanges;
    ReaderHighlightAnnotations* m_annotations = nullptr;
    std::optional<TextRange> m_styledLinkRange;
    // The link pressed by the current mouse press; the pressed look follows the pointer over it.
    std::optional<TextRange> m_pressedLink;
    QPointer<QTextDocument> m_laidOutDocument;
    qint64 m_laidOutEnd = 0;
    int m_minimumHeight = 0;
    QTimer m_layoutStep;
};
