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

namespace {

constexpr quint8 kUnitId = 1;
constexpr quint8 kReadHoldingRegisters = 0x03;
constexpr quint8 kWriteMultipleRegisters = 0x10;
// MBAP length field: unit id + function + the largest request we take
// (a write of kMaxRequestCount registers: 7 + 2 * 125).
constexpr int kMinLength = 2;
constexpr int kMaxLength = 7 + 2 * ModbusServer::kMaxRequestCount;
constexpr int kHeaderSize = 6; // transaction, protocol, length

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

    socketThreadPool_ = std::make_shared<QThreadPool>();
    socketThreadPool_->setMaxThreadCount(1);
    socketThreadPool_->setExpiryTimeout(-1);

    stop();
    address_ = QHostAddress::Any;
    const int port = SiteSettings::instance().intValue(QStringLiteral("modbusPort"), 502);
    if (port < 1 || port > 65535) {
        qWarning() << "modbus: site setting modbusPort" << port << "is not a port, using 502";
        port_ = 502;
    } else {
        port_ = quint16(port);
    }

    const QStringList clients = SiteSettings::instance().stringList(
        QStringLiteral("modbusWriteClients"), {QStringLiteral("127.0.0.1")});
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
    qInfo() << "modbus: listening on port" << port_;
    listening_.store(true);
    ready->release();

    loop.exec();

    disconnect(quit);
    listening_.store(false);
    recvBuffers_.clear();
    delete tcpServer_; // its sockets are its children
    openConnections_.store(0);
    tcpServer_ = nullptr;
}

void ModbusServer::onNewConnection()
{
    while (QTcpSocket *socket = tcpServer_->nextPendingConnection()) {
        qInfo() << QStringLiteral("modbus: connect ip: %1, port:%2")
                       .arg(plainAddress(socket->peerAddress()).toString())
                       .arg(socket->peerPort());
        recvBuffers_.insert(socket, QByteArray());
        ++openConnections_;
        connect(socket, &QObject::destroyed, tcpServer_, [this] { --openConnections_; }, Qt::DirectConnection);
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, [this, socket] { onDisconnected(socket); });
    }
}

void ModbusServer::onDisconnected(QTcpSocket *socket)
{
    recvBuffers_.remove(socket);
    socket->deleteLater();
}

namespace {

enum class Head { Request, NotARequest, Incomplete };

// Whether the bytes at p can start a request this server serves: an MBAP
// header (protocol 0) for unit 1 with function 03 or 0x10 and a length that
// fits the function. Decided from as few bytes as possible, so that junk is
// skipped without waiting for more data.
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
    const int length = be16(p + 4);
    *frameSize = kHeaderSize + length;
    if (p[7] == kReadHoldingRegisters)
        return length == 6 ? Head::Request : Head::NotARequest;
    if (p[7] != kWriteMultipleRegisters || length < 7)
        return Head::NotARequest;
    if (available < 13)
        return Head::Incomplete;
    return length == 7 + p[12] ? Head::Request : Head::NotARequest;
}

} // namespace

void ModbusServer::onReadyRead(QTcpSocket *socket)
{
    auto it = recvBuffers_.find(socket);
    if (it == recvBuffers_.end())
        return;
    QByteArray &buffer = it.value();
    buffer.append(socket->readAll());

    const QHostAddress peer = plainAddress(socket->peerAddress());
    QByteArray replies;
    int pos = 0;
    int dropped = 0;
    int dropStart = 0;
    // Requests are framed by their MBAP header; bytes that cannot start a
    // request are skipped one at a time until one can.
    while (pos < buffer.size()) {
        const uchar *p = reinterpret_cast<const uchar *>(buffer.constData()) + pos;
        const int available = buffer.size() - pos;
        int frameSize = 0;
        const Head head = requestHead(p, available, &frameSize);
        if (head == Head::NotARequest) {
            // A sound header of a request we do not serve (another unit or
            // function) is worth naming; the bytes inside a run are not.
            if (pos == dropStart && available >= 8 && be16(p + 2) == 0 && be16(p + 4) >= kMinLength
                && be16(p + 4) <= kMaxLength)
                qWarning() << "modbus: frame for unit" << p[6] << "function" << p[7] << "from"
                           << peer.toString() << "is not a request this server answers";
            ++pos;
            ++dropped;
            continue;
        }
        if (head == Head::Incomplete || available < frameSize)
            break; // the rest has not arrived yet
        replies += handleFrame(buffer.mid(pos, frameSize), peer);
        pos += frameSize;
        dropStart = pos;
    }
    buffer.remove(0, pos);
    if (dropped > 0)
        qWarning() << "modbus:" << dropped << "bytes that do not start a request dropped from" << peer.toString();
    if (!replies.isEmpty())
        socket->write(replies);
}

bool ModbusServer::writeAllowed(const QHostAddress &peer) const
{
    for (const QHostAddress &allowed : writeClients_) {
        if (allowed.isEqual(peer, QHostAddress::StrictConversion))
            return true;
    }
    return false;
}

// frame is a whole request for unit 1, function 03 or 0x10 (requestHead).
QByteArray ModbusServer::handleFrame(const QByteArray &frame, const QHostAddress &peer)
{
    const uchar *f = reinterpret_cast<const uchar *>(frame.constData());
    const int start = be16(f + 8);
    const int count = be16(f + 10);
    const QString from = peer.toString();

    if (f[7] == kReadHoldingRegisters) {
        if (count < 1 || count > kMaxRequestCount || start + count > kRegisterCount) {
            qWarning() << "modbus: read of" << count << "registers from" << start << "by" << from
                       << "is outside the table, ignored";
            return {};
        }
        QVector<quint16> values;
        {
            QMutexLocker lock(&tableMutex_);
            values = readRegisters_.mid(start, count);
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

    const int byteCount = f[12];
    if (count < 1 || count > kMaxRequestCount || byteCount != 2 * count) {
        qWarning() << "modbus: malformed write request from" << from << "ignored";
        return {};
    }
    if (start + count > kRegisterCount) {
        qWarning() << "modbus: write of" << count << "registers from" << start << "by" << from
                   << "is outside the table, ignored";
        return {};
    }
    if (!writeAllowed(peer)) {
        qWarning() << "modbus: write from" << from
                   << "refused: the address is not in the site setting modbusWriteClients";
        return {};
    }
    chg_WriteData_index written;
    {
        QMutexLocker lock(&tableMutex_);
        for (int i = 0; i < count; ++i) {
            writeRegisters_[start + i] = be16(f + 13 + 2 * i);
            written.append(start + i);
        }
    }
    emit sigWriteChange(written);
    QByteArray reply = frame.left(4);
    appendBe16(reply, 6);
    reply.append(char(kUnitId));
    reply.append(char(kWriteMultipleRegisters));
    appendBe16(reply, quint16(start));
    appendBe16(reply, quint16(count));
    return reply;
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
