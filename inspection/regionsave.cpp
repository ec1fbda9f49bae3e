/*
 * Saves the region rows of several cameras in one SQLite transaction that does not overwrite what
 * another program changed. add() compares a set with the rows last known in the file and collects
 * the differences as a Part; apply() reads the tables again, compares, and writes row by row.
 * queue() runs apply() through SqlWriteQueue and leaves a report for the application's thread,
 * while run() does it at once on the caller's connection. Both end in settle(), because add() has
 * already counted the rows as stored and a save that was not made must take that back.
 */
#include "inspection/regionsave.h"

#include <QCoreApplication>
#include <QDebug>
#include <QMetaObject>
#include <QSqlError>
#include <QVariant>

#include <mutex>
#include <vector>

namespace {

// Filters with regionRowGroup(), so two results can be compared as whole groups; a group without
// rows gives an empty result.
RegionRows rowsOfGroup(const RegionRows &rows, int group)
{
    RegionRows out;
    for (auto it = rows.cbegin(); it != rows.cend(); ++it)
        if (regionRowGroup(it.key()) == group)
            out.insert(it.key(), it.value());
    return out;
}

QString groupList(const QVector<int> &groups)
{
    QStringList names;
    for (int g : groups)
        names << QString::number(g);
    return names.isEmpty() ? QStringLiteral("none") : names.join(QLatin1Char(','));
}

// Puts the rows of group g from source in place of those in rows.
void replaceGroup(RegionRows *rows, const RegionRows &source, int g)
{
    // The old rows go first, since a name that source lacks must vanish: with ROI2-0 and ROI2-1 in
    // rows and only ROI2-0 in source, ROI2-1 is gone afterwards. The copy keeps the loop off the
    // container it removes from.
    const RegionRows mine = rowsOfGroup(*rows, g);
    for (auto it = mine.cbegin(); it != mine.cend(); ++it)
        rows->remove(it.key());
    const RegionRows theirs = rowsOfGroup(source, g);
    for (auto it = theirs.cbegin(); it != theirs.cend(); ++it)
        rows->insert(it.key(), it.value());
}


} // namespace

// Decides by the form of the name alone. For "ROI3-12" the dash is at index 4, so the group is 3
// and the region 12. Rows that get -1 are left untouched by a save.
int regionRowGroup(const QString &name)
{
    if (name.startsWith(QLatin1String("detect"))) {
        const QStringRef rest = name.midRef(6);
        // Exactly one digit may follow, so "detect" and "detect10" both give -1.
        if (rest.size() == 1 && rest[0] >= QLatin1Char('0') && rest[0] <= QLatin1Char('7'))
            return rest[0].unicode() - '0';
        return -1;
    }
    if (!name.startsWith(QLatin1String("ROI")))
        return -1;
    const int dash = name.indexOf(QLatin1Char('-'), 3);
    if (dash < 0)
        return -1;
    // toInt() returns 0 on failure, which would pass as a valid group or region, hence the two
    // flags.
    bool groupOk = false, regionOk = false;
    const int group = name.midRef(3, dash - 3).toInt(&groupOk);
    const int region = name.midRef(dash + 1).toInt(&regionOk);
    if (!groupOk || !regionOk || group < 0 || group >= CammerSingleton::kGroups || region < 0
        || region >= CammerSingleton::kRegionsPerGroup)
        return -1;
    // Only the exact form the program writes ("ROI01-2" is someone else's).
    if (name != QStringLiteral("ROI%1-%2").arg(group).arg(region))
        return -1;
    return group;
}

bool readRegionTable(QSqlQuery &query, const QString &table, RegionRows *rows, QSqlError *error)
{
    // Cleared before the query, so a failure leaves no rows of an earlier read behind.
    rows->clear();
    if (!query.exec(QStringLiteral("SELECT name, value FROM %1 ORDER BY rowid").arg(table))) {
        *error = query.lastError();
        return false;
    }
    while (query.next()) {
        const QString name = query.value(0).toString();
        // A name twice: the first row is the one a lookup by name finds.
        if (!rows->contains(name))
            rows->insert(name, query.value(1).toString());
    }
    // Releases the SELECT, as apply() goes on to write with the same query object.
    query.finish();
    return true;
}

// One camera of a save.
struct RegionSave::Part {
    int camera = 0;
    QString table;
    // Off for a set that knows nothing of the file: written over it.
    bool checked = true;
    // The operator's groups, and those only tidied.
    QVector<int> groups;
    QVector<int> tidy;
    // The rows of those groups as last known in the file, and as written.
    RegionRows expected;
    // A name in expected but not here is deleted from the file, one only here is inserted.
    RegionRows written;
    // Shared with the set, so the report can still correct this state when the set itself is gone.
    std::shared_ptr<CammerSingleton::Stored> stored;
};

// Shared by the save, the worker's transaction and its report.
struct RegionSave::Shared {
    QVector<Part> parts;
    // Filled by the transaction, read after its report.
    std::mutex mutex;
    // These three are keyed by camera. found holds region rows only; a camera without a difference
    // has no entry in the other two.
    QMap<int, RegionRows> found;
    QMap<int, QVector<int>> changed;
    QMap<int, QVector<int>> skipped;

    SqlWriteQueue::Decision apply(QSqlQuery &query);
    // On the thread of the sets: what the file now holds as far as known.
    void settle(const Result &result);
    void log(const Result &result) const;
};

// Works in two passes: all tables are read and compared before the first row is written, so one
// changed group stops the save for every camera. It neither begins nor ends the transaction; the
// decision it returns tells the caller whether to commit.
SqlWriteQueue::Decision RegionSave::Shared::apply(QSqlQuery &query)
{
    using Decision = SqlWriteQueue::Decision;
    const auto error = [&query]() { return Decision{Decision::Error, query.lastError()}; };
    QMap<int, RegionRows> foundNow;
    QMap<int, QVector<int>> changedNow;
    QMap<int, QVector<int>> skippedNow;
    for (const Part &part : qAsConst(parts)) {
        // A missing table is created empty, so the read below finds no rows instead of failing.
        if (!query.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (name TEXT, value TEXT)").arg(part.table)))
            return error();
        RegionRows file;
        QSqlError readError;
        if (!readRegionTable(query, part.table, &file, &readError))
            return Decision{Decision::Error, readError};
        RegionRows groupRowsNow;
        for (auto it = file.cbegin(); it != file.cend(); ++it)
            if (regionRowGroup(it.key()) >= 0)
                groupRowsNow.insert(it.key(), it.value());
        foundNow.insert(part.camera, groupRowsNow);
        // An unchecked part never enters changedNow and so cannot cause a refusal.
        for (int g : part.groups)
            if (part.checked && rowsOfGroup(groupRowsNow, g) != rowsOfGroup(part.expected, g))
                changedNow[part.camera] << g;
        for (int g : part.tidy)
            if (rowsOfGroup(groupRowsNow, g) != rowsOfGroup(part.expected, g))
                skippedNow[part.camera] << g;
    }
    {
        // Stored before the decision is made, because the report of a refusal needs found and
        // changed.
        std::lock_guard<std::mutex> lock(mutex);
        found = foundNow;
        changed = changedNow;
        skipped = skippedNow;
    }
    if (!changedNow.isEmpty())
        return Decision{Decision::Refuse, {}};

    for (const Part &part : qAsConst(parts)) {
        const QVector<int> leftAlone = skippedNow.value(part.camera);
        RegionRows expected = part.expected;
        // Without a known earlier state, the rows just found serve as the expected ones. If the
        // file holds ROI0-3 and the set has no such row, it is then deleted, and rows already
        // there are updated instead of inserted a second time.
        if (!part.checked)
            for (int g : part.groups)
                replaceGroup(&expected, foundNow.value(part.camera), g);
        // The union of both name lists lets one loop handle updates, inserts and deletes.
        QStringList names = expected.keys() + part.written.keys();
        names.removeDuplicates();
        for (const QString &name : qAsConst(names)) {
            if (leftAlone.contains(regionRowGroup(name)))
                continue;
            const bool had = expected.contains(name);
            const bool has = part.written.contains(name);
            if (had && has && expected.value(name) == part.written.value(name))
                continue;
            // Rows are matched by name, so when a name stands twice in the table both rows get the
            // value, and the DELETE below removes both.
            if (has && had) {
                query.prepare(QStringLiteral("UPDATE %1 SET value = ? WHERE name = ?").arg(part.table));
                query.addBindValue(part.written.value(name));
                query.addBindValue(name);
            } else if (has) {
                query.prepare(QStringLiteral("INSERT INTO %1 (name, value) VALUES (?, ?)").arg(part.table));
                query.addBindValue(name);
                query.addBindValue(part.written.value(name));
            } else {
                query.prepare(QStringLiteral("DELETE FROM %1 WHERE name = ?").arg(part.table));
                query.addBindValue(name);
            }
            if (!query.exec())
                return error();
        }
    }
    return Decision{Decision::Commit, {}};
}


// Corrects what add() counted as stored in advance. After a written save only the skipped tidy
// groups go back. Otherwise all groups of the save go back, and the operator's also enter
// unsavedGroups, so that the next add() still takes them for the operator's although they equal
// inForce by then.
void RegionSave::Shared::settle(const Result &result)
{
    QMap<int, RegionRows> foundNow;
    QMap<int, QVector<int>> skippedNow;
    {
        std::lock_guard<std::mutex> lock(mutex);
        foundNow = found;
        skippedNow = skipped;
    }
    // A group keeps what the monitor last read or wrote of it, so that a
    // later save of it still meets another program's change.
    for (const Part &part : qAsConst(parts)) {
        CammerSingleton::Stored &stored = *part.stored;
        if (result.written()) {
            // The rest was counted as stored when the set was added.
            for (int g : skippedNow.value(part.camera))
                replaceGroup(&stored.rows, part.expected, g);
            // Later saves of this set are checked against the file.
            stored.known = true;
            continue;
        }
        // With the old rows back, the next add() sees the difference again and retries the
        // tidying.
        for (int g : part.tidy)
            replaceGroup(&stored.rows, part.expected, g);
        // Found rows alone prove nothing, as a write that fails after the comparison leaves them
        // filled too; the outcome has to be Refused.
        const bool read = result.outcome == SqlWriteQueue::Outcome::Refused && foundNow.contains(part.camera);
        for (int g : part.groups) {
            stored.unsavedGroups.insert(g);
            // The operator was told of what the file holds: the next save
            // of the group writes over it.
            replaceGroup(&stored.rows, read ? foundNow.value(part.camera) : part.expected, g);
        }
    }
}

void RegionSave::Shared::log(const Result &result) const
{
    if (result.written())
        return;
    for (const Part &part : parts) {
        const QString what = QStringLiteral("PARAM.db, table %1, groups %2 (tidied %3):")
                                 .arg(part.table, groupList(part.groups), groupList(part.tidy));
        if (result.outcome == SqlWriteQueue::Outcome::Refused && result.changedGroups.contains(part.camera))
            qCritical().noquote() << what << "not saved, another program changed groups"
                                  << groupList(result.changedGroups.value(part.camera)) << "since they were read";
        else if (result.outcome == SqlWriteQueue::Outcome::Refused)
            qCritical().noquote() << what << "not saved, another table of the same save was changed by another program";
        else if (result.outcome == SqlWriteQueue::Outcome::Failed)
            qCritical().noquote() << what << "not saved:" << result.error;
        else
            qCritical().noquote() << what << "not saved, the writer stopped before the file was free";
    }
}

RegionSave::RegionSave()
    : d(std::make_shared<Shared>())
{
}

RegionSave::~RegionSave() = default;

// Sorts the differing groups into the operator's and the tidied ones and records old and new rows
// of both. If group 2 had region rows ROI2-0 to ROI2-4 and the set now gives ROI2-0 to ROI2-3,
// expected gets five of them and written four, and apply() deletes ROI2-4.
void RegionSave::add(CammerSingleton &set)
{
    CammerSingleton::Stored &stored = *set.stored;
    const RegionRows now = set.rows();
    Part part;
    part.camera = set.cameraIndex;
    part.table = set.tableName();
    part.stored = set.stored;
    part.checked = stored.known;
    for (int g = 0; g < CammerSingleton::kGroups; ++g) {
        const RegionRows was = rowsOfGroup(stored.rows, g);
        const RegionRows will = rowsOfGroup(now, g);
        if (was == will)
            continue;
        // Equal to inForce means that only the stored form differs. After a save that was not made
        // the operator's group equals it as well, so unsavedGroups must be asked too.
        if (will != rowsOfGroup(stored.inForce, g) || stored.unsavedGroups.contains(g))
            part.groups << g;
        else
            part.tidy << g;
        for (auto it = was.cbegin(); it != was.cend(); ++it)
            part.expected.insert(it.key(), it.value());
        for (auto it = will.cbegin(); it != will.cend(); ++it)
            part.written.insert(it.key(), it.value());
        // Counted before the transaction runs, so a save added in the meantime compares with these
        // rows.
        replaceGroup(&stored.rows, now, g);
    }
    // Set only after the loop, which still needs the previous state.
    stored.inForce = now;
    // Whatever differs from the file is in this save or one before it.
    stored.unsavedGroups.clear();
    if (!part.groups.isEmpty() || !part.tidy.isEmpty())
        d->parts.append(part);
}

bool RegionSave::isEmpty() const
{
    return d->parts.isEmpty();
}

// A camera that is only tidied appears with an empty list.
QMap<int, QVector<int>> RegionSave::groups() const
{
    QMap<int, QVector<int>> out;
    for (const Part &part : qAsConst(d->parts))
        out.insert(part.camera, part.groups);
    return out;
}

namespace {

// Reports of queued saves that are over, in the order they ended.
std::mutex g_arrivedMutex;
std::vector<std::function<void()>> g_arrived;

RegionSave::Result resultOf(SqlWriteQueue::Outcome outcome, const QString &error, const QMap<int, QVector<int>> &changed)
{
    RegionSave::Result result;
    result.outcome = outcome;
    result.error = error;
    if (outcome == SqlWriteQueue::Outcome::Refused)
        result.changedGroups = changed;
    return result;
}

} // namespace

// The lambdas hold the shared state, so this object may be destroyed before the save has run.
void RegionSave::queue(SqlWriteQueue &queue, Done done)
{
    std::shared_ptr<Shared> shared = d;
    if (shared->parts.isEmpty()) {
        // Even with nothing to save, done runs from the event loop and not inside this call; its
        // Result counts as written.
        QMetaObject::invokeMethod(QCoreApplication::instance(), [done]() { done(Result()); }, Qt::QueuedConnection);
        return;
    }
    queue.transact([shared](QSqlQuery &query) { return shared->apply(query); },
                   [shared, done](SqlWriteQueue::Outcome outcome, const QString &error) {
                       QCoreApplication *app = QCoreApplication::instance();
                       if (!app)
                           return;
                       {
                           std::lock_guard<std::mutex> lock(g_arrivedMutex);
                           g_arrived.push_back([shared, done, outcome, error]() {
                               QMap<int, QVector<int>> changed;
                               {
                                   // Copied in a scope of its own, since settle() locks the same
                                   // mutex, which one thread may not lock twice.
                                   std::lock_guard<std::mutex> lock(shared->mutex);
                                   changed = shared->changed;
                               }
                               const Result result = resultOf(outcome, error, changed);
                               shared->log(result);
                               // Comes before done, so a save started there builds on corrected
                               // rows.
                               shared->settle(result);
                               if (done)
                                   done(result);
                           });
                       }
                       // The event carries no report, it only empties the list. A later event may
                       // find nothing left, and each report runs once even if runArrivedReports()
                       // was called directly before.
                       QMetaObject::invokeMethod(app, [] { RegionSave::runArrivedReports(); }, Qt::QueuedConnection);
                   },
                   {QStringLiteral("region saves"), 1});
}

int RegionSave::runArrivedReports()
{
    std::vector<std::function<void()>> reports;
    {
        std::lock_guard<std::mutex> lock(g_arrivedMutex);
        // Taken out under the lock and run without it, so a report can queue another save without
        // holding up new arrivals; those wait for the next call.
        reports.swap(g_arrived);
    }
    for (const std::function<void()> &report : reports)
        report();
    return int(reports.size());
}

RegionSave::Result RegionSave::run(QSqlQuery query)
{
    if (d->parts.isEmpty())
        return Result();
    SqlWriteQueue::Outcome outcome = SqlWriteQueue::Outcome::Written;
    QString error;
    // IMMEDIATE takes SQLite's write lock at the start, so no other connection can change the rows
    // between comparison and write.
    if (!query.exec(QStringLiteral("BEGIN IMMEDIATE"))) {
        outcome = SqlWriteQueue::Outcome::Failed;
        error = query.lastError().text();
    } else {
        const SqlWriteQueue::Decision decision = d->apply(query);
        query.finish();
        if (decision.kind == SqlWriteQueue::Decision::Commit && query.exec(QStringLiteral("COMMIT"))) {
            outcome = SqlWriteQueue::Outcome::Written;
        } else {
            outcome = decision.kind == SqlWriteQueue::Decision::Refuse ? SqlWriteQueue::Outcome::Refused
                                                                        : SqlWriteQueue::Outcome::Failed;
            // The error of a failed COMMIT has to be read before ROLLBACK runs on the same query
            // and replaces it.
            if (decision.kind == SqlWriteQueue::Decision::Error)
                error = decision.error.text();
            else if (decision.kind == SqlWriteQueue::Decision::Commit)
                error = query.lastError().text();
            // Also done after a refusal, which undoes the tables created on the way.
            query.exec(QStringLiteral("ROLLBACK"));
        }
    }
    const Result result = resultOf(outcome, error, d->changed);
    d->log(result);
    d->settle(result);
    return result;
}
