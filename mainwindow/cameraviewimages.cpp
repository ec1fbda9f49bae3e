// Template images and ignore masks of a camera view: one folder per camera
// and group, "./cammer<camera><group>" (both 1-based), with the BMP files
// "template<n>.bmp" (n the slot from 0) and "ignorepoint.bmp".

#include "mainwindow/cammerwidget.h"

#include "app/params/sysparams.h"
#include "app/picturesize.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cstring>

// Moves pictures between BMP files and the view's gap-free pixel buffers. Loading takes a file
// through loadStoredPicture and a size check, then copyRows fills the buffer; saving wraps the
// buffer in an image with frameImage and writes that. Template slots carry a buffer and a used
// flag, and templateCount follows the flags, so code that sets a flag must also raise the count.
// TakeNewTemplateSlot only picks a slot, while SaveTemplateImage writes whichever slot it is
// given.
const QVector<QRgb> &greyPalette()
{
    // Built on the first call and shared afterwards. Entry i is the grey (i, i, i), so a pixel's
    // index is also its brightness.
    static const QVector<QRgb> table = [] {
        QVector<QRgb> t(256);
        for (int i = 0; i < 256; ++i)
            t[i] = qRgb(i, i, i);
        return t;
    }();
    return table;
}

// The colour result points into frame without copying, so frame must stay alive and unchanged
// while the image is in use. The grey result owns its pixels.
QImage frameImage(const uint8_t *frame, int width, int height, bool colour)
{
    if (colour)
        return QImage(frame, width, height, width * 4, QImage::Format_RGB32);
    // QImage pads 8-bit rows to a multiple of 4 bytes: a width of 641 takes 644 bytes per row. The
    // gap-free frame is therefore copied row by row instead of in one block.
    QImage image(width, height, QImage::Format_Indexed8);
    // An invalid size or a failed allocation gives a null image. Saving a null image fails, so the
    // callers report it as a write error.
    if (image.isNull())
        return image;
    image.setColorTable(greyPalette());
    // fill() leaves the row padding as it was.
    std::memset(image.bits(), 0, size_t(image.sizeInBytes()));
    for (int y = 0; y < height; ++y)
        std::memcpy(image.scanLine(y), frame + size_t(y) * size_t(width), size_t(width));
    return image;
}

namespace {

// Camera 0 and group 2 give "./cammer13", relative to the working directory.
QString groupFolder(int camera, int group)
{
    return QStringLiteral("./cammer%1%2").arg(camera + 1).arg(group + 1);
}

// Rows of an image of the frame size into a gap-free buffer; the file's
// rows may be padded.
void copyRows(const QImage &image, uint8_t *target, int bytesPerPixel)
{
    // Row length without padding, taken from the image and not from the target. Callers must
    // therefore compare the image size with the camera's before copying, or the target could
    // overflow.
    const size_t row = size_t(image.width()) * size_t(bytesPerPixel);
    for (int y = 0; y < image.height(); ++y)
        std::memcpy(target + size_t(y) * row, image.constScanLine(y), row);
}

// The slot a file name stands for: "template<n>.bmp" with n written as the
// program writes it (decimal, no sign, no leading zero); -1 for any other name.
int slotOfFileName(const QString &name)
{
    // At most nine digits, so toInt() cannot overflow. "template12.bmp" gives 12, while
    // "template07.bmp" and "template-1.bmp" do not match.
    static const QRegularExpression pattern(QStringLiteral("^template(0|[1-9][0-9]{0,8})\\.bmp$"));
    const QRegularExpressionMatch m = pattern.match(name);
    if (!m.hasMatch())
        return -1;
    return m.captured(1).toInt();
}

} // namespace

QString CammerWidget::templateFileName(int group, int slot) const
{
    return groupFolder(cameraIndex, group) + QStringLiteral("/template%1.bmp").arg(slot);
}

QString CammerWidget::ignoreMaskFileName(int group) const
{
    return groupFolder(cameraIndex, group) + QStringLiteral("/ignorepoint.bmp");
}

void CammerWidget::LoadTemplates()
{
    // Groups from g_detectGroupCount upwards are not touched and keep their buffers, flags and
    // count.
    const int groups = std::clamp(g_detectGroupCount, 0, 8);
    const int depth = colorOutput ? 32 : 8;
    for (int g = 0; g < groups; ++g) {
        templateCount[g] = 0;
        // The slots that have both a buffer and a flag; neither list is resized here.
        const int slotCount = int(std::min(templates[g].size(), templateValid[g].size()));
        for (int t = 0; t < slotCount; ++t) {
            std::vector<uint8_t> &buffer = templates[g][size_t(t)];
            // Buffer and flag are reset before the file is read, so every early continue below
            // leaves a full-size, empty slot marked unused.
            buffer.assign(size_t(frameBytes), 0);
            templateValid[g][size_t(t)] = 0;
            QString why;
            QImage image = loadStoredPicture(templateFileName(g, t), PictureKind::Visible, &why);
            if (image.isNull()) {
                // A slot without a file is normal and passes silently; only a file that exists but
                // cannot be used is logged.
                if (QFile::exists(templateFileName(g, t)))
                    qWarning().noquote() << "template not used:" << templateFileName(g, t) << why;
                releaseZeroPages(buffer);
                continue;
            }
            // The depth must match exactly: a grey picture is refused on a colour camera, not
            // converted.
            if (image.width() != imageWidth || image.height() != imageHeight || image.depth() != depth) {
                qWarning() << "template does not fit the camera:" << templateFileName(g, t) << image.width()
                           << image.height() << image.depth();
                releaseZeroPages(buffer);
                continue;
            }
            // Other 32-bit formats may order or use their bytes differently; frameImage reads
            // colour buffers as RGB32.
            if (depth == 32)
                image = image.convertToFormat(QImage::Format_RGB32);
            copyRows(image, buffer.data(), depth / 8);
            // Set only after the pixels are in place, so the count equals the number of usable
            // slots.
            templateValid[g][size_t(t)] = 1;
            ++templateCount[g];
        }
    }
}

void CammerWidget::LoadIgnoreMasks()
{
    // All eight groups get a mask, whatever g_detectGroupCount says. A mask has one byte per pixel
    // on colour cameras too, hence pixelCount and not frameBytes.
    for (int g = 0; g < 8; ++g) {
        ignoreMasks[g].assign(size_t(pixelCount), 0);
        QString why;
        QImage image = loadStoredPicture(ignoreMaskFileName(g), PictureKind::Visible, &why);
        if (image.isNull()) {
            if (QFile::exists(ignoreMaskFileName(g)))
                qWarning().noquote() << "ignore mask not used:" << ignoreMaskFileName(g) << why;
            releaseZeroPages(ignoreMasks[g]);
            continue;
        }
        if (image.width() != imageWidth || image.height() != imageHeight) {
            qWarning() << "ignore mask does not fit the camera, ignored:" << ignoreMaskFileName(g)
                       << image.width() << image.height();
            releaseZeroPages(ignoreMasks[g]);
            continue;
        }
        // Unlike a template, a mask of another depth is converted. An 8-bit file is copied as
        // stored.
        if (image.depth() != 8)
            image = image.convertToFormat(QImage::Format_Grayscale8);
        copyRows(image, ignoreMasks[g].data(), 1);
    }
}

bool CammerWidget::SaveTemplateImage(int group, int slot)
{
    // frameImage reads through a bare pointer, so the buffer's size has to be checked here. These
    // refusals return false without a log entry.
    if (group < 0 || group >= 8 || slot < 0 || size_t(slot) >= templates[group].size()
        || templates[group][size_t(slot)].size() < size_t(frameBytes) || pixelCount <= 0)
        return false;
    const QImage image = frameImage(templates[group][size_t(slot)].data(), imageWidth, imageHeight, colorOutput);
    const QString file = templateFileName(group, slot);
    if (!image.save(file, "BMP")) {
        qWarning() << "cannot write the template" << file;
        return false;
    }
    return true;
}

// Makes the current raw frame the template in slot 0 and also the compensated and displayed
// picture. If writing the file fails, the new template still applies in memory.
void CammerWidget::SaveReTrainImage(int group)
{
    if (group < 0 || group >= 8 || templates[group].empty() || rawFrame.size() < size_t(frameBytes))
        return;
    const size_t n = size_t(frameBytes);
    std::memcpy(compensatedFrame.data(), rawFrame.data(), n);
    inspectedIn = CompensatedBuffer;
    std::memcpy(displayFrame.data(), compensatedFrame.data(), n);
    std::memcpy(templates[group][0].data(), compensatedFrame.data(), n);
    // A group without a template has one from here on.
    if (!templateValid[group].empty() && templateValid[group][0] == 0) {
        // Counted only when the flag goes from 0 to 1, so sampling again does not count the slot
        // twice.
        templateValid[group][0] = 1;
        ++templateCount[group];
    }
    SaveTemplateImage(group, 0);
}

void CammerWidget::SaveIgnoreMask(int group)
{
    if (group < 0 || group >= 8 || ignoreMasks[group].size() < size_t(pixelCount) || pixelCount <= 0)
        return;
    // Grey even on a colour camera, as the mask has one byte per pixel.
    const QImage image = frameImage(ignoreMasks[group].data(), imageWidth, imageHeight, false);
    const QString file = ignoreMaskFileName(group);
    if (!image.save(file, "BMP"))
        qWarning() << "cannot write the ignore mask" << file;
}

// Returns the slot for a new template, or -1 if there is none to give. A free slot is flagged and
// counted here before it has pixels; filling the buffer and writing the file are left to the
// caller.
int CammerWidget::TakeNewTemplateSlot(int group)
{
    if (group < 0 || group >= 8)
        return -1;
    const int slotCount = std::min({g_maxTemplateCount, int(templates[group].size()),
                                int(templateValid[group].size())});
    if (slotCount <= 1)
        return -1;
    std::vector<int> &valid = templateValid[group];
    if (templateCount[group] < slotCount) {
        for (int n = 0; n < slotCount; ++n) {
            // The lowest free slot is taken first.
            if (valid[size_t(n)] == 0) {
                valid[size_t(n)] = 1;
                ++templateCount[group];
                return n;
            }
        }
    }
    // Every slot in use: the oldest file replaced, never slot 0 (only
    // re-sampling writes it) and never on a name that is no slot's.
    const QDir folder(groupFolder(cameraIndex, group));
    // QDir::Time puts the newest file first; Reversed turns that round, so the loop meets the
    // oldest first.
    const QFileInfoList files = folder.entryInfoList({QStringLiteral("template*.bmp")}, QDir::Files,
                                                     QDir::Time | QDir::Reversed);
    for (const QFileInfo &file : files) {
        const int n = slotOfFileName(file.fileName());
        // Skips both slot 0 and the -1 of a foreign name.
        if (n <= 0)
            continue;
        // A file beyond the usable slots is deleted and the last slot is given instead: with 5
        // slots and "template7.bmp" the oldest, that file goes and slot 4 is returned.
        if (n >= slotCount) {
            QFile::remove(file.filePath());
            return slotCount - 1;
        }
        return n;
    }
    // Reached when the slots are flagged as used but the folder holds no numbered file above slot
    // 0.
    qWarning() << "no template file to replace in" << folder.path() << "; taking the last slot";
    return slotCount - 1;
}
