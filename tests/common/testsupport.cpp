#include "tests/common/testsupport.h"

#include "app/sitesettings.h"
#include "tests/common/qtfunction.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <cstdio>
#include <cstring>
#include <dlfcn.h>

namespace {

// Qt Test's logger is made for the main thread: it reads the current test
// function and row, which the main thread changes and, at a function's end,
// frees. The monitor's workers (I/O, picture writer, publishing link) log on
// their own. While the main thread is in a row their messages go to the
// logger at once, under a lock; from a row's end (Qt Test's pass over what
// waits for deletion, before it moves on) until the main thread is seen in
// the next row, they are handed to the main thread and logged at its next
// event instead (outside a test function they go to stderr). The main
// thread is seen in a row when it expects a message (QTest::ignoreMessage),
// waits (QTest::qWait, QTest::qWaitFor), takes a handed-over message or
// calls TestSupport::deliverWorkerMessages().
QMutex g_logMutex;
QtMessageHandler g_testLogger = nullptr;
bool g_inRow = false;  // under g_logMutex
std::atomic<QObject *> g_handOver{nullptr};  // receives handed-over messages

void toTestLog(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (!QTest::currentTestFunction())
        std::fprintf(stderr, "%s\n", qPrintable(text));
    else if (g_testLogger)
        g_testLogger(type, context, text);
}

// The application object of any kind: qApp names a QApplication, which a
// test of the core library does not make.
QCoreApplication *application() { return QCoreApplication::instance(); }

void setInRow(bool inRow)
{
    if (!application() || QThread::currentThread() != application()->thread())
        return;
    QMutexLocker lock(&g_logMutex);
    g_inRow = inRow;
}

void deliverHandedOver()
{
    if (QObject *receiver = g_handOver.load())
        QCoreApplication::sendPostedEvents(receiver, QEvent::MetaCall);
}

void handOverMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (!application() || QThread::currentThread() == application()->thread()) {
        if (g_testLogger)
            g_testLogger(type, context, text);
        return;
    }
    QMutexLocker lock(&g_logMutex);
    if (g_inRow) {
        toTestLog(type, context, text);
        return;
    }
    // The context's strings may not outlive the call: kept as copies.
    const QByteArray file(context.file), function(context.function), category(context.category);
    const int line = context.line;
    QMetaObject::invokeMethod(
        g_handOver.load(),
        [=] {
            setInRow(true);
            const QMessageLogContext copy(file.constData(), line, function.constData(), category.constData());
            toTestLog(type, copy, text);
        },
        Qt::QueuedConnection);
}


bool inQtTest(const void *address)
{
    Dl_info info;
    return dladdr(address, &info) && info.dli_fname && std::strstr(info.dli_fname, "libQt5Test.so");
}

} // namespace

// The hand-over goes right in front of Qt Test's handler as Qt Test starts
// its log, behind any handler a test puts in front later.
QtMessageHandler qInstallMessageHandler(QtMessageHandler handler)
{
    static const auto real = qtFunction<QtMessageHandler (*)(QtMessageHandler)>(
        "_Z22qInstallMessageHandlerPFv9QtMsgTypeRK18QMessageLogContextRK7QStringE");
    if (!handler || !inQtTest(reinterpret_cast<const void *>(handler)))
        return real(handler);
    if (!g_handOver.load())
        g_handOver.store(new QObject);
    const QtMessageHandler previous = real(handler);
    g_testLogger = handler;
    real(handOverMessage);
    return previous;
}

// The points named above, taken on their way into Qt (the test programs'
// own definitions come before Qt's).
void QTest::ignoreMessage(QtMsgType type, const char *message)
{
    static const auto real = qtFunction<void (*)(QtMsgType, const char *)>("_ZN5QTest13ignoreMessageE9QtMsgTypePKc");
    setInRow(true);
    real(type, message);
}

void QTest::ignoreMessage(QtMsgType type, const QRegularExpression &messagePattern)
{
    static const auto real = qtFunction<void (*)(QtMsgType, const QRegularExpression &)>(
        "_ZN5QTest13ignoreMessageE9QtMsgTypeRK18QRegularExpression");
    setInRow(true);
    real(type, messagePattern);
}

void QTest::qWait(int ms)
{
    static const auto real = qtFunction<void (*)(int)>("_ZN5QTest5qWaitEi");
    setInRow(true);
    real(ms);
}

void QCoreApplication::sendPostedEvents(QObject *receiver, int eventType)
{
    static const auto real =
        qtFunction<void (*)(QObject *, int)>("_ZN16QCoreApplication16sendPostedEventsEP7QObjecti");
    if (eventType == QEvent::DeferredDelete && !receiver)
        // Qt Test's pass at a row's end, or QTest::qWaitFor's within one.
        setInRow(!inQtTest(__builtin_return_address(0)));
    real(receiver, eventType);
}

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
    setInRow(true);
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
    const int rc = QTest::qExec(test, argc, argv);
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
