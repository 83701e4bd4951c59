#pragma once

#include "Support/AppIcon.h"

#include <QAbstractButton>
#include <QImage>
#include <QUrl>
#include <functional>
#include <optional>

class QPainter;

// What the cards of the collections share: a button that paints itself (no bezel, no title),
// the pressed fill inside the card margins, the pointing-hand cursor, and pictures that are
// held only while the card is on screen, so a long collection keeps the memory of what shows.
class CollectionCard : public QAbstractButton {
    Q_OBJECT
public:
    explicit CollectionCard(QWidget* parent = nullptr);

    // Lays the card out for `width`, takes that width and the height it needs (its origin
    // stays) and returns the height.
    virtual qreal arrange(qreal width) = 0;

    // Whether the card is in or near the visible part of its collection. Coming on screen
    // loads the pictures; going off screen lets go of them.
    void setOnScreen(bool onScreen);
    bool isOnScreen() const { return m_onScreen; }
    // Whether the card holds a decoded picture now (cover or favicon).
    virtual bool holdsPictures() const = 0;

    // Called when the card gave up its cover, so the owner lays the collection out again.
    std::function<void()> onImageChanged;

    // The fill of a pressed card: the bounds inset sideways by the card margin less 20
    // (at least 8), rounded by 8.
    static QRectF pressedRect(const QRectF& bounds);

protected:
    // Starts the loads of the card's pictures; each answer goes through deliver().
    virtual void loadPictures() = 0;
    virtual void dropPictures() = 0;
    // Asks the shared image loader for `url`; `done` runs with the image (null on failure)
    // only while the card lives and stayed on screen since asking.
    void requestImage(const QUrl& url, std::function<void(const QImage&)> done);

    void paintPressed(QPainter& painter) const;
    // A favicon in `bounds`: the picture on its white disc, or `placeholder` tinted.
    void paintFavicon(QPainter& painter, const QRectF& bounds, const QImage& image, AppIcon placeholder) const;
    // A cover picture filling `bounds`, cropped to fill and rounded by 6.
    static void paintCover(QPainter& painter, const QRectF& bounds, const QImage& image);

    void paintEvent(QPaintEvent* event) override;
    // Paints the card's content over the pressed fill.
    virtual void paintContent(QPainter& painter) = 0;

private:
    bool m_onScreen = false;
    // Advanced whenever the card leaves the screen, so answers asked for before are dropped.
    int m_pictureEpoch = 0;
};
