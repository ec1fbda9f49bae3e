// The Modbus TCP server against a real client (libmodbus) and raw sockets:
// replies byte for byte, framing over odd segment boundaries, refused
// writers, garbage input and connection clean-up.

#include "app/sitesettings.h"
#include "machineio/modbusserver.h"
#include "tests/common/testsupport.h"

#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>

#include <modbus/modbus.h>

#include <cerrno>
#include <memory>

namespace {

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::Any, 0);
    return probe.serverPort();
}

// A read of register 0 sent after each case: its reply marks the point up
// to which the server has dealt with everything sent before it. Its
// transaction id 0x0177 is such that no six bytes across a run of zeros and
// the probe look like a request header.
const QByteArray kProbe = hex("01 77 00 00 00 06 01 03 00 00 00 01");
const QByteArray kProbeReply = hex("01 77 00 00 00 05 01 03 02 12 34");

// Sends bytes, then the probe, and returns what came back before the
// probe's reply (the probe's reply itself must be the last bytes).
QByteArray exchange(QTcpSocket &socket, const QByteArray &bytes, bool *probeSeen)
{
    socket.write(bytes + kProbe);
    socket.flush();
    QByteArray received;
    QElapsedTimer clock;
    clock.start();
    while (!received.endsWith(kProbeReply) && clock.elapsed() < 5000) {
        if (socket.waitForReadyRead(100))
            received += socket.readAll();
    }
    *probeSeen = received.endsWith(kProbeReply);
    if (*probeSeen)
        received.chop(kProbeReply.size());
    return received;
}

// Every byte the server sends must be a whole, well-formed reply.
bool wellFormedReplies(const QByteArray &bytes)
{
    int pos = 0;
    const auto at = [&](int i) { return quint8(bytes[pos + i]); };
    while (pos < bytes.size()) {
        if (bytes.size() - pos < 8 || at(2) != 0 || at(3) != 0 || at(6) != 1)
            return false;
        const int length = (at(4) << 8) | at(5);
        if (bytes.size() - pos < 6 + length)
            return false;
        if (at(7) == 0x03) {
            if (length != 3 + at(8) || at(8) == 0 || at(8) % 2 != 0)
                return false;
        } else if (at(7) != 0x10 || length != 6) {
            return false;
        }
        pos += 6 + length;
    }
    return true;
}

int openDescriptors()
{
    return QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).size();
}

struct ModbusClient
{
    modbus_t *ctx = nullptr;
    explicit ModbusClient(quint16 port, int unit = 1)
    {
        ctx = modbus_new_tcp("127.0.0.1", port);
        modbus_set_slave(ctx, unit);
        modbus_set_response_timeout(ctx, 0, 300000);
    }
    ~ModbusClient()
    {
        modbus_close(ctx);
        modbus_free(ctx);
    }
};

QtMessageHandler g_previousHandler = nullptr;
void dropConnectionLines(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type == QtInfoMsg && text.contains(QLatin1String("modbus: connect ip")))
        return;
    g_previousHandler(type, context, text);
}

} // namespace

class ModbusTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<ModbusServer> server;
    quint16 port = 0;
    QList<chg_WriteData_index> changes;

    quint16 writeRegister(int index)
    {
        quint16 v = 0xFFFF;
        server->getWriteRegister(index, v);
        return v;
    }
    void connectSocket(QTcpSocket &socket)
    {
        socket.connectToHost(QHostAddress::LocalHost, port);
        QVERIFY(socket.waitForConnected(3000));
    }

private slots:
    void initTestCase()
    {
        port = freePort();
        TestSupport::writeSiteSettings(QStringLiteral("{\"modbusPort\": %1}").arg(port).toUtf8());
        server.reset(new ModbusServer);
        QVERIFY(server->isListening());
        QCOMPARE(server->port(), port);
        connect(server.get(), &ModbusServer::sigWriteChange, this,
                [this](const chg_WriteData_index &list) { changes << list; });
    }

    void init()
    {
        server->setReadRegisters(0, {0x1234, 0x5678, 0x9ABC});
        server->setReadRegister(498, 0xA498);
        server->setReadRegister(499, 0xA499);
        changes.clear();
    }

    void tableEdges()
    {
        server->setReadRegisters(497, {1, 2, 3, 4});
        server->setReadRegister(500, 7);
        server->setReadRegister(-1, 7);
        server->setReadRegisters(-2, {5, 6, 0x4242});
        ModbusClient client(port);
        QCOMPARE(modbus_connect(client.ctx), 0);
        uint16_t regs[3] = {};
        QCOMPARE(modbus_read_registers(client.ctx, 497, 3, regs), 3);
        QCOMPARE(regs[0], uint16_t(1));
        QCOMPARE(regs[1], uint16_t(2));
        QCOMPARE(regs[2], uint16_t(3));
        QCOMPARE(modbus_read_registers(client.ctx, 0, 1, regs), 1);
        QCOMPARE(regs[0], uint16_t(0x4242));

        quint16 untouched = 0xBEEF;
        server->getWriteRegister(500, untouched);
        QCOMPARE(untouched, quint16(0xBEEF));
        server->getWriteRegister(-1, untouched);
        QCOMPARE(untouched, quint16(0xBEEF));
    }

    void clientReadsRegisters()
    {
        ModbusClient client(port);
        QCOMPARE(modbus_connect(client.ctx), 0);
        uint16_t regs[3] = {};
        QCOMPARE(modbus_read_registers(client.ctx, 0, 3, regs), 3);
        QCOMPARE(regs[0], uint16_t(0x1234));
        QCOMPARE(regs[1], uint16_t(0x5678));
        QCOMPARE(regs[2], uint16_t(0x9ABC));

        uint16_t block[125] = {};
        QCOMPARE(modbus_read_registers(client.ctx, 375, 125, block), 125);
        QCOMPARE(block[123], uint16_t(0xA498));
        QCOMPARE(block[124], uint16_t(0xA499));
    }

    void clientWritesRegisters()
    {
        ModbusClient client(port);
        QCOMPARE(modbus_connect(client.ctx), 0);
        const uint16_t values[2] = {0x0007, 0xABCD};
        QCOMPARE(modbus_write_registers(client.ctx, 0, 2, values), 2);
        QTRY_COMPARE(changes.size(), 1);
        QCOMPARE(changes.at(0), (chg_WriteData_index{0, 1}));
        QCOMPARE(writeRegister(0), quint16(0x0007));
        QCOMPARE(writeRegister(1), quint16(0xABCD));

        const uint16_t last = 0x0499;
        QCOMPARE(modbus_write_registers(client.ctx, 499, 1, &last), 1);
        QTRY_COMPARE(changes.size(), 2);
        QCOMPARE(changes.at(1), (chg_WriteData_index{499}));
        QCOMPARE(writeRegister(499), quint16(0x0499));
    }

    void clientGetsNoAnswer_data()
    {
        QTest::addColumn<int>("unit");
        QTest::addColumn<bool>("isWrite");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("count");
        QTest::newRow("read on unit 2") << 2 << false << 0 << 1;
        QTest::newRow("write on unit 2") << 2 << true << 0 << 1;
        QTest::newRow("read from 500") << 1 << false << 500 << 1;
        QTest::newRow("write from 500") << 1 << true << 500 << 1;
        QTest::newRow("read past the end") << 1 << false << 498 << 5;
        QTest::newRow("write past the end") << 1 << true << 499 << 2;
    }

    void clientGetsNoAnswer()
    {
        QFETCH(int, unit);
        QFETCH(bool, isWrite);
        QFETCH(int, start);
        QFETCH(int, count);
        ModbusClient client(port, unit);
        QCOMPARE(modbus_connect(client.ctx), 0);
        uint16_t regs[8] = {0x5151, 0x5151, 0x5151, 0x5151, 0x5151, 0x5151, 0x5151, 0x5151};
        const int rc = isWrite ? modbus_write_registers(client.ctx, start, count, regs)
                               : modbus_read_registers(client.ctx, start, count, regs);
        QCOMPARE(rc, -1);
        QCOMPARE(errno, ETIMEDOUT);
        QCoreApplication::processEvents();
        QVERIFY(changes.isEmpty());
        QVERIFY(writeRegister(0) != 0x5151);
        QVERIFY(writeRegister(499) != 0x5151);

        // The connection still serves a sound request afterwards.
        modbus_set_slave(client.ctx, 1);
        QCOMPARE(modbus_read_registers(client.ctx, 1, 1, regs), 1);
        QCOMPARE(regs[0], uint16_t(0x5678));
    }

    void rawReplies_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QList<int>>("stored");  // pairs: write register, value it holds afterwards
        QTest::addColumn<QList<int>>("changed"); // the indexes signalled (empty: no signal)

        const QByteArray read3 = hex("00 01 00 00 00 06 01 03 00 00 00 03");
        const QByteArray read3Reply = hex("00 01 00 00 00 09 01 03 06 12 34 56 78 9A BC");
        const QByteArray write2 = hex("00 02 00 00 00 0B 01 10 00 00 00 02 04 00 01 00 02");
        const QByteArray write2Reply = hex("00 02 00 00 00 06 01 10 00 00 00 02");
        const QByteArray none;
        const QList<int> kept{0, 1, 1, 2}; // the state each row starts from

        QTest::newRow("read, worked example") << read3 << read3Reply << kept << QList<int>{};
        QTest::newRow("write, worked example") << write2 << write2Reply << kept << QList<int>{0, 1};
        QTest::newRow("read up to the last register")
            << hex("00 03 00 00 00 06 01 03 01 F2 00 02") << hex("00 03 00 00 00 07 01 03 04 A4 98 A4 99")
            << kept << QList<int>{};
        QTest::newRow("read running past the table")
            << hex("00 04 00 00 00 06 01 03 01 F2 00 05") << none << kept << QList<int>{};
        QTest::newRow("read from 500") << hex("00 04 00 00 00 06 01 03 01 F4 00 01") << none << kept
                                       << QList<int>{};
        QTest::newRow("read of 0 registers") << hex("00 05 00 00 00 06 01 03 00 00 00 00") << none << kept
                                             << QList<int>{};
        QTest::newRow("read of 126 registers") << hex("00 05 00 00 00 06 01 03 00 00 00 7E") << none << kept
                                               << QList<int>{};
        QTest::newRow("read on unit 2") << hex("00 06 00 00 00 06 02 03 00 00 00 01") << none << kept
                                        << QList<int>{};
        QTest::newRow("input registers (function 4)")
            << hex("00 07 00 00 00 06 01 04 00 00 00 01") << none << kept << QList<int>{};
        QTest::newRow("write single register (function 6)")
            << hex("00 08 00 00 00 06 01 06 00 00 51 51") << none << kept << QList<int>{};
        QTest::newRow("protocol id 1") << hex("00 09 00 01 00 06 01 03 00 00 00 01") << none << kept
                                       << QList<int>{};
        QTest::newRow("one junk byte before a read") << hex("AA") + read3 << read3Reply << kept << QList<int>{};
        QTest::newRow("junk bytes 00 5F before a read")
            << hex("00 5F") + read3 << read3Reply << kept << QList<int>{};
        QTest::newRow("two reads in one segment")
            << read3 + hex("00 0A 00 00 00 06 01 03 00 02 00 01")
            << read3Reply + hex("00 0A 00 00 00 05 01 03 02 9A BC") << kept << QList<int>{};
        QTest::newRow("read and write in one segment")
            << read3 + hex("00 0B 00 00 00 09 01 10 00 05 00 01 02 00 2A")
            << read3Reply + hex("00 0B 00 00 00 06 01 10 00 05 00 01") << QList<int>{5, 0x2A}
            << QList<int>{5};
        QTest::newRow("write of 0 registers") << hex("00 0C 00 00 00 07 01 10 00 00 00 00 00") << none << kept
                                              << QList<int>{};
        QTest::newRow("write with a wrong byte count")
            << hex("00 0D 00 00 00 0B 01 10 00 00 00 02 06 51 51 51 51") << none << kept << QList<int>{};
        QTest::newRow("write running past the table")
            << hex("00 0E 00 00 00 0B 01 10 01 F3 00 02 04 51 51 51 51") << none << kept << QList<int>{};
        QTest::newRow("write to the last register")
            << hex("00 0F 00 00 00 09 01 10 01 F3 00 01 02 00 63") << hex("00 0F 00 00 00 06 01 10 01 F3 00 01")
            << QList<int>{499, 0x63} << QList<int>{499};
    }

    void rawReplies()
    {
        QFETCH(QByteArray, request);
        QFETCH(QByteArray, reply);
        QFETCH(QList<int>, stored);
        QFETCH(QList<int>, changed);
        QTcpSocket socket;
        connectSocket(socket);
        // A known state of the write registers the rows look at.
        bool probeSeen = false;
        exchange(socket, hex("00 00 00 00 00 0B 01 10 00 00 00 02 04 00 01 00 02"), &probeSeen);
        QVERIFY(probeSeen);
        QCoreApplication::processEvents();
        changes.clear();

        QCOMPARE(exchange(socket, request, &probeSeen).toHex(' '), reply.toHex(' '));
        QVERIFY(probeSeen);
        for (int i = 0; i + 1 < stored.size(); i += 2)
            QCOMPARE(writeRegister(stored[i]), quint16(stored[i + 1]));
        for (int index : {0, 1, 498, 499})
            QVERIFY(writeRegister(index) != 0x5151);
        // The signal was queued before the probe's reply was sent.
        QCoreApplication::processEvents();
        if (changed.isEmpty())
            QVERIFY(changes.isEmpty());
        else
            QCOMPARE(changes, QList<chg_WriteData_index>{changed});
    }

    void requestSplitAtEveryOffset_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<QByteArray>("reply");
        QTest::newRow("read") << hex("00 21 00 00 00 06 01 03 00 01 00 02")
                              << hex("00 21 00 00 00 07 01 03 04 56 78 9A BC");
        QTest::newRow("write") << hex("00 22 00 00 00 0B 01 10 00 0A 00 02 04 00 0B 00 0C")
                               << hex("00 22 00 00 00 06 01 10 00 0A 00 02");
    }

    void requestSplitAtEveryOffset()
    {
        QFETCH(QByteArray, request);
        QFETCH(QByteArray, reply);
        QTcpSocket socket;
        connectSocket(socket);
        socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
        for (int cut = 1; cut < request.size(); ++cut) {
            socket.write(request.left(cut));
            socket.flush();
            // Nothing may come back for a part of a request.
            QVERIFY2(!socket.waitForReadyRead(15), qPrintable(QStringLiteral("cut %1").arg(cut)));
            bool probeSeen = false;
            QCOMPARE(exchange(socket, request.mid(cut), &probeSeen).toHex(' '), reply.toHex(' '));
            QVERIFY(probeSeen);
        }
        if (request[7] == 0x10) {
            QCOMPARE(writeRegister(10), quint16(0x0B));
            QCOMPARE(writeRegister(11), quint16(0x0C));
            QTRY_COMPARE(changes.size(), request.size() - 1);
            for (const chg_WriteData_index &list : qAsConst(changes))
                QCOMPARE(list, (chg_WriteData_index{10, 11}));
        }
    }

    void writeClients_data()
    {
        QTest::addColumn<QByteArray>("setting");
        QTest::addColumn<QString>("client");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("default, from 127.0.0.1") << QByteArray() << "127.0.0.1" << true;
        QTest::newRow("default, from 127.0.0.2") << QByteArray() << "127.0.0.2" << false;
        QTest::newRow("listed 127.0.0.2, from 127.0.0.2")
            << QByteArray("[\"127.0.0.2\"]") << "127.0.0.2" << true;
        QTest::newRow("listed 127.0.0.2, from 127.0.0.1")
            << QByteArray("[\"127.0.0.2\"]") << "127.0.0.1" << false;
        QTest::newRow("empty list, from 127.0.0.1") << QByteArray("[]") << "127.0.0.1" << false;
    }

    void writeClients()
    {
        QFETCH(QByteArray, setting);
        QFETCH(QString, client);
        QFETCH(bool, accepted);
        const quint16 ownPort = freePort();
        QByteArray json = "{\"modbusPort\": " + QByteArray::number(ownPort);
        if (!setting.isEmpty())
            json += ", \"modbusWriteClients\": " + setting;
        TestSupport::writeSiteSettings(json + "}");
        ModbusServer own;
        QVERIFY(own.isListening());
        own.setReadRegister(0, 0x1234);
        QList<chg_WriteData_index> ownChanges;
        connect(&own, &ModbusServer::sigWriteChange, this,
                [&ownChanges](const chg_WriteData_index &list) { ownChanges << list; });

        QTcpSocket socket;
        QVERIFY(socket.bind(QHostAddress(client), 0));
        socket.connectToHost(QHostAddress::LocalHost, ownPort);
        QVERIFY(socket.waitForConnected(3000));
        const QByteArray write = hex("00 31 00 00 00 09 01 10 00 07 00 01 02 BE EF");
        if (!accepted) {
            QTest::ignoreMessage(QtWarningMsg,
                                 QRegularExpression(QStringLiteral("write from .*%1.* refused").arg(client)));
        }
        bool probeSeen = false;
        const QByteArray reply = exchange(socket, write, &probeSeen);
        QVERIFY2(probeSeen, "reads stay open to every address");
        QCOMPARE(reply.toHex(' '), accepted ? hex("00 31 00 00 00 06 01 10 00 07 00 01").toHex(' ') : QByteArray());
        quint16 value = 0;
        own.getWriteRegister(7, value);
        QCOMPARE(value, accepted ? quint16(0xBEEF) : quint16(0));
        QCoreApplication::processEvents();
        QCOMPARE(ownChanges.size(), accepted ? 1 : 0);
        TestSupport::writeSiteSettings(QStringLiteral("{\"modbusPort\": %1}").arg(port).toUtf8());
    }

    void garbageNeverWedgesTheServer()
    {
        QRandomGenerator random(20240611);
        const QByteArray valid[] = {hex("00 41 00 00 00 06 01 03 00 00 00 03"),
                                    hex("00 42 00 00 00 0B 01 10 00 40 00 02 04 00 01 00 02")};
        for (int connection = 0; connection < 20; ++connection) {
            QTcpSocket socket;
            connectSocket(socket);
            QByteArray received;
            for (int frame = 0; frame < 50; ++frame) {
                QByteArray bytes;
                switch (random.bounded(3)) {
                case 0: // random bytes
                    bytes.resize(random.bounded(1, 80));
                    for (char &b : bytes)
                        b = char(random.bounded(256));
                    break;
                case 1: // a sound request with a few bytes changed
                    bytes = valid[random.bounded(2)];
                    for (int n = random.bounded(1, 4); n > 0; --n)
                        bytes[random.bounded(bytes.size())] = char(random.bounded(256));
                    break;
                default: // a sound request cut short
                    bytes = valid[random.bounded(2)];
                    bytes.truncate(random.bounded(1, bytes.size()));
                    break;
                }
                socket.write(bytes);
                if (socket.bytesAvailable() || socket.waitForReadyRead(0))
                    received += socket.readAll();
            }
            // Zeros complete any frame still waiting and are then skipped.
            bool probeSeen = false;
            const QByteArray tail = exchange(socket, QByteArray(6 + 257, '\0'), &probeSeen);
            received += tail;
            QVERIFY2(probeSeen, qPrintable(QStringLiteral("connection %1: %2").arg(connection).arg(QString::fromLatin1(tail.toHex(' ')))));
            QVERIFY2(wellFormedReplies(received), received.toHex(' ').constData());
        }
        ModbusClient client(port);
        QCOMPARE(modbus_connect(client.ctx), 0);
        uint16_t regs[3] = {};
        QCOMPARE(modbus_read_registers(client.ctx, 0, 3, regs), 3);
        QCOMPARE(regs[2], uint16_t(0x9ABC));
    }

    void closedConnectionsAreReleased()
    {
        {
            QTcpSocket warmUp;
            connectSocket(warmUp);
        }
        QTest::qWait(50);
        const int before = openDescriptors();
        g_previousHandler = qInstallMessageHandler(dropConnectionLines);
        for (int i = 0; i < 1000; ++i) {
            QTcpSocket socket;
            socket.connectToHost(QHostAddress::LocalHost, port);
            QVERIFY(socket.waitForConnected(3000));
            if (i % 10 == 0) {
                bool probeSeen = false;
                exchange(socket, QByteArray(), &probeSeen);
                QVERIFY(probeSeen);
            }
            socket.disconnectFromHost();
        }
        qInstallMessageHandler(g_previousHandler);
        QTRY_COMPARE_WITH_TIMEOUT(server->connectionCount(), 0, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(openDescriptors() <= before + 2, 10000);
    }

    void portInUseIsLogged()
    {
        QTcpServer blocker;
        QVERIFY(blocker.listen(QHostAddress::Any, 0));
        TestSupport::writeSiteSettings(QStringLiteral("{\"modbusPort\": %1}").arg(blocker.serverPort()).toUtf8());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("cannot listen on port %1")
                                                                   .arg(blocker.serverPort())));
        ModbusServer unserved;
        QVERIFY(!unserved.isListening());
        unserved.setReadRegister(3, 33);
        unserved.setReadRegisters(4, {44});
        quint16 value = 1;
        unserved.getWriteRegister(0, value);
        QCOMPARE(value, quint16(0));
        TestSupport::writeSiteSettings(QStringLiteral("{\"modbusPort\": %1}").arg(port).toUtf8());
    }

    void cleanupTestCase() { server.reset(); }
};

RUVO_TEST_MAIN(ModbusTest)
#include "test_modbus.moc"
