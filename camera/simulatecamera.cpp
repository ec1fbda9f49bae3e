/*
 * Serves bitmap files as camera frames from a single buffer, m_frame, in grey or 32-bit colour.
 * Pictures reach it through loadFile(), which checks the size and lets imageToFrame() convert the
 * pixels; the request path alternates between two numbered files, while the folder path picks up
 * whichever bitmap is newest. grabFrame() looks at the folder first and then copies the buffer
 * out. open() must come before the first grab that is to deliver pixels, because an empty buffer
 * is neither refreshed nor copied.
 */
#include "camera/simulatecamera.h"

#include "app/picturesize.h"
#include "inspection/imageutils.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>

#include <cstring>

namespace {

// An 8-bit image whose colour table maps every index to that grey level.
bool isGreyIndexed(const QImage &image)
{
    if (image.format() == QImage::Format_Grayscale8)
        return true;
    // An indexed image without a colour table gives its indices no defined grey level, so it takes
    // the converting path.
    if (image.format() != QImage::Format_Indexed8 || image.colorCount() == 0)
        return false;
    const QVector<QRgb> table = image.colorTable();
    // The table may have fewer than 256 entries; just the existing ones are compared.
    for (int i = 0; i < table.size(); ++i) {
        const QRgb c = table[i];
        if (qRed(c) != i || qGreen(c) != i || qBlue(c) != i)
            return false;
    }
    return true;
}

} // namespace

SimulateCamera::SimulateCamera()
{
    m_device.iid = iid();
}

QString SimulateCamera::bitmapPath(int deviceIndex, int imageNumber)
{
    // Device 1 with picture 0 gives 10 x 1 + 15 = 25, hence cammer25/template0.bmp. folderPath()
    // repeats this formula, so change both together.
    return QStringLiteral("cammer%1/template%2.bmp").arg(10 * deviceIndex + 15).arg(imageNumber);
}

bool SimulateCamera::imageToFrame(const QImage &image, bool colour, uchar *frame, int frameLength)
{
    const int w = kWidth;
    const int h = kHeight;
    if (image.isNull() || image.width() != w || image.height() != h || !frame)
        return false;
    // A frame needs 1920 x 1080 = 2,073,600 bytes in grey and 8,294,400 in colour; a shorter
    // buffer is refused before anything is written.
    if (frameLength < (colour ? 4 : 1) * w * h)
        return false;

    // Rows are copied one by one: a file's rows may be padded or packed.
    if (!colour && isGreyIndexed(image)) {
        for (int y = 0; y < h; ++y)
            std::memcpy(frame + size_t(y) * size_t(w), image.constScanLine(y), size_t(w));
        return true;
    }
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    if (colour) {
        for (int y = 0; y < h; ++y)
            rgb888ToRgb32(frame + size_t(y) * size_t(w) * 4, rgb.constScanLine(y), w, 1);
        return true;
    }
    // rgb32ToGray() is fed four-byte pixels, so each row passes through this one reused 7,680-byte
    // buffer.
    std::vector<uint8_t> row(size_t(w) * 4);
    for (int y = 0; y < h; ++y) {
        rgb888ToRgb32(row.data(), rgb.constScanLine(y), w, 1);
        rgb32ToGray(frame + size_t(y) * size_t(w), row.data(), w, 1);
    }
    return true;
}

bool SimulateCamera::open()
{
    m_pixelCount = kWidth * kHeight;
    m_frameLength = m_colorOutput ? m_pixelCount * 4 : m_pixelCount;
    // Zero-filled, so a frame grabbed before the first bitmap is defined;
    // then the first picture, so that the view shows the mould from the
    // start. The sequence of the manual capture is not advanced by it.
    m_frame.assign(size_t(m_frameLength), 0);
    loadImage(m_imageCounter, false);
    // What is in the folder now is no change to follow.
    m_newestSeen = 0;
    // QDir::Time sorts the newest file first, so first() gives the latest modification time.
    const QFileInfoList files = QDir(folderPath()).entryInfoList({QStringLiteral("*.bmp")}, QDir::Files, QDir::Time);
    if (!files.isEmpty())
        m_newestSeen = files.first().lastModified().toMSecsSinceEpoch();
    // Succeeds even when no picture could be loaded; the frame then stays all zeros.
    return true;
}

void SimulateCamera::setColorOutput(bool on)
{
    m_colorOutput = on;
    // m_pixelCount has its value from construction, so this also works before open().
    m_frameLength = on ? m_pixelCount * 4 : m_pixelCount;
    // After open the buffer follows the format, so a grab never copies more
    // than the caller sized for it.
    if (!m_frame.empty() && int(m_frame.size()) != m_frameLength)
        m_frame.assign(size_t(m_frameLength), 0);
}

void SimulateCamera::imageSize(int *width, int *height)
{
    if (width)
        *width = kWidth;
    if (height)
        *height = kHeight;
}

void SimulateCamera::loadNextImage()
{
    // Keeps the number to load before the toggle: the first call loads 0 and leaves 1 for the
    // next. The sequence moves on even if the load fails.
    const int counter = m_imageCounter;
    m_imageCounter = m_imageCounter == 0 ? 1 : 0;
    loadImage(counter, true);
}

QString SimulateCamera::folderPath() const
{
    return QStringLiteral("cammer%1").arg(10 * m_device.index + 15);
}

void SimulateCamera::followFolder()
{
    const QFileInfoList files = QDir(folderPath()).entryInfoList({QStringLiteral("*.bmp")}, QDir::Files, QDir::Time);
    if (files.isEmpty())
        return;
    const qint64 newest = files.first().lastModified().toMSecsSinceEpoch();
    // Equal times count as seen, so an unchanged folder costs a listing but no reload.
    if (newest <= m_newestSeen)
        return;
    // Recorded before the load, so an unusable file is reported once and not at every grab; it is
    // tried again when its modification time advances.
    m_newestSeen = newest;
    if (loadFile(files.first().filePath(), false))
        qInfo().noquote() << QStringLiteral("模拟相机图片:") << files.first().filePath();
}

bool SimulateCamera::loadImage(int counter, bool warnMissing)
{
    return loadFile(bitmapPath(m_device.index, counter), warnMissing);
}

bool SimulateCamera::loadFile(const QString &path, bool warnMissing)
{
    if (!QFile::exists(path)) {
        if (warnMissing)
            qWarning().noquote() << QStringLiteral("模拟相机图片不存在:") << path;
        return false;
    }
    QString why;
    const QImage image = loadStoredPicture(path, PictureKind::Visible, &why);
    if (image.isNull() || image.width() != kWidth || image.height() != kHeight) {
        qWarning().noquote() << QStringLiteral("模拟相机图片无法使用:") << path << image.size() << why;
        return false;
    }
    // Lets a picture be loaded before open(), in the format chosen so far.
    if (m_frame.empty())
        m_frame.assign(size_t(m_frameLength), 0);
    return imageToFrame(image, m_colorOutput, m_frame.data(), m_frameLength);
}

bool SimulateCamera::grabFrame(uchar *destination)
{
    if (!m_frame.empty())
        followFolder();
    // Copies the whole buffer, so the destination must hold width x height bytes in grey or four
    // times that in colour.
    if (destination && !m_frame.empty())
        std::memcpy(destination, m_frame.data(), m_frame.size());
    const bool fresh = m_newFrame != 0;
    m_newFrame = 0;
    return fresh;
}

QList<DeviceInfo *> SimulateCamera::enumerateDevices()
{
    QList<DeviceInfo *> devices;
    for (int i = 0; i < 2; ++i) {
        // The list holds raw pointers that this class neither keeps nor deletes.
        auto *d = new DeviceInfo;
        d->index = i;
        d->iid = iid();
        devices.append(d);
    }
    return devices;
}

CameraInterface *SimulateCamera::createInstance(DeviceInfo device)
{
    auto *camera = new SimulateCamera;
    // The index in this record selects the folder that the new camera reads.
    camera->m_device = device;
    camera->m_device.iid = camera->iid();
    return camera;
}
