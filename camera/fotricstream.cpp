#include "camera/fotricstream.h"

#include "app/picturesize.h"

#include <QDebug>
#include <QTcpSocket>
#include <QtEndian>

#include <cstring>

// The stream protocol between the camera and the reader:
//   reader -> camera: the stream path and a line feed ("/video/raw\n").
//   camera -> reader: frames, back to back, each
//     header, 16 bytes, little-endian: magic "FRAW", uint32 width,
//     uint32 height, uint32 length (payload bytes, width x height x 2);
//     payload: width x height uint16 raw codes, little-endian, row by row.
// A frame of another size than the session's is skipped; a header without
// the magic or with a length above the largest packet ends the connection,
// since the reader can no longer find the next frame.

namespace {

// Reads exactly n bytes; false when the reader stops or the connection drops.
bool readExactly(QTcpSocket &socket, char *out, qint64 n, const std::atomic<bool> &stop)
{
    qint64 done = 0;
    while (done < n) {
        if (stop.load())
            return false;
        if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(100)) {
            if (socket.state() != QAbstractSocket::ConnectedState)
                return false;
            continue;
        }
        const qint64 got = socket.read(out + done, n - done);
        if (got < 0)
            return false;
        done += got;
    }
    return true;
}

bool skipBytes(QTcpSocket &socket, qint64 n, const std::atomic<bool> &stop)
{
    char scratch[4096];
    while (n > 0) {
        const qint64 part = qMin<qint64>(n, sizeof(scratch));
        if (!readExactly(socket, scratch, part, stop))
            return false;
        n -= part;
    }
    return true;
}

} // namespace

FotricStreamReader::FotricStreamReader(const QString &host, uint16_t port, const QString &path, int width,
                                       int height, int maxPacket, FotricStreamCallback callback, void *context)
    : m_host(host), m_port(port), m_path(path), m_callback(callback), m_context(context)
{
    // No buffer for a size no sensor has: every frame is then dropped.
    if (pictureSizeAllowed(width, height, PictureKind::Thermal)) {
        m_width = width;
        m_height = height;
    }
    m_maxPacket = qMax(maxPacket, m_width * m_height * 2);
    m_codes.assign(size_t(m_width) * size_t(m_height), 0);
}

FotricStreamReader::~FotricStreamReader()
{
    stop();
}

void FotricStreamReader::stop()
{
    m_stop = true;
    wait();
}

void FotricStreamReader::pause(int ms)
{
    for (int waited = 0; waited < ms && !m_stop.load(); waited += 50)
        msleep(50);
}

void FotricStreamReader::run()
{
    bool failureLogged = false;
    while (!m_stop.load()) {
        QTcpSocket socket;
        socket.connectToHost(m_host, m_port);
        if (!socket.waitForConnected(1000)) {
            if (!failureLogged)
                qWarning().noquote() << "thermal stream" << m_host << m_port << "cannot connect:"
                                     << socket.errorString() << "(retrying every second)";
            failureLogged = true;
            pause(1000);
            continue;
        }
        failureLogged = false;
        ++m_connections;
        qInfo().noquote() << "thermal stream" << m_host << "connected";
        socket.write(m_path.toUtf8() + '\n');
        socket.waitForBytesWritten(1000);

        bool mismatchLogged = false;
        while (!m_stop.load()) {
            uchar header[kHeaderSize];
            if (!readExactly(socket, reinterpret_cast<char *>(header), kHeaderSize, m_stop))
                break;
            const uint32_t magic = qFromLittleEndian<quint32>(header);
            const uint32_t width = qFromLittleEndian<quint32>(header + 4);
            const uint32_t height = qFromLittleEndian<quint32>(header + 8);
            const uint32_t length = qFromLittleEndian<quint32>(header + 12);
            if (magic != kMagic || length > uint32_t(m_maxPacket)) {
                qWarning().noquote() << "thermal stream" << m_host << "out of step (magic" << Qt::hex << magic
                                     << Qt::dec << "length" << length << "): reconnecting";
                break;
            }
            const bool fits = int64_t(width) == m_width && int64_t(height) == m_height
                              && int64_t(length) == int64_t(m_width) * m_height * 2 && !m_codes.empty();
            if (!fits) {
                if (!mismatchLogged)
                    qWarning().noquote() << "thermal stream" << m_host << "frame" << width << "x" << height
                                         << "length" << length << "does not match" << m_width << "x" << m_height
                                         << ": dropped";
                mismatchLogged = true;
                ++m_dropped;
                if (!skipBytes(socket, length, m_stop))
                    break;
                continue;
            }
            if (!readExactly(socket, reinterpret_cast<char *>(m_codes.data()), length, m_stop))
                break;
#if Q_BYTE_ORDER == Q_BIG_ENDIAN
            for (uint16_t &c : m_codes)
                c = qFromLittleEndian(c);
#endif
            const FotricStreamFrame frame{m_codes.data(), m_width, m_height};
            if (m_callback)
                m_callback(FOTRIC_STREAM_FRAME, &frame, m_context);
            ++m_delivered;
        }
        if (m_stop.load())
            break;
        qWarning().noquote() << "thermal stream" << m_host << "lost";
        if (m_callback)
            m_callback(FOTRIC_STREAM_LOST, nullptr, m_context);
        pause(1000);
    }
}
