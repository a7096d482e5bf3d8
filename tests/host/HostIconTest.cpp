/*
 * Checks which picture file an icon uses for a requested size, and that it opens the file no
 * earlier than the request. Each picture is a square of a single colour, so the centre pixel tells
 * which file a pixmap came from. One file is deleted after the icon is built but before any pixmap
 * is asked for, which would expose early reading.
 */
#include "HostIcon.h"

#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using kelvo::host::LazyFileIcon;

namespace {

QString WritePicture(const QTemporaryDir& Dir, int Side, Qt::GlobalColor Colour)
{
    QImage image(Side, Side, QImage::Format_ARGB32);
    image.fill(Colour);
    const QString path = Dir.filePath(QStringLiteral("%1.png").arg(Side));
    EXPECT_TRUE(image.save(path));
    return path;
}

QRgb CentreOf(const QPixmap& Pixmap)
{
    const QImage image = Pixmap.toImage();
    return image.pixel(image.width() / 2, image.height() / 2);
}

} // namespace

TEST(HostIconTest, EachSizeComesFromTheSmallestPictureThatServesItReadWhenAsked)
{
    // Must outlive the requests below, as its destructor deletes the pictures.
    QTemporaryDir dir;
    const QString small = WritePicture(dir, 16, Qt::red);
    const QString middle = WritePicture(dir, 32, Qt::green);
    const QString large = WritePicture(dir, 64, Qt::blue);
    const QIcon icon = LazyFileIcon({ { 16, small }, { 32, middle }, { 64, large } });
    EXPECT_EQ(icon.availableSizes(), (QList<QSize> { { 16, 16 }, { 32, 32 }, { 64, 64 } }));

    // Nothing is read up front: a picture removed before it is asked for is
    // missed, while the others still come.
    ASSERT_TRUE(QFile::remove(middle));

    const struct {
        int asked;
        QSize got;
        QRgb colour;
    } cases[] = {
        { 16, { 16, 16 }, qRgb(255, 0, 0) },
        { 12, { 12, 12 }, qRgb(255, 0, 0) }, // scaled down, never up
        { 48, { 48, 48 }, qRgb(0, 0, 255) },
        { 100, { 64, 64 }, qRgb(0, 0, 255) }, // the largest there is
    };
    for (const auto& c : cases) {
        const QPixmap pm = icon.pixmap(QSize(c.asked, c.asked));
        // Compared without the device pixel ratio, so the expected sizes also hold on a scaled
        // screen.
        EXPECT_EQ(pm.deviceIndependentSize().toSize(), c.got) << c.asked;
        EXPECT_EQ(CentreOf(pm), c.colour) << c.asked;
    }
    // 24 is too large for the 16 picture, so the deleted 32 is the one chosen; the 64 does not
    // stand in for it.
    EXPECT_TRUE(icon.pixmap(QSize(24, 24)).isNull()) << "the 32-pixel picture was read before it was asked for";
}
