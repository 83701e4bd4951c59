#pragma once

#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

class FadingSnapshot;
class QVariantAnimation;

// Shows one of a fixed list of child views at a time. A switch with a transition cross-fades
// from the old content and slides the new one in by 18 pixels, from the right going forward
// and from the left going back; with Reduce Motion it only cross-fades. A child is mounted
// when it is first made visible, unless prepared ahead, and first shown only then.
class ContentHostController : public QWidget {
    Q_OBJECT
public:
    enum class Transition { forward, back };

    static constexpr int durationMs = 180;
    static constexpr int slideDistance = 18;

    using ReduceMotionTest = std::function<bool()>;

    // Takes ownership of `controllers`. `initialIndex` must lie within the list; an absent
    // `reduceMotion` asks the desktop.
    ContentHostController(std::vector<QWidget*> controllers, int initialIndex, ReduceMotionTest reduceMotion = {},
        QWidget* parent = nullptr);

    using QWidget::show;
    // Makes the child at `index` (within the list) the visible one; animated only with a
    // transition while the host is on screen.
    void show(int index, std::optional<Transition> transition);
    // Mounts the child at `index` ahead while another is shown, polished and laid out at the
    // host's size but hidden, so that its first switch costs little. Nothing until the host is
    // laid out, or for a child already mounted.
    void prepare(int index);

    const std::vector<QWidget*>& controllers() const { return m_controllers; }
    int visibleIndex() const { return m_visibleIndex; }
    // The host lays out its children once it is first shown.
    bool isViewLoaded() const { return m_loaded; }
    bool isMounted(int index) const { return m_mounted[size_t(index)]; }

    // The running cross-fade and the horizontal offset of the slide (0 at rest).
    bool isFading() const;
    bool isSliding() const;
    int slideOffset() const { return m_offset; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void loadView();
    void mount(int index);
    void stopAnimations();
    void startFade();
    void startSlide(Transition transition);
    void setOffset(int offset);
    void placeChildren();

    std::vector<QWidget*> m_controllers;
    std::vector<bool> m_mounted;
    int m_visibleIndex;
    ReduceMotionTest m_reduceMotion;
    bool m_loaded = false;
    int m_offset = 0;
    FadingSnapshot* m_snapshot;
    QVariantAnimation* m_fade;
    QVariantAnimation* m_slide;
};
