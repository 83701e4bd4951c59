#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

class QWidget;

// The video that keeps playing in a corner while the person reads on. Until videos can be
// pinned it only owns its overlay, which stays hidden.
class PinnedVideoController : public QObject {
    Q_OBJECT
public:
    explicit PinnedVideoController(QObject* parent = nullptr);
    ~PinnedVideoController() override;

    // Floats over the window's content; whoever places it owns it from then on.
    QWidget* overlay() const { return m_overlay; }
    // The view the overlay floats over, none when there is nothing to float over.
    std::function<QWidget*()> pane;

    // Ends the pinned video; nothing when none is pinned.
    void close();

private:
    QPointer<QWidget> m_overlay;
};
