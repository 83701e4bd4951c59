/*
 * Stands in for a text view in tests of highlight annotations: the test writes the layout, visible
 * area and selection into public fields, and the overrides hand them back. Requests concerning a
 * highlight are not acted on but appended to calls as short strings, so a test can compare them
 * and their order.
 */
#pragma once

#include "Networking/Highlight.h"
#include "UI/Reader/HighlightAnnotationTextView.h"

#include <QWidget>
#include <map>
#include <optional>
#include <vector>

namespace testing_support {

// A saved highlight as the margin needs it, made in `sourceView`.
inline Highlight marginHighlight(qint64 id, const QString& note, const QString& sourceView)
{
    // The quote is built from the id, so id 7 gives "passage 7" and highlights can be told apart.
    Highlight highlight;
    highlight.id = id;
    highlight.quote = QStringLiteral("passage %1").arg(id);
    highlight.note = note;
    highlight.sourceView = sourceView;
    return highlight;
}

// A text view whose text is laid out by the test: each range's start names its line box.
class FakeAnnotationTextView : public QWidget, public HighlightAnnotationTextView {
public:
    FakeAnnotationTextView()
    {
        // Same size as the default visible rectangle, so the whole view counts as in sight until a
        // test narrows it.
        resize(800, 2000);
    }

    QWidget* annotationHost() override { return this; }
    QRectF annotationVisibleRect() const override { return visible; }
    std::vector<QRectF> annotationTextRects(const std::vector<TextRange>& ranges) const override
    {
        std::vector<QRectF> result;
        for (const TextRange& range : ranges) {
            // Only the start is looked up: the length is ignored, and a start with no entry adds
            // no rectangles.
            if (const auto found = lines.find(range.location); found != lines.end())
                result.insert(result.end(), found->second.begin(), found->second.end());
        }
        return result;
    }
    qreal textContainerOriginX() const override { return originX; }
    bool hasNonEmptySelection() const override { return hasSelection; }
    const std::vector<TextRange>& dimmedHighlightRanges() const override { return dimmed; }
    void setDimmedHighlightRanges(std::vector<TextRange> ranges) override { dimmed = std::move(ranges); }
    void revealHighlight(qint64 id) override { calls.push_back("reveal " + std::to_string(id)); }
    void readHighlightNote(qint64 id) override { calls.push_back("note " + std::to_string(id)); }
    void highlightSelected(std::optional<qint64> id) override
    {
        // A cleared selection is recorded too, as "select none".
        calls.push_back("select " + (id ? std::to_string(*id) : std::string("none")));
    }

    std::map<qint64, std::vector<QRectF>> lines;
    QRectF visible { 0, 0, 800, 2000 };
    qreal originX = 200;
    bool hasSelection = false;
    std::vector<TextRange> dimmed;
    std::vector<std::string> calls;
};

} // namespace testing_support
