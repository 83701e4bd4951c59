#pragma once

#include <QIcon>
#include <QIconEngine>
#include <QStyle>

// A standard icon of a style that is loaded only when it is first drawn or measured.
class DeferredStandardIcon final : public QIconEngine {
public:
    // `style` must outlive the icon.
    DeferredStandardIcon(const QStyle& style, QStyle::StandardPixmap which);

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QIconEngine* clone() const override;

private:
    const QIcon& icon();

    const QStyle& m_style;
    QStyle::StandardPixmap m_which;
    QIcon m_icon;
    bool m_loaded = false;
};
