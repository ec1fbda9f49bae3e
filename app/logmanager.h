#pragma once
// Routes every Qt message of every thread into glog files under
// ./ruvonet/workspace/LOG/. All the work happens once, in the constructor.

#include <QObject>
#include <QString>

#include <cstddef>

class LogManager : public QObject
{
    Q_OBJECT
public:
    explicit LogManager(QObject *parent = nullptr);

    // Renames the previous run's "log*.log" files to "glog_<time>.txt"
    // (deleting those whose new name is already taken).
    static void renameOldLogs(const QString &folder);
    // Deletes the oldest files until at most keep remain.
    static void pruneFolder(const QString &folder, int keep);
    // Whether a file can be created and written in folder.
    static bool folderWritable(const QString &folder);
};

extern LogManager *g_logManager;

// False when the log manager found its folder unwritable (the log then goes
// to standard error); the main window tells the operator.
bool logFolderWritable();

void logMessageHandler(QtMsgType type, const QMessageLogContext &context, const QString &message);
void writeFailureToLog(const char *data, size_t length);
