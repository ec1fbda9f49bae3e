#pragma once
// The operator record's file: RECORD.db holds the rows of one day and is
// archived into a folder under that day's name at the first check of a new
// day. Every write goes through the file's write queue, so a file another
// process holds never stalls the caller; the roll is queued with the rows,
// so a row always lands in the file of its own day.

#include "app/sqlwritequeue.h"

#include <QString>

class OperatorRecordStore
{
public:
    // file: the day's database; archiveFolder: where the days go.
    OperatorRecordStore(const QString &file, const QString &archiveFolder);

    // Queues one row.
    void insert(const QString &time, const QString &level, const QString &text);
    // Queues the removal of every row of the day's file.
    void clear();
    // Queues the archive of the file as endingDay (a free name when that
    // one is taken) and a fresh file with its first row.
    void roll(const QString &endingDay);

    SqlWriteQueue &queue() { return m_queue; }

private:
    QString m_file;
    QString m_archiveFolder;
    SqlWriteQueue m_queue;
};

// Creates the file with its table and first row, on the calling thread (at
// start, before the store exists); whether the table statement succeeded.
bool createRecordDatabase();
