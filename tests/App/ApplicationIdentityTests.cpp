#include "App/QuenlarkApplication.h"

#include <QFile>
#include <QImage>
#include <gtest/gtest.h>

namespace {

// The value of `key` in the [Desktop Entry] group of the entry at `path`.
QString entryValue(const QString& path, const QString& key)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.startsWith(key.toUtf8() + '='))
            return QString::fromUtf8(line.mid(key.size() + 1));
    }
    return {};
}

// Pixels of `image` that are not see-through.
int opaquePixels(const QImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            count += qAlpha(image.pixel(x, y)) > 200 ? 1 : 0;
    }
    return count;
}

} // namespace

// The desktop pairs a window with its entry, and takes the entry's icon, by one id: the
// Wayland app id (the desktop file name the application sets) must be the entry's file name
// and its icon's name.
TEST(ApplicationIdentity, TheEntryTheIconAndTheWindowsCarryOneId)
{
    const QString id = QuenlarkApplication::desktopEntryId();
    EXPECT_FALSE(id.isEmpty());
    EXPECT_FALSE(id.endsWith(QStringLiteral(".desktop"))) << "Qt would drop the suffix from the app id";
    EXPECT_EQ(entryValue(QStringLiteral(QUENLARK_DESKTOP_ENTRY), QStringLiteral("Icon")), id);

    const QString previous = QGuiApplication::desktopFileName();
    QGuiApplication::setDesktopFileName(id);
    EXPECT_EQ(QGuiApplication::desktopFileName(), id);
    QGuiApplication::setDesktopFileName(previous);
}

// The icon is drawn at the sizes the title bar, the window list and the About box ask for,
// not Qt's placeholder: opaque where the tile is, see-through at the corners.
TEST(ApplicationIdentity, TheApplicationIconDrawsAtEverySize)
{
    const QIcon icon = QuenlarkApplication::applicationIcon();
    ASSERT_FALSE(icon.isNull());
    for (const int size : {16, 24, 32, 48, 64, 256}) {
        SCOPED_TRACE(size);
        const QImage image = icon.pixmap(size, size).toImage();
        ASSERT_EQ(image.size(), QSize(size, size));
        EXPECT_GT(opaquePixels(image), size * size / 2);
        EXPECT_LT(qAlpha(image.pixel(0, 0)), 60);
        // The mark's ring, dark on the light tile, passes above the middle.
        const QColor middle = image.pixelColor(int(size * 0.473), int(size * 0.268));
        const QColor tile = image.pixelColor(size / 5, size / 5);
        EXPECT_GT(tile.lightness() - middle.lightness(), 0) << "tile " << tile.name().toStdString() << " mark " << middle.name().toStdString();
    }
}
