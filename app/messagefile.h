#pragma once
// The message file read row by row (app/messages.tsv and files like it).

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

// One row of the message file: the id, its name here and its four texts.
struct MessageRow {
    int id = -1;
    QString name;
    QString texts[4];
};

// The rows of a message file (UTF-8, tab-separated, a header row first; \t
// \n \r and \\ stand for tab, line feed, carriage return and backslash).
// A row that cannot be read is left out and described in problems.
QVector<MessageRow> parseMessageFile(const QByteArray &data, QStringList *problems);
// The message file the build embeds.
QByteArray embeddedMessageFile();
