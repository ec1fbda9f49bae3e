// The region set of a camera in a real PARAM.db: defaults for missing rows,
// bad counts and output numbers, saving with inserts, updates and deletes,
// byte-exact text round trips, rows another program changed, copies and
// comparisons.

#include "app/messagetable.h"
#include "inspection/cameraframes.h"
#include "inspection/cammersingleton.h"
#include "inspection/roishapes.h"
#include "tests/common/testsupport.h"
#include "tests/inspection/paramdbfixture.h"
#include "uikit/messagebox.h"

#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <memory>

namespace {

// Closes every modal box that comes up and counts them.
class BoxCloser : public QObject
{
public:
    // The timer is what makes this work while a test is stuck inside load(): a modal box runs its
    // own event loop there, and the 10 ms ticks still arrive in it. The object therefore has to
    // exist before the call that may open a box.
    BoxCloser()
    {
        connect(&m_timer, &QTimer::timeout, this, [this]() {
            auto *modal = QApplication::activeModalWidget();
            // A hidden modal widget is passed over, so only a box that is on screen is counted and
            // closed.
            if (!modal || !modal->isVisible())
                return;
            // The text is taken before the close. Anything that is not a Warnbox leaves a
            // placeholder, so an unexpected dialog makes a comparison of texts fail instead of
            // hanging the run.
            if (auto *box = qobject_cast<Warnbox *>(modal))
                texts << box->text();
            else
                texts << QStringLiteral("<other>");
            modal->close();
        });
        m_timer.start(10);
    }
    // One entry per closed box, in order of appearance. Nothing clears it, so a second load in the
    // same test adds to the first one's entries.
    QStringList texts;

private:
    QTimer m_timer;
};

// Builds a rectangle from its inclusive edges, as the region rows store them. QRect's own
// four-number constructor takes width and height instead: coords(50, 50, 100, 100) is 51 pixels
// wide, not 100.
QRect coords(int l, int t, int r, int b)
{
    QRect q;
    q.setCoords(l, t, r, b);
    return q;
}

} // namespace

// QtTest calls initTestCase first and runs a slot with a _data partner once per row of that
// partner. Each database test builds its own ParamDb. In the region rows, ROIg-k is region k of
// group g and lists paramA, lowerLimit, upperLimit, funcType, shapeType, outputNo and a seventh
// number, then the shape's coordinates. The per-region arrays are flat with 50 places a group, so
// that region sits at g * 50 + k.
class TestCammerSingleton : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void emptyTableGetsGroupRows();
    void missingTableIsCreated();
    void defaultRegionsAndTheirSave();
    void badCountWarnsAndEmptiesOnlyThatGroup();
    void outputNumbers_data();
    void outputNumbers();
    void shrinkingDeletesRows();
    void textSurvivesSaveAndLoadByteForByte();
    void aSaveLeavesGroupsItDoesNotChange();
    void rowsAnotherProgramChangedAreNotOverwritten();
    void masksGoToTheView();
    void missingGroupValuesReadZero();
    void copyAndCompare();
    void metaTypeAndNames_data();
    void metaTypeAndNames();
};

void TestCammerSingleton::initTestCase()
{
    // Both calls have to come before the tests: badCountWarnsAndEmptiesOnlyThatGroup compares
    // against a text of the message table, and metaTypeAndNames looks the pointer type up by its
    // name.
    loadMessageTable();
    registerCammerSingletonMetaType();
    g_maxTemplateCount = 1;  // the frames here need no template slots
}

void TestCammerSingleton::emptyTableGetsGroupRows()
{
    ParamDb db;
    createTable(db);
    auto view = makeView();
    CammerSingleton set(0);
    set.load(db.query(), view);
    QCOMPARE(set.shapes.size(), 8);
    for (int g = 0; g < 8; ++g) {
        QCOMPARE(set.regionCount[g], 0);
        QVERIFY(set.shapes[g].isEmpty());
    }
    // Each dumped row reads name, bar, value and a closing "<", which makes a blank at the end of
    // a value visible. The load writes the short value "0" for a new group row; the full nine
    // numbers come with a save.
    QCOMPARE(db.dump(), (QStringList{"detect0|0<", "detect1|0<", "detect2|0<", "detect3|0<",
                                     "detect4|0<", "detect5|0<", "detect6|0<", "detect7|0<"}));
    // Loading again finds the rows and adds none.
    set.load(db.query(), view);
    QCOMPARE(db.dump().size(), 8);
}

void TestCammerSingleton::missingTableIsCreated()
{
    ParamDb db;
    // The database has a table, but not the one this set needs, so load() has to create cammer3
    // before it can add the eight group rows.
    db.exec("CREATE TABLE sysparam (name TEXT, value TEXT)");
    auto view = makeView();
    CammerSingleton set(3);
    QCOMPARE(set.tableName(), QStringLiteral("cammer3"));
    set.load(db.query(), view);
    QCOMPARE(db.dump("cammer3").size(), 8);
    // The count and the shape list are separate members, and a caller that adds a region has to
    // change both.
    set.regionCount[2] = 1;
    set.shapes[2].append(createROIShape(1));
    set.shapes[2][0]->setCoords(10, 20, 30, 40);
    set.save(db.query());
    // The seven leading zeros are the region's parameters, none of which was set. The fifth stays
    // 0 although the shape is of type 1, because the save takes it from shapeType and not from the
    // shape.
    QVERIFY(db.dump("cammer3").contains("ROI2-0|0 0 0 0 0 0 0 10 20 30 40<"));
    QVERIFY(db.dump("cammer3").contains("detect2|1 0 0 0 0 0 0 0 0<"));
}

void TestCammerSingleton::defaultRegionsAndTheirSave()
{
    ParamDb db;
    createTable(db);
    db.put("detect4", "3 0 0 0 0 0 0 0 0");
    auto view = makeView();
    CammerSingleton set(0);
    set.load(db.query(), view);
    QCOMPARE(set.regionCount[4], 3);
    QCOMPARE(set.shapes[4].size(), 3);
    for (int k = 0; k < 3; ++k) {
        // Group 4 starts at 4 * 50 = 200, so its three regions use places 200 to 202.
        const int G = 4 * 50 + k;
        QCOMPARE(set.shapes[4][k]->typeId(), 1);
        QCOMPARE(set.shapes[4][k]->rect(), coords(50, 50, 100, 100));
        QCOMPARE(set.paramA[G], 3);
        QCOMPARE(set.lowerLimit[G], 25);
        QCOMPARE(set.upperLimit[G], 100);
        QCOMPARE(set.funcType[G], 0);
        QCOMPARE(set.shapeType[G], 1);
        QCOMPARE(set.outputNo[G], 0);
    }
    // Nothing is written back by the load for region rows.
    QVERIFY(!db.dump().join(',').contains("ROI4"));
    // The set was not changed since the load, yet the save inserts the three region rows, because
    // the table has none for them.
    set.save(db.query());
    const QStringList rows = db.dump();
    for (int k = 0; k < 3; ++k)
        QVERIFY2(rows.contains(QStringLiteral("ROI4-%1|3 25 100 0 1 0 0 50 50 100 100<").arg(k)),
                 qPrintable(rows.join('\n')));
    QVERIFY(rows.contains("detect4|3 0 0 0 0 0 0 0 0<"));
    // Eight group rows, one put in by the test and seven added by the load, plus the three new
    // region rows.
    QCOMPARE(rows.size(), 8 + 3);
}

void TestCammerSingleton::badCountWarnsAndEmptiesOnlyThatGroup()
{
    ParamDb db;
    createTable(db);
    db.putGroupWithRect(0, "10 10 60 60");
    // 51 is one more than the 50 places a group has. Group 1 also gets a readable region row, to
    // show that a refused count drops the group's regions even when their rows exist.
    db.put("detect1", "51 0 0 0 0 0 0 0 0");
    db.put("ROI1-0", "3 25 100 0 1 0 0 20 20 70 70");
    db.put("detect2", "2 0 0 0 0 0 0 0 0");
    auto view = makeView();
    CammerSingleton set(0);
    BoxCloser closer;
    set.load(db.query(), view);
    // Exactly one box for the one bad group. The groups on either side of it are checked below,
    // since the load has to go on after the warning.
    QCOMPARE(closer.texts, QStringList{messageText(MSG_CAMERA_PARAM_FILE_ERROR)});
    QCOMPARE(set.regionCount[1], 0);
    QVERIFY(set.shapes[1].isEmpty());
    QCOMPARE(set.shapes.size(), 8);
    QCOMPARE(set.regionCount[0], 1);
    QCOMPARE(set.shapes[0][0]->rect(), coords(10, 10, 60, 60));
    QCOMPARE(set.regionCount[2], 2);
    QCOMPARE(set.shapes[2].size(), 2);

    // A negative count is refused the same way.
    db.exec("UPDATE cammer0 SET value = '-1' WHERE name = 'detect1'");
    set.load(db.query(), view);
    QCOMPARE(closer.texts.size(), 2);
    QCOMPARE(set.regionCount[1], 0);
}

void TestCammerSingleton::outputNumbers_data()
{
    // The accepted range is 0 to 8, both ends included. A number just outside it, 9 or -1, loads
    // as 0 and is not clamped to the nearer end.
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("loaded");
    QTest::newRow("9") << 9 << 0;
    QTest::newRow("-1") << -1 << 0;
    QTest::newRow("8") << 8 << 8;
    QTest::newRow("0") << 0 << 0;
    QTest::newRow("1") << 1 << 1;
}

void TestCammerSingleton::outputNumbers()
{
    QFETCH(int, stored);
    QFETCH(int, loaded);
    ParamDb db;
    createTable(db);
    db.put("detect0", "1 0 0 0 0 0 0 0 0");
    db.put("ROI0-0", QStringLiteral("3 25 100 0 1 %1 0 10 10 60 60").arg(stored));
    auto view = makeView();
    CammerSingleton set(0);
    set.load(db.query(), view);
    QCOMPARE(set.outputNo[0], loaded);
}

void TestCammerSingleton::shrinkingDeletesRows()
{
    ParamDb db;
    createTable(db);
    db.put("detect6", "5 0 0 0 0 0 0 0 0");
    // paramA is set to the region's own number, so the rows that survive can be told apart: after
    // the save ROI6-0 must still begin with 0 and ROI6-1 with 1.
    for (int k = 0; k < 5; ++k)
        db.put(QStringLiteral("ROI6-%1").arg(k), QStringLiteral("%1 25 100 0 1 0 0 10 10 60 60").arg(k));
    db.put("detect3", "1 0 0 0 0 0 0 0 0");
    db.put("ROI3-0", "7 25 100 0 1 0 0 10 10 60 60");
    db.put("ROI3-7", "7 25 100 0 1 0 0 10 10 60 60");  // a stray row beyond the count
    auto view = makeView();
    CammerSingleton set(0);
    set.load(db.query(), view);
    set.regionCount[6] = 2;
    // takeLast() only removes the pointer from the list, so the caller has to delete the shape.
    // Taking from the end keeps the remaining shapes at the places their row names stand for.
    while (set.shapes[6].size() > 2)
        delete set.shapes[6].takeLast();
    set.save(db.query());
    const QStringList rows = db.dump();
    QVERIFY(rows.contains("ROI6-0|0 25 100 0 1 0 0 10 10 60 60<"));
    QVERIFY(rows.contains("ROI6-1|1 25 100 0 1 0 0 10 10 60 60<"));
    for (int k = 2; k < 5; ++k)
        QVERIFY(!rows.join('\n').contains(QStringLiteral("ROI6-%1|").arg(k)));
    QVERIFY(rows.contains("detect6|2 0 0 0 0 0 0 0 0<"));
    QVERIFY(rows.contains("ROI3-0|7 25 100 0 1 0 0 10 10 60 60<"));
    // Group 3 was not edited, yet its stray row goes: its count is 1, so only ROI3-0 belongs to
    // it.
    QVERIFY(!rows.join('\n').contains("ROI3-7|"));
}

void TestCammerSingleton::textSurvivesSaveAndLoadByteForByte()
{
    // The rows cover shape types 1, 2 and 4, negative numbers, and a point list that ends in a
    // blank, which has to survive as well.
    const QStringList stored{
        "ROI0-0|3 25 100 0 1 0 0 50 50 100 100<",
        "ROI0-1|15420 10 500 1 4 2 0 300 200 327720<",
        "ROI0-2|0 80 0 6 2 3 4 100 100 300 120 280 300 120 180 <",
        "ROI2-0|-65526 30 80 9 1 8 0 5 6 200 100<",
        "detect0|3 1 2 3 4 5 6 7 8<",
        "detect1|0 0 0 0 0 0 0 0 0<",
        "detect2|1 -1 0 0 0 0 0 0 9<",
        "detect3|0<",
        "detect4|0<",
        "detect5|0<",
        "detect6|0<",
        "detect7|0<",
    };
    ParamDb db;
    createTable(db);
    for (const QString &row : stored) {
        const int bar = row.indexOf('|');
        db.put(row.left(bar), row.mid(bar + 1).chopped(1));
    }
    QCOMPARE(db.dump(), stored);

    auto view = makeView();
    CammerSingleton set(0);
    set.load(db.query(), view);
    QCOMPARE(set.shapes[0][2]->typeId(), 2);
    // After its seven parameters ROI0-2 holds eight numbers, which make four points: (100, 100),
    // (300, 120), (280, 300) and (120, 180).
    QCOMPARE(set.shapes[0][2]->pointCount(), 4);
    // Place 100 is region 0 of group 2: 2 * 50 + 0.
    QCOMPARE(set.paramA[100], -65526);
    set.save(db.query());
    QStringList expected = stored;
    for (int g = 3; g < 8; ++g)  // the group rows take their full form
        expected.replaceInStrings(QStringLiteral("detect%1|0<").arg(g),
                                  QStringLiteral("detect%1|0 0 0 0 0 0 0 0 0<").arg(g));
    QCOMPARE(db.dump(), expected);

    // A second set read from the saved rows is equal and saves the same bytes.
    CammerSingleton again(0);
    again.load(db.query(), view);
    QVERIFY(again.equals(set));
    again.save(db.query());
    QCOMPARE(db.dump(), expected);
}

// Another program moved group 1's region after the load; the operator
// changed only group 0: the save writes group 0 and leaves group 1 as the
// file has it.
void TestCammerSingleton::aSaveLeavesGroupsItDoesNotChange()
{
    ParamDb db;
    createTable(db);
    db.putGroupWithRect(0, "10 10 60 60");
    db.putGroupWithRect(1, "20 20 70 70");
    auto view = makeView();
    CammerSingleton set(0);
    set.load(db.query(), view);
    // The set still holds 20 20 70 70 for this region. A save that wrote out all it has in memory
    // would put the old rectangle back.
    db.exec("UPDATE cammer0 SET value = '3 25 100 0 1 0 0 30 30 80 80' WHERE name = 'ROI1-0'");
    // The row the load added, in its short form: not tidied over the change.
    db.exec("UPDATE cammer0 SET value = '0 7 0 0 0 0 0 0 0' WHERE name = 'detect5'");

    set.shapes[0][0]->setCoords(15, 15, 65, 65);
    set.save(db.query());
    const QStringList rows = db.dump();
    QVERIFY2(rows.contains("ROI0-0|3 25 100 0 1 0 0 15 15 65 65<"), qPrintable(rows.join('\n')));
    QVERIFY2(rows.contains("ROI1-0|3 25 100 0 1 0 0 30 30 80 80<"), qPrintable(rows.join('\n')));
    // The filter also catches a second detect5 row, which a plain contains() would miss.
    QCOMPARE(rows.filter(QRegularExpression("^detect5\\|")), QStringList{"detect5|0 7 0 0 0 0 0 0 0<"});
}

// Another program changed the region the operator edits: nothing of the
// save is written, its other group neither.
void TestCammerSingleton::rowsAnotherProgramChangedAreNotOverwritten()
{
    ParamDb db;
    createTable(db);
    db.putGroupWithRect(0, "10 10 60 60");
    db.putGroupWithRect(1, "20 20 70 70");
    auto view = makeView();
    CammerSingleton set(0);
    set.load(db.query(), view);
    // Taken before the other program's change, so that the expected table below is this state plus
    // that one change.
    const QStringList before = db.dump();
    db.exec("UPDATE cammer0 SET value = '3 25 100 0 1 0 0 40 40 90 90' WHERE name = 'ROI0-0'");

    set.regionCount[0] = 2;
    set.shapes[0].append(createROIShape(1));
    set.shapes[0][1]->setCoords(100, 100, 150, 150);
    // qDeleteAll frees the shapes but leaves their pointers in the list, so clear() has to follow
    // before anything reads the list again.
    qDeleteAll(set.shapes[1]);
    set.shapes[1].clear();
    set.regionCount[1] = 0;
    // This has to be set up before the save, and the test fails if the message never comes. It
    // names the groups the save wanted to write, 0 and 1, and the one in conflict, 0.
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("table cammer0, groups 0,1 .*not saved, another program changed groups 0 "));
    set.save(db.query());
    // The new ROI0-1 must be absent and group 1's region still present: one conflict holds back
    // the inserts and deletes too.
    QStringList expected = before;
    expected.replaceInStrings("ROI0-0|3 25 100 0 1 0 0 10 10 60 60<", "ROI0-0|3 25 100 0 1 0 0 40 40 90 90<");
    QCOMPARE(db.dump(), expected);
}

void TestCammerSingleton::masksGoToTheView()
{
    ParamDb db;
    createTable(db);
    db.put("detect1", "2 0 0 0 0 0 0 0 0");
    db.put("ROI1-0", "3 25 100 0 4 0 0 100 100 20");
    db.put("ROI1-1", "3 25 100 0 1 0 0 700 10 800 60");  // clamped to the image
    auto view = makeView();
    // A marker planted before the load. Group 1 has two regions, places 50 and 51, so place 52
    // must come through untouched.
    view->liveMasks[52] = cv::Mat(3, 3, CV_8UC1, cv::Scalar(7));  // beyond the count
    CammerSingleton set(0);
    set.load(db.query(), view);
    // The circle of radius 20 gives a mask 40 pixels on a side.
    QCOMPARE(view->liveMasks[50].cols, 40);
    QCOMPARE(view->liveMasks[50].rows, 40);
    // Both 700 and 800 lie right of the image and end at 637, which leaves one column. The rows 10
    // to 60 are inside and stay, 60 - 10 + 1 = 51 of them.
    QCOMPARE(set.shapes[1][1]->rect(), coords(637, 10, 637, 60));
    QCOMPARE(view->liveMasks[51].cols, 1);
    QCOMPARE(view->liveMasks[51].rows, 51);
    QCOMPARE(view->liveMasks[52].rows, 3);
    QCOMPARE(int(view->liveMasks[52].at<uint8_t>(0, 0)), 7);
}

void TestCammerSingleton::missingGroupValuesReadZero()
{
    ParamDb db;
    createTable(db);
    db.put("detect0", "1 5 6");
    db.put("ROI0-0", "3 25");  // cut short: the rest reads 0
    auto view = makeView();
    CammerSingleton set(0);
    set.load(db.query(), view);
    QCOMPARE(set.groupValues[0][0], 5);
    QCOMPARE(set.groupValues[0][1], 6);
    QCOMPARE(set.groupValues[0][2], 0);
    QCOMPARE(set.lowerLimit[0], 25);
    // A short row differs from a missing one: here upperLimit reads 0, whereas a region without a
    // row gets the default 100. The shape type also reads 0, and the region still gets a shape of
    // type 1.
    QCOMPARE(set.upperLimit[0], 0);
    QCOMPARE(set.shapes[0].size(), 1);
    QCOMPARE(set.shapes[0][0]->typeId(), 1);
}

void TestCammerSingleton::copyAndCompare()
{
    ParamDb db;
    createTable(db);
    db.put("detect0", "2 1 2 3 4 5 6 7 8");
    db.put("ROI0-0", "3 25 100 0 2 1 3 10 10 90 15 40 80 ");
    db.put("ROI0-1", "3 25 100 6 4 0 0 300 200 327720");
    auto view = makeView();
    CammerSingleton live(0), edit(0);
    live.load(db.query(), view);
    // Without this check an equals() that always returned true would pass the next one.
    QVERIFY(!edit.equals(live));
    edit.copyFrom(live);
    QVERIFY(edit.equals(live));
    QVERIFY(edit.shapes[0][0] != live.shapes[0][0]);  // cloned, not shared

    // Only places 0 and 1 are in use, but equals() compares the unused ones as well. Each
    // copyFrom() below undoes the previous change, so every check sees a single difference.
    edit.paramA[0 * 50 + 30] = 1;  // beyond the count still counts
    QVERIFY(!edit.equals(live));
    edit.copyFrom(live);
    edit.groupValues[0][7] = 0;
    QVERIFY(!edit.equals(live));
    edit.copyFrom(live);
    edit.shapes[0][1]->nudge(1, 1, 640, 480);  // ring radius + 1
    QVERIFY(!edit.equals(live));
    edit.copyFrom(live);
    edit.shapes[0][1]->setSelected(true);  // selection is not geometry
    QVERIFY(edit.equals(live));
    // regionCount still says 2, so it is the shorter list alone that makes the sets differ.
    delete edit.shapes[0].takeLast();
    QVERIFY(!edit.equals(live));

    // Copying back into a set with more lists keeps them, emptied.
    CammerSingleton other(1);
    other.copyFrom(live);
    // The copy takes over the camera number too: a set built for camera 1 now stands for camera 0.
    QCOMPARE(other.cameraIndex, 0);
    QCOMPARE(other.shapes.size(), 8);
    QVERIFY(other.equals(live));
}

void TestCammerSingleton::metaTypeAndNames_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("name");
    QTest::newRow("0") << 0 << QStringLiteral("缺陷检测");
    QTest::newRow("1") << 1 << QStringLiteral("斑点检测");
    QTest::newRow("2") << 2 << QStringLiteral("忽略区域");
    QTest::newRow("3") << 3 << QStringLiteral("目标定位");
    QTest::newRow("4") << 4 << QStringLiteral("黑斑面积");
    QTest::newRow("5") << 5 << QStringLiteral("白斑面积");
    QTest::newRow("6") << 6 << QStringLiteral("相似度");
    QTest::newRow("7") << 7 << QStringLiteral("白斑个数");
    // A number without a name, here 8 and 11, gets the name of type 0 and not an empty text.
    QTest::newRow("8 has no name of its own") << 8 << QStringLiteral("缺陷检测");
    QTest::newRow("9") << 9 << QStringLiteral("温度报警");
    QTest::newRow("10") << 10 << QStringLiteral("角度矫正");
    QTest::newRow("11") << 11 << QStringLiteral("缺陷检测");
}

void TestCammerSingleton::metaTypeAndNames()
{
    QFETCH(int, type);
    QFETCH(QString, name);
    QCOMPARE(funcTypeName(type), name);

    QVERIFY(QMetaType::type("CammerSingleton *") != QMetaType::UnknownType);
    CammerSingleton set(2);
    // The variant holds the pointer and not a copy of the set, so the same address has to come
    // back, and the set must outlive any use of it.
    const QVariant v = QVariant::fromValue(&set);
    QCOMPARE(v.userType(), QMetaType::type("CammerSingleton *"));
    QCOMPARE(v.value<CammerSingleton *>(), &set);
}

RUVO_TEST_MAIN(TestCammerSingleton)
#include "test_cammersingleton.moc"
