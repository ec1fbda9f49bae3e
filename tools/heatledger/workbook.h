#pragma once
// The workbook of one database: sheet "Sheet1", a header row and one row per
// temperature-alarm region.

#include <QDate>
#include <QList>
#include <QString>
#include <QTime>

struct LedgerRow {
    QDate date;
    QTime time;          // whole seconds
    qint64 camera = 0;
    qint64 group = 0;
    qint64 region = 0;   // 1-based region position
    qint64 lowerLimit = 0;
    qint64 upperLimit = 0;
    qint64 value = 0;
    qint64 result = 0;
};

// Characters above code 127 count twice, as they take two cells on screen.
int displayLength(const QString &text);

// The nine column widths: the longest text of header or cell plus 4.
QList<double> columnWidths(const QList<LedgerRow> &rows);

// Writes the workbook; false with a reason when the file cannot be made.
bool writeWorkbook(const QString &path, const QList<LedgerRow> &rows, QString &error);
