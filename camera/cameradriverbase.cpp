/*
 * Passes whole frames from a producer thread to the GUI thread and supplies the drivers' shared
 * answers. setFrameSize must come first, as it sizes the buffer; publish then fills it and raises
 * the new-frame flag, and grabFrame copies it out and lowers the flag. The mutex guards buffer and
 * flag, while the atomic counter lets framesSince work without the lock. A frame that is not taken
 * in time is overwritten by the next but stays counted.
 */
#include "camera/cameradriverbase.h"

#include "app/picturesize.h"

#include <QDebug>

#include <cstring>

void FrameHandover::allocate(int frameLength)
{
    QMutexLocker lock(&m_mutex);
    m_buffer.assign(size_t(qMax(0, frameLength)), 0);
    m_newFrame = 0;
}

int FrameHandover::length() const
{
    return int(m_buffer.size());
}

bool FrameHandover::publish(const uchar *frame, int length)
{
    QMutexLocker lock(&m_mutex);
    // A refusal leaves buffer, counter and flag alone, so an earlier frame that still waits can be
    // taken.
    if (!frame || length != int(m_buffer.size())) {
        // Logged once per driver: the SDK may deliver at full frame rate.
        if (!m_refusalLogged.exchange(true))
            qWarning() << "camera frame refused: length" << length << "expected" << m_buffer.size();
        return false;
    }
    std::memcpy(m_buffer.data(), frame, size_t(length));
    m_counter.fetch_add(1, std::memory_order_relaxed);
    m_newFrame = 1;
    return true;
}

bool FrameHandover::take(uchar *destination)
{
    QMutexLocker lock(&m_mutex);
    const bool fresh = m_newFrame == 1;
    if (fresh && destination && !m_buffer.empty())
        std::memcpy(destination, m_buffer.data(), m_buffer.size());
    // The flag drops even for a null destination: such a call discards the waiting frame and
    // returns false.
    m_newFrame = 0;
    return fresh && destination;
}

bool FrameHandover::newFrameWaiting()
{
    QMutexLocker lock(&m_mutex);
    return m_newFrame == 1;
}

void FrameHandover::clearNewFrame()
{
    QMutexLocker lock(&m_mutex);
    m_newFrame = 0;
}

bool FrameHandover::framesSince(int *count)
{
    // With the counter at 12 and 9 at the previous call, this reports 3.
    const int now = m_counter.load(std::memory_order_relaxed);
    const int d = now - m_previousCounter;
    m_previousCounter = now;
    if (count)
        *count = d;
    return d != 0;
}

CameraDriverBase::CameraDriverBase() = default;

bool CameraDriverBase::grabFrame(uchar *destination)
{
    return m_frames.take(destination);
}

bool CameraDriverBase::framesSince(int *count)
{
    return m_frames.framesSince(count);
}

void CameraDriverBase::setMeasureObjects(QVariant objects, int)
{
    objects.clear();
}

void CameraDriverBase::queryMeasurement(QVariant request, QVariant *, int)
{
    request.clear();
}

void CameraDriverBase::setColorOutput(bool on)
{
    m_colorOutput = on;
}

void CameraDriverBase::imageSize(int *width, int *height)
{
    if (width)
        *width = m_width;
    if (height)
        *height = m_height;
}

QString CameraDriverBase::serialNumber()
{
    return m_device.serialText();
}

bool CameraDriverBase::deviceSizeUsable(int64_t width, int64_t height)
{
    if (pictureSizeAllowed(width, height, PictureKind::Visible))
        return true;
    qWarning().noquote() << "camera" << serialNumber() << "not opened: it reports"
                         << pictureSizeRefusal(width, height, PictureKind::Visible);
    return false;
}

void CameraDriverBase::setFrameSize(int width, int height)
{
    m_width = width;
    m_height = height;
    // Comes last because frameLength() reads the size just stored and the current colour setting;
    // a later setColorOutput does not resize the buffer.
    m_frames.allocate(frameLength());
}

int CameraDriverBase::frameLength() const
{
    const int pixels = m_width * m_height;
    return m_colorOutput ? pixels * 4 : pixels;
}
