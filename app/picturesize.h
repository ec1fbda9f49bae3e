#pragma once
// The picture sizes the monitor accepts from anything it does not control:
// a camera's reported size, a stream's frame header, an SDK record, the
// header of a stored picture. A size is checked before anything is
// allocated for it, so a peer or a file that reports nonsense costs one log
// line instead of the process.

#include <QImage>
#include <QSize>
#include <QString>

#include <cstdint>

enum class PictureKind {
    Thermal,  // a thermal sensor's picture
    Visible,  // a visible-light camera's picture, or a picture stored from one
};

struct PictureBounds {
    int maxSide;         // width and height, each
    int64_t maxPixels;   // width x height
};

// Thermal sensors stop at about 1920 x 1536; visible-light cameras at about
// 65 megapixels (4 bytes a pixel then still fit a 32-bit length).
PictureBounds pictureBounds(PictureKind kind);

// Whether width x height is a picture of that kind: both at least 1, each
// at most maxSide, the product at most maxPixels.
bool pictureSizeAllowed(int64_t width, int64_t height, PictureKind kind);

// "100000 x 100000 is no thermal picture size (at most 2048 x 2048 and
// 3145728 pixels)": the text of the log line of a refused size.
QString pictureSizeRefusal(int64_t width, int64_t height, PictureKind kind);

// The size a stored picture's header states, read without decoding the
// picture; an invalid size when the file cannot be read as a picture.
QSize storedPictureSize(const QString &path);

// Loads a stored picture whose header states an allowed size. Otherwise a
// null image, with the reason in why, before any pixel is allocated (a
// missing file included: why then says so).
QImage loadStoredPicture(const QString &path, PictureKind kind, QString *why = nullptr);
