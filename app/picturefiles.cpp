#include "app/picturefiles.h"

#include "app/filesafety.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <vector>

const QString kPictureTimeFormat = QStringLiteral("yyyy-MM-dd_hh.mm.ss");

namespace {

// When a picture was taken: the time its name ends with (after a region
// number, if any), else the file's own time.
QDateTime pictureTime(const QFileInfo &file)
{
    const QString base = file.completeBaseName();
    const QDateTime named = QDateTime::fromString(base.right(19), kPictureTimeFormat);
    return named.isValid() ? named : file.lastModified();
}

} // namespace

QFileInfoList picturesNewestFirst(const QString &folder)
{
    struct Picture {
        QDateTime time;
        bool ahead;
        QFileInfo file;
    };
    const QDateTime now = QDateTime::currentDateTime();
    std::vector<Picture> pictures;
    for (const QFileInfo &file : QDir(folder).entryInfoList({QStringLiteral("*.jpg")}, QDir::Files)) {
        const QDateTime t = pictureTime(file);
        pictures.push_back({t, t > now, file});
    }
    // Those stamped after now count as the oldest of all.
    std::sort(pictures.begin(), pictures.end(), [](const Picture &a, const Picture &b) {
        if (a.ahead != b.ahead)
            return b.ahead;
        if (a.time != b.time)
            return a.ahead ? a.time < b.time : a.time > b.time;
        return a.file.fileName() > b.file.fileName();
    });
    QFileInfoList sorted;
    sorted.reserve(int(pictures.size()));
    for (const Picture &p : pictures)
        sorted << p.file;
    return sorted;
}

void removeLeftoverPictureFiles(const QString &folder)
{
    for (const QFileInfo &left : QDir(folder).entryInfoList({QStringLiteral("*.jpg.tmp")}, QDir::Files))
        QFile::remove(left.absoluteFilePath());
}

void pruneJpegFolder(const QString &folder, int keep)
{
    // Only this thread writes here: a temporary file now is one a kill left.
    removeLeftoverPictureFiles(folder);
    const QFileInfoList pictures = picturesNewestFirst(folder);
    for (int i = qMax(0, keep - 1); i < pictures.size(); ++i)
        QFile::remove(pictures.at(i).absoluteFilePath());
}

bool writeJpegWhole(const QImage &image, const QString &path, QString *error)
{
    // Encoded in memory, so the encoder never meets a failing disk.
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "JPG")) {
        *error = QStringLiteral("the picture cannot be encoded");
        return false;
    }
    buffer.close();
    return replaceFileWhole(path, jpeg, -1, error);
}
