// Runs one piece of the program's file handling in a process of its own, for
// what a test process cannot do to itself: be killed in the middle of
// writing (writeloop), write with a file size limit as a full disk sets one
// (fullwrite), be killed while it switches parameter groups (groupswitch),
// or set the logging up in a folder it cannot write (logsetup).
#include "app/filesafety.h"
#include "app/logmanager.h"
#include "app/params/groupswitch.h"

#include <QCoreApplication>
#include <QDebug>

#include <cstdio>
#include <cstring>

#include <csignal>
#include <sys/resource.h>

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
    if (argc > 4 && std::strcmp(argv[1], "fullwrite") == 0) {
        // fullwrite <bytes> <file> <contents>: past <bytes> a write fails
        // with EFBIG (the signal ignored), as it fails with ENOSPC on a full
        // disk.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlim_t limit = rlim_t(QByteArray(argv[2]).toLongLong());
        const struct rlimit rl = {limit, limit};
        if (setrlimit(RLIMIT_FSIZE, &rl) != 0)
            return 3;
        const bool written = writeStateFile(QString::fromLocal8Bit(argv[3]), QByteArray(argv[4]));
        std::printf("written=%d\n", written ? 1 : 0);
        return 0;
    }
    if (argc > 1 && std::strcmp(argv[1], "groupswitch") == 0) {
        // Switches between the groups of ./paraGroup, one after the other,
        // until it is killed.
        const QDir groups(QStringLiteral("paraGroup"));
        const QStringList names = GroupSwitch::groupList(groups);
        const QStringList cameraFolders{"cammer11", "cammer12", "cammer21", "cammer22"};
        std::printf("switching\n");
        std::fflush(stdout);
        for (int i = 1;; ++i) {
            const int index = i % names.size();
            QString error;
            if (!GroupSwitch::install(QDir::current(), groups.absoluteFilePath(names.at(index)), index, cameraFolders,
                                      nullptr, &error))
                return 4;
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
