#include "UI/Collections/HighlightReaderPreview.h"

#include "Support/Theme.h"

#include <QPainter>

namespace {

// The passage runs over three lines of the page; its extent grows as it is selected.
constexpr double passageLines = 3;
constexpr qreal lineWidth = 280;

} // namespace

HighlightReaderPreview::HighlightReaderPreview(QWidget* parent)
    : AnimatedCollectionIllustration(parent)
    , m_selection({ 0, 0, passageLines, passageLines }, { 0, 0.8, 2.6, 8 }, true)
    , m_highlighted({ 0, 0, 1, 1 }, { 0, 3.0, 3.4, 8 })
    , m_tab({ 0, 0, 1, 1 }, { 0, 3.6, 4.0, 8 })
    , m_note({ 0, 0, 1, 1 }, { 0, 4.4, 5.0, 8 })
{
}

void HighlightReaderPreview::paintScene(QPainter& painter, double seconds)
{
    const QPalette& colors = palette();
    fill(painter, QRectF(70, 14, 320, 280), Theme::gray(6).resolve(colors), 14);
    fill(painter, QRectF(71, 15, 318, 278), Theme::gray(1).resolve(colors), 13);
    fill(painter, QRectF(100, 40, 200, 16), Theme::gray(8).resolve(colors), 4);
    fill(painter, QRectF(100, 64, 120, 8), Theme::gray(5).resolve(colors), 4);

    // Selection, then highlight: the passage's background fills line by line, then turns yellow.
    const double selected = m_selection.valueAt(seconds);
    const double highlighted = m_highlighted.valueAt(seconds);
    QColor selection = colors.highlight().color();
    selection.setAlphaF(0.35);
    const QColor marked = Theme::readerHighlight().resolve(colors);
    QColor passage = QColor::fromRgbF(selection.redF() + (marked.redF() - selection.redF()) * highlighted,
        selection.greenF() + (marked.greenF() - selection.greenF()) * highlighted,
        selection.blueF() + (marked.blueF() - selection.blueF()) * highlighted,
        selection.alphaF() + (1 - selection.alphaF()) * highlighted);
    for (int line = 0; line < 9; ++line) {
        const qreal y = 96 + line * 20;
        const qreal width = line == 8 ? 160 : lineWidth;
        const int passageIndex = line - 2;
        if (passageIndex >= 0 && passageIndex < passageLines) {
            const double cover = std::clamp(selected - passageIndex, 0.0, 1.0);
            if (cover > 0)
                fill(painter, QRectF(96, y - 5, (width + 8) * cover, 18), passage, 3);
        }
        fill(painter, QRectF(100, y, width, 8), Theme::gray(passageIndex >= 0 && passageIndex < passageLines ? 9 : 5)
                                                     .resolve(colors), 4);
    }

    // The margin tab beside the passage.
    const double tab = m_tab.valueAt(seconds);
    if (tab > 0) {
        painter.save();
        painter.setOpacity(tab);
        fill(painter, QRectF(78, 134, 8, 54 * tab), Theme::highlightTab().resolve(colors), 3);
        painter.restore();
    }

    // The note, sliding in from the right.
    const double note = m_note.valueAt(seconds);
    if (note > 0) {
        painter.save();
        painter.setOpacity(note);
        const QRectF box(250 + 20 * (1 - note), 196, 180, 64);
        fill(painter, box.adjusted(-1, -1, 1, 1), Theme::gray(6).resolve(colors), 11);
        fill(painter, box, Theme::gray(1).resolve(colors), 10);
        fill(painter, QRectF(box.left() + 12, box.top() + 12, 3, 40), Theme::highlightTabPressed().resolve(colors), 1.5);
        text(painter, tr("Worth remembering."), QPointF(box.left() + 24, box.top() + 12), Theme::ui(13, QFont::Medium),
            Theme::gray(12).resolve(colors));
        fill(painter, QRectF(box.left() + 24, box.top() + 36, 120, 7), Theme::gray(5).resolve(colors), 3.5);
        painter.restore();
    }
}
