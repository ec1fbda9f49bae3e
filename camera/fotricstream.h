#pragma once
// The raw 16-bit video of a Fotric camera, read on a thread of its own that
// hands every complete frame to a callback. The reader keeps reconnecting
// by itself until it is stopped, so a camera that comes back delivers
// frames again without the driver reopening it.

#include <QString>
#include <QThread>

#include <atomic>
#include <cstdint>
#include <vector>

// What the callback receives for status 0: width x height raw codes, row
// by row; valid only during the call.
struct FotricStreamFrame {
    const uint16_t *codes;
    int width;
    int height;
};

enum FotricStreamStatus : int {
    FOTRIC_STREAM_FRAME = 0,
    FOTRIC_STREAM_LOST = 1,  // the connection dropped (frame is null)
};

typedef void (*FotricStreamCallback)(int status, const FotricStreamFrame *frame, void *context);

class FotricStreamReader : public QThread
{
public:
    // Frames of another size than width x height are dropped; maxPacket is
    // the largest payload the reader skips over (a larger one means the
    // stream is out of step and the connection is made anew).
    FotricStreamReader(const QString &host, uint16_t port, const QString &path, int width, int height,
                       int maxPacket, FotricStreamCallback callback, void *context);
    ~FotricStreamReader() override;

    // Ends the thread and waits for it.
    void stop();

    int framesDelivered() const { return m_delivered.load(); }
    int framesDropped() const { return m_dropped.load(); }
    int connections() const { return m_connections.load(); }

    static constexpr int kHeaderSize = 16;
    static constexpr uint32_t kMagic = 0x57415246;  // "FRAW" little-endian

protected:
    void run() override;

private:
    // One connection: reads frames until it drops or the reader stops.
    void readConnection();
    // Waits up to ms, returning early when stopped.
    void pause(int ms);

    QString m_host;
    uint16_t m_port;
    QString m_path;
    int m_width = 0;
    int m_height = 0;
    int m_maxPacket = 0;
    FotricStreamCallback m_callback;
    void *m_context;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_delivered{0};
    std::atomic<int> m_dropped{0};
    std::atomic<int> m_connections{0};
    std::vector<uint16_t> m_codes;
};
