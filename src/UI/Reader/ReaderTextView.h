#pragma once

#include "Reader/TextRange.h"
#include "UI/Reader/HighlightAnnotationTextView.h"

#include <QTextBrowser>
#include <functional>
#include <optional>
#include <vector>

class QMimeData;

// Shows rendered reader text, read-only but selectable. Over the text it paints the bars of
// quotations, the backgrounds of code blocks, saved and dimmed highlights and the word being
// read aloud; it gives the glyph rectangles of any range, which marks, margin notes and the
// speech display share; links get a hover and a pressed look. An article's view scrolls its
// text itself; a table's view is sized to its whole text by its owner. Places are given in the
// text's coordinates (the layout's); toViewport turns them into the viewport's, where the views
// standing over attachments are children. The document's own layout lays a long text out in
// steps on later turns of the event loop, always to its end.
class ReaderHighlightAnnotations;

class ReaderTextView : public QTextBrowser, public HighlightAnnotationTextView {
    Q_OBJECT
public:
    explicit ReaderTextView(QWidget* parent = nullptr);

    // After the layout changed or the text scrolled: the owner moves the views that stand over
    // attachments.
    std::function<void()> onLayout;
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
    // `clip` are skipped, and so is text the layout has not reached yet (see ensureLaidOut).
    std::vector<QRectF> textRects(const std::vector<TextRange>& ranges, const std::optional<QRectF>& clip = std::nullopt) const;
    // Shows `text` (none lets go of the present one), following its layout from now on.
    void showText(QTextDocument* text);
    // The text's coordinates of the viewport's top left, and the two conversions.
    QPointF scrollOffset() const;
    QRectF toViewport(const QRectF& inText) const { return inText.translated(-scrollOffset()); }
    QPointF toText(const QPointF& inViewport) const { return inViewport + scrollOffset(); }
    // The part of the text in view, in the text's coordinates.
    QRectF visibleTextRect() const;
    // Lays the text out at once as far as `position`, for a place that must be known now.
    void ensureLaidOut(qint64 position);
    // Lays the line of the character at `position` out again, for an attachment whose cell
    // changed size. While the layout is still on its way to the end of the text, that waits
    // until it gets there: a part laid out again meanwhile would leave the text after it unlaid.
    void relayOut(qint64 position);
    // Lays the whole text out and lets the scroll bar reach its end now, not on a later turn.
    void updateScrollRange();
    // Scrolls so that the text's `y` is at the viewport's top, as far as the text allows.
    void scrollToTextY(qreal y);

    // The numbered tabs and notes of the saved highlights in the left margin, made on first use.
    ReaderHighlightAnnotations& annotations();

    // What the margin annotations ask of the text.
    QWidget* annotationHost() override { return viewport(); }
    QRectF annotationVisibleRect() const override;
    std::vector<QRectF> annotationTextRects(const std::vector<TextRange>& ranges) const override;
    qreal textContainerOriginX() const override;
    bool hasNonEmptySelection() const override;
    // Highlights painted at a quarter of the colour (half of it in the dark) while another one is
    // selected.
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
    // Lays the whole text out at `width` and sizes the view to it, for a view that never
    // scrolls (a table's).
    void fitToWidth(qreal width);
    // Lays text out at `width` from now on, whatever the view's own width: a text taken
    // afterwards is laid out once, at that width.
    void setLayoutWidth(qreal width);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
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
    void finishSelection(QPointF inViewport);
    bool isOverHighlight(QPointF point) const;
    // The column's left edge and width, of no height: unlike containerRect, it needs no layout.
    QRectF columnBand() const;
    // Up, Down, Page Up, Page Down, Home and End scroll an article; whether the key did.
    bool scrollByKey(const QKeyEvent& event);
    void layoutChanged();

    std::optional<TextRange> m_spokenRange;
    std::vector<TextRange> m_dimmedHighlightRanges;
    ReaderHighlightAnnotations* m_annotations = nullptr;
    std::optional<TextRange> m_styledLinkRange;
    // The link pressed by the current mouse press; the pressed look follows the pointer over it.
    std::optional<TextRange> m_pressedLink;
    // The present left mouse press, which may select or clear a highlight, and the highlight
    // under it.
    bool m_pressSelectsHighlight = false;
    std::optional<qint64> m_pressedHighlight;
    std::vector<QMetaObject::Connection> m_layoutConnections;
    std::vector<qint64> m_pendingRelayouts;
};
