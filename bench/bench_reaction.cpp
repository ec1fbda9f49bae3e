// How soon the board has the clamp withheld after a mould opening, with the
// cycle's pass on time: the cycle on the real board link (ControlPort, the
// I/O thread, a board stand-in on a pseudo-terminal answering on its own
// thread), one simulated camera, every evaluation OK. Openings come at
// random moments (the seed is printed); each one's reaction is the time
// from the board's input going high to the first set-outputs frame with the
// clamp withheld. Prints the median, the 90th percentile and the largest
// reaction with the load average.
// Usage: bench_reaction [openings] [debounce tenths] [seed]

#include "app/appglobals.h"
#include "app/monotonic.h"
#include "app/sitesettings.h"
#include "bench/loadavg.h"
#include "machineio/controlport.h"
#include "tests/cycle/okcamera.h"
#include "tests/machineio/boardsimulator.h"

#include <QCoreApplication>
#include <QFile>
#include <QMutex>
#include <QRandomGenerator>
#include <QSerialPort>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int openings = argc > 1 ? std::atoi(argv[1]) : 40;
    const int debounce = argc > 2 ? std::atoi(argv[2]) : 0;
    const quint32 seed = argc > 3 ? quint32(std::strtoul(argv[3], nullptr, 10)) : QRandomGenerator::system()->generate();
    std::printf("seed %u, %d openings, debounce %d tenths\n", seed, openings, debounce);
    QRandomGenerator random(seed);

    QTemporaryDir dir;
    if (!dir.isValid() || !QDir::setCurrent(dir.path()))
        return 1;
    QDir().mkpath(QStringLiteral("ruvonet"));
    g_ioMutex = new QMutex;
    OkCamera host;
    for (int &idle : host.params.outputInitialState)
        idle = 1;
    host.params.detectGroupEnabled[1] = 1;
    host.params.debounceTime = debounce;
    host.params.triggerDelay[1] = 2;
    g_liveParams = &host.params;

    BoardSimulator board(BoardSimulator::Answering::OnItsOwnThread);
    QFile site(SiteSettings::filePath());
    if (!board.isOpen() || !site.open(QIODevice::WriteOnly))
        return 1;
    site.write("{\"serialPort\": \"" + board.slaveName.toUtf8() + "\"}");
    site.close();
    SiteSettings::instance().reload();
    ControlPort control;
    if (!control.port || !control.port->isOpen()) {
        std::printf("the board's port did not open\n");
        return 1;
    }
    MouldCycle cycle;
    cycle.setPort(&control);
    cycle.setHost(&host);
    cycle.setCameras(&host);
    cycle.setEvaluator(&host);
    cycle.awaitStartupInputs();
    cycle.restartDetect();
    cycle.startPasses();
    control.StartIOThread(&cycle, &MouldCycle::inputChanged);
    if (!QTest::qWaitFor([&] { return board.outputs() == 0xFFFF; }, 20000))
        return 1;

    std::vector<double> reactions;
    for (int n = 0; n < openings; ++n) {
        // A random moment within a pass period, so that every phase of the
        // pass is met.
        QTest::qWait(300 + int(random.bounded(100)));
        const int framesBefore = board.frameCount();
        const qint64 openedAt = monotonicMs();
        board.inputs = 0x001;
        if (!QTest::qWaitFor([&] { return (board.outputs() & 1) == 0; }, 20000))
            return 1;
        const QList<QByteArray> frames = board.frames();
        const QList<qint64> times = board.frameTimes();
        for (int i = framesBefore; i < frames.size() && i < times.size(); ++i) {
            if (quint8(frames[i][1]) == 1 && (quint8(frames[i][2]) & 1) == 0) {
                reactions.push_back(double(times[i] - openedAt));
                break;
            }
        }
        // Inspected and released; the mould closes.
        if (!QTest::qWaitFor([&] { return board.outputs() == 0xFFFF; }, 20000))
            return 1;
        board.inputs = 0;
    }
    std::sort(reactions.begin(), reactions.end());
    if (reactions.empty())
        return 1;
    const auto at = [&](double q) { return reactions[std::min(reactions.size() - 1, size_t(q * double(reactions.size())))]; };
    std::printf("reaction ms: median %.0f, 90%% %.0f, largest %.0f (%zu openings), %s\n", at(0.5), at(0.9),
                reactions.back(), reactions.size(), loadAverage().c_str());
    return 0;
}
