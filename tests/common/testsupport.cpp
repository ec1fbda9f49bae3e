#include "tests/common/testsupport.h"

#include "app/sitesettings.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <cstdio>

namespace {

// Qt Test's logger is made for the main thread only: it reads the current
// test function and row, which the main thread changes and frees as it goes.
// The monitor's workers (I/O, picture writer, publishing link) log on their
// own, so their messages are handed to the main thread and logged there, in
// the test function running then (outside one they go to stderr): at its
// next event, before its own next message, or when a test asks for them.
QtMessageHandler g_testLogger = nullptr;
// Receives the workers' messages; made once, on the main thread, and kept.
std::atomic<QObject *> g_handOver{nullptr};

void deliverHandedOver()
{
    if (QObject *receiver = g_handOver.load())
        QCoreApplication::sendPostedEvents(receiver, QEvent::MetaCall);
}

void handOverMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (!qApp || QThread::currentThread() == qApp->thread()) {
        deliverHandedOver();
        if (g_testLogger)
            g_testLogger(type, context, text);
        return;
    }
    // The context's strings may not outlive the call: kept as copies.
    const QByteArray file(context.file), function(context.function), category(context.category);
    const int line = context.line;
    QMetaObject::invokeMethod(
        g_handOver.load(),
        [=] {
            if (!QTest::currentTestFunction()) {
                std::fprintf(stderr, "%s\n", qPrintable(text));
            } else if (g_testLogger) {
                const QMessageLogContext copy(file.constData(), line, function.constData(), category.constData());
                g_testLogger(type, copy, text);
            }
        },
        Qt::QueuedConnection);
}

// Puts the hand-over in front of Qt Test's handler once that is installed:
// at the first event of the run.
class HandOverInstaller : public QObject
{
public:
    bool eventFilter(QObject *, QEvent *) override
    {
        if (!m_done) {
            m_done = true;
            if (!g_handOver.load())
                g_handOver.store(new QObject);
            g_testLogger = qInstallMessageHandler(handOverMessage);
        }
        return false;
    }

private:
    bool m_done = false;
};

} // namespace

CommandResult RecordingRunner::run(const QString &program, const QStringList &arguments, int)
{
    QMutexLocker lock(&mutex);
    calls.append({program, arguments});
    CommandResult r;
    r.started = true;
    r.exitCode = exitCodes.value(program, 0);
    r.output = outputs.value(program);
    return r;
}

bool RecordingRunner::startDetached(const QString &program, const QStringList &arguments, const QString &,
                                    qint64 *pid)
{
    if (pid)
        *pid = 0;
    QMutexLocker lock(&mutex);
    calls.append({program, arguments});
    return true;
}

bool RecordingRunner::writeSystemFile(const QString &path, const QByteArray &data)
{
    QMutexLocker lock(&mutex);
    fileWrites.append({path, data});
    return true;
}

QStringList RecordingRunner::lines() const
{
    QMutexLocker lock(&mutex);
    QStringList out;
    for (const Call &c : calls)
        out << c.line();
    return out;
}

namespace TestSupport {

namespace {
QTemporaryDir *g_dir = nullptr;
}

QString workDir()
{
    return g_dir ? g_dir->path() : QDir::currentPath();
}

QString factoryDir()
{
    return qEnvironmentVariable("RUVO_BUILD_DIR") + QStringLiteral("/factory");
}

bool copyFactoryDatabases(const QString &folder)
{
    bool copied = true;
    for (const char *name : {"PARAM.db", "SN.db"}) {
        const QString target = folder + QLatin1Char('/') + QLatin1String(name);
        QFile::remove(target);
        copied = QFile::copy(factoryDir() + QLatin1Char('/') + QLatin1String(name), target) && copied;
        QFile::setPermissions(target, QFile::permissions(target) | QFileDevice::WriteOwner);
    }
    return copied;
}

void installFactoryFiles()
{
    QDir().mkpath(QStringLiteral("paraGroup/default"));
    copyFactoryDatabases(QStringLiteral("paraGroup/default"));
}

void writeSiteSettings(const QByteArray &json)
{
    QDir().mkpath(QStringLiteral("ruvonet"));
    QFile f(SiteSettings::filePath());
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(json);
    f.close();
    SiteSettings::instance().reload();
}

void clearWorkDir()
{
    QDir dir(workDir());
    for (const QFileInfo &fi : dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
        if (fi.isDir())
            QDir(fi.absoluteFilePath()).removeRecursively();
        else
            QFile::remove(fi.absoluteFilePath());
    }
}

void deliverWorkerMessages()
{
    deliverHandedOver();
}

void chainMessageHandler(QtMessageHandler handler, std::atomic<QtMessageHandler> &previous)
{
    // Qt gives the handler in effect only in exchange for another: for that
    // moment its default handler prints what comes to stderr.
    previous.store(qInstallMessageHandler(nullptr));
    qInstallMessageHandler(handler);
}

int runTests(QObject *test, int argc, char **argv)
{
    QTemporaryDir dir;
    if (!dir.isValid())
        return 2;
    g_dir = &dir;
    QDir::setCurrent(dir.path());
    HandOverInstaller installer;
    qApp->installEventFilter(&installer);
    const int rc = QTest::qExec(test, argc, argv);
    qApp->removeEventFilter(&installer);
    // Workers' messages still on their way go to stderr.
    deliverHandedOver();
    QDir::setCurrent(QDir::tempPath());
    g_dir = nullptr;
    return rc;
}

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool copyTree(const QString &from, const QString &to)
{
    QDirIterator it(from, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = to + QLatin1Char('/') + QDir(from).relativeFilePath(file);
        QDir().mkpath(QFileInfo(target).path());
        if (!QFile::copy(file, target))
            return false;
    }
    return true;
}

QByteArray folderText(const QString &folder, const QString &pattern)
{
    QByteArray all;
    for (const QFileInfo &f : QDir(folder).entryInfoList({pattern}, QDir::Files, QDir::Name))
        all += fileBytes(f.absoluteFilePath());
    return all;
}

void writeFile(const QString &path, const QByteArray &data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY2(f.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    f.write(data);
}

qint64 residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

bool residentMemoryTells()
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    qInfo("resident memory not compared: built with a sanitizer");
    return false;
#else
    return true;
#endif
}

} // namespace TestSupport
