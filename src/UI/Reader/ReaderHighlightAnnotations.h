#pragma once

#include "UI/Reader/ReaderHighlightAnnotation.h"

#include <QObject>
#include <QPointer>
#include <QRectF>
#include <functional>
#include <map>
#include <optional>
#include <vector>

class HighlightAnnotationOverlayView;
class HighlightAnnotationTextView;
class HighlightMarginGeometry;
class QTimer;
class ReaderHighlightButton;
class ReaderHighlightTab;
class WebHighlightGeometry;

// The saved highlights of one text in the reader's left margin: a numbered tab at the height of each
// shown highlight's first line and, where the margin is wide enough, its note further left,
// notes stacked so they never touch. Shown are the hovered and the selected highlight, or all
// of them on request. Leaving a highlight releases its hover only after a short delay, so the
// pointer can travel from the text to its tab or note without flicker.
//
// Two kinds: over a native text view, whose text gives the rectangles; and over the overlay
// above the web page, whose layout reports give them.
class ReaderHighlightAnnotations : public QObject {
    Q_OBJECT
public:
    using IDCallback = std::function<void(qint64)>;
    using SelectionCallback = std::function<void(std::optional<qint64>)>;

    // Over a native text view; the person's choices go to the view. `textView` must outlive
    // these annotations (the view owns them).
    explicit ReaderHighlightAnnotations(HighlightAnnotationTextView* textView, QObject* parent = nullptr);
    // Over the Web-mode overlay, which then reports the pointer here.
    ReaderHighlightAnnotations(HighlightAnnotationOverlayView* overlay, IDCallback reveal, IDCallback readNote,
        SelectionCallback didSelect, QObject* parent = nullptr);
    ~ReaderHighlightAnnotations() override;

    // New highlights; `focusedID` becomes the selection when set.
    void update(std::vector<ReaderHighlightAnnotation> items, std::optional<qint64> focusedID);
    // A layout report of the page: only repositions when the highlights are the same, else
    // rebuilds and numbers them in the page's order.
    void updateWeb(const std::vector<Highlight>& highlights, const WebHighlightGeometry& geometry);
    // Takes the rectangles anew from the text view (when there is one) and repositions.
    void updateLayout();
    // The pointer at `point` in host coordinates, or gone.
    void updatePointer(std::optional<QPointF> point);
    // Hover from outside: an id at once; none releases after the delay.
    void hoverHighlight(std::optional<qint64> id);
    // Forgets the hover at once.
    void dismissHover();
    // The person selected a highlight in the text, or none: the selection, the owner and the
    // controls follow.
    void select(std::optional<qint64> id);
    std::optional<qint64> highlightID(QPointF point) const;
    std::optional<qint64> controlID(QPointF point) const;
    // Recomputes dimming, emphasis and every control's place and visibility.
    void positionControls();

    // Called when the pair (selected, hovered) changes.
    std::function<void(std::optional<qint64> selected, std::optional<qint64> hovered)> onEmphasisChanged;

    // Set by the owner; positionControls() applies them.
    std::optional<qint64> selectedID;
    bool showAllAnnotations = false;
    // A mouse selection is being tracked in the text view.
    bool selecting = false;

    std::optional<qint64> hoveredID() const { return m_hoveredID; }
    bool isReleasePending() const;
    const std::vector<ReaderHighlightAnnotation>& items() const { return m_items; }
    const std::map<qint64, std::vector<QRectF>>& rects() const { return m_rects; }
    qreal webColumnLeft() const { return m_webColumnLeft; }
    bool isWebSelecting() const { return m_webSelecting; }
    // The controls made so far, by highlight id.
    ReaderHighlightTab* tab(qint64 id) const;
    ReaderHighlightButton* note(qint64 id) const;

    // How long the hover outlives the pointer.
    static constexpr int releaseDelayMs = 180;

private:
    ReaderHighlightAnnotations(QWidget* host, HighlightAnnotationTextView* textView, QObject* parent);
    QWidget* hostView() const { return m_host; }
    qreal anchor() const;
    QRectF visibleRect() const;
    bool textHasSelection() const;
    void applyDimming();
    void applyEmphasis();
    std::vector<const ReaderHighlightAnnotation*> visibleItems() const;
    ReaderHighlightTab* tabFor(const ReaderHighlightAnnotation& item);
    ReaderHighlightButton* noteFor(const ReaderHighlightAnnotation& item);
    const std::vector<QRectF>* rectsOf(qint64 id) const;
    std::optional<qint64> bandID(QPointF point) const;
    void hover(qint64 id);
    void releaseHover();
    void controlEntered(qint64 id);
    void controlLeft();
    void clearControls();
    void selectAndReveal(qint64 id);
    void revealHighlight(qint64 id);
    void readNote(qint64 id);
    void didSelect(std::optional<qint64> id);

    HighlightAnnotationTextView* m_textView;
    QPointer<QWidget> m_host;
    IDCallback m_reveal;
    IDCallback m_readNote;
    SelectionCallback m_didSelect;
    std::pair<std::optional<qint64>, std::optional<qint64>> m_lastEmphasis;
    qreal m_webColumnLeft = 0;
    bool m_webSelecting = false;
    std::vector<ReaderHighlightAnnotation> m_items;
    std::map<qint64, std::vector<QRectF>> m_rects;
    std::map<qint64, QPointer<ReaderHighlightTab>> m_tabs;
    std::map<qint64, QPointer<ReaderHighlightButton>> m_notes;
    QTimer* m_releaseTimer;
    std::optional<qint64> m_hoveredID;
    bool m_positioning = false;
};
