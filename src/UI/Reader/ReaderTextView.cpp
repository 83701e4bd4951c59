#include "UI/Reader/ReaderTextView.h"

#include "Reader/ReaderAttachmentCell.h"
#include "Reader/ReaderTextFormat.h"
#include "State/AppState.h"
#include "UI/Reader/ReaderHighlightAnnotations.h"
#include "Support/Theme.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocumentFragment>
#include <QTextFrame>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

namespace {

// Characters of the text without the paragraph end Qt keeps after the last block.
qint64 textLength(const QTextDocument& document)
{
    return std::max(0, document.characterCount() - 1);
}

std::optional<TextRange> clamped(TextRange range, qint64 length)
{
    const qint64 start = std::max<qint64>(range.location, 0);
    const qint64 end = std::min(range.end(), length);
    if (range.location == TextRange::notFound || end <= start)
        return std::nullopt;
    return TextRange { start, end - start };
}

bool isBlank(QChar c)
{
    return c.isSpace() || c == QChar::ParagraphSeparator || c == QChar::LineSeparator;
}

// The top left of a block's layout in the text: table cells and frames add their offsets.
QPointF blockOrigin(const QTextDocument& document, const QTextBlock& block)
{
    return document.documentLayout()->blockBoundingRect(block).topLeft();
}

// The text positions of each run of text that carries `property` with the same value, among
// the runs that start before `until`.
template <class Visit>
void forEachPropertyRun(const QTextDocument& document, int property, qint64 until, Visit visit)
{
    int runValue = 0;
    qint64 runStart = 0;
    qint64 runEnd = 0;
    for (QTextBlock block = document.begin(); block.isValid() && (block.position() < until || runValue != 0);
         block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QVariant value = fragment.charFormat().property(property);
            const int id = value.isValid() ? value.toInt() : 0;
            if (id == runValue && id != 0) {
                runEnd = fragment.position() + fragment.length();
                continue;
            }
            if (runValue != 0)
                visit(TextRange { runStart, runEnd - runStart });
            runValue = id;
            runStart = fragment.position();
            runEnd = fragment.position() + fragment.length();
        }
    }
    if (runValue != 0)
        visit(TextRange { runStart, runEnd - runStart });
}

// The union of the line rectangles that hold the characters of `range`.
QRectF linesBounds(const QTextDocument& document, TextRange range)
{
    QRectF bounds;
    for (QTextBlock block = document.findBlock(int(range.location)); block.isValid() && block.position() < range.end();
         block = block.next()) {
        const QTextLayout* layout = block.layout();
        if (!layout)
            continue;
        const QPointF origin = blockOrigin(document, block);
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            const qint64 start = block.position() + line.textStart();
            if (start + line.textLength() <= range.location && line.textLength() > 0)
                continue;
            if (start >= range.end())
                break;
            bounds = bounds.united(line.rect().translated(origin));
        }
    }
    return bounds;
}

// How much text one later step lays out: a few milliseconds' work, so scrolling stays smooth
// while the rest of a long article is laid out.
constexpr qint64 layoutStepCharacters = 8000;
// The first screen is laid out in smaller steps, so no more than it needs is done at once.
constexpr qint64 firstScreenStepCharacters = 2000;

} // namespace

ReaderTextView::ReaderTextView(QWidget* parent)
    : QTextBrowser(parent)
{
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setUndoRedoEnabled(false);
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard | Qt::LinksAccessibleByMouse);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
    // The owner's background shows through: the article's, or the article's under a table.
    viewport()->setAutoFillBackground(false);
    m_layoutStep.setSingleShot(true);
    m_layoutStep.setInterval(0);
    connect(&m_layoutStep, &QTimer::timeout, this, [this] {
        // The text may have been replaced meanwhile; its new owner starts its layout afresh.
        if (m_laidOutDocument == document())
            finishLayoutStep(layOutMore(layoutStepCharacters));
    });
}

void ReaderTextView::setSpokenRange(std::optional<TextRange> range)
{
    if (range == m_spokenRange)
        return;
    std::vector<TextRange> changed;
    if (m_spokenRange)
        changed.push_back(*m_spokenRange);
    if (range)
        changed.push_back(*range);
    m_spokenRange = range;
    for (const QRectF& rect : textRects(changed))
        viewport()->update(rect.adjusted(-4, -4, 4, 4).toAlignedRect());
}

std::vector<QRectF> ReaderTextView::textRects(const std::vector<TextRange>& ranges, const std::optional<QRectF>& clip) const
{
    std::vector<QRectF> rects;
    const QTextDocument& text = *document();
    const qint64 length = textLength(text);
    for (const TextRange& given : ranges) {
        const std::optional<TextRange> range = clamped(given, length);
        if (!range)
            continue;
        for (QTextBlock block = text.findBlock(int(range->location)); block.isValid() && block.position() < range->end();
             block = block.next()) {
            const QTextLayout* layout = block.layout();
            if (!layout)
                continue;
            const QPointF origin = blockOrigin(text, block);
            const QString blockText = block.text();
            for (int i = 0; i < layout->lineCount(); ++i) {
                const QTextLine line = layout->lineAt(i);
                const qint64 lineStart = block.position() + line.textStart();
                const qint64 lineEnd = lineStart + line.textLength();
                if (lineEnd <= range->location)
                    continue;
                if (lineStart >= range->end())
                    break;
                if (clip && !line.rect().translated(origin).intersects(*clip))
                    continue;
                qint64 first = std::max(range->location, lineStart);
                qint64 last = std::min(range->end(), lineEnd);
                while (first < last && isBlank(blockText.at(int(first - block.position()))))
                    ++first;
                while (last > first && isBlank(blockText.at(int(last - 1 - block.position()))))
                    --last;
                if (first >= last)
                    continue;
                const qreal baseline = origin.y() + line.y() + line.ascent();
                for (auto it = block.begin(); !it.atEnd(); ++it) {
                    const QTextFragment fragment = it.fragment();
                    const qint64 start = std::max<qint64>(fragment.position(), first);
                    const qint64 end = std::min<qint64>(fragment.position() + fragment.length(), last);
                    const QTextCharFormat format = fragment.charFormat();
                    // Images, tables and players are never painted as text.
                    if (end <= start || format.objectType() != QTextFormat::NoObject)
                        continue;
                    const qreal x1 = line.cursorToX(int(start - block.position()));
                    const qreal x2 = line.cursorToX(int(end - block.position()));
                    const QFontMetricsF metrics(format.font());
                    const QRectF rect(origin.x() + std::min(x1, x2), baseline - metrics.ascent(), std::abs(x2 - x1),
                        metrics.ascent() + metrics.descent());
                    if (rect.width() > 0)
                        rects.push_back(rect);
                }
            }
        }
    }
    return rects;
}

std::optional<TextRange> ReaderTextView::linkRange(QPointF point) const
{
    const QTextDocument& text = *document();
    if (textLength(text) == 0)
        return std::nullopt;
    const int position = text.documentLayout()->hitTest(point, Qt::ExactHit);
    if (position < 0 || position >= textLength(text))
        return std::nullopt;
    // The fragments of the block around the point that share its link.
    const QTextBlock block = text.findBlock(position);
    std::vector<QTextFragment> fragments;
    for (auto it = block.begin(); !it.atEnd(); ++it)
        fragments.push_back(it.fragment());
    const auto hit = std::find_if(fragments.begin(), fragments.end(), [&](const QTextFragment& f) { return f.contains(position); });
    const auto hrefOf = [](const QTextFragment& f) { return f.charFormat().isAnchor() ? f.charFormat().anchorHref() : QString(); };
    if (hit == fragments.end() || hrefOf(*hit).isEmpty())
        return std::nullopt;
    const QString href = hrefOf(*hit);
    auto first = hit;
    while (first != fragments.begin() && hrefOf(*(first - 1)) == href)
        --first;
    auto last = hit;
    while (last + 1 != fragments.end() && hrefOf(*(last + 1)) == href)
        ++last;
    return TextRange { first->position(), last->position() + last->length() - first->position() };
}

void ReaderTextView::updateLinkInteraction(std::optional<QPointF> point, bool pressed)
{
    m_styledLinkRange = point ? linkRange(*point) : std::nullopt;
    QList<ExtraSelection> looks;
    if (m_styledLinkRange) {
        const QPalette colors = palette();
        ExtraSelection look;
        look.cursor = QTextCursor(document());
        look.cursor.setPosition(int(m_styledLinkRange->location));
        look.cursor.setPosition(int(m_styledLinkRange->end()), QTextCursor::KeepAnchor);
        look.format.setFontUnderline(true);
        look.format.setUnderlineColor(Theme::gray(pressed ? 12 : 10).resolve(colors));
        if (pressed)
            look.format.setBackground(Theme::gray(3).resolve(colors));
        looks.append(look);
    }
    // Extra selections are drawn over the text and never enter it, so copies and saved
    // highlights never see the look.
    setExtraSelections(looks);
}

TextRange ReaderTextView::selectedRange() const
{
    const QTextCursor cursor = textCursor();
    return { cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart() };
}

void ReaderTextView::setSelectedRange(TextRange range)
{
    const std::optional<TextRange> inside = clamped(range, textLength(*document()));
    QTextCursor cursor(document());
    cursor.setPosition(inside ? int(inside->location) : int(std::clamp<qint64>(range.location, 0, textLength(*document()))));
    if (inside)
        cursor.setPosition(int(inside->end()), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

QRectF ReaderTextView::attachmentRect(qint64 position) const
{
    const QTextBlock block = document()->findBlock(int(position));
    const QTextLayout* layout = block.layout();
    if (!layout || position < 0 || position >= textLength(*document()))
        return {};
    const int inBlock = int(position - block.position());
    const QTextLine line = layout->lineForTextPosition(inBlock);
    if (!line.isValid())
        return {};
    const QPointF origin = blockOrigin(*document(), block);
    const qreal x1 = line.cursorToX(inBlock);
    const qreal x2 = line.cursorToX(inBlock + 1);
    // An attachment stands on the baseline, as tall as its cell.
    QTextCursor cursor(document());
    cursor.setPosition(int(position) + 1);
    const auto cell = cursor.charFormat().property(ReaderTextProperty::attachmentCell).value<std::shared_ptr<ReaderAttachmentCell>>();
    const qreal height = cell ? cell->cellSize().height() : line.ascent();
    return QRectF(origin.x() + std::min(x1, x2), origin.y() + line.y() + line.ascent() - height, std::abs(x2 - x1), height);
}

QRectF ReaderTextView::containerRect() const
{
    const QTextFrameFormat frame = document()->rootFrame()->frameFormat();
    const QRectF column = columnBand();
    return QRectF(column.x(), frame.topMargin(), column.width(),
        std::max<qreal>(document()->size().height() - frame.topMargin() - frame.bottomMargin(), 0));
}

QRectF ReaderTextView::columnBand() const
{
    const QTextFrameFormat frame = document()->rootFrame()->frameFormat();
    const qreal width = document()->textWidth() > 0 ? document()->textWidth() : qreal(viewport()->width());
    return QRectF(frame.leftMargin(), 0, std::max<qreal>(width - frame.leftMargin() - frame.rightMargin(), 0), 0);
}

void ReaderTextView::fitToWidth(qreal width, int minimumHeight)
{
    if (viewport()->width() != int(width))
        resize(int(width), height());
    // A new text width lays the whole text out again, even when it is the same width.
    if (document()->textWidth() != width)
        document()->setTextWidth(width);
    const int full = std::max(int(std::ceil(document()->size().height())), minimumHeight);
    if (height() != full)
        resize(int(width), full);
    if (onLayout)
        onLayout();
}

void ReaderTextView::layOutProgressively(qreal width, int minimumHeight)
{
    m_minimumHeight = minimumHeight;
    if (m_laidOutDocument != document()) {
        m_laidOutDocument = document();
        m_laidOutEnd = 0;
    }
    if (viewport()->width() != int(width))
        resize(int(width), height());
    if (document()->textWidth() != width) {
        // A new width lays every line out again, from the top.
        document()->setTextWidth(width);
        m_laidOutEnd = 0;
    }
    // What is in view is laid out before it is painted, so the views over it stand in place.
    const qreal shownBottom = std::max(QRectF(visibleRegion().boundingRect()).bottom(), qreal(minimumHeight));
    qreal bottom = layOutMore(firstScreenStepCharacters);
    while (!isLayoutSettled() && bottom < shownBottom)
        bottom = layOutMore(firstScreenStepCharacters);
    finishLayoutStep(bottom);
}

void ReaderTextView::layOutThrough(qint64 position)
{
    if (m_laidOutDocument == document() && position >= m_laidOutEnd)
        finishLayoutStep(layOutMore(position + 1 - m_laidOutEnd));
}

bool ReaderTextView::isLaidOut(const TextRange& range) const
{
    // Text not laid out yet lies below the view's bottom: it is never painted, and finding its
    // place would lay it out now.
    return m_laidOutDocument != document() || range.location < m_laidOutEnd;
}

bool ReaderTextView::isLayoutSettled() const
{
    return m_laidOutDocument == document() && m_laidOutEnd >= document()->characterCount();
}

qreal ReaderTextView::layOutMore(qint64 characters)
{
    const QTextDocument& text = *document();
    const qint64 length = text.characterCount();
    const QTextBlock last = text.findBlock(int(std::min(m_laidOutEnd + characters, length) - 1));
    const qint64 end = last.position() + last.length();
    if (onLayoutReaching && end > m_laidOutEnd)
        onLayoutReaching({ m_laidOutEnd, end - m_laidOutEnd });
    // Asking for a block's place lays the text out up to its end.
    const QRectF lastBounds = text.documentLayout()->blockBoundingRect(last);
    m_laidOutEnd = end;
    return isLayoutSettled() ? text.size().height() : lastBounds.bottom();
}

void ReaderTextView::finishLayoutStep(qreal bottom)
{
    const int tall = std::max(int(std::ceil(bottom)), m_minimumHeight);
    if (height() != tall)
        resize(width(), tall);
    if (onLayout)
        onLayout();
    if (!isLayoutSettled())
        m_layoutStep.start();
    else if (onLayoutSettled)
        onLayoutSettled();
}

void ReaderTextView::paintEvent(QPaintEvent* event)
{
    {
        QPainter painter(viewport());
        painter.setRenderHint(QPainter::Antialiasing);
        const QPointF offset(horizontalScrollBar()->value(), verticalScrollBar()->value());
        painter.translate(-offset);
        const QRectF dirty = QRectF(event->rect()).translated(offset);
        drawArticleDecorations(painter, dirty);

        const QPalette colors = palette();
        std::vector<TextRange> bright;
        std::copy_if(highlightRanges.begin(), highlightRanges.end(), std::back_inserter(bright), [this](const TextRange& range) {
            return isLaidOut(range)
                && std::find(m_dimmedHighlightRanges.begin(), m_dimmedHighlightRanges.end(), range) == m_dimmedHighlightRanges.end();
        });
        const QColor highlight = Theme::readerHighlight().resolve(colors);
        for (const QRectF& rect : textRects(bright, dirty))
            painter.fillRect(rect, highlight);
        QColor dimmed = highlight;
        dimmed.setAlphaF(highlight.alphaF() * 0.25f);
        std::vector<TextRange> faint;
        std::copy_if(m_dimmedHighlightRanges.begin(), m_dimmedHighlightRanges.end(), std::back_inserter(faint),
            [this](const TextRange& range) { return isLaidOut(range); });
        for (const QRectF& rect : textRects(faint, dirty))
            painter.fillRect(rect, dimmed);
        if (m_spokenRange) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(Theme::readerSpokenWord().resolve(colors));
            for (const QRectF& rect : textRects({ *m_spokenRange }, dirty))
                painter.drawRoundedRect(rect.adjusted(-2, 0, 2, 0), 3, 3);
        }
    }
    // The text lies over every background.
    QTextBrowser::paintEvent(event);
}

void ReaderTextView::drawArticleDecorations(QPainter& painter, const QRectF& dirty) const
{
    const QTextDocument& text = *document();
    const QRectF container = columnBand();
    const QPalette colors = palette();
    // Runs below the text laid out are never painted: the text after it is not looked at.
    const qint64 laidOutEnd = m_laidOutDocument == document() ? m_laidOutEnd : text.characterCount();
    // The block of a run in the dirty area; none for runs elsewhere or not laid out yet.
    const auto dirtyBlock = [&](TextRange run) -> std::optional<QRectF> {
        if (!isLaidOut(run))
            return std::nullopt;
        const QRectF bounds = linesBounds(text, run);
        const QRectF block(container.x() + ReaderTextFormat::columnInset, bounds.y(),
            std::max<qreal>(container.width() - 2 * ReaderTextFormat::columnInset, 1), bounds.height());
        return block.intersects(dirty) ? std::optional(block) : std::nullopt;
    };
    // Quotations first, so that a code block inside one paints over its bar.
    const QColor bar = Theme::gray(6).resolve(colors);
    forEachPropertyRun(text, ReaderTextProperty::quote, laidOutEnd, [&](TextRange run) {
        if (const std::optional<QRectF> block = dirtyBlock(run))
            painter.fillRect(QRectF(block->x(), block->y(), 2, block->height()), bar);
    });
    const QColor code = Theme::gray(3).resolve(colors);
    forEachPropertyRun(text, ReaderTextProperty::codeBlock, laidOutEnd, [&](TextRange run) {
        const std::optional<QRectF> block = dirtyBlock(run);
        if (!block)
            return;
        QPainterPath path;
        path.addRoundedRect(block->adjusted(0, -5, 0, 5), 7, 7);
        painter.fillPath(path, code);
    });
}

void ReaderTextView::resizeEvent(QResizeEvent* event)
{
    // The text is laid out again only for a new width: a taller view shows the same lines.
    if (event->size().width() != event->oldSize().width())
        QTextBrowser::resizeEvent(event);
}

void ReaderTextView::focusInEvent(QFocusEvent* event)
{
    QTextBrowser::focusInEvent(event);
    if (onFocus)
        onFocus();
}

void ReaderTextView::mousePressEvent(QMouseEvent* event)
{
    const QPointF point = event->position();
    m_pressedLink = event->button() == Qt::LeftButton ? linkRange(point) : std::nullopt;
    updateLinkInteraction(point, m_pressedLink.has_value());
    QTextBrowser::mousePressEvent(event);
}

void ReaderTextView::mouseMoveEvent(QMouseEvent* event)
{
    QTextBrowser::mouseMoveEvent(event);
    const QPointF point = event->position();
    const bool pressed = m_pressedLink && (event->buttons() & Qt::LeftButton) && linkRange(point) == m_pressedLink;
    updateLinkInteraction(point, pressed);
    updatePointerLook(point);
    if (m_annotations) {
        m_annotations->selecting = bool(event->buttons() & Qt::LeftButton);
        m_annotations->updatePointer(point);
    }
}

void ReaderTextView::mouseReleaseEvent(QMouseEvent* event)
{
    QTextBrowser::mouseReleaseEvent(event);
    if (m_annotations)
        m_annotations->selecting = false;
    m_pressedLink.reset();
    updateLinkInteraction(event->position(), false);
    if (event->button() == Qt::LeftButton)
        finishSelection(event->position());
}

void ReaderTextView::leaveEvent(QEvent* event)
{
    QTextBrowser::leaveEvent(event);
    updateLinkInteraction(std::nullopt, false);
    if (m_annotations)
        m_annotations->updatePointer(std::nullopt);
}

void ReaderTextView::finishSelection(QPointF point)
{
    if (selectedRange().length > 0 && onSelectionFinished)
        onSelectionFinished(point);
}

bool ReaderTextView::isOverHighlight(QPointF point) const
{
    const std::vector<QRectF> rects = textRects(highlightRanges, QRectF(point, QSizeF(1, 1)));
    return std::any_of(rects.begin(), rects.end(), [&](const QRectF& rect) { return rect.contains(point); });
}

void ReaderTextView::updatePointerLook(QPointF point)
{
    const bool pointing = m_styledLinkRange || isOverHighlight(point);
    viewport()->setCursor(pointing ? Qt::PointingHandCursor : Qt::IBeamCursor);
}

void ReaderTextView::keyPressEvent(QKeyEvent* event)
{
    const Qt::KeyboardModifiers commands = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    if (!(event->modifiers() & commands) && (event->key() == Qt::Key_J || event->key() == Qt::Key_K)) {
        AppState::shared().selectAdjacentItem(event->key() == Qt::Key_J ? 1 : -1);
        event->accept();
        return;
    }
    QTextBrowser::keyPressEvent(event);
    if ((event->modifiers() & Qt::ShiftModifier) && selectedRange().length > 0 && onSelectionFinished) {
        // The bottom middle of the selection: where the menu for it appears.
        const QRectF bounds = linesBounds(*document(), selectedRange());
        onSelectionFinished(QPointF(bounds.center().x(), bounds.bottom()));
    }
}

QMimeData* ReaderTextView::createMimeDataFromSelection() const
{
    const TextRange selected = selectedRange();
    // A table stands in the text as one character: a copy carries the table's own text.
    std::vector<std::pair<qint64, const QTextDocument*>> tables;
    for (QTextBlock block = document()->findBlock(int(selected.location)); block.isValid() && block.position() < selected.end();
         block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const auto* table = fragment.charFormat().property(ReaderTextProperty::tableText).value<QTextDocument*>();
            if (table && selected.contains(fragment.position()))
                tables.emplace_back(fragment.position(), table);
        }
    }
    if (tables.empty())
        return QTextBrowser::createMimeDataFromSelection();
    QTextDocument copy;
    QTextCursor writer(&copy);
    qint64 from = selected.location;
    QTextCursor reader(document());
    for (const auto& [position, table] : tables) {
        reader.setPosition(int(from));
        reader.setPosition(int(position), QTextCursor::KeepAnchor);
        writer.insertFragment(reader.selection());
        writer.insertFragment(QTextDocumentFragment(table));
        from = position + 1;
    }
    reader.setPosition(int(from));
    reader.setPosition(int(selected.end()), QTextCursor::KeepAnchor);
    writer.insertFragment(reader.selection());
    auto* data = new QMimeData;
    data->setText(copy.toPlainText());
    data->setHtml(copy.toHtml());
    return data;
}

ReaderHighlightAnnotations& ReaderTextView::annotations()
{
    if (!m_annotations)
        m_annotations = new ReaderHighlightAnnotations(this, this);
    return *m_annotations;
}

QRectF ReaderTextView::annotationVisibleRect() const
{
    return QRectF(visibleRegion().boundingRect());
}

std::vector<QRectF> ReaderTextView::textRects(const std::vector<TextRange>& ranges) const
{
    return textRects(ranges, std::nullopt);
}

qreal ReaderTextView::textContainerOriginX() const
{
    return columnBand().x();
}

bool ReaderTextView::hasNonEmptySelection() const
{
    return textCursor().hasSelection();
}

void ReaderTextView::setDimmedHighlightRanges(std::vector<TextRange> ranges)
{
    m_dimmedHighlightRanges = std::move(ranges);
    viewport()->update();
}

void ReaderTextView::revealHighlight(qint64 id)
{
    if (onRevealHighlight)
        onRevealHighlight(id);
}

void ReaderTextView::readHighlightNote(qint64 id)
{
    if (onReadHighlightNote)
        onReadHighlightNote(id);
}

void ReaderTextView::highlightSelected(std::optional<qint64> id)
{
    if (onHighlightSelected)
        onHighlightSelected(id);
}
