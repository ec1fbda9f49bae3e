#pragma once
// The result pictures on disk: each written whole or not at all, and the
// picture folders kept at their keep counts.

#include <QFileInfoList>
#include <QImage>
#include <QString>

// The time in a picture's file name, "yyyy-MM-dd_hh.mm.ss" (after a region
// number and an underscore, when it has one).
extern const QString kPictureTimeFormat;

// Keeps at most keep - 1 "*.jpg" files in folder, to make room for the next
// picture. A picture's age is the time in its name (its file time when the
// name has none); pictures stamped later than now (the clock was set back
// since) go first, so the newest written is never the one removed. A
// temporary file a failed write left behind goes too.
void pruneJpegFolder(const QString &folder, int keep);

// Removes the temporary files ("*.jpg.tmp") a write cut short (a kill, a
// power cut) left in folder. Only for the folder's one writer.
void removeLeftoverPictureFiles(const QString &folder);

// The "*.jpg" pictures of folder, newest first in the order pruning keeps
// them (by the time in their names, not the file times, which a clock set
// back leaves out of order).
QFileInfoList picturesNewestFirst(const QString &folder);

// Encodes image as JPEG (default quality) and puts it at path whole: written
// to a temporary name beside it and renamed when complete, so a failed write
// leaves nothing. False with the reason in error.
bool writeJpegWhole(const QImage &image, const QString &path, QString *error);
