#pragma once

#include <QImage>
#include <QWidget>

// The veil between the mosaic and the card: the screen's background at half strength
// everywhere, stronger towards the middle and along the top edge. Drawn once per size and
// appearance and then only copied, since the mosaic below repaints it many times a second.
// Clicks pass through it.
class SignInScrimView : public QWidget {
    Q_OBJECT
public:
    explicit SignInScrimView(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_rendered;
    bool m_renderedDark = false;
};
