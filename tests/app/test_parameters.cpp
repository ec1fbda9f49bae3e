// Loading, correcting and saving the parameter record; the camera serials;
// the stored form of the user password; the first start of a new folder.

#include "app/filesafety.h"
#include "app/messagetable.h"
#include "app/params/groupswitch.h"
#include "app/params/parametermanager.h"
#include "app/params/sysparams.h"
#include "tests/common/testsupport.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <cstring>

namespace {

// The 23 rows of the sysparam table in a complete parameter file. The rowCount() checks further
// down expect the same number, so a row added to the stored form has to be added here and counted
// there as well.
const QStringList kRowNames{
    "trigInDelay", "exposeTime", "adjustPlus", "numFailDetect", "numAllDetect", "isPswUsed",
    "password", "system1", "system2", "system3", "system4", "sharp", "contrast", "system5",
    "system6", "system7", "system8", "system9", "system10", "system11", "system12", "mirror",
    "enable"};

// A PARAM.db-like file on its own connection, starting from the factory rows.
class ParamFile
{
public:
    // Factory deletes an old file of that name and copies the factory one. Empty deletes it and
    // leaves SQLite to create a database without tables. Existing opens what is there, for looking
    // into a file the program itself has made.
    enum Start { Factory, Empty, Existing };
    // The running number in the connection name lets two ParamFile objects live side by side, as
    // file and copy do in factoryLoadsWithoutCorrection(). They also need different file names,
    // because a second object called test.db would delete the file under the first one.
    explicit ParamFile(const QString &name = QStringLiteral("test.db"), Start start = Factory)
        : m_connection(QStringLiteral("conn_%1").arg(++s_count))
    {
        if (start != Existing)
            QFile::remove(name);
        // QFile::copy() does not overwrite, so the copy depends on the removal above. With an old
        // test.db still in place the test would run on the rows of the test before it.
        if (start == Factory)
            QFile::copy(TestSupport::factoryDir() + QStringLiteral("/PARAM.db"), name);
        // A copy takes over the permissions of its source. If the factory file is read-only, the
        // UPDATE statements of set() would fail without this. For Empty there is no file yet and
        // the call changes nothing.
        QFile::setPermissions(name, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
        db.setDatabaseName(name);
        QVERIFY(db.open());
    }
    // The database handle is a temporary that is gone before removeDatabase() runs, since Qt warns
    // about a connection still in use. For the same reason a query taken from query() must not
    // outlive this object; the tests pass it on as a temporary.
    ~ParamFile()
    {
        { QSqlDatabase::database(m_connection).close(); }
        QSqlDatabase::removeDatabase(m_connection);
    }
    QSqlQuery query() const { return QSqlQuery(QSqlDatabase::database(m_connection)); }
    // Changes the value of a row that is already there. An UPDATE that matches no row still
    // succeeds in SQL, so a misspelt or deleted row name passes the check below and leaves the
    // table as it was.
    void set(const QString &row, const QString &value)
    {
        QSqlQuery q = query();
        q.prepare("UPDATE sysparam SET value = ? WHERE name = ?");
        q.addBindValue(value);
        q.addBindValue(row);
        QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
    }
    void exec(const QString &sql)
    {
        QSqlQuery q = query();
        QVERIFY2(q.exec(sql), qPrintable(q.lastError().text()));
    }
    // Gives the stored text of a row. An absent row comes back as "<missing>", which keeps it
    // apart from a row holding an empty text. A failing query gives the same answer.
    QString value(const QString &row) const
    {
        QSqlQuery q = query();
        q.prepare("SELECT value FROM sysparam WHERE name = ?");
        q.addBindValue(row);
        if (!q.exec() || !q.next())
            return QStringLiteral("<missing>");
        return q.value(0).toString();
    }
    // Returns -1 when the query fails, for instance because the table does not exist, so that this
    // cannot be taken for an empty table with 0 rows.
    int rowCount() const
    {
        QSqlQuery q = query();
        if (!q.exec("SELECT COUNT(*) FROM sysparam") || !q.next())
            return -1;
        return q.value(0).toInt();
    }

private:
    // Counts the objects made so far in this process. It is not lowered in the destructor, so a
    // connection name is not used twice.
    static int s_count;
    QString m_connection;
};
int ParamFile::s_count = 0;

// Treats the record as an array of 32-bit words, which lets a data table name a field by a plain
// number. The index is not checked: it must lie between 0 and sizeof(SysParams) / 4 - 1, so the
// pseudo word kLanguage must be sorted out before the call.
int32_t &word(SysParams &p, int index)
{
    return reinterpret_cast<int32_t *>(&p)[index];
}

// Turns a field into its word number by dividing its byte offset by 4. Elements of an array field
// follow by addition: WORD(gamma) + 3 is the word of gamma[3].
#define WORD(field) int(offsetof(SysParams, field) / 4)
// The language index lives in a global and not in the record. A negative number cannot clash with
// a real word.
const int kLanguage = -1; // pseudo word: g_languageIndex

// Loads the way the program does: defaults first, then the rows over them. The order matters,
// because fields whose row is missing keep what initSysParamDefaults() wrote. The load also sets
// globals such as g_languageIndex, g_detectGroupCount and g_startSideSelector, which tests read
// afterwards.
SysParams loaded(ParamFile &file)
{
    SysParams p;
    initSysParamDefaults(&p);
    loadSysParams(&p, file.query());
    return p;
}

// Builds the stored form of a row, numbers parted by single spaces: {1, 7, 0} becomes "1 7 0".
QString numbers(std::initializer_list<int> values)
{
    QStringList s;
    for (int v : values)
        s << QString::number(v);
    return s.join(' ');
}

} // namespace

// Qt Test runs the private slots in the order they are declared, and a slot named X_data supplies
// the rows for X. The tests share one process, its globals and the current folder, so those that
// enter a folder of their own go back to TestSupport::workDir() at the end, and leftover files
// such as sysadd.txt are deleted because they would steer later loads.
class TestParameters : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the other slots, data functions included. The message table has to be
    // loaded here because tests compare with messageText(), some of them already in their data
    // rows. If this slot fails, Qt Test skips the remaining ones.
    void initTestCase()
    {
        loadMessageTable();
        QVERIFY(QFile::exists(TestSupport::factoryDir() + "/PARAM.db"));
    }

    void defaults()
    {
        SysParams p;
        // The pattern makes bytes visible that initSysParamDefaults() does not write: they would
        // stay 0x5A and differ from the zeroed expected record in the byte comparison below.
        std::memset(&p, 0x5A, sizeof p);
        initSysParamDefaults(&p);
        SysParams expected;
        std::memset(&expected, 0, sizeof expected);
        for (int i = 0; i < 8; ++i)
            expected.cameraEnabled[i] = 1;
        for (int i = 0; i < 10; ++i)
            expected.outputInitialState[i] = 1;
        expected.temperatureRecordMinutes = 30;
        expected.detectGroupEnabled[1] = 1;
        expected.ioStageCount = 2;
        QCOMPARE(std::memcmp(&p, &expected, sizeof p), 0);
    }

    void factoryLoadsWithoutCorrection()
    {
        ParamFile file;
        SysParams p = loaded(file);
        // Saving what was loaded gives back every factory row unchanged.
        ParamFile copy(QStringLiteral("copy.db"));
        // Were a factory value corrected by the load, the changed number would be written here and
        // the row text would differ from the source file. The comparison by text also covers the
        // spacing and the number of values in a row.
        saveSysParams(&p, copy.query());
        for (const QString &row : kRowNames) {
            // Saving turns a plain password into a salted hash, whose text cannot be foretold.
            // plainPasswordIsHashedOnSave() covers this row.
            if (row == QLatin1String("password"))
                continue;
            QCOMPARE(copy.value(row), file.value(row));
        }
    }

    // Each data row replaces the text of one stored row and names the word to look at after the
    // load. In "exposure 10001" the second number of exposeTime is 10001, one above the limit, so
    // exposureTime[1] must come out as 30. Rows marked "kept" sit on the accepted side of a limit.
    void corrections_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("word");
        QTest::addColumn<int>("expected");

        QTest::newRow("exposure -5") << "exposeTime" << "-5 30 30 30" << WORD(exposureTime) << 30;
        QTest::newRow("exposure 10001") << "exposeTime" << "30 10001 30 30" << WORD(exposureTime) + 1 << 30;
        QTest::newRow("exposure 10000 kept") << "exposeTime" << "10000 30 30 30" << WORD(exposureTime) << 10000;
        QTest::newRow("gain 20000") << "adjustPlus" << "20000 0 0 0" << WORD(gain) << 32;
        // Array fields go beyond the rows named after them. The sixth number of system5 lands in
        // sharpness[5], and in the next case the eighth number of system6 lands in contrast[7].
        // The replacement belongs to the field: 0 for this sharpness, 50 for that contrast.
        QTest::newRow("sharpness slot 5") << "system5" << "30 30 32 32 0 99999 50 50 0 30 0 0 0" << WORD(sharpness) + 5 << 0;
        QTest::newRow("contrast slot 7") << "system6" << "30 30 32 32 0 0 50 -1 1 1 0 0" << WORD(contrast) + 7 << 50;
        QTest::newRow("gamma slot 3") << "numAllDetect" << "70 70 70 12345 70 70 70 70" << WORD(gamma) + 3 << 70;
        // The temperature ranges sit at the end of two rows: the 17th number of system10 is
        // temperatureRange[0] and the 20th of system11 is temperatureRange[7]. A stored 3 is
        // replaced by 1, while 2 is still accepted.
        QTest::newRow("range 3") << "system10" << numbers({0,0,0,0,0,0,0,0, 0,0,0,0,0,0,0,0, 3,0,0,0}) << WORD(temperatureRange) << 1;
        QTest::newRow("range 2 kept") << "system11" << numbers({0,0,0,0,0,0,0,0, 0,0,0,0,0,0,0,0, 0,0,0,2}) << WORD(temperatureRange) + 7 << 2;
        // The fourth number of system1 ends up as -1 or 0: a stored 1 is turned into -1, and both
        // -1 and 0 pass unchanged.
        QTest::newRow("motion correction 1") << "system1" << "0 1 0 1 0 0 0 20 0" << WORD(motionCorrection) << -1;
        QTest::newRow("motion correction -1") << "system1" << "0 1 0 -1 0 0 0 20 0" << WORD(motionCorrection) << -1;
        QTest::newRow("motion correction 0") << "system1" << "0 1 0 0 0 0 0 20 0" << WORD(motionCorrection) << 0;
        QTest::newRow("pre-cut clamp -2") << "system1" << "0 1 0 0 0 -2 0 20 0" << WORD(preCutClamp) << 0;

        // Puts one value into an otherwise acceptable system2 row of 18 numbers, so that a case
        // tests a single limit. Positions count from 0: system2(15, 29) changes the 16th number
        // from 600 to 29 and leaves the others alone.
        const auto system2 = [](int pos, int v) {
            QList<int> f{0, 10, 3, 100, 5, 5, 0, 0, 0, 0, 0, 0, 0, 0, 200, 600, 12, 60};
            f[pos] = v;
            QStringList s;
            for (int x : f)
                s << QString::number(x);
            return s.join(' ');
        };
        // Zero is accepted although it lies below the lower limit of 30. Apart from it the cases
        // fix the range at 30 to 9999; 29 and 10000 fall back to 600.
        QTest::newRow("screen off 0") << "system2" << system2(15, 0) << WORD(screenOffSeconds) << 0;
        QTest::newRow("screen off 29") << "system2" << system2(15, 29) << WORD(screenOffSeconds) << 600;
        QTest::newRow("screen off 30") << "system2" << system2(15, 30) << WORD(screenOffSeconds) << 30;
        QTest::newRow("screen off 9999") << "system2" << system2(15, 9999) << WORD(screenOffSeconds) << 9999;
        QTest::newRow("screen off 10000") << "system2" << system2(15, 10000) << WORD(screenOffSeconds) << 600;
        QTest::newRow("templates 0") << "system2" << system2(1, 0) << WORD(maxTemplateCount) << 10;
        QTest::newRow("templates 101") << "system2" << system2(1, 101) << WORD(maxTemplateCount) << 10;
        QTest::newRow("min spot 0") << "system2" << system2(2, 0) << WORD(minSpotSize) << 3;
        // The fallback is 8000, the upper limit itself, and not the 200 that the base row carries.
        // Zero is refused here, unlike for the screen-off time.
        QTest::newRow("max offset 0") << "system2" << system2(14, 0) << WORD(maxOffset) << 8000;
        QTest::newRow("max offset 8001") << "system2" << system2(14, 8001) << WORD(maxOffset) << 8000;
        QTest::newRow("speed 101") << "system2" << system2(16, 101) << WORD(acquisitionSpeed) << 12;
        QTest::newRow("input timeout -1") << "system2" << system2(17, -1) << WORD(inputTimeout) << 60;
        // The language is the 13th number of system2 and goes into g_languageIndex. An index out
        // of range falls back to 0.
        QTest::newRow("language 4") << "system2" << system2(12, 4) << kLanguage << 0;
        QTest::newRow("language -1") << "system2" << system2(12, -1) << kLanguage << 0;
        QTest::newRow("language 1 kept") << "system2" << system2(12, 1) << kLanguage << 1;
        QTest::newRow("diff multiple 5") << "system3" << "0 0 5 1 1 1 1 0 300 0 0" << WORD(diffMultiple) << 0;
        QTest::newRow("auto logout 10001") << "system3" << "0 0 1 1 1 1 1 0 10001 0 0" << WORD(autoLogoutSeconds) << 0;
        QTest::newRow("filter size 0") << "system4" << "0 0 100" << WORD(filterSize) << 3;
        QTest::newRow("alarm area 0") << "system4" << "0 3 0" << WORD(alarmArea) << 100;
        QTest::newRow("alarm area 100000 kept") << "system4" << "0 3 100000" << WORD(alarmArea) << 100000;
        QTest::newRow("max angle 181") << "system5" << "30 30 32 32 0 0 50 50 0 181 0 0 0" << WORD(maxAngle) << 0;
        QTest::newRow("com port 101") << "system7" << "101 0 0 0 1 1 1 0 1 0 0 0 1 0 1 30 1 0 0 0" << WORD(ioComPort) << 0;
        QTest::newRow("stage count 9") << "system8" << numbers({9,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,1,0}) << WORD(ioStageCount) << 2;
        // The first number of numFailDetect fills both machineType and machineTypeSelected, so an
        // unknown type has to be corrected in both words. The cases with type 3 check one word
        // each.
        QTest::newRow("machine type 3") << "numFailDetect" << "3 0 0 0 0 0 0 0" << WORD(machineType) << 0;
        QTest::newRow("machine type 3 selected") << "numFailDetect" << "3 0 0 0 0 0 0 0" << WORD(machineTypeSelected) << 0;
        QTest::newRow("machine type -1") << "numFailDetect" << "-1 0 0 0 0 0 0 0" << WORD(machineType) << 0;
        QTest::newRow("machine type 2") << "numFailDetect" << "2 0 0 0 0 0 0 0" << WORD(machineTypeSelected) << 2;
        QTest::newRow("sub-mode 7") << "numFailDetect" << "1 7 0 0 0 0 0 0" << WORD(machineSubMode) << 0;
        // The load copies outputInitialState[4] into elements 5 to 9. The 15th number is 0 here,
        // so element 9 must read 0 and not the 1 that the defaults put there.
        QTest::newRow("outputs 5..9 follow 4") << "system7" << "0 0 0 0 1 1 1 0 1 0 0 0 1 0 0 30 1 0 0 0" << WORD(outputInitialState) + 9 << 0;
        // A text that is no number must not stop the load. It ends in the same fallback as a
        // stored 0, which gives filterSize 3.
        QTest::newRow("non-numeric") << "system4" << "0 x 100" << WORD(filterSize) << 3;
        // The row holds one number instead of three. The places that are absent count as values to
        // be filled in, so alarmArea comes out as 100.
        QTest::newRow("short row") << "system4" << "1" << WORD(alarmArea) << 100;
    }

    void corrections()
    {
        QFETCH(QString, row);
        QFETCH(QString, value);
        QFETCH(int, word);
        QFETCH(int, expected);
        ParamFile file;
        file.set(row, value);
        // No data row expects 7, so a load that leaves the global untouched fails the language
        // cases instead of passing on a value from an earlier test.
        g_languageIndex = 7;
        SysParams p = loaded(file);
        // The fetched variable word hides the helper function of that name, hence the leading
        // colons. The pseudo word is tested first because -1 is no valid index into the record.
        QCOMPARE(word == kLanguage ? g_languageIndex : ::word(p, word), expected);
    }

    // A value no settings page allows is clamped to the page's range; every
    // value the load changes is told in one line naming its row and place.
    void valuesOutOfRangeAreToldAndClamped_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("word");
        QTest::addColumn<int>("expected");
        QTest::addColumn<QString>("told");   // empty: nothing told
        // The message counts the values of a row from 1 while the word offsets count from 0:
        // "value 1" is triggerDelay[0]. In contrast to the fallbacks in corrections_data(), a
        // value beyond its page is pulled to the nearer limit, 20000 to 10000 and -4 to 0.
        QTest::newRow("product delay past the page") << "trigInDelay" << "20000 10 0 0 0 0 0 0" << WORD(triggerDelay) << 10000
                                                     << "row trigInDelay, value 1: 20000 corrected to 10000";
        QTest::newRow("cavity delay negative") << "trigInDelay" << "10 -4 0 0 0 0 0 0" << WORD(triggerDelay) + 1 << 0
                                               << "row trigInDelay, value 2: -4 corrected to 0";
        // The third number belongs to a delay without a settings page, so there is no range to
        // clamp to. The value stays at 99999 and no line is expected.
        QTest::newRow("unused delays kept") << "trigInDelay" << "10 10 99999 0 0 0 0 0" << WORD(triggerDelay) + 2 << 99999 << "";
        QTest::newRow("debounce negative") << "system6" << "30 30 32 32 0 0 50 50 -3 1 0 0" << WORD(debounceTime) << 0
                                           << "row system6, value 9: -3 corrected to 0";
        QTest::newRow("alarm time past the page") << "system7" << "0 0 0 0 1 1 1 0 1 0 0 0 1 0 1 500 1 0 0 0" << WORD(alarmDuration) << 100
                                                  << "row system7, value 16: 500 corrected to 100";
        QTest::newRow("recheck count") << "system7" << "0 0 0 0 1 1 1 0 1 0 0 0 1 0 1 30 1 0 101 0" << WORD(recheckCount) << 100
                                       << "row system7, value 19: 101 corrected to 100";
        // The distances begin at the 11th number of system9, so the 18th is targetDistance[7]. The
        // message has to name 18, the place in the stored row, and not the element number.
        QTest::newRow("target distance") << "system9" << numbers({0,0,0,0,0,0,0,0, 0,1, 0,0,0,0,0,0,0,70000, 0,1}) << WORD(targetDistance) + 7 << 300
                                         << "row system9, value 18: 70000 corrected to 300";
        QTest::newRow("first delay") << "system12" << numbers({0,10001,0, 0,0,0,0,0,0, 0,0,30, 0,0,0,0,0,0,0,0}) << WORD(firstDelay) << 10000
                                     << "row system12, value 2: 10001 corrected to 10000";
        QTest::newRow("chart minutes") << "system12" << numbers({0,0,0, 0,0,0,0,0,0, 0,0,5000, 0,0,0,0,0,0,0,0}) << WORD(temperatureRecordMinutes) << 100
                                       << "row system12, value 12: 5000 corrected to 100";
        QTest::newRow("load correction told") << "exposeTime" << "-5 30 30 30" << WORD(exposureTime) << 30
                                              << "row exposeTime, value 1: -5 corrected to 30";
        QTest::newRow("sub-mode told") << "numFailDetect" << "1 7 0 0 0 0 0 0" << WORD(machineSubMode) << 0
                                       << "row numFailDetect, value 2: 7 corrected to 0";
        QTest::newRow("in range") << "system6" << "30 30 32 32 0 0 50 50 100 1 0 0" << WORD(debounceTime) << 100 << "";
    }

    void valuesOutOfRangeAreToldAndClamped()
    {
        QFETCH(QString, row);
        QFETCH(QString, value);
        QFETCH(int, word);
        QFETCH(int, expected);
        QFETCH(QString, told);
        ParamFile file;
        file.set(row, value);
        // A Qt message handler is a plain function pointer, so the lambda cannot capture the local
        // list. The static pointer gives it a way there, and is set anew for each data row because
        // seen is a new object each time.
        static QStringList *lines = nullptr;
        QStringList seen;
        lines = &seen;
        const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &text) {
            if (type == QtWarningMsg && text.startsWith("PARAM.db: row"))
                *lines << text;
        });
        SysParams p = loaded(file);
        // The old handler goes back before the first comparison. A failing QCOMPARE returns from
        // the function at once, and the handler would stay installed with a pointer to a list that
        // no longer exists.
        qInstallMessageHandler(previous);
        QCOMPARE(::word(p, word), expected);
        // The whole list is compared, so a second line about the same value, or one about another
        // row, fails the case just as a missing line does.
        QCOMPARE(seen, told.isEmpty() ? QStringList() : QStringList{"PARAM.db: " + told});
    }

    // With the other kinds of check stored as off, the load forces defectDetectEnabled to 1
    // although its row says 0. Three rows have to be changed for this, because the switches are
    // spread over system3, numFailDetect and system7.
    void allCheckKindsOff()
    {
        ParamFile file;
        file.set("system3", "0 0 1 0 0 1 1 0 300 0 0");       // defect, spot off
        file.set("numFailDetect", "0 0 0 0 0 0 0 0");          // black, white, similarity off
        file.set("system7", "0 0 0 0 1 1 1 0 1 0 0 0 1 0 1 30 1 0 0 0"); // white count off
        SysParams p = loaded(file);
        QCOMPARE(p.defectDetectEnabled, 1);
        QCOMPARE(p.spotDetectEnabled, 0);
        QCOMPARE(p.blackAreaEnabled, 0);
        QCOMPARE(p.whiteAreaEnabled, 0);
        QCOMPARE(p.similarityEnabled, 0);
        QCOMPARE(p.whiteCountEnabled, 0);

        // The fifth number switches spot detection on. One active kind is enough, so the stored 0
        // for defect detection now stands.
        file.set("system3", "0 0 1 0 1 1 1 0 300 0 0");       // spot on
        p = loaded(file);
        QCOMPARE(p.defectDetectEnabled, 0);
    }

    // The cases show how the groups come about: the even groups 0 and 2 are on only if product
    // detection is on, while the odd ones do not need it. Two-colour sub-mode 0 gives "1 1 0 0"
    // with product detection and "0 1 0 0" without. Type 0 uses 2 groups, types 1 and 2 use 4.
    void derivations_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("subMode");
        QTest::addColumn<int>("product");
        QTest::addColumn<int>("semiAuto");
        QTest::addColumn<int>("groupCount");
        QTest::addColumn<QString>("groups");     // detectGroupEnabled 0..3
        QTest::addColumn<int>("selector");
        QTest::addColumn<int>("mode0");
        QTest::addColumn<int>("mode1");

        QTest::newRow("standard, product") << 0 << 0 << 1 << 0 << 2 << "1 1 0 0" << 0 << 0 << 0;
        QTest::newRow("standard, no product") << 0 << 1 << 0 << 0 << 2 << "0 1 0 0" << 0 << 0 << 0;
        // Semi-auto changes the mode code of station 1 alone: 0 becomes 2 while modeCode[0] stays
        // 0. In the last turntable case it likewise replaces 255 by 2 for station 1 and leaves 255
        // for station 0.
        QTest::newRow("standard, semi-auto") << 0 << 0 << 1 << 1 << 2 << "1 1 0 0" << 0 << 0 << 2;
        QTest::newRow("two-colour 0, product") << 1 << 0 << 1 << 0 << 4 << "1 1 0 0" << 1 << 0 << 2;
        QTest::newRow("two-colour 0") << 1 << 0 << 0 << 0 << 4 << "0 1 0 0" << 1 << 0 << 2;
        QTest::newRow("two-colour 1, product") << 1 << 1 << 1 << 0 << 4 << "0 0 1 1" << 0 << 0 << 3;
        QTest::newRow("two-colour 2") << 1 << 2 << 1 << 0 << 4 << "1 1 1 1" << 0 << 0 << 255;
        QTest::newRow("two-colour 3, no product") << 1 << 3 << 0 << 0 << 4 << "0 1 0 1" << 0 << 0 << 255;
        // The load first corrects the unknown sub-mode 7 to 0, so the result has to equal that of
        // "two-colour 0, product".
        QTest::newRow("two-colour sub-mode 7") << 1 << 7 << 1 << 0 << 4 << "1 1 0 0" << 1 << 0 << 2;
        QTest::newRow("turntable 0") << 2 << 0 << 1 << 0 << 4 << "1 1 0 0" << 1 << 0 << 0;
        QTest::newRow("turntable 0, semi-auto") << 2 << 0 << 1 << 1 << 4 << "1 1 0 0" << 1 << 0 << 2;
        QTest::newRow("turntable 1") << 2 << 1 << 0 << 0 << 4 << "0 0 0 1" << 0 << 3 << 3;
        QTest::newRow("turntable 2") << 2 << 2 << 1 << 0 << 4 << "1 1 1 1" << 0 << 255 << 255;
        QTest::newRow("turntable 3, semi-auto") << 2 << 3 << 1 << 1 << 4 << "1 1 1 1" << 0 << 255 << 2;
    }

    void derivations()
    {
        QFETCH(int, type);
        QFETCH(int, subMode);
        QFETCH(int, product);
        QFETCH(int, semiAuto);
        QFETCH(int, groupCount);
        QFETCH(QString, groups);
        QFETCH(int, selector);
        QFETCH(int, mode0);
        QFETCH(int, mode1);

        ParamFile file;
        // Type and sub-mode are the first two numbers of numFailDetect; semi-auto and product
        // detection are the first two of system1. Both rows must be set, since the groups depend
        // on all four values.
        file.set("numFailDetect", numbers({type, subMode, 0, 0, 0, 0, 0, 0}));
        file.set("system1", numbers({semiAuto, product, 0, 0, 0, 0, 0, 20, 0}));
        // None of the data rows expects 42, so the comparison below shows that the load has
        // written the selector in each case.
        g_startSideSelector = 42;
        SysParams p = loaded(file);
        QCOMPARE(g_detectGroupCount, groupCount);
        QCOMPARE(numbers({p.detectGroupEnabled[0], p.detectGroupEnabled[1], p.detectGroupEnabled[2],
                          p.detectGroupEnabled[3]}), groups);
        // No machine type uses groups beyond the fourth, so these must be off whatever the
        // sub-mode.
        for (int g = 4; g < 8; ++g)
            QCOMPARE(p.detectGroupEnabled[g], 0);
        QCOMPARE(g_startSideSelector, selector);
        QCOMPARE(p.modeCode[0], mode0);
        QCOMPARE(p.modeCode[1], mode1);
    }

    // The apply step derives from the chosen sub-mode without clamping it.
    void applyDerivationKeepsSelectorForBothStations()
    {
        SysParams p;
        initSysParamDefaults(&p);
        p.machineType = 1;
        p.machineSubMode = 1;
        p.productDetectEnabled = 1;
        // A marker that deriveDetectGroups() does not produce in these cases. It shows whether the
        // function wrote the selector or left it alone.
        int selector = 7;
        QVERIFY(deriveDetectGroups(&p, &selector));
        QCOMPARE(selector, 0);
        QCOMPARE(p.modeCode[1], 3);
        QCOMPARE(p.modeCode[0], 0);
        p.machineSubMode = 2;
        selector = 7;
        // The return value tells whether the selector was set. For sub-mode 2, where both sides
        // are in use, it is false and the caller's 7 survives. The load, by contrast, ends with
        // selector 0 for this sub-mode, as "two-colour 2" in derivations_data() shows.
        QVERIFY(!deriveDetectGroups(&p, &selector));
        QCOMPARE(selector, 7);
    }

    void roundTrip()
    {
        // Every stored field gets its own value inside its load range (and
        // the range of its settings page, where the load clamps to that).
        SysParams out;
        initSysParamDefaults(&out);
        int next = 1;
        // Writes rising values from a base, so each element is unique: triggerDelay gets 100 to
        // 107, exposureTime 200 to 207. Two elements swapped between save and load would therefore
        // be noticed.
        auto fill = [&](int32_t *f, int n, int base) { for (int i = 0; i < n; ++i) f[i] = base + i; };
        fill(out.triggerDelay, 8, 100);
        fill(out.exposureTime, 8, 200);
        fill(out.gain, 8, 300);
        fill(out.sharpness, 8, 400);
        fill(out.contrast, 8, 500);
        fill(out.gamma, 8, 600);
        fill(out.mirrorHorizontal, 8, 700);
        fill(out.mirrorVertical, 8, 800);
        // Starts at 250 and ends at 257, because the load clamps this field to 300. The ranges
        // below cycle through 0, 1 and 2 for the same reason: a 3 would be corrected.
        fill(out.targetDistance, 8, 250);
        for (int i = 0; i < 8; ++i)
            out.temperatureRange[i] = i % 3;
        fill(out.colorCamera, 8, 1000);
        fill(out.cameraEnabled, 8, 1100);
        fill(out.ioStageTrigger, 8, 1200);
        fill(out.ioStageCutMode, 8, 1300);
        fill(out.ioColumnStage, 8, 1400);
        fill(out.inputFunction, 8, 1500);
        fill(out.outputFunction, 8, 1600);
        fill(out.reservedBlock1, 8, 1700);
        fill(out.reservedBlock2, 8, 1800);
        fill(out.reservedBlock3, 6, 1900);
        for (int i = 0; i < 5; ++i)
            out.outputInitialState[i] = 2000 + i;
        // The single fields get consecutive numbers from 3001 on, switches included, since the
        // load does not force these to 0 or 1. A field newly added to the stored form belongs in
        // this list, or into the block below it if the load limits its value.
        int32_t *singles[] = {
            &out.semiAuto, &out.syncCavityWithProduct, &out.stopClampOnStop,
            &out.cutEjectorWhenClamping, &out.passwordEnabled, &out.templateAutoUpdate,
            &out.productDetectEnabled, &out.ngImageKeepCount, &out.okImageKeepCount,
            &out.debounceTime, &out.alarmDuration, &out.recheckCount,
            &out.noEjectorControlInProduct, &out.ejectorPulseOnProductNg, &out.spareInputFunction,
            &out.cutClampAfterCavityOk, &out.cutEjectorAfterProductOk, &out.okNgOutputPulses,
            &out.cutEjectorOnProductAlarm, &out.cutClampOnCavityAlarm, &out.separateDetectSignals,
            &out.temperatureAlarmNoStop, &out.imageZoom, &out.passwordForSkipShot,
            &out.passwordForAddTemplate, &out.passwordForStopDetect, &out.safetyDoorClearsAlarm,
            &out.defectDetectEnabled, &out.spotDetectEnabled, &out.ignoreAreaEnabled,
            &out.manualLocateAreaEnabled, &out.showAlgorithmDetails, &out.safetyDoorTriggersDetect,
            &out.reserved1, &out.statisticsEnabled, &out.spareOutputFunction, &out.templateIsNgImage,
            &out.liveShowRoi, &out.logEnabled, &out.reserved2, &out.matchTemplateBrightness,
            &out.angleCorrection, &out.grayChannel, &out.disableLensOptimization,
            &out.showManualSnapshot, &out.temperatureChartEnabled, &out.showFactoryParams,
            &out.autoExposure, &out.autoShading, &out.blackAreaEnabled, &out.whiteAreaEnabled,
            &out.whiteCountEnabled, &out.temperatureAlarmEnabled, &out.similarityEnabled,
            &out.reserved3, &out.continuousTimedDetect, &out.useExternalTrigger,
            &out.temperatureRecordMinutes, &out.firstDelay, &out.secondDelay,
            &out.cavityRecheckCount, &out.ejectorPulse, &out.clampPulse, &out.preCutClamp,
            &out.inputTimeout, &out.spare, &out.autoLogoutSeconds};
        for (int32_t *f : singles)
            *f = 3000 + next++;
        // These four would be clamped to the range of their settings page if they kept a number
        // above 3000, so they are overwritten. The fields that follow have load limits too; each
        // value lies inside them and differs from the fallback, such as 777 for a screen-off time
        // that falls back to 600.
        out.debounceTime = 41;
        out.alarmDuration = 42;
        out.recheckCount = 43;
        out.temperatureRecordMinutes = 44;
        out.maxTemplateCount = 17;
        out.screenOffSeconds = 777;
        out.acquisitionSpeed = 21;
        out.diffMultiple = 3;
        out.filterSize = 9;
        out.alarmArea = 4321;
        out.maxOffset = 1234;
        out.minSpotSize = 7;
        out.maxAngle = 45;
        out.ioComPort = 5;
        out.ioStageCount = 6;
        // The two type fields differ on purpose. The save stores machineTypeSelected, so
        // numFailDetect must begin with "1 3" and the load must bring back machineType 1 and not
        // 2.
        out.machineType = 2;
        out.machineTypeSelected = 1;   // the stored one
        out.machineSubMode = 3;
        out.motionCorrection = 0;
        g_languageIndex = 3;
        std::strcpy(out.password, "secret");

        ParamFile file(QStringLiteral("rt.db"));
        saveSysParams(&out, file.query());
        QCOMPARE(file.rowCount(), 23);
        // The save replaces the plain password inside the record as well, not just in the file.
        // The expected record is copied from out after this point, so its password words hold the
        // same hash as the loaded one.
        QVERIFY(isHashedPassword(out.password));
        QVERIFY(file.value("numFailDetect").startsWith("1 3 "));
        QCOMPARE(file.value("system2").split(' ').at(12), QStringLiteral("3"));

        // Reset so that the 3 expected below can only come from the 13th number of system2.
        g_languageIndex = 0;
        SysParams in = loaded(file);
        QCOMPARE(g_languageIndex, 3);
        QCOMPARE(in.machineType, 1);
        // The derived words and the fields that are not stored are the load's own.
        SysParams expected = out;
        expected.machineType = 1;
        expected.machineTypeSelected = 1;
        for (int i = 5; i < 10; ++i)
            expected.outputInitialState[i] = expected.outputInitialState[4];
        // Groups and mode codes are computed by the load and are taken over from its result, so
        // this comparison leaves them out; derivations() tests them. The group index comes from
        // sysadd.txt and not from a row.
        std::memcpy(expected.detectGroupEnabled, in.detectGroupEnabled, sizeof in.detectGroupEnabled);
        std::memcpy(expected.modeCode, in.modeCode, sizeof in.modeCode);
        expected.paramGroupIndex = in.paramGroupIndex;
        // Comparing word by word lets a failure name the word. Multiplied by 4 the number is the
        // byte offset of the field in SysParams.
        for (int w = 0; w < int(sizeof(SysParams) / 4); ++w)
            QVERIFY2(word(in, w) == word(expected, w),
                     qPrintable(QStringLiteral("word %1: %2 != %3").arg(w).arg(word(in, w)).arg(word(expected, w))));
    }

    // Nine rows are deleted. The load writes eight of them back with a fixed text and leaves
    // system4 absent.
    void missingRowsGetDefaults()
    {
        ParamFile file;
        for (const char *row : {"system7", "system8", "system9", "system10", "system11", "system12", "mirror", "enable", "system4"})
            file.exec(QStringLiteral("DELETE FROM sysparam WHERE name = '%1'").arg(row));
        SysParams p = loaded(file);
        QCOMPARE(file.value("system7"), QStringLiteral("0 0 0 0 0 0 1 0 0 0 0 0 0 0 0 0 0 0 0 0"));
        QCOMPARE(file.value("system12"), QString("0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0"));
        QCOMPARE(file.value("mirror"), QString("0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0"));
        QCOMPARE(file.value("enable"), QStringLiteral("1 1 1 1 1 1 1 1"));
        QCOMPARE(file.value("system4"), QStringLiteral("<missing>"));   // not one of the eight
        for (int i = 0; i < 8; ++i)
            QCOMPARE(p.cameraEnabled[i], 1);
        // The load that inserts a row keeps the defaults in the record instead of reading the new
        // text back. The inserted system7 has 0 as its 15th number, yet the outputs stay 1, and
        // temperatureRecordMinutes stays 30 although the 12th number of the new system12 is 0.
        for (int i = 0; i < 10; ++i)
            QCOMPARE(p.outputInitialState[i], 1);
        QCOMPARE(p.temperatureRecordMinutes, 30);
    }

    // A save must leave a complete table whatever it finds. In the first block one row of 23 is
    // gone and is inserted again; in the second the file has no table at all, so the table is
    // created along with its rows.
    void saveRepairsMissingRowsAndTable()
    {
        SysParams p;
        initSysParamDefaults(&p);
        {
            ParamFile file(QStringLiteral("partial.db"));
            file.exec("DELETE FROM sysparam WHERE name = 'system5'");
            saveSysParams(&p, file.query());
            QCOMPARE(file.rowCount(), 23);
            QVERIFY(file.value("system5") != QLatin1String("<missing>"));
        }
        {
            ParamFile empty(QStringLiteral("empty.db"), ParamFile::Empty);
            saveSysParams(&p, empty.query());
            QCOMPARE(empty.rowCount(), 23);
        }
    }

    void password_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        const QString hash = hashUserPassword("1234");
        QTest::newRow("plain match") << "1234" << "1234" << true;
        QTest::newRow("plain mismatch") << "1234" << "12345" << false;
        QTest::newRow("hash match") << hash << "1234" << true;
        QTest::newRow("hash mismatch") << hash << "1235" << false;
        // Typing the stored text itself must be refused. A match here would mean that a hash is
        // also compared as plain text, and reading the row would be enough to log in.
        QTest::newRow("hash text typed") << hash << hash << false;
        QTest::newRow("non-latin password") << hashUserPassword(QStringLiteral("密码")) << QStringLiteral("密码") << true;
        // Texts that only look like a hash are plain passwords.
        QTest::newRow("huge count") << "pbkdf2-sha256$999999999$AAAAAAAAAAAAAAAAAAAAAA==$AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA=" << "x" << false;
        // The text begins like a hash, but its salt is too short for isHashedPassword(), so it is
        // compared as it stands and the same text is accepted. A user whose plain password happens
        // to look like this can still log in.
        QTest::newRow("short salt") << "pbkdf2-sha256$10$AAAA$AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA=" << "pbkdf2-sha256$10$AAAA$AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA=" << true;
        QTest::newRow("marker only") << "pbkdf2-sha256$" << "pbkdf2-sha256$" << true;
    }

    void password()
    {
        QFETCH(QString, stored);
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        QCOMPARE(checkUserPassword(typed, stored), accepted);
    }

    // The same password gives two different texts because each call draws a new salt. The length
    // limit comes from the record: overlongPasswordIgnored() shows that 99 characters fit and 100
    // are dropped, so a longer hash would be lost at the next load.
    void hashedFormIsBoundedAndSalted()
    {
        const QString a = hashUserPassword("1234");
        const QString b = hashUserPassword("1234");
        QVERIFY(a != b);
        QVERIFY(a.size() < 100);
        QVERIFY(a.startsWith("pbkdf2-sha256$"));
        QVERIFY(isHashedPassword(a));
        QVERIFY(!isHashedPassword("1234"));
    }

    // Follows an old plain password through its change of form: the load leaves it readable, the
    // save writes the hash, and the next load brings back the hash. The login check must succeed
    // before and after.
    void plainPasswordIsHashedOnSave()
    {
        ParamFile file;
        file.set("password", "1234");
        SysParams p = loaded(file);
        QCOMPARE(QString::fromLatin1(p.password), QStringLiteral("1234"));
        QVERIFY(checkUserPassword("1234", p.password));
        saveSysParams(&p, file.query());
        const QString stored = file.value("password");
        QVERIFY(stored.startsWith("pbkdf2-sha256$"));
        QVERIFY(!stored.contains("1234"));
        QVERIFY(checkUserPassword("1234", stored));
        SysParams again = loaded(file);
        QCOMPARE(QString::fromLatin1(again.password), stored);
        // A stored hash is written back unchanged.
        saveSysParams(&again, file.query());
        // Hashing the hash once more would lock the user out, so the second save has to recognise
        // the form and write the same text, salt included.
        QCOMPARE(file.value("password"), stored);
    }

    // The field has room for 99 characters and the closing zero. A longer text is dropped as a
    // whole and leaves the password empty; cutting it would leave a different password in force.
    void overlongPasswordIgnored()
    {
        ParamFile file;
        file.set("password", QString(100, 'a'));
        SysParams p = loaded(file);
        QCOMPARE(p.password[0], '\0');
        file.set("password", QString(99, 'a'));
        p = loaded(file);
        QCOMPARE(int(std::strlen(p.password)), 99);
    }

    void serials()
    {
        QFile::remove("sn.db");
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "sn");
        db.setDatabaseName("sn.db");
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY(q.exec("CREATE TABLE sysparam (name TEXT, value TEXT)"));
        // The list position is the camera number. "<missing>" stands for a row that is not
        // inserted, so the load meets a table with seven of the eight rows.
        const QStringList values{"ABCDEFGH", "ABCDEFGHI", "0", "<missing>", QString(99, 'S'), QString(100, 'L'), "", "DA1234567"};
        for (int i = 0; i < 8; ++i) {
            if (values[i] == "<missing>")
                continue;
            q.prepare("INSERT INTO sysparam (name, value) VALUES (?, ?)");
            q.addBindValue(QStringLiteral("serialNB%1").arg(i));
            q.addBindValue(values[i]);
            QVERIFY(q.exec());
        }
        SysParams p;
        initSysParamDefaults(&p);
        loadCameraSerials(&p, QSqlQuery(db));
        // Three of the eight count: the 9-character serials at 1 and 7 and the 99-character one at
        // 4. Eight characters are too few, 100 are too many, and "0", the empty text and the
        // missing row are not serials.
        QCOMPARE(p.cameraSerialCount, 3);
        QCOMPARE(QString(g_cameraSerials[0]), QString());            // 8 characters: not counted
        QCOMPARE(QString(g_cameraSerials[1]), QString("ABCDEFGHI"));  // 9: counted
        QCOMPARE(QString(g_cameraSerials[2]), QString());            // "0": unbound
        // A missing row is handled apart from a stored "0": the text "0" stays in the global here,
        // while camera 2 with its stored "0" gets an empty text. The load also adds the row to the
        // table, as the query below confirms.
        QCOMPARE(QString(g_cameraSerials[3]), QString("0"));         // missing row
        QCOMPARE(QString(g_cameraSerials[4]), QString(99, 'S'));
        QCOMPARE(QString(g_cameraSerials[5]), QString());
        QCOMPARE(QString(g_cameraSerials[7]), QString("DA1234567"));
        QVERIFY(q.exec("SELECT value FROM sysparam WHERE name = 'serialNB3'") && q.next());
        QCOMPARE(q.value(0).toString(), QString("0"));
        // Query and handle must let go of the connection before removeDatabase(), otherwise Qt
        // reports it as still in use.
        q = QSqlQuery();
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase("sn");
    }

    // With 13 groups the valid indexes run from 0 to 12, so 12 is kept and 13 is the first one
    // refused. Refused contents give group 0, and a line end after the number is optional.
    void groupIndexFile_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("index");
        QTest::newRow("no line end") << QByteArray("3") << 3;
        QTest::newRow("line end") << QByteArray("12\n") << 12;
        QTest::newRow("garbage") << QByteArray("x") << 0;
        QTest::newRow("no such group") << QByteArray("99999\n") << 0;
        QTest::newRow("one past the groups") << QByteArray("13") << 0;
        QTest::newRow("negative") << QByteArray("-2") << 0;
    }

    void groupIndexFile()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, index);
        // 13 groups: default and g01 .. g12.
        QDir().mkpath("paraGroup/default");
        // The numbers are padded to two digits, g01 to g12, so that sorting the names as text
        // keeps them in numeric order; unpadded, g10 would come before g2.
        for (int g = 1; g <= 12; ++g)
            QDir().mkpath(QStringLiteral("paraGroup/g%1").arg(g, 2, 10, QLatin1Char('0')));
        // Qt Test fails a case whose announced message does not appear, so this also proves that a
        // refused index is reported.
        if (index == 0 && content != "0")
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("sysadd.txt .*using group 0"));
        QFile f("sysadd.txt");
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
        f.close();
        ParamFile file;
        SysParams p = loaded(file);
        QCOMPARE(p.paramGroupIndex, index);
        p.paramGroupIndex = 5;
        saveParamGroupIndex(&p);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("5\n"));
        f.close();
        // Later tests load in the same folder and would pick up this group index, so the file and
        // the group folders have to go.
        QFile::remove("sysadd.txt");
        QDir("paraGroup").removeRecursively();
    }

    void captionsByMachineType_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("input2");
        QTest::addColumn<QString>("output3");
        QTest::newRow("standard") << 0 << int(MSG_SIGNAL_EJECTOR_BACK) << " N4 ";
        // The second argument of messageText() is the language and matches the g_languageIndex of
        // 1 that the test sets. The expected texts are looked up while the data rows are built,
        // which works because initTestCase() has loaded the table by then.
        QTest::newRow("two-colour") << 1 << int(MSG_LEFT_MOLD) << messageText(MSG_SIGNAL_RESERVED, 1);
        QTest::newRow("turntable") << 2 << int(MSG_START_KEY) << messageText(MSG_SIGNAL_RESERVED, 1);
    }

    void captionsByMachineType()
    {
        QFETCH(int, type);
        QFETCH(int, input2);
        QFETCH(QString, output3);
        g_languageIndex = 1;
        SysParams p;
        initSysParamDefaults(&p);
        p.machineType = type;
        fillIoCaptions(&p);
        QCOMPARE(g_inputCaptions[2], messageText(input2, 1));
        QCOMPARE(g_outputCaptions[3], output3);
        QVERIFY(g_inputCaptions[5].isEmpty());

        // With name.txt present the captions are left alone.
        QFile names("name.txt");
        // An empty file is enough: fillIoCaptions() goes by the presence of name.txt here, not by
        // its content.
        QVERIFY(names.open(QIODevice::WriteOnly));
        names.close();
        g_inputCaptions[2] = "kept";
        fillIoCaptions(&p);
        QCOMPARE(g_inputCaptions[2], QString("kept"));
        QFile::remove("name.txt");
        g_languageIndex = 0;
    }

    // A PARAM.db that is no sound parameter file is kept aside; the factory
    // copy takes its place, or, without one, the load says so and stores
    // nothing into the stand-in file.
    void brokenParamDbIsMovedAside_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<bool>("factory");
        // Four kinds of damage, each with and without a factory copy, make eight cases. "empty"
        // has no branch of its own in the test: its byte array stays empty and a file of length 0
        // is written.
        for (const char *damage : {"garbage", "empty", "no sysparam", "damaged pages"}) {
            QTest::newRow(qPrintable(QStringLiteral("%1, factory copy").arg(damage))) << damage << true;
            QTest::newRow(qPrintable(QStringLiteral("%1, no factory copy").arg(damage))) << damage << false;
        }
    }

    void brokenParamDbIsMovedAside()
    {
        QFETCH(QString, damage);
        QFETCH(bool, factory);
        // Each case gets its own folder, because the test expects exactly one PARAM.db.bad-* file
        // and would otherwise find those of the cases before it. The program opens its files by
        // relative names, hence the change of the current folder.
        const QString folder = QStringLiteral("broken-%1-%2").arg(damage).arg(factory).replace(' ', '_');
        QDir().mkpath(folder);
        QDir::setCurrent(folder);
        if (factory)
            TestSupport::installFactoryFiles();
        else
            TestSupport::copyFactoryDatabases(".");
        QFile::remove("PARAM.db");
        QByteArray bytes;
        if (damage == "garbage") {
            bytes = QByteArray("this is no database\n").repeated(50);
        } else if (damage == "no sysparam") {
            {
                // A sound SQLite file that lacks the sysparam table. The braces close the
                // connection before the bytes are read, so the file is complete on disk by then.
                ParamFile other(QStringLiteral("PARAM.db"), ParamFile::Empty);
                other.exec("CREATE TABLE other (a TEXT)");
            }
            QFile f("PARAM.db");
            QVERIFY(f.open(QIODevice::ReadOnly));
            bytes = f.readAll();
        } else if (damage == "damaged pages") {
            QFile f(TestSupport::factoryDir() + "/PARAM.db");
            QVERIFY(f.open(QIODevice::ReadOnly));
            bytes = f.readAll();
            QVERIFY(bytes.size() > 1024);
            // The first 100 bytes are the SQLite file header and stay intact, so the file still
            // presents itself as a database and the damage lies in the pages behind it.
            for (int i = 100; i < bytes.size(); ++i)
                bytes[i] = char(0xA5 ^ (i & 0xFF));
        }
        {
            QFile f("PARAM.db");
            // The block closes the file, which flushes the bytes before loadParams() opens it.
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(bytes);
        }
        ScopedRecordingRunner rec;
        ParameterManager *pm = ParameterManager::instance();
        // The manager is a single object shared by the tests, so records of earlier loads have to
        // be cleared before new ones can be counted.
        pm->startupRecords.clear();
        pm->loadParams();

        const QStringList aside = QDir().entryList({"PARAM.db.bad-*"}, QDir::Files);
        QCOMPARE(aside.size(), 1);
        QVERIFY(QRegularExpression("^PARAM\\.db\\.bad-\\d{8}-\\d{6}$").match(aside[0]).hasMatch());
        QFile kept(aside[0]);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        // The file must be renamed and not rewritten: its content under the new name equals the
        // damaged bytes, so whatever can still be read from it is preserved.
        QCOMPARE(kept.readAll(), bytes);
        QCOMPARE(pm->startupRecords.size(), 1);
        QCOMPARE(pm->startupRecords[0], messageText(MSG_REC_FILE_MOVED_ASIDE).arg("PARAM.db", aside[0]));

        SysParams defaults;
        initSysParamDefaults(&defaults);
        if (factory) {
            QVERIFY(!pm->paramFileError);
            // The monitor holds detection and names the kept file.
            QCOMPARE(pm->paramKeptAs, aside[0]);
            QVERIFY(rec.runner.lines().contains("reboot"));
            ParamFile copy(QStringLiteral("PARAM.db"), ParamFile::Existing);
            QCOMPARE(copy.rowCount(), 23);
        } else {
            QVERIFY(pm->paramFileError);
            QCOMPARE(pm->paramKeptAs, QString());
            QVERIFY(!rec.runner.lines().contains("reboot"));
            // The plain defaults hold 0 for maxOffset, which the load does not accept and replaces
            // by 8000. The expected record has to go through the same corrections before it can be
            // compared with the live one.
            applyLoadCorrections(&defaults);
            QCOMPARE(std::memcmp(pm->liveParams->triggerDelay, defaults.triggerDelay, sizeof defaults.triggerDelay), 0);
            QCOMPARE(pm->liveParams->maxOffset, defaults.maxOffset);
            // The stand-in is not given the rows that would let it pass for
            // a good file next time.
            QString why;
            QVERIFY(checkDatabaseFile("PARAM.db", "sysparam", &why) != DatabaseFileState::Sound);
        }
        // The manager is closed before the folder changes, so that the next test does not find it
        // still holding this PARAM.db.
        pm->closeParamDb();
        QDir::setCurrent(TestSupport::workDir());
    }

    void brokenSerialDbIsMovedAside()
    {
        QDir().mkpath("broken-sn");
        QDir::setCurrent("broken-sn");
        TestSupport::installFactoryFiles();
        TestSupport::copyFactoryDatabases(".");
        {
            QFile f("SN.db");
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(QByteArray(5000, '\x13'));
        }
        ScopedRecordingRunner rec;
        ParameterManager *pm = ParameterManager::instance();
        pm->startupRecords.clear();
        pm->loadParams();
        const QStringList aside = QDir().entryList({"SN.db.bad-*"}, QDir::Files);
        QCOMPARE(aside.size(), 1);
        // The complete list is compared: the damaged serial file gives one record, and the
        // parameter file beside it gives none. Unlike a damaged PARAM.db without a factory copy,
        // this does not set paramFileError.
        QCOMPARE(pm->startupRecords, QStringList{messageText(MSG_REC_FILE_MOVED_ASIDE).arg("SN.db", aside[0])});
        QVERIFY(!pm->paramFileError);
        QString why;
        QCOMPARE(checkDatabaseFile("SN.db", "sysparam", &why), DatabaseFileState::Sound);
        QCOMPARE(QString::fromLatin1(g_cameraSerials[0]), QString()); // the factory row "0": unbound
        pm->closeParamDb();
        QDir::setCurrent(TestSupport::workDir());
    }

    // A sound file, a missing one and one a kill left with a journal are no
    // reason to move anything.
    void soundFilesStayInPlace()
    {
        QString why;
        QCOMPARE(checkDatabaseFile("nothing-here.db", "sysparam", &why), DatabaseFileState::Missing);
        ParamFile good(QStringLiteral("good.db"));
        QCOMPARE(checkDatabaseFile("good.db", "sysparam", &why), DatabaseFileState::Sound);
        // Soundness depends on the table asked for. The same good file is Broken when RECORD is
        // expected in it, and the reason text names the missing table. A file that does not exist
        // is reported as Missing, apart from Broken, because there is nothing to move aside.
        QCOMPARE(checkDatabaseFile("good.db", "RECORD", &why), DatabaseFileState::Broken);
        QCOMPARE(why, QString("has no table RECORD"));
    }

    // Without factory files the program goes on with defaults and never asks
    // for a reboot it could not recover from.
    void missingFactoryCopyDoesNotReboot()
    {
        ScopedRecordingRunner rec;
        QDir().mkpath("bare");
        QDir::setCurrent("bare");
        // The folder holds neither databases nor factory files, so there is nothing to copy. A
        // reboot would find the same state and ask for the next reboot, over and over.
        ParameterManager::instance()->openDatabases();
        QVERIFY(!rec.runner.lines().contains("reboot"));
        ParameterManager::instance()->closeParamDb();
        QDir::setCurrent(TestSupport::workDir());
    }

    // The first start of a program folder that holds only the factory files.
    void firstStart()
    {
        ScopedRecordingRunner rec;
        QDir().mkpath("fresh");
        QDir::setCurrent("fresh");
        TestSupport::installFactoryFiles();
        ParameterManager::instance()->loadParams();
        // The exact order matters: the copied files are synced to disk before the reboot is asked
        // for. The runner merely records the commands, so the load goes on after "reboot" and the
        // rest of the start can be checked.
        QCOMPARE(rec.runner.lines(), QStringList({"sync", "reboot", "sync"}));
        QVERIFY(QFile::exists("PARAM.db"));
        QVERIFY(QFile::exists("SN.db"));
        {
            ParamFile copy(QStringLiteral("PARAM.db"), ParamFile::Existing);
            QCOMPARE(copy.rowCount(), 23);
        }
        QSqlQuery q(QSqlDatabase::database("dbT"));
        QVERIFY(q.exec("SELECT COUNT(*) FROM sysparam WHERE name LIKE 'serialNB%' AND value = '0'") && q.next());
        // One row per camera, each "0" for unbound, which is why cameraSerialCount is 0 below.
        QCOMPARE(q.value(0).toInt(), 8);
        QFile f("sysadd.txt");
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The first start writes the index without a line end, while saveParamGroupIndex() writes
        // one. The reader accepts both forms.
        QCOMPARE(f.readAll(), QByteArray("0"));
        SysParams *live = ParameterManager::instance()->liveParams;
        QCOMPARE(live->productDetectEnabled, 1);
        // The 200 comes from the factory row. Had the load fallen back to the corrected defaults,
        // 8000 would stand here.
        QCOMPARE(live->maxOffset, 200);
        QCOMPARE(live->cameraSerialCount, 0);
        // The working record holds the defaults only.
        SysParams defaults;
        initSysParamDefaults(&defaults);
        QCOMPARE(std::memcmp(ParameterManager::instance()->workingParams, &defaults, sizeof defaults), 0);
        QDir::setCurrent(TestSupport::workDir());
    }

    // Two groups with their own PARAM.db and camera folders, group A (index
    // 0) in force in root. Group B lacks cammer21 and has cammer12.
    static void makeGroups(const QString &root)
    {
        // Leftovers of an earlier data row or run would mix with the new tree, since the copies
        // below do not start from an empty folder by themselves.
        QDir(root).removeRecursively();
        using TestSupport::writeFile;
        writeFile(root + "/paraGroup/mouldA/PARAM.db", QByteArray(300000, 'a') + "A params");
        writeFile(root + "/paraGroup/mouldA/cammer11/template0.bmp", QByteArray(50000, 'a'));
        writeFile(root + "/paraGroup/mouldA/cammer21/template0.bmp", "A only");
        writeFile(root + "/paraGroup/mouldB/PARAM.db", QByteArray(300000, 'b') + "B params");
        writeFile(root + "/paraGroup/mouldB/cammer11/template0.bmp", QByteArray(50000, 'b'));
        writeFile(root + "/paraGroup/mouldB/cammer12/template0.bmp", "B only");
        // Brings group A into force the way a switch does, by copying its tree to the root; the
        // index is written after it. The PARAM.db files are filler bytes and no databases, which
        // is enough because these tests compare them byte by byte.
        QVERIFY(GroupSwitch::copyTreeSynced(root + "/paraGroup/mouldA", root, nullptr));
        writeFile(root + "/sysadd.txt", "0\n");
    }

    // The group sysadd.txt names, when PARAM.db and every camera folder are
    // that group's; empty otherwise.
    static QString groupInForce(const QString &root)
    {
        using TestSupport::fileBytes;
        // Uses the program's own list, so the index in sysadd.txt means the same group here as it
        // does there. An index outside the list counts as no group in force.
        const QStringList groups = GroupSwitch::groupList(QDir(root + "/paraGroup"));
        bool ok = false;
        const int index = fileBytes(root + "/sysadd.txt").trimmed().toInt(&ok);
        if (!ok || index < 0 || index >= groups.size())
            return QString();
        const QString group = root + "/paraGroup/" + groups[index];
        if (fileBytes(root + "/PARAM.db") != fileBytes(group + "/PARAM.db"))
            return QString();
        // Existence is compared as well as content. After a switch from A to B a leftover cammer21
        // has to count as a mixture, and so does a cammer12 that has not arrived yet.
        for (const char *folder : {"cammer11", "cammer12", "cammer21", "cammer22"}) {
            const QString file = QStringLiteral("/%1/template0.bmp").arg(folder);
            if (QFileInfo::exists(root + '/' + folder) != QFileInfo::exists(group + '/' + folder)
                || QFileInfo::exists(root + file) != QFileInfo::exists(group + file)
                || fileBytes(root + file) != fileBytes(group + file))
                return QString();
        }
        return groups[index];
    }

    // Which group's parameters are in force is told by PARAM.db being that
    // group's file byte for byte; sysadd.txt follows it.
    void groupIndexFollowsParamDb_data()
    {
        QTest::addColumn<QByteArray>("paramDb");   // "A", "B" (that group's file) or other bytes
        QTest::addColumn<QByteArray>("sysadd");    // empty: no file
        QTest::addColumn<bool>("thirdLikeA");      // a group C with A's PARAM.db
        QTest::addColumn<QByteArray>("after");
        QTest::addColumn<bool>("logged");
        // The indexes follow the folder names: mouldA is 0, mouldB 1 and, where present, mouldC 2.
        // Group B's file with "0" in sysadd.txt must therefore end as "1" and be logged.
        QTest::newRow("agreeing") << QByteArray("B") << QByteArray("1\n") << false << QByteArray("1\n") << false;
        QTest::newRow("naming the old group") << QByteArray("B") << QByteArray("0\n") << false << QByteArray("1\n") << true;
        QTest::newRow("no sysadd.txt") << QByteArray("B") << QByteArray() << false << QByteArray("1\n") << true;
        QTest::newRow("naming no group") << QByteArray("A") << QByteArray("7") << false << QByteArray("0\n") << true;
        // The bytes match no group, as after a change saved to PARAM.db alone. There is nothing to
        // conclude from them, so the named index stays.
        QTest::newRow("parameters saved since") << QByteArray("edited") << QByteArray("1\n") << false << QByteArray("1\n") << false;
        // Groups 0 and 2 both match, so PARAM.db cannot tell which one is in force. The file keeps
        // its index even though it names group 1, which matches neither.
        QTest::newRow("two groups alike") << QByteArray("A") << QByteArray("1\n") << true << QByteArray("1\n") << false;
        QTest::newRow("named among two alike") << QByteArray("A") << QByteArray("2\n") << true << QByteArray("2\n") << false;
    }

    void groupIndexFollowsParamDb()
    {
        QFETCH(QByteArray, paramDb);
        QFETCH(QByteArray, sysadd);
        QFETCH(bool, thirdLikeA);
        QFETCH(QByteArray, after);
        QFETCH(bool, logged);
        makeGroups("recognise");
        using TestSupport::fileBytes;
        using TestSupport::writeFile;
        if (thirdLikeA)
            writeFile("recognise/paraGroup/mouldC/PARAM.db", fileBytes("recognise/paraGroup/mouldA/PARAM.db"));
        // "A" and "B" lead to the file of that group. For other bytes the path does not exist, and
        // the bytes themselves become the content of PARAM.db.
        const QString source = "recognise/paraGroup/mould" + QString::fromLatin1(paramDb) + "/PARAM.db";
        writeFile("recognise/PARAM.db", QFileInfo::exists(source) ? fileBytes(source) : paramDb);
        // makeGroups() has written an index already. It must go first, because an empty sysadd
        // column stands for no file.
        QFile::remove("recognise/sysadd.txt");
        if (!sysadd.isEmpty())
            writeFile("recognise/sysadd.txt", sysadd);
        if (logged)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("sysadd.txt names .*, but PARAM.db holds the parameters of group"));
        GroupSwitch::repairAtStart(QDir("recognise"), QDir("recognise/paraGroup"));
        QCOMPARE(fileBytes("recognise/sysadd.txt"), after);
    }

    // The start-up load repairs before it reads the group index.
    void loadRepairsTheGroupIndex()
    {
        QDir("repair").removeRecursively();
        QDir().mkpath("repair");
        QDir::setCurrent("repair");
        TestSupport::installFactoryFiles();
        {
            // Built from the factory rows with filterSize 5 as its mark. The block closes the
            // connection before the file is renamed into the group folder.
            ParamFile group(QStringLiteral("group.db"));
            group.set("system4", "0 5 500");
        }
        QDir().mkpath("paraGroup/mould7");
        QVERIFY(QFile::rename("group.db", "paraGroup/mould7/PARAM.db"));
        TestSupport::copyFactoryDatabases(".");
        QFile::remove("PARAM.db");
        // PARAM.db now holds the parameters of mould7, while sysadd.txt below still names group 0.
        // This is the state after a switch that stopped before its last step.
        QVERIFY(QFile::copy("paraGroup/mould7/PARAM.db", "PARAM.db"));
        TestSupport::writeFile("sysadd.txt", "0");
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("sysadd.txt names 0 \\(default\\), but PARAM.db holds the parameters of group 1 \\(mould7\\)"));
        ScopedRecordingRunner rec;
        ParameterManager *pm = ParameterManager::instance();
        pm->loadParams();
        // A load that read the index before repairing would have 0 here, even with the file on
        // disk already corrected.
        QCOMPARE(pm->liveParams->paramGroupIndex, 1);
        QCOMPARE(pm->liveParams->filterSize, 5);
        QCOMPARE(TestSupport::fileBytes("sysadd.txt"), QByteArray("1\n"));
        pm->closeParamDb();
        QDir::setCurrent(TestSupport::workDir());
    }

    // Killed at any moment of a group switch, a process leaves one group in
    // force in PARAM.db, sysadd.txt and the camera folders, once the
    // start-up repair has run.
    void groupSwitchSurvivesKills()
    {
        makeGroups("switch");
        // The fixed seed gives the same series of waiting times on each run. Where the kills fall
        // still depends on the speed of the machine.
        QRandomGenerator random(49);
        QSet<QString> seen;
        // A loaded machine can start the helper late enough for every kill
        // to fall on one group: go on past 24 rounds until both were seen.
        for (int round = 0; round < 80 && (round < 24 || seen.size() < 2); ++round) {
            // The folder is not rebuilt between rounds, so each round starts from what the last
            // kill and repair left behind. A repair that leaves a hidden defect would have to
            // carry it through the rounds that follow.
            QProcess p;
            p.setWorkingDirectory("switch");
            p.start(STATE_HELPER, {"groupswitch"});
            QVERIFY(p.waitForStarted(5000));
            // The helper prints "switching" once it is at work, and waiting for that line keeps
            // the kill out of its start-up. The wait also ends if the process dies early, so that
            // the comparison below fails at once instead of after 20 seconds.
            QVERIFY(QTest::qWaitFor([&] { return p.canReadLine() || p.state() != QProcess::Running; }, 20000));
            QCOMPARE(p.readLine().trimmed(), QByteArray("switching"));
            // Waits 0 to 59 ms, which spreads the kills over different steps of the copying and
            // renaming. kill() ends the process without giving it a chance to clean up.
            QTest::qWait(random.bounded(60));
            p.kill();
            QVERIFY(p.waitForFinished(5000));
            QCOMPARE(p.exitStatus(), QProcess::CrashExit);   // killed, not ended by a failed switch
            // What the repair logs depends on where the kill fell.
            const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
            GroupSwitch::repairAtStart(QDir("switch"), QDir("switch/paraGroup"));
            // Restored before the checks, because a failing check returns from the function and
            // would leave the silent handler in place for the remaining tests.
            qInstallMessageHandler(previous);
            const QString group = groupInForce("switch");
            QVERIFY2(!group.isEmpty(), qPrintable(QStringLiteral("round %1: sysadd.txt %2")
                                                     .arg(round)
                                                     .arg(QString::fromLatin1(TestSupport::fileBytes("switch/sysadd.txt")))));
            seen << group;
            // No working file of the switch may be left after the repair. The names begin with a
            // dot, so QDir::Hidden is needed; without it the list would be empty in any case.
            QCOMPARE(QDir("switch").entryList({".groupswitch*"}, QDir::AllEntries | QDir::Hidden), QStringList());
        }
        // The kills fell on both groups, so the switches went on between them.
        QCOMPARE(seen.size(), 2);
    }
};

// The class is declared in a .cpp file, so the output of moc for its Q_OBJECT has to be included
// below, after the class itself.
RUVO_TEST_MAIN(TestParameters)
#include "test_parameters.moc"
