#pragma once
// Talks to a Fotric thermal camera's HTTP interface: one JSON request at a
// time, blocking the calling thread for at most the time-out. A client is
// made on the stack for one or a few requests; each request uses its own
// TCP connection (HTTP/1.1 with "Connection: close").

#include <json/json.h>

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>

class QTcpSocket;

// Ports of the camera; site settings "fotricRestPort" and "fotricStreamPort"
// replace the defaults when the driver is installed (tests point them at a
// stand-in).
extern uint16_t g_fotricRestPort;    // 10080, HTTP
extern uint16_t g_fotricStreamPort;  // 10081, raw stream

// Statuses of a request that got no HTTP answer; positive values are HTTP
// statuses. None of them is 200 or 201, so no caller takes them for success.
enum RestStatus : int {
    REST_NO_ANSWER = -1,       // no connection, time-out or a reply that is not HTTP
    REST_BODY_TOO_LONG = -2,   // the request body does not fit the buffer: nothing sent
    REST_REPLY_TRUNCATED = -3, // the reply body does not fit the buffer: not parsed
};

class RestClient
{
public:
    static constexpr int kBufferSize = 1024;
    static constexpr int kDefaultTimeoutMs = 3000;

    RestClient(const QString &host, uint16_t port);
    ~RestClient();
    RestClient(const RestClient &) = delete;
    RestClient &operator=(const RestClient &) = delete;

    void setTimeout(int ms);

    // A reply is parsed only for status 200 (get) or 200/201 (post, put);
    // a reply that is not JSON leaves the value as it was.
    void get(const QString &path, Json::Value &reply, int *status);
    void post(const QString &path, const Json::Value &body, Json::Value *reply, int *status);
    void put(const QString &path, const Json::Value &body, Json::Value *reply, int *status);

    // The reply bytes of the last request (at most kBufferSize).
    QByteArray lastReply() const { return QByteArray(m_buffer, int(m_length)); }

private:
    void send(const char *method, const QString &path, const Json::Value &body, Json::Value *reply,
              int *status);
    // One exchange: the buffer's first m_length bytes go out as the body,
    // the reply body comes back into the buffer. Returns the status.
    int exchange(const char *method, const QString &path, bool withBody);
    bool parse(Json::Value *reply) const;

    QString m_host;
    uint16_t m_port;
    int m_timeoutMs = kDefaultTimeoutMs;
    char m_buffer[kBufferSize];
    int64_t m_length = 0;
    std::unique_ptr<Json::CharReader> m_reader;
};

// The basic authorisation of every later request, process-wide; an empty
// user sends none. The login comes from the site settings and is never logged.
void restSetAuthorization(const QString &user, const QString &password);

// The compact JSON text of a value followed by a line feed.
std::string compactJson(const Json::Value &value);

// Reading a camera reply without ever throwing: a missing key, a null or a
// value of another kind reads as 0 (or null for member()).
const Json::Value &jsonMember(const Json::Value &value, const char *key);
int jsonInt(const Json::Value &value);
double jsonDouble(const Json::Value &value);
inline int jsonInt(const Json::Value &value, const char *key) { return jsonInt(jsonMember(value, key)); }
inline double jsonDouble(const Json::Value &value, const char *key) { return jsonDouble(jsonMember(value, key)); }
