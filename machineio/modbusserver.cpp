#include "machineio/modbusserver.h"

#include "app/sitesettings.h"

#include <QDebug>
#include <QEventLoop>
#include <QMetaType>
#include <QMutexLocker>
#include <QSemaphore>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThreadPool>
#include <QTimer>

namespace {

constexpr quint8 kUnitId = 1;
constexpr quint8 kReadHoldingRegisters = 0x03;
constexpr quint8 kWriteMultipleRegisters = 0x10;
// MBAP length field: unit id + function + the largest request we take
// (a write of kMaxRequestCount registers: 7 + 2 * 125).
constexpr int kMinLength = 2;
constexpr int kMaxLength = 7 + 2 * ModbusServer::kMaxRequestCount;
constexpr int kHeaderSize = 6; // transaction, protocol, length
// Exception codes.
constexpr quint8 kIllegalFunction = 0x01;
constexpr quint8 kIllegalDataAddress = 0x02;
constexpr quint8 kIllegalDataValue = 0x03;
// A peer that leaves this much of our replies unread is not reading them.
constexpr qint64 kMaxUnreadReplyBytes = 1 << 20;
constexpr qint64 kDroppedSummaryMs = 60000;

quint16 be16(const uchar *p)
{
    return quint16((p[0] << 8) | p[1]);
}

void appendBe16(QByteArray &out, quint16 v)
{
    out.append(char(v >> 8));
    out.append(char(v & 0xFF));
}

// Peers of a dual-stack listener show IPv4 clients as ::ffff:a.b.c.d.
QHostAddress plainAddress(const QHostAddress &address)
{
    bool isV4 = false;
    const quint32 v4 = address.toIPv4Address(&isV4);
    return isV4 ? QHostAddress(v4) : address;
}

} // namespace

ModbusServer::ModbusServer()
    : QObject(nullptr)
{
    qRegisterMetaType<chg_WriteData_index>("chg_WriteData_index");
    readRegisters_.fill(0, kRegisterCount);
    writeRegisters_.fill(0, kRegisterCount);
    pendingWrites_.fill(false, kRegisterCount);

    clock_.start();
    socketThreadPool_ = std::make_shared<QThreadPool>();
    socketThreadPool_->setMaxThreadCount(1);
    socketThreadPool_->setExpiryTimeout(-1);

    stop();
    address_ = QHostAddress::Any;
    const SiteSettings &site = SiteSettings::instance();
    port_ = quint16(site.intValue(QStringLiteral("modbusPort"), 502, 1, 65535));
    maxConnections_ = site.intValue(QStringLiteral("modbusMaxConnections"), 16, 1, 1000);
    idleSeconds_ = site.intValue(QStringLiteral("modbusIdleSeconds"), 60, 1, 86400);
    maxPerAddress_ = site.intValue(QStringLiteral("modbusMaxPerAddress"), 8, 1, 1000);

    const QStringList clients = site.stringList(QStringLiteral("modbusWriteClients"), {QStringLiteral("127.0.0.1")});
    for (const QString &text : clients) {
        QHostAddress address;
        if (address.setAddress(text.trimmed()))
            writeClients_.append(plainAddress(address));
        else
            qWarning() << "modbus: ignoring write client" << text << "(not an address)";
    }

    QSemaphore ready(0);
    socketThreadPool_->start([this, &ready] { serverTask(&ready); });
    ready.acquire();
}

ModbusServer::~ModbusServer()
{
    stop();
}

void ModbusServer::stop()
{
    if (listening_.load())
        emit readyToClose();
    if (socketThreadPool_ && socketThreadPool_->activeThreadCount() > 0) {
        if (!socketThreadPool_->waitForDone(-1))
            qInfo() << "socketThreadPool_->waitForDone error!";
    }
}

void ModbusServer::serverTask(QSemaphore *ready)
{
    QEventLoop loop;
    const QMetaObject::Connection quit =
        connect(this, &ModbusServer::readyToClose, &loop, &QEventLoop::quit, Qt::QueuedConnection);

    tcpServer_ = new QTcpServer;
    connect(tcpServer_, &QTcpServer::newConnection, tcpServer_, [this] { onNewConnection(); },
            Qt::DirectConnection);
    if (!tcpServer_->listen(address_, port_)) {
        qWarning() << "modbus: cannot listen on port" << port_ << ":" << tcpServer_->errorString()
                   << "- the Modbus server does not serve in this run";
        delete tcpServer_;
        tcpServer_ = nullptr;
        disconnect(quit);
        ready->release();
        return;
    }
    qInfo() << "modbus: listening on port" << port_ << "- at most" << maxConnections_ << "clients," << maxPerAddress_
            << "from one address, idle ones closed after" << idleSeconds_ << "s";
    listening_.store(true);

    // Idle connections are looked for a few times per time-out.
    QTimer sweeper;
    sweeper.setInterval(qBound(100, idleSeconds_ * 250, 1000));
    connect(&sweeper, &QTimer::timeout, tcpServer_, [this] { sweep(); }, Qt::DirectConnection);
    sweeper.start();
    ready->release();

    loop.exec();

    sweeper.stop();
    disconnect(quit);
    listening_.store(false);
    connections_.clear();
    delete tcpServer_; // its sockets are its children
    openConnections_.store(0);
    tcpServer_ = nullptr;
}

void ModbusServer::onNewConnection()
{
    while (QTcpSocket *socket = tcpServer_->nextPendingConnection()) {
        const qint64 now = nowMs();
        const QHostAddress peer = plainAddress(socket->peerAddress());
        if (!makeRoomFor(peer)) {
            // Every other address holds only its one client: none of them
            // is pushed off for a newcomer.
            qDebug().noquote() << QStringLiteral("modbus: %1 port %2 refused (connection limit)")
                                      .arg(peer.toString())
                                      .arg(socket->peerPort());
            socket->abort();
            socket->deleteLater();
            continue;
        }
        Connection c;
        c.peer = peer;
        c.lastRequestMs = now;
        qDebug().noquote() << QStringLiteral("modbus: connect ip: %1, port:%2").arg(c.peer.toString()).arg(socket->peerPort());
        connections_.insert(socket, c);
        ++openConnections_;
        connect(socket, &QObject::destroyed, tcpServer_, [this] { --openConnections_; }, Qt::DirectConnection);
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, socket,
                [this, socket] { closeConnection(socket, "closed by the client"); });
    }
}

// A flood from one address must not push the clients of other addresses
// off: an address at its own limit makes room among its own connections;
// at the overall limit the address holding the most connections does
// (the newcomer's when it ties), so an address with a single client always
// keeps it. Within that address a connection that never sent a request goes
// first (the oldest of them), so a poller between two polls outlasts a flood
// of silent connections; among those that did, the one gone longest without
// a request. A newcomer whose own address holds nothing to give is refused.
bool ModbusServer::makeRoomFor(const QHostAddress &peer)
{
    QHash<QHostAddress, int> held;
    for (auto it = connections_.cbegin(); it != connections_.cend(); ++it)
        ++held[it.value().peer];
    QHostAddress crowded = peer;
    if (held.value(peer) >= maxPerAddress_) {
        crowded = peer;
    } else if (connections_.size() >= maxConnections_) {
        int most = held.value(peer) + 1;
        for (auto it = held.cbegin(); it != held.cend(); ++it) {
            if (it.value() > most) {
                most = it.value();
                crowded = it.key();
            }
        }
    } else {
        return true;
    }
    QTcpSocket *oldest = nullptr;
    const Connection *chosen = nullptr;
    for (auto it = connections_.cbegin(); it != connections_.cend(); ++it) {
        const Connection &c = it.value();
        if (c.peer != crowded)
            continue;
        const bool before = !chosen || (!c.requested && chosen->requested)
                            || (c.requested == chosen->requested && c.lastRequestMs < chosen->lastRequestMs);
        if (before) {
            oldest = it.key();
            chosen = &c;
        }
    }
    if (!oldest)
        return false;
    closeConnection(oldest, crowded == peer ? "closed for a new client of the same address (connection limit)"
                                            : "closed for a new client (connection limit)");
    return true;
}

void ModbusServer::closeConnection(QTcpSocket *socket, const char *why)
{
    auto it = connections_.find(socket);
    if (it == connections_.end())
        return;
    qDebug().noquote() << QStringLiteral("modbus: %1 port %2 %3")
                              .arg(it.value().peer.toString())
                              .arg(socket->peerPort())
                              .arg(QLatin1String(why));
    connections_.erase(it);
    socket->disconnect(socket); // the socket's own handlers; its count on destruction stays
    socket->abort();
    socket->deleteLater();
}

void ModbusServer::sweep()
{
    const qint64 now = nowMs();
    QList<QTcpSocket *> idle;
    for (auto it = connections_.cbegin(); it != connections_.cend(); ++it) {
        if (now - it.value().lastRequestMs > qint64(idleSeconds_) * 1000)
            idle << it.key();
    }
    for (QTcpSocket *socket : idle)
        closeConnection(socket, "closed: no request within the idle time-out");

    for (auto it = dropped_.begin(); it != dropped_.end();) {
        const bool due = now - it.value().lastInfoMs >= kDroppedSummaryMs;
        if (due && it.value().any()) {
            logDropped(it.key(), it.value(), now);
            ++it;
        } else if (due) {
            it = dropped_.erase(it);
        } else {
            ++it;
        }
    }
}

void ModbusServer::noteDropped(const QHostAddress &peer, qint64 junkBytes, int refusedWrites, int exceptions)
{
    const QString key = peer.toString();
    Dropped &d = dropped_[key];
    d.junkBytes += junkBytes;
    d.refusedWrites += refusedWrites;
    d.exceptions += exceptions;
    // The first of a peer is told at once, then one summary a minute.
    const qint64 now = nowMs();
    if (d.lastInfoMs < 0 || now - d.lastInfoMs >= kDroppedSummaryMs)
        logDropped(key, d, now);
}

void ModbusServer::logDropped(const QString &peer, Dropped &d, qint64 now)
{
    QStringList parts;
    if (d.junkBytes > 0)
        parts << QStringLiteral("%1 bytes that start no request dropped").arg(d.junkBytes);
    if (d.refusedWrites > 0)
        parts << QStringLiteral("%1 writes refused (address not in modbusWriteClients)").arg(d.refusedWrites);
    if (d.exceptions > 0)
        parts << QStringLiteral("%1 requests answered with an exception").arg(d.exceptions);
    qInfo().noquote() << QStringLiteral("modbus: from %1%2: %3")
                             .arg(peer, d.lastInfoMs < 0 ? QString() : QStringLiteral(" in the last minute"),
                                  parts.join(QStringLiteral(", ")));
    d.junkBytes = 0;
    d.refusedWrites = 0;
    d.exceptions = 0;
    d.lastInfoMs = now;
}

namespace {

enum class Head { Request, NotARequest, Incomplete };

// Whether the bytes at p can start a request for this server: an MBAP
// header (protocol 0) for unit 1 with a length a request can have. Decided
// from as few bytes as possible, so that junk is skipped without waiting
// for more data. The frame is then as long as its header says.
Head requestHead(const uchar *p, int available, int *frameSize)
{
    if (available >= 4 && be16(p + 2) != 0)
        return Head::NotARequest;
    if (available >= 6 && (be16(p + 4) < kMinLength || be16(p + 4) > kMaxLength))
        return Head::NotARequest;
    if (available >= 7 && p[6] != kUnitId)
        return Head::NotARequest;
    if (available < 8)
        return Head::Incomplete;
    *frameSize = kHeaderSize + be16(p + 4);
    return Head::Request;
}

QByteArray exceptionReply(const QByteArray &frame, quint8 code)
{
    QByteArray reply = frame.left(4); // transaction and protocol id
    appendBe16(reply, 3);
    reply.append(char(kUnitId));
    reply.append(char(quint8(frame[7]) | 0x80));
    reply.append(char(code));
    return reply;
}

} // namespace

void ModbusServer::onReadyRead(QTcpSocket *socket)
{
    auto it = connections_.find(socket);
    if (it == connections_.end())
        return;
    QByteArray &buffer = it.value().buffer;
    buffer.append(socket->readAll());

    const QHostAddress peer = it.value().peer;
    QByteArray replies;
    int pos = 0;
    int dropped = 0;
    int refused = 0;
    int exceptions = 0;
    bool requested = false;
    // Requests are framed by their MBAP header; bytes that cannot start a
    // request are skipped one at a time until one can.
    while (pos < buffer.size()) {
        const uchar *p = reinterpret_cast<const uchar *>(buffer.constData()) + pos;
        const int available = buffer.size() - pos;
        int frameSize = 0;
        const Head head = requestHead(p, available, &frameSize);
        if (head == Head::NotARequest) {
            ++pos;
            ++dropped;
            continue;
        }
        if (head == Head::Incomplete || available < frameSize)
            break; // the rest has not arrived yet
        const QByteArray frame = buffer.mid(pos, frameSize);
        const QByteArray reply = handleFrame(frame, peer);
        requested = true;
        if (reply.isEmpty())
            ++refused;
        else if (quint8(reply[7]) & 0x80)
            ++exceptions;
        replies += reply;
        pos += frameSize;
    }
    buffer.remove(0, pos);
    if (requested) {
        it.value().lastRequestMs = nowMs();
        it.value().requested = true;
    }
    if (dropped > 0 || refused > 0 || exceptions > 0) {
        qDebug() << "modbus:" << dropped << "junk bytes," << refused << "refused writes," << exceptions
                 << "exception replies from" << peer.toString();
        noteDropped(peer, dropped, refused, exceptions);
    }
    if (!replies.isEmpty()) {
        socket->write(replies);
        if (socket->bytesToWrite() > kMaxUnreadReplyBytes)
            closeConnection(socket, "closed: it does not read its replies");
    }
}

bool ModbusServer::writeAllowed(const QHostAddress &peer) const
{
    for (const QHostAddress &allowed : writeClients_) {
        if (allowed.isEqual(peer, QHostAddress::StrictConversion))
            return true;
    }
    return false;
}

// frame is a whole request for unit 1 (requestHead), at least 8 bytes.
QByteArray ModbusServer::handleFrame(const QByteArray &frame, const QHostAddress &peer)
{
    const uchar *f = reinterpret_cast<const uchar *>(frame.constData());
    const int length = be16(f + 4);

    if (f[7] == kReadHoldingRegisters) {
        if (length != 6)
            return exceptionReply(frame, kIllegalDataValue);
        const int start = be16(f + 8);
        const int count = be16(f + 10);
        if (count < 1 || count > kMaxRequestCount)
            return exceptionReply(frame, kIllegalDataValue);
        if (start + count > kRegisterCount)
            return exceptionReply(frame, kIllegalDataAddress);
        QVector<quint16> values;
        {
            QMutexLocker lock(&tableMutex_);
            values = readRegisters_.mid(start, count);
            if (start == 0 && !boardWatched_)
                values[0] = 0;
        }
        QByteArray reply = frame.left(4); // transaction and protocol id
        appendBe16(reply, quint16(3 + 2 * count));
        reply.append(char(kUnitId));
        reply.append(char(kReadHoldingRegisters));
        reply.append(char(2 * count));
        for (quint16 v : values)
            appendBe16(reply, v);
        return reply;
    }

    if (f[7] != kWriteMultipleRegisters)
        return exceptionReply(frame, kIllegalFunction);

    // A writer not allowed learns nothing, not even whether its request was sound.
    if (!writeAllowed(peer))
        return {};
    if (length < 7)
        return exceptionReply(frame, kIllegalDataValue);
    const int start = be16(f + 8);
    const int count = be16(f + 10);
    const int byteCount = f[12];
    if (count < 1 || count > kMaxRequestCount || byteCount != 2 * count || length != 7 + byteCount)
        return exceptionReply(frame, kIllegalDataValue);
    if (start + count > kRegisterCount)
        return exceptionReply(frame, kIllegalDataAddress);
    bool queue = false;
    {
        QMutexLocker lock(&tableMutex_);
        for (int i = 0; i < count; ++i) {
            writeRegisters_[start + i] = be16(f + 13 + 2 * i);
            pendingWrites_[start + i] = true;
        }
        if (!deliveryQueued_)
            queue = deliveryQueued_ = true;
    }
    // One delivery waits in the GUI thread's queue at most; writes arriving
    // meanwhile join it, so a flood of writes cannot flood that queue.
    if (queue)
        QMetaObject::invokeMethod(this, [this] { deliverWrites(); }, Qt::QueuedConnection);
    QByteArray reply = frame.left(4);
    appendBe16(reply, 6);
    reply.append(char(kUnitId));
    reply.append(char(kWriteMultipleRegisters));
    appendBe16(reply, quint16(start));
    appendBe16(reply, quint16(count));
    return reply;
}

void ModbusServer::deliverWrites()
{
    chg_WriteData_index written;
    {
        QMutexLocker lock(&tableMutex_);
        for (int i = 0; i < kRegisterCount; ++i) {
            if (pendingWrites_[i]) {
                written.append(i);
                pendingWrites_[i] = false;
            }
        }
        deliveryQueued_ = false;
    }
    if (!written.isEmpty())
        emit sigWriteChange(written);
}

void ModbusServer::setBoardWatched(bool watched)
{
    QMutexLocker lock(&tableMutex_);
    boardWatched_ = watched;
}

void ModbusServer::setReadRegister(int index, quint16 value)
{
    if (index < 0 || index >= kRegisterCount)
        return;
    QMutexLocker lock(&tableMutex_);
    readRegisters_[index] = value;
}

void ModbusServer::setReadRegisters(int start, QVector<quint16> values)
{
    QMutexLocker lock(&tableMutex_);
    for (int i = 0; i < values.size() && start + i < kRegisterCount; ++i) {
        if (start + i >= 0)
            readRegisters_[start + i] = values[i];
    }
}

void ModbusServer::getWriteRegister(int index, quint16 &value)
{
    if (index < 0 || index >= kRegisterCount)
        return;
    QMutexLocker lock(&tableMutex_);
    value = writeRegisters_[index];
}
