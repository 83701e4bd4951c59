#include "support/ImageFixtures.h"

#include "Support/ImageDecoder.h"

#include <QBuffer>
#include <QImageWriter>
#include <gtest/gtest.h>

using testing_support::encoded;
using testing_support::solidImage;

namespace {

TEST(ImageDecoder, CoveringReducesToTheSmallestSizeThatStillCoversTheBox)
{
    struct Case {
        const char* name;
        QSize source;
        QSize box;
        QSize expected;
    };
    const Case cases[] = {
        { "wider than the box", { 1280, 720 }, { 768, 427 }, { 768, 432 } },
        { "taller than the box", { 1280, 720 }, { 400, 400 }, { 712, 400 } },
        { "just the box", { 1280, 720 }, { 1280, 720 }, { 1280, 720 } },
        { "short of the box on one side", { 800, 300 }, { 768, 427 }, { 800, 300 } },
        { "smaller than the box", { 300, 200 }, { 768, 427 }, { 300, 200 } },
        { "no box", { 1280, 720 }, {}, { 1280, 720 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage image = ImageDecoder::covering(encoded(solidImage(c.source.width(), c.source.height()), "jpeg"), c.box);
        EXPECT_EQ(image.size(), c.expected);
    }
    EXPECT_TRUE(ImageDecoder::covering("not a picture", QSize(10, 10)).isNull());
}

TEST(ImageDecoder, CoveringMeasuresATurnedPictureUpright)
{
    // Stored 200 by 100 with a tag that turns it a quarter: upright it is 100 by 200.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setTransformation(QImageIOHandler::TransformationRotate90);
    ASSERT_TRUE(writer.write(solidImage(200, 100)));

    EXPECT_EQ(ImageDecoder::covering(bytes, QSize()).size(), QSize(100, 200));
    EXPECT_EQ(ImageDecoder::covering(bytes, QSize(60, 20)).size(), QSize(60, 120));
}

} // namespace
