// Runs one piece of the program's file handling in a process of its own, for
// what a test process cannot do to itself: be killed in the middle of
// writing (writeloop), or set the logging up in a folder it cannot write
// (logsetup).
#include "app/filesafety.h"
#include "app/logmanager.h"

#include <QCoreApplication>
#include <QDebug>

#include <cstdio>
#include <cstring>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "writeloop") == 0) {
        // 18 equal numbers, as many digits as the count reaches.
        for (qint64 i = 1;; ++i) {
            QByteArray line;
            for (int k = 0; k < 18; ++k)
                line += QByteArray::number(i * 1000003) + ' ';
            writeStateFile(QStringLiteral("count.txt"), line);
        }
    }
    if (argc > 1 && std::strcmp(argv[1], "logsetup") == 0) {
        g_logManager = new LogManager;
        qInfo() << "helper-line";
        std::printf("writable=%d\n", logFolderWritable() ? 1 : 0);
        return 0;
    }
    return 2;
}
