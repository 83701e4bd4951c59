#pragma once

#include "Networking/FrontTopChannel.h"
#include "UI/Foundation/TextBlock.h"

#include <QAbstractButton>
#include <QImage>
#include <QRectF>
#include <functional>
#include <vector>

// One of "Your top channels" on the front page, painted: the channel's name and description,
// how many feeds it has and up to five of their icons, in a framed box. A click opens it.
class FrontTopChannelCard : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int maximumIcons = 5;

    explicit FrontTopChannelCard(FrontTopChannel channel, QWidget* parent = nullptr);

    const FrontTopChannel& channel() const { return m_channel; }
    // Sizes the card for `width` (its origin stays) and returns its height.
    double arrange(double width);

    // Set by the owner: what opening the channel means.
    std::function<void()> onOpen;

    // The laid-out parts in the card's coordinates.
    const QRectF& nameFrame() const { return m_nameFrame; }
    const QRectF& descriptionFrame() const { return m_descriptionFrame; }
    const QRectF& countFrame() const { return m_countFrame; }
    std::vector<QRectF> iconFrames() const;
    const TextBlock& name() const { return m_name; }
    const QString& countText() const { return m_countText; }
    int iconCount() const { return int(m_icons.size()); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutFooter();

    FrontTopChannel m_channel;
    QString m_countText;
    std::vector<QImage> m_icons;
    TextBlock m_name;
    TextBlock m_description;
    TextBlock m_count;
    QRectF m_nameFrame;
    QRectF m_descriptionFrame;
    QRectF m_countFrame;
};
