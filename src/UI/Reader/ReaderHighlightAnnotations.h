#pragma once

#include "Networking/Highlight.h"
#include "UI/Reader/ReaderHighlightAnnotation.h"
#include "UI/Reader/WebHighlightGeometry.h"

#include <QPointF>
#include <QPointer>
#include <functional>
#include <optional>
#include <vector>

class HighlightAnnotationOverlayView;

// The selected and hovered highlight of the live page's margin, for now without tabs or notes:
// it keeps the state the pane and the page exchange and reports its changes.
class ReaderHighlightAnnotations {
public:
    ReaderHighlightAnnotations(HighlightAnnotationOverlayView* overlay, std::function<void(qint64)> reveal,
        std::function<void(qint64)> readNote, std::function<void(std::optional<qint64>)> didSelect);

    void update(const std::vector<ReaderHighlightAnnotation>& items, std::optional<qint64> focusedID);
    void updateWeb(const std::vector<Highlight>& highlights, const WebHighlightGeometry& geometry);
    void updatePointer(std::optional<QPointF> point);
    void hoverHighlight(std::optional<qint64> id);
    void dismissHover();
    void positionControls();

    std::function<void(qint64)> reveal;
    std::function<void(qint64)> readNote;
    std::function<void(std::optional<qint64>)> didSelect;
    std::function<void(std::optional<qint64>, std::optional<qint64>)> onEmphasisChanged;
    std::optional<qint64> selectedID;
    bool showAllAnnotations = false;

private:
    QPointer<HighlightAnnotationOverlayView> m_overlay;
    std::vector<ReaderHighlightAnnotation> m_items;
    std::optional<qint64> m_hoveredID;
    std::pair<std::optional<qint64>, std::optional<qint64>> m_lastEmphasis;
};
