/*
 * Stacks a fixed list of children in one rectangle and keeps one of them visible. Before the first
 * show event a switch only records its index; afterwards it mounts the target, swaps visibility
 * and, if animated, runs two separate animations: the opacity of a picture of the old content, and
 * a horizontal offset. Mounted children and the picture are placed from the same m_offset, so a
 * resize during a slide keeps them together.
 */
#include "UI/MainWindow/ContentHostController.h"

#include "Platform/ReduceMotion.h"
#include "UI/Foundation/MotionCurve.h"
#include "UI/MainWindow/FadingSnapshot.h"

#include <QLayout>
#include <QVariantAnimation>

ContentHostController::ContentHostController(std::vector<QWidget*> controllers, int initialIndex,
    ReduceMotionTest reduceMotion, QWidget* parent)
    : QWidget(parent)
    , m_controllers(std::move(controllers))
    , m_mounted(m_controllers.size(), false)
    , m_visibleIndex(initialIndex)
    , m_reduceMotion(reduceMotion ? std::move(reduceMotion) : [] { return ReduceMotion::shared().isEnabled(); })
    , m_snapshot(new FadingSnapshot(this))
    , m_fade(new QVariantAnimation(this))
    , m_slide(new QVariantAnimation(this))
{
    Q_ASSERT(initialIndex >= 0 && size_t(initialIndex) < m_controllers.size());
    // Owned from the start, shown only once mounted.
    for (QWidget* controller : m_controllers) {
        // An explicit hide, since showing the host would otherwise show its children along with
        // it.
        controller->hide();
        controller->setParent(this);
    }
    // The old content, fading out above the new one.
    m_snapshot->hide();

    for (QVariantAnimation* animation : { m_fade, m_slide }) {
        animation->setDuration(durationMs);
        animation->setEasingCurve(MotionCurve::standard());
    }
    m_fade->setStartValue(1.0);
    m_fade->setEndValue(0.0);
    connect(m_fade, &QVariantAnimation::valueChanged, this,
        [this](const QVariant& value) { m_snapshot->setOpacity(value.toReal()); });
    // Reached only when the fade runs to its end: stop() part-way does not emit finished.
    connect(m_fade, &QVariantAnimation::finished, m_snapshot, &QWidget::hide);
    m_slide->setEndValue(0);
    connect(m_slide, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) { setOffset(value.toInt()); });
}

void ContentHostController::show(int index, std::optional<Transition> transition)
{
    Q_ASSERT(index >= 0 && size_t(index) < m_controllers.size());
    if (index == m_visibleIndex)
        return;
    // Several switches before the first showing mount nothing; loadView() then mounts the last
    // index chosen.
    if (!m_loaded) {
        m_visibleIndex = index;
        return;
    }
    const bool animated = transition && isVisible();
    // The old content as it is on screen, before anything changes.
    if (animated)
        m_snapshot->capture(this);
    // Comes before m_visibleIndex changes, so a newly mounted child is still hidden here and
    // appears in the loop below, together with the old one's hiding.
    mount(index);
    m_visibleIndex = index;

    for (size_t i = 0; i < m_controllers.size(); ++i) {
        if (m_mounted[i])
            m_controllers[i]->setVisible(int(i) == index);
    }
    // The host's size hints are those of the visible child.
    updateGeometry();
    if (!animated) {
        // Also ends the animations of an earlier switch, which would go on over the new content.
        stopAnimations();
        return;
    }
    startFade();
    if (m_reduceMotion()) {
        m_slide->stop();
        // A slide cut short would otherwise leave the children shifted.
        setOffset(0);
    } else {
        startSlide(*transition);
    }
}

void ContentHostController::prepare(int index)
{
    Q_ASSERT(index >= 0 && size_t(index) < m_controllers.size());
    if (!m_loaded || m_mounted[size_t(index)])
        return;
    mount(index);
    QWidget* child = m_controllers[size_t(index)];
    // Qt puts off both polishing and layout for a hidden widget, so they are forced here.
    child->ensurePolished();
    if (QLayout* layout = child->layout())
        layout->activate();
}

bool ContentHostController::isFading() const
{
    return m_fade->state() == QAbstractAnimation::Running;
}

bool ContentHostController::isSliding() const
{
    return m_slide->state() == QAbstractAnimation::Running;
}

QSize ContentHostController::sizeHint() const
{
    return m_controllers[size_t(m_visibleIndex)]->sizeHint();
}

QSize ContentHostController::minimumSizeHint() const
{
    return m_controllers[size_t(m_visibleIndex)]->minimumSizeHint();
}

void ContentHostController::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_loaded)
        loadView();
}

void ContentHostController::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeChildren();
}

void ContentHostController::loadView()
{
    // From here on show() and prepare() really mount, and later show events skip this step.
    m_loaded = true;
    mount(m_visibleIndex);
}

void ContentHostController::mount(int index)
{
    if (m_mounted[size_t(index)])
        return;
    m_mounted[size_t(index)] = true;
    QWidget* child = m_controllers[size_t(index)];
    // Uses the current offset, so a child prepared during a slide lines up with the others.
    child->setGeometry(rect().translated(m_offset, 0));
    child->setVisible(index == m_visibleIndex);
    // Behind what is already there, the fading snapshot above all.
    child->lower();
    updateGeometry();
}

void ContentHostController::stopAnimations()
{
    m_fade->stop();
    // Stopping the fade does not hide the picture by itself, which would stay over the content.
    m_snapshot->hide();
    m_slide->stop();
    setOffset(0);
}

void ContentHostController::startFade()
{
    // An earlier fade is stopped so that start() begins again at full opacity; the new picture has
    // already been captured and must not be hidden here.
    m_fade->stop();
    m_snapshot->setGeometry(rect().translated(m_offset, 0));
    m_snapshot->raise();
    m_snapshot->setVisible(true);
    m_fade->start();
}

// From rest, forward starts at 18 and back at -18. A switch back while the offset is 7 starts at
// 7, so the content does not jump, and takes the full duration again. isSliding() has to be read
// before stop(), which makes it false.
void ContentHostController::startSlide(Transition transition)
{
    // An interrupted slide goes on from where it is.
    const int from = isSliding() ? m_offset : transition == Transition::forward ? slideDistance : -slideDistance;
    m_slide->stop();
    m_slide->setStartValue(from);
    setOffset(from);
    m_slide->start();
}

void ContentHostController::setOffset(int offset)
{
    m_offset = offset;
    placeChildren();
}

void ContentHostController::placeChildren()
{
    const QRect frame = rect().translated(m_offset, 0);
    // Children not yet mounted are left out, as mount() gives them their place.
    for (size_t i = 0; i < m_controllers.size(); ++i) {
        if (m_mounted[i])
            m_controllers[i]->setGeometry(frame);
    }
    m_snapshot->setGeometry(frame);
}
