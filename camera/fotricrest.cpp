/*
 * A small blocking HTTP client for JSON requests to a camera, with helpers that read JSON values
 * leniently. Each request opens its own connection, sends, reads the whole reply and closes. One
 * member buffer carries the request body out and the reply body back, with m_length telling how
 * much of it counts, so a client handles one request at a time. The login header is shared by all
 * clients and guarded by a mutex.
 */
#include "camera/fotricrest.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QMutex>
#include <QTcpSocket>

#include <cstring>
#include <sstream>

uint16_t g_fotricRestPort = 10080;
uint16_t g_fotricStreamPort = 10081;

namespace {

QMutex g_authMutex;
QByteArray g_authHeader;  // "Basic ..." or empty; never logged

// Returns a copy, so the lock is not held while the request is on the network.
QByteArray authorizationHeader()
{
    QMutexLocker lock(&g_authMutex);
    return g_authHeader;
}

constexpr int kMaxHeaderBytes = 8192;

int remaining(const QElapsedTimer &clock, int timeoutMs)
{
    // At least 1, because Qt takes -1 as waiting without limit: with a time-out of 3000 and 3200
    // elapsed, the difference of -200 becomes 1.
    return qMax(1, timeoutMs - int(clock.elapsed()));
}

// Reads more bytes into data; false on time-out or a closed connection
// without new bytes.
bool readMore(QTcpSocket &socket, QByteArray &data, const QElapsedTimer &clock, int timeoutMs)
{
    if (socket.bytesAvailable() == 0) {
        if (clock.elapsed() >= timeoutMs)
            return false;
        // Bytes that are there after a failed wait still count, so the end of a reply is not lost
        // when the connection closes.
        if (!socket.waitForReadyRead(remaining(clock, timeoutMs)) && socket.bytesAvailable() == 0)
            return false;
    }
    data += socket.readAll();
    return true;
}

struct ReplyHead {
    int status = REST_NO_ANSWER;
    // -1 means that the reply named no length.
    qint64 contentLength = -1;
    bool chunked = false;
};

bool parseHead(const QByteArray &head, ReplyHead *out)
{
    // Split at the line feed only; trimming each line removes the carriage return. "HTTP/1.1 200
    // OK" gives status 200. Lines without a header name are skipped, but an unreadable content
    // length rejects the whole head.
    const QList<QByteArray> lines = head.split('\n');
    if (lines.isEmpty())
        return false;
    const QList<QByteArray> statusLine = lines.first().trimmed().split(' ');
    if (statusLine.size() < 2 || !statusLine[0].startsWith("HTTP/1."))
        return false;
    bool ok = false;
    const int status = statusLine[1].toInt(&ok);
    if (!ok || status < 100 || status > 999)
        return false;
    out->status = status;
    for (int i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const int colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (name == "content-length") {
            const qint64 n = value.toLongLong(&ok);
            if (!ok || n < 0)
                return false;
            out->contentLength = n;
        } else if (name == "transfer-encoding" && value.toLower().contains("chunked")) {
            out->chunked = true;
        }
    }
    return true;
}

// Decodes a complete chunked body; false while it is still incomplete or
// when it is malformed (*bad set then).
bool decodeChunked(const QByteArray &raw, QByteArray *body, bool *bad)
{
    // Each call decodes again from the first byte, so a partial result of the previous call must
    // go. For "5\r\nhello\r\n0\r\n\r\n" the data starts at 3, the next size line at 10, and the
    // size 0 there ends the body.
    body->clear();
    int pos = 0;
    for (;;) {
        const int lineEnd = raw.indexOf("\r\n", pos);
        if (lineEnd < 0)
            return false;
        bool ok = false;
        const QByteArray sizeText = raw.mid(pos, lineEnd - pos).split(';').first().trimmed();
        const qint64 size = sizeText.toLongLong(&ok, 16);
        if (!ok || size < 0) {
            *bad = true;
            return false;
        }
        pos = lineEnd + 2;
        if (size == 0)
            return true;
        // Tested before asking whether the chunk has arrived, so an oversized one ends the
        // decoding without waiting for its data.
        if (body->size() + size > RestClient::kBufferSize) {
            body->resize(RestClient::kBufferSize + 1);  // marks the overflow
            return true;
        }
        if (raw.size() < pos + size + 2)
            return false;
        body->append(raw.mid(pos, int(size)));
        pos += int(size) + 2;
    }
}

} // namespace

void restSetAuthorization(const QString &user, const QString &password)
{
    QMutexLocker lock(&g_authMutex);
    // An empty user removes the header, and requests then go out without a login. A change applies
    // from the next request on.
    if (user.isEmpty())
        g_authHeader.clear();
    else
        g_authHeader = "Basic " + (user.toUtf8() + ':' + password.toUtf8()).toBase64();
}

std::string compactJson(const Json::Value &value)
{
    Json::StreamWriterBuilder builder;
    // No indentation puts the whole value on one line; the line feed added below counts towards
    // the body length.
    builder["indentation"] = "";
    builder["emitUTF8"] = true;
    // 0.95 goes out as 0.95, not as its 17-digit binary neighbour.
    builder["precision"] = 15;
    return Json::writeString(builder, value) + "\n";
}

const Json::Value &jsonMember(const Json::Value &value, const char *key)
{
    // A missing key or a non-object yields this shared null, so lookups can be nested without
    // checks. A found member is a reference into value and lives only as long as that does.
    static const Json::Value null;
    if (!value.isObject())
        return null;
    const Json::Value *found = value.find(key, key + std::strlen(key));
    return found ? *found : null;
}

int jsonInt(const Json::Value &value)
{
    if (value.isInt())
        return value.asInt();
    if (value.isDouble() || value.isUInt() || value.isInt64() || value.isUInt64()) {
        // 3.9 becomes 3. A number outside the int range, such as 3000000000, fails the test and
        // ends as 0, like a text.
        const double d = value.asDouble();
        if (d >= -2147483648.0 && d <= 2147483647.0)
            return int(d);
    }
    if (value.isBool())
        return value.asBool() ? 1 : 0;
    return 0;
}

double jsonDouble(const Json::Value &value)
{
    if (value.isNumeric())
        return value.asDouble();
    return 0.0;
}

RestClient::RestClient(const QString &host, uint16_t port)
    : m_host(host), m_port(port), m_reader(Json::CharReaderBuilder().newCharReader())
{
    std::memset(m_buffer, 0, sizeof(m_buffer));
}

RestClient::~RestClient() = default;

void RestClient::setTimeout(int ms)
{
    // Zero or a negative value restores the default.
    m_timeoutMs = ms > 0 ? ms : kDefaultTimeoutMs;
}

bool RestClient::parse(Json::Value *reply) const
{
    if (!reply || m_length <= 0)
        return false;
    // Parsed into a separate value, so that the caller's reply keeps its old content when the text
    // is not valid JSON.
    Json::Value parsed;
    std::string errors;
    if (!m_reader->parse(m_buffer, m_buffer + m_length, &parsed, &errors))
        return false;
    *reply = parsed;
    return true;
}

void RestClient::get(const QString &path, Json::Value &reply, int *status)
{
    m_length = 0;
    const int s = exchange("GET", path, false);
    if (status)
        *status = s;
    // With any other status the reply stays as the caller passed it; send does the same but also
    // accepts 201.
    if (s == 200 && m_length > 0)
        parse(&reply);
}

void RestClient::post(const QString &path, const Json::Value &body, Json::Value *reply, int *status)
{
    send("POST", path, body, reply, status);
}

void RestClient::put(const QString &path, const Json::Value &body, Json::Value *reply, int *status)
{
    send("PUT", path, body, reply, status);
}

void RestClient::send(const char *method, const QString &path, const Json::Value &body, Json::Value *reply,
                      int *status)
{
    const std::string text = compactJson(body);
    // Refused before the buffer is touched or the camera contacted.
    if (text.size() > size_t(kBufferSize)) {
        qWarning().noquote() << "camera request" << method << path << "not sent: body of" << text.size()
                             << "bytes exceeds" << kBufferSize;
        if (status)
            *status = REST_BODY_TOO_LONG;
        return;
    }
    std::memcpy(m_buffer, text.data(), text.size());
    m_length = int64_t(text.size());
    const int s = exchange(method, path, true);
    if (status)
        *status = s;
    if ((s == 200 || s == 201) && reply)
        parse(reply);
}

int RestClient::exchange(const char *method, const QString &path, bool withBody)
{
    QElapsedTimer clock;
    clock.start();
    // The body is copied out before the length is reset, because the reply will overwrite the same
    // buffer. On each failure below the length stays 0, so parse finds nothing to read.
    const QByteArray body = withBody ? QByteArray(m_buffer, int(m_length)) : QByteArray();
    m_length = 0;

    QTcpSocket socket;
    socket.connectToHost(m_host, m_port);
    if (!socket.waitForConnected(m_timeoutMs))
        return REST_NO_ANSWER;

    QByteArray request;
    request += method;
    request += ' ';
    request += path.toUtf8();
    request += " HTTP/1.1\r\nHost: ";
    request += m_host.toUtf8() + ':' + QByteArray::number(m_port);
    // Asking the camera to close afterwards lets a reply without a length end with the connection.
    request += "\r\nAccept: application/json\r\nConnection: close\r\n";
    const QByteArray auth = authorizationHeader();
    if (!auth.isEmpty())
        request += "Authorization: " + auth + "\r\n";
    if (withBody)
        request += "Content-Type: application/json\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n";
    request += "\r\n";
    request += body;
    socket.write(request);
    while (socket.bytesToWrite() > 0) {
        // One clock runs for the whole exchange, so time spent connecting shortens the waits that
        // follow.
        if (clock.elapsed() >= m_timeoutMs || !socket.waitForBytesWritten(remaining(clock, m_timeoutMs)))
            return REST_NO_ANSWER;
    }

    QByteArray data;
    int headEnd = -1;
    while ((headEnd = data.indexOf("\r\n\r\n")) < 0) {
        if (data.size() > kMaxHeaderBytes || !readMore(socket, data, clock, m_timeoutMs))
            return REST_NO_ANSWER;
    }
    ReplyHead head;
    if (!parseHead(data.left(headEnd), &head)) {
        qWarning().noquote() << "camera" << m_host << "answered" << method << path << "with no HTTP reply";
        return REST_NO_ANSWER;
    }
    // Reads do not stop at the blank line, so the first part of the body may already be here.
    QByteArray raw = data.mid(headEnd + 4);
    QByteArray replyBody;
    // HTTP sends no body with these; waiting for one could use up the time-out.
    const bool noBody = head.status == 204 || head.status == 304 || head.status < 200 || qstrcmp(method, "HEAD") == 0;
    if (noBody) {
        // nothing follows the head
    } else if (head.chunked) {
        bool bad = false;
        while (!decodeChunked(raw, &replyBody, &bad)) {
            if (bad || !readMore(socket, raw, clock, m_timeoutMs))
                return REST_NO_ANSWER;
            // Bounds the raw bytes as well, since tiny chunks are mostly framing: one byte of data
            // takes six in "1\r\nx\r\n".
            if (raw.size() > 4 * kBufferSize + kMaxHeaderBytes) {
                replyBody.resize(kBufferSize + 1);
                break;
            }
        }
    } else if (head.contentLength >= 0) {
        // A body announced as too long is not read at all; the size one above the limit marks it
        // for the check below.
        if (head.contentLength > kBufferSize) {
            replyBody.resize(kBufferSize + 1);
        } else {
            while (raw.size() < head.contentLength)
                if (!readMore(socket, raw, clock, m_timeoutMs))
                    return REST_NO_ANSWER;
            replyBody = raw.left(int(head.contentLength));
        }
    } else {
        // The body runs to the end of the connection.
        while (raw.size() <= kBufferSize && socket.state() == QAbstractSocket::ConnectedState) {
            // Either a closed connection or a time-out ends the body here, and what has arrived is
            // kept.
            if (!readMore(socket, raw, clock, m_timeoutMs))
                break;
        }
        raw += socket.readAll();
        replyBody = raw;
    }
    // The overflow marks of all branches meet here. m_length is still 0, so no part of the reply
    // can be parsed.
    if (replyBody.size() > kBufferSize) {
        qWarning().noquote() << "camera" << m_host << "reply to" << method << path << "exceeds" << kBufferSize
                             << "bytes: ignored";
        return REST_REPLY_TRUNCATED;
    }
    std::memcpy(m_buffer, replyBody.constData(), size_t(replyBody.size()));
    m_length = replyBody.size();
    return head.status;
}
