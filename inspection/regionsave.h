#pragma once
// A save of region sets into PARAM.db: one transaction for every camera of
// the save, writing only the groups whose rows changed. Each set knows the
// rows the file held when the monitor last read or wrote it; a group is
// written only while the file still holds those rows for it, so a group
// another program changed in the meantime is reported instead of
// overwritten, and groups the save does not write keep what the file has.

#include "app/sqlwritequeue.h"
#include "inspection/cammersingleton.h"

#include <QMap>
#include <QSqlQuery>
#include <QString>
#include <QVector>

#include <functional>
#include <memory>

// The group a row of a camera table belongs to (detect<g>, ROI<g>-<k> with
// k below 50), -1 for any other row.
int regionRowGroup(const QString &name);
// Every row of the table, the first one of a name that comes twice (the
// one a lookup by name finds); false, with SQLite's error, when it cannot
// be read.
bool readRegionTable(QSqlQuery &query, const QString &table, RegionRows *rows, QSqlError *error);

class QSqlError;

class RegionSave
{
public:
    struct Result {
        SqlWriteQueue::Outcome outcome = SqlWriteQueue::Outcome::Written;
        // Failed: SQLite's text.
        QString error;
        // Refused: per camera, the groups another program had changed.
        QMap<int, QVector<int>> changedGroups;
        bool written() const { return outcome == SqlWriteQueue::Outcome::Written; }
    };
    using Done = std::function<void(const Result &)>;

    RegionSave();
    ~RegionSave();

    // Takes the groups of the set whose rows differ from what the file held.
    // A group whose content changed since the set was read or saved (or
    // whose save was not made) is the operator's: it is written only over
    // the rows read, and rows changed by another program refuse the whole
    // save. A group that differs only in its stored form (short rows,
    // region rows missing or left beyond the count) is tidied only where
    // the file still holds the rows read, and otherwise left alone. From
    // here on the set counts the groups as stored; a save that is not made
    // gives the operator's back as unsaved.
    void add(CammerSingleton &set);
    bool isEmpty() const;
    // Per camera of the save, the operator's groups it writes.
    QMap<int, QVector<int>> groups() const;

    // Queues the save; done runs on the application's thread when the
    // transaction is over. Never waits on the file.
    void queue(SqlWriteQueue &queue, Done done);
    // Application's thread: runs at once the reports of queued saves that
    // are over but wait for the event loop (a stop that ends it); how many.
    static int runArrivedReports();
    // Makes the save at once on the query's connection.
    Result run(QSqlQuery query);

private:
    struct Part;
    struct Shared;
    std::shared_ptr<Shared> d;
};
