/*
 * Decides which picture sizes are accepted and loads stored pictures within them. pictureBounds()
 * gives the limits of a kind, pictureSizeAllowed() tests a size against them, and
 * loadStoredPicture() asks the header first and decodes only what passes.
 */
#include "app/picturesize.h"

#include <QImageReader>

PictureBounds pictureBounds(PictureKind kind)
{
    switch (kind) {
    case PictureKind::Thermal:
        return {2048, int64_t(2048) * 1536};
    case PictureKind::Visible:
        break;
    }
    return {16384, int64_t(1) << 26};
}

bool pictureSizeAllowed(int64_t width, int64_t height, PictureKind kind)
{
    const PictureBounds b = pictureBounds(kind);
    // The sides are tested before the product, so the multiplication sees at most 16384 x 16384
    // and cannot overflow. A thermal 2048 x 2048 passes both sides and still fails: 4194304 pixels
    // against 3145728.
    return width >= 1 && height >= 1 && width <= b.maxSide && height <= b.maxSide && width * height <= b.maxPixels;
}

QString pictureSizeRefusal(int64_t width, int64_t height, PictureKind kind)
{
    const PictureBounds b = pictureBounds(kind);
    return QStringLiteral("%1 x %2 is no %3 picture size (at most %4 x %4 and %5 pixels)")
        .arg(width)
        .arg(height)
        .arg(kind == PictureKind::Thermal ? QStringLiteral("thermal") : QStringLiteral("camera"))
        .arg(b.maxSide)
        .arg(b.maxPixels);
}

QSize storedPictureSize(const QString &path)
{
    QImageReader reader(path);
    return reader.canRead() ? reader.size() : QSize();
}

QImage loadStoredPicture(const QString &path, PictureKind kind, QString *why)
{
    QImageReader reader(path);
    const QSize size = reader.canRead() ? reader.size() : QSize();
    // An unreadable file leaves the default QSize, -1 x -1, which is invalid.
    if (!size.isValid()) {
        if (why)
            *why = QStringLiteral("cannot be read as a picture: ") + reader.errorString();
        return QImage();
    }
    if (!pictureSizeAllowed(size.width(), size.height(), kind)) {
        if (why)
            *why = pictureSizeRefusal(size.width(), size.height(), kind);
        return QImage();
    }
    QImage image;
    // A good header does not promise good data, so decoding can still fail here.
    if (!reader.read(&image) && why)
        *why = QStringLiteral("cannot be read: ") + reader.errorString();
    return image;
}
