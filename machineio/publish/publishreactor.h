#pragma once
// The IoT bean's link to the local IoT program: a WebSocket client on the
// loopback address, living in the bean's link thread. It queues the
// payloads it is given and sends each in an envelope, pings every second
// with the monitor's status, reads the program's answers from the pongs,
// reopens a dropped link and starts the local program when it is missing.

#include "machineio/publish/iot2bean.h"
#include "machineio/publish/iotpayloads.h"

#include <QAbstractSocket>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>

#include <atomic>

class QThread;
class QTimer;
class QWebSocket;

namespace Iot2BeanNS {

struct PublishMessage {
    QString businessId;
    qint64 createTime = 0;  // milliseconds since the epoch
    QString topic;
    QString message;        // the payload's indented JSON text
};

// Consecutive unhealthy ticks, process-wide.
extern std::atomic<int> g_publishRetryCount;

class PublishReactor : public QObject
{
    Q_OBJECT
public:
    // Moves itself into the given thread; nothing connects yet.
    PublishReactor(const Iot2Config &settings, Iot2Bean *bean, QThread *thread);
    ~PublishReactor() override;

    QString url() const { return m_url; }
    Iot2Config settings() const { return m_settings; }

    // Any thread: queues one message and schedules its sending. The queue
    // keeps at most max_cache_count messages; the oldest goes first.
    void enqueue(const IotPayload &payload);

    // A sign of life within the last 3 seconds.
    bool isAlive() const;
    // Started and not stopped since.
    bool isRunning() const { return m_running; }

    QList<PublishMessage> pendingMessages() const;
    // Hands the waiting messages over to a successor.
    QList<PublishMessage> takePending();
    void adoptPending(const QList<PublishMessage> &messages);

    // The envelope as sent: compact JSON, members in key order.
    static QString envelope(const PublishMessage &message);

    // The tick is one second; tests shorten it.
    static void setTickInterval(int ms);

public slots:
    // Both may be called from any thread; they run in the link thread.
    void start();
    void stop();
    void restartIotProccess(bool start);
    void _prepareSend();
    void onWebSocketConnected();
    void onWebSocketDisconnected();
    void onWebSocketError(QAbstractSocket::SocketError error);
    void onWebSocketTextMessageReceived(const QString &message);
    void onPong(quint64 elapsedTime, const QByteArray &payload);
    void onTick();

private:
    void startLink();
    void stopLink();
    void closeLink();
    void disposeSocket();
    // A new socket, opened on the url.
    void openSocket();
    // restartIotProccess; retry: asked by an unhealthy link's ticks, which
    // log at most once a minute.
    void controlIotProgram(bool start, bool retry);
    void sendPending();
    int cacheLimit() const;

    const Iot2Config m_settings;
    Iot2Bean *const m_bean;
    const QString m_url;
    QWebSocket *m_socket = nullptr;
    QTimer *m_timer = nullptr;
    std::atomic<qint64> m_lastActiveTime{0};
    std::atomic<bool> m_running{false};
    int m_connectingTicks = 0;
    mutable QMutex m_queueMutex;
    QList<PublishMessage> m_queue;
};

} // namespace Iot2BeanNS
