// The export tool as the monitor runs it: a separate program over result
// databases with the monitor's table layout; its workbooks are read back by
// openpyxl, an xlsx reader of its own.
#include "tests/common/testsupport.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// The idx column is an INTEGER PRIMARY KEY, so SQLite numbers the rows itself when an insert
// leaves it out, as makeDatabase does. Only description may be NULL. The roi_ columns hold JSON
// lists as plain text.
const char kCreateResReport[] =
    "CREATE TABLE IF NOT EXISTS res_report(idx                INTEGER PRIMARY KEY,"
    "roundstart         VARCHAR(32) NOT NULL,detectstart        VARCHAR(32) NOT NULL,"
    "idx_camera         INT NOT NULL,idx_detect         INT NOT NULL,"
    "roi_detail         TEXT NOT NULL,roi_result         TEXT NOT NULL,"
    "result             tinyint NOT NULL,description        TEXT)";

// Expected header texts in column order A to I. Index 7, the measured value, is the column that
// measuredValues picks out.
const QStringList kHeaders = {"日期", "时间", "相机号", "检测号", "区域号",
                              "温度下限", "温度上限", "实测值", "结果"};

// The part of a res_report record that the tests vary. makeDatabase fills the remaining columns:
// roundstart repeats detectStart and result is a constant 1.
struct Row {
    QString detectStart;
    int camera = 0;
    // Stored as idx_detect, the number the -d option selects on; camera is its counterpart for -c.
    int group = 0;
    // A JSON list with one inner list per region. A region's number in the workbook is its
    // position counted from 1, and empty inner lists count too. In [9,36,20,60,0] the tool exports
    // 36 as the measured value, 20 as the lower and 60 as the upper limit.
    QString detail;
    // A JSON list parallel to detail. With [1,0,1,0], region 1 is exported with result 1 and
    // region 4 with result 0.
    QString result;
    QString description;
};

// A result database as the monitor writes it (or without res_report).
void makeDatabase(const QString &path, const QList<Row> &rows, bool withTable = true)
{
    // SQLite creates a missing file but not a missing folder, and the archive folder ResStatistics
    // does not exist after init().
    QDir().mkpath(QFileInfo(path).absolutePath());
    // The connection name is the same for every call, which works because the connection is
    // removed again at the end of each one.
    const QString name = QStringLiteral("fixture");
    {
        // The inner block destroys the query and the database handle before removeDatabase() runs.
        // With either still alive, Qt would warn that the connection is in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        // A failing check in this helper marks the test as failed but returns only from the
        // helper, so the calling test goes on.
        QVERIFY2(db.open(), qPrintable(db.lastError().text()));
        QSqlQuery q(db);
        if (!withTable) {
            // Creating some other table makes SQLite write a real database file, so the case under
            // test is a valid database that merely lacks res_report.
            QVERIFY(q.exec(QStringLiteral("CREATE TABLE resstatistics(name TEXT, value1 TEXT, value2 TEXT)")));
        } else {
            QVERIFY(q.exec(QString::fromLatin1(kCreateResReport)));
            for (const Row &r : rows) {
                q.prepare(QStringLiteral("INSERT INTO res_report (roundstart, detectstart, idx_camera, idx_detect, "
                                         "roi_detail, roi_result, result, description) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
                // The same time goes into roundstart and detectstart, so these fixtures cannot
                // show which of the two columns the tool filters on.
                q.addBindValue(r.detectStart);
                q.addBindValue(r.detectStart);
                q.addBindValue(r.camera);
                q.addBindValue(r.group);
                q.addBindValue(r.detail);
                q.addBindValue(r.result);
                // The exported result does not come from this column: region 4 in makeThreeDays is
                // expected as 0 although its row stores 1 here.
                q.addBindValue(1);
                q.addBindValue(r.description);
                QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

// One temperature region at position 1 whose measured value tells the rows apart.
Row tempRow(const QString &detectStart, int value, int camera = 0, int group = 0,
            const QString &description = QString())
{
    // The value 41 gives [[9,41,20,80,0]], exported as limits 20 and 80 with measured value 41.
    // The result is fixed by the list [1], not worked out from the limits, so small markers such
    // as 1 or 2 still come out with result 1.
    return {detectStart, camera, group, QStringLiteral("[[9,%1,20,80,0]]").arg(value),
            QStringLiteral("[1]"), description};
}

// What one run of the tool left behind. The exit code stays -1 unless the program ended normally,
// which keeps a crash or timeout apart from the statuses 0, 1 and 2 that the tests expect.
struct Run {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
    QStringList lines() const
    {
        // The text "export finished\r\n" splits into that line and an empty piece, which is
        // dropped below. Empty output also splits into one empty piece and so gives an empty list.
        QStringList l = QString::fromUtf8(out).split(QStringLiteral("\r\n"));
        if (!l.isEmpty() && l.last().isEmpty())
            l.removeLast();
        return l;
    }
};

// Runs the tool to its end and collects both output channels. The arguments go over as a list
// without a shell, so a path containing a space needs no quoting.
Run runTool(const QStringList &args)
{
    QProcess p;
    // HEATLEDGER_PROGRAM has to expand to a string literal, since QStringLiteral accepts nothing
    // else.
    p.start(QStringLiteral(HEATLEDGER_PROGRAM), args);
    Run r;
    // Also false when the program could not be started. After a timeout the process is killed and
    // waited for, so that it is gone before QProcess is destroyed, and the caller gets exit code
    // -1 with empty output.
    if (!p.waitForFinished(30000)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    // exitCode() means something only after a normal exit; a crash is reported as -1.
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

// One openpyxl interpreter for the whole run: starting it costs about a second.
QJsonObject readWorkbook(const QString &path)
{
    // Static, so the process and its pipes outlive the call and later calls reuse them.
    static QProcess *reader = nullptr;
    if (!reader) {
        reader = new QProcess;
        reader->start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(XLSX_READER)});
        if (!reader->waitForStarted())
            return {};
    }
    // The exchange is line based: one path in, one line of JSON back. The path is made absolute so
    // that it does not depend on the working directory of the reader.
    reader->write(QFileInfo(path).absoluteFilePath().toUtf8() + '\n');
    // Output may arrive in pieces, so this waits until a whole line is there and gives up if the
    // reader has ended. Waiting also lets QProcess send the path just written, as no event loop is
    // running here.
    while (!reader->canReadLine() && reader->state() == QProcess::Running)
        reader->waitForReadyRead(30000);
    // A line that is missing or is not valid JSON yields an empty object, which the callers then
    // see as a workbook without rows.
    const QJsonObject book = QJsonDocument::fromJson(reader->readLine()).object();
    if (book.contains(QStringLiteral("error")) || book.isEmpty())
        qWarning() << "reader:" << book << reader->readAllStandardError();
    return book;
}

// The data rows of a workbook as text lines "date|time|camera|...|result".
QStringList dataLines(const QJsonObject &book)
{
    QStringList lines;
    const QJsonArray rows = book.value(QStringLiteral("rows")).toArray();
    // Starts at 1 to pass over the header row. A workbook with only a header, or an empty object
    // from readWorkbook, gives an empty list.
    for (int r = 1; r < rows.size(); ++r) {
        QStringList cells;
        for (const QJsonValue &cell : rows.at(r).toArray()) {
            // Dates and times arrive as JSON strings, the other data cells as numbers. The date
            // cell holds a full date and time, so its text reads "2024-05-01 00:00:00".
            const QJsonValue v = cell.toObject().value(QStringLiteral("value"));
            cells << (v.isString() ? v.toString() : QString::number(v.toInt()));
        }
        lines << cells.join(QLatin1Char('|'));
    }
    return lines;
}

// The measured values (column H) of a workbook, in row order.
QList<int> measuredValues(const QJsonObject &book)
{
    QList<int> values;
    const QJsonArray rows = book.value(QStringLiteral("rows")).toArray();
    for (int r = 1; r < rows.size(); ++r)
        values << rows.at(r).toArray().at(7).toObject().value(QStringLiteral("value")).toInt();
    return values;
}

// Sums up a folder as one line per file with path, modification time and SHA-256. Two equal
// results mean that no file was added, removed, touched or altered in between.
QByteArray fingerprint(const QString &folder)
{
    QByteArray all;
    // Hidden files and subfolders are included, so the archives count and so would a journal file
    // left beside a database.
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    QStringList files;
    while (it.hasNext())
        files << it.next();
    // QDirIterator promises no order; without sorting, two walks over the same files could differ.
    files.sort();
    for (const QString &f : files) {
        QFile file(f);
        file.open(QIODevice::ReadOnly);
        all += f.toUtf8() + ' ' + QFileInfo(f).lastModified().toString(Qt::ISODateWithMs).toUtf8() + ' '
            + QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex() + '\n';
    }
    return all;
}

} // namespace

// Each test builds databases below work, runs the tool on them and checks its messages, exit code
// and the workbooks in out. Qt Test calls init() before each test function and before each row of
// a data table, so no test sees the files of another. A slot ending in _data supplies the rows for
// the slot of the same name.
class HeatLedgerTest : public QObject
{
    Q_OBJECT

    QString work;   // ends with '/', as the monitor passes it
    // Ends with '/' like work, because the tests form the expected paths and messages by plain
    // concatenation.
    QString out;

    // The arguments of an ordinary run over [from, to]. The times are passed on untouched, and
    // tests append filter options to the returned list.
    QStringList window(const QString &from, const QString &to) const
    {
        return {QStringLiteral("-t"), from, to, QStringLiteral("-dir"), out, QStringLiteral("-w"), work};
    }

    // Two archived days and today's database.
    void makeThreeDays()
    {
        makeDatabase(work + "ResStatistics/2024-05-01.db",
                     {{"2024-05-01 10:15:30.250", 1, 0,
                       "[[9,36,20,60,0],[],[1,120,0,255,30,200],[9,1234567,-5,80,1]]", "[1,0,1,0]", ""},
                      tempRow("2024-05-01 11:00:00.000", 41, 2, 1)});
        // Archives lie in the subfolder ResStatistics and carry their day as file name; today's
        // database lies directly in work.
        makeDatabase(work + "ResStatistics/2024-05-02.db", {tempRow("2024-05-02 08:00:00.000", 50)});
        makeDatabase(work + "ResStatistics.db", {tempRow("2024-05-03 07:07:07.007", 60, 3, 2)});
    }

private slots:
    void init()
    {
        // Clearing comes first, since the checks for an empty export folder would otherwise trip
        // over earlier workbooks.
        TestSupport::clearWorkDir();
        work = TestSupport::workDir() + QStringLiteral("/site/");
        // The space in the name makes every run also check that such a path reaches the tool as
        // one argument.
        out = TestSupport::workDir() + QStringLiteral("/export dir/");
        QDir().mkpath(work);
        QDir().mkpath(out);
    }

    void exportsArchivesAndToday()
    {
        makeThreeDays();
        // The value -1 for camera and group selects everything, as the rows "-c -1" and "-d -1" of
        // cameraAndGroupFilters_data show too.
        const Run run = runTool(window("2024-05-01 00:00:00.000", "2024-05-03 23:59:59.999")
                                << "-c" << "-1" << "-d" << "-1");
        QCOMPARE(run.exitCode, 0);
        // Every line ends in CR LF: a bare LF would stay inside a line here.
        QVERIFY(run.out.endsWith("\r\n"));
        // The order matters: archives from the oldest day on, today's database last, and each save
        // directly after its open.
        QCOMPARE(run.lines(),
                 QStringList({"open " + work + "ResStatistics/2024-05-01.db", "save " + out + "2024-05-01.xlsx",
                              "open " + work + "ResStatistics/2024-05-02.db", "save " + out + "2024-05-02.xlsx",
                              "open " + work + "ResStatistics.db", "save " + out + "2024-05-03.xlsx",
                              "export finished"}));

        const QJsonObject book = readWorkbook(out + "2024-05-01.xlsx");
        QCOMPARE(book.value("sheets").toArray(), QJsonArray({"Sheet1"}));
        QCOMPARE(book.value("maxColumn").toInt(), 9);
        const QJsonArray rows = book.value("rows").toArray();
        // One header, two lines from the first record with its two temperature regions, and one
        // line from the second record.
        QCOMPARE(rows.size(), 4);
        for (int c = 0; c < 9; ++c) {
            const QJsonObject cell = rows.at(0).toArray().at(c).toObject();
            QCOMPARE(cell.value("value").toString(), kHeaders.at(c));
            QVERIFY(cell.value("bold").toBool());
        }
        // Regions 1 and 4 of the first row are temperature regions; the blob
        // and the empty spot list in between are not exported.
        QCOMPARE(dataLines(book), QStringList({
            "2024-05-01 00:00:00|10:15:30|1|0|1|20|60|36|1",
            "2024-05-01 00:00:00|10:15:30|1|0|4|-5|80|1234567|0",
            "2024-05-01 00:00:00|11:00:00|2|1|1|20|80|41|1"}));
        // Date and time have to be true date and time cells and the rest whole numbers; text that
        // merely looks the same would fail here.
        const QStringList types = {"datetime", "time", "int", "int", "int", "int", "int", "int", "int"};
        for (int r = 0; r < rows.size(); ++r) {
            for (int c = 0; c < 9; ++c) {
                const QJsonObject cell = rows.at(r).toArray().at(c).toObject();
                QCOMPARE(cell.value("horizontal").toString(), QStringLiteral("center"));
                QCOMPARE(cell.value("vertical").toString(), QStringLiteral("center"));
                if (r > 0) {
                    QCOMPARE(cell.value("type").toString(), types.at(c));
                    QVERIFY(!cell.value("bold").toBool());
                }
            }
        }
        // Longest text plus 4; "1234567" makes column H one wider than its header.
        QCOMPARE(book.value("widths").toArray(), QJsonArray({14, 12, 10, 10, 10, 12, 12, 11, 8}));

        // Camera 3 and group 2 differ from each other, so swapped columns would show.
        QCOMPARE(dataLines(readWorkbook(out + "2024-05-03.xlsx")),
                 QStringList({"2024-05-03 00:00:00|07:07:07|3|2|1|20|80|60|1"}));
    }

    // Camera and group 0 are real numbers and have to filter, whereas -1 has to act like a missing
    // option. When both options are given, a row must match both.
    void cameraAndGroupFilters_data()
    {
        QTest::addColumn<QStringList>("filter");
        QTest::addColumn<QList<int>>("values");
        QTest::newRow("no filter") << QStringList() << QList<int>{1, 2, 3, 4};
        QTest::newRow("-c 0") << QStringList{"-c", "0"} << QList<int>{1, 3};
        QTest::newRow("-c -1") << QStringList{"-c", "-1"} << QList<int>{1, 2, 3, 4};
        QTest::newRow("-d 0") << QStringList{"-d", "0"} << QList<int>{1, 2};
        QTest::newRow("-d -1") << QStringList{"-d", "-1"} << QList<int>{1, 2, 3, 4};
        QTest::newRow("-c 0 -d 1") << QStringList{"-c", "0", "-d", "1"} << QList<int>{3};
        QTest::newRow("-c 2 -d 3") << QStringList{"-c", "2", "-d", "3"} << QList<int>{4};
        QTest::newRow("-c 5") << QStringList{"-c", "5"} << QList<int>{};
    }

    void cameraAndGroupFilters()
    {
        QFETCH(QStringList, filter);
        QFETCH(QList<int>, values);
        // The values 1 to 4 stand for the camera and group pairs (0,0), (1,0), (0,1) and (2,3).
        // All four rows share one time stamp and are expected in the order they were inserted.
        makeDatabase(work + "ResStatistics.db",
                     {tempRow("2024-05-03 10:00:00.000", 1, 0, 0), tempRow("2024-05-03 10:00:00.000", 2, 1, 0),
                      tempRow("2024-05-03 10:00:00.000", 3, 0, 1), tempRow("2024-05-03 10:00:00.000", 4, 2, 3)});
        const Run run = runTool(window("2024-05-03 00:00:00.000", "2024-05-03 23:59:59.999") + filter);
        QCOMPARE(run.exitCode, 0);
        // When no row matches, the run still succeeds: the database is opened, "not find" takes
        // the place of the save line and no workbook is written.
        if (values.isEmpty()) {
            QCOMPARE(run.lines(), QStringList({"open " + work + "ResStatistics.db", "not find", "export finished"}));
            QVERIFY(QDir(out).isEmpty());
        } else {
            QCOMPARE(measuredValues(readWorkbook(out + "2024-05-03.xlsx")), values);
        }
    }

    // An empty filter text has to mean no filter. It must not select the rows whose description is
    // empty, which would give only the value 2.
    void descriptionFilter_data()
    {
        QTest::addColumn<QStringList>("filter");
        QTest::addColumn<QList<int>>("values");
        QTest::newRow("regular recording") << QStringList{"-detail", "Regular recording"} << QList<int>{1, 3};
        QTest::newRow("empty text") << QStringList{"-detail", ""} << QList<int>{1, 2, 3};
        QTest::newRow("absent") << QStringList() << QList<int>{1, 2, 3};
    }

    void descriptionFilter()
    {
        QFETCH(QStringList, filter);
        QFETCH(QList<int>, values);
        // Value 2 is the one row with an empty description. Value 3 has another camera and a later
        // time, so only the text can bring 1 and 3 together.
        makeDatabase(work + "ResStatistics.db",
                     {tempRow("2024-05-03 10:00:00.000", 1, 0, 0, "Regular recording"),
                      tempRow("2024-05-03 10:00:01.000", 2, 0, 0, ""),
                      tempRow("2024-05-03 10:30:00.000", 3, 1, 0, "Regular recording")});
        const Run run = runTool(window("2024-05-03 00:00:00.000", "2024-05-03 23:59:59.999") + filter);
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(measuredValues(readWorkbook(out + "2024-05-03.xlsx")), values);
    }

    void archiveWithoutResultTableIsSkipped()
    {
        // Such an archive gives a message in place of its open line, and the run goes on to the
        // next day with exit code 0.
        makeDatabase(work + "ResStatistics/2024-05-01.db", {}, false);
        // The good archive comes after the one without the table, which shows that the skip does
        // not end the run.
        makeDatabase(work + "ResStatistics/2024-05-02.db", {tempRow("2024-05-02 08:00:00.000", 50)});
        // Neither a file that is no database name nor a name without a date is read.
        makeDatabase(work + "ResStatistics/undated.db", {tempRow("2024-05-02 08:00:00.000", 51)});
        QFile notes(work + "ResStatistics/notes.txt");
        QVERIFY(notes.open(QIODevice::WriteOnly));
        notes.write("not a database");
        notes.close();

        const Run run = runTool(window("2024-05-01 00:00:00.000", "2024-05-02 23:59:59.999"));
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.lines(), QStringList({"数据库 " + work + "ResStatistics/2024-05-01.db 不存在表 res_report ",
                                           "open " + work + "ResStatistics/2024-05-02.db",
                                           "save " + out + "2024-05-02.xlsx", "export finished"}));
        // The row in undated.db lies inside the window, so an additional workbook would appear if
        // that file were read.
        QCOMPARE(QDir(out).entryList(QDir::Files), QStringList({"2024-05-02.xlsx"}));
    }

    void windowOverTwoDays_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QList<int>>("firstDay");
        QTest::addColumn<QList<int>>("secondDay");
        // An archive is read from its clipped start, six fraction digits
        // against the stored three: a row stamped exactly there (10:00:00.000
        // on the 1st, midnight on the 2nd) is left out, one at the end is in.
        QTest::newRow("milliseconds") << "2024-05-01 10:00:00.000" << "2024-05-02 09:00:00.000"
                                      << QList<int>({4}) << QList<int>({6});
        // The window may be given with one, three or six fraction digits, and these rows expect
        // the same outcome for each. Compared as text, a stored 10:00:00.000 sorts before a start
        // of 10:00:00.000000, because a string that is the beginning of a longer one comes first.
        QTest::newRow("microseconds") << "2024-05-01 10:00:00.000000" << "2024-05-02 09:00:00.000000"
                                      << QList<int>({4}) << QList<int>({6});
        QTest::newRow("one digit") << "2024-05-01 10:00:00.0" << "2024-05-02 09:00:00.0" << QList<int>({4})
                                   << QList<int>({6});
        // A start inside a millisecond excludes that millisecond.
        QTest::newRow("start within a millisecond") << "2024-05-01 09:59:59.999001" << "2024-05-02 09:00:00.000999"
                                                    << QList<int>({3, 4}) << QList<int>({6});
    }

    void windowOverTwoDays()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QList<int>, firstDay);
        QFETCH(QList<int>, secondDay);
        // The values 1 and 8 sit in archives just outside the window. On the first day 2, 3 and 4
        // lie before the start, at the start and at the last millisecond of the day. On the second
        // day 5, 6 and 7 lie at midnight, at the end and one millisecond after it.
        makeDatabase(work + "ResStatistics/2024-04-30.db", {tempRow("2024-04-30 12:00:00.000", 1)});
        makeDatabase(work + "ResStatistics/2024-05-01.db",
                     {tempRow("2024-05-01 09:59:59.999", 2), tempRow("2024-05-01 10:00:00.000", 3),
                      tempRow("2024-05-01 23:59:59.999", 4)});
        makeDatabase(work + "ResStatistics/2024-05-02.db",
                     {tempRow("2024-05-02 00:00:00.000", 5), tempRow("2024-05-02 09:00:00.000", 6),
                      tempRow("2024-05-02 09:00:00.001", 7)});
        makeDatabase(work + "ResStatistics/2024-05-03.db", {tempRow("2024-05-03 00:00:00.000", 8)});

        const Run run = runTool(window(from, to));
        QCOMPARE(run.exitCode, 0);
        // Days outside the window are not even opened.
        QCOMPARE(run.lines(), QStringList({"open " + work + "ResStatistics/2024-05-01.db",
                                           "save " + out + "2024-05-01.xlsx",
                                           "open " + work + "ResStatistics/2024-05-02.db",
                                           "save " + out + "2024-05-02.xlsx", "export finished"}));
        QCOMPARE(measuredValues(readWorkbook(out + "2024-05-01.xlsx")), firstDay);
        // With an end of 09:00:00.000999 value 7 stays out as well, because its .001 is later than
        // .000999.
        QCOMPARE(measuredValues(readWorkbook(out + "2024-05-02.xlsx")), secondDay);
    }

    void todaysDatabaseTakesTheWindowAsGiven()
    {
        // Today's file is not clipped: a row at the very start is exported.
        makeDatabase(work + "ResStatistics.db",
                     {tempRow("2024-05-03 09:59:59.999", 1), tempRow("2024-05-03 10:00:00.000", 2)});
        // Value 2 is stamped exactly at the start and is kept, while the same stamp in an archive
        // is left out in windowOverTwoDays. Value 1, one millisecond earlier, is out.
        const Run run = runTool(window("2024-05-03 10:00:00.000", "2024-05-03 23:59:59.999"));
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(measuredValues(readWorkbook(out + "2024-05-03.xlsx")), QList<int>({2}));
    }

    void archiveDayComesFromFileName()
    {
        // A work folder whose path carries a date of its own.
        work = TestSupport::workDir() + QStringLiteral("/backup-2023-01-01/");
        // Searching the whole path for a date would find 2023-01-01 first, place the archive
        // outside the window and export nothing. The new work folder does not exist yet;
        // makeDatabase creates it.
        makeDatabase(work + "ResStatistics/2024-05-01.db", {tempRow("2024-05-01 12:00:00.000", 9)});
        const Run run = runTool(window("2024-05-01 00:00:00.000", "2024-05-01 23:59:59.999"));
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(measuredValues(readWorkbook(out + "2024-05-01.xlsx")), QList<int>({9}));
    }

    void rowsWithoutTemperatureRegionGiveHeaderOnly()
    {
        // The first record has regions, but none whose list starts with 9; the second has no
        // regions at all. Both records match the window, so a workbook is still saved, unlike the
        // "not find" case where no record matches.
        makeDatabase(work + "ResStatistics.db",
                     {{"2024-05-03 10:00:00.000", 0, 0, "[[1,120,0,255,30,200],[],[0,5,0,10,3]]", "[1,1,0]", ""},
                      {"2024-05-03 10:00:01.000", 0, 0, "[]", "[]", ""}});
        const Run run = runTool(window("2024-05-03 00:00:00.000", "2024-05-03 23:59:59.999"));
        QCOMPARE(run.exitCode, 0);
        const QJsonObject book = readWorkbook(out + "2024-05-03.xlsx");
        const QJsonArray rows = book.value("rows").toArray();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.at(0).toArray().at(7).toObject().value("value").toString(), QStringLiteral("实测值"));
        // Widths from the headers alone, with a Chinese character counted as two: the two
        // characters of the date header give 2 * 2 + 4 = 8, and the four of a limit header give 4
        // * 2 + 4 = 12.
        QCOMPARE(book.value("widths").toArray(), QJsonArray({8, 8, 10, 10, 10, 12, 12, 10, 8}));
    }

    void todaysRowsOfTwoDatesGiveOneWorkbook()
    {
        makeDatabase(work + "ResStatistics.db",
                     {tempRow("2024-05-02 23:59:00.000", 1), tempRow("2024-05-03 00:01:00.000", 2)});
        const Run run = runTool(window("2024-05-02 00:00:00.000", "2024-05-03 23:59:59.999"));
        QCOMPARE(run.exitCode, 0);
        // Workbooks are made per database, not per date in the rows. The one file bears the later
        // date, which is also the day the window ends on.
        QCOMPARE(QDir(out).entryList(QDir::Files), QStringList({"2024-05-03.xlsx"}));
        QCOMPARE(dataLines(readWorkbook(out + "2024-05-03.xlsx")),
                 QStringList({"2024-05-02 00:00:00|23:59:00|0|0|1|20|80|1|1",
                              "2024-05-03 00:00:00|00:01:00|0|0|1|20|80|2|1"}));
    }

    void sameWorkbookNameTwiceGetsSuffix()
    {
        // The archive of the 1st and today's file both end on the 1st (a roll
        // that came late); a workbook left from an earlier run is replaced.
        makeDatabase(work + "ResStatistics/2024-05-01.db", {tempRow("2024-05-01 10:00:00.000", 1)});
        makeDatabase(work + "ResStatistics.db", {tempRow("2024-05-01 20:00:00.000", 2)});
        // The old content is no workbook, so reading the value 1 from this name later proves that
        // the file was replaced. It also shows that a file from an earlier run does not push the
        // first workbook of this run to the suffix _2.
        QFile old(out + "2024-05-01.xlsx");
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("left from an earlier run");
        old.close();

        const Run run = runTool(window("2024-05-01 00:00:00.000", "2024-05-01 23:59:59.999"));
        QCOMPARE(run.exitCode, 0);
        QVERIFY(run.lines().contains("save " + out + "2024-05-01_2.xlsx"));
        QCOMPARE(measuredValues(readWorkbook(out + "2024-05-01.xlsx")), QList<int>({1}));
        QCOMPARE(measuredValues(readWorkbook(out + "2024-05-01_2.xlsx")), QList<int>({2}));
    }

    void laterArchivesOfADayFollowByNumber()
    {
        // The clock set back brought 05-01 back twice more; the roll named
        // the later files by number. Each gives a workbook of its own, in
        // the order the files were made.
        makeDatabase(work + "ResStatistics/2024-05-01.db", {tempRow("2024-05-01 10:00:00.000", 1)});
        // The number 10 is chosen because a sort by text would put _10 before _2. It is also
        // created before _2 here, so creation order cannot produce the expected result by chance.
        makeDatabase(work + "ResStatistics/2024-05-01_10.db", {tempRow("2024-05-01 12:00:00.000", 10)});
        makeDatabase(work + "ResStatistics/2024-05-01_2.db", {tempRow("2024-05-01 11:00:00.000", 2)});
        makeDatabase(work + "ResStatistics/2024-05-02.db", {tempRow("2024-05-02 08:00:00.000", 3)});
        const Run run = runTool(window("2024-05-01 00:00:00.000", "2024-05-02 23:59:59.999"));
        QCOMPARE(run.exitCode, 0);
        // The suffix of a workbook counts the workbooks of that name in this run and is not copied
        // from the archive: the file numbered 10 is the third for its day and becomes _3.
        QCOMPARE(run.lines(), QStringList({"open " + work + "ResStatistics/2024-05-01.db",
                                           "save " + out + "2024-05-01.xlsx",
                                           "open " + work + "ResStatistics/2024-05-01_2.db",
                                           "save " + out + "2024-05-01_2.xlsx",
                                           "open " + work + "ResStatistics/2024-05-01_10.db",
                                           "save " + out + "2024-05-01_3.xlsx",
                                           "open " + work + "ResStatistics/2024-05-02.db",
                                           "save " + out + "2024-05-02.xlsx", "export finished"}));
        QCOMPARE(measuredValues(readWorkbook(out + "2024-05-01.xlsx")), QList<int>({1}));
        QCOMPARE(measuredValues(readWorkbook(out + "2024-05-01_2.xlsx")), QList<int>({2}));
        QCOMPARE(measuredValues(readWorkbook(out + "2024-05-01_3.xlsx")), QList<int>({10}));
    }

    void databasesAreNotChanged()
    {
        makeThreeDays();
        // Let modification times tell a write apart.
        const QDateTime past = QDateTime::currentDateTime().addDays(-1);
        // With the times a day in the past, even a write that leaves the content as it was would
        // move the modification time to now and change the fingerprint.
        for (const QString &f : {work + "ResStatistics/2024-05-01.db", work + "ResStatistics/2024-05-02.db",
                                 work + "ResStatistics.db"}) {
            QFile file(f);
            // setFileTime() needs an open file; ReadWrite opens it without cutting it off.
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(past, QFileDevice::FileModificationTime));
        }
        // Taken only after the times were set back, since the fingerprint includes them.
        const QByteArray before = fingerprint(work);
        const Run run = runTool(window("2024-05-01 00:00:00.000", "2024-05-03 23:59:59.999"));
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(fingerprint(work), before);
    }

    void waitsForTheMonitorsWrite()
    {
        makeDatabase(work + "ResStatistics.db", {tempRow("2024-05-03 10:00:00.000", 1)});
        // A connection with a name of its own plays the monitor and stays open while the tool
        // runs.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("writer"));
        db.setDatabaseName(work + "ResStatistics.db");
        QVERIFY(db.open());
        QSqlQuery q(db);
        // The exclusive transaction keeps other connections from reading the database until
        // COMMIT.
        QVERIFY(q.exec("BEGIN EXCLUSIVE"));
        QVERIFY(q.exec("INSERT INTO res_report (roundstart, detectstart, idx_camera, idx_detect, roi_detail, "
                       "roi_result, result, description) VALUES ('2024-05-03 11:00:00.000', "
                       "'2024-05-03 11:00:00.000', 0, 0, '[[9,2,20,80,0]]', '[1]', 1, '')"));

        QProcess p;
        // runTool cannot serve here: it returns only after the tool has ended, and the tool is
        // waiting for the COMMIT that this test has yet to issue.
        p.start(QStringLiteral(HEATLEDGER_PROGRAM), window("2024-05-03 00:00:00.000", "2024-05-03 23:59:59.999"));
        QVERIFY(p.waitForStarted());
        // The tool has reached the database while the write is still open.
        QByteArray printed;
        // Output is gathered across reads because "open " may arrive in pieces. The loop also ends
        // if the tool exits early, and the state check below then fails.
        while (!printed.contains("open ") && p.state() == QProcess::Running) {
            p.waitForReadyRead(1000);
            printed += p.readAllStandardOutput();
        }
        // The open line alone does not prove that the tool waits. Still running after a further
        // 300 ms, it has neither failed on the lock nor finished without the new row.
        QTest::qWait(300);
        QCOMPARE(p.state(), QProcess::Running);
        QVERIFY(q.exec("COMMIT"));
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), 0);
        // The query and the handle have to let go of the connection before removeDatabase(), as in
        // makeDatabase; here that is done by hand, since both live until the end of the function.
        q.clear();
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("writer"));
        // Value 2 was committed while the tool waited, so its presence shows that the rows were
        // read after the lock was released.
        QCOMPARE(measuredValues(readWorkbook(out + "2024-05-03.xlsx")), QList<int>({1, 2}));
    }

    // The rows hold only the start of a command line; the test appends -dir and -w. After "-d
    // without value" the next word is therefore -dir, which must not be taken as the number.
    void malformedCommandLine_data()
    {
        QTest::addColumn<QStringList>("args");
        const QString from = "2024-05-03 00:00:00.000";
        const QString to = "2024-05-03 23:59:59.999";
        QTest::newRow("-t with one value") << QStringList{"-t", from};
        // The option -c must not be swallowed as the second time.
        QTest::newRow("-t with one value before an option") << QStringList{"-t", from, "-c", "0"};
        QTest::newRow("-t with three values") << QStringList{"-t", from, to, to};
        QTest::newRow("-c not an integer") << QStringList{"-t", from, to, "-c", "one"};
        QTest::newRow("-d without value") << QStringList{"-t", from, to, "-d"};
        QTest::newRow("unknown option") << QStringList{"-t", from, to, "-x", "1"};
        QTest::newRow("double-dash form") << QStringList{"--t", from, to};
    }

    void malformedCommandLine()
    {
        QFETCH(QStringList, args);
        // This row lies inside the window, so the empty export folder is due to the refusal and
        // not to a lack of data.
        makeDatabase(work + "ResStatistics.db", {tempRow("2024-05-03 10:00:00.000", 1)});
        const Run run = runTool(args << "-dir" << out << "-w" << work);
        // Status 2 is for a command line of the wrong form, status 1 for faults met while working.
        // The usage text goes to the error channel, and standard output stays empty because no
        // database has been opened yet.
        QCOMPARE(run.exitCode, 2);
        QVERIFY(run.out.isEmpty());
        QVERIFY(run.err.startsWith("usage: heatledger"));
        QVERIFY(QDir(out).isEmpty());
    }

    void helpShowsTheDescription()
    {
        // Asking for help is a success: the text goes to standard output with status 0, and no
        // export is run.
        const Run run = runTool({"-h"});
        QCOMPARE(run.exitCode, 0);
        const QString text = QString::fromUtf8(run.out);
        QVERIFY(text.contains("根据时间范围和相机号查询数据"));
        QVERIFY(text.contains("时间范围，包含开始和结束时间"));
        QVERIFY(!text.contains("export finished"));
    }

    // A missing window, empty times and a work folder without databases all count as an export of
    // nothing, not as an error.
    void nothingToExport_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("withDatabase");
        QTest::newRow("no -t") << QStringList() << true;
        QTest::newRow("empty times") << QStringList{"-t", "", ""} << true;
        QTest::newRow("empty work folder") << QStringList{"-t", "2024-05-03 00:00:00.000", "2024-05-03 23:59:59.999"}
                                           << false;
    }

    void nothingToExport()
    {
        QFETCH(QStringList, args);
        QFETCH(bool, withDatabase);
        if (withDatabase)
            makeDatabase(work + "ResStatistics.db", {tempRow("2024-05-03 10:00:00.000", 1)});
        const Run run = runTool(args << "-dir" << out << "-w" << work);
        QCOMPARE(run.exitCode, 0);
        // Comparing the whole output shows that not even an open line was printed, although two of
        // the rows have a database with data.
        QCOMPARE(run.out, QByteArray("export finished\r\n"));
        QVERIFY(QDir(out).isEmpty());
    }

    void faultsEndWithStatusOne_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("todayDetail");
        QTest::addColumn<bool>("garbageArchive");
        const QString from = "2024-05-01 00:00:00.000";
        // This start has no fraction part, whereas windowOverTwoDays shows that a single digit is
        // enough. The option itself is well formed, hence status 1 and not the usage status 2.
        QTest::newRow("window time does not parse") << "2024-05-01 00:00:00" << "[[9,1,20,80,0]]" << false;
        // The outer closing bracket is missing, so the text is not valid JSON.
        QTest::newRow("detail list does not parse") << from << "[[9,1,20,80,0]" << false;
        // The list begins with 9 like a temperature region but ends before the limits.
        QTest::newRow("temperature list too short") << from << "[[9,1]]" << false;
        QTest::newRow("archive is no database") << from << "[[9,1,20,80,0]]" << true;
    }

    void faultsEndWithStatusOne()
    {
        QFETCH(QString, from);
        QFETCH(QString, todayDetail);
        QFETCH(bool, garbageArchive);
        // A good archive on the first day, before each fault in the data, makes it possible to
        // check that finished workbooks are kept.
        makeDatabase(work + "ResStatistics/2024-05-01.db", {tempRow("2024-05-01 10:00:00.000", 1)});
        if (garbageArchive) {
            QFile garbage(work + "ResStatistics/2024-05-02.db");
            QVERIFY(garbage.open(QIODevice::WriteOnly));
            // The bytes do not begin with the SQLite file header, so the file has a valid archive
            // name but cannot be read as a database.
            garbage.write(QByteArray(4096, 'x'));
            garbage.close();
        }
        makeDatabase(work + "ResStatistics.db",
                     {{"2024-05-03 10:00:00.000", 0, 0, todayDetail, "[1]", ""}});
        const Run run = runTool(window(from, "2024-05-03 23:59:59.999"));
        QCOMPARE(run.exitCode, 1);
        QVERIFY(!run.out.contains("export finished"));
        QVERIFY(run.err.contains("heatledger: error:"));
        // What was written before the fault stays.
        if (from.contains('.'))
            QCOMPARE(measuredValues(readWorkbook(out + "2024-05-01.xlsx")), QList<int>({1}));
        // Today's database is last in line. Either its own detail list is at fault, or the run has
        // already stopped earlier: with the garbage archive today's list is valid and still must
        // not be exported.
        QVERIFY(!QFile::exists(out + "2024-05-03.xlsx"));
    }
};

// The class is defined in a .cpp file with Q_OBJECT, so its moc file has to be included below,
// after the class definition.
RUVO_TEST_MAIN(HeatLedgerTest)
#include "test_heatledger.moc"
