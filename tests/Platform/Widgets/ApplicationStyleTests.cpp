#include "Platform/Widgets/ApplicationStyle.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <gtest/gtest.h>

namespace {

QImage painted(const QIcon& icon, int side, QIcon::Mode mode)
{
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    icon.paint(&painter, image.rect(), Qt::AlignCenter, mode);
    return image;
}

} // namespace

TEST(ApplicationStyle, TheOverflowIconLoadedLateLooksAsTheDesktopStyleDrawsIt)
{
    ApplicationStyle style(QApplication::style()->name());
    for (const QStyle::StandardPixmap which : {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_DialogOkButton}) {
        SCOPED_TRACE(int(which));
        const QIcon icon = style.standardIcon(which, nullptr, nullptr);
        const QIcon original = style.baseStyle()->standardIcon(which);
        ASSERT_FALSE(original.isNull());
        for (const int side : {16, 32}) {
            for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled}) {
                EXPECT_EQ(icon.actualSize(QSize(side, side), mode), original.actualSize(QSize(side, side), mode));
                EXPECT_EQ(icon.pixmap(side, mode).toImage(), original.pixmap(side, mode).toImage());
                EXPECT_EQ(painted(icon, side, mode), painted(original, side, mode));
            }
        }
    }
}
