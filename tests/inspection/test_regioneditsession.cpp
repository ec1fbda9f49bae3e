// The region-editing session without a window: regions taught on a camera's
// edit copy, saved into a real PARAM.db through the queued save and read
// back; what a save puts in force besides the file (the station copy, the
// references of locating regions, the retrain marks), what it leaves alone,
// when the edit copies are taken, and the pan of the zoomed view.

#include "app/appglobals.h"
#include "app/messagetable.h"
#include "app/params/sysparams.h"
#include "app/sqlwritequeue.h"
#include "inspection/cammersingleton.h"
#include "inspection/regionchangelog.h"
#include "inspection/regioneditsession.h"
#include "inspection/roishapes.h"
#include "tests/common/databaselock.h"
#include "tests/common/testsupport.h"
#include "tests/inspection/paramdbfixture.h"

#include <QRegularExpression>

#include <memory>
#include <vector>

namespace {

// Cameras as the session reaches them, with what it asked of them.
class Cameras : public RegionEditCameras
{
public:
    explicit Cameras(int count)
    {
        for (int c = 0; c < count; ++c) {
            auto f = std::make_unique<CameraFrames>(c);
            f->allocateBuffers(640, 480, false);
            f->liveSingleton = new CammerSingleton(c);
            f->editSingleton = new CammerSingleton(c);
            frames.push_back(std::move(f));
        }
    }
    ~Cameras() override
    {
        for (auto &f : frames) {
            delete f->liveSingleton;
            delete f->editSingleton;
        }
    }
    CameraFrames *editedCamera(int camera) override
    {
        return camera >= 0 && camera < int(frames.size()) ? frames[size_t(camera)].get() : nullptr;
    }
    void rebuildRegionReferences(int camera, int group) override { rebuilt << QPoint(camera, group); }
    void trainGroup(int camera, int group) override { trained << QPoint(camera, group); }
    void recordEdit(const QString &text) override { records << text; }

    CameraFrames &at(int camera) { return *frames[size_t(camera)]; }
    CammerSingleton &live(int camera) { return *frames[size_t(camera)]->liveSingleton; }
    CammerSingleton &edit(int camera) { return *frames[size_t(camera)]->editSingleton; }

    std::vector<std::unique_ptr<CameraFrames>> frames;
    QList<QPoint> rebuilt;
    QList<QPoint> trained;
    QStringList records;
};

ROIInterface *rect(int x1, int y1, int x2, int y2)
{
    ROIInterface *shape = createROIShape(1);
    shape->setCoords(x1, y1, x2, y2);
    return shape;
}

// What a queued save reported.
struct Reports {
    QList<RegionSave::Result> results;
    QList<QMap<int, QVector<int>>> groups;
    QList<bool> again;
    RegionEditSession::SaveDone done()
    {
        return [this](const RegionSave::Result &r, const QMap<int, QVector<int>> &g, bool savesAgain) {
            results << r;
            groups << g;
            again << savesAgain;
        };
    }
};

} // namespace

class TestRegionEditSession : public QObject
{
    Q_OBJECT
    SysParams m_params{};

private slots:
    void initTestCase()
    {
        loadMessageTable();
        g_maxTemplateCount = 1;
        Q_UNUSED(makeView);  // the fixture's shared camera; these cameras are their own
    }
    void init()
    {
        initSysParamDefaults(&m_params);
        m_params.machineType = 0;
        m_params.syncCavityWithProduct = 0;
        for (int g = 0; g < 8; ++g)
            m_params.detectGroupEnabled[g] = g < 2 ? 1 : 0;
    }

    // Teach two regions on camera 2's cavity group, save, read the table
    // back: the file holds them, the live set is the edit copy, the change
    // log names them, the camera is marked for training; camera 1, not
    // touched, is in no part of the save.
    void teachSaveAndReload()
    {
        ParamDb db;
        createTable(db, 0);
        createTable(db, 1);
        db.put("detect1", "1 0 0 0 0 0 0 0 0", "cammer1");
        db.put("ROI1-0", "3 25 100 4 1 0 0 10 10 60 60", "cammer1");
        Cameras cameras(2);
        cameras.live(0).load(db.query(), &cameras.at(0));
        cameras.live(1).load(db.query(), &cameras.at(1));
        const QStringList camera1Before = db.dump("cammer0");

        RegionEditSession session(&cameras);
        session.begin(2, 2);
        QVERIFY(cameras.edit(1).equals(cameras.live(1)));
        QVERIFY(!session.saveDue(2));
        session.setSelectedCamera(1);
        session.setEditDetect(1);
        QCOMPARE(session.addRegion(cameras.at(1), rect(100, 100, 150, 140), FUNC_BLACK_AREA, m_params), 1);
        QCOMPARE(session.addRegion(cameras.at(1), rect(200, 50, 260, 90), FUNC_WHITE_AREA, m_params), 2);
        QCOMPARE(cameras.edit(1).regionCount[1], 3);
        QVERIFY(!cameras.at(1).editMasks[52].empty());
        QVERIFY(cameras.live(1).regionCount[1] == 1);
        QVERIFY(session.saveDue(2));

        SqlWriteQueue queue(db.file());
        Reports reports;
        QVERIFY(session.save(m_params, 2, 2, queue, reports.done()));
        // In force at once, before the file is written.
        QCOMPARE(cameras.live(1).regionCount[1], 3);
        QVERIFY(cameras.live(1).equals(cameras.edit(1)));
        QVERIFY(!cameras.at(1).liveMasks[52].empty());
        QVERIFY(session.retrainDue(1));
        QVERIFY(!session.retrainDue(0));
        QVERIFY(queue.waitUntilDone(30000));
        QTRY_COMPARE(reports.results.size(), 1);
        QVERIFY(reports.results.first().written());
        QCOMPARE(reports.groups.first(), (QMap<int, QVector<int>>{{1, {1}}}));
        QVERIFY(!reports.again.first());
        QVERIFY2(cameras.records.size() >= 2, qPrintable(cameras.records.join('\n')));
        for (const QString &line : cameras.records)
            QVERIFY2(line.contains(messageText(MSG_CAMERA_DETECTION_CAPTION).arg(2).arg(regionGroupName(0, 1))),
                     qPrintable(line));

        const QStringList rows = db.dump("cammer1");
        QVERIFY2(rows.contains("detect1|3 0 0 0 0 0 0 0 0<"), qPrintable(rows.join('\n')));
        QVERIFY(rows.contains("ROI1-0|3 25 100 4 1 0 0 10 10 60 60<"));
        QCOMPARE(db.dump("cammer0"), camera1Before);

        Cameras reread(2);
        reread.live(1).load(db.query(), &reread.at(1));
        QVERIFY(reread.live(1).equals(cameras.live(1)));
        QCOMPARE(reread.live(1).shapes[1][2]->rect(), QRect(QPoint(200, 50), QPoint(260, 90)));
        QCOMPARE(reread.live(1).funcType[52], int(FUNC_WHITE_AREA));
        QVERIFY(!session.saveDue(2));

        session.retrainMarked(m_params, 2, 2);
        QCOMPARE(cameras.trained, (QList<QPoint>{{1, 0}, {1, 1}}));
        QVERIFY(!session.retrainDue(1));
    }

    // The station copy follows the save: the cavity group (type 0) or the
    // right station (types 1, 2) takes the source group's regions in the
    // live set, the edit copy follows; without the switch it is left alone.
    void stationCopyFollowsTheSave_data()
    {
        QTest::addColumn<int>("machineType");
        QTest::addColumn<bool>("sync");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::newRow("type 0, product onto cavity") << 0 << true << 0 << 1;
        QTest::newRow("type 1, left onto right") << 1 << true << 0 << 2;
        QTest::newRow("type 2, left cavity onto right") << 2 << true << 1 << 3;
        QTest::newRow("type 0, switch off") << 0 << false << 0 << 1;
    }
    void stationCopyFollowsTheSave()
    {
        QFETCH(int, machineType);
        QFETCH(bool, sync);
        QFETCH(int, from);
        QFETCH(int, to);
        m_params.machineType = machineType;
        m_params.syncCavityWithProduct = sync ? 1 : 0;
        for (int g = 0; g < 4; ++g)
            m_params.detectGroupEnabled[g] = 1;
        ParamDb db;
        createTable(db, 0);
        Cameras cameras(1);
        cameras.live(0).load(db.query(), &cameras.at(0));
        RegionEditSession session(&cameras);
        session.begin(1, 4);
        session.setEditDetect(from);
        QCOMPARE(session.addRegion(cameras.at(0), rect(30, 30, 90, 80), FUNC_BLACK_AREA, m_params), 0);
        SqlWriteQueue queue(db.file());
        Reports reports;
        QVERIFY(session.save(m_params, 1, 4, queue, reports.done()));
        QVERIFY(queue.waitUntilDone(30000));
        QTRY_COMPARE(reports.results.size(), 1);
        QVERIFY(reports.results.first().written());
        QCOMPARE(cameras.live(0).regionCount[to], sync ? 1 : 0);
        QCOMPARE(cameras.edit(0).regionCount[to], sync ? 1 : 0);
        QCOMPARE(cameras.at(0).editMasks[size_t(to * 50)].empty(), !sync);
        if (sync)
            QCOMPARE(cameras.live(0).shapes[to][0]->rect(), cameras.live(0).shapes[from][0]->rect());
        const QStringList rows = db.dump();
        QCOMPARE(rows.contains(QStringLiteral("detect%1|1 0 0 0 0 0 0 0 0<").arg(to)), sync);
    }

    // Adding, removing or touching a locating or angle region rebuilds the
    // references of every enabled group of that camera; other checks do not.
    void referencesRebuiltForLocatingRegions_data()
    {
        QTest::addColumn<int>("funcType");
        QTest::addColumn<bool>("rebuilds");
        QTest::newRow("locate") << int(FUNC_LOCATE) << true;
        QTest::newRow("angle") << int(FUNC_ANGLE) << true;
        QTest::newRow("black area") << int(FUNC_BLACK_AREA) << false;
    }
    void referencesRebuiltForLocatingRegions()
    {
        QFETCH(int, funcType);
        QFETCH(bool, rebuilds);
        ParamDb db;
        createTable(db, 0);
        Cameras cameras(1);
        cameras.live(0).load(db.query(), &cameras.at(0));
        RegionEditSession session(&cameras);
        session.begin(1, 2);
        QCOMPARE(session.addRegion(cameras.at(0), rect(30, 30, 90, 80), funcType, m_params), 0);
        SqlWriteQueue queue(db.file());
        Reports reports;
        QVERIFY(session.save(m_params, 1, 2, queue, reports.done()));
        QCOMPARE(cameras.rebuilt, rebuilds ? (QList<QPoint>{{0, 0}, {0, 1}}) : QList<QPoint>());
        QVERIFY(queue.waitUntilDone(30000));
        QTRY_COMPARE(reports.results.size(), 1);
    }

    // With every edit copy equal to its live set and every save made, a save
    // finds nothing to do: nothing queued, logged, rebuilt or marked.
    void nothingChangedNothingSaved()
    {
        ParamDb db;
        createTable(db, 0);
        db.put("detect0", "1 0 0 0 0 0 0 0 0");
        db.put("ROI0-0", "3 25 100 3 1 0 0 10 10 60 60");
        Cameras cameras(1);
        cameras.live(0).load(db.query(), &cameras.at(0));
        RegionEditSession session(&cameras);
        session.begin(1, 2);
        QVERIFY(!session.saveDue(1));
        SqlWriteQueue queue(db.file());
        Reports reports;
        QVERIFY(!session.save(m_params, 1, 2, queue, reports.done()));
        QVERIFY(queue.waitUntilDone(30000));
        QCoreApplication::processEvents();
        QVERIFY(reports.results.isEmpty());
        QVERIFY(cameras.records.isEmpty());
        QVERIFY(cameras.rebuilt.isEmpty());
        QVERIFY(!session.retrainDue(0));
    }

    // A save the file refuses (another program holds it changed) keeps the
    // edit in force and due; the next save, with no new edit, writes it and
    // says it carried a save not made before.
    void aSaveNotMadeIsMadeWithTheNext()
    {
        ParamDb db;
        createTable(db, 0);
        db.put("detect0", "1 0 0 0 0 0 0 0 0");
        db.put("ROI0-0", "3 25 100 4 1 0 0 10 10 60 60");
        Cameras cameras(1);
        cameras.live(0).load(db.query(), &cameras.at(0));
        RegionEditSession session(&cameras);
        session.begin(1, 2);
        cameras.edit(0).shapes[0][0]->setCoords(12, 12, 62, 62);
        db.exec("UPDATE cammer0 SET value = '3 25 100 4 1 0 0 40 40 90 90' WHERE name = 'ROI0-0'");
        SqlWriteQueue queue(db.file());
        Reports reports;
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("not saved, another program changed groups 0"));
        QVERIFY(session.save(m_params, 1, 2, queue, reports.done()));
        QVERIFY(queue.waitUntilDone(30000));
        QTRY_COMPARE(reports.results.size(), 1);
        QCOMPARE(int(reports.results[0].outcome), int(SqlWriteQueue::Outcome::Refused));
        QCOMPARE(cameras.live(0).shapes[0][0]->rect(), QRect(QPoint(12, 12), QPoint(62, 62)));
        QVERIFY(session.saveDue(1));
        const int logged = cameras.records.size();

        QVERIFY(session.save(m_params, 1, 2, queue, reports.done()));
        QVERIFY(queue.waitUntilDone(30000));
        QTRY_COMPARE(reports.results.size(), 2);
        QVERIFY(reports.results[1].written());
        QVERIFY(reports.again[1]);
        QCOMPARE(cameras.records.size(), logged);
        QVERIFY(db.dump().contains("ROI0-0|3 25 100 4 1 0 0 12 12 62 62<"));
        QVERIFY(!session.saveDue(1));
    }

    // Another program holds PARAM.db: the edit is in force, but while the
    // save waits the operator record has nothing of it, so a stop or a kill
    // in that time leaves no record of a region the file never got. Once
    // the file is written the change log is recorded.
    void theChangeLogIsRecordedOnceTheSaveIsMade()
    {
        ParamDb db;
        createTable(db, 0);
        Cameras cameras(1);
        cameras.live(0).load(db.query(), &cameras.at(0));
        RegionEditSession session(&cameras);
        session.begin(1, 2);
        QCOMPARE(session.addRegion(cameras.at(0), rect(30, 30, 90, 80), FUNC_BLACK_AREA, m_params), 0);
        DatabaseLock lock(db.file(), 3);
        QVERIFY(lock.taken());
        SqlWriteQueue queue(db.file());
        Reports reports;
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("writes are waiting"));
        QTest::ignoreMessage(QtInfoMsg, QRegularExpression("writes through again after"));
        QVERIFY(session.save(m_params, 1, 2, queue, reports.done()));
        QCOMPARE(cameras.live(0).regionCount[0], 1);
        QTRY_VERIFY_WITH_TIMEOUT(queue.waiting(), 10000);
        QCoreApplication::processEvents();
        QCOMPARE(cameras.records, QStringList());

        QVERIFY(lock.released());
        QVERIFY(queue.waitUntilDone(30000));
        QTRY_COMPARE(reports.results.size(), 1);
        QVERIFY(reports.results.first().written());
        QCOMPARE(cameras.records.size(), 1);
        QVERIFY2(cameras.records[0].startsWith(messageText(MSG_CAMERA_DETECTION_CAPTION).arg(1).arg(regionGroupName(0, 0))),
                 qPrintable(cameras.records[0]));
        QVERIFY(db.dump().contains("detect0|1 0 0 0 0 0 0 0 0<"));
    }

    // The edit copies are taken at the opening and once more at the first
    // switch to the template source, not at every switch: edits made
    // between two switches stay.
    void editCopiesTakenOncePerOpening()
    {
        Cameras cameras(1);
        RegionEditSession session(&cameras);
        QVERIFY(!session.refreshStaleCopies(1, 2));
        session.begin(1, 2);
        session.addRegion(cameras.at(0), rect(30, 30, 90, 80), FUNC_BLACK_AREA, m_params);
        QVERIFY(session.refreshStaleCopies(1, 2));
        QCOMPARE(cameras.edit(0).regionCount[0], 0);
        session.addRegion(cameras.at(0), rect(30, 30, 90, 80), FUNC_BLACK_AREA, m_params);
        QVERIFY(!session.refreshStaleCopies(1, 2));
        QCOMPARE(cameras.edit(0).regionCount[0], 1);
        session.begin(1, 2);
        QCOMPARE(cameras.edit(0).regionCount[0], 0);
    }

    // A drag moves the zoomed view by the finger's way since the last point;
    // unzoomed nothing moves and the last point stays.
    void panOnlyWhileZoomed_data()
    {
        QTest::addColumn<double>("factor");
        QTest::addColumn<bool>("moves");
        QTest::newRow("not zoomed") << 1.0 << false;
        QTest::newRow("zoomed out to the minimum") << 0.5 << false;
        QTest::newRow("zoomed") << 2.0 << true;
    }
    void panOnlyWhileZoomed()
    {
        QFETCH(double, factor);
        QFETCH(bool, moves);
        Cameras cameras(1);
        RegionEditSession session(&cameras);
        session.setZoom(factor, QPointF(-10, -20));
        session.pressAt(QPoint(30, 40));
        QCOMPARE(session.panTo(QPoint(35, 30)), moves);
        QCOMPARE(session.panTo(QPoint(45, 31)), moves);
        QCOMPARE(session.zoomOffset(), moves ? QPointF(5, -29) : QPointF(-10, -20));
        QCOMPARE(session.lastPanPoint(), moves ? QPoint(45, 31) : QPoint(30, 40));
    }
};

RUVO_TEST_MAIN(TestRegionEditSession)
#include "test_regioneditsession.moc"
