/*
 * Sends Qt's messages and crash reports to glog files in the log folder, or to standard error when
 * that folder cannot be written. The constructor does the set-up in a fixed order: probe the
 * folder, tidy old logs, install the Qt handler, set glog's flags and destinations, start glog,
 * then install its crash handler. From then on logMessageHandler and writeFailureToLog pass text
 * on.
 */
#include "app/logmanager.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <csignal>
#include <cstdio>

#include <glog/logging.h>

LogManager *g_logManager = nullptr;

namespace {
// Holds the constructor's probe result; true until that has run.
bool g_logFolderWritable = true;
}

bool logFolderWritable()
{
    return g_logFolderWritable;
}

bool LogManager::folderWritable(const QString &folder)
{
    // A real write also finds a full disk or a read-only mount, which permission bits would not
    // show. flush() pushes the byte out of Qt's buffer, and the probe file is deleted with the
    // object.
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral("write-probe-XXXXXX")));
    return probe.open() && probe.write("x", 1) == 1 && probe.flush();
}

namespace {
const char kLogFolder[] = "./ruvonet/workspace/LOG/";
const char kStdoutFolder[] = "./ruvonet/workspace/log_stdout/";
} // namespace

void logMessageHandler(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    const QByteArray text = message.toUtf8();
    switch (type) {
    // Debug messages are dropped.
    case QtDebugMsg:
        break;
    case QtInfoMsg:
        LOG(INFO) << text.constData();
        break;
    case QtWarningMsg:
        LOG(WARNING) << text.constData();
        break;
    case QtCriticalMsg:
        LOG(ERROR) << text.constData();
        break;
    case QtFatalMsg:
        // glog ends the process after a FATAL line.
        LOG(FATAL) << text.constData();
        break;
    }
}

void writeFailureToLog(const char *data, size_t length)
{
    // The length is passed on because the data need not end in a zero.
    LOG(ERROR) << std::string(data, length);
}

void LogManager::renameOldLogs(const QString &folder)
{
    QDir dir(folder);
    // The pattern leaves out files on the ERROR_ and FATAL_ bases, which only pruneFolder handles.
    const QFileInfoList logs = dir.entryInfoList({QStringLiteral("log*.log")},
                                                 QDir::Files | QDir::Hidden, QDir::Time);
    for (const QFileInfo &log : logs) {
        const QString target = dir.filePath(QStringLiteral("glog_%1.txt")
                                                .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_hhmmss"))));
        if (QFile::exists(target))
            QFile::remove(log.absoluteFilePath());
        else
            QFile::rename(log.absoluteFilePath(), target);
    }
}

void LogManager::pruneFolder(const QString &folder, int keep)
{
    QDir dir(folder);
    if (!dir.exists())
        return;
    // Sorted newest first, so the last entry is the oldest: with 53 files and keep 50, the three
    // oldest go. Files of every name count towards the limit.
    QFileInfoList files = dir.entryInfoList(QDir::Files, QDir::Time);
    while (files.size() > keep) {
        QFile::remove(files.last().absoluteFilePath());
        files.removeLast();
    }
}

LogManager::LogManager(QObject *parent)
    : QObject(parent)
{
    // Comes before the probe, which cannot create its file in a missing folder.
    QDir().mkpath(QLatin1String(kLogFolder));
    g_logFolderWritable = folderWritable(QLatin1String(kLogFolder));
    if (!g_logFolderWritable) {
        // glog would drop every line unseen: tell the console, and log there.
        std::fprintf(stderr, "application: the log folder %s cannot be written; logging to standard error\n",
                     QDir(QLatin1String(kLogFolder)).absolutePath().toLocal8Bit().constData());
        std::fflush(stderr);
    }
    renameOldLogs(QLatin1String(kLogFolder));
    pruneFolder(QLatin1String(kLogFolder), 50);
    pruneFolder(QLatin1String(kStdoutFolder), 10);

    qInstallMessageHandler(logMessageHandler);

    FLAGS_log_dir = kLogFolder;
    // No buffering delay, so the last lines before a crash reach the file. The size limit below is
    // in megabytes.
    FLAGS_logbufsecs = 0;
    FLAGS_max_log_size = 100;
    FLAGS_stop_logging_if_full_disk = true;
    FLAGS_logtostderr = !g_logFolderWritable;
    FLAGS_alsologtostderr = false;
    // One above the highest severity, so no level is copied to standard error by threshold.
    FLAGS_stderrthreshold = google::GLOG_FATAL + 1;
    google::SetLogFilenameExtension(".log");
    const std::string base = std::string(kLogFolder) + "log";
    google::SetLogDestination(google::GLOG_INFO, base.c_str());
    // Warnings reach the INFO file as well; a second file on the same base
    // would only repeat them.
    google::SetLogDestination(google::GLOG_WARNING, "");
    // glog also writes a message to the files of lower severities, so errors appear here and in
    // the INFO file.
    google::SetLogDestination(google::GLOG_ERROR, (std::string(kLogFolder) + "ERROR_").c_str());
    google::SetLogDestination(google::GLOG_FATAL, (std::string(kLogFolder) + "FATAL_").c_str());
    for (int s = google::GLOG_INFO; s <= google::GLOG_FATAL; ++s)
        google::SetLogSymlink(google::LogSeverity(s), "");

    // glog keeps the pointer for the whole run.
    static const QByteArray programName = QCoreApplication::applicationFilePath().toLatin1();
    // glog aborts when initialised twice.
    if (!google::IsGoogleLoggingInitialized())
        google::InitGoogleLogging(programName.constData());
    // This handler also claims SIGTERM, so the reset below has to come after it.
    google::InstallFailureSignalHandler();
    google::InstallFailureWriter(&writeFailureToLog);
    // A service stop is no crash: SIGTERM gets its default back here, and
    // the program's own stop (ServiceStop) takes it over.
    std::signal(SIGTERM, SIG_DFL);
}
