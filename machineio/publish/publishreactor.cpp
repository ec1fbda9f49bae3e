#include "machineio/publish/publishreactor.h"

#include "app/monotonic.h"
#include "app/ratelimitedlog.h"
#include "machineio/publish/businessid.h"
#include "machineio/publish/localiotprogram.h"

#include <QDateTime>
#include <QDebug>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutexLocker>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QWebSocket>

namespace Iot2BeanNS {

std::atomic<int> g_publishRetryCount{0};

namespace {

std::atomic<int> g_tickInterval{1000};

// A link that is connected but has not answered for this long is reopened.
constexpr qint64 kSilentLinkSeconds = 6;
// An opening handshake still going after this many ticks (about 10 s) is
// given up and tried again.
constexpr int kHandshakeTicks = 10;
// The local program sends short answers; nothing bigger is taken in.
constexpr quint64 kMaxIncomingBytes = 64 * 1024;

// Monotonic: the link's silence is a duration.
qint64 nowSeconds()
{
    return monotonicMs() / 1000;
}

// A peer that drops every link at once, or never answers, would repeat
// these every second: each kind once a minute, with the count held back.
void logLink(QtMsgType type, const QString &url, const QString &kind, const QString &text)
{
    logRateLimited(type, QStringLiteral("publish link %1: %2").arg(url, kind), text, QStringLiteral("like it"));
}

} // namespace

PublishReactor::PublishReactor(const Iot2Config &settings, Iot2Bean *bean, QThread *thread)
    : m_settings(settings),
      m_bean(bean),
      m_url(QStringLiteral("ws://%1:%2").arg(QStringLiteral("127.0.0.1")).arg(settings.port))
{
    qRegisterMetaType<QAbstractSocket::SocketError>("QAbstractSocket::SocketError");
    moveToThread(thread);
}

PublishReactor::~PublishReactor() = default;

void PublishReactor::setTickInterval(int ms)
{
    g_tickInterval = ms > 0 ? ms : 1000;
}

int PublishReactor::cacheLimit() const
{
    return qMax(1, m_settings.maxCacheCount);
}

bool PublishReactor::isAlive() const
{
    const qint64 last = m_lastActiveTime;
    const qint64 age = nowSeconds() - last;
    return last != 0 && age >= 0 && age <= 3;
}

QString PublishReactor::envelope(const PublishMessage &message)
{
    const QJsonObject o{{"business_id", message.businessId},
                        {"create_time", message.createTime},
                        {"message", message.message},
                        {"topic", message.topic}};
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

void PublishReactor::enqueue(const IotPayload &payload)
{
    const PublishMessage message{makeBusinessId(0), QDateTime::currentMSecsSinceEpoch(),
                                 payload.topic(), payload.text()};
    QString dropped;
    {
        QMutexLocker lock(&m_queueMutex);
        if (m_queue.size() >= cacheLimit())
            dropped = m_queue.takeFirst().topic;
        m_queue.append(message);
    }
    if (!dropped.isEmpty())
        logLink(QtWarningMsg, m_url, QStringLiteral("queue full"),
                QStringLiteral("publish queue full, oldest message dropped: ") + dropped);
    QMetaObject::invokeMethod(this, "_prepareSend", Qt::QueuedConnection);
}

QList<PublishMessage> PublishReactor::pendingMessages() const
{
    QMutexLocker lock(&m_queueMutex);
    return m_queue;
}

QList<PublishMessage> PublishReactor::takePending()
{
    QMutexLocker lock(&m_queueMutex);
    QList<PublishMessage> taken;
    taken.swap(m_queue);
    return taken;
}

void PublishReactor::adoptPending(const QList<PublishMessage> &messages)
{
    if (messages.isEmpty())
        return;
    QMutexLocker lock(&m_queueMutex);
    QList<PublishMessage> merged = messages + m_queue;
    while (merged.size() > cacheLimit())
        merged.removeFirst();
    m_queue = merged;
}

void PublishReactor::start()
{
    // The flag follows the latest request at once; the work is done in
    // order in the link thread.
    m_running = true;
    if (QThread::currentThread() != thread())
        QMetaObject::invokeMethod(this, &PublishReactor::startLink, Qt::QueuedConnection);
    else
        startLink();
}

void PublishReactor::startLink()
{
    g_publishRetryCount = 0;
    restartIotProccess(true);
    closeLink();

    m_timer = new QTimer(this);
    connect(m_timer, &QTimer::timeout, this, &PublishReactor::onTick);
    m_timer->start(g_tickInterval);

    qInfo().noquote() << "Connecting to WebSocket server:" << m_url;
    openSocket();
}

void PublishReactor::stop()
{
    m_running = false;
    if (QThread::currentThread() != thread())
        QMetaObject::invokeMethod(this, &PublishReactor::stopLink, Qt::QueuedConnection);
    else
        stopLink();
}

void PublishReactor::stopLink()
{
    closeLink();
    restartIotProccess(false);
}

void PublishReactor::disposeSocket()
{
    if (!m_socket)
        return;
    // A socket on its way out must not report on the next one.
    disconnect(m_socket, nullptr, this, nullptr);
    const QAbstractSocket::SocketState state = m_socket->state();
    if (state == QAbstractSocket::HostLookupState || state == QAbstractSocket::ConnectingState) {
        // An opening handshake not through: nothing to close but the line.
        m_socket->abort();
    } else if (state != QAbstractSocket::UnconnectedState) {
        m_socket->close(QWebSocketProtocol::CloseCodeNormal, QString());
        m_socket->flush();
    }
    m_socket->deleteLater();
    m_socket = nullptr;
}

void PublishReactor::closeLink()
{
    disposeSocket();
    if (m_timer) {
        m_timer->stop();
        m_timer->deleteLater();
        m_timer = nullptr;
    }
    m_lastActiveTime = 0;
}

void PublishReactor::openSocket()
{
    // Every opening on a socket of its own: one that was opened before
    // keeps state of its last link (the frame a peer left half sent times
    // out five seconds later and closes whatever link it has then, "going
    // away").
    disposeSocket();
    m_socket = new QWebSocket(QString(), QWebSocketProtocol::Version13, this);
    m_socket->setMaxAllowedIncomingMessageSize(kMaxIncomingBytes);
    m_socket->setMaxAllowedIncomingFrameSize(kMaxIncomingBytes);
    connect(m_socket, &QWebSocket::connected, this, &PublishReactor::onWebSocketConnected);
    connect(m_socket, &QWebSocket::disconnected, this, &PublishReactor::onWebSocketDisconnected);
    connect(m_socket, QOverload<QAbstractSocket::SocketError>::of(&QWebSocket::error), this,
            &PublishReactor::onWebSocketError);
    connect(m_socket, &QWebSocket::textMessageReceived, this,
            &PublishReactor::onWebSocketTextMessageReceived);
    connect(m_socket, &QWebSocket::pong, this, &PublishReactor::onPong);
    m_connectingTicks = 0;
    m_socket->open(QUrl(m_url));
}

void PublishReactor::sendPending()
{
    while (m_socket && m_socket->state() == QAbstractSocket::ConnectedState && isAlive()) {
        PublishMessage message;
        {
            QMutexLocker lock(&m_queueMutex);
            if (m_queue.isEmpty())
                return;
            message = m_queue.takeFirst();
        }
        const qint64 sent = m_socket->sendTextMessage(envelope(message));
        qDebug().noquote() << "Start prepareSend:" << message.topic << sent;
    }
}

void PublishReactor::_prepareSend()
{
    sendPending();
    {
        QMutexLocker lock(&m_queueMutex);
        if (m_queue.isEmpty())
            return;
    }
    // A link the bean has replaced (a sender still held it) hands the
    // message on: rebuilt, it would be a second link to the program, dropped
    // with "going away" once the last holder lets it go.
    if (!m_bean->isCurrentReactor(this)) {
        if (const std::shared_ptr<PublishReactor> current = m_bean->reactor()) {
            current->adoptPending(takePending());
            QMetaObject::invokeMethod(current.get(), "_prepareSend", Qt::QueuedConnection);
        }
        return;
    }
    // The link is down: the message waits for it. A stopped link is rebuilt
    // by the arrival of a message; a running one reconnects on its ticks.
    qDebug() << "_prepareSend: not connect";
    if (!m_socket)
        start();
}

void PublishReactor::onTick()
{
    const qint64 now = nowSeconds();
    if (m_socket && m_socket->state() == QAbstractSocket::ConnectedState) {
        const SharedStatus s = m_bean->getShared();
        const QJsonObject ping{{"ng", s.ng}, {"status", s.status}, {"total", s.total}};
        m_socket->ping(QJsonDocument(ping).toJson(QJsonDocument::Compact));
        if (isAlive()) {
            g_publishRetryCount = 0;
            return;
        }
        const qint64 last = m_lastActiveTime;
        if (last == 0 || now - last >= kSilentLinkSeconds) {
            logLink(QtWarningMsg, m_url, QStringLiteral("silent"),
                    QStringLiteral("local IoT program does not answer, reopening ") + m_url);
            m_socket->abort();
        }
    }

    const int previous = g_publishRetryCount++;
    if (previous > 10) {
        controlIotProgram(true, true);
        g_publishRetryCount = 0;
        return;
    }
    if (!m_socket)
        return;
    const QAbstractSocket::SocketState state = m_socket->state();
    if (state == QAbstractSocket::UnconnectedState) {
        openSocket();
    } else if (state != QAbstractSocket::ConnectedState && ++m_connectingTicks >= kHandshakeTicks) {
        logLink(QtWarningMsg, m_url, QStringLiteral("handshake"),
                QStringLiteral("WebSocket handshake did not complete, trying again ") + m_url);
        openSocket();
    }
}

void PublishReactor::onPong(quint64, const QByteArray &payload)
{
    m_lastActiveTime = nowSeconds();
    const QJsonDocument doc = QJsonDocument::fromJson(payload);
    if (doc.isObject())
        m_bean->applyPong(doc.object());
}

void PublishReactor::onWebSocketConnected()
{
    logLink(QtInfoMsg, m_url, QStringLiteral("connected"), QStringLiteral("WebSocket connected successfully ") + m_url);
    m_lastActiveTime = nowSeconds();
    if (m_bean->isCurrentReactor(this)) {
        // The device announcement goes first, before whatever waited.
        const DeviceSetPayload device = m_bean->deviceSetPayload();
        const PublishMessage message{makeBusinessId(0), QDateTime::currentMSecsSinceEpoch(),
                                     device.topic(), device.text()};
        QMutexLocker lock(&m_queueMutex);
        m_queue.prepend(message);
    }
    sendPending();
}

void PublishReactor::onWebSocketDisconnected()
{
    logLink(QtInfoMsg, m_url, QStringLiteral("disconnected"), QStringLiteral("WebSocket disconnected ") + m_url);
    m_lastActiveTime = 0;
}

void PublishReactor::onWebSocketError(QAbstractSocket::SocketError error)
{
    // Repeats every second while the program is away: not for the log file.
    qDebug().noquote() << "WebSocket error:" << int(error)
                       << (m_socket ? m_socket->errorString() : QString());
    m_lastActiveTime = 0;
}

void PublishReactor::onWebSocketTextMessageReceived(const QString &message)
{
    qDebug().noquote() << "Received WebSocket message:" << message;
    m_lastActiveTime = nowSeconds();
}

void PublishReactor::restartIotProccess(bool start)
{
    controlIotProgram(start, false);
}

void PublishReactor::controlIotProgram(bool start, bool retry)
{
    const QList<qint64> running = LocalIotProgram::runningProcesses();
    const QString path = LocalIotProgram::executablePath();
    const QString name = LocalIotProgram::imageName();
    // The retries of an unhealthy link come every twelve ticks for as long
    // as it lasts.
    const auto log = [&](QtMsgType type, const QString &kind, const QString &text) {
        if (retry)
            logLink(type, m_url, kind, text);
        else if (type == QtWarningMsg)
            qWarning().noquote() << text;
        else
            qInfo().noquote() << text;
    };
    if (start) {
        if (!running.isEmpty()) {
            log(QtInfoMsg, QStringLiteral("program running"), name + QStringLiteral(" is already running"));
        } else if (QFileInfo(path).isFile()) {
            log(QtInfoMsg, QStringLiteral("program start"),
                QStringLiteral("Found executable at %1 , starting process...").arg(path));
            if (!LocalIotProgram::start())
                log(QtWarningMsg, QStringLiteral("program failed"), QStringLiteral("could not start ") + path);
        } else {
            log(QtWarningMsg, QStringLiteral("program missing"), QStringLiteral("Executable not found at ") + path);
        }
    } else if (running.isEmpty()) {
        qInfo().noquote() << name << "is not running, nothing to stop.";
    } else {
        LocalIotProgram::stop();
    }
}

} // namespace Iot2BeanNS
