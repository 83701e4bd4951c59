#pragma once

#include "UI/Collections/AnimatedCollectionIllustration.h"
#include "UI/Collections/KeyframeTrack.h"

// The empty bookmarks collection's illustration: a browser window whose extension button is
// clicked, and the toast that says the page was saved.
class BookmarkBrowserPreview : public AnimatedCollectionIllustration {
    Q_OBJECT
public:
    explicit BookmarkBrowserPreview(QWidget* parent = nullptr);

protected:
    void paintScene(QPainter& painter, double seconds) override;

private:
    KeyframeTrack m_pointerX;
    KeyframeTrack m_pointerY;
    KeyframeTrack m_press;
    KeyframeTrack m_toast;
};
