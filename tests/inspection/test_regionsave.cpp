// Saving region sets as one transaction against what the file held: a
// refused save kept for the next one, a failed one given back, saves queued
// while another process holds the file, and which rows a save may touch.

#include "app/appglobals.h"
#include "app/messagetable.h"
#include "app/sqlwritequeue.h"
#include "inspection/cammersingleton.h"
#include "inspection/regionsave.h"
#include "inspection/roishapes.h"
#include "tests/common/databaselock.h"
#include "tests/common/testsupport.h"
#include "tests/inspection/paramdbfixture.h"

#include <QRegularExpression>

class TestRegionSave : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void aRefusedSaveIsKeptAndTheNextWritesOverTheFile();
    void aFailedSaveIsKeptForTheNext();
    void savesQueuedWhileTheFileIsHeldAreMadeInOrder();
    void rowsOfAGroup_data();
    void rowsOfAGroup();
};

void TestRegionSave::initTestCase()
{
    loadMessageTable();
    g_maxTemplateCount = 1;  // the frames here need no template slots
}

// The refused save names the group another program changed; the set keeps
// the edit as unsaved, and the next save (the operator told) writes it over
// the file's row, still leaving the groups it does not write.
void TestRegionSave::aRefusedSaveIsKeptAndTheNextWritesOverTheFile()
{
    ParamDb db;
    createTable(db);
    db.putGroupWithRect(0, "10 10 60 60");
    db.putGroupWithRect(2, "20 20 70 70");
    auto view = makeView();
    CammerSingleton set(0);
    set.load(db.query(), view);
    db.exec("UPDATE cammer0 SET value = '3 25 100 0 1 0 0 40 40 90 90' WHERE name = 'ROI0-0'");
    db.exec("UPDATE cammer0 SET value = '3 25 100 0 1 0 0 22 22 72 72' WHERE name = 'ROI2-0'");
    QVERIFY(!set.hasUnsavedChanges());

    set.shapes[0][0]->setCoords(12, 12, 62, 62);
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("not saved, another program changed groups 0 "));
    RegionSave first;
    first.add(set);
    QCOMPARE(first.groups(), (QMap<int, QVector<int>>{{0, {0}}}));
    const RegionSave::Result refused = first.run(db.query());
    QCOMPARE(int(refused.outcome), int(SqlWriteQueue::Outcome::Refused));
    QCOMPARE(refused.changedGroups, (QMap<int, QVector<int>>{{0, {0}}}));
    QVERIFY(set.hasUnsavedChanges());
    QVERIFY(db.dump().contains("ROI0-0|3 25 100 0 1 0 0 40 40 90 90<"));

    RegionSave again;
    again.add(set);
    QCOMPARE(again.groups(), (QMap<int, QVector<int>>{{0, {0}}}));
    QVERIFY(again.run(db.query()).written());
    QVERIFY(!set.hasUnsavedChanges());
    const QStringList rows = db.dump();
    QVERIFY(rows.contains("ROI0-0|3 25 100 0 1 0 0 12 12 62 62<"));
    QVERIFY(rows.contains("ROI2-0|3 25 100 0 1 0 0 22 22 72 72<"));

    // Saved: nothing is due until the next edit.
    RegionSave nothing;
    nothing.add(set);
    QVERIFY(nothing.isEmpty());
}

// A save that fails (here a trigger of the file's refuses every change)
// leaves the file and the set's record of it as they were, so the next
// save writes the same edit once the file takes it.
void TestRegionSave::aFailedSaveIsKeptForTheNext()
{
    ParamDb db;
    createTable(db);
    db.putGroupWithRect(0, "10 10 60 60");
    auto view = makeView();
    CammerSingleton set(0);
    set.load(db.query(), view);
    const QStringList before = db.dump();
    db.exec("CREATE TRIGGER refuse BEFORE UPDATE ON cammer0 BEGIN SELECT RAISE(ABORT, 'refused by a trigger'); END");

    set.shapes[0][0]->setCoords(12, 12, 62, 62);
    set.regionCount[3] = 1;
    set.shapes[3].append(createROIShape(1));
    set.shapes[3][0]->setCoords(1, 2, 3, 4);
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("table cammer0, groups 0,3 .*not saved: refused by a trigger"));
    RegionSave save;
    save.add(set);
    const RegionSave::Result failed = save.run(db.query());
    QCOMPARE(int(failed.outcome), int(SqlWriteQueue::Outcome::Failed));
    QVERIFY2(failed.error.contains("refused by a trigger"), qPrintable(failed.error));
    QVERIFY(set.hasUnsavedChanges());
    QCOMPARE(db.dump(), before);

    db.exec("DROP TRIGGER refuse");
    QVERIFY(set.save(db.query()));
    const QStringList rows = db.dump();
    QVERIFY(rows.contains("ROI0-0|3 25 100 0 1 0 0 12 12 62 62<"));
    QVERIFY2(rows.contains("ROI3-0|0 0 0 0 0 0 0 1 2 3 4<"), qPrintable(rows.join('\n')));
    QVERIFY(rows.contains("detect3|1 0 0 0 0 0 0 0 0<"));
}

// With the file held by another process a queued save returns at once and
// is made, whole, once the file is free; a second save queued behind it
// builds on the first instead of being taken for another program's change.
void TestRegionSave::savesQueuedWhileTheFileIsHeldAreMadeInOrder()
{
    ParamDb db;
    createTable(db);
    db.putGroupWithRect(0, "10 10 60 60");
    auto view = makeView();
    CammerSingleton set(0);
    set.load(db.query(), view);
    set.save(db.query());  // the group rows in their full form

    SqlWriteQueue queue(db.file());
    QStringList done;
    const auto note = [&done](const QString &name) {
        return [&done, name](const RegionSave::Result &r) { done << name + (r.written() ? " written" : " not written"); };
    };
    {
        DatabaseLock lock(db.file(), 2);
        QVERIFY(lock.taken());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("PARAM.db: writes are waiting, the database is busy: "));
        QTest::ignoreMessage(QtInfoMsg, QRegularExpression("PARAM.db: writes through again after"));
        set.regionCount[0] = 2;
        set.shapes[0].append(createROIShape(1));
        set.shapes[0][1]->setCoords(100, 100, 150, 150);
        RegionSave first;
        first.add(set);
        first.queue(queue, note("first"));
        set.shapes[0][0]->setCoords(11, 11, 61, 61);
        RegionSave second;
        second.add(set);
        second.queue(queue, note("second"));
        QVERIFY(DatabaseLock::refused(db.file()));
        QCoreApplication::processEvents();
        QVERIFY(done.isEmpty());
        QVERIFY(lock.released());
    }
    QVERIFY(queue.waitUntilDone(30000));
    QTRY_COMPARE(done, (QStringList{"first written", "second written"}));
    const QStringList rows = db.dump();
    QVERIFY(rows.contains("detect0|2 0 0 0 0 0 0 0 0<"));
    QVERIFY(rows.contains("ROI0-0|3 25 100 0 1 0 0 11 11 61 61<"));
    QVERIFY(rows.contains("ROI0-1|0 0 0 0 0 0 0 100 100 150 150<"));
    QVERIFY(!set.hasUnsavedChanges());
}

// The rows a save may write, delete or check: only the program's own names.
void TestRegionSave::rowsOfAGroup_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("group");
    QTest::newRow("detect0") << "detect0" << 0;
    QTest::newRow("detect7") << "detect7" << 7;
    QTest::newRow("detect8") << "detect8" << -1;
    QTest::newRow("detect10") << "detect10" << -1;
    QTest::newRow("ROI3-49") << "ROI3-49" << 3;
    QTest::newRow("ROI3-50") << "ROI3-50" << -1;
    QTest::newRow("ROI03-1") << "ROI03-1" << -1;
    QTest::newRow("ROI3-01") << "ROI3-01" << -1;
    QTest::newRow("ROI8-0") << "ROI8-0" << -1;
    QTest::newRow("ROI-1") << "ROI-1" << -1;
    QTest::newRow("note") << "note" << -1;
}

void TestRegionSave::rowsOfAGroup()
{
    QFETCH(QString, name);
    QFETCH(int, group);
    QCOMPARE(regionRowGroup(name), group);
}

RUVO_TEST_MAIN(TestRegionSave)
#include "test_regionsave.moc"
