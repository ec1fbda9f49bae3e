#include "records/statisticsdata.h"

#include "app/appglobals.h"
#include "app/commandrunner.h"
#include "app/filesafety.h"
#include "app/messagetable.h"
#include "app/params/sysparams.h"
#include "app/sqlwritequeue.h"
#include "records/recordclock.h"
#include "records/temperaturechartdata.h"
#include "uikit/messagebox.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QCoreApplication>

StatisticsData *g_statisticsData = nullptr;
int g_statisticsEnabled = 0;

namespace {

const QString kDatabaseFile = QStringLiteral("ResStatistics.db");
const QString kRollTimeFile = QStringLiteral("restime.txt");
// When the statistics database last made the program ask for a reboot.
const QString kRebootMarkerFile = QStringLiteral("ResStatisticsReboot.txt");

const char kCreateResStatistics[] =
    "CREATE TABLE IF NOT EXISTS resstatistics(name TEXT PRIMARY KEY, value1 TEXT, value2 TEXT)";

const char kCreateResReport[] =
    "CREATE TABLE IF NOT EXISTS res_report(idx                INTEGER PRIMARY KEY,"
    "roundstart         VARCHAR(32) NOT NULL,detectstart        VARCHAR(32) NOT NULL,"
    "idx_camera         INT NOT NULL,idx_detect         INT NOT NULL,"
    "roi_detail         TEXT NOT NULL,roi_result         TEXT NOT NULL,"
    "result             tinyint NOT NULL,description        TEXT)";

void resetRecord(StatisticsCounts &r)
{
    r.value1 = QList<int>::fromVector(QVector<int>(24, 0));
    r.value2 = QList<int>::fromVector(QVector<int>(24, 0));
}

// Up to 24 whitespace-separated numbers; a word that is no number counts 0.
QList<int> parseHours(const QString &text)
{
    QList<int> hours = QList<int>::fromVector(QVector<int>(24, 0));
    const QStringList words = text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    for (int i = 0; i < words.size() && i < 24; ++i)
        hours[i] = words.at(i).toInt();
    return hours;
}

// Each number followed by one blank, as the table has always held them.
QString hoursText(const QList<int> &hours)
{
    QString text;
    for (int i = 0; i < 24; ++i)
        text += QString::number(hours.value(i)) + QLatin1Char(' ');
    return text;
}

QString recordName(int camera, int group)
{
    return QStringLiteral("C%1_D%2").arg(camera).arg(group);
}

// The records in load and save order: cameras in use, then the sum (8);
// within each, the groups in use, then the camera's own record (8).
QList<QPair<int, int>> recordOrder()
{
    QList<QPair<int, int>> order;
    QList<int> cameras;
    for (int c = 0; c < qBound(0, g_cameraCount, 8); ++c)
        cameras << c;
    cameras << 8;
    for (int c : cameras) {
        for (int g = 0; g < qBound(0, g_detectGroupCount, 8); ++g)
            order << qMakePair(c, g);
        order << qMakePair(c, 8);
    }
    return order;
}

// The operator is told before the reboot.
void showStatisticsFileError()
{
    Warnbox box(nullptr);
    box.setText(messageText(MSG_STATISTICS_FILE_ERROR));
    box.exec();
}

QString g_statisticsFolder = QStringLiteral("./ResStatistics");

QString statisticsFolder()
{
    return QDir(g_statisticsFolder).absolutePath();
}

SqlWriteQueue *g_resultsQueue = nullptr;

void dropResultsQueue()
{
    // Gives a held file its short grace and logs what stays unwritten.
    delete g_resultsQueue;
    g_resultsQueue = nullptr;
}

} // namespace

SqlWriteQueue &resultsWriteQueue()
{
    if (!g_resultsQueue) {
        g_resultsQueue = new SqlWriteQueue(kDatabaseFile, {{QString::fromLatin1(kCreateResReport), {}},
                                                           {QString::fromLatin1(kCreateResStatistics), {}}});
        qAddPostRoutine(dropResultsQueue);
    }
    return *g_resultsQueue;
}

void StatisticsData::setFolder(const QString &folder)
{
    g_statisticsFolder = folder;
}

bool createResReportTable()
{
    const QString name = QStringLiteral("createResDB");
    QSqlDatabase db = QSqlDatabase::contains(name) ? QSqlDatabase::database(name, false)
                                                   : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(kDatabaseFile);
    if (!db.open())
        return false;
    bool ran = false;
    {
        QSqlQuery q(db);
        ran = q.exec(QString::fromLatin1(kCreateResReport));
        q.clear();
    }
    db.close();
    return ran;
}

StatisticsData::StatisticsData()
{
    resetCounts(live);
    // CREATE TABLE IF NOT EXISTS leaves a file that has the table as it is.
    createResReportTable();

    const QString name = QStringLiteral("dbResStatistics");
    db = QSqlDatabase::contains(name) ? QSqlDatabase::database(name, false)
                                      : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(kDatabaseFile);
    if (!db.isOpen() && !db.open())
        reportOpenFailure();
    else
        QFile::remove(kRebootMarkerFile);
    query = QSqlQuery(db);
    loadCounts(live);
    query = QSqlQuery();
    db.close();
    loadRollTime();
}

void StatisticsData::reportOpenFailure()
{
    qWarning().noquote() << "统计数据库打不开:" << db.lastError().text();
    const qint64 now = recordsNow().toSecsSinceEpoch();
    qint64 last = 0;
    QFile marker(kRebootMarkerFile);
    if (marker.open(QIODevice::ReadOnly))
        last = marker.readAll().trimmed().toLongLong();
    marker.close();
    const bool rebootedLately = last > 0 && now >= last && now - last < kRebootGuardSeconds;

    showStatisticsFileError();

    if (rebootedLately) {
        // The reboot did not mend the file: another one would only loop.
        qWarning() << "统计数据库重启后仍打不开，不再重启，本次运行不保存统计";
        return;
    }
    if (!writeStateFile(marker.fileName(), QByteArray::number(now))) {
        qWarning() << "重启记录写不进去，不重启，本次运行不保存统计";
        return;
    }
    runSystemCommand(QStringLiteral("reboot"), {});
}

void StatisticsData::resetCounts(AllStatisticsCounts &counts)
{
    resetRecord(counts);
    counts.detects.clear();
    for (int g = 0; g < 8; ++g) {
        StatisticsCounts s;
        resetRecord(s);
        counts.detects << s;
    }
    counts.cameras.clear();
    for (int c = 0; c < 8; ++c) {
        CameraStatisticsCounts camera;
        resetRecord(camera);
        camera.detects = counts.detects;
        counts.cameras << camera;
    }
}

StatisticsCounts &StatisticsData::record(AllStatisticsCounts &counts, int camera, int group)
{
    CameraStatisticsCounts &cameraRecord = camera == 8 ? static_cast<CameraStatisticsCounts &>(counts)
                                                       : counts.cameras[qBound(0, camera, 7)];
    if (group == 8)
        return cameraRecord;
    return cameraRecord.detects[qBound(0, group, 7)];
}

void StatisticsData::loadCounts(AllStatisticsCounts &target)
{
    resetCounts(target);
    if (!db.isOpen())
        return;
    QSqlQuery q(db);
    for (const QPair<int, int> &cg : recordOrder()) {
        q.prepare(QStringLiteral("select value1 ,value2 from resstatistics where name=?"));
        q.addBindValue(recordName(cg.first, cg.second));
        if (!q.exec() || !q.next())
            continue;
        StatisticsCounts &r = record(target, cg.first, cg.second);
        r.value1 = parseHours(q.value(0).toString());
        r.value2 = parseHours(q.value(1).toString());
    }
}

bool StatisticsData::saveCounts(const AllStatisticsCounts &counts)
{
    AllStatisticsCounts copy = counts;
    // A fresh file (first start, every roll) has no such table; without it
    // the counts would be lost at the next start. One transaction for all
    // records, written by the queue's thread: a held file never stalls the
    // cycle, and a newer snapshot replaces one still waiting.
    SqlWriteQueue::Batch batch;
    batch.append({QString::fromLatin1(kCreateResStatistics), {}});
    for (const QPair<int, int> &cg : recordOrder()) {
        const StatisticsCounts &r = record(copy, cg.first, cg.second);
        const QString name = recordName(cg.first, cg.second);
        const QString ok = hoursText(r.value1);
        const QString ng = hoursText(r.value2);
        batch.append({QStringLiteral("update resstatistics set value1 = ?,value2 = ? where name =?"), {ok, ng, name}});
        batch.append({QStringLiteral("insert into resstatistics (name, value1, value2) select ?, ?, ? "
                                     "where not exists (select 1 from resstatistics where name = ?)"),
                      {name, ok, ng, name}});
    }
    resultsWriteQueue().write(batch, QStringLiteral("resstatistics"), {QStringLiteral("hourly statistics snapshots"), 1});
    return true;
}

bool StatisticsData::addCount(int hour, bool ok, int camera, int group)
{
    checkDayRollover();
    StatisticsCounts &r = record(live, camera, group);
    const int h = qBound(0, hour, 23);
    if (ok)
        r.value1[h] += 1;
    else
        r.value2[h] += 1;
    saveCounts(live);
    return true;
}

void StatisticsData::checkDayRollover()
{
    const QDateTime now = recordsNow();
    const QDateTime old = QDateTime::fromSecsSinceEpoch(rollTime);
    if (now.date() == old.date())
        return;
    rollDay();
    rollTime = quint32(QDateTime(now.date(), QTime(8, 0, 0, 0)).toSecsSinceEpoch());
    writeRollTime();
}

void StatisticsData::rollDay()
{
    if (db.isOpen()) {
        query = QSqlQuery();
        db.close();
    }
    const QString folder = statisticsFolder();
    const QString day = dayText;
    qInfo().noquote() << QStringLiteral("%1/%2.db").arg(folder, day);
    // On the queue's thread, after every row of the ending day and before
    // every row of the new one. A name already taken (the clock set back
    // brought the day twice) gets a suffix rather than failing every roll.
    resultsWriteQueue().withFileClosed([folder, day]() {
        QDir().mkpath(folder);
        QString error;
        const QString target = archiveDayDatabase(kDatabaseFile, folder, day, &error);
        if (target.isEmpty()) {
            qInfo() << "fail rename";
            qWarning().noquote() << QStringLiteral("%1 cannot be archived as %2/%3.db: %4").arg(kDatabaseFile, folder, day, error);
            return;
        }
        qInfo().noquote() << QStringLiteral("rename %1.db success").arg(QFileInfo(target).completeBaseName());
    }, QStringLiteral("day archives"));
    if (g_temperatureChartData) {
        g_temperatureChartData->clearTodayResults();
        g_temperatureChartData->clearTodaySeries();
    }
    // The ending day's counts are in its archive; the new file counts the
    // new day from zero (counting on would add earlier days into its hours).
    resetCounts(live);
    dayText = recordsNow().date().toString(QStringLiteral("yyyy-MM-dd"));
}

QDate StatisticsData::oldestRowDay()
{
    QDate day;
    if (!db.isOpen() && !db.open())
        return day;
    {
        QSqlQuery q(db);
        if (q.exec(QStringLiteral("select min(roundstart) from res_report")) && q.next())
            day = QDate::fromString(q.value(0).toString().left(10), QStringLiteral("yyyy-MM-dd"));
    }
    db.close();
    return day;
}

void StatisticsData::loadRollTime()
{
    QFile file(kRollTimeFile);
    if (file.open(QIODevice::ReadOnly)) {
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("\\d+")).match(QString::fromLatin1(file.readAll()));
        bool ok = false;
        rollTime = m.hasMatch() ? m.captured(0).toUInt(&ok) : 0;
        if (!ok)
            rollTime = 0;
    } else {
        // No roll time yet: the file is today's unless it holds rows of an
        // earlier day. (Taking yesterday before 08:00 archived a first
        // start's empty file at once, under its loader's feet.)
        QDate day = recordsNow().date();
        const QDate oldest = oldestRowDay();
        if (oldest.isValid() && oldest < day)
            day = oldest;
        rollTime = quint32(QDateTime(day, QTime(8, 0, 0, 0)).toSecsSinceEpoch());
        writeRollTime();
    }
    dayText = QDateTime::fromSecsSinceEpoch(rollTime).date().toString(QStringLiteral("yyyy-MM-dd"));
}

void StatisticsData::writeRollTime()
{
    writeStateFile(kRollTimeFile, QByteArray::number(rollTime));
}
