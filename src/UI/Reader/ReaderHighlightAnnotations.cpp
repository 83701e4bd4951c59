#include "UI/Reader/ReaderHighlightAnnotations.h"

#include "UI/Reader/HighlightAnnotationOverlayView.h"

ReaderHighlightAnnotations::ReaderHighlightAnnotations(HighlightAnnotationOverlayView* overlay,
    std::function<void(qint64)> reveal, std::function<void(qint64)> readNote,
    std::function<void(std::optional<qint64>)> didSelect)
    : reveal(std::move(reveal))
    , readNote(std::move(readNote))
    , didSelect(std::move(didSelect))
    , m_overlay(overlay)
{
}

void ReaderHighlightAnnotations::update(const std::vector<ReaderHighlightAnnotation>& items, std::optional<qint64>)
{
    m_items = items;
    positionControls();
}

void ReaderHighlightAnnotations::updateWeb(const std::vector<Highlight>& highlights, const WebHighlightGeometry&)
{
    std::vector<ReaderHighlightAnnotation> items;
    for (const Highlight& highlight : highlights)
        items.push_back({ highlight, int(items.size()) + 1, {} });
    update(items, std::nullopt);
}

void ReaderHighlightAnnotations::updatePointer(std::optional<QPointF>)
{
}

void ReaderHighlightAnnotations::hoverHighlight(std::optional<qint64> id)
{
    m_hoveredID = id;
    positionControls();
}

void ReaderHighlightAnnotations::dismissHover()
{
    m_hoveredID.reset();
    positionControls();
}

void ReaderHighlightAnnotations::positionControls()
{
    const auto emphasis = std::make_pair(selectedID, m_hoveredID);
    if (emphasis == m_lastEmphasis)
        return;
    m_lastEmphasis = emphasis;
    if (onEmphasisChanged)
        onEmphasisChanged(emphasis.first, emphasis.second);
}
