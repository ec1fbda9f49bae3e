// Starting, finding and stopping the local IoT program on this host, with
// the command runner switched to live: a waiting stand-in executable is
// started, found by its path and stopped, asked with SIGTERM first; a
// same-named program elsewhere, and the same program started by someone
// else, are left running.

#include "app/sitesettings.h"
#include "machineio/publish/localiotprogram.h"
#include "tests/common/testsupport.h"

#include <QFile>
#include <QProcess>

#include <csignal>
#include <sys/types.h>

namespace {

bool alive(qint64 pid)
{
    // A process that was killed may linger as a zombie until reaped.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QList<QByteArray> fields = stat.readAll().split(' ');
    return fields.size() > 2 && fields.at(2) != "Z";
}

void copyExecutable(const QString &to)
{
    QDir().mkpath(QFileInfo(to).absolutePath());
    QFile::remove(to);
    QVERIFY(QFile::copy(QStringLiteral(FAKE_IOT), to));
    QVERIFY(QFile::setPermissions(to, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                          | QFileDevice::ExeOwner));
}

} // namespace

class PublishLocalProgramTest : public QObject
{
    Q_OBJECT

private slots:
    void cleanup()
    {
        TestSupport::clearWorkDir();
        SiteSettings::instance().reload();
    }

    void pathsFollowTheSiteSetting()
    {
        QCOMPARE(LocalIotProgram::executablePath(),
                 QDir::current().absoluteFilePath("ruvonet/zuvraiot_publish/zuvraiot_publish"));
        QCOMPARE(LocalIotProgram::workingDirectory(),
                 QDir::current().absoluteFilePath("ruvonet/zuvraiot_publish"));
        QCOMPARE(LocalIotProgram::imageName(), QStringLiteral("zuvraiot_publish"));
        TestSupport::writeSiteSettings(R"({"iotProgram": "/opt/iot/bin/publisher"})");
        QCOMPARE(LocalIotProgram::executablePath(), QStringLiteral("/opt/iot/bin/publisher"));
        QCOMPARE(LocalIotProgram::workingDirectory(), QStringLiteral("/opt/iot/bin"));
    }

    void startFindStopOnlyOurs()
    {
        TestSupport::writeSiteSettings(R"({"liveSystemCommands": true})");
        const QString ours = LocalIotProgram::executablePath();
        const QString other = QDir::current().absoluteFilePath("elsewhere/zuvraiot_publish");
        copyExecutable(ours);
        copyExecutable(other);

        qint64 otherPid = 0;
        QVERIFY(QProcess::startDetached(other, {}, QString(), &otherPid));
        QTRY_VERIFY(alive(otherPid));
        QVERIFY(LocalIotProgram::runningProcesses().isEmpty());

        QVERIFY(LocalIotProgram::start());
        QList<qint64> found;
        QTRY_COMPARE((found = LocalIotProgram::runningProcesses()).size(), 1);
        QVERIFY(found.first() != otherPid);
        QCOMPARE(QFileInfo(QStringLiteral("/proc/%1/cwd").arg(found.first())).symLinkTarget(),
                 LocalIotProgram::workingDirectory());

        QCOMPARE(LocalIotProgram::startedProcess(), found.first());

        LocalIotProgram::stop();
        QTRY_VERIFY(!alive(found.first()));
        QTRY_VERIFY(LocalIotProgram::runningProcesses().isEmpty());
        QCOMPARE(LocalIotProgram::startedProcess(), qint64(0));
        QVERIFY(alive(otherPid));
        ::kill(pid_t(otherPid), SIGKILL);
    }

    // The very file, started by someone else: not the monitor's to stop.
    void programStartedByAnotherIsLeftRunning()
    {
        TestSupport::writeSiteSettings(R"({"liveSystemCommands": true})");
        const QString ours = LocalIotProgram::executablePath();
        copyExecutable(ours);
        qint64 theirs = 0;
        QVERIFY(QProcess::startDetached(ours, {}, LocalIotProgram::workingDirectory(), &theirs));
        QTRY_COMPARE(LocalIotProgram::runningProcesses(), QList<qint64>{theirs});

        LocalIotProgram::stop(500);
        QVERIFY(alive(theirs));
        QCOMPARE(LocalIotProgram::runningProcesses(), QList<qint64>{theirs});
        ::kill(pid_t(theirs), SIGKILL);
    }

    // SIGTERM first, so the program can end cleanly; SIGKILL only for one
    // that is still there after the grace time.
    void termFirstThenKill_data()
    {
        QTest::addColumn<bool>("ignoresTerm");
        QTest::newRow("ends on SIGTERM") << false;
        QTest::newRow("ignores SIGTERM") << true;
    }
    void termFirstThenKill()
    {
        QFETCH(bool, ignoresTerm);
        TestSupport::writeSiteSettings(R"({"liveSystemCommands": true})");
        copyExecutable(LocalIotProgram::executablePath());
        const QString marker = LocalIotProgram::workingDirectory() + QStringLiteral("/signal");
        QFile::remove(marker);
        if (ignoresTerm)
            qputenv("FAKE_IOT_IGNORE_TERM", "1");
        QVERIFY(LocalIotProgram::start());
        qunsetenv("FAKE_IOT_IGNORE_TERM");
        QTRY_VERIFY(LocalIotProgram::startedProcess() > 0);
        const qint64 pid = LocalIotProgram::startedProcess();
        // Time for the program to set up its handler after it was loaded.
        QTest::qWait(200);

        LocalIotProgram::stop(1000);
        QTRY_VERIFY(!alive(pid));
        QCOMPARE(TestSupport::fileBytes(marker), ignoresTerm ? QByteArray() : QByteArray("TERM"));
        QCOMPARE(LocalIotProgram::startedProcess(), qint64(0));
    }
};

RUVO_TEST_MAIN(PublishLocalProgramTest)
#include "test_publish_localprogram.moc"
