#pragma once
// Reads the result databases of the monitor and writes their temperature
// rows to workbooks. The databases are only ever opened read-only.

#include "tools/heatledger/commandline.h"

#include <QSet>
#include <QString>
#include <stdexcept>

// A fault that ends the run with status 1 (a time or list that does not
// parse, a database that cannot be read, a workbook that cannot be written).
class LedgerError : public std::runtime_error
{
public:
    explicit LedgerError(const QString &what) : std::runtime_error(what.toStdString()) {}
};

// One progress line on standard output, ended by CR LF and flushed at once:
// the monitor reads the output while the tool runs.
void printLine(const QString &line);

class Exporter
{
public:
    explicit Exporter(const LedgerOptions &options) : m_options(options) {}

    // The whole export of the window; throws LedgerError.
    void run();

    // The daily archives in <work>ResStatistics, clipped to the window.
    void exportArchiveFolder();
    // One database, rows whose detection start lies in [from, to].
    void exportDatabase(const QString &path, const QString &from, const QString &to);
    bool hasResultTable(const QString &path);

private:
    QString uniqueWorkbookName(const QString &day);

    LedgerOptions m_options;
    QSet<QString> m_written;   // workbook names written in this run
};
