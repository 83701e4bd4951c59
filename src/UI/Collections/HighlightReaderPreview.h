#pragma once

#include "UI/Collections/AnimatedCollectionIllustration.h"
#include "UI/Collections/KeyframeTrack.h"

// The empty highlights library's illustration: a reader page whose two-line passage is
// selected line by line, turns into the yellow highlight, and receives its numbered margin tab
// and a short note in the margin.
class HighlightReaderPreview : public AnimatedCollectionIllustration {
    Q_OBJECT
public:
    explicit HighlightReaderPreview(QWidget* parent = nullptr);

    // The passage's two lines, the margin tab and the note, in design units.
    static constexpr QRectF firstLine { 172, 133, 148, 18 };
    static constexpr QRectF secondLine { 172, 151, 116, 18 };
    static constexpr QRectF markerFrame { 148, 133, 25, 17 };
    static constexpr QRectF noteFrame { 48, 134, 90, 30 };

protected:
    void paintScene(QPainter& painter, double seconds) override;

private:
    struct Selection {
        QString text;
        QRectF frame;
        KeyframeTrack sweep;
        KeyframeTrack opacity;
    };

    void paintPage(QPainter& painter) const;
    void paintSelection(QPainter& painter, const Selection& selection, double seconds) const;

    std::vector<Selection> m_selections;
    KeyframeTrack m_yellow;
    KeyframeTrack m_marker;
    KeyframeTrack m_note;
};
