#pragma once

#include "UI/SignIn/MosaicArrangement.h"
#include "UI/SignIn/MosaicCards.h"

#include <QElapsedTimer>
#include <QHash>
#include <QImage>
#include <QCoro/QCoroTask>
#include <QPixmap>
#include <QSet>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <vector>

class QVariantAnimation;
class SignInShowcaseImages;

// The moving background of the sign-in screen: the showcase's cards in columns on a tilted
// plane, neighbouring columns drifting in opposite directions. One widget paints it all through
// one transform; each card is a cached bitmap. It drifts only while shown and while the desktop
// allows motion, repainting at most `framesPerSecond` times a second; otherwise no timer runs and
// every column rests at its phase. Decoration only: it takes no input and no focus.
class SignInMosaicView : public QWidget {
    Q_OBJECT
public:
    static constexpr int framesPerSecond = 30;
    static constexpr int crossFadeMs = 400;
    // Cards turned into the tilt per frame at most; the rest draw through the tilt meanwhile.
    static constexpr int spritesPerFrame = 12;
    // How far beyond the screen, along a column, a card is turned before it drifts into view.
    static constexpr double lookahead = 400;

    // `tiles` empty: placeholder cards. `reduceMotion` absent: the desktop's setting, followed
    // live. `images` absent: the program's store of showcase pictures.
    explicit SignInMosaicView(std::vector<ShowcaseTile> tiles, std::function<bool()> reduceMotion = {},
        SignInShowcaseImages* images = nullptr, QWidget* parent = nullptr);

    // New tiles replace the shown ones, cross-fading; an empty list or the same tiles change
    // nothing.
    void updateTiles(const std::vector<ShowcaseTile>& tiles);
    // Re-reads the motion setting: drift stops or starts at once.
    void updateDrift();

    bool isDrifting() const { return m_frameTimer.isActive(); }
    const std::vector<MosaicArrangement::Entry>& entries() const { return m_tiles; }
    const std::vector<MosaicArrangement::Column>& columns() const { return m_columns; }
    double builtSide() const { return m_builtSide; }
    // The picture a card shows for `url`, once it arrived.
    QImage picture(const QUrl& url) const { return m_pictures.value(url); }
    MosaicCards& cards() { return m_cards; }
    // The cards the last frame drew: those on screen, a card that shows twice counted twice.
    int drawnCards() const { return m_drawnCards; }

Q_SIGNALS:
    // A picture arrived and the mosaic will show it.
    void pictureArrived(const QUrl& url);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void buildIfNeeded();
    void loadPictures();
    QCoro::Task<void> loadPicture(QUrl url, int pixels);
    void paintMosaic(QPainter& painter);
    // The card as the tilt shows it, once made; null when absent and `mayMake` is false.
    QImage sprite(const QImage& card, const QTransform& tilt, bool mayMake);
    bool isDark() const;

    std::vector<MosaicArrangement::Entry> m_tiles;
    std::vector<MosaicArrangement::Column> m_columns;
    double m_builtSide = 0;
    std::function<bool()> m_reduceMotion;
    SignInShowcaseImages* m_images;
    QHash<QUrl, QImage> m_pictures;
    QSet<QUrl> m_requested;
    MosaicCards m_cards;
    QHash<qint64, QImage> m_sprites;  // by the card bitmap's cache key
    QTimer m_frameTimer;
    QElapsedTimer m_driftClock;
    int m_drawnCards = 0;
    QPixmap m_fadingFrame;
    QVariantAnimation* m_crossFade;
};
