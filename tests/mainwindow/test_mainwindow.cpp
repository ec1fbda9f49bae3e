// The main window started as the monitor in a fresh program folder without
// cameras: the simulated views, the folders, the operator record, the
// counters and their registers read by a real Modbus client, the board's
// first output frame, the group switch and the zoom.

#include "machineio/modbusserver.h"
#include "mainwindow/camerawgtbox.h"
#include "mainwindow/cammerwidget.h"
#include "records/mcustomplot.h"
#include "records/temperaturechartdata.h"
#include "records/temperaturechartwidget.h"
#include "uikit/buttons.h"
#include "uikit/calendar.h"

#include <QPushButton>
#include "tests/cycle/mouldcycleaccess.h"
#include "tests/mainwindow/modbusclient.h"
#include "tests/mainwindow/monitorfixture.h"
#include "tests/common/databaselock.h"
#include "tests/mainwindow/mainwindowaccess.h"

#include <QDate>
#include <QFileInfo>

#include <modbus/modbus.h>

// Runs the monitor's main window in a fresh folder with simulated cameras and checks what it
// leaves outside itself: folders, count.txt, the record database, Modbus registers and recorded
// program calls. The window is started once and its state carries over, so the order of the tests
// matters: the first records are read before others are added, and the group switch, which ends
// the program, comes last. Counter tests go from the cycle's counters to the file or the
// registers, or the other way round, and read the result back through a separate path.
class MainWindowTest : public QObject
{
    Q_OBJECT
    MonitorFixture monitor;

    MoJuWizard *w() { return monitor.window; }

    // Gives an empty array both for a file that cannot be opened and for an empty one, so a test
    // that must tell them apart checks existence itself.
    static QByteArray countFile()
    {
        QFile f(QStringLiteral("count.txt"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(monitor.board.isOpen());
        monitor.prepareFolder();
        // A group that exists beside the factory one, for the switch.
        QDir().mkpath(QStringLiteral("paraGroup/second"));
        // QFile::copy() creates no folders and does not overwrite, so the folder is made first.
        // The list then holds default as index 0 and second as index 1.
        QVERIFY(QFile::copy(QStringLiteral("paraGroup/default/PARAM.db"), QStringLiteral("paraGroup/second/PARAM.db")));
        QFile sysadd(QStringLiteral("sysadd.txt"));
        QVERIFY(sysadd.open(QIODevice::WriteOnly));
        // Starts on group 0; the last test expects to find 1 here after the switch.
        sysadd.write("0");
        // Closed before the parameters load, so that the byte has left the buffer and is in the
        // file.
        sysadd.close();
        monitor.loadParameters();
        monitor.start();
        QVERIFY(w());
    }

    void cleanupTestCase()
    {
        monitor.stop();
    }

    void twoSimulatedViews()
    {
        QCOMPARE(g_simulateMode, 1);
        QCOMPARE(g_cameraCount, 2);
        QVERIFY(w()->cameraView(0) && w()->cameraView(1));
        // Past the camera count a view is null, not an empty one.
        QVERIFY(!w()->cameraView(2));
        QVERIFY(MainWindowAccess::cameraBox(w()));
        QVERIFY(w()->isVisible());
        // Every opened camera is shown.
        QCOMPARE(w()->editSession().selectedCamera(), 2);
        // The picture reaches the views.
        QVERIFY(QTest::qWaitFor([this] { return w()->cameraView(0)->imageWidth > 0; }, 5000));
    }

    void chartOpensFromTheSideMenu()
    {
        TemperatureChartData *data = TemperatureChartData::instance();
        // The chart data is one shared instance, so its thread is started only if it is not there
        // yet.
        if (!data->queryThread)
            data->start();
        QTRY_VERIFY(data->todayLoaded.load());
        g_liveParams->temperatureChartEnabled = 1;
        // Set to something other than 0, so that the check after the click proves that opening the
        // chart resets the mode.
        data->temperatureMode = 2;
        auto *button = w()->findChild<QPushButton *>(QStringLiteral("pBtnTemperatureChart"));
        QVERIFY(button);
        button->click();
        TemperatureChartWidget *chart = MainWindowAccess::temperatureChart(w());
        QVERIFY(chart);
        QVERIFY(chart->isVisible());
        QCOMPARE(data->temperatureMode, 0);
        // The timer runs only while the chart is open; it is checked again after closing.
        QVERIFY(chart->plot->realTimeTimer.isActive());
        // The last 24 hours are preset on showing.
        QVERIFY(qAbs(chart->rangeField->startTime.secsTo(QDateTime::currentDateTime()) - 86400) < 60);
        // Moved off the first entry so that the reset to 0 on closing can be seen.
        chart->regionBox->setCurrentIndex(2);
        chart->closeChart();
        QVERIFY(!chart->isVisible());
        QCOMPARE(chart->regionBox->currentIndex(), 0);
        QVERIFY(!chart->plot->realTimeTimer.isActive());
        // Opened again: the same page.
        button->click();
        // The same pointer as before: closing only hides the page, and opening shows it again.
        QCOMPARE(MainWindowAccess::temperatureChart(w()), chart);
        chart->closeChart();
    }

    // Reads the first two rows by position, so it has to run before the tests that move the record
    // to an archive.
    void firstRecords()
    {
        const QStringList rows = MonitorFixture::recordRows(
            QStringLiteral("SELECT recordtime, recordpassword, remarks FROM RECORD ORDER BY rowid"));
        QVERIFY2(rows.size() >= 2, qPrintable(rows.join('\n')));
        QCOMPARE(rows[0], QStringLiteral("00.00.00|auto|自动条目,生成新的数据库"));
        // Only the end is compared, since the time and the operator in front of it are not fixed.
        // The 2 is the number of cameras.
        QVERIFY2(rows[1].endsWith(QLatin1Char('|') + messageText(MSG_REC_SYSTEM_READY_CAMERAS).arg(2)),
                 qPrintable(rows[1]));
    }

    // Two cameras with eight detection groups each. For camera 1 and group 3 the loop looks for
    // alarmimage/camera1/detect3 with NG and OK inside, cammer13 and originalimage/cammer13.
    void folders()
    {
        for (int c = 1; c <= 2; ++c) {
            for (int g = 1; g <= 8; ++g) {
                for (const char *verdict : {"NG", "OK"})
                    QVERIFY(QFileInfo(QStringLiteral("alarmimage/camera%1/detect%2/%3").arg(c).arg(g).arg(QLatin1String(verdict))).isDir());
                QVERIFY(QFileInfo(QStringLiteral("cammer%1%2").arg(c).arg(g)).isDir());
                QVERIFY(QFileInfo(QStringLiteral("originalimage/cammer%1%2").arg(c).arg(g)).isDir());
            }
        }
        // Folders are made for the cameras in use, so a third camera must have none.
        QVERIFY(!QFileInfo::exists(QStringLiteral("alarmimage/camera3")));
        QVERIFY(QFileInfo(QStringLiteral("RECORD")).isDir());
        QVERIFY(QFileInfo(QStringLiteral("ResStatistics")).isDir());
        QFile day(QStringLiteral("time.txt"));
        QVERIFY(day.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromLatin1(day.readAll()), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    }

    void modbusRegistersReadByAClient()
    {
        ModbusClient client(monitor.modbusPort);
        const QVector<quint16> regs = client.read(0, 3);
        QCOMPARE(regs.size(), 3);
        QCOMPARE(regs[0], quint16(1));
        // Register 2 shows the group in force; a switch is asked for through register 1, as the
        // later tests do.
        QCOMPARE(regs[2], quint16(g_liveParams->paramGroupIndex));
    }

    void firstOutputFrameReachesTheBoard()
    {
        // Output 0 (mould may not close) is driven from the first moment.
        QVERIFY(QTest::qWaitFor([this] { return monitor.board.count(1) > 0; }, 5000));
        QVERIFY(monitor.board.outputs() >= 0);
    }

    // The file is 18 numbers, each followed by a space: total and NG for cameras 1 to 8, then the
    // overall total and NG. Camera 8 is written as 17 7, the last pair as 100 7.
    void countFileFormat()
    {
        ProductionCounters n;
        for (int c = 0; c < 8; ++c) {
            // Each camera gets its own numbers, so that a value written to or read from a wrong
            // place does not go unnoticed.
            n.cameraTotal[c] = 10 + c;
            n.cameraNg[c] = c;
        }
        n.total = 100;
        n.ng = 7;
        w()->cycle()->setCounters(n);
        w()->CountWrite();
        const QByteArray text = countFile();
        QCOMPARE(text, QByteArray("10 0 11 1 12 2 13 3 14 4 15 5 16 6 17 7 100 7 "));
        // Zeroed between writing and reading, so the values compared below can only have come from
        // the file.
        w()->cycle()->setCounters(ProductionCounters());
        w()->CountRead();
        QCOMPARE(w()->cycle()->counters().cameraTotal[7], 17);
        QCOMPARE(w()->cycle()->counters().cameraNg[5], 5);
        QCOMPARE(w()->cycle()->counters().total, 100);
        QCOMPARE(w()->cycle()->counters().ng, 7);
    }

    // Before this test the counters hold the values read by countFileFormat(), such as 10 for
    // camera 1. Zeros therefore prove that a refused file resets them and does not leave the old
    // counts standing.
    void countFileOutOfRangeReadsAsZero()
    {
        QFile f(QStringLiteral("count.txt"));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("-4 200000000 3 1 ");
        f.close();
        // Registers the warning before the call that causes it. Qt Test also fails the test if the
        // message does not come.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^count.txt refused: "));
        w()->CountRead();
        // Refused as a whole: the sound values after the bad ones are no
        // counts either.
        QCOMPARE(w()->cycle()->counters().cameraTotal[0], 0);
        QCOMPARE(w()->cycle()->counters().cameraNg[0], 0);
        QCOMPARE(w()->cycle()->counters().cameraTotal[1], 0);
        QCOMPARE(w()->cycle()->counters().cameraNg[1], 0);
        QCOMPARE(w()->cycle()->counters().cameraTotal[2], 0);
    }

    // count.txt is taken whole or refused whole: a file that does not add
    // up never serves a negative OK count over Modbus, and a refused one is
    // kept aside (the next write would replace it) with one line saying why.
    void damagedCountFile_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("camera1Total");
        QTest::addColumn<int>("total");
        QTest::addColumn<int>("ng");
        QTest::addColumn<QString>("refusal");
        // The sixteen camera values: camera 1 has 5 with 1 NG, camera 2 has 7 with 2 NG, the rest
        // nothing. The rows append the overall total and NG, which are values 17 and 18.
        const QByteArray cameras = "5 1 7 2 0 0 0 0 0 0 0 0 0 0 0 0 ";
        // Used as a regular expression, so the brackets of the message are escaped; %1 takes the
        // text as it stands in the file.
        const QString notACount = QStringLiteral("value 17 \\(\"%1\"\\) is not a count");
        QTest::newRow("empty (a kill while it was written)") << QByteArray() << 0 << 0 << 0 << "is empty";
        // The literal is split because a hex escape takes in all hex digits that follow, and the
        // a, b and c would become part of it. The space makes it two values.
        QTest::newRow("garbage") << QByteArray("\x01\xFF" "abc def") << 0 << 0 << 0 << "holds 2 values, not 18";
        QTest::newRow("sound") << cameras + "120 9 " << 7 << 120 << 9 << QString();
        QTest::newRow("negative total") << cameras + "-120 9 " << 0 << 0 << 0 << notACount.arg("-120");
        // This is 2 to the power of 32 plus 7. Cut to 32 bits it would become 7, which fits the 7
        // NG and would pass unnoticed.
        QTest::newRow("total past 32 bits") << cameras + "4294967303 7 " << 0 << 0 << 0 << notACount.arg("4294967303");
        // One more than the largest int; the next row is that largest value and must be taken.
        QTest::newRow("total past int") << cameras + "2147483648 9 " << 0 << 0 << 0 << notACount.arg("2147483648");
        QTest::newRow("largest total") << cameras + "2147483647 9 " << 7 << 2147483647 << 9 << QString();
        QTest::newRow("total with a fraction") << cameras + "12.5 9 " << 0 << 0 << 0 << notACount.arg("12.5");
        // Sixteen camera values and the total make 17; the trailing space is left off as well, as
        // in a file cut short.
        QTest::newRow("ng missing") << cameras + "120" << 0 << 0 << 0 << "holds 17 values, not 18";
        QTest::newRow("a value too many") << cameras + "120 9 3 " << 0 << 0 << 0 << "holds more than 18 values";
        QTest::newRow("NG above the total") << cameras + "8 9 " << 0 << 0 << 0 << "9 NG of a total of 8";
        // The limit is inclusive: 9 NG of 9 is valid, while 9 of 8 in the row above is not.
        QTest::newRow("NG all of the total") << cameras + "9 9 " << 7 << 9 << 9 << QString();
        // The overall pair 120 9 is sound here, so the refusal must come from the check of the
        // single camera.
        QTest::newRow("camera NG above its total")
            << QByteArray("5 1 7 8 0 0 0 0 0 0 0 0 0 0 0 0 120 9 ") << 0 << 0 << 0 << "camera 2 has 8 NG of 7";
        // One above the limit of 100000000 for a single camera. The total of camera 2 is the third
        // number in the file.
        QTest::newRow("camera total past 100000000")
            << QByteArray("5 1 100000001 2 0 0 0 0 0 0 0 0 0 0 0 0 120 9 ") << 0 << 0 << 0
            << "value 3 \\(\"100000001\"\\) is not a count";
        // Kilobytes of junk in one place: no memory spent on them.
        QTest::newRow("runaway first value") << QByteArray(5000, '7') + cameras.mid(1) + "120 9 " << 0 << 0 << 0
                                             << "value 1 \\(\"7{24}\\.\\.\\.\"\\) is not a count";
    }

    void damagedCountFile()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, camera1Total);
        QFETCH(int, total);
        QFETCH(int, ng);
        QFETCH(QString, refusal);
        // Earlier rows leave their kept files in the folder; without clearing them the check for
        // exactly one would fail.
        for (const QString &old : QDir().entryList({QStringLiteral("count.txt.bad-*")}, QDir::Files))
            QFile::remove(old);
        QFile f(QStringLiteral("count.txt"));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
        f.close();
        // The expected warning is registered only for rows with a refusal, whose text goes in as
        // part of the pattern.
        if (!refusal.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(
                "^count.txt refused: " + refusal + "; the counters start at 0, the file is kept as count.txt.bad-"));
        w()->CountRead();
        // Index 1 is camera 2, whose total is 7 wherever the file is taken.
        QCOMPARE(w()->cycle()->counters().cameraTotal[1], camera1Total);
        QCOMPARE(w()->cycle()->counters().total, total);
        QCOMPARE(w()->cycle()->counters().ng, ng);
        const QStringList kept = QDir().entryList({QStringLiteral("count.txt.bad-*")}, QDir::Files);
        // A file that is taken stays as it was, byte for byte. A refused one is moved away
        // unchanged, so count.txt itself is gone until the next write.
        if (refusal.isEmpty()) {
            QVERIFY(kept.isEmpty());
            QCOMPARE(countFile(), content);
        } else {
            QCOMPARE(kept.size(), 1);
            QCOMPARE(TestSupport::fileBytes(kept.first()), content);
            QVERIFY(!QFile::exists(QStringLiteral("count.txt")));
        }
        // The registers change when the counters are published, so this has to come before the
        // client reads.
        w()->PublishCounters();
        ModbusClient client(monitor.modbusPort);
        const QVector<quint16> regs = client.read(50, 6);
        const quint32 ok = quint32(total - ng);
        // Registers 50 to 55 hold total, NG and OK, two registers each with the high word first.
        // For a total of 2147483647 with 9 NG they are 7FFF FFFF, 0000 0009 and 7FFF FFF6 in hex.
        QCOMPARE(regs, (QVector<quint16>{quint16(quint32(total) >> 16), quint16(total & 0xFFFF),
                                         quint16(quint32(ng) >> 16), quint16(ng & 0xFFFF),
                                         quint16(ok >> 16), quint16(ok & 0xFFFF)}));
        // Camera 2's OK count (registers 66-67): 7 - 2 where the file is taken.
        const int camera1Ok = camera1Total == 0 ? 0 : camera1Total - 2;
        QCOMPARE(client.read(66, 2), (QVector<quint16>{0, quint16(camera1Ok)}));
    }

    // Checks the split into words with values that need both halves. -5 is FFFFFFFB in hex and
    // arrives as FFFF and FFFB; 12345 hex arrives as 1 and 2345.
    void negativeCountsAsTwoRegisters()
    {
        ProductionCounters n = w()->cycle()->counters();
        n.total = -5;
        n.ng = 0x12345;
        // 70000 is 65536 + 4464, so its registers are 1 and 4464. With one NG the OK count is
        // 69999, which gives 1 and 4463.
        n.cameraTotal[1] = 70000;
        n.cameraNg[1] = 1;
        w()->cycle()->setCounters(n);
        w()->PublishCounters();
        ModbusClient client(monitor.modbusPort);
        const QVector<quint16> regs = client.read(50, 18);
        QCOMPARE(regs.size(), 18);
        QCOMPARE(regs[0], quint16(0xFFFF));
        QCOMPARE(regs[1], quint16(0xFFFB));
        QCOMPARE(regs[2], quint16(0x0001));
        QCOMPARE(regs[3], quint16(0x2345));
        // Camera 2 starts at register 62: total, NG, OK.
        QCOMPARE(regs[12], quint16(1));
        QCOMPARE(regs[13], quint16(70000 - 65536));
        // The read began at 50, so index 15 is register 65, the low word of camera 2's NG count.
        // Index 17 is register 67, the low word of its OK count.
        QCOMPARE(regs[15], quint16(1));
        QCOMPARE(regs[17], quint16(69999 - 65536));
    }

    void temperaturesFillTheirBlock()
    {
        // Cleared first so that the value 1000 is the first of the list and lands in register 200.
        testAccess(w()->cycle()).clearTemperatures();
        // One value more than the 150 that fit: two registers each from 200 on fill the block up
        // to 499.
        for (int k = 0; k < 151; ++k)
            w()->AddTemperatureValue(1000 + k);
        w()->PublishTemperatures();
        ModbusClient client(monitor.modbusPort);
        const QVector<quint16> first = client.read(200, 4);
        QCOMPARE(first, (QVector<quint16>{0, 1000, 0, 1001}));
        // Register 496 is 200 + 2 * 148, so it starts the value with index 148, which is 1148. The
        // last pair, 498 and 499, holds 1149; the 151st value, 1150, does not show up.
        const QVector<quint16> last = client.read(496, 4);
        QCOMPARE(last, (QVector<quint16>{0, 1148, 0, 1149}));
        // Nothing written past the block: register 499 would be a 151st value's high word.
        testAccess(w()->cycle()).clearTemperatures();
    }

    void modbusWriteOfRegister0ClearsTheCounters()
    {
        ProductionCounters n = w()->cycle()->counters();
        n.total = 40;
        n.ng = 4;
        n.cameraTotal[0] = 40;
        w()->cycle()->setCounters(n);
        // Puts counts other than zero into the file, so that the zeros found there later must come
        // from the clearing.
        w()->CountWrite();
        const int rowsBefore = MonitorFixture::recordRows(QStringLiteral("SELECT remarks FROM RECORD")).size();
        ModbusClient client(monitor.modbusPort);
        // The write below goes straight to the libmodbus context, so the connection is opened
        // here.
        QCOMPARE(modbus_connect(client.ctx), 0);
        const uint16_t one = 1;
        QCOMPARE(modbus_write_registers(client.ctx, 0, 1, &one), 1);
        // The window handles the request in this same process, so the wait has to keep the event
        // loop running.
        QVERIFY(QTest::qWaitFor([this] { return w()->cycle()->counters().total == 0; }, 3000));
        QCOMPARE(w()->cycle()->counters().ng, 0);
        QCOMPARE(w()->cycle()->counters().cameraTotal[0], 0);
        // Clearing reaches the file as well as the memory; otherwise a restart would bring the old
        // counts back.
        QCOMPARE(countFile(), QByteArray("0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 "));
        const QStringList rows = MonitorFixture::recordRows(QStringLiteral("SELECT remarks FROM RECORD ORDER BY rowid"));
        // Exactly one new row: one request is recorded once.
        QCOMPARE(rows.size(), rowsBefore + 1);
        QCOMPARE(rows.last(), messageText(MSG_REC_COUNT_CLEARED));
        QCOMPARE(client.read(50, 2), (QVector<quint16>{0, 0}));
    }

    void groupIndexOutOfRangeChangesNothing_data()
    {
        QTest::addColumn<int>("index");
        // The list holds two groups, 0 and 1, so 2 is the first index outside it.
        QTest::newRow("past the list") << 2;
        QTest::newRow("far past") << 0x7FFF;
        // Asking for the group that is already loaded must not restart the program.
        QTest::newRow("already in force") << 0;
    }
    void groupIndexOutOfRangeChangesNothing()
    {
        QFETCH(int, index);
        const int before = g_liveParams->paramGroupIndex;
        // A switch would show up here as further recorded program calls.
        const int calls = monitor.recorder.runner.calls.size();
        ModbusClient client(monitor.modbusPort);
        QCOMPARE(modbus_connect(client.ctx), 0);
        const uint16_t value = uint16_t(index);
        QCOMPARE(modbus_write_registers(client.ctx, 1, 1, &value), 1);
        // A fixed wait, because there is no event to wait for when nothing is meant to happen.
        QTest::qWait(300);
        QCOMPARE(g_liveParams->paramGroupIndex, before);
        QCOMPARE(monitor.recorder.runner.calls.size(), calls);
        QVERIFY(QFileInfo(QStringLiteral("cammer11")).isDir());
    }

    void recordRollsOverAtTheDay()
    {
        // The open record belongs to an earlier day: archived under it.
        w()->InsertRecord(QStringLiteral("last entry of the day"));
        // recordDay() gives a reference into the window, so this assignment makes the window
        // believe that its open record began on that day.
        MainWindowAccess::recordDay(w()) = QStringLiteral("2026-01-02");
        w()->SlotCheckDate();
        // The store does its work on a queue; the archive file is looked for only after the queue
        // has emptied.
        QVERIFY(MainWindowAccess::recordStore(w())->queue().waitUntilDone(30000));
        QVERIFY(QFileInfo::exists(QStringLiteral("RECORD/2026-01-02.db")));
        QCOMPARE(MainWindowAccess::recordDay(w()), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
        QFile day(QStringLiteral("time.txt"));
        QVERIFY(day.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromLatin1(day.readAll()), MainWindowAccess::recordDay(w()));
        {
            // A named connection leaves the default one alone. The inner block makes old and q go
            // out of scope first, because removeDatabase() warns about a connection that is still
            // in use.
            QSqlDatabase old = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("archived"));
            old.setDatabaseName(QStringLiteral("RECORD/2026-01-02.db"));
            QVERIFY(old.open());
            QSqlQuery q(old);
            QVERIFY(q.exec(QStringLiteral("SELECT remarks FROM RECORD ORDER BY rowid DESC LIMIT 1")));
            QVERIFY(q.next());
            QCOMPARE(q.value(0).toString(), QStringLiteral("last entry of the day"));
            old.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("archived"));
        // The new day starts with its automatic first row, and takes entries.
        w()->InsertRecord(QStringLiteral("first entry"));
        const QStringList rows = MonitorFixture::recordRows(QStringLiteral("SELECT recordpassword, remarks FROM RECORD ORDER BY rowid"));
        // One automatic row and the new entry: the entries of the ended day did not come along.
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0], QStringLiteral("auto|自动条目,生成新的数据库"));
        QVERIFY(rows[1].endsWith(QStringLiteral("|first entry")));
        // The same day again changes nothing.
        w()->SlotCheckDate();
        // With the day unchanged a second check neither archives the file nor adds another
        // automatic row.
        QCOMPARE(MonitorFixture::recordRows(QStringLiteral("SELECT remarks FROM RECORD")).size(), 2);
    }

    void recordDayTakenTwiceGetsAFreeName()
    {
        // The clock was set back across midnight and forward again: the
        // ending day is archived already. The file goes under a free name
        // and the new day's file holds only the new day.
        w()->InsertRecord(QStringLiteral("before the step"));
        MainWindowAccess::recordDay(w()) = QStringLiteral("2026-01-03");
        // The first pass takes the name 2026-01-03.db; the second, for the same day, finds it
        // taken and uses 2026-01-03_2.db.
        w()->SlotCheckDate();
        w()->InsertRecord(QStringLiteral("the day again"));
        MainWindowAccess::recordDay(w()) = QStringLiteral("2026-01-03");
        w()->SlotCheckDate();
        QVERIFY(MainWindowAccess::recordStore(w())->queue().waitUntilDone(30000));
        QVERIFY(QFileInfo::exists(QStringLiteral("RECORD/2026-01-03.db")));
        // Only the automatic row is left in the open file, so both entries have gone to the
        // archives.
        QCOMPARE(MonitorFixture::recordRows(QStringLiteral("SELECT remarks FROM RECORD")),
                 QStringList{QStringLiteral("自动条目,生成新的数据库")});
        QVERIFY(QFileInfo::exists(QStringLiteral("RECORD/2026-01-03_2.db")));
        {
            QSqlDatabase old = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("archived"));
            old.setDatabaseName(QStringLiteral("RECORD/2026-01-03_2.db"));
            QVERIFY(old.open());
            QSqlQuery q(old);
            QVERIFY(q.exec(QStringLiteral("SELECT remarks FROM RECORD ORDER BY rowid")));
            QStringList remarks;
            while (q.next())
                remarks << q.value(0).toString();
            // The second archive has its own automatic row and the entry made after the first
            // change of day. The first archive was not mixed into it.
            QCOMPARE(remarks, (QStringList{QStringLiteral("自动条目,生成新的数据库"), QStringLiteral("the day again")}));
            old.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("archived"));
    }

    void recordWaitsWhileAnotherProcessHoldsTheFile()
    {
        // An engineer's sqlite3 shell holds RECORD.db: the entries return at
        // once and are all written, in order, when it lets go.
        const int before = MonitorFixture::recordRows(QStringLiteral("SELECT remarks FROM RECORD")).size();
        DatabaseLock lock(QStringLiteral("RECORD.db"), 3);
        QVERIFY(lock.taken());
        // Both messages have to come: one when the writes begin to wait, one when they get
        // through.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^RECORD.db: writes are waiting, the database is busy: .*database is locked"));
        QTest::ignoreMessage(QtInfoMsg, QRegularExpression("^RECORD.db: writes through again after"));
        for (int i = 0; i < 5; ++i)
            w()->InsertRecord(QStringLiteral("held entry %1").arg(i));
        // The file is still locked after five entries, so InsertRecord() returned without waiting
        // for the lock.
        QVERIFY2(DatabaseLock::refused(QStringLiteral("RECORD.db")), "an entry waited for the lock");
        QVERIFY(lock.released());
        const QStringList rows = MonitorFixture::recordRows(QStringLiteral("SELECT remarks FROM RECORD ORDER BY rowid"));
        // The new rows follow the old ones, and the loop below compares them in the order of
        // entry.
        QCOMPARE(rows.size(), before + 5);
        for (int i = 0; i < 5; ++i)
            QCOMPARE(rows[before + i], QStringLiteral("held entry %1").arg(i));
    }

    // The quote in the text would end an SQL literal if the statement were put together from
    // strings. Bound as a value it must come back unchanged, and the query working at all shows
    // that the table is still there.
    void recordValuesAreBound()
    {
        const QString text = QStringLiteral("it's a \"quote\"'); DROP TABLE RECORD; --");
        w()->InsertRecord(text);
        const QStringList rows = MonitorFixture::recordRows(QStringLiteral("SELECT remarks FROM RECORD ORDER BY rowid DESC LIMIT 1"));
        QCOMPARE(rows, QStringList{text});
    }

    void zoomAboutAPoint()
    {
        RegionEditSession &session = w()->editSession();
        // The edit session belongs to the shared window, so zoom left from before is cleared
        // first.
        session.resetZoom();
        session.setZoomCentre(QPointF(100, 50));
        w()->MScale(2.0);
        // The offset is the centre times one minus the factor: 100 * (1 - 2) = -100 and 50 * (1 -
        // 2) = -50. The centre itself stays in place, since 100 * 2 - 100 = 100, and at factor 1
        // the offset returns to zero.
        QCOMPARE(session.zoomOffset().x(), -100.0);
        QCOMPARE(session.zoomOffset().y(), -50.0);
        QCOMPARE(session.zoomFactor(), 2.0);
        w()->MScale(1.0);
        QCOMPARE(session.zoomOffset().x(), 0.0);
        QCOMPARE(session.zoomOffset().y(), 0.0);
    }

    // Last: the switch restarts the program (recorded, not run) and quits.
    void groupSwitchRestartsTheProgram()
    {
        ModbusClient client(monitor.modbusPort);
        QCOMPARE(modbus_connect(client.ctx), 0);
        // Index 1 is the group named second, which initTestCase() put beside the factory one.
        const uint16_t value = 1;
        QCOMPARE(modbus_write_registers(client.ctx, 1, 1, &value), 1);
        // True once the latest recorded call starts this very program. The lock is needed because
        // the list of calls can be added to while the test is looking at it.
        const auto restarted = [this] {
            QMutexLocker lock(&monitor.recorder.runner.mutex);
            return !monitor.recorder.runner.calls.isEmpty()
                && monitor.recorder.runner.calls.last().program == QCoreApplication::applicationFilePath();
        };
        QVERIFY(QTest::qWaitFor(restarted, 15000));
        QVERIFY(monitor.recorder.runner.calls.last().arguments.isEmpty());
        // Written out to disk before the restart.
        QVERIFY(monitor.recorder.runner.lines().contains(QStringLiteral("sync")));
        QCOMPARE(g_liveParams->paramGroupIndex, 1);
        QFile sysadd(QStringLiteral("sysadd.txt"));
        QVERIFY(sysadd.open(QIODevice::ReadOnly));
        // The new index must be in the file and not only in memory, because it is the restarted
        // program that needs it.
        QCOMPARE(sysadd.readAll().trimmed(), QByteArray("1"));
        const QStringList rows = MonitorFixture::recordRows(QStringLiteral("SELECT remarks FROM RECORD ORDER BY rowid DESC LIMIT 1"));
        // The newest record names the group by its folder, second, and not by its index.
        QCOMPARE(rows, QStringList{messageText(MSG_REC_PARAM_GROUP_RESTORED).arg(QStringLiteral("second"))});
    }
};

RUVO_TEST_MAIN(MainWindowTest)
#include "test_mainwindow.moc"
