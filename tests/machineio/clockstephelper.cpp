// The timed parts of the machine I/O in a process of their own, for a test
// that steps this process's wall clock (libfaketime): the Modbus server,
// the I/O board link with its watchdog fed every 200 ms, and the write
// failure line. A line "fail" on standard input reports one write failure;
// "quit" ends. Prints "ready" once the server listens.

#include "app/appglobals.h"
#include "app/filesafety.h"
#include "app/params/sysparams.h"
#include "machineio/controlport.h"
#include "machineio/modbusserver.h"

#include <QCoreApplication>
#include <QMutex>
#include <QSocketNotifier>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <unistd.h>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    static SysParams params;
    std::memset(&params, 0, sizeof params);
    for (int &idle : params.outputInitialState)
        idle = 1;
    g_liveParams = &params;
    g_ioMutex = new QMutex;

    ModbusServer server;
    server.setReadRegister(0, 0x1234);
    ControlPort control;
    control.StartIOThread(&control, [] {});
    QTimer heartbeat;
    QObject::connect(&heartbeat, &QTimer::timeout, [&control] { control.Heartbeat(); });
    heartbeat.start(200);

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char line[64] = {};
        if (!std::fgets(line, sizeof line, stdin) || std::strncmp(line, "quit", 4) == 0) {
            input.setEnabled(false);
            QCoreApplication::quit();
        } else if (std::strncmp(line, "fail", 4) == 0) {
            reportWriteFailure(QStringLiteral("count.txt"), QStringLiteral("disk full"));
        }
    });
    std::printf(server.isListening() ? "ready\n" : "not listening\n");
    std::fflush(stdout);
    const int code = app.exec();
    server.stop();
    return code;
}
