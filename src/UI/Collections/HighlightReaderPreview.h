#pragma once

#include "UI/Collections/AnimatedCollectionIllustration.h"
#include "UI/Collections/KeyframeTrack.h"

// The empty highlights library's illustration: a passage of a page being selected, turning
// into a highlight, and receiving its margin tab and a note.
class HighlightReaderPreview : public AnimatedCollectionIllustration {
    Q_OBJECT
public:
    explicit HighlightReaderPreview(QWidget* parent = nullptr);

protected:
    void paintScene(QPainter& painter, double seconds) override;

private:
    KeyframeTrack m_selection;
    KeyframeTrack m_highlighted;
    KeyframeTrack m_tab;
    KeyframeTrack m_note;
};
