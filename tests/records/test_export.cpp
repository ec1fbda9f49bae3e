// The export command: heatledger started from the program folder with its
// arguments one by one. A fake tool (a shell script) records what it was
// given; the real tool then exports rows written by the result table and
// its workbook is read back with openpyxl.
#include "tests/common/testsupport.h"

#include "records/recordclock.h"
#include "records/statisticsdata.h"
#include "records/temperaturechartdata.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <memory>

namespace {

const QDate kToday(2024, 5, 3);
// The path is relative, so it is found only while the working folder is the one the test started
// in.
const QString kTool = QStringLiteral("ruvonet/heatledger/heatledger");

// A fake heatledger: writes its arguments, NUL-separated, next to itself,
// then runs body.
void installFakeTool(const QString &body = QStringLiteral("echo 'export finished'"))
{
    QDir().mkpath(QFileInfo(kTool).absolutePath());
    QFile script(kTool);
    QVERIFY(script.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The doubled backslash leaves \0 for the shell's printf, which ends each argument with a NUL.
    // No argument can contain that byte, so blanks, quotes and line breaks inside one survive. The
    // script ends with the status of body's last command.
    script.write("#!/bin/sh\nprintf '%s\\0' \"$@\" > \"$(dirname \"$0\")/argv.bin\"\n" + body.toUtf8() + "\n");
    // Closing flushes the text and gives up the write handle; Linux refuses to execute a file that
    // is still open for writing.
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// The arguments of the latest run, in order, because the script overwrites argv.bin each time. The
// list is empty when the file cannot be opened, for instance when no fake tool has run.
QStringList recordedArguments()
{
    QFile file(QFileInfo(kTool).absolutePath() + "/argv.bin");
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<QByteArray> parts = file.readAll().split('\0');
    // The NUL after the last argument leaves one empty part: "-c\0-1\0" splits into "-c", "-1" and
    // "". Only that one is dropped, so an argument that is really empty still shows.
    if (!parts.isEmpty() && parts.last().isEmpty())
        parts.removeLast();
    QStringList args;
    for (const QByteArray &part : parts)
        args << QString::fromUtf8(part);
    return args;
}

// One openpyxl interpreter for the whole run.
QJsonObject readWorkbook(const QString &path)
{
    // The process is started by the first call and kept for later ones. The exchange is one path
    // per line in and one line of JSON out, so calls must not overlap.
    static QProcess *reader = nullptr;
    if (!reader) {
        reader = new QProcess;
        reader->start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(XLSX_READER)});
        if (!reader->waitForStarted())
            return {};
    }
    // The absolute path keeps the answer independent of the folder the reader was started in.
    reader->write(QFileInfo(path).absoluteFilePath().toUtf8() + '\n');
    // A large answer can arrive in pieces, so the loop waits for a complete line. It also ends
    // when the reader exits; the parse then gives an empty object and the caller sees no rows.
    while (!reader->canReadLine() && reader->state() == QProcess::Running)
        reader->waitForReadyRead(30000);
    return QJsonDocument::fromJson(reader->readLine()).object();
}

// The data rows of a workbook as "date|time|camera|group|region|low|high|value|result".
QStringList workbookLines(const QJsonObject &book)
{
    QStringList lines;
    const QJsonArray rows = book.value(QStringLiteral("rows")).toArray();
    // Row 0 is the heading. A book without "rows" gives an empty array and so no lines.
    for (int r = 1; r < rows.size(); ++r) {
        QStringList cells;
        for (const QJsonValue &cell : rows.at(r).toArray()) {
            const QJsonValue v = cell.toObject().value(QStringLiteral("value"));
            // Text cells are kept as they are, while numbers go through toInt, which gives 0 for a
            // value that is not whole: 36 becomes "36", 36.5 would become "0".
            cells << (v.isString() ? v.toString() : QString::number(v.toInt()));
        }
        lines << cells.join(QLatin1Char('|'));
    }
    return lines;
}

// What the workbook must hold for the rows of res_report in the window:
// one line per temperature region, in row order.
QStringList expectedFromTable(const QString &from, const QString &to, bool regularOnly)
{
    QStringList lines;
    {
        // The inner block destroys db and the query before removeDatabase is called below; Qt
        // warns about a connection still in use if either is alive then.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("expect"));
        db.setDatabaseName(QStringLiteral("ResStatistics.db"));
        if (db.open()) {
            QSqlQuery q(db);
            // The times are compared as text. Year-first fields of fixed width sort in time order,
            // and between includes both ends.
            q.prepare(QStringLiteral("select detectstart, idx_camera, idx_detect, roi_detail, roi_result, description "
                                     "from res_report where detectstart between ? and ? order by idx"));
            q.addBindValue(from);
            q.addBindValue(to);
            q.exec();
            while (q.next()) {
                if (regularOnly && q.value(5).toString() != kRegularRecording)
                    continue;
                const QDateTime t = QDateTime::fromString(q.value(0).toString(), kResultTimeFormat);
                const QJsonArray details = QJsonDocument::fromJson(q.value(3).toByteArray()).array();
                const QJsonArray flags = QJsonDocument::fromJson(q.value(4).toByteArray()).array();
                for (int i = 0; i < details.size(); ++i) {
                    const QJsonArray d = details.at(i).toArray();
                    // Regions without a temperature are skipped but still use up their position:
                    // for temperature, empty, temperature the lines carry region 1 and region 3.
                    if (d.isEmpty() || d.at(0).toInt() != 9)
                        continue;
                    // The limits at index 2 and 3 come before the measured value at index 1.
                    // Detail [9,36,20,60,0] with flag 1, first in its row, camera 0 and group 0 at
                    // 09:00:00.165, gives "2024-05-03 00:00:00|09:00:00|0|0|1|20|60|36|1".
                    lines << QStringLiteral("%1 00:00:00|%2|%3|%4|%5|%6|%7|%8|%9")
                                 .arg(t.date().toString("yyyy-MM-dd"), t.time().toString("hh:mm:ss"))
                                 .arg(q.value(1).toInt())
                                 .arg(q.value(2).toInt())
                                 .arg(i + 1)
                                 .arg(d.at(2).toInt())
                                 .arg(d.at(3).toInt())
                                 .arg(d.at(1).toInt())
                                 .arg(flags.at(i).toInt());
                }
            }
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("expect"));
    return lines;
}

} // namespace

class ExportTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<TemperatureChartData> data;
    // Milliseconds the test clock has advanced; the clock function set in init counts it up
    // through this.
    qint64 m_step = 0;

    // A window from 08:00 to 18:30:00.250 of the test day, where -1 stands for all cameras or all
    // groups. The odd 250 ms make a dropped millisecond part visible in the arguments.
    ChartQuery window(int camera = -1, int group = -1) const
    {
        ChartQuery q;
        q.camera = camera;
        q.group = group;
        q.from = QDateTime(kToday, QTime(8, 0));
        q.to = QDateTime(kToday, QTime(18, 30, 0, 250));
        return q;
    }

    // Starts an export and waits for its end; the success flag it reported.
    bool exportAndWait(int mode, const QString &folder)
    {
        // The spy has to exist before the export starts. The signal may come during the call
        // itself, and then wait() would sit out its 30 seconds for a second one, hence the isEmpty
        // check first. A timeout returns false just like a reported failure.
        QSignalSpy finished(data.get(), &TemperatureChartData::exportFinish);
        data->exportRecords(mode, folder);
        if (finished.isEmpty() && !finished.wait(30000))
            return false;
        return finished.first().first().toBool();
    }

private slots:
    void init()
    {
        // Each reading of the clock is one millisecond later.
        m_step = 0;
        // The postfix increment makes the first reading exactly 10:00:05.000, which the expected
        // folder names rely on.
        setRecordsClock([this] { return QDateTime(kToday, QTime(10, 0, 5)).addMSecs(m_step++); });
        TestSupport::clearWorkDir();
        data = std::make_unique<TemperatureChartData>();
    }

    void cleanup()
    {
        // The object goes first, while the clock it worked with is still set. The clock is then
        // reset because its function points into this test object.
        data.reset();
        setRecordsClock({});
    }

    void argumentsOneByOne_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("camera");
        QTest::addColumn<int>("group");
        // The arguments expected after the common ones: mode 2 adds the filter for regular
        // recordings, mode 1 adds nothing.
        QTest::addColumn<QStringList>("tail");
        QTest::newRow("all rows, all cameras") << 1 << -1 << -1 << QStringList{};
        QTest::newRow("regular recordings") << 2 << -1 << -1 << QStringList{"-detail", "Regular recording"};
        QTest::newRow("camera 3, group 0") << 1 << 3 << 0 << QStringList{};
    }

    void argumentsOneByOne()
    {
        QFETCH(int, mode);
        QFETCH(int, camera);
        QFETCH(int, group);
        QFETCH(QStringList, tail);
        installFakeTool();
        data->setQuery(window(camera, group));
        QVERIFY(exportAndWait(mode, "exports"));
        // The export is given the relative "exports", but the tool must receive the absolute path.
        const QString folder = QDir::current().absoluteFilePath("exports/2024-05-03_10.00.05.000_result");
        QVERIFY(QFileInfo(folder).isDir());
        // Both times follow one -t as two separate arguments, each with a blank inside, and both
        // folder arguments end in a slash.
        QCOMPARE(recordedArguments(),
                 QStringList({"-t", "2024-05-03 08:00:00.000", "2024-05-03 18:30:00.250", "-c",
                              QString::number(camera), "-d", QString::number(group), "-dir", folder + "/", "-w",
                              QDir::currentPath() + "/"})
                     + tail);
        // The program folder stays the working folder.
        QVERIFY(QFileInfo::exists(kTool));
        QVERIFY(!data->exportBusy);
    }

    void folderWithBlanksAndQuotesIsOneArgument()
    {
        installFakeTool();
        // A command line put together as one string would be split or unquoted at these
        // characters; the folder must arrive unchanged in a single argument.
        const QString chosen = QDir::current().absoluteFilePath("my exports/it's a \"test\" folder");
        data->setQuery(window());
        QVERIFY(exportAndWait(1, chosen));
        const QStringList args = recordedArguments();
        // Three arguments for -t and its two times, then two each for -c, -d, -dir and -w make 11,
        // which puts the folder at index 8.
        QCOMPARE(args.size(), 11);
        QCOMPARE(args[7], QString("-dir"));
        QCOMPARE(args[8], chosen + "/2024-05-03_10.00.05.000_result/");
        QVERIFY(QFileInfo(args[8]).isDir());
    }

    void twoExportsInOneSecondGetTwoFolders()
    {
        installFakeTool();
        data->setQuery(window());
        // Both exports start within the same second of the test clock, so it is the milliseconds
        // in the folder name that keep them apart.
        QVERIFY(exportAndWait(1, "out"));
        const QString first = data->lastExportFolder;
        QVERIFY(exportAndWait(1, "out"));
        QVERIFY(first != data->lastExportFolder);
        QCOMPARE(QDir("out").entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 2);
    }

    void secondExportWhileBusyDoesNothing()
    {
        // The tool waits until the test lets it finish.
        installFakeTool("while [ ! -f release ]; do sleep 0.02; done\necho 'export finished'");
        data->setQuery(window());
        QSignalSpy finished(data.get(), &TemperatureChartData::exportFinish);
        data->exportRecords(1, "out");
        QVERIFY(data->exportBusy);
        const QString first = data->lastExportFolder;
        // The query is changed too: had the refused call started the tool, the recorded camera
        // would be 5.
        data->setQuery(window(5, 5));
        data->exportRecords(2, "other");
        QCOMPARE(data->lastExportFolder, first);
        // The refusal has to come before any folder is made.
        QVERIFY(!QFileInfo::exists("other"));
        QFile release("release");
        QVERIFY(release.open(QIODevice::WriteOnly));
        release.close();
        QVERIFY(finished.wait(10000));
        // Gives a wrong second finish time to arrive before the signals are counted.
        QTest::qWait(50);
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished.first().first().toBool(), true);
        QVERIFY(!data->exportBusy);
        // Index 4 is the value after -c, still the -1 of the first query.
        QCOMPARE(recordedArguments().at(4), QString("-1"));
    }

    void finishTellsSuccessFromFailure_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<bool>("ok");
        QTest::newRow("finished") << "echo 'open x'\nprintf 'export finished\\r\\n'" << true;
        // The pause makes the marker arrive in two reads, so the output must be joined before it
        // is searched.
        QTest::newRow("marker split in two writes") << "printf 'export '; sleep 0.1; printf 'finished\\r\\n'" << true;
        // The exit code outweighs the marker.
        QTest::newRow("exit code 1") << "echo 'export finished'\nexit 1" << false;
        QTest::newRow("no final line") << "echo 'open x'" << false;
        // The script exits with 0 and its standard output does end with the marker; the error line
        // on standard error alone makes this a failure.
        QTest::newRow("marker not last") << "echo 'export finished'\necho 'heatledger: error: disk full' >&2"
                                         << false;
        // The shell kills itself, which ends the process without a normal exit code.
        QTest::newRow("killed") << "kill -9 $$" << false;
    }

    void finishTellsSuccessFromFailure()
    {
        QFETCH(QString, body);
        QFETCH(bool, ok);
        installFakeTool(body);
        data->setQuery(window());
        QCOMPARE(exportAndWait(1, "out"), ok);
        QCOMPARE(data->lastExportSucceeded, ok);
        QVERIFY(!data->exportBusy);
    }

    void toolThatCannotStartStillFinishes()
    {
        // No tool at all: busy is cleared and the finish comes, so the next
        // export is not refused.
        data->setQuery(window());
        // This has to be registered before the export, and the test fails if the warning never
        // comes.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("导出程序启动不了"));
        QCOMPARE(exportAndWait(1, "out"), false);
        QVERIFY(!data->exportBusy);
        // The folder is made before the tool is started, so it remains after a failed start.
        QVERIFY(QFileInfo(data->lastExportFolder).isDir());
        installFakeTool();
        QCOMPARE(exportAndWait(1, "out"), true);
    }

    void realToolExportsTheRowsOfTheResultTable_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("all rows") << 1;
        QTest::newRow("regular recordings") << 2;
    }

    void realToolExportsTheRowsOfTheResultTable()
    {
        QFETCH(int, mode);
        // The program folder: the real tool, and rows written by the result
        // table as the cycles write them.
        QDir().mkpath(QFileInfo(kTool).absolutePath());
        // QFile::copy does not overwrite, so this needs the emptied work folder from init. It
        // copies the permissions along, which keeps the tool executable.
        QVERIFY(QFile::copy(QStringLiteral(HEATLEDGER_PROGRAM), kTool));
        QVERIFY(createResReportTable());   // as the statistics store makes it
        data->start();
        // Rows are added only after the load begun by start() has ended.
        QTRY_VERIFY(data->todayLoaded.load());
        data->setRegularInterval(30);
        const QDateTime first(kToday, QTime(9, 0, 0, 125));
        for (int cycle = 0; cycle < 4; ++cycle) {
            const QDateTime round = first.addSecs(cycle * 600);
            for (int camera = 0; camera < 2; ++camera) {
                ResultRecord r;
                r.camera = camera;
                r.group = cycle % 2;
                r.roundStart = round;
                r.detectStart = round.addMSecs(40 + camera * 15);
                // A temperature region, a spot region, a second temperature
                // region that alarms in the last cycle.
                const int second = cycle == 3 ? 75 : 50 + cycle;
                // Each detail is code 9, measured value, low limit, high limit and a last number.
                // The second temperature runs 50, 51, 52 and then 75, above its limit of 70, so
                // its flag and the whole result turn 0 in the last cycle.
                r.regionDetails = {{9, 36 + cycle, 20, 60, 0}, {}, {9, second, -5, 70, 1}};
                r.regionResults = {1, 1, second > 70 ? 0 : 1};
                r.result = second > 70 ? 0 : 1;
                // The record must be set first; the two calls after it take no argument and work
                // on the current record.
                data->setCurrentRecord(r);
                data->appendTemperaturePoints();
                data->insertRecord();
            }
            if (cycle == 1)
                data->regularDue = true;   // the timer's tick: the next row is a regular recording
        }
        // The rows reach the file on its write queue's thread; the export
        // reads what the file holds.
        QTRY_COMPARE(expectedFromTable("2024-05-03 08:00:00.000", "2024-05-03 18:30:00.250", false).size(), 16);
        data->setQuery(window());
        QVERIFY(exportAndWait(mode, "usb disk"));
        const QString book = data->lastExportFolder + "/2024-05-03.xlsx";
        QVERIFY2(QFileInfo::exists(book), qPrintable(book));
        const QStringList expected =
            expectedFromTable("2024-05-03 08:00:00.000", "2024-05-03 18:30:00.250", mode == 2);
        // Four cycles, two cameras and two temperature regions make 16 lines; two regular rows
        // with two regions each make 4. The fixed counts keep two empty lists from passing as
        // equal.
        QCOMPARE(expected.size(), mode == 2 ? 4 : 16);
        QCOMPARE(workbookLines(readWorkbook(book)), expected);
    }
};

RUVO_TEST_MAIN(ExportTest)
#include "test_export.moc"
