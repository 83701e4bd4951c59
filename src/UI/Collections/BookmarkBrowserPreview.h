#pragma once

#include "UI/Collections/AnimatedCollectionIllustration.h"
#include "UI/Collections/KeyframeTrack.h"

// The empty bookmarks collection's illustration: a browser window with an article open, whose
// Quenlark extension button is pressed, and the dark toast that says the page was saved.
class BookmarkBrowserPreview : public AnimatedCollectionIllustration {
    Q_OBJECT
public:
    explicit BookmarkBrowserPreview(QWidget* parent = nullptr);

    // Where the extension button and the toast lie, in design units.
    static constexpr QRectF buttonFrame { 386, 33, 21, 21 };
    static constexpr QRectF toastFrame { 274, 69, 168, 45 };

protected:
    void paintScene(QPainter& painter, double seconds) override;

private:
    void paintBrowser(QPainter& painter) const;
    void paintToast(QPainter& painter) const;

    // The button shrinks as it is pressed, its shade rises behind it, then the toast settles in.
    KeyframeTrack m_buttonScale;
    KeyframeTrack m_shade;
    KeyframeTrack m_toast;
};
