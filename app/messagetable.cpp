/*
 * Keeps the program's texts in one flat array, four languages to each message id, and fills it
 * from a tab-separated file embedded as a Qt resource. loadMessageTable reads the resource,
 * parseMessageFile turns it into checked rows, and the rows are copied into g_messageTable, from
 * which both messageText overloads read. A lookup made before the load, or for an id without a
 * row, gives an empty text. Nothing here locks the table, so the load has to be finished before
 * other threads look up texts.
 */
#include "app/messagefile.h"
#include "app/messagetable.h"

#include "app/params/sysparams.h"

#include <QDebug>
#include <QFile>
#include <QSet>
#include <QTextCodec>

QString g_messageTable[kMessageTableSize];

QString messageText(int id)
{
    return messageText(id, g_languageIndex);
}

QString messageText(int id, int language)
{
    // Each id owns four neighbouring slots: id 5 in language 2 is slot 22. A language outside 0 to
    // 3 would land on another id's texts, so it is tested as well as the table bound.
    const int index = 4 * id + language;
    if (id < 0 || language < 0 || language > 3 || index >= kMessageTableSize)
        return QString();
    return g_messageTable[index];
}

namespace {

const char kHeader[] = "id\tname\tzh-CN\ten\tzh-TW\tja";
const char kResourcePath[] = ":/messages.tsv";

// False on a backslash that starts no known escape.
bool unescape(const QByteArray &field, QString *text)
{
    // Works on bytes, which is sound for UTF-8 because no byte of a multi-byte character equals a
    // backslash.
    QByteArray out;
    out.reserve(field.size());
    for (int i = 0; i < field.size(); ++i) {
        const char c = field.at(i);
        if (c != '\\') {
            out.append(c);
            continue;
        }
        // Steps onto the character after the backslash; a field ending in a lone backslash has
        // none and is refused.
        if (++i == field.size())
            return false;
        switch (field.at(i)) {
        case 't': out.append('\t'); break;
        case 'n': out.append('\n'); break;
        case 'r': out.append('\r'); break;
        case '\\': out.append('\\'); break;
        default: return false;
        }
    }
    *text = QString::fromUtf8(out);
    return true;
}

// A text saved in another encoding would load as replacement characters.
bool isUtf8(const QByteArray &bytes)
{
    // A character cut off at the end of the text is counted in remainingChars, not in
    // invalidChars, so both must be zero.
    QTextCodec::ConverterState state;
    QTextCodec::codecForMib(106)->toUnicode(bytes.constData(), bytes.size(), &state);
    return state.invalidChars == 0 && state.remainingChars == 0;
}

} // namespace

QVector<MessageRow> parseMessageFile(const QByteArray &data, QStringList *problems)
{
    QVector<MessageRow> rows;
    QList<QByteArray> lines = data.split('\n');
    // A file saved with CRLF: a carriage return in a text is always escaped.
    for (QByteArray &line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
    }
    // The comparison is byte for byte, so a byte order mark in front of the header also refuses
    // the whole file.
    if (lines.isEmpty() || lines.first() != kHeader) {
        problems->append(QStringLiteral("message file: the first line is not the header \"%1\"; no message read")
                             .arg(QString::fromLatin1(kHeader).replace(QLatin1Char('\t'), QStringLiteral("\\t"))));
        return rows;
    }
    QSet<int> seen;
    for (int n = 1; n < lines.size(); ++n) {
        const QByteArray &line = lines.at(n);
        if (line.isEmpty())
            continue;
        const QString where = QStringLiteral("message file line %1: ").arg(n + 1);
        const QList<QByteArray> fields = line.split('\t');
        // An unescaped tab inside a text shows up here as a seventh field.
        if (fields.size() != 6) {
            problems->append(where + QStringLiteral("%1 fields instead of 6; row left out").arg(fields.size()));
            continue;
        }
        MessageRow row;
        bool ok = false;
        row.id = fields.at(0).toInt(&ok);
        // The upper bound keeps the row's last slot, 4 * id + 3, inside the table.
        if (!ok || row.id < 0 || row.id >= kMessageTableSize / 4) {
            problems->append(where + QStringLiteral("id \"%1\" is not a number from 0 to %2; row left out")
                                         .arg(QString::fromUtf8(fields.at(0)))
                                         .arg(kMessageTableSize / 4 - 1));
            continue;
        }
        if (seen.contains(row.id)) {
            problems->append(where + QStringLiteral("id %1 repeated; the first row kept").arg(row.id));
            continue;
        }
        row.name = QString::fromUtf8(fields.at(1));
        if (row.name.isEmpty()) {
            problems->append(where + QStringLiteral("id %1 has no name; row left out").arg(row.id));
            continue;
        }
        bool textsOk = true;
        for (int L = 0; L < 4 && textsOk; ++L) {
            if (!isUtf8(fields.at(2 + L))) {
                problems->append(where + QStringLiteral("text %1 of id %2 is not UTF-8; row left out")
                                             .arg(L + 1)
                                             .arg(row.id));
                textsOk = false;
            } else if (!unescape(fields.at(2 + L), &row.texts[L])) {
                problems->append(where + QStringLiteral("text %1 of id %2 has a backslash that is no escape; row left out")
                                             .arg(L + 1)
                                             .arg(row.id));
                textsOk = false;
            }
        }
        if (!textsOk)
            continue;
        // Marked only once the row has passed every check, so a faulty row does not block a later
        // good one with the same id.
        seen.insert(row.id);
        rows.append(row);
    }
    return rows;
}

// Outside any namespace: the resource initialiser is a global symbol.
QByteArray embeddedMessageFile()
{
    Q_INIT_RESOURCE(messages);
    QFile file(QString::fromLatin1(kResourcePath));
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

void loadMessageTable()
{
    static bool loaded = false;
    if (loaded)
        return;
    // Set before the file is read: a failed load is not tried again.
    loaded = true;
    const QByteArray data = embeddedMessageFile();
    if (data.isEmpty()) {
        qCritical().noquote() << "message file" << kResourcePath << "cannot be read: the program shows no texts";
        return;
    }
    QStringList problems;
    const QVector<MessageRow> rows = parseMessageFile(data, &problems);
    for (const QString &problem : problems)
        qCritical().noquote() << problem;
    for (const MessageRow &row : rows) {
        for (int L = 0; L < 4; ++L)
            g_messageTable[4 * row.id + L] = row.texts[L];
    }
}
