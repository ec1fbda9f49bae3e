#pragma once
// Shared by every test executable: a fresh working folder per run and a
// command runner that records instead of acting on the host.

#include "app/commandrunner.h"

#include <QApplication>
#include <QDir>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QStringList>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>

// Records every request; answers with the queued output for a program.
// Safe to use from several threads.
class RecordingRunner : public CommandRunner
{
public:
    mutable QMutex mutex;
    struct Call {
        QString program;
        QStringList arguments;
        QString line() const { return CommandRunner::describe(program, arguments); }
    };
    QList<Call> calls;
    QList<QPair<QString, QByteArray>> fileWrites;
    QMap<QString, QByteArray> outputs;  // program -> output to answer
    QMap<QString, int> exitCodes;       // program -> exit code to answer

    CommandResult run(const QString &program, const QStringList &arguments, int timeoutMs = 30000) override;
    bool startDetached(const QString &program, const QStringList &arguments,
                       const QString &workingDirectory = QString(), qint64 *pid = nullptr) override;
    bool writeSystemFile(const QString &path, const QByteArray &data) override;
    QStringList lines() const;
};

// Installs a RecordingRunner for the lifetime of the object.
class ScopedRecordingRunner
{
public:
    ScopedRecordingRunner() { CommandRunner::setInstance(&runner); }
    ~ScopedRecordingRunner() { CommandRunner::setInstance(nullptr); }
    RecordingRunner runner;
};

namespace TestSupport {
// Counts a signal's emissions on any thread. QSignalSpy records on the
// emitting thread, unguarded; these reach the count through the main
// thread's events.
class QueuedSignalCount
{
public:
    template <typename Sender, typename Signal>
    QueuedSignalCount(const Sender *sender, Signal signal)
    {
        QObject::connect(sender, signal, &m_receiver, [this] { ++m_count; }, Qt::QueuedConnection);
    }
    int count() const { return m_count; }
    // Whether one more comes within ms.
    bool wait(int ms)
    {
        const int before = m_count;
        return QTest::qWaitFor([&] { return m_count > before; }, ms);
    }

private:
    QObject m_receiver;
    int m_count = 0;
};

// The folder the test runs in (a fresh temporary folder).
QString workDir();
// The factory databases made by the build.
QString factoryDir();
// Copies the factory PARAM.db and SN.db into folder, replacing what is there,
// writable; whether both were copied.
bool copyFactoryDatabases(const QString &folder = QStringLiteral("."));
// The parameters as a first start in Chinese finds them: the message table
// filled, the factory databases copied here and loaded, g_liveParams and
// g_workingParams pointing at the loaded records. False when the databases
// could not be copied (nothing is loaded then).
bool loadFactoryParameters();
// The remarks of the operator record in ./RECORD.db, oldest first (read
// on a connection of its own).
QStringList recordRemarks();
// The first column of each row a statement gives on file, through a
// connection of its own; a failed statement gives "error: " and its text.
QStringList firstColumn(const QString &file, const QString &statement);
// Copies the factory files into ./paraGroup/default/ of the working folder.
void installFactoryFiles();
// Writes ./ruvonet/site.json and reloads the site settings.
void writeSiteSettings(const QByteArray &json);
// The bytes of a file, empty when it cannot be read.
QByteArray fileBytes(const QString &path);
// Writes a file, making its folder; a failed open fails the test.
void writeFile(const QString &path, const QByteArray &data);
// Copies every file below from into to, keeping the folders; false when
// one could not be copied.
bool copyTree(const QString &from, const QString &to);
// The bytes of the files of folder matching pattern, in name order.
QByteArray folderText(const QString &folder, const QString &pattern);
// Empties the working folder.
void clearWorkDir();
// The resident memory of this process in kB (VmRSS), -1 when unknown.
qint64 residentKb();
// Whether the resident memory tells what the program holds: not in a build
// under AddressSanitizer or ThreadSanitizer, whose own memory grows with it.
bool residentMemoryTells();
// Logs now the messages worker threads have logged since the last row ended,
// and logs theirs at once again until this row ends (tests/common/
// testsupport.cpp tells when that happens by itself).
void deliverWorkerMessages();
// Puts handler in front of the message handler in effect, which the handler
// forwards to through previous. Workers log at any moment, so previous is
// written before the handler is live.
void chainMessageHandler(QtMessageHandler handler, std::atomic<QtMessageHandler> &previous);
int runTests(QObject *test, int argc, char **argv);
} // namespace TestSupport

// main() of a test executable: QApplication, a fresh working folder, the
// test object.
#define RUVO_TEST_MAIN(TestObject)                                  \
    int main(int argc, char **argv)                                 \
    {                                                               \
        QApplication app(argc, argv);                               \
        TestObject tc;                                              \
        return TestSupport::runTests(&tc, argc, argv);              \
    }
