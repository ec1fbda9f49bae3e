/*
 * Copies detection rows of a time window from the monitor's SQLite databases into workbooks, one
 * for each database that has matching rows. Exporter::run takes the dated archives first, each
 * with the window clipped to its day, and then the current database with the window as typed.
 * exportDatabase queries, unpacks the JSON columns into LedgerRow entries and hands them to
 * writeWorkbook. Faults travel as LedgerError and end the run, while workbooks saved before that
 * remain. m_written carries the names already used from one database to the next.
 */
#include "tools/heatledger/exporter.h"

#include "tools/heatledger/ledgertime.h"
#include "tools/heatledger/workbook.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QVariant>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>

namespace {

// Used for the check in hasResultTable; the query in exportDatabase spells the name out again, so
// both have to be changed together.
const char kResultTable[] = "res_report";
// The monitor writes into today's database while the tool reads it.
constexpr int kBusyTimeoutMs = 5000;

// A read-only connection, closed when it goes out of scope.
class ReadOnlyDatabase
{
public:
    explicit ReadOnlyDatabase(const QString &path) : m_path(path)
    {
        const QByteArray name = path.toUtf8();
        // Read-only mode also means that a missing file is an error and is not created as an empty
        // database.
        if (sqlite3_open_v2(name.constData(), &m_db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
            fail(QStringLiteral("cannot open"));
        sqlite3_busy_timeout(m_db, kBusyTimeoutMs);
    }
    ~ReadOnlyDatabase() { sqlite3_close(m_db); }
    ReadOnlyDatabase(const ReadOnlyDatabase &) = delete;
    ReadOnlyDatabase &operator=(const ReadOnlyDatabase &) = delete;

    sqlite3 *handle() const { return m_db; }

    [[noreturn]] void fail(const QString &what) const
    {
        // SQLite leaves the handle null when it cannot allocate one, and then there is no message
        // to ask for.
        const QString reason = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("out of memory");
        throw LedgerError(QStringLiteral("database %1: %2: %3").arg(m_path, what, reason));
    }

private:
    QString m_path;
    sqlite3 *m_db = nullptr;
};

// A prepared query that is finalized when it goes out of scope. It keeps a reference to its
// database, so declare it after the connection: it is then destroyed first, and sqlite3_close does
// not refuse because of an open statement. Parameters count from 1, columns from 0.
class Statement
{
public:
    Statement(const ReadOnlyDatabase &db, const QByteArray &sql) : m_db(db)
    {
        if (sqlite3_prepare_v2(db.handle(), sql.constData(), -1, &m_stmt, nullptr) != SQLITE_OK)
            db.fail(QStringLiteral("cannot query"));
    }
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    void bind(int index, const QString &text)
    {
        const QByteArray utf8 = text.toUtf8();
        // SQLITE_TRANSIENT makes SQLite take its own copy, which is needed because utf8 is gone
        // when this method returns.
        sqlite3_bind_text(m_stmt, index, utf8.constData(), utf8.size(), SQLITE_TRANSIENT);
    }
    void bind(int index, qint64 value) { sqlite3_bind_int64(m_stmt, index, value); }

    // True while a row is there.
    bool next()
    {
        const int rc = sqlite3_step(m_stmt);
        if (rc == SQLITE_ROW)
            return true;
        if (rc != SQLITE_DONE)
            m_db.fail(QStringLiteral("cannot read"));
        return false;
    }
    QString text(int column) const
    {
        // A NULL column becomes a null string, which parseArray then rejects as text that does not
        // parse.
        const unsigned char *value = sqlite3_column_text(m_stmt, column);
        return value ? QString::fromUtf8(reinterpret_cast<const char *>(value)) : QString();
    }
    qint64 integer(int column) const { return sqlite3_column_int64(m_stmt, column); }

private:
    const ReadOnlyDatabase &m_db;
    sqlite3_stmt *m_stmt = nullptr;
};

// A JSON array of integers; anything else is a fault of the row.
QList<qint64> integerList(const QJsonValue &value, const QString &what)
{
    if (!value.isArray())
        throw LedgerError(QStringLiteral("%1 is not a list of integers").arg(what));
    QList<qint64> numbers;
    for (const QJsonValue &element : value.toArray()) {
        const double number = element.toDouble();
        if (!element.isDouble() || number != double(qint64(number)))
            throw LedgerError(QStringLiteral("%1 is not a list of integers").arg(what));
        numbers << qint64(number);
    }
    return numbers;
}

QJsonArray parseArray(const QString &text, const QString &what)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isArray())
        throw LedgerError(QStringLiteral("%1 does not parse: %2").arg(what, text));
    return document.array();
}

// The archives in the order the monitor's daily roll made them: by name,
// except that a day's later files ("<day>_2.db", "<day>_3.db" ... when the
// clock was set back) follow its "<day>.db" by number, _10 after _9.
QStringList archiveOrder(const QStringList &names)
{
    struct Archive {
        QString stem;
        int number;
        QString name;
    };
    QList<Archive> archives;
    for (const QString &name : names) {
        // Drops the three characters of ".db", which the caller's name filter guarantees.
        const QString base = name.left(name.size() - 3);
        const int underscore = base.lastIndexOf(QLatin1Char('_'));
        // A plain day file counts as number 1 and so comes before its "_2".
        Archive archive{base, 1, name};
        if (underscore > 0) {
            const QString suffix = base.mid(underscore + 1);
            bool ok = false;
            const int number = suffix.toInt(&ok);
            // Comparing with the number written back refuses forms such as "02" or "+2"; such a
            // name keeps its whole base as the stem. "day_10.db" gives the stem "day" and the
            // number 10, and sorts after "day_9.db".
            if (ok && number >= 2 && suffix == QString::number(number))
                archive = {base.left(underscore), number, name};
        }
        archives.append(archive);
    }
    std::stable_sort(archives.begin(), archives.end(), [](const Archive &a, const Archive &b) {
        return a.stem != b.stem ? a.stem < b.stem : a.number < b.number;
    });
    QStringList ordered;
    for (const Archive &a : archives)
        ordered << a.name;
    return ordered;
}

} // namespace

void printLine(const QString &line)
{
    // The lines go out as UTF-8 with CR and LF, whatever the locale, and are flushed so that a
    // program reading through a pipe gets them without delay.
    const QByteArray bytes = line.toUtf8() + "\r\n";
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

// Without both times nothing is done and nothing printed. Archives go before the current database,
// so when both end on the same day the archive gets the plain workbook name.
void Exporter::run()
{
    if (m_options.startTime.isEmpty() || m_options.endTime.isEmpty())
        return;
    // workDir is joined as a bare prefix, so it has to end with a slash, as the default "./" does.
    if (QFileInfo(m_options.workDir + QStringLiteral("ResStatistics")).isDir())
        exportArchiveFolder();
    const QString today = m_options.workDir + QStringLiteral("ResStatistics.db");
    if (QFileInfo::exists(today))
        exportDatabase(today, m_options.startTime, m_options.endTime);
}

void Exporter::exportArchiveFolder()
{
    const QString folder = m_options.workDir + QStringLiteral("ResStatistics/");
    const QStringList names = QDir(folder).entryList({QStringLiteral("*.db")}, QDir::Files | QDir::CaseSensitive);
    for (const QString &name : archiveOrder(names)) {
        const QString path = folder + name;
        // This check comes before the one on the name, so a database without the table is reported
        // even if its name holds no day.
        if (!hasResultTable(path))
            continue;
        // The day comes from the file name alone: the folders above it may
        // carry dates of their own.
        bool dated = false;
        const QDate day = archiveDay(name, dated);
        // A name without a day is passed over, but one with an impossible day, such as 30
        // February, ends the run.
        if (!dated)
            continue;
        if (!day.isValid())
            throw LedgerError(QStringLiteral("no such day in the name of %1").arg(path));
        LedgerInstant start = 0;
        LedgerInstant end = 0;
        if (!parseWindowTime(m_options.startTime, start))
            throw LedgerError(QStringLiteral("time does not parse: %1").arg(m_options.startTime));
        if (!parseWindowTime(m_options.endTime, end))
            throw LedgerError(QStringLiteral("time does not parse: %1").arg(m_options.endTime));
        ClippedWindow window;
        // An archive whose day lies outside the window is left out and gets no workbook.
        if (!clipWindowToDay(day, start, end, window))
            continue;
        exportDatabase(path, window.from, window.to);
    }
}

bool Exporter::hasResultTable(const QString &path)
{
    // The inner block closes the query and the connection before the message is printed.
    bool found = false;
    {
        ReadOnlyDatabase db(path);
        Statement query(db, "SELECT name FROM sqlite_master WHERE type = 'table' AND name = ?");
        query.bind(1, QString::fromLatin1(kResultTable));
        found = query.next();
    }
    if (!found) {
        printLine(QStringLiteral("数据库 %1 不存在表 %2 ").arg(path, QLatin1String(kResultTable)));
    }
    return found;
}

// Gathers the rows of one database in memory before writing, so a fault in any row leaves no
// workbook for this database.
void Exporter::exportDatabase(const QString &path, const QString &from, const QString &to)
{
    printLine(QStringLiteral("open ") + path);
    ReadOnlyDatabase db(path);

    // BETWEEN includes both limits. They are bound as text, so they need the same notation as the
    // stored times to compare in order of time.
    QByteArray sql = "SELECT detectstart, idx_camera, idx_detect, roi_detail, roi_result "
                     "FROM res_report WHERE detectstart BETWEEN ? AND ?";
    if (m_options.camera >= 0)
        sql += " AND idx_camera = ?";
    if (m_options.group >= 0)
        sql += " AND idx_detect = ?";
    if (!m_options.detail.isEmpty())
        sql += " AND description = ?";
    Statement query(db, sql);
    // The values have to be bound under the same conditions and in the same order as the clauses
    // were added above. With a camera and a detail but no group, the camera is parameter 3 and the
    // detail 4.
    int index = 1;
    query.bind(index++, from);
    query.bind(index++, to);
    if (m_options.camera >= 0)
        query.bind(index++, m_options.camera);
    if (m_options.group >= 0)
        query.bind(index++, m_options.group);
    if (!m_options.detail.isEmpty())
        query.bind(index++, m_options.detail);

    // Kept apart from rows: a database whose matches hold no region of the wanted kind still gets
    // a workbook, just without entries.
    bool anyRow = false;
    QDate lastDay;
    QList<LedgerRow> rows;
    while (query.next()) {
        anyRow = true;
        const QString detectStart = query.text(0);
        QDate date;
        QTime time;
        if (!parseStoredTime(detectStart, date, time))
            throw LedgerError(QStringLiteral("%1: detection start does not parse: %2").arg(path, detectStart));
        // The day of the last row read names the workbook.
        lastDay = date;
        const QJsonArray details = parseArray(query.text(3), QStringLiteral("roi_detail"));
        // Parsed before the regions are looked at, so a malformed list ends the run even if the
        // row has nothing to export.
        const QList<qint64> results = integerList(parseArray(query.text(4), QStringLiteral("roi_result")),
                                                  QStringLiteral("roi_result"));
        for (int i = 0; i < details.size(); ++i) {
            const QList<qint64> detail = integerList(details.at(i), QStringLiteral("roi_detail"));
            // Entries that do not start with 9 are skipped, but i still counts them. If the first
            // and third qualify, they become regions 1 and 3, each paired with the result at its
            // own position.
            if (detail.isEmpty() || detail.first() != 9)
                continue;
            // Index 3 is read below, so four numbers are needed: 9, 41, 10, 60 gives the value 41
            // with the limits 10 and 60. A result must exist at the same index; surplus results
            // are ignored.
            if (detail.size() < 4 || i >= results.size())
                throw LedgerError(QStringLiteral("%1: temperature region %2 of %3 is incomplete")
                                      .arg(path).arg(i + 1).arg(detectStart));
            LedgerRow row;
            row.date = date;
            row.time = time;
            row.camera = query.integer(1);
            row.group = query.integer(2);
            row.region = i + 1;
            row.lowerLimit = detail.at(2);
            row.upperLimit = detail.at(3);
            row.value = detail.at(1);
            row.result = results.at(i);
            rows << row;
        }
    }
    if (!anyRow) {
        printLine(QStringLiteral("not find"));
        return;
    }
    const QString name = uniqueWorkbookName(lastDay.toString(QStringLiteral("yyyy-MM-dd")));
    const QString target = m_options.outputDir + name;
    printLine(QStringLiteral("save ") + target);
    QString error;
    if (!writeWorkbook(target, rows, error))
        throw LedgerError(error);
}

QString Exporter::uniqueWorkbookName(const QString &day)
{
    // Two databases can end on the same day (an archive whose rename came
    // late, today's file holding yesterday's rows); the second workbook must
    // not replace the first.
    QString name = day + QStringLiteral(".xlsx");
    // The third workbook of a day tries the plain name, then "_2", and ends up with "_3".
    // m_written knows the names this Exporter gave out, not the files already in the folder.
    for (int n = 2; m_written.contains(name); ++n)
        name = QStringLiteral("%1_%2.xlsx").arg(day).arg(n);
    m_written.insert(name);
    return name;
}
