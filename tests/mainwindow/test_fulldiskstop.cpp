// RECORD.db and ResStatistics.db unable to grow (a file-size limit, as a
// full disk sets one): the monitor goes on, the log names the cause, and the
// stop says how many operator records and result rows of which file were
// not written; what was stored before stays.

#include "app/sqlwritequeue.h"
#include "records/operatorrecordstore.h"
#include "records/statisticsdata.h"
#include "records/temperaturechartdata.h"
#include "tests/common/filesizelimit.h"
#include "tests/mainwindow/mainwindowaccess.h"
#include "tests/mainwindow/monitorfixture.h"

#include <QFileInfo>

namespace {

void insertResultRow(int camera)
{
    TemperatureChartData *data = TemperatureChartData::instance();
    ResultRecord r;
    r.camera = camera;
    r.group = 0;
    r.roundStart = QDateTime::currentDateTime();
    r.detectStart = r.roundStart;
    r.result = 1;
    r.regionDetails = {{0, 12, 0, 100, 3}};
    r.regionResults = {1};
    data->setCurrentRecord(r);
    data->insertRecord();
}

int rowCount(const QString &file, const QString &table)
{
    return TestSupport::firstColumn(file, QStringLiteral("SELECT count(*) FROM ") + table).value(0, "-1").toInt();
}

} // namespace

class FullDiskStopTest : public QObject
{
    Q_OBJECT
    MonitorFixture monitor;

    MoJuWizard *w() { return monitor.window; }

private slots:
    void initTestCase()
    {
        QVERIFY(monitor.board.isOpen());
        monitor.prepareFolder();
        monitor.loadParameters([](SysParams &p) { p.statisticsEnabled = 1; });
        // As main does before the window: result rows reach res_report.
        TemperatureChartData::instance()->start();
        monitor.start();
        QVERIFY(w());
        QVERIFY(QTest::qWaitFor([] { return TemperatureChartData::instance()->todayLoaded.load(); }, 10000));
        QVERIFY(g_statisticsData);
    }

    void cleanupTestCase() { monitor.stop(); }

    void stopCountsWhatTheFullDiskLeft()
    {
        w()->InsertRecord(QStringLiteral("before the disk filled"));
        insertResultRow(0);
        insertResultRow(1);
        QVERIFY(SqlWriteQueue::waitUntilAllDone(30000));
        QVERIFY(MainWindowAccess::recordStore(w()));
        const int recordsBefore = rowCount(QStringLiteral("RECORD.db"), QStringLiteral("RECORD"));
        const int rowsBefore = rowCount(QStringLiteral("ResStatistics.db"), QStringLiteral("res_report"));
        QVERIFY(recordsBefore >= 2);
        QCOMPARE(rowsBefore, 2);

        // Neither file may grow from here on.
        const qint64 limit = qMin(QFileInfo(QStringLiteral("RECORD.db")).size(),
                                  QFileInfo(QStringLiteral("ResStatistics.db")).size());
        QVERIFY(limit >= 8192);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(
            "^RECORD.db: writes are waiting, no space for the file \\(File too large\\): "));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(
            "^ResStatistics.db: writes are waiting, no space for the file \\(File too large\\): "));
        FileSizeLimit full{rlim_t(limit)};
        QVERIFY(full.isSet());
        for (int i = 0; i < 6; ++i)
            w()->InsertRecord(QStringLiteral("while the disk is full %1").arg(i));
        for (int i = 0; i < 4; ++i) {
            insertResultRow(i % 2);
            g_statisticsData->addCount(10, true, i % 2, 0);
        }
        // The cycle is never held up: everything waits in the queues.
        QTRY_VERIFY_WITH_TIMEOUT(MainWindowAccess::recordStore(w())->queue().waiting(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(resultsWriteQueue().waiting(), 10000);

        const QString done = w()->shutDown();
        QVERIFY2(done.contains(QLatin1String(
                     "RECORD.db, no space for the file (File too large): operator records 6")),
                 qPrintable(done));
        QVERIFY2(done.contains(QLatin1String("ResStatistics.db, no space for the file (File too large): "
                                             "result rows 4, hourly statistics snapshots 1")),
                 qPrintable(done));

        // Nothing stored before is lost, and with room again what waited is
        // written after all.
        QCOMPARE(rowCount(QStringLiteral("RECORD.db"), QStringLiteral("RECORD")), recordsBefore);
        QCOMPARE(rowCount(QStringLiteral("ResStatistics.db"), QStringLiteral("res_report")), rowsBefore);
        full.lift();
        QTest::ignoreMessage(QtInfoMsg, QRegularExpression("^RECORD.db: writes through again after"));
        QTest::ignoreMessage(QtInfoMsg, QRegularExpression("^ResStatistics.db: writes through again after"));
        QVERIFY(SqlWriteQueue::waitUntilAllDone(30000));
        QCOMPARE(rowCount(QStringLiteral("RECORD.db"), QStringLiteral("RECORD")), recordsBefore + 6);
        QCOMPARE(rowCount(QStringLiteral("ResStatistics.db"), QStringLiteral("res_report")), rowsBefore + 4);
    }
};

RUVO_TEST_MAIN(FullDiskStopTest)
#include "test_fulldiskstop.moc"
