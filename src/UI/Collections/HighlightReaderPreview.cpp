/*
 * Paints an animated reader page in which a passage is selected, turns into a highlight and
 * receives a marker and a note. paintScene() draws from back to front: page, yellow, passage text,
 * selections, marker, note. Each moving part reads its keyframe track at the given second, so no
 * progress is carried from one frame to the next.
 */
#include "UI/Collections/HighlightReaderPreview.h"

#include "Support/DynamicColor.h"
#include "Support/Theme.h"

#include <QFontMetricsF>
#include <QPainter>

namespace {

// Built on first use and then shared by drawing and measuring, so a selection's background fits
// its glyphs.
const QFont& passageFont()
{
    static const QFont font = Theme::serif(12.25);
    return font;
}

// A selection sweeps its line from `start` to `end` seconds, shows from just after its sweep
// begins, and gives way to the yellow highlight between 1.5 and 1.7 seconds.
KeyframeTrack sweepOver(double start, double end)
{
    // sweepOver(0.6, 0.9) stays at 0 until 0.6, rises to 1 by 0.9 and holds it to the end.
    return KeyframeTrack({ 0, 0, 1, 1 }, { 0, start, end, 8 }, true);
}

KeyframeTrack shownFrom(double start)
{
    // The step of 0.001 makes the selection appear practically at once: for a start of 0.6 it is
    // opaque by 0.601.
    return KeyframeTrack({ 0, 0, 1, 1, 0, 0 }, { 0, start, start + 0.001, 1.5, 1.7, 8 }, true);
}

} // namespace

// The tracks follow one another: yellow comes in from 1.5 to 1.7 as the selections fade, the
// marker from 1.7 to 1.9 and the note from 2.05 to 2.25. Moving one means moving its neighbours.
HighlightReaderPreview::HighlightReaderPreview(QWidget* parent)
    : AnimatedCollectionIllustration(parent)
    , m_yellow({ 0, 0, 1, 1 }, { 0, 1.5, 1.7, 8 })
    , m_marker({ 0, 0, 1, 1 }, { 0, 1.7, 1.9, 8 })
    , m_note({ 0, 0, 1, 1 }, { 0, 2.05, 2.25, 8 })
{
    m_selections.push_back({ tr("Some words are worth"), firstLine, sweepOver(0.6, 0.9), shownFrom(0.6) });
    // Starts at 0.9, when the first line's sweep ends, so the two lines look like one continuous
    // drag.
    m_selections.push_back({ tr("coming back to."), secondLine, sweepOver(0.9, 1.15), shownFrom(0.9) });
}

void HighlightReaderPreview::paintScene(QPainter& painter, double seconds)
{
    paintPage(painter);
    const QPalette& colors = palette();

    // Painted before the passage, so the colour lies behind the letters.
    if (const double yellow = m_yellow.valueAt(seconds); yellow > 0) {
        painter.save();
        painter.setOpacity(yellow);
        for (const QRectF& line : { firstLine, secondLine })
            fill(painter, line, Theme::readerHighlight().resolve(colors), 0);
        painter.restore();
    }
    // The plain text is drawn at all times; a selection covers it with the same words in the same
    // place.
    for (const Selection& selection : m_selections)
        text(painter, selection.text, selection.frame.topLeft() + QPointF(2, 1), passageFont(), Theme::gray(12).resolve(colors));
    for (const Selection& selection : m_selections)
        paintSelection(painter, selection, seconds);

    // With motion reduced the tab and the note only fade in, together.
    if (const double marker = m_marker.valueAt(seconds); marker > 0) {
        painter.save();
        painter.setOpacity(marker * reducedFade());
        // Moves the origin to the tab's corner, so the coordinates below are relative to the tab.
        painter.translate(markerFrame.topLeft());
        fill(painter, QRectF(0, 0, 25, 17), Theme::highlightTab().resolve(colors), 3);
        text(painter, QStringLiteral("01"), QPointF(3, 3), Theme::ui(7.5, QFont::Medium), Theme::gray(12).resolve(colors));
        icon(painter, AppIcon::chat, QRectF(15, 4, 7.5, 7.5), Theme::gray(12).resolve(colors));
        painter.restore();
    }

    // The note fades in while it moves four units to the left into place.
    if (const double note = m_note.valueAt(seconds); note > 0) {
        painter.save();
        painter.setOpacity(note * reducedFade());
        // With a fade value of 0.25 the note stands 3 units to the right of its place, and at 1 it
        // has arrived.
        painter.translate(noteFrame.topLeft() + QPointF(4 * (1 - note), 0));
        const QFont font = Theme::ui(8.5);
        text(painter, tr("Some thoughts are"), QPointF(0, 0), font, Theme::gray(11).resolve(colors));
        text(painter, tr("worth writing down"), QPointF(0, 13), font, Theme::gray(11).resolve(colors));
        painter.restore();
    }
}

void HighlightReaderPreview::paintPage(QPainter& painter) const
{
    const QPalette& colors = palette();
    const auto gray = [&colors](int step) { return Theme::gray(step).resolve(colors); };
    // One unit larger on each side than the page drawn over it, so a thin border stays visible
    // around the page.
    fill(painter, QRectF(6, 4, 448, 294), DynamicColor::isDark(colors) ? QColor(0x31, 0x31, 0x31) : QColor(0, 0, 0, 31), 13);
    fill(painter, QRectF(7, 5, 446, 292), gray(1), 12);
    text(painter, tr("An interesting article"), QPointF(172, 22), Theme::ui(14, QFont::DemiBold), gray(12));
    fill(painter, QRectF(172, 46, 150, 3.5), gray(5), 2);

    // Greeked text above the passage, below it and in the last paragraph.
    const struct {
        qreal top;
        std::vector<qreal> widths;
    } blocks[] = {
        { 62, { 255, 234, 247, 218, 255, 191 } },
        { 181, { 234, 255, 213, 246, 165 } },
        { 238, { 255, 228, 244, 191 } },
    };
    // Lines are 10 apart: the first block's six bars start at 62 to 112 and end at 115, which
    // leaves the space down to 181 for the passage.
    for (const auto& block : blocks) {
        for (size_t line = 0; line < block.widths.size(); ++line)
            fill(painter, QRectF(172, block.top + 10 * qreal(line), block.widths[line], 3), gray(4), 1.5);
    }
}

// The selected text in the system's selection colours, the colour behind the glyphs only,
// revealed from the line's left edge as the sweep goes.
void HighlightReaderPreview::paintSelection(QPainter& painter, const Selection& selection, double seconds) const
{
    const double opacity = selection.opacity.valueAt(seconds);
    const double revealed = selection.sweep.valueAt(seconds);
    if (opacity <= 0 || revealed <= 0)
        return;
    painter.save();
    painter.setOpacity(opacity);
    const QRectF& frame = selection.frame;
    // The clip cuts background and glyphs at the same edge: a frame 120 wide with 0.5 revealed
    // shows its first 60 units. restore() removes the clip again.
    painter.setClipRect(QRectF(frame.left(), frame.top(), frame.width() * revealed, frame.height()));
    const QFontMetricsF metrics(passageFont());
    // Must be the offset paintScene() uses for the plain text, or the selected letters would not
    // cover those beneath.
    const QPointF origin = frame.topLeft() + QPointF(2, 1);
    fill(painter, QRectF(origin, QSizeF(metrics.horizontalAdvance(selection.text), metrics.height())),
        palette().color(QPalette::Highlight), 0);
    text(painter, selection.text, origin, passageFont(), palette().color(QPalette::HighlightedText));
    painter.restore();
}
