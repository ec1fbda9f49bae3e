// The Modbus TCP server against a real client (libmodbus) and raw sockets:
// replies byte for byte, exception replies, framing over odd segment
// boundaries, refused writers, garbage input, writes coalesced for the GUI
// thread, the connection limit, the idle time-out and connection clean-up.

#include "app/sitesettings.h"
#include "machineio/modbusserver.h"
#include "tests/common/testsupport.h"

#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>

#include <modbus/modbus.h>

#include <arpa/inet.h>
#include <cerrno>
#include <functional>
#include <memory>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

// Test frames are written as spaced hex text and turned into raw bytes here, so "01 77 00" becomes
// the three bytes 0x01, 0x77, 0x00. The tables below can thus be compared with a frame field by
// field.
QByteArray hex(const char *text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// A port the system gives to no one else while this lives: bound, not
// listening, with addresses reused, so that a server's listener (Qt reuses
// addresses too) can take it. Kept until the server listens, it leaves no
// moment in which a parallel run could be given the port.
class HeldPort
{
public:
    // The address keeps port 0 from its value initialisation, which makes bind() choose a free
    // port, and getsockname() then writes the chosen one back into the same structure. The steps
    // are chained with &&, so a failure at any of them leaves port at 0.
    HeldPort()
    {
        // SOCK_CLOEXEC keeps the descriptor out of programs started by this process, which would
        // otherwise go on holding the port after this object is gone.
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const int on = 1;
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_ANY);
        socklen_t length = sizeof a;
        if (m_fd >= 0 && ::setsockopt(m_fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) == 0
            && ::bind(m_fd, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0
            && ::getsockname(m_fd, reinterpret_cast<sockaddr *>(&a), &length) == 0)
            port = ntohs(a.sin_port);
    }
    // Ends the reservation. A holder must therefore outlive the construction of the server that is
    // to take the port, which is why users declare it before they create the server.
    ~HeldPort()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // A copy would close the same descriptor a second time, and by then the number could belong to
    // another socket.
    HeldPort(const HeldPort &) = delete;
    HeldPort &operator=(const HeldPort &) = delete;

    // In host byte order; 0 means that no port could be reserved.
    quint16 port = 0;

private:
    int m_fd = -1;
};

// A read of register 0 sent after each case: its reply marks the point up
// to which the server has dealt with everything sent before it. Its
// transaction id 0x0177 is such that no six bytes across a run of zeros and
// the probe look like a request header.
const QByteArray kProbe = hex("01 77 00 00 00 06 01 03 00 00 00 01");
// The last two bytes are the value of read register 0, so a server must hold 0x1234 there for the
// probe to be recognised. init() restores it on the shared server, and tests with a server of
// their own set it before the first exchange(). Client writes don't disturb it, as they go to a
// separate table.
const QByteArray kProbeReply = hex("01 77 00 00 00 05 01 03 02 12 34");

// Sends bytes, then the probe, and returns what came back before the
// probe's reply (the probe's reply itself must be the last bytes).
QByteArray exchange(QTcpSocket &socket, const QByteArray &bytes, bool *probeSeen)
{
    // Request and probe leave in one write, so the server can also meet them in the same segment
    // and has to find the border between them itself.
    socket.write(bytes + kProbe);
    socket.flush();
    QByteArray received;
    QElapsedTimer clock;
    clock.start();
    // Waits in steps of 100 ms for 5 seconds at most. waitForReadyRead() serves this socket
    // without running the thread's event loop, so signals queued for this thread stay undelivered
    // during an exchange. Tests that count changes depend on that and process events themselves
    // afterwards.
    while (!received.endsWith(kProbeReply) && clock.elapsed() < 5000) {
        if (socket.waitForReadyRead(100))
            received += socket.readAll();
    }
    *probeSeen = received.endsWith(kProbeReply);
    // Without the probe's reply everything received is returned uncut, so a failing comparison
    // shows what did arrive.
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
        // The length field is big-endian and counts from the unit byte on, so the whole reply is 6
        // bytes longer than its value.
        const int length = (at(4) << 8) | at(5);
        if (bytes.size() - pos < 6 + length)
            return false;
        // A read reply must carry whole registers: the byte count is even and not 0, and it agrees
        // with the length field.
        if (at(7) == 0x03) {
            if (length != 3 + at(8) || at(8) == 0 || at(8) % 2 != 0)
                return false;
        } else if (at(7) & 0x80) {
            // An exception reply is always unit, function with the top bit set, and one code,
            // hence length 3. The tests expect the codes 1 (function), 2 (address) and 3 (value).
            if (length != 3 || at(8) < 1 || at(8) > 3)
                return false;
        } else if (at(7) != 0x10 || length != 6) {
            // What remains is the reply to a write of several registers, which repeats start and
            // count: 1 + 1 + 2 + 2 = 6.
            return false;
        }
        pos += 6 + length;
    }
    return true;
}

int openDescriptors()
{
    // Each entry of this directory is one open descriptor of the process. Sockets appear as links
    // whose target is no real path, and QDir lists such links only with the System filter; without
    // it a leaked socket would not be counted. The descriptor used for the listing may be
    // included, but equally so in each call.
    return QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).size();
}

// Owns a libmodbus context for the length of a test. The constructor doesn't connect; each test
// calls modbus_connect() itself and can first change the time-out.
struct ModbusClient
{
    modbus_t *ctx = nullptr;
    explicit ModbusClient(quint16 port, int unit = 1)
    {
        ctx = modbus_new_tcp("127.0.0.1", port);
        modbus_set_slave(ctx, unit);
        // 0 seconds and 300000 microseconds, so an unanswered request costs 300 ms. Tests that
        // must tell a slow answer from none set a longer time.
        modbus_set_response_timeout(ctx, 0, 300000);
    }
    ~ModbusClient()
    {
        modbus_close(ctx);
        modbus_free(ctx);
    }
};

// Holds the handler that was active before a test chained its own, to which lines are passed on
// and which the test reinstalls at its end. It is atomic because a message handler runs in
// whichever thread logs, and the server logs from its own.
std::atomic<QtMessageHandler> g_previousHandler{nullptr};
// Keeps the debug lines of hundreds of connections out of the test output. Only debug lines that
// start with "modbus:" are dropped; the server's infos and warnings still reach the previous
// handler.
void dropConnectionLines(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type == QtDebugMsg && text.startsWith(QLatin1String("modbus:")))
        return;
    g_previousHandler.load()(type, context, text);
}

// Counts the server's lines by level, wherever they are logged from.
QAtomicInt g_infoLines;
// A subset of g_infoLines: an info line that starts with "modbus: from " raises both counters.
// Equal values therefore mean that the server logged no other info line or warning.
QAtomicInt g_dropSummaries;
QAtomicInt g_debugLines;
// Debug lines are counted and swallowed, while infos and warnings are counted and still passed on.
// The counters are atomic because this runs in the logging thread, and each test sets those it
// checks back to 0 after installing the handler.
void countServerLines(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (text.startsWith(QLatin1String("modbus:"))) {
        if (type == QtInfoMsg || type == QtWarningMsg)
            g_infoLines.fetchAndAddRelaxed(1);
        if (type == QtInfoMsg && text.startsWith(QLatin1String("modbus: from ")))
            g_dropSummaries.fetchAndAddRelaxed(1);
        if (type == QtDebugMsg) {
            g_debugLines.fetchAndAddRelaxed(1);
            return;
        }
    }
    g_previousHandler.load()(type, context, text);
}

// An idle connection to the server from a loopback address of its own
// (127.0.0.N are all this host); -1 when it cannot be made.
int idleConnection(const char *from, quint16 port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return -1;
    sockaddr_in local{};
    local.sin_family = AF_INET;
    inet_pton(AF_INET, from, &local.sin_addr);
    sockaddr_in server{};
    server.sin_family = AF_INET;
    server.sin_port = htons(port);
    inet_pton(AF_INET, "127.0.0.1", &server.sin_addr);
    if (::bind(fd, reinterpret_cast<sockaddr *>(&local), sizeof(local)) != 0
        || ::connect(fd, reinterpret_cast<sockaddr *>(&server), sizeof(server)) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Closes and forgets the connections the server has closed; returns how
// many are left open.
int dropClosed(std::vector<int> &fds)
{
    for (auto it = fds.begin(); it != fds.end();) {
        char byte = 0;
        const ssize_t n = ::recv(*it, &byte, 1, MSG_DONTWAIT);
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) {
            ::close(*it);
            // erase() returns the following element, so the iterator is advanced only in the other
            // branch; advancing it here as well would skip a descriptor.
            it = fds.erase(it);
        } else {
            ++it;
        }
    }
    return int(fds.size());
}

// Waits (bounded) until the server has dealt with every connection made:
// then exactly `left` of them stay open.
bool settlesAt(std::vector<int> &fds, int left)
{
    QElapsedTimer clock;
    clock.start();
    while (dropClosed(fds) != left && clock.elapsed() < 1500)
        QTest::qWait(5);
    return dropClosed(fds) == left;
}

// A server of its own with these site settings (port chosen here).
std::unique_ptr<ModbusServer> ownServer(quint16 *port, const QByteArray &extra)
{
    const HeldPort held;
    *port = held.port;
    TestSupport::writeSiteSettings("{\"modbusPort\": " + QByteArray::number(*port) + extra + "}");
    std::unique_ptr<ModbusServer> s(new ModbusServer);
    return s;
}

} // namespace

// Most tests use one shared server, created in initTestCase(), and init() puts its read registers
// back before each of them. Tests that need other settings create a server on a port of its own.
// The server answers from its own thread while its change signal arrives in this one, so a test
// has to run the event loop before it looks at `changes`.
class ModbusTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<ModbusServer> server;
    // The shared server's port. Tests that rewrite the site settings put this number back at their
    // end.
    quint16 port = 0;
    // One entry for each change signal, holding the register indexes but not the values, which are
    // fetched with writeRegister(). It is filled in this thread, so it needs no lock.
    QList<chg_WriteData_index> changes;

    // getWriteRegister() leaves its argument alone for an index outside the table, so such an
    // index shows up here as 0xFFFF.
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
        const HeldPort held;
        port = held.port;
        TestSupport::writeSiteSettings(QStringLiteral("{\"modbusPort\": %1}").arg(port).toUtf8());
        server.reset(new ModbusServer);
        QVERIFY(server->isListening());
        QCOMPARE(server->port(), port);
        // With `this` as the context object the lambda runs in the test's thread; a signal emitted
        // from the server's thread is queued and waits until events are processed.
        connect(server.get(), &ModbusServer::sigWriteChange, this,
                [this](const chg_WriteData_index &list) { changes << list; });
    }

    // Qt Test calls this before each test and each data row. It restores the read registers the
    // expected replies are built on, among them register 0 for the probe. The write registers keep
    // what earlier tests stored, so a test that compares them first has to set them.
    void init()
    {
        server->setReadRegisters(0, {0x1234, 0x5678, 0x9ABC});
        server->setReadRegister(498, 0xA498);
        server->setReadRegister(499, 0xA499);
        changes.clear();
    }

    void tableEdges()
    {
        // Four values from 497 on would reach 500, one past the last register. The first three
        // must be stored and the fourth dropped, without the whole call being refused.
        server->setReadRegisters(497, {1, 2, 3, 4});
        server->setReadRegister(500, 7);
        server->setReadRegister(-1, 7);
        // The values are meant for -2, -1 and 0. The two below the table are dropped and the third
        // must still land in register 0, not be shifted to another one.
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

        // A start value that is neither 0 nor a register's content shows that an index outside the
        // table leaves the variable as it was.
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

        // 125 is the most one read may ask for; rawReplies() shows 126 being refused. From 375 the
        // block ends exactly at 499, so block[123] is register 498 and block[124] is 499.
        uint16_t block[125] = {};
        QCOMPARE(modbus_read_registers(client.ctx, 375, 125, block), 125);
        QCOMPARE(block[123], uint16_t(0xA498));
        QCOMPARE(block[124], uint16_t(0xA499));
    }

    // While the monitor does not watch the board, register 0 reads 0
    // (not running) whatever the window set; the rest of the table, and
    // register 0 once watched again, read as set.
    void registerZeroOnlyWhileWatched()
    {
        server->setReadRegister(0, 1);
        ModbusClient client(port);
        QCOMPARE(modbus_connect(client.ctx), 0);
        uint16_t regs[3] = {};
        server->setBoardWatched(false);
        QCOMPARE(modbus_read_registers(client.ctx, 0, 3, regs), 3);
        // Switched back before the first comparison: a failing QCOMPARE leaves the function at
        // once, and the shared server would then answer 0 for register 0 in the tests that follow,
        // where the probe needs 0x1234.
        server->setBoardWatched(true);
        QCOMPARE(regs[0], uint16_t(0));
        QCOMPARE(regs[1], uint16_t(0x5678));
        QCOMPARE(regs[2], uint16_t(0x9ABC));
        QCOMPARE(modbus_read_registers(client.ctx, 0, 1, regs), 1);
        QCOMPARE(regs[0], uint16_t(1));
    }

    void clientWritesRegisters()
    {
        ModbusClient client(port);
        QCOMPARE(modbus_connect(client.ctx), 0);
        const uint16_t values[2] = {0x0007, 0xABCD};
        QCOMPARE(modbus_write_registers(client.ctx, 0, 2, values), 2);
        // The client has its reply before the queued signal is delivered here, so the check runs
        // the event loop until the change arrives.
        QTRY_COMPARE(changes.size(), 1);
        QCOMPARE(changes.at(0), (chg_WriteData_index{0, 1}));
        QCOMPARE(writeRegister(0), quint16(0x0007));
        QCOMPARE(writeRegister(1), quint16(0xABCD));

        // 499 is the highest index, so this write must pass the range check that refuses a start
        // of 500.
        const uint16_t last = 0x0499;
        QCOMPARE(modbus_write_registers(client.ctx, 499, 1, &last), 1);
        QTRY_COMPARE(changes.size(), 2);
        QCOMPARE(changes.at(1), (chg_WriteData_index{499}));
        QCOMPARE(writeRegister(499), quint16(0x0499));
    }

    void clientGetsException_data()
    {
        QTest::addColumn<int>("kind"); // 0 read, 1 write, 2 input registers, 3 write single
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("error");
        QTest::newRow("read from 500") << 0 << 500 << 1 << int(EMBXILADD);
        QTest::newRow("write from 500") << 1 << 500 << 1 << int(EMBXILADD);
        // The start is valid but the end is not: 498 + 5 = 503 goes beyond the 500 registers, and
        // in the next row 499 + 2 = 501. Such a request is refused whole, not served in part.
        QTest::newRow("read past the end") << 0 << 498 << 5 << int(EMBXILADD);
        QTest::newRow("write past the end") << 1 << 499 << 2 << int(EMBXILADD);
        QTest::newRow("input registers (function 4)") << 2 << 0 << 1 << int(EMBXILFUN);
        QTest::newRow("write single register (function 6)") << 3 << 0 << 1 << int(EMBXILFUN);
    }

    // A request the tables cannot serve fails at once, not by time-out.
    void clientGetsException()
    {
        QFETCH(int, kind);
        QFETCH(int, start);
        QFETCH(int, count);
        QFETCH(int, error);
        ModbusClient client(port);
        // Far above the 4 seconds checked below, so an exception that came back and a request that
        // ran into the time-out can't be confused.
        modbus_set_response_timeout(client.ctx, 5, 0);
        QCOMPARE(modbus_connect(client.ctx), 0);
        // 0x5151 marks values that must not be stored. Refused writes here and in the other tests
        // carry it, so finding it in a write register means that a refused request got through.
        uint16_t regs[8] = {0x5151, 0x5151, 0x5151, 0x5151, 0x5151, 0x5151, 0x5151, 0x5151};
        QElapsedTimer clock;
        clock.start();
        int rc = 0;
        switch (kind) {
        case 0: rc = modbus_read_registers(client.ctx, start, count, regs); break;
        case 1: rc = modbus_write_registers(client.ctx, start, count, regs); break;
        case 2: rc = modbus_read_input_registers(client.ctx, start, count, regs); break;
        default: rc = modbus_write_register(client.ctx, start, 0x5151); break;
        }
        QCOMPARE(rc, -1);
        QCOMPARE(errno, error);
        QVERIFY2(clock.elapsed() < 4000, "the exception came back, not the time-out");
        // A change signalled by mistake would still be waiting in the queue, and without this call
        // the check that `changes` is empty would prove nothing.
        QCoreApplication::processEvents();
        QVERIFY(changes.isEmpty());
        QVERIFY(writeRegister(0) != 0x5151);
        QVERIFY(writeRegister(499) != 0x5151);

        // The connection still serves a sound request afterwards.
        QCOMPARE(modbus_read_registers(client.ctx, 1, 1, regs), 1);
        QCOMPARE(regs[0], uint16_t(0x5678));
    }

    // Another unit is not this server: no answer, as before.
    void otherUnitGetsNoAnswer_data()
    {
        QTest::addColumn<bool>("isWrite");
        QTest::newRow("read on unit 2") << false;
        QTest::newRow("write on unit 2") << true;
    }

    void otherUnitGetsNoAnswer()
    {
        QFETCH(bool, isWrite);
        ModbusClient client(port, 2);
        QCOMPARE(modbus_connect(client.ctx), 0);
        uint16_t regs[1] = {0x5151};
        const int rc = isWrite ? modbus_write_registers(client.ctx, 0, 1, regs)
                               : modbus_read_registers(client.ctx, 0, 1, regs);
        QCOMPARE(rc, -1);
        // libmodbus reports ETIMEDOUT when nothing comes back, whereas an exception reply would
        // give one of its own error numbers. This separates silence from refusal.
        QCOMPARE(errno, ETIMEDOUT);
        QCoreApplication::processEvents();
        QVERIFY(changes.isEmpty());
        QVERIFY(writeRegister(0) != 0x5151);
        // The same connection is used again for unit 1, which shows that the server ignored the
        // foreign request without closing the connection or losing its place in the stream.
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

        // Transaction 1, protocol 0, length 6, unit 1, function 3, start 0, count 3. The reply
        // repeats the transaction id, and its length 9 covers unit, function, byte count 6 and the
        // three registers filled by init().
        const QByteArray read3 = hex("00 01 00 00 00 06 01 03 00 00 00 03");
        const QByteArray read3Reply = hex("00 01 00 00 00 09 01 03 06 12 34 56 78 9A BC");
        // The length 0x0B is 11: unit, function, two bytes each of start and count, the byte count
        // 4 and two registers of data. It stores 1 and 2 in registers 0 and 1; the reply repeats
        // start and count alone.
        const QByteArray write2 = hex("00 02 00 00 00 0B 01 10 00 00 00 02 04 00 01 00 02");
        const QByteArray write2Reply = hex("00 02 00 00 00 06 01 10 00 00 00 02");
        const QByteArray none;
        // Read as pairs: register 0 holds 1 and register 1 holds 2. Rows with this value expect
        // the write table to be as rawReplies() prepared it.
        const QList<int> kept{0, 1, 1, 2}; // the state each row starts from

        QTest::newRow("read, worked example") << read3 << read3Reply << kept << QList<int>{};
        QTest::newRow("write, worked example") << write2 << write2Reply << kept << QList<int>{0, 1};
        // 0x01F2 is 498, and 498 + 2 = 500 just fits. The next row asks for 5 from the same start
        // and gets function 0x83 with code 2.
        QTest::newRow("read up to the last register")
            << hex("00 03 00 00 00 06 01 03 01 F2 00 02") << hex("00 03 00 00 00 07 01 03 04 A4 98 A4 99")
            << kept << QList<int>{};
        QTest::newRow("read running past the table")
            << hex("00 04 00 00 00 06 01 03 01 F2 00 05") << hex("00 04 00 00 00 03 01 83 02") << kept << QList<int>{};
        QTest::newRow("read from 500") << hex("00 04 00 00 00 06 01 03 01 F4 00 01") << hex("00 04 00 00 00 03 01 83 02")
                                       << kept << QList<int>{};
        QTest::newRow("read of 0 registers") << hex("00 05 00 00 00 06 01 03 00 00 00 00")
                                             << hex("00 05 00 00 00 03 01 83 03") << kept << QList<int>{};
        // 0x7E is 126, one above the limit of 125. A count out of range gives code 3, as 0 does in
        // the row before, while a bad address gives code 2.
        QTest::newRow("read of 126 registers") << hex("00 05 00 00 00 06 01 03 00 00 00 7E")
                                               << hex("00 05 00 00 00 03 01 83 03") << kept << QList<int>{};
        // The extra byte belongs to the frame because the length field covers it. The request is
        // refused with code 3, and the byte must be consumed too, or the probe behind it would be
        // read one byte off.
        QTest::newRow("read with a length of 7") << hex("00 05 00 00 00 07 01 03 00 00 00 01 00")
                                                 << hex("00 05 00 00 00 03 01 83 03") << kept << QList<int>{};
        QTest::newRow("read on unit 2") << hex("00 06 00 00 00 06 02 03 00 00 00 01") << none << kept
                                        << QList<int>{};
        QTest::newRow("input registers (function 4)")
            << hex("00 07 00 00 00 06 01 04 00 00 00 01") << hex("00 07 00 00 00 03 01 84 01") << kept << QList<int>{};
        QTest::newRow("write single register (function 6)")
            << hex("00 08 00 00 00 06 01 06 00 00 51 51") << hex("00 08 00 00 00 03 01 86 01") << kept << QList<int>{};
        // A header with another protocol id is no request at all, so there is no exception reply
        // either. The probe that follows must still be found.
        QTest::newRow("protocol id 1") << hex("00 09 00 01 00 06 01 03 00 00 00 01") << none << kept
                                       << QList<int>{};
        // Taken as a header from the junk byte on, the protocol id would be 01 00 and not 0. One
        // byte later the real header begins, and its read must be answered as if nothing had come
        // before it.
        QTest::newRow("one junk byte before a read") << hex("AA") + read3 << read3Reply << kept << QList<int>{};
        // Here two positions have to be rejected: the protocol id reads 00 01 from the first byte
        // and 01 00 from the second. From the third byte it is 00 00 and the request is found.
        QTest::newRow("junk bytes 00 5F before a read")
            << hex("00 5F") + read3 << read3Reply << kept << QList<int>{};
        QTest::newRow("two reads in one segment")
            << read3 + hex("00 0A 00 00 00 06 01 03 00 02 00 01")
            << read3Reply + hex("00 0A 00 00 00 05 01 03 02 9A BC") << kept << QList<int>{};
        QTest::newRow("read and write in one segment")
            << read3 + hex("00 0B 00 00 00 09 01 10 00 05 00 01 02 00 2A")
            << read3Reply + hex("00 0B 00 00 00 06 01 10 00 05 00 01") << QList<int>{5, 0x2A}
            << QList<int>{5};
        QTest::newRow("write of 0 registers") << hex("00 0C 00 00 00 07 01 10 00 00 00 00 00")
                                              << hex("00 0C 00 00 00 03 01 90 03") << kept << QList<int>{};
        // Two registers need 4 data bytes but the byte count says 6, although the frame length
        // matches the 4 bytes sent. The contradiction gives code 3 and nothing is stored.
        QTest::newRow("write with a wrong byte count")
            << hex("00 0D 00 00 00 0B 01 10 00 00 00 02 06 51 51 51 51") << hex("00 0D 00 00 00 03 01 90 03") << kept
            << QList<int>{};
        // 0x01F3 is 499, so two registers would end at 500. Not even the first may be written, and
        // the 0x5151 check on register 499 would show it.
        QTest::newRow("write running past the table")
            << hex("00 0E 00 00 00 0B 01 10 01 F3 00 02 04 51 51 51 51") << hex("00 0E 00 00 00 03 01 90 02") << kept
            << QList<int>{};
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
        // Writes 1 and 2 to registers 0 and 1, the state that rows expecting no write compare
        // with. Its signal is then delivered and cleared, so that `changes` afterwards holds
        // nothing but what the row's own request caused.
        exchange(socket, hex("00 00 00 00 00 0B 01 10 00 00 00 02 04 00 01 00 02"), &probeSeen);
        QVERIFY(probeSeen);
        QCoreApplication::processEvents();
        changes.clear();

        // Compared as hex text so that a mismatch is printed as readable bytes.
        QCOMPARE(exchange(socket, request, &probeSeen).toHex(' '), reply.toHex(' '));
        QVERIFY(probeSeen);
        for (int i = 0; i + 1 < stored.size(); i += 2)
            QCOMPARE(writeRegister(stored[i]), quint16(stored[i + 1]));
        for (int index : {0, 1, 498, 499})
            QVERIFY(writeRegister(index) != 0x5151);
        // The signal was queued before the probe's reply was sent.
        QCoreApplication::processEvents();
        // A row that writes expects exactly one signal carrying exactly these indexes; any other
        // row expects no signal.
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
        // Turns off the delay that gathers small writes, so the first part is sent as a segment of
        // its own and the server really sees a partial request.
        socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
        // Cuts after 1 up to size - 1 bytes: 11 places for the 12-byte read and 16 for the 17-byte
        // write. The same connection is used throughout, so leftovers from one round would spoil
        // the next reply.
        for (int cut = 1; cut < request.size(); ++cut) {
            socket.write(request.left(cut));
            socket.flush();
            // Nothing may come back for a part of a request.
            QVERIFY2(!socket.waitForReadyRead(15), qPrintable(QStringLiteral("cut %1").arg(cut)));
            bool probeSeen = false;
            QCOMPARE(exchange(socket, request.mid(cut), &probeSeen).toHex(' '), reply.toHex(' '));
            QVERIFY(probeSeen);
        }
        // Byte 7 is the function code, and 0x10 is the row that writes.
        if (request[7] == 0x10) {
            QCOMPARE(writeRegister(10), quint16(0x0B));
            QCOMPARE(writeRegister(11), quint16(0x0C));
            // The writes waiting for the GUI thread are handed on together.
            QTRY_VERIFY(!changes.isEmpty());
            // Each cut sent the write once, so 16 signals are the upper bound. Usually there are
            // fewer, because the loop above doesn't run this thread's events and waiting changes
            // are merged.
            QVERIFY(changes.size() <= request.size() - 1);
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
        const HeldPort held;
        const quint16 ownPort = held.port;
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
            // Registered before the write is sent, as the message may come as soon as the server
            // has handled it. Qt Test fails the test if the expected message never appears, so
            // this also proves that the refusal is logged.
            QTest::ignoreMessage(QtInfoMsg,
                                 QRegularExpression(QStringLiteral("from %1: 1 writes refused").arg(client)));
        }
        bool probeSeen = false;
        const QByteArray reply = exchange(socket, write, &probeSeen);
        QVERIFY2(probeSeen, "reads stay open to every address");
        // A refused write gets no reply at all, not an exception, while the probe on the same
        // connection is still answered.
        QCOMPARE(reply.toHex(' '), accepted ? hex("00 31 00 00 00 06 01 10 00 07 00 01").toHex(' ') : QByteArray());
        quint16 value = 0;
        own.getWriteRegister(7, value);
        QCOMPARE(value, accepted ? quint16(0xBEEF) : quint16(0));
        QCoreApplication::processEvents();
        QCOMPARE(ownChanges.size(), accepted ? 1 : 0);
        // Back to the shared server's settings, so that what is on file matches the running server
        // again. The other tests that change them end in the same way.
        TestSupport::writeSiteSettings(QStringLiteral("{\"modbusPort\": %1}").arg(port).toUtf8());
    }

    void garbageNeverWedgesTheServer()
    {
        // A fixed seed makes the sequence of frames the same in each run, so a failing connection
        // number can be reproduced.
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
                    // One to three changes at random places, which may hit the same byte twice. If
                    // the length field is hit, the server may wait for more bytes or take in parts
                    // of the next frame.
                    for (int n = random.bounded(1, 4); n > 0; --n)
                        bytes[random.bounded(bytes.size())] = char(random.bounded(256));
                    break;
                default: // a sound request cut short
                    bytes = valid[random.bounded(2)];
                    // Keeps from 1 byte up to one less than the full size, so the frame is
                    // incomplete in each case and the next one is appended to it.
                    bytes.truncate(random.bounded(1, bytes.size()));
                    break;
                }
                socket.write(bytes);
                // Takes what has arrived without waiting, so replies don't pile up in the socket.
                // Their order is kept, because wellFormedReplies() walks over the joined bytes of
                // the whole connection.
                if (socket.bytesAvailable() || socket.waitForReadyRead(0))
                    received += socket.readAll();
            }
            // Zeros complete any frame still waiting and are then skipped.
            bool probeSeen = false;
            // 263 zeros and then the probe. A frame left unfinished by the last round swallows
            // some of the zeros, and the probe has to be recognised after whatever remains.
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
            // One connection is opened and closed before the count is taken, so descriptors that
            // the first use creates and keeps are already part of `before`.
            QTcpSocket warmUp;
            connectSocket(warmUp);
        }
        QTest::qWait(50);
        const int before = openDescriptors();
        TestSupport::chainMessageHandler(dropConnectionLines, g_previousHandler);
        for (int i = 0; i < 1000; ++i) {
            QTcpSocket socket;
            socket.connectToHost(QHostAddress::LocalHost, port);
            QVERIFY(socket.waitForConnected(3000));
            // Every tenth connection is also served a request, so both kinds are released in the
            // test: 100 that were used and 900 that closed without sending anything.
            if (i % 10 == 0) {
                bool probeSeen = false;
                exchange(socket, QByteArray(), &probeSeen);
                QVERIFY(probeSeen);
            }
            socket.disconnectFromHost();
        }
        qInstallMessageHandler(g_previousHandler.load());
        // Closing reaches the server with some delay, so both counts are polled for up to 10
        // seconds. A margin of 2 allows for unrelated descriptors; a leak in each connection would
        // add about a thousand.
        QTRY_COMPARE_WITH_TIMEOUT(server->connectionCount(), 0, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(openDescriptors() <= before + 2, 10000);
    }

    void portInUseIsLogged()
    {
        // This socket listens, unlike the one in HeldPort, and a listening socket keeps others
        // from binding the port even when addresses are reused.
        QTcpServer blocker;
        QVERIFY(blocker.listen(QHostAddress::Any, 0));
        TestSupport::writeSiteSettings(QStringLiteral("{\"modbusPort\": %1}").arg(blocker.serverPort()).toUtf8());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("cannot listen on port %1")
                                                                   .arg(blocker.serverPort())));
        ModbusServer unserved;
        TestSupport::deliverWorkerMessages();  // the server thread's warning
        QVERIFY(!unserved.isListening());
        // Without a listener the register calls must still work, since the rest of the program
        // goes on using them. `value` starts at 1 so that the 0 read back is known to come from
        // the table.
        unserved.setReadRegister(3, 33);
        unserved.setReadRegisters(4, {44});
        quint16 value = 1;
        unserved.getWriteRegister(0, value);
        QCOMPARE(value, quint16(0));
        TestSupport::writeSiteSettings(QStringLiteral("{\"modbusPort\": %1}").arg(port).toUtf8());
    }

    // Thousands of writes while the GUI thread is busy reach it as one
    // change with the latest value of each register written.
    void writesReachTheGuiThreadCoalesced()
    {
        QTcpSocket socket;
        connectSocket(socket);
        QByteArray burst;
        for (int i = 1; i <= 3000; ++i) {
            // The ids run from 0x1000 to 0x10FF and then repeat. Bytes 13 and 14 are the register
            // value, so write number i stores i in register 0 and the last one leaves 3000 there.
            const quint16 id = quint16(0x1000 + (i % 0x100)); // never the probe's 0x0177
            QByteArray write = hex("00 00 00 00 00 09 01 10 00 00 00 01 02 00 00");
            write[0] = char(id >> 8);
            write[1] = char(id & 0xFF);
            write[13] = char(i >> 8);
            write[14] = char(i & 0xFF);
            burst += write;
            if (i % 500 == 0)
                burst += hex("00 99 00 00 00 09 01 10 00 03 00 01 02 00 2A"); // register 3 now and then
        }
        bool probeSeen = false;
        const QByteArray replies = exchange(socket, burst, &probeSeen);
        QVERIFY(probeSeen);
        // Each write is answered on its own with 12 bytes: 3000 for register 0 and 6 for register
        // 3, one after every 500, make 36072 bytes. Merging concerns the signal, not the replies.
        QCOMPARE(replies.size(), 12 * (3000 + 6));
        QVERIFY(changes.isEmpty()); // nothing ran in this thread meanwhile
        QTRY_COMPARE(changes.size(), 1);
        // Register 0 was written 3000 times and register 3 six times, yet each index appears once.
        // The values are then read from the table and are the latest ones.
        QCOMPARE(changes.at(0), (chg_WriteData_index{0, 3}));
        QCOMPARE(writeRegister(0), quint16(3000));
        QCOMPARE(writeRegister(3), quint16(0x2A));
        // A later write is handed on again, on its own.
        exchange(socket, hex("00 98 00 00 00 09 01 10 00 05 00 01 02 00 07"), &probeSeen);
        QTRY_COMPARE(changes.size(), 2);
        QCOMPARE(changes.at(1), (chg_WriteData_index{5}));
    }

    // At the limit the client that has gone longest without a request is
    // closed for the new one; the others keep being served.
    void connectionLimitClosesTheOldestIdle()
    {
        quint16 ownPort = 0;
        auto own = ownServer(&ownPort, ", \"modbusMaxConnections\": 3");
        QVERIFY(own->isListening());
        QCOMPARE(own->maxConnections(), 3);
        own->setReadRegister(0, 0x1234);
        QTcpSocket a, b, c, d;
        for (QTcpSocket *s : {&a, &b, &c}) {
            s->connectToHost(QHostAddress::LocalHost, ownPort);
            QVERIFY(s->waitForConnected(3000));
            // The short pauses here and between the requests below keep the times the server
            // records for each client apart, so that it is clear which one has been idle longest.
            QTest::qWait(20);
        }
        // waitForConnected() can return before the server has accepted the connection, so its
        // count is awaited before the limit is put to the test.
        QTRY_COMPARE(own->connectionCount(), 3);
        bool probeSeen = false;
        // a is the oldest, but b asked last: a and c have been idle longer.
        exchange(a, QByteArray(), &probeSeen);
        QVERIFY(probeSeen);
        QTest::qWait(20);
        exchange(c, QByteArray(), &probeSeen);
        QTest::qWait(20);
        exchange(b, QByteArray(), &probeSeen);
        d.connectToHost(QHostAddress::LocalHost, ownPort);
        QVERIFY(d.waitForConnected(3000));
        // The state is tested first because waitForDisconnected() returns false for a socket that
        // is already closed, which would look like a failure. The requests came in the order a, c,
        // b, so a has to make room for d.
        QVERIFY(a.state() == QAbstractSocket::UnconnectedState || a.waitForDisconnected(3000));
        exchange(d, QByteArray(), &probeSeen);
        QVERIFY2(probeSeen, "the new client is served");
        exchange(b, QByteArray(), &probeSeen);
        QVERIFY(probeSeen);
        exchange(c, QByteArray(), &probeSeen);
        QVERIFY(probeSeen);
        QCOMPARE(own->connectionCount(), 3);
        TestSupport::writeSiteSettings(QStringLiteral("{\"modbusPort\": %1}").arg(port).toUtf8());
    }

    // Hundreds of idle sockets (the default limit of 16) leave the server its
    // descriptors and a new client is answered at once.
    void idleSocketsCannotExhaustTheServer()
    {
        quint16 ownPort = 0;
        auto own = ownServer(&ownPort, QByteArray());
        QCOMPARE(own->maxConnections(), 16);
        QCOMPARE(own->idleSeconds(), 60);
        own->setReadRegister(0, 0x1234);
        TestSupport::chainMessageHandler(countServerLines, g_previousHandler);
        g_infoLines = 0;
        std::vector<std::unique_ptr<QTcpSocket>> idle;
        for (int i = 0; i < 300; ++i) {
            idle.emplace_back(new QTcpSocket);
            idle.back()->connectToHost(QHostAddress::LocalHost, ownPort);
            QVERIFY(idle.back()->waitForConnected(3000));
        }
        // The 300 sockets share one address, for which the server has a separate limit (8 by
        // default, see floodLeavesTheReader()). The check is therefore an upper bound and not an
        // exact 16.
        QTRY_VERIFY_WITH_TIMEOUT(own->connectionCount() <= 16, 10000);
        ModbusClient client(ownPort);
        modbus_set_response_timeout(client.ctx, 3, 0);
        QCOMPARE(modbus_connect(client.ctx), 0);
        uint16_t reg = 0;
        QCOMPARE(modbus_read_registers(client.ctx, 0, 1, &reg), 1);
        QCOMPARE(reg, uint16_t(0x1234));
        QVERIFY(own->connectionCount() <= 16);
        // Connects and closes are debug lines only.
        QCOMPARE(g_infoLines.loadRelaxed(), 0);
        qInstallMessageHandler(g_previousHandler.load());
        TestSupport::writeSiteSettings(QStringLiteral("{\"modbusPort\": %1}").arg(port).toUtf8());
    }

    // Another process opens 20 idle connections between every two reads of
    // a plant client: the flood makes room among its own connections, the
    // reader keeps its one. On the reader's own address the connections
    // that never sent a request go first, however long the reader waits
    // between polls.
    void floodLeavesTheReader_data()
    {
        QTest::addColumn<QString>("floodAddress");
        QTest::addColumn<int>("floodLeft");  // of the address's eight
        QTest::addColumn<int>("minReads");   // of 30
        // From another address the flood can use up that address's full 8 places. In the next row
        // the reader shares the address and holds one of the 8, so 7 are left for the flood, and
        // no read may fail.
        QTest::newRow("flood from another address") << QStringLiteral("127.0.0.2") << 8 << 28;
        QTest::newRow("silent connections from the reader's own address") << QStringLiteral("127.0.0.1") << 7 << 30;
    }
    void floodLeavesTheReader()
    {
        QFETCH(QString, floodAddress);
        QFETCH(int, floodLeft);
        QFETCH(int, minReads);
        quint16 ownPort = 0;
        auto own = ownServer(&ownPort, QByteArray());
        QCOMPARE(own->maxPerAddress(), 8);
        own->setReadRegister(0, 0x1234);
        TestSupport::chainMessageHandler(dropConnectionLines, g_previousHandler);
        ModbusClient reader(ownPort);
        QCOMPARE(modbus_connect(reader.ctx), 0);
        const QByteArray from = floodAddress.toLatin1();
        std::vector<int> flood;
        int reads = 0;
        int settled = 0;
        for (int round = 0; round < 30; ++round) {
            uint16_t reg = 0;
            if (modbus_read_registers(reader.ctx, 0, 1, &reg) == 1 && reg == 0x1234) {
                ++reads;
            } else {
                // After a failed read the client connects again, so one lost connection costs one
                // round and not all that follow. The first data row tolerates two such rounds out
                // of 30.
                modbus_close(reader.ctx);
                modbus_connect(reader.ctx);
            }
            for (int i = 0; i < 20; ++i) {
                const int fd = idleConnection(from.constData(), ownPort);
                if (fd >= 0)
                    flood.push_back(fd);
            }
            // Each round waits until the surplus is closed before the next read. From the second
            // round on, 20 new connections meet a flood already at its limit and 20 have to go.
            settled += settlesAt(flood, floodLeft) ? 1 : 0;
        }
        // Descriptors are closed and the handler is put back before the checks, because a failing
        // check leaves the function at once.
        for (int fd : flood)
            ::close(fd);
        qInstallMessageHandler(g_previousHandler.load());
        QVERIFY2(reads >= minReads, qPrintable(QStringLiteral("%1 of 30 reads").arg(reads)));
        QCOMPARE(settled, 30);
        TestSupport::writeSiteSettings(QStringLiteral("{\"modbusPort\": %1}").arg(port).toUtf8());
    }

    // Clients that asked are on other addresses than the flood: whichever
    // limit the flood reaches, it is the flood that makes room, and an
    // address holding a single client keeps it.
    void limitsKeepEveryOtherAddressItsClient_data()
    {
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<QStringList>("readers");
        QTest::addColumn<int>("floodLeft");  // of 6 flood connections
        // The flood's address may hold 3, so 3 of its 6 connections stay. With an overall limit of
        // 4 and two readers, 4 - 2 = 2 stay.
        QTest::newRow("address limit") << QByteArray(", \"modbusMaxPerAddress\": 3") << QStringList{"127.0.0.1"} << 3;
        QTest::newRow("overall limit") << QByteArray(", \"modbusMaxConnections\": 4")
                                       << QStringList{"127.0.0.1", "127.0.0.3"} << 2;
        // Three readers fill the limit of 3. A new connection can't displace any of them, since
        // each is the single client of its address, so the newcomer itself is closed and none of
        // the 6 stays.
        QTest::newRow("overall limit, one client an address")
            << QByteArray(", \"modbusMaxConnections\": 3") << QStringList{"127.0.0.1", "127.0.0.3", "127.0.0.4"} << 0;
    }
    void limitsKeepEveryOtherAddressItsClient()
    {
        QFETCH(QByteArray, settings);
        QFETCH(QStringList, readers);
        QFETCH(int, floodLeft);
        quint16 ownPort = 0;
        auto own = ownServer(&ownPort, settings);
        own->setReadRegister(0, 0x1234);
        TestSupport::chainMessageHandler(dropConnectionLines, g_previousHandler);
        std::vector<std::unique_ptr<QTcpSocket>> clients;
        bool probeSeen = false;
        for (const QString &address : readers) {
            clients.emplace_back(new QTcpSocket);
            QVERIFY(clients.back()->bind(QHostAddress(address), 0));
            clients.back()->connectToHost(QHostAddress::LocalHost, ownPort);
            QVERIFY(clients.back()->waitForConnected(3000));
            // Each reader sends a request before the flood begins, so the server knows it as a
            // client that asks and not as another silent connection.
            exchange(*clients.back(), QByteArray(), &probeSeen);
            QVERIFY(probeSeen);
        }
        std::vector<int> flood;
        for (int i = 0; i < 6; ++i) {
            const int fd = idleConnection("127.0.0.2", ownPort);
            QVERIFY(fd >= 0);
            flood.push_back(fd);
        }
        // The result is kept in a variable so that the descriptors can be closed before it is
        // checked. settlesAt() has removed the closed ones from the vector, so its size in the
        // message is the number still open.
        const bool settled = settlesAt(flood, floodLeft);
        for (int fd : flood)
            ::close(fd);
        QVERIFY2(settled, qPrintable(QStringLiteral("%1 flood connections open").arg(flood.size())));
        for (auto &client : clients) {
            exchange(*client, QByteArray(), &probeSeen);
            QVERIFY2(probeSeen, qPrintable(client->localAddress().toString()));
        }
        qInstallMessageHandler(g_previousHandler.load());
        TestSupport::writeSiteSettings(QStringLiteral("{\"modbusPort\": %1}").arg(port).toUtf8());
    }

    void idleConnectionsAreClosed()
    {
        quint16 ownPort = 0;
        auto own = ownServer(&ownPort, ", \"modbusIdleSeconds\": 1");
        QCOMPARE(own->idleSeconds(), 1);
        own->setReadRegister(0, 0x1234);
        QTcpSocket quiet, busy, junk;
        for (QTcpSocket *s : {&quiet, &busy, &junk}) {
            s->connectToHost(QHostAddress::LocalHost, ownPort);
            QVERIFY(s->waitForConnected(3000));
        }
        // busy asks every 300 ms; junk only sends bytes that are no request.
        QElapsedTimer clock;
        clock.start();
        bool probeSeen = true;
        // 2.5 seconds are more than twice the idle limit of 1 second, so `busy` can stay connected
        // only if its requests restart its time. The loop ends early if a request goes unanswered.
        while (clock.elapsed() < 2500 && probeSeen) {
            exchange(busy, QByteArray(), &probeSeen);
            // Sent in every round, far more often than the limit, and yet this connection has to
            // be closed: received bytes alone don't count as activity, only requests do.
            junk.write(QByteArray(50, '\x7F'));
            junk.flush();
            QTest::qWait(300);
        }
        QVERIFY2(probeSeen, "a client that keeps asking stays connected");
        QVERIFY(quiet.state() == QAbstractSocket::UnconnectedState || quiet.waitForDisconnected(3000));
        QVERIFY(junk.state() == QAbstractSocket::UnconnectedState || junk.waitForDisconnected(3000));
        QCOMPARE(busy.state(), QAbstractSocket::ConnectedState);
        TestSupport::writeSiteSettings(QStringLiteral("{\"modbusPort\": %1}").arg(port).toUtf8());
    }

    // A peer sending junk without end gets one info line (then one a
    // minute), not one per byte or per segment.
    void junkIsSummedNotLoggedPerByte()
    {
        quint16 ownPort = 0;
        auto own = ownServer(&ownPort, QByteArray());
        own->setReadRegister(0, 0x1234);
        TestSupport::chainMessageHandler(countServerLines, g_previousHandler);
        g_infoLines = 0;
        g_dropSummaries = 0;
        g_debugLines = 0;
        for (int connection = 0; connection < 5; ++connection) {
            QTcpSocket socket;
            socket.connectToHost(QHostAddress::LocalHost, ownPort);
            QVERIFY(socket.waitForConnected(3000));
            for (int chunk = 0; chunk < 40; ++chunk) {
                // 40 chunks of 2000 bytes on each of 5 connections make 400000 junk bytes. The
                // short waits between them spread the bytes over many segments, so a line for each
                // segment would show in the counters.
                socket.write(QByteArray(2000, char(0xEE)));
                socket.flush();
                QTest::qWait(2);
            }
            bool probeSeen = false;
            // After 80000 bytes of junk on this connection the server must still find the probe,
            // and its reply shows that the junk before it has been dealt with.
            exchange(socket, QByteArray(), &probeSeen);
            QVERIFY(probeSeen);
            socket.disconnectFromHost();
        }
        QTest::qWait(100);
        qInstallMessageHandler(g_previousHandler.load());
        // One summary for all five connections: the sum is kept for the address, so reconnecting
        // doesn't bring a new line. The next check shows that this summary is the only info line
        // or warning.
        QCOMPARE(g_dropSummaries.loadRelaxed(), 1);
        QCOMPARE(g_infoLines.loadRelaxed(), 1);
        // Shows that the handler did see the server's lines; otherwise low counts above could also
        // mean that nothing was counted.
        QVERIFY(g_debugLines.loadRelaxed() > 0);
        TestSupport::writeSiteSettings(QStringLiteral("{\"modbusPort\": %1}").arg(port).toUtf8());
    }

    void settingsOfWrongTypeTakeTheDefault_data()
    {
        QTest::addColumn<QByteArray>("extra");
        QTest::addColumn<int>("maxConnections");
        QTest::addColumn<int>("idleSeconds");
        // The three faulty rows put an unusable value in both keys and expect the defaults 16 and
        // 60. A number given as text or with a fraction isn't converted or rounded, so 4.5 gives
        // 16 and not 4.
        QTest::newRow("as text") << QByteArray(", \"modbusMaxConnections\": \"4\", \"modbusIdleSeconds\": \"5\"") << 16 << 60;
        QTest::newRow("fractions") << QByteArray(", \"modbusMaxConnections\": 4.5, \"modbusIdleSeconds\": 0.5") << 16 << 60;
        QTest::newRow("out of range") << QByteArray(", \"modbusMaxConnections\": 0, \"modbusIdleSeconds\": 1e300") << 16 << 60;
        // The counterpart to the rows above: valid values are taken over, so the defaults seen
        // there don't come from keys that are ignored.
        QTest::newRow("sound") << QByteArray(", \"modbusMaxConnections\": 4, \"modbusIdleSeconds\": 5") << 4 << 5;
    }

    void settingsOfWrongTypeTakeTheDefault()
    {
        QFETCH(QByteArray, extra);
        QFETCH(int, maxConnections);
        QFETCH(int, idleSeconds);
        quint16 ownPort = 0;
        auto own = ownServer(&ownPort, extra);
        // A bad limit must not keep the server from starting; the port in the same file is still
        // used.
        QVERIFY(own->isListening());
        QCOMPARE(own->maxConnections(), maxConnections);
        QCOMPARE(own->idleSeconds(), idleSeconds);
        TestSupport::writeSiteSettings(QStringLiteral("{\"modbusPort\": %1}").arg(port).toUtf8());
    }

    // Runs after the last test and ends the shared server here, not only when the test object is
    // destroyed.
    void cleanupTestCase() { server.reset(); }
};

// Q_OBJECT is used in a source file, so the code generated by moc has to be included at its end,
// where the class is already defined.
RUVO_TEST_MAIN(ModbusTest)
#include "test_modbus.moc"
