#pragma once
// What every streaming driver shares: the hand-over of the newest frame
// from the producer thread (the vendor SDK's callback thread or the driver's
// own thread) to the GUI thread, and the answers that are the same for all
// visible-light drivers. The thermal drivers override the measurement pair.

#include "camera/camerainterface.h"

#include <QMutex>

#include <atomic>
#include <cstdint>
#include <type_traits>
#include <vector>

// The newest complete frame of one driver. The producer writes a whole
// frame under the driver's own mutex; grabFrame copies it under the same
// mutex, so a frame is never seen half written.
class FrameHandover
{
public:
    // Sizes the buffer (zero-filled) and forgets any pending frame.
    void allocate(int frameLength);
    int length() const;

    // Producer side: copies one complete frame, counts it and flags it new.
    // A frame of another length than the buffer is refused (false) so that
    // a short or garbled delivery cannot tear the buffer.
    bool publish(const uchar *frame, int length);

    // Producer side for drivers that convert straight into the buffer:
    // write(buffer, length) runs under the lock, then the frame counts. A
    // writer that returns false (its conversion failed before it wrote)
    // publishes nothing.
    template <typename Writer>
    void publishWith(Writer &&write)
    {
        QMutexLocker lock(&m_mutex);
        if constexpr (std::is_same_v<decltype(write(m_buffer.data(), 0)), bool>) {
            if (!write(m_buffer.data(), int(m_buffer.size())))
                return;
        } else {
            write(m_buffer.data(), int(m_buffer.size()));
        }
        m_counter.fetch_add(1, std::memory_order_relaxed);
        m_newFrame = 1;
    }

    // GUI side: copies the frame when a new one arrived since the last
    // take and clears the flag; false (destination untouched) otherwise.
    bool take(uchar *destination);

    // Whether a frame waits that take() has not copied yet; clearing it
    // forgets that frame (a driver that declares its camera lost).
    bool newFrameWaiting();
    void clearNewFrame();

    // Frames written since the previous call; true when any.
    bool framesSince(int *count);
    int frameCounter() const { return m_counter.load(std::memory_order_relaxed); }

private:
    QMutex m_mutex;
    std::vector<uchar> m_buffer;
    int m_newFrame = 0;  // guarded by m_mutex
    std::atomic<int> m_counter{0};
    int m_previousCounter = 0;  // GUI thread only
    std::atomic<bool> m_refusalLogged{false};
};

class CameraDriverBase : public CameraInterface
{
    Q_OBJECT
public:
    CameraDriverBase();

    bool grabFrame(uchar *destination) override;
    bool framesSince(int *count) override;
    // Visible-light drivers take no measurement rules and answer no query:
    // the variant is released and the reply stays invalid.
    void setMeasureObjects(QVariant objects, int flag) override;
    void queryMeasurement(QVariant request, QVariant *reply, int flag) override;
    void reservedOp() override {}
    void setReservedOption(bool) override {}
    void loadNextImage() override {}
    void setColorOutput(bool on) override;
    bool isColorOutput() override { return m_colorOutput; }
    void imageSize(int *width, int *height) override;
    QString serialNumber() override;
    bool isConnected() override { return m_connected.load(); }

protected:
    // Sets the size read from the device and sizes the hand-over buffer.
    void setFrameSize(int width, int height);
    // Whether the size the device's own record states is a camera's; a
    // refused one is logged (the caller closes the device and fails).
    bool deviceSizeUsable(int64_t width, int64_t height);
    int frameLength() const;

    int m_width = 1920;
    int m_height = 1080;
    bool m_colorOutput = false;
    std::atomic<bool> m_connected{false};  // written by SDK callbacks
    FrameHandover m_frames;
};
