// Runs the monitor as main() starts it, with its log manager, for a number
// of minutes (default 10): the two simulated cameras, an I/O board on a
// pseudo-terminal whose mould-open input cycles every 2 s (or the given
// period: the machine cycle, opening for half of it), and a Modbus
// client that reads all 500 registers every 100 ms over one connection.
// Prints resident memory, open descriptors and the size of the log folder
// a few seconds after start-up and at the end, with the cycles counted, the
// board's polls and the client's failed reads.
// Usage: bench_soak [minutes] [cycle period in ms]

#include "app/logmanager.h"
#include "tests/machineio/threadedboard.h"
#include "tests/mainwindow/monitorfixture.h"

#include <QApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <modbus/modbus.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

struct Sample {
    qint64 rssKb = 0;
    int descriptors = 0;
    qint64 logBytes = 0;
};

Sample sample()
{
    Sample s;
    s.rssKb = TestSupport::residentKb();
    s.descriptors = QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).size();
    QDirIterator it(QStringLiteral("ruvonet/workspace/LOG"), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        s.logBytes += it.fileInfo().size();
    }
    return s;
}

// Openings the log says came during a running cycle and were held.
int heldOpenings()
{
    int n = 0;
    QDirIterator it(QStringLiteral("ruvonet/workspace/LOG"), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (f.open(QIODevice::ReadOnly))
            n += f.readAll().count("during a running cycle");
    }
    return n;
}

void wait(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("RUVO_BUILD_DIR"))
        qputenv("RUVO_BUILD_DIR", RUVO_BUILD_DIR_DEFAULT);
    const int minutes = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    const int periodMs = argc > 2 ? std::max(200, std::atoi(argv[2])) : 2000;

    QApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid() || !QDir::setCurrent(dir.path()))
        return 1;

    ThreadedBoard board(periodMs);
    MonitorFixture monitor;
    monitor.prepareFolder();
    TestSupport::writeSiteSettings(QStringLiteral("{\"serialPort\": \"%1\", \"modbusPort\": %2}")
                                       .arg(board.slaveName)
                                       .arg(monitor.modbusPort)
                                       .toUtf8());
    g_logManager = new LogManager;
    monitor.loadParameters();
    monitor.start();
    wait(5000);

    const Sample before = sample();
    const int cyclesBefore = monitor.window->cycle()->counters().total;
    std::atomic<bool> stop{false};
    std::atomic<long> reads{0};
    std::atomic<long> failed{0};
    std::thread client([&] {
        modbus_t *ctx = modbus_new_tcp("127.0.0.1", monitor.modbusPort);
        modbus_set_slave(ctx, 1);
        modbus_set_response_timeout(ctx, 1, 0);
        bool connected = modbus_connect(ctx) == 0;
        uint16_t regs[125];
        while (!stop) {
            const auto next = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
            for (int start = 0; start < 500; start += 125) {
                if (!connected)
                    connected = modbus_connect(ctx) == 0;
                if (connected && modbus_read_registers(ctx, start, 125, regs) == 125) {
                    ++reads;
                } else {
                    ++failed;
                    modbus_close(ctx);
                    connected = false;
                }
            }
            std::this_thread::sleep_until(next);
        }
        modbus_close(ctx);
        modbus_free(ctx);
    });

    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < qint64(minutes) * 60000) {
        wait(10000);
        board.forgetPolls();
    }
    stop = true;
    client.join();
    const Sample after = sample();

    std::printf("soak of %d min: %d machine cycles counted, %zu board polls, %ld register reads (%ld failed)\n",
                minutes, monitor.window->cycle()->counters().total - cyclesBefore, board.pollCount(), reads.load(), failed.load());
    std::printf("mould openings every %d ms: about %lld in the soak, %d counted, %d of them held during a "
                "running cycle\n",
                periodMs, static_cast<long long>(clock.elapsed() / periodMs), monitor.window->cycle()->counters().total - cyclesBefore,
                heldOpenings());
    std::printf("%-22s %12s %12s\n", "", "before", "after");
    std::printf("%-22s %12lld %12lld\n", "resident memory (kB)", before.rssKb, after.rssKb);
    std::printf("%-22s %12d %12d\n", "open descriptors", before.descriptors, after.descriptors);
    std::printf("%-22s %12lld %12lld\n", "log folder (bytes)", before.logBytes, after.logBytes);
    std::fflush(stdout);
    monitor.stop();
    return 0;
}
