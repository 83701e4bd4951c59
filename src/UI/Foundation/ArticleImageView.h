#pragma once

#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

class QAbstractScrollArea;
class QVariantAnimation;

// An article's lead image or thumbnail, filling the view and cropping the overflow. A new
// image fades in once, the first time any part of the view can be seen: at once when it is
// visible, else when it is shown, resized or scrolled into view. Transparent to the mouse, so
// clicks reach the row or card beneath.
class ArticleImageView : public QWidget {
    Q_OBJECT
public:
    static constexpr int fadeMs = 180;

    explicit ArticleImageView(QWidget* parent = nullptr);

    // Shows `image`, or clears the view at once for a null image. The same image again
    // changes nothing, not even a fade in progress.
    void setImage(const QImage& image);
    QImage image() const { return m_image; }
    // Shows `image` in place of the picture shown without fading it in again: the same picture
    // decoded sharper. Without a picture shown, as setImage().
    void replaceImage(const QImage& image);

    // Rounds the corners of the picture; 0 (the default) keeps them square.
    void setCornerRadius(qreal radius);

    // An image was set and has not faded in yet.
    bool pendingReveal() const { return m_pendingReveal; }
    bool isFading() const;
    // Runs the pending fade-in when some part of the view can be seen.
    void revealIfReady();

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    void watchScrollArea();
    void stopFade();

    QImage m_image;
    QPixmap m_scaled;  // m_image as drawn at the current size, made on first paint
    bool m_pendingReveal = false;
    qreal m_cornerRadius = 0;
    qreal m_opacity = 1.0;
    QVariantAnimation* m_fade;
    QPointer<QAbstractScrollArea> m_scrollArea;
    QList<QMetaObject::Connection> m_scrollConnections;
};
