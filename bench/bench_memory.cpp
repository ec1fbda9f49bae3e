// Resident memory of the monitor with 1, 2, 4 and 8 cameras on the fake
// MVS library: the program as it is installed, started in a fresh program
// folder beside a stand-in I/O board, offscreen. For each camera count it
// prints the resident set once the cameras are open and idle, then, when
// asked, drives machine cycles (the board pulses the mould-open input every
// 3 s) for a number of minutes and prints the largest and the last resident
// set seen, with the cycles the monitor counted. Each figure comes with the
// load average at the time.
// Usage: bench_memory [WIDTHxHEIGHT] [cycle minutes] [camera counts...]
//        (defaults: 2448x2048, 0, 1 2 4 8); RUVO_BENCH_PROGRAM names another
//        installed program folder (another build) to measure.

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <cstdlib>

namespace {

QString loadAverage()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("?");
    return QString::fromLatin1(f.readAll()).section(QLatin1Char(' '), 0, 2);
}

// Finds the VmRSS line in the process's status file. For "VmRSS:   123456 kB" it cuts the
// six-character label, trims, and takes the first word, 123456. Returns -1 when the file cannot be
// opened, as after the process has gone, or has no such line.
qint64 residentKb(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// The monitor's own count of machine cycles (count.txt, first number).
long countedCycles(const QString &folder)
{
    QFile f(folder + QStringLiteral("/count.txt"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    // simplified() turns line breaks and runs of blanks into single spaces, so the first number is
    // cut off correctly whatever white space follows it. A missing file or text that is no number
    // counts as 0.
    return QString::fromLatin1(f.readAll()).simplified().section(QLatin1Char(' '), 0, 0).toLong();
}

// Copies files only, so empty folders are not carried over. QFile::copy refuses to overwrite, so
// the target folder must be fresh; the first failure ends the copy and leaves what was already
// copied.
bool copyTree(const QString &from, const QString &to)
{
    QDirIterator it(from, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString rel = QDir(from).relativeFilePath(file);
        // The path is relative to the root, so only a top-level "application" is skipped.
        // runMonitor starts that binary from the program folder itself and uses the copy as its
        // working directory.
        if (rel == QLatin1String("application"))
            continue;
        const QString target = to + QLatin1Char('/') + rel;
        QDir().mkpath(QFileInfo(target).path());
        if (!QFile::copy(file, target))
            return false;
    }
    return true;
}

// Port 0 lets the system choose an unused port. The server closes when it goes out of scope, which
// leaves the number free for the monitor to bind.
int freePort()
{
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    return s.serverPort();
}

// Waits while still running the event loop, so the QProcess objects keep moving their pipe data
// and noticing exits. The time is checked once a round, so a wait can run a little over.
void pause(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(20);
    }
}

// -1 marks a figure that was not measured. After an early return from runMonitor the idle column
// shows it as -0, because -1 / 1024 rounds to zero.
struct Run {
    qint64 idleKb = -1, peakKb = -1, lastKb = -1;
    long cycles = 0;
    QString idleLoad, endLoad;
};

// The order matters: the board must be up first because its device name goes into site.json, and
// that file must be complete before the monitor starts. The temporary folder is declared before
// both processes, so on every return it is removed after their QProcess objects are destroyed.
Run runMonitor(int cameras, int w, int h, int cycleMinutes)
{
    Run r;
    QTemporaryDir dir;
    const QString program = qEnvironmentVariableIsEmpty("RUVO_BENCH_PROGRAM")
                                ? QStringLiteral(RUVO_BUILD_DIR "/program")
                                : qEnvironmentVariable("RUVO_BENCH_PROGRAM");
    if (!dir.isValid() || !copyTree(program, dir.path())) {
        std::fprintf(stderr, "cannot prepare a program folder from %s\n", qPrintable(program));
        return r;
    }

    QProcess board;
    board.setProgram(QStringLiteral("python3"));
    board.setArguments({QStringLiteral(RUVO_SOURCE_DIR "/tools/board-standin.py")});
    board.start();
    QString device;
    QElapsedTimer clock;
    clock.start();
    // Waits up to a minute for the line naming the device. canReadLine leaves a half-received line
    // in the buffer until the rest arrives.
    while (device.isEmpty() && clock.elapsed() < 60000) {
        board.waitForReadyRead(200);
        while (board.canReadLine()) {
            // "<time> device /dev/pts/N"
            const QString line = QString::fromLatin1(board.readLine()).trimmed();
            // " device " is 8 characters long, so the name starts at + 8: in "12.5 device
            // /dev/pts/3" the match is at 4 and the name starts at 12.
            const int at = line.indexOf(QLatin1String(" device "));
            if (at >= 0)
                device = line.mid(at + 8);
        }
    }
    if (device.isEmpty()) {
        std::fprintf(stderr, "the board stand-in did not start\n");
        return r;
    }
    QDir(dir.path()).mkpath(QStringLiteral("ruvonet"));
    QFile site(dir.path() + QStringLiteral("/ruvonet/site.json"));
    site.open(QIODevice::WriteOnly);
    const int port = freePort();
    site.write(QStringLiteral("{\"serialPort\": \"%1\", \"modbusPort\": %2, \"hikCameraLibrary\": \"%3\"}")
                   .arg(device)
                   .arg(port)
                   .arg(QStringLiteral(FAKE_MVS))
                   .toUtf8());
    site.close();

    QStringList devices;
    // The first camera at the default size becomes "MEMBENCH0001:2448x2048"; the number is padded
    // to four digits, so each camera has its own name.
    for (int c = 0; c < cameras; ++c)
        devices << QStringLiteral("MEMBENCH%1:%2x%3").arg(c + 1, 4, 10, QLatin1Char('0')).arg(w).arg(h);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("FAKE_MVS_DEVICES"), devices.join(QLatin1Char(',')));
    QProcess monitor;
    monitor.setProcessEnvironment(env);
    monitor.setWorkingDirectory(dir.path());
    monitor.setProcessChannelMode(QProcess::MergedChannels);
    // Output goes to a file, so nothing here has to drain a pipe while the monitor runs.
    monitor.setStandardOutputFile(dir.path() + QStringLiteral("/stdout.txt"));
    monitor.start(program + QStringLiteral("/application"), QStringList());
    if (!monitor.waitForStarted(10000)) {
        std::fprintf(stderr, "the monitor did not start\n");
        return r;
    }
    // The Modbus server answers once the cameras and their views are built;
    // the rest of the start-up follows, after which the set stops growing.
    clock.restart();
    bool listening = false;
    // This loop and the next share one limit of 300 s, as the clock is not restarted between them.
    // Both also end when the monitor exits.
    while (!listening && clock.elapsed() < 300000 && monitor.state() == QProcess::Running) {
        pause(1000);
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, quint16(port));
        listening = probe.waitForConnected(500);
    }
    qint64 last = -1;
    int steady = 0;
    while (steady < 3 && clock.elapsed() < 300000 && monitor.state() == QProcess::Running) {
        pause(3000);
        const qint64 now = residentKb(monitor.processId());
        // Counts readings in a row that differ by less than 1024 kB from the one before; a larger
        // step starts again at 0. 200000, 200500, 200900, 201000 is steady at the fourth reading.
        // The test on last keeps the first reading from counting.
        steady = last > 0 && std::abs(now - last) < 1024 ? steady + 1 : 0;
        last = now;
    }
    r.idleKb = residentKb(monitor.processId());
    r.idleLoad = loadAverage();
    // Starting from the idle figure keeps the peak from ever being below it.
    r.peakKb = r.idleKb;

    clock.restart();
    // With 0 minutes the loop is skipped and lastKb stays -1; main then leaves out the peak and
    // last columns. The time is tested only between cycles, so a cycle once begun is completed.
    while (clock.elapsed() < qint64(cycleMinutes) * 60000 && monitor.state() == QProcess::Running) {
        board.write("pulse 0 1500\n");
        // Six waits of 500 ms make the 3 s period, with a memory reading after each one.
        for (int k = 0; k < 6; ++k) {
            pause(500);
            // The replies are not needed; reading them keeps the process buffer from growing over
            // a long run.
            board.readAll();
            r.lastKb = residentKb(monitor.processId());
            r.peakKb = std::max(r.peakKb, r.lastKb);
        }
    }
    r.endLoad = loadAverage();
    r.cycles = countedCycles(dir.path());
    // Asks first and kills only after 10 s. Waiting for the exit keeps this monitor out of the
    // next camera count's figures.
    monitor.terminate();
    if (!monitor.waitForFinished(10000)) {
        monitor.kill();
        monitor.waitForFinished(5000);
    }
    board.write("quit\n");
    board.closeWriteChannel();
    if (!board.waitForFinished(5000)) {
        board.kill();
        board.waitForFinished(2000);
    }
    return r;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int w = 2448, h = 2048, minutes = 0;
    QList<int> counts;
    // Without the program name, args[0] is the size, args[1] the minutes and the rest are camera
    // counts.
    const QStringList args = app.arguments().mid(1);
    if (!args.isEmpty()) {
        const QStringList size = args[0].split(QLatin1Char('x'));
        // An argument that does not split into exactly two parts at "x" leaves the default size.
        if (size.size() == 2) {
            w = size[0].toInt();
            h = size[1].toInt();
        }
    }
    if (args.size() > 1)
        minutes = std::max(0, args[1].toInt());
    // Text that is no number converts to 0 and is dropped like any count outside 1 to 8. If none
    // is left, the default counts are used.
    for (int i = 2; i < args.size(); ++i)
        if (args[i].toInt() >= 1 && args[i].toInt() <= 8)
            counts << args[i].toInt();
    if (counts.isEmpty())
        counts = {1, 2, 4, 8};

    std::printf("resident memory of the monitor, fake MVS cameras of %d x %d, grey\n", w, h);
    std::printf("%8s %12s %-16s", "cameras", "idle MB", "load");
    if (minutes > 0)
        std::printf(" %10s %10s %8s %-16s", "peak MB", "last MB", "cycles", "load at end");
    std::printf("\n");
    for (int n : counts) {
        const Run r = runMonitor(n, w, h, minutes);
        std::printf("%8d %12.0f %-16s", n, r.idleKb / 1024.0, qPrintable(r.idleLoad));
        if (minutes > 0)
            std::printf(" %10.0f %10.0f %8ld %-16s", r.peakKb / 1024.0, r.lastKb / 1024.0, r.cycles,
                        qPrintable(r.endLoad));
        std::printf("\n");
        // Shows each row as soon as its run ends, even when the output goes to a file.
        std::fflush(stdout);
    }
    return 0;
}
