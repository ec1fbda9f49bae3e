/*
 * Moves the monitor's parameters between SysParams records and two SQLite files, PARAM.db for the
 * settings and SN.db for the camera serial numbers. loadParams opens both files, replacing an
 * unsound one where it can, then fills liveParams with defaults, stored rows and corrections in
 * that order; workingParams gets defaults only. saveSysParams writes a record back in one
 * transaction, through the same ParamFields mapping of rows to fields that the load uses. The
 * password travels in the record as a salted hash, which is made and checked here too. Captions
 * and start-up records use messageText, so the message table has to be loaded first.
 */
#include "app/params/parametermanager.h"

#include "app/commandrunner.h"
#include "app/filesafety.h"
#include "app/messagetable.h"
#include "app/params/groupswitch.h"
#include "app/params/paramfields.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QThread>
#include <QVector>

#include <cstring>

ParameterManager *g_parameterManager = nullptr;
// Eight camera slots of 100 bytes: a serial number of at most 99 characters and its closing zero.
char g_cameraSerials[8][100] = {};
QString g_inputCaptions[10];
QString g_outputCaptions[10];

namespace {

const char kParamConnection[] = "dbIn";
const char kSerialConnection[] = "dbT";
const char kFactoryParamDb[] = "./paraGroup/default/PARAM.db";
const char kFactorySerialDb[] = "./paraGroup/default/SN.db";

// False for a failed statement as well as for an absent row, so callers treat an unreadable table
// like missing rows. With several rows of one name, the first one returned counts.
bool selectValue(QSqlQuery &q, const QString &name, QString *value)
{
    q.prepare(QStringLiteral("SELECT value FROM sysparam WHERE name = ?"));
    q.addBindValue(name);
    if (!q.exec() || !q.next())
        return false;
    *value = q.value(0).toString();
    return true;
}

bool insertValue(QSqlQuery &q, const QString &name, const QString &value)
{
    q.prepare(QStringLiteral("INSERT INTO sysparam (name, value) VALUES (?, ?)"));
    q.addBindValue(name);
    q.addBindValue(value);
    return q.exec();
}

// ---- password ------------------------------------------------------------

const char kHashMarker[] = "pbkdf2-sha256";
// The count is stored inside each hash, so changing it affects new hashes only; existing ones are
// checked with their own count.
const int kHashIterations = 20000;
// A stored count above this is not taken as a hash, so a doctored row cannot
// make every check take minutes.
const int kMaxHashIterations = 1000000;
// parseHash demands exactly these two sizes. After a change the stored hashes would no longer be
// recognised, and saveSysParams would take their text for a plain password and hash it again.
const int kSaltBytes = 16;
const int kKeyBytes = 32;

struct ParsedHash {
    int iterations = 0;
    QByteArray salt;
    QByteArray key;
};

// Accepts only marker$count$salt$key with every part well formed, and writes to out only on
// success. Whatever it refuses is treated as a plain password by its callers.
bool parseHash(const QString &stored, ParsedHash *out)
{
    const QStringList parts = stored.split(QLatin1Char('$'));
    if (parts.size() != 4 || parts[0] != QLatin1String(kHashMarker))
        return false;
    const QString &count = parts[1];
    // Nine digits give at most 999999999, which fits an int, so toInt below cannot overflow. The
    // digit test that follows keeps out signs and blanks, which toInt would accept.
    if (count.isEmpty() || count.size() > 9)
        return false;
    for (QChar ch : count)
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9'))
            return false;
    const int iterations = count.toInt();
    if (iterations < 1 || iterations > kMaxHashIterations)
        return false;
    // Without the abort flag the decoder skips foreign characters, and a damaged text could still
    // yield bytes.
    const auto strict = QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors;
    const auto salt = QByteArray::fromBase64Encoding(parts[2].toLatin1(), strict);
    const auto key = QByteArray::fromBase64Encoding(parts[3].toLatin1(), strict);
    if (!salt || !key || salt.decoded.size() != kSaltBytes || key.decoded.size() != kKeyBytes)
        return false;
    out->iterations = iterations;
    out->salt = salt.decoded;
    out->key = key.decoded;
    return true;
}

QByteArray deriveKey(const QString &password, const QByteArray &salt, int iterations)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(),
                                              salt, iterations, kKeyBytes);
}

// Gathers the differences of all bytes instead of stopping at the first, so the time taken does
// not tell how many leading bytes were right. Only a difference in length returns early.
bool constantTimeEqual(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    for (int i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

// Copies the factory file in place of the missing one. True when the file is
// there afterwards.
bool recoverFromFactory(const char *factory, const QString &target, const QString &requiredTable)
{
    QString why;
    // The factory file is checked before the target is removed, so an unusable factory copy does
    // not cost the file that is there.
    const DatabaseFileState state = checkDatabaseFile(QString::fromLatin1(factory), requiredTable, &why);
    if (state == DatabaseFileState::Missing) {
        qCritical().noquote() << "factory copy" << factory << "is missing; going on with defaults";
        return false;
    }
    if (state == DatabaseFileState::Broken) {
        qCritical().noquote() << "factory copy" << factory << why << "; going on with defaults";
        return false;
    }
    QFile::remove(target);
    if (!QFile::copy(QString::fromLatin1(factory), target)) {
        qCritical().noquote() << "cannot copy" << factory << "to" << target;
        return false;
    }
    // The copy takes over the permissions of the factory file, which may be read-only, while the
    // working database must be writable.
    QFile::setPermissions(target, QFile::permissions(target) | QFileDevice::WriteOwner);
    // Gets the copy onto the disk before the caller asks for a reboot.
    runSystemCommand(QStringLiteral("sync"), {});
    return QFile::exists(target);
}

void ensureSysparamTable(QSqlQuery &q)
{
    // The name column carries no unique key, so it is left to the code to keep one row per name:
    // saveSysParams updates first and inserts only when no row matched.
    if (!q.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS sysparam (name TEXT, value TEXT)")))
        qCritical() << "cannot create table sysparam:" << q.lastError().text();
}

} // namespace

// ---- ParameterManager -----------------------------------------------------

ParameterManager *ParameterManager::instance()
{
    if (!g_parameterManager)
        g_parameterManager = new ParameterManager(nullptr);
    return g_parameterManager;
}

ParameterManager::ParameterManager(QObject *parent)
    : QObject(parent)
{
}

// A file that is not a sound database is kept aside for inspection and
// treated as missing, so the recovery below takes over.
void ParameterManager::setAsideIfBroken(const QString &file, const QString &requiredTable)
{
    QString why;
    // A missing file is not Broken and passes here; openDatabases tests for existence afterwards
    // and so handles missing and set-aside files alike.
    if (checkDatabaseFile(file, requiredTable, &why) != DatabaseFileState::Broken)
        return;
    const QString moved = moveAsideBrokenFile(file);
    if (moved.isEmpty()) {
        qCritical().noquote() << file << why << "and cannot be moved aside";
        // The unsound file is still in place under its name. The flag keeps openDatabases from
        // restoring over it and loadSysParams from adding rows to it.
        if (file == QLatin1String("PARAM.db"))
            paramFileError = true;
        return;
    }
    qCritical().noquote() << file << why << "- kept as" << moved;
    startupRecords << messageText(MSG_REC_FILE_MOVED_ASIDE).arg(file, moved);
    if (file == QLatin1String("PARAM.db"))
        paramKeptAs = moved;
}

void ParameterManager::openDatabases()
{
    paramFileError = false;
    paramKeptAs.clear();
    // Before anything reads PARAM.db or sysadd.txt: a group switch a kill
    // cut off is undone or completed, and the two files made to agree.
    GroupSwitch::repairAtStart(QDir::current(), QDir(QStringLiteral("paraGroup")));
    setAsideIfBroken(QStringLiteral("PARAM.db"), QStringLiteral("sysparam"));
    // Also entered when the broken file has just been moved aside. After a successful restore the
    // reboot command is given, but the rest of this method still runs.
    if (!paramFileError && !QFile::exists(QStringLiteral("PARAM.db"))) {
        qCritical() << "PARAM.db is missing; restoring the factory copy";
        if (recoverFromFactory(kFactoryParamDb, QStringLiteral("PARAM.db"), QStringLiteral("sysparam")))
            runSystemCommand(QStringLiteral("reboot"), {});
        else
            paramFileError = true;
    }
    if (paramFileError) {
        // A file moved aside without a factory copy to follow it counts as having no sound file,
        // so the two marks are not set together.
        paramKeptAs.clear();
        qCritical() << "no sound PARAM.db: running on the built-in defaults, detection held until the operator confirms";
    } else if (!paramKeptAs.isEmpty()) {
        qCritical() << "PARAM.db replaced by the factory copy: detection held until the operator confirms";
    }
    QSqlDatabase paramDb = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QLatin1String(kParamConnection));
    paramDb.setDatabaseName(QStringLiteral("PARAM.db"));
    // SQLite creates a file that does not exist, so with no factory copy an empty PARAM.db can
    // come into being here; paramFileError is what marks it as no real one.
    if (!paramDb.open())
        qCritical() << "cannot open PARAM.db:" << paramDb.lastError().text();
    paramQuery = QSqlQuery(paramDb);
    // By its full name: the queue opens the file again for every write.
    const QString paramFile = QFileInfo(QStringLiteral("PARAM.db")).absoluteFilePath();
    // A queue that already serves this file is kept; only a change of the path replaces it.
    if (!m_paramWriteQueue || m_paramWriteQueue->file() != paramFile)
        m_paramWriteQueue = std::make_unique<SqlWriteQueue>(paramFile);

    // A missing SN.db is taken from the factory copy before it is opened, so
    // the bindings can be stored from the first run on.
    setAsideIfBroken(QStringLiteral("SN.db"), QString());
    // Less strict than for PARAM.db: neither a reboot nor an error mark follows, because
    // loadCameraSerials creates a missing table and its rows itself.
    if (!QFile::exists(QStringLiteral("SN.db"))) {
        qWarning() << "SN.db is missing; taking the factory copy";
        recoverFromFactory(kFactorySerialDb, QStringLiteral("SN.db"), QString());
    }
    QSqlDatabase serialDb = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QLatin1String(kSerialConnection));
    serialDb.setDatabaseName(QStringLiteral("SN.db"));
    if (!serialDb.open()) {
        qCritical() << "cannot open SN.db:" << serialDb.lastError().text();
        if (recoverFromFactory(kFactorySerialDb, QStringLiteral("SN.db"), QString())) {
            QThread::msleep(1000);
            runSystemCommand(QStringLiteral("reboot"), {});
        }
    }
    serialQuery = QSqlQuery(serialDb);
}

void ParameterManager::loadParams()
{
    openDatabases();
    liveParams = new SysParams;
    // The defaults must come first: loadSysParams leaves a field alone when its row is missing.
    initSysParamDefaults(liveParams);
    // Default rows go only into a sound file: an empty stand-in that gained
    // a few rows would pass for a good one at the next start.
    loadSysParams(liveParams, paramQuery, !paramFileError);
    loadCameraSerials(liveParams, serialQuery);
    workingParams = new SysParams;
    initSysParamDefaults(workingParams);
}

SqlWriteQueue &ParameterManager::paramWriteQueue()
{
    // Covers a call made before openDatabases, which later finds the same path and keeps this
    // queue.
    if (!m_paramWriteQueue)
        m_paramWriteQueue = std::make_unique<SqlWriteQueue>(QFileInfo(QStringLiteral("PARAM.db")).absoluteFilePath());
    return *m_paramWriteQueue;
}

void ParameterManager::closeParamDb()
{
    // The query is dropped first because it still holds the connection. The false below keeps the
    // lookup from opening a closed database just to close it. paramQuery is of no use until
    // openDatabases sets it again.
    paramQuery = QSqlQuery();
    QSqlDatabase::database(QLatin1String(kParamConnection), false).close();
}

// ---- load and save ----------------------------------------------------------

int readParamGroupIndex()
{
    QFile groupFile(QStringLiteral("sysadd.txt"));
    if (!groupFile.open(QIODevice::ReadOnly)) {
        // Only a missing file is created; one that exists but cannot be opened is left as it is,
        // and group 0 is used.
        if (!groupFile.exists())
            writeStateFile(QStringLiteral("sysadd.txt"), "0");
        return 0;
    }
    // Only the first word counts: "2" followed by a line feed gives 2, while "abc", "-1" and an
    // empty file fall back to 0.
    const QString text = QString::fromLatin1(groupFile.read(64)).trimmed();
    const QString first = text.section(QRegularExpression(QStringLiteral("\\s+")), 0, 0);
    bool ok = false;
    const int index = first.toInt(&ok);
    if (!ok || index < 0) {
        qWarning().noquote() << "sysadd.txt holds" << text.left(20) << "- not a group number; using group 0";
        return 0;
    }
    // Only a position of the group list names a group (as the switch picks it).
    const int groups = QDir(QStringLiteral("./paraGroup")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size();
    // With three groups the indexes 0 to 2 pass and 3 becomes 0. Index 0 passes even when there is
    // no group at all, being the fallback itself.
    if (index >= groups && index != 0) {
        qWarning().noquote() << "sysadd.txt names group" << index << "but there are" << groups << "groups; using group 0";
        return 0;
    }
    return index;
}

// Applies the rows in loadOrder, so a field fed by several rows ends up with the value of the last
// one. The caller must have filled p beforehand, because fields of missing rows are not touched.
// Besides p it also changes g_languageIndex and the captions.
void loadSysParams(SysParams *p, QSqlQuery query, bool insertMissingRows)
{
    p->paramGroupIndex = readParamGroupIndex();
    // Where each field was read from (the last place, for a field read
    // from several), to name a value the corrections change.
    QHash<const int32_t *, QPair<QString, int>> readFrom;

    using ParamFields::Use;
    for (const QString &row : ParamFields::loadOrder()) {
        QString text;
        if (!selectValue(query, row, &text)) {
            // The default goes only into the file, for the next load; in this run the field keeps
            // the value the caller gave it.
            const QString def = ParamFields::rowInsertedWhenMissing(row);
            if (insertMissingRows && !def.isEmpty() && !insertValue(query, row, def))
                qWarning().noquote() << "PARAM.db: cannot insert default row" << row << query.lastError().text();
            continue;
        }
        if (ParamFields::textFieldOf(row)) {
            const QByteArray latin = text.toLatin1();
            // One byte is kept for the closing zero; a longer text is ignored and the password
            // already in p stays.
            if (latin.size() < int(sizeof(p->password))) {
                std::memset(p->password, 0, sizeof(p->password));
                std::memcpy(p->password, latin.constData(), size_t(latin.size()));
            }
            continue;
        }
        const QVector<int32_t *> fields = ParamFields::rowWords(p, row, Use::Load);
        const QStringList values = text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        // The fields set the count, not the text: three fields and the text "5 x" load as 5, 0 and
        // 0, and surplus values are ignored. A value that is missing or no number therefore
        // becomes 0, not the default, before the corrections see it.
        for (int i = 0; i < fields.size(); ++i) {
            bool ok = false;
            const int v = i < values.size() ? values[i].toInt(&ok) : 0;
            *fields[i] = ok ? v : 0;
            readFrom.insert(fields[i], qMakePair(row, i + 1));
        }
    }

    // A copy from before the corrections, to tell afterwards which values they changed.
    // g_languageIndex lies outside the record and needs a copy of its own.
    const SysParams stored = *p;
    const int storedLanguage = g_languageIndex;
    applyLoadCorrections(p);
    // Sorted by row name and position, so the values of one row are reported in their order, which
    // the hash readFrom does not give.
    QMap<QPair<QString, int>, QString> corrected;
    for (auto it = readFrom.cbegin(); it != readFrom.cend(); ++it) {
        const int32_t *field = it.key();
        // The field's byte distance from the start of the record finds the same field in the
        // stored copy. For g_languageIndex the distance means nothing and is not used.
        const std::ptrdiff_t offset = reinterpret_cast<const char *>(field) - reinterpret_cast<const char *>(p);
        const int32_t was = field == &g_languageIndex
                                ? storedLanguage
                                : *reinterpret_cast<const int32_t *>(reinterpret_cast<const char *>(&stored) + offset);
        if (was != *field)
            corrected.insert(it.value(), QStringLiteral("PARAM.db: row %1, value %2: %3 corrected to %4")
                                             .arg(it.value().first)
                                             .arg(it.value().second)
                                             .arg(was)
                                             .arg(*field));
    }
    // In the order of the rows, one line per value.
    for (const QString &row : ParamFields::loadOrder())
        for (auto it = corrected.cbegin(); it != corrected.cend(); ++it)
            if (it.key().first == row)
                qWarning().noquote() << it.value();
    // Must follow the corrections, since the captions depend on the machine type and the language,
    // and both may just have changed.
    fillIoCaptions(p);
}

void fillIoCaptions(const SysParams *p)
{
    QFile names(QStringLiteral("name.txt"));
    if (names.open(QIODevice::ReadOnly))
        return; // operator-supplied names; the lamps keep their own
    // Clears all ten, because the machine types below fill only the first five; for an unknown
    // type all captions stay empty.
    for (int i = 0; i < 10; ++i) {
        g_inputCaptions[i].clear();
        g_outputCaptions[i].clear();
    }
    auto m = [](int id) { return messageText(id); };
    switch (p->machineType) {
    case 0: {
        const int in[5] = {MSG_SIGNAL_MOLD_OPEN, MSG_SIGNAL_SAFETY_DOOR, MSG_SIGNAL_EJECTOR_BACK,
                           MSG_SIGNAL_RESERVED, MSG_SIGNAL_RESERVED};
        for (int i = 0; i < 5; ++i)
            g_inputCaptions[i] = m(in[i]);
        g_outputCaptions[0] = m(MSG_SIGNAL_CLAMP);
        g_outputCaptions[1] = m(MSG_SIGNAL_EJECTOR);
        g_outputCaptions[2] = m(MSG_SIGNAL_ALARM);
        g_outputCaptions[3] = QStringLiteral(" N4 ");
        g_outputCaptions[4] = QStringLiteral(" N5 ");
        break;
    }
    case 1: {
        const int in[5] = {MSG_SIGNAL_MOLD_OPEN, MSG_SIGNAL_SAFETY_DOOR, MSG_LEFT_MOLD,
                           MSG_RIGHT_MOLD, MSG_SIGNAL_RESERVED};
        const int out[5] = {MSG_SIGNAL_CLAMP, MSG_TRANSFER_MOLD, MSG_SIGNAL_ALARM,
                            MSG_SIGNAL_RESERVED, MSG_SIGNAL_RESERVED};
        for (int i = 0; i < 5; ++i) {
            g_inputCaptions[i] = m(in[i]);
            g_outputCaptions[i] = m(out[i]);
        }
        break;
    }
    case 2: {
        const int in[5] = {MSG_SHIFT_LEFT_STOP, MSG_RESET_KEY, MSG_START_KEY,
                           MSG_SHIFT_RIGHT_STOP, MSG_SIGNAL_RESERVED};
        const int out[5] = {MSG_TRANSFER_MOLD, MSG_SIGNAL_EJECTOR, MSG_SIGNAL_ALARM,
                            MSG_SIGNAL_RESERVED, MSG_SIGNAL_RESERVED};
        for (int i = 0; i < 5; ++i) {
            g_inputCaptions[i] = m(in[i]);
            g_outputCaptions[i] = m(out[i]);
        }
        break;
    }
    default:
        break;
    }
}

void loadCameraSerials(SysParams *p, QSqlQuery query)
{
    // Counts the slots with an accepted serial number, not the rows found.
    p->cameraSerialCount = 0;
    bool tableChecked = false;
    for (int slot = 0; slot < 8; ++slot) {
        const QString name = QStringLiteral("serialNB%1").arg(slot);
        std::memset(g_cameraSerials[slot], 0, sizeof(g_cameraSerials[slot]));
        QString text;
        if (selectValue(query, name, &text)) {
            const QByteArray latin = text.toLatin1();
            // Serial numbers of 9 to 99 characters are accepted. The stored placeholder "0" is too
            // short, so its slot stays an empty text and is not counted.
            if (latin.size() >= 9 && latin.size() <= 99) {
                std::memcpy(g_cameraSerials[slot], latin.constData(), size_t(latin.size()));
                ++p->cameraSerialCount;
            }
        } else {
            std::strcpy(g_cameraSerials[slot], "0");
            // selectValue also fails when the whole table is absent, so the first missing row
            // triggers the check; once per call is enough.
            if (!tableChecked) {
                // An SN.db without its table would lose every binding.
                ensureSysparamTable(query);
                tableChecked = true;
            }
            if (!insertValue(query, name, QStringLiteral("0")))
                qWarning().noquote() << "SN.db: cannot insert" << name << query.lastError().text();
        }
        qInfo().noquote() << QStringLiteral("相机槽%1序列号:").arg(slot) << g_cameraSerials[slot];
    }
}

// Writes every row of saveOrder or none, and returns false when the rows were left as they were.
// BEGIN IMMEDIATE takes the write lock at once, so a competing writer is met before any row
// changes. The query's connection must not already be inside a transaction.
bool saveSysParams(SysParams *p, QSqlQuery query)
{
    // A plain password is replaced by its hash in the caller's record too, so the next save finds
    // a hash and does not hash it again.
    if (!isHashedPassword(QString::fromLatin1(p->password))) {
        const QByteArray hashed = hashUserPassword(QString::fromLatin1(p->password)).toLatin1();
        std::memset(p->password, 0, sizeof(p->password));
        std::memcpy(p->password, hashed.constData(), size_t(qMin(hashed.size(), int(sizeof(p->password)) - 1)));
    }

    // One transaction on the query's own connection: a failed statement or a
    // kill half-way leaves the rows as they were, never a mix of two records.
    if (!query.exec(QStringLiteral("BEGIN IMMEDIATE"))) {
        qCritical().noquote() << "PARAM.db: cannot start the save:" << query.lastError().text();
        return false;
    }
    // Inside the transaction, so a rollback also takes back a table created here.
    ensureSysparamTable(query);

    bool ok = true;
    for (const QString &row : ParamFields::saveOrder()) {
        QString value;
        if (ParamFields::textFieldOf(row)) {
            value = QString::fromLatin1(p->password);
        } else {
            // Joined by single blanks, the form loadSysParams splits again: the fields 1, 20 and
            // 300 are stored as "1 20 300".
            QStringList parts;
            for (const int32_t *field : ParamFields::rowWords(p, row, ParamFields::Use::Save))
                parts << QString::number(*field);
            value = parts.join(QLatin1Char(' '));
        }
        query.prepare(QStringLiteral("UPDATE sysparam SET value = ? WHERE name = ?"));
        query.addBindValue(value);
        query.addBindValue(row);
        if (!query.exec()) {
            qCritical().noquote() << "PARAM.db: cannot update" << row << query.lastError().text();
            ok = false;
            break;
        }
        // SQLite counts matched rows even when the value is the same, so zero means that the row
        // does not exist.
        if (query.numRowsAffected() == 0) {
            qCritical().noquote() << "PARAM.db: row" << row << "was missing; inserting it";
            if (!insertValue(query, row, value)) {
                qCritical().noquote() << "PARAM.db: cannot insert" << row << query.lastError().text();
                ok = false;
                break;
            }
        }
    }

    // Resets the last row statement, so that it is no longer active when the transaction ends.
    query.finish();
    if (ok && !query.exec(QStringLiteral("COMMIT"))) {
        qCritical().noquote() << "PARAM.db: cannot commit the parameters:" << query.lastError().text();
        ok = false;
    }
    // Also runs after a failed COMMIT, which can leave the transaction open; the next BEGIN on
    // this connection would then fail.
    if (!ok && !query.exec(QStringLiteral("ROLLBACK")))
        qCritical().noquote() << "PARAM.db: cannot roll back:" << query.lastError().text();
    return ok;
}

void saveParamGroupIndex(SysParams *p)
{
    // The same form GroupSwitch writes, a decimal number and a line feed. It lies outside the
    // transaction of saveSysParams.
    writeStateFile(QStringLiteral("sysadd.txt"), QByteArray::number(p->paramGroupIndex) + "\n");
}

// ---- password ------------------------------------------------------------

QString hashUserPassword(const QString &password)
{
    // The 16 bytes are filled as four 32-bit words, so the salt size must stay a multiple of four.
    // A new salt for every call gives the same password a different text each time, so two hashes
    // cannot be compared directly.
    QByteArray salt(kSaltBytes, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(salt.data()), kSaltBytes / 4);
    const QByteArray key = deriveKey(password, salt, kHashIterations);
    // With a five-digit count the text has 89 characters: 13 for the marker, 5 for the count, 24
    // for the salt, 44 for the key and 3 separators. The password field must hold them and a
    // closing zero.
    return QStringLiteral("%1$%2$%3$%4")
        .arg(QLatin1String(kHashMarker))
        .arg(kHashIterations)
        .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(key.toBase64()));
}

bool isHashedPassword(const QString &stored)
{
    ParsedHash parsed;
    return parseHash(stored, &parsed);
}

bool checkUserPassword(const QString &typed, const QString &stored)
{
    ParsedHash parsed;
    // The salt and count come from the stored text, not from the constants, so hashes made with
    // another count still match.
    if (parseHash(stored, &parsed))
        return constantTimeEqual(deriveKey(typed, parsed.salt, parsed.iterations), parsed.key);
    // A stored text that is no hash is compared as the plain password; the next saveSysParams
    // turns it into a hash.
    return typed == stored;
}
