// The message table, the command runner and site settings, the system
// utilities, the lamp binding, the repaint ticker and the log set-up.

#include "app/appglobals.h"
#include "app/commandrunner.h"
#include "app/filesafety.h"
#include "app/logmanager.h"
#include "app/messagetable.h"
#include "app/params/sysparams.h"
#include "app/platform.h"
#include "app/sitesettings.h"
#include "app/sysutils.h"
#include "tests/common/testsupport.h"

#include <QElapsedTimer>
#include <glog/logging.h>
#include <QLibrary>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>

namespace {

// A Qt message handler is a plain function pointer and cannot carry state, so what it catches has
// to sit in a variable outside the tests. The list outlives a CaptureMessages object and is
// emptied when the next one is built.
QStringList g_captured;
// Type and context are dropped: a warning and an info line with the same text look alike in
// g_captured, and only their order is kept.
void capture(QtMsgType, const QMessageLogContext &, const QString &msg)
{
    g_captured << msg;
}

// Catches messages for the length of a scope. The destructor also runs when a failed QVERIFY or
// QCOMPARE returns from the test early, so the earlier handler comes back in that case too.
struct CaptureMessages {
    CaptureMessages() { g_captured.clear(); previous = qInstallMessageHandler(capture); }
    ~CaptureMessages() { qInstallMessageHandler(previous); }
    QtMessageHandler previous;
};

// The set folds repeats and ignores order, so a translation may move its values around: "%2 of %1,
// %2" and "%1: %2" both give {%1, %2}. One digit is matched, so "%10" counts as %1.
QSet<QString> placeholders(const QString &text)
{
    QSet<QString> out;
    QRegularExpression re(QStringLiteral("%[1-9]"));
    auto it = re.globalMatch(text);
    while (it.hasNext())
        out.insert(it.next().captured());
    return out;
}

// Makes a one-byte file that looks secondsAgo old. A failed QVERIFY in here returns from this
// helper only; the calling test records the failure and goes on.
void touch(const QString &path, int secondsAgo)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("x");
    // The byte must reach the disk before the time is set. Left in the buffer, it would be written
    // by close(), and that write would move the modification time back to now.
    f.flush();
    f.setFileTime(QDateTime::currentDateTime().addSecs(-secondsAgo), QFileDevice::FileModificationTime);
    f.close();
}

// Answers blkid with a canned listing and keeps a mount table in a file,
// which a mount request updates as the real one would.
class MountRunner : public RecordingRunner
{
public:
    // Path of the file that plays the mount table. A test must point g_mountTablePath at the same
    // path, or the code under test would not see the lines added here.
    QString table;
    // Records the call through the base class first, so lines() holds it whatever follows. An
    // umount is recorded but takes no line out of the table.
    CommandResult run(const QString &program, const QStringList &args, int timeout) override
    {
        CommandResult r = RecordingRunner::run(program, args, timeout);
        // Two arguments are the device and the folder: {"/dev/sdb1", "/mnt"} appends "/dev/sdb1
        // /mnt vfat rw 0 0". The type is written as vfat for an ntfs or exfat device too.
        if (program == QLatin1String("mount") && args.size() == 2 && mountSucceeds) {
            QFile f(table);
            f.open(QIODevice::Append);
            f.write((args[0] + QLatin1Char(' ') + args[1] + QStringLiteral(" vfat rw 0 0\n")).toLocal8Bit());
        }
        return r;
    }
    // When false, the mount command gets the same answer as before but the table stays unchanged,
    // so the two can disagree.
    bool mountSucceeds = true;
};

} // namespace

// Qt Test runs the private slots in the order they are declared, and runs a slot once per row of
// the slot named like it with _data. Site settings, the language index, the command runner, the
// mount table path and the working folder are shared by the whole process, so a slot that changes
// one of them affects those after it.
class TestCore : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this once before the other slots; the tests that read g_messageTable or
    // messageText need the table filled by then.
    void initTestCase() { loadMessageTable(); }

    // Language 0 is Simplified Chinese, 1 English, 2 Traditional Chinese and 3 Japanese.
    void messageTableLanguages_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("text");
        QTest::newRow("shift zh") << int(MSG_MORNING_NIGHT_SHIFT) << 0 << QStringLiteral("早班 / 晚班");
        // An empty expected text is a real check: a message without an English text must come back
        // empty and not fall back to the Chinese one.
        QTest::newRow("shift en") << int(MSG_MORNING_NIGHT_SHIFT) << 1 << QString();
        QTest::newRow("group label zh") << int(MSG_PARAM_GROUP_LABEL) << 0 << QStringLiteral("参数组:");
        QTest::newRow("group label en") << int(MSG_PARAM_GROUP_LABEL) << 1 << QString();
        QTest::newRow("group label ja") << int(MSG_PARAM_GROUP_LABEL) << 3 << QString();
        QTest::newRow("first message en") << int(MSG_CAMERA_PARAM_FILE_ERROR) << 1 << QStringLiteral("Camera parameter file error!");
        QTest::newRow("seconds en") << int(MSG_SECONDS_SUFFIX) << 1 << QStringLiteral("S");
        QTest::newRow("seconds ja") << int(MSG_SECONDS_SUFFIX) << 3 << QStringLiteral("秒");
        // The expected text holds real carriage return and line feed characters with the blanks
        // around them, so trimming or joining lines while loading would fail here.
        QTest::newRow("escapes kept") << int(MSG_AREA_PARAM_FILE_ERROR) << 1
                                      << QStringLiteral("Regional parameter file error, \r\n please restore the Parameter Group \r\n or contact the supplier!");
        QTest::newRow("leading blanks kept") << int(MSG_SIGNAL_MOLD_OPEN_PADDED) << 1 << QStringLiteral("   Open");
        QTest::newRow("camera lost zh") << int(MSG_WARN_CAMERA_LOST) << 0 << QStringLiteral("警告：相机丢失，请检查连线！");
    }

    void messageTableLanguages()
    {
        QFETCH(int, id);
        QFETCH(int, language);
        QFETCH(QString, text);
        // The table is flat, four texts in a row per message: message 10 in language 3 is entry 4
        // * 10 + 3 = 43.
        QCOMPARE(g_messageTable[4 * id + language], text);
        // messageText without a language argument goes by this global. It is put back to 0 below
        // so that later rows and tests start from Chinese.
        g_languageIndex = language;
        QCOMPARE(messageText(id), text);
        g_languageIndex = 0;
    }

    void messageTableShape()
    {
        // Id 578 is a gap in the numbering: entries 2312 to 2315 must stay empty.
        for (int L = 0; L < 4; ++L)
            QVERIFY(g_messageTable[4 * 578 + L].isEmpty());
        // Whatever lies behind the last message must be empty. A message added after this id makes
        // the loop fail until the starting id is moved on.
        for (int i = 4 * (MSG_REGION_SAVE_CHANGED_ELSEWHERE + 1); i < kMessageTableSize; ++i)
            QVERIFY2(g_messageTable[i].isEmpty(), qPrintable(QString::number(i)));
        // Entries 3 and 1 are the Japanese and English texts of message 0.
        QVERIFY(g_messageTable[3].contains('\n'));           // ja: two lines
        QVERIFY(!g_messageTable[1].contains('\n'));           // en: one line
        // An id outside the table must give an empty string; -1 would otherwise lead to a negative
        // index.
        QCOMPARE(messageText(-1), QString());
        QCOMPARE(messageText(5000), QString());
    }

    // Every language of a message takes the same values as its English text.
    void placeholdersAgreeAcrossLanguages()
    {
        // Guards against an empty pass: if the table failed to load, every message would be
        // skipped for its empty English text and the loop would check nothing.
        int checked = 0;
        for (int k = 0; k <= MSG_REC_SAVE_CAMERA_SERIAL; ++k) {
            const QString en = g_messageTable[4 * k + 1];
            // The loss record names camera, count and serial in Simplified
            // Chinese; the other languages carry fewer values as delivered.
            if (en.isEmpty() || k == MSG_REC_CAMERA_LOST_COUNT)
                continue;
            // The three languages besides English. A missing translation is passed over, since it
            // has no values to compare.
            for (int L : {0, 2, 3}) {
                const QString t = g_messageTable[4 * k + L];
                if (t.isEmpty())
                    continue;
                QVERIFY2(placeholders(t) == placeholders(en),
                         qPrintable(QStringLiteral("message %1 language %2: %3 / %4").arg(k).arg(L).arg(t, en)));
            }
            // Counts messages with an English text, not comparisons, so one whose translations are
            // all empty still adds 1.
            ++checked;
        }
        QVERIFY(checked > 600);
        // With the language passed in, g_languageIndex plays no part. Each of the four texts must
        // hold all three values, as a call filling them has no way to leave one out.
        for (int L = 0; L < 4; ++L)
            QCOMPARE(placeholders(messageText(MSG_CAMERA_COUNTERS, L)), (QSet<QString>{"%1", "%2", "%3"}));
    }

    void runnerIsDryUnlessLive()
    {
        // Must come before the reboot request below: empty settings leave live commands off, and
        // with them on the request would go to the host.
        TestSupport::writeSiteSettings("{}");
        CaptureMessages cap;
        const CommandResult r = runSystemCommand("reboot", {});
        // A dry run reports success, so callers take the same path as after a command that worked.
        QVERIFY(r.ok());
        QVERIFY(g_captured.contains("would run: reboot"));
        QVERIFY(CommandRunner::instance()->writeSystemFile("/sys/class/backlight/x/bl_power", "1\n"));
        QVERIFY(g_captured.join('\n').contains("would write: /sys/class/backlight/x/bl_power"));
        g_captured.clear();
        runSystemCommand("date", {"-s", "2020-01-01 00:00:00"});
        // An argument with a blank is quoted in the log line, which shows where one argument ends;
        // "-s" has none and stays bare. value(0) gives an empty string if nothing was caught, so
        // the comparison fails instead of reading past the list.
        QCOMPARE(g_captured.value(0), QStringLiteral("would run: date -s \"2020-01-01 00:00:00\""));
    }

    void runnerRunsWhenLive()
    {
        TestSupport::writeSiteSettings(R"({"liveSystemCommands": true})");
        // A harmless program, its arguments passed apart: nothing is parsed by a shell.
        const CommandResult r = runSystemCommand("/bin/echo", {"a b", "$(touch x)", ";", "c"});
        QVERIFY(r.ok());
        // echo joins its arguments with one blank. A shell would have run "touch x" and taken ";"
        // as the end of the command; here both come back as text, and no file x may appear.
        QCOMPARE(r.output, QByteArray("a b $(touch x) ; c\n"));
        QVERIFY(!QFile::exists("x"));
        // started tells a program that could not be launched from one that ran and returned an
        // error; ok() is false for it as well.
        const CommandResult missing = runSystemCommand("/nonexistent/program", {});
        QVERIFY(!missing.started);
        QVERIFY(!missing.ok());
        // Back to dry runs, or the commands of later tests would run on the host.
        TestSupport::writeSiteSettings("{}");
    }

    void siteSettings()
    {
        TestSupport::writeSiteSettings(R"({"a": 5, "b": "text", "c": true, "d": ["x", "y"]})");
        // The same reference is used across the rewrites below, so the values it returns must
        // follow the file and not the moment it was fetched.
        SiteSettings &s = SiteSettings::instance();
        QCOMPARE(s.intValue("a", 0), 5);
        QCOMPARE(s.intValue("missing", 7), 7);
        QCOMPARE(s.stringValue("b", "z"), QString("text"));
        QCOMPARE(s.boolValue("c", false), true);
        QCOMPARE(s.stringList("d", {}), QStringList({"x", "y"}));
        // The caller's default counts only in boolValue. liveSystemCommands() falls back to false
        // by itself, as the next line checks.
        QCOMPARE(s.boolValue("liveSystemCommands", true), true);  // key absent: the caller's default
        QVERIFY(!s.liveSystemCommands());
        // Broken JSON must also drop what was read before: "a" was 5 a moment ago and now gives
        // the caller's 3.
        TestSupport::writeSiteSettings("{ not json");
        QCOMPARE(s.intValue("a", 3), 3);
        // Deleting the file changes nothing by itself; the reload must cope with a missing file
        // and leave no keys.
        QFile::remove(SiteSettings::filePath());
        s.reload();
        QVERIFY(!s.contains("a"));
    }

    void secretFileIsOwnerOnly()
    {
        QVERIFY(SiteSettings::writeSecretFile("ruvonet/secret.key", "k"));
        // The bits are read back from the disk, so the test judges the mode the file ended up
        // with, after the process's umask had its effect.
        const auto perms = QFile::permissions("ruvonet/secret.key");
        QVERIFY(perms & QFileDevice::ReadOwner);
        QVERIFY(!(perms & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteOther)));
    }

    void platformNames_data()
    {
        QTest::addColumn<QString>("com");
        QTest::addColumn<QString>("device");
        // COM ports count from 1 and ttyS devices from 0, so COM4 is ttyS3. A name without a
        // number is passed through unchanged.
        QTest::newRow("COM1") << "COM1" << "/dev/ttyS0";
        QTest::newRow("COM4") << "COM4" << "/dev/ttyS3";
        QTest::newRow("odd") << "COMx" << "COMx";
    }

    void platformNames()
    {
        QFETCH(QString, com);
        QFETCH(QString, device);
        TestSupport::writeSiteSettings("{}");
        QCOMPARE(Platform::serialDevice(com), device);
        // The setting wins over the name asked for: all three rows, "COMx" included, must give
        // /dev/pts/9.
        TestSupport::writeSiteSettings(R"({"serialPort": "/dev/pts/9"})");
        QCOMPARE(Platform::serialDevice(com), QString("/dev/pts/9"));
        TestSupport::writeSiteSettings("{}");
        // Only the Windows ending goes; the folder part of the path stays.
        QCOMPARE(Platform::executableName("./ruvonet/heatledger/heatledger.exe"), QString("./ruvonet/heatledger/heatledger"));
        QCOMPARE(Platform::libraryName("Pexio_DLL.dll"), QString("Pexio_DLL"));
    }

    // variant picks a build of the fake library, most of them lacking one function, and initResult
    // is what its GPIO_Init answers. An empty lastLine means that no exact text is checked.
    void gpioBinding_data()
    {
        QTest::addColumn<QString>("variant");
        QTest::addColumn<QByteArray>("initResult");
        QTest::addColumn<bool>("available");
        QTest::addColumn<QString>("lastLine");
        QTest::newRow("whole") << "full" << QByteArray("0") << true << "初始化成功";
        // The fake parses the text with base 0 and casts to short: 0xFFFF is 65535, which becomes
        // -1 in 16 bits. This row and the next therefore reach the binding as the same answer,
        // written in two ways.
        QTest::newRow("init fails") << "full" << QByteArray("0xFFFF") << false << "";
        QTest::newRow("init -1 fails") << "full" << QByteArray("-1") << false << "";
        // One missing function makes the whole binding unavailable, even where the others resolve,
        // and the last message names the function.
        QTest::newRow("no version") << "NO_GPIO_VER" << QByteArray("0") << false << "GPIO_Ver 函数解析失败";
        QTest::newRow("no init") << "NO_GPIO_INIT" << QByteArray("0") << false << "GPIO_Init 函数解析失败";
        QTest::newRow("no read") << "NO_GPIO_READ" << QByteArray("0") << false << "GPIO_Read 函数解析失败";
        QTest::newRow("no write") << "NO_GPIO_WRITE" << QByteArray("0") << false << "GPIO_Write 函数解析失败";
        QTest::newRow("no library") << "missing" << QByteArray("0") << false << "";
    }

    void gpioBinding()
    {
        QFETCH(QString, variant);
        QFETCH(QByteArray, initResult);
        QFETCH(bool, available);
        QFETCH(QString, lastLine);
        // FAKE_GPIO_DIR is a string literal set by the build and joined to the next one at compile
        // time; the variant "full" gives libfakegpio_full.so.
        const QString lib = QStringLiteral(FAKE_GPIO_DIR "/libfakegpio_%1.so").arg(variant);
        TestSupport::writeSiteSettings(QStringLiteral(R"({"gpioLibrary": "%1"})").arg(lib).toUtf8());
        // The fake library is loaded into this process and reads the variable when GPIO_Init is
        // called, so it must be set before the binding.
        qputenv("FAKE_GPIO_INIT", initResult);
        // Starts as true so that the failing rows prove the binding clears it; starting from false
        // they would pass without any work done.
        g_gpioAvailable = true;
        g_gpioWrite = nullptr;
        CaptureMessages cap;
        QLibrary library;
        bindGpioLibrary(library);
        QCOMPARE(g_gpioAvailable, available);
        // Three kinds of outcome: a library that does not load is told in the first message, with
        // a reason that varies and so only its beginning is compared; a known last line is
        // compared whole; a failed initialisation is recognised by the missing success message.
        if (variant == QLatin1String("missing"))
            QVERIFY(g_captured.value(0).startsWith("Pexio_DLL.dll 加载失败:"));
        else if (!lastLine.isEmpty())
            QCOMPARE(g_captured.last(), lastLine);
        else
            QVERIFY(!g_captured.contains("初始化成功"));
        TestSupport::writeSiteSettings("{}");
    }

    void lampWrites()
    {
        TestSupport::writeSiteSettings(QByteArray(R"({"gpioLibrary": ")" FAKE_GPIO_DIR R"(/libfakegpio_full.so"})"));
        qputenv("FAKE_GPIO_INIT", "0");
        // An absolute path, as the fake opens it from inside the library. It appends, so the exact
        // comparison below relies on lamps.txt not existing beforehand.
        qputenv("FAKE_GPIO_LOG", QFile::encodeName(QDir::current().filePath("lamps.txt")));
        g_gpioAvailable = true;
        QLibrary library;
        bindGpioLibrary(library);
        QVERIFY(g_gpioAvailable);
        {
            CaptureMessages cap;
            // The fake's answer to GPIO_Write: 1 counts as success and writeLed stays silent, 0
            // must give exactly one message.
            qputenv("FAKE_GPIO_WRITE", "1");
            writeLed(3, 1);
            QVERIFY(g_captured.isEmpty());
            qputenv("FAKE_GPIO_WRITE", "0");
            writeLed(2, 0);
            QCOMPARE(g_captured, QStringList({"LED 写入失败"}));
        }
        QFile log("lamps.txt");
        QVERIFY(log.open(QIODevice::ReadOnly));
        // The refused write is in the file too, because the fake notes line and level before it
        // answers.
        QCOMPARE(log.readAll(), QByteArray("3 1\n2 0\n"));
        log.close();

        // Unavailable lamps: writes do nothing.
        g_gpioAvailable = false;
        writeLed(1, 1);
        // Reads the file again from its start: a third line would mean that the write reached the
        // library although lamps are marked unavailable.
        QVERIFY(log.open(QIODevice::ReadOnly));
        QCOMPARE(log.readAll(), QByteArray("3 1\n2 0\n"));
        // The variable belongs to the process; left set, any later lamp write through the fake
        // would add to the file.
        qunsetenv("FAKE_GPIO_LOG");
        TestSupport::writeSiteSettings("{}");
    }

    void mountUsb_data()
    {
        QTest::addColumn<QByteArray>("blkid");
        QTest::addColumn<QByteArray>("mounts");
        QTest::addColumn<QString>("device");     // mounted device, empty: none
        QTest::addColumn<int>("umounts");
        QTest::addColumn<QString>("result");

        // The first ext4 entry marks the system disk. /dev/sda2 is vfat and comes after it but
        // sits on the same disk, so it is passed over and /dev/sdb1 is taken.
        QTest::newRow("system disk skipped")
            << QByteArray("/dev/sda1: UUID=\"a\" TYPE=\"ext4\"\n/dev/sda2: TYPE=\"vfat\"\n/dev/sdb1: LABEL=\"USB\" TYPE=\"vfat\"\n")
            << QByteArray("/dev/sda1 / ext4 rw 0 0\n") << "/dev/sdb1" << 0 << "/mnt";
        // A stick listed before the first ext4 entry is not considered, so nothing is mounted and
        // the result is empty.
        QTest::newRow("vfat above the first ext4")
            << QByteArray("/dev/sdb1: TYPE=\"vfat\"\n/dev/sda1: TYPE=\"ext4\"\n")
            << QByteArray() << QString() << 0 << QString();
        // Each line of the table that names /mnt calls for one umount: two lines, two calls, then
        // the new mount.
        QTest::newRow("mnt listed twice")
            << QByteArray("/dev/nvme0n1p2: TYPE=\"ext4\"\n/dev/sdc1: TYPE=\"exfat\"\n")
            << QByteArray("/dev/sdx1 /mnt vfat rw 0 0\n/dev/sdy1 /mnt vfat rw 0 0\n") << "/dev/sdc1" << 2 << "/mnt";
        QTest::newRow("ntfs") << QByteArray("/dev/sda3: TYPE=\"ext4\"\n/dev/sdb2: TYPE=\"ntfs\"\n")
                              << QByteArray() << "/dev/sdb2" << 0 << "/mnt";
        // File system types are compared with their case: "VFAT" is not "vfat".
        QTest::newRow("case matters") << QByteArray("/dev/sda1: TYPE=\"ext4\"\n/dev/sdb1: TYPE=\"VFAT\"\n")
                                      << QByteArray() << QString() << 0 << QString();
        QTest::newRow("no output") << QByteArray() << QByteArray() << QString() << 0 << QString();
    }

    void mountUsb()
    {
        QFETCH(QByteArray, blkid);
        QFETCH(QByteArray, mounts);
        QFETCH(QString, device);
        QFETCH(int, umounts);
        QFETCH(QString, result);
        MountRunner runner;
        runner.table = QDir::current().filePath("mounts");
        QFile f(runner.table);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(mounts);
        f.close();
        runner.outputs["blkid"] = blkid;
        // The runner is a local object and only its address is handed over, so the instance must
        // be set back to null before this slot ends.
        CommandRunner::setInstance(&runner);
        g_mountTablePath = runner.table;
        // "/mnt" depends on the table as well as on the command: MountRunner adds the line that
        // makes the new mount visible.
        QCOMPARE(mountUsbDisk(), result);
        CommandRunner::setInstance(nullptr);
        QCOMPARE(runner.lines().count("umount /mnt"), umounts);
        // With no device expected, it is the absence of any mount command on a /dev path that
        // counts; an "umount /mnt" does not match this text.
        if (device.isEmpty())
            QVERIFY(!runner.lines().join('\n').contains("mount /dev"));
        else
            QVERIFY(runner.lines().contains("mount " + device + " /mnt"));
    }

    void mountNotVisible()
    {
        MountRunner runner;
        runner.table = QDir::current().filePath("mounts2");
        QFile f(runner.table);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        // The mount command is accepted but no line for /mnt appears in the table, and that alone
        // must make the result empty.
        runner.mountSucceeds = false;
        runner.outputs["blkid"] = "/dev/sda1: TYPE=\"ext4\"\n/dev/sdb1: TYPE=\"vfat\"\n";
        CommandRunner::setInstance(&runner);
        g_mountTablePath = runner.table;
        QCOMPARE(mountUsbDisk(), QString());
        // A mount table that cannot be opened must end the same way as one without the mount.
        g_mountTablePath = "does-not-exist";
        QCOMPARE(mountUsbDisk(), QString());
        CommandRunner::setInstance(nullptr);
        // Back to the system's own table, since the path is a global that outlives this slot and
        // mountUsb leaves it changed.
        g_mountTablePath = "/proc/mounts";
    }

    void backlight()
    {
        // Catches the file writes for this scope, so the screen of the machine running the test is
        // left alone.
        ScopedRecordingRunner rec;
        setBacklight(0);
        setBacklight(1);
        QCOMPARE(rec.runner.fileWrites.size(), 2);
        QCOMPARE(rec.runner.fileWrites[0].first, QString("/sys/class/backlight/intel_backlight/bl_power"));
        // The value is inverted on its way to the file: bl_power counts 0 as lit, so switching off
        // writes 1 and switching on writes 0.
        QCOMPARE(rec.runner.fileWrites[0].second, QByteArray("1\n"));
        QCOMPARE(rec.runner.fileWrites[1].second, QByteArray("0\n"));
    }

    void exitAfterDelayEndsTheProcess()
    {
        // The call under test ends its process, so it runs in a helper that passes its first
        // argument on as the exit status.
        QProcess p;
        QElapsedTimer t;
        t.start();
        p.start(EXIT_HELPER, {"3"});
        QVERIFY(p.waitForFinished(10000));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 3);
        // Just the lower bound of the delay; the 10 seconds of waitForFinished are the upper one.
        // The timer starts before the process does, so the helper's launch time counts towards the
        // 900 ms.
        QVERIFY(t.elapsed() >= 900);
    }

    void constants()
    {
        QCOMPARE(g_archiveSuffixes, QStringList({"gz", "tar", "rar"}));
        QCOMPARE(g_frameRateFactors[1], 0.66f);
        QCOMPARE(g_frameRateFactors[5], 0.125f);
    }

    // Only English takes a translation file, and only when the file is there; for the other
    // languages an existing file must make no difference.
    void englishTranslation_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<bool>("withFile");
        QTest::addColumn<bool>("installed");
        QTest::newRow("en, no file") << 1 << false << false;
        QTest::newRow("en, file") << 1 << true << true;
        QTest::newRow("zh, file") << 0 << true << false;
        QTest::newRow("tw, file") << 2 << true << false;
        QTest::newRow("ja, file") << 3 << true << false;
    }

    void englishTranslation()
    {
        QFETCH(int, language);
        QFETCH(bool, withFile);
        QFETCH(bool, installed);
        QDir().mkpath("Translator");
        // The rows share the folder, so a file left by an earlier row would spoil the one that
        // expects none.
        QFile::remove("Translator/tr_en.qm");
        if (withFile) {
            // Opened and closed without writing: an empty file is enough for the English row to
            // expect true.
            QFile f("Translator/tr_en.qm");
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        QCOMPARE(installEnglishTranslation(language), installed);
    }

    void oldLogsRenamed()
    {
        QDir().mkpath("logs");
        // Gives log20261210-1.log to log20261212-1.log, aged 10, 11 and 12 seconds.
        for (int i = 0; i < 3; ++i)
            touch(QStringLiteral("logs/log2026121%1-1.log").arg(i), 10 + i);
        touch("logs/ERROR_1.log", 5);
        LogManager::renameOldLogs("logs");
        const QStringList left = QDir("logs").entryList(QDir::Files, QDir::Name);
        // Four files went in: the error log keeps its name, and the three log files end as a
        // single one named by date and time.
        QCOMPARE(left.size(), 2);
        QCOMPARE(left[0], QString("ERROR_1.log"));
        QVERIFY(QRegularExpression("^glog_\\d{8}_\\d{6}\\.txt$").match(left[1]).hasMatch());
    }

    void pruning_data()
    {
        QTest::addColumn<int>("files");
        QTest::addColumn<int>("keep");
        QTest::newRow("60 to 50") << 60 << 50;
        QTest::newRow("12 to 10") << 12 << 10;
        QTest::newRow("under the limit") << 5 << 10;
    }

    void pruning()
    {
        QFETCH(int, files);
        QFETCH(int, keep);
        // Clears the files of the row before, which would otherwise be counted and pruned along
        // with the new ones.
        QDir("prune").removeRecursively();
        QDir().mkpath("prune");
        // The higher the number, the younger the file: f0.log is 1000 seconds old, f1.txt 999. The
        // alternating endings show that pruning goes by age and not by name or type.
        for (int i = 0; i < files; ++i)
            touch(QStringLiteral("prune/f%1.%2").arg(i).arg(i % 2 ? "txt" : "log"), 1000 - i);
        LogManager::pruneFolder("prune", keep);
        const QStringList left = QDir("prune").entryList(QDir::Files);
        QCOMPARE(left.size(), qMin(files, keep));
        // The oldest went first.
        for (int i = 0; i < files - keep; ++i)
            QVERIFY(!left.contains(QStringLiteral("f%1.%2").arg(i).arg(i % 2 ? "txt" : "log")));
        // A missing folder must be put up with and must not be created on the way.
        LogManager::pruneFolder("not-there", 1);
        QVERIFY(!QDir("not-there").exists());
    }

    // Each key has one type: anything else is the default, told once per key.
    void siteSettingsOfWrongType_data()
    {
        // kind chooses the getter that reads the key, and logged says whether the warning about
        // the default is expected.
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QVariant>("expected");
        QTest::addColumn<bool>("logged");
        QTest::newRow("bool true") << QByteArray(R"({"k": true})") << "bool" << QVariant(true) << false;
        // A number is not turned into a boolean, however small or plain: neither 0.0001 nor 1
        // counts as true.
        QTest::newRow("bool as a tiny number") << QByteArray(R"({"k": 0.0001})") << "bool" << QVariant(false) << true;
        QTest::newRow("bool as 1") << QByteArray(R"({"k": 1})") << "bool" << QVariant(false) << true;
        QTest::newRow("bool as text") << QByteArray(R"({"k": "true"})") << "bool" << QVariant(false) << true;
        QTest::newRow("port") << QByteArray(R"({"k": 1502})") << "port" << QVariant(1502) << false;
        // Far beyond what an int holds, so the range has to be checked before the number is
        // converted.
        QTest::newRow("port 1e300") << QByteArray(R"({"k": 1e300})") << "port" << QVariant(502) << true;
        QTest::newRow("port 0") << QByteArray(R"({"k": 0})") << "port" << QVariant(502) << true;
        QTest::newRow("port 65536") << QByteArray(R"({"k": 65536})") << "port" << QVariant(502) << true;
        QTest::newRow("port 80.5") << QByteArray(R"({"k": 80.5})") << "port" << QVariant(502) << true;
        QTest::newRow("port as text") << QByteArray(R"({"k": "1502"})") << "port" << QVariant(502) << true;
        QTest::newRow("text") << QByteArray(R"({"k": "/dev/ttyUSB0"})") << "text" << QVariant("/dev/ttyUSB0") << false;
        QTest::newRow("text as a number") << QByteArray(R"({"k": 5})") << "text" << QVariant("none") << true;
        QTest::newRow("list") << QByteArray(R"({"k": ["a"]})") << "list" << QVariant(QStringList{"a"}) << false;
        // One wrong element rejects the whole list: the result is the default {"d"}, not the
        // remaining {"a"}.
        QTest::newRow("list with a number") << QByteArray(R"({"k": ["a", 3]})") << "list" << QVariant(QStringList{"d"}) << true;
        QTest::newRow("list as text") << QByteArray(R"({"k": "a"})") << "list" << QVariant(QStringList{"d"}) << true;
    }

    void siteSettingsOfWrongType()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, kind);
        QFETCH(QVariant, expected);
        QFETCH(bool, logged);
        // Rows use the same key one after the other and still expect a warning, so writing new
        // settings must also clear the memory of which keys were already told.
        TestSupport::writeSiteSettings(json);
        const SiteSettings &s = SiteSettings::instance();
        // Qt Test fails the row if an expected message never comes, so this demands the warning as
        // well as hiding it.
        if (logged)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("site settings: k .*using the default"));
        // Asked twice, told once.
        for (int i = 0; i < 2; ++i) {
            // A QVariant lets one comparison serve all four types. The defaults passed below are
            // the values that the rejected rows expect.
            QVariant got;
            if (kind == "bool")
                got = s.boolValue("k", false);
            else if (kind == "port")
                got = s.intValue("k", 502, 1, 65535);
            else if (kind == "text")
                got = s.stringValue("k", "none");
            else
                got = s.stringList("k", {"d"});
            QCOMPARE(got, expected);
        }
        TestSupport::writeSiteSettings("{}");
    }

    // Only the JSON value true lets a command run on the host.
    void liveSystemCommandsOnlyForTrue()
    {
        for (const char *json : {R"({"liveSystemCommands": 0.0001})", R"({"liveSystemCommands": 1})",
                                 R"({"liveSystemCommands": "true"})"}) {
            TestSupport::writeSiteSettings(json);
            // Both messages are demanded in each pass: the warning about the wrong type and the
            // note that the command was not run.
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("liveSystemCommands"));
            QTest::ignoreMessage(QtInfoMsg, QRegularExpression("would run: /bin/echo x"));
            const CommandResult r = runSystemCommand("/bin/echo", {"x"});
            // The output decides here, as ok() is true for a dry run too: a real echo would have
            // returned "x".
            QVERIFY2(r.output.isEmpty(), json);
        }
        // The counter-check: with a real true the same call does run, so the empty outputs above
        // are due to the setting.
        TestSupport::writeSiteSettings(R"({"liveSystemCommands": true})");
        QCOMPARE(runSystemCommand("/bin/echo", {"x"}).output, QByteArray("x\n"));
        TestSupport::writeSiteSettings("{}");
    }

    // Killed while it writes count.txt again and again, a process leaves the
    // last whole contents, never an empty or partial file.
    void stateFileSurvivesKills()
    {
        QDir().mkpath("kills");
        QFile seed("kills/count.txt");
        QVERIFY(seed.open(QIODevice::WriteOnly));
        // The starting contents have the shape the helper writes, 18 equal numbers with a blank
        // after each, so they too would pass the checks below.
        seed.write("0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 ");
        seed.close();
        // A fixed seed gives the same series of delays on every run; where in its loop the helper
        // is hit still varies.
        QRandomGenerator random(43);
        int changed = 0;
        QByteArray previous;
        for (int round = 0; round < 30; ++round) {
            QProcess p;
            p.setWorkingDirectory("kills");
            p.start(STATE_HELPER, {"writeloop"});
            QVERIFY(p.waitForStarted(5000));
            // Killed only once it is writing, at a moment of its loop left to chance.
            const auto current = [] {
                // A file that cannot be opened counts as empty contents, which then differ from
                // what was there at the start.
                QFile f("kills/count.txt");
                return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
            };
            const QByteArray atStart = current();
            QVERIFY(QTest::qWaitFor([&] { return current() != atStart; }, 20000));
            // 0 to 29 ms more, so that the kills fall on different steps of a write.
            QTest::qWait(random.bounded(30));
            // On Unix this is SIGKILL: the helper gets no chance to finish the write or tidy up.
            p.kill();
            QVERIFY(p.waitForFinished(5000));
            QFile f("kills/count.txt");
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QByteArray text = f.readAll();
            const QList<QByteArray> words = text.simplified().split(' ');
            // Both conditions are needed. A text cut inside its last number still has 18 words but
            // lacks the closing blank; one cut earlier has fewer words.
            QVERIFY2(words.size() == 18 && text.endsWith(' '), text.constData());
            // One write repeats a single number, 1000003 times its count, so two different numbers
            // would mean a mixture of two writes.
            for (const QByteArray &w : words)
                QCOMPARE(w, words[0]);
            changed += text != previous;
            previous = text;
        }
        QVERIFY(changed > 0); // each round waited for the helper to write (it counts from 1 again each time)
        // Temporary files do not pile up one per kill. A kill in the instant
        // between the save file's link and its rename can leave one behind,
        // which a loaded machine now and then makes happen.
        const QStringList left = QDir("kills").entryList(QDir::Files);
        // count.txt itself and up to five leftovers are accepted, far fewer than the 30 kills.
        QVERIFY2(left.size() <= 6, qPrintable(left.join(' ')));
    }

    // A disk that fills up while a state file is written leaves the old
    // file whole: the write fails, is logged, and nothing is renamed over it.
    void fullDiskKeepsStateFile_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("old");
        QTest::addColumn<QByteArray>("fresh");
        // The largest size in bytes that the helper may give a file.
        QTest::addColumn<int>("limit");
        QTest::addColumn<bool>("fits");
        const QByteArray counts = "5 1 7 2 0 0 0 0 0 0 0 0 0 0 0 0 120 9 ";
        const QByteArray moreCounts = "6 1 8 2 0 0 0 0 0 0 0 0 0 0 0 0 122 9 ";
        const QByteArray config = "{\n    \"version\": \"17.5.0.35\",\n    \"iot\": {\n        \"enable\": true,\n"
                                  "        \"url\": \"ws://127.0.0.1:9001\"\n    }\n}\n";
        QTest::newRow("count.txt, no room") << "count.txt" << counts << moreCounts << 0 << false;
        QTest::newRow("count.txt, room for a part") << "count.txt" << counts << moreCounts << 12 << false;
        // The new text is 38 bytes long, so the limit is 37 and only the last blank has no room.
        // The final row, with 38, is the other side of this edge.
        QTest::newRow("count.txt, one byte short") << "count.txt" << counts << moreCounts << moreCounts.size() - 1 << false;
        QTest::newRow("sysadd.txt, no room") << "sysadd.txt" << QByteArray("1\n") << QByteArray("12\n") << 0 << false;
        QTest::newRow("sysadd.txt, room for a part") << "sysadd.txt" << QByteArray("1\n") << QByteArray("12\n") << 1 << false;
        // A write straight into the file would leave "2026", which is why the old date must still
        // be there in full.
        QTest::newRow("time.txt, room for a part") << "time.txt" << QByteArray("2026-12-15") << QByteArray("2026-12-16") << 4 << false;
        QTest::newRow("restime.txt, no room") << "restime.txt" << QByteArray("1797379200") << QByteArray("1797465600") << 0 << false;
        QTest::newRow("config.json, room for a part") << "ruvonet/config.json" << config << config + "\n" << 40 << false;
        QTest::newRow("count.txt, room enough") << "count.txt" << counts << moreCounts << moreCounts.size() << true;
    }

    void fullDiskKeepsStateFile()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, old);
        QFETCH(QByteArray, fresh);
        QFETCH(int, limit);
        QFETCH(bool, fits);
        QDir("full").removeRecursively();
        // Needed by the row whose file lies in ruvonet; the others write directly in "full".
        QDir().mkpath("full/ruvonet");
        QFile seed("full/" + file);
        QVERIFY(seed.open(QIODevice::WriteOnly | QIODevice::Truncate));
        seed.write(old);
        seed.close();
        QProcess p;
        p.setWorkingDirectory("full");
        // The limit is set inside the helper and ends with it, so this process can go on writing
        // files of any size.
        p.start(STATE_HELPER, {"fullwrite", QString::number(limit), file, QString::fromLatin1(fresh)});
        QVERIFY(p.waitForFinished(20000));
        // The helper returns 0 even when the write was refused and tells that on its output; 3
        // would mean that the limit could not be set, 2 that the arguments were not understood.
        QCOMPARE(p.exitCode(), 0);
        const QByteArray err = p.readAllStandardError();
        QCOMPARE(p.readAllStandardOutput().trimmed(), fits ? QByteArray("written=1") : QByteArray("written=0"));
        QFile f("full/" + file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), fits ? fresh : old);
        if (!fits)
            QVERIFY2(err.contains("cannot write " + file.toLatin1()), err.constData());
        // No half-written temporary file stays behind.
        QCOMPARE(QDir("full/" + QFileInfo(file).path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QFileInfo(file).fileName()});
    }

    void writeFailuresAreLoggedOncePerFileAndMinute()
    {
        int lines = 0;
        // The handler has to be a lambda without captures to convert to a function pointer, and
        // such a lambda can still use a static. It points at a local, so the handler must be gone
        // before this slot returns.
        static int *counter = nullptr;
        counter = &lines;
        const QtMessageHandler previous = qInstallMessageHandler(
            [](QtMsgType type, const QMessageLogContext &, const QString &text) {
                if (type == QtWarningMsg && text.startsWith("cannot write"))
                    ++*counter;
            });
        // The folder does not exist, so each attempt fails and must say so by its result, while
        // just one of the 50 is logged.
        for (int i = 0; i < 50; ++i)
            QVERIFY(!writeStateFile("no-such-folder/count.txt", "1 2 3"));
        QCOMPARE(lines, 1);
        // Another file name is counted on its own: its first failure is logged although count.txt
        // was reported just before.
        QVERIFY(!writeStateFile("no-such-folder/time.txt", "2026-01-01"));
        QCOMPARE(lines, 2);
        qInstallMessageHandler(previous);
    }

    // A log folder that cannot be written is told on standard error, and the
    // log goes there instead of nowhere.
    void unwritableLogFolderIsTold()
    {
        QDir().mkpath("rofolder/ruvonet/workspace");
        // A plain file at the folder's place stops the folder from being made even for root, whom
        // permission bits would not hold back.
        QFile blocker("rofolder/ruvonet/workspace/LOG");
        QVERIFY(blocker.open(QIODevice::WriteOnly)); // a file where the folder should be
        blocker.close();
        // Run in a helper because setting up the logging changes the message handling of the whole
        // process.
        QProcess p;
        p.setWorkingDirectory("rofolder");
        p.start(STATE_HELPER, {"logsetup"});
        QVERIFY(p.waitForFinished(20000));
        const QByteArray err = p.readAllStandardError();
        QVERIFY2(err.contains("cannot be written"), err.constData());
        QVERIFY2(err.contains("helper-line"), err.constData());
        QCOMPARE(p.readAllStandardOutput().trimmed(), QByteArray("writable=0"));

        // The opposite case starts from a bare folder, so the log folder has to be created by the
        // set-up itself.
        QDir().mkpath("rwfolder");
        QProcess q;
        q.setWorkingDirectory("rwfolder");
        q.start(STATE_HELPER, {"logsetup"});
        QVERIFY(q.waitForFinished(20000));
        QCOMPARE(q.readAllStandardOutput().trimmed(), QByteArray("writable=1"));
        // With a folder that works, the line belongs in the log files and must not show up on
        // standard error.
        QVERIFY(!q.readAllStandardError().contains("helper-line"));
    }

    // Last: it installs the program's message handler for the rest of the run.
    void logSetUp()
    {
        QDir().mkpath("ruvonet/workspace/log_stdout");
        // out0 is the oldest at 100 seconds and out11 the youngest at 89; two more than the ten
        // that may stay.
        for (int i = 0; i < 12; ++i)
            touch(QStringLiteral("ruvonet/workspace/log_stdout/out%1").arg(i), 100 - i);
        // The constructor does the work: it prunes the folder and takes over the messages, so the
        // files must be in place before this line.
        LogManager manager;
        QCOMPARE(QDir("ruvonet/workspace/log_stdout").entryList(QDir::Files).size(), 10);
        qDebug() << "debug-never-logged";
        qInfo() << "info-line";
        qWarning() << "warning-line";
        qCritical() << "critical-line";
        // glog holds info lines back in a buffer; without the flush the files read below could
        // still lack them.
        google::FlushLogFiles(google::GLOG_INFO);
        // Joins the contents of all files matching the pattern, because the full names are chosen
        // at run time.
        auto read = [](const QString &pattern) {
            QByteArray all;
            for (const QFileInfo &fi : QDir("ruvonet/workspace/LOG").entryInfoList({pattern}, QDir::Files)) {
                QFile f(fi.absoluteFilePath());
                f.open(QIODevice::ReadOnly);
                all += f.readAll();
            }
            return all;
        };
        const QByteArray info = read("log*.log");
        QVERIFY(info.contains("info-line"));
        QVERIFY(info.contains("warning-line"));
        // A warning also belongs in the general log, but must not arrive there twice.
        QCOMPARE(info.count("warning-line"), 1);
        QVERIFY(!info.contains("debug-never-logged"));
        // The error files take the critical line and must stay free of plain information.
        const QByteArray errors = read("ERROR_*.log");
        QVERIFY(errors.contains("critical-line"));
        QVERIFY(!errors.contains("info-line"));
        QVERIFY(!QDir("ruvonet/workspace").exists("log_stdout/log"));
    }
};

// The class with Q_OBJECT is declared in this source file and not in a header, so the generated
// moc code has to be included below it.
RUVO_TEST_MAIN(TestCore)
#include "test_core.moc"
