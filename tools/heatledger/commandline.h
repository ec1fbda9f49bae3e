#pragma once
// The tool's own parser for its single-dash options: "-t" takes two values,
// and a negative number such as "-1" after "-c" is a value, not an option.

#include <QString>
#include <QStringList>

struct LedgerOptions {
    QString startTime;          // "-t" first value, empty when absent
    QString endTime;            // "-t" second value
    qint64 camera = -1;         // "-c"; negative: all cameras
    qint64 group = -1;          // "-d"; negative: all groups
    QString detail;             // "-detail"; empty: no filter
    QString outputDir = QStringLiteral("./");  // "-dir", a prefix of each workbook
    QString workDir = QStringLiteral("./");    // "-w", a prefix of the databases
};

enum class ParseOutcome { Run, Help, Error };

// args excludes the program name. On Error, error holds the reason.
ParseOutcome parseCommandLine(const QStringList &args, LedgerOptions &options, QString &error);

QString usageText();
QString helpText();
