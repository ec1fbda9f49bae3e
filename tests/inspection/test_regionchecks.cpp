// Every region check, row by row: its name, when it is offered and picked
// for a new region, its defaults, and the operator records of adding,
// changing, switching and deleting a region of it.

#include "app/messagetable.h"
#include "app/params/sysparams.h"
#include "inspection/cammersingleton.h"
#include "inspection/regionchangelog.h"
#include "inspection/regionediting.h"
#include "inspection/roishapes.h"

#include <QtTest>

using RegionEditing::RegionParams;

// Checks the region editing functions and regionChangeLog against tables with one row per check
// number, including "none" and a number no check has. A _data slot supplies the rows and the slot
// of the same name reads them, so a new check needs a row in each of the three tables. Names and
// offers are tested with a single switch on, defaults with fixed parameters, and the operator
// records by comparing two hand-built sets that hold at most one region in group 0. Message texts
// must be loaded before the first row runs. The metatype declaration lets a test column carry
// RegionParams.
Q_DECLARE_METATYPE(RegionParams)

namespace {

// Lies outside the eleven slots of the switch array in only(). The rows expect such a number to be
// named and given defaults like the defect check, yet to be offered on no camera.
constexpr int kDamaged = 42;

// Packs two signed 16-bit values into one word. The mask keeps a negative low value from
// overwriting the high half: halves(-20, 2) has 0xFFEC below and 2 above. halves(80, 1) is 65536 +
// 80 = 65616.
int halves(int low, int high) { return int((uint32_t(low) & 0xFFFFu) | (uint32_t(high) << 16)); }

// Group 0 with one rectangle of the check and words, at x.
void oneRegion(CammerSingleton &set, int func, RegionParams words, int x = 0)
{
    // The group lists must exist before shapes[0] is indexed. A set that already has them is left
    // as it is.
    while (set.shapes.size() < CammerSingleton::kGroups)
        set.shapes.append(QList<ROIInterface *>());
    auto *shape = new ClustomRect;
    shape->setCoords(x, 0, x + 5, 5);
    set.shapes[0].append(shape);
    // The count, the shape list and slot 0 of the arrays describe the same region, so they have to
    // be filled together. Slot 0 is region 0 of group 0.
    set.regionCount[0] = 1;
    set.funcType[0] = func;
    set.paramA[0] = words.paramA;
    set.lowerLimit[0] = words.lower;
    set.upperLimit[0] = words.upper;
}

// Gives a set its group lists but no region, which is the state before an addition and after a
// deletion.
void emptyGroups(CammerSingleton &set)
{
    while (set.shapes.size() < CammerSingleton::kGroups)
        set.shapes.append(QList<ROIInterface *>());
}

// All checks switched off but the one of `func`.
SysParams only(int func)
{
    SysParams p{};
    // The position in this array is the check number, so the order must follow the FUNC_ values.
    // Slot 8 is null because that number has no switch; number 9, for example, reaches the
    // temperature switch.
    int32_t *flags[11] = {&p.defectDetectEnabled, &p.spotDetectEnabled, &p.ignoreAreaEnabled,
                          &p.manualLocateAreaEnabled, &p.blackAreaEnabled, &p.whiteAreaEnabled,
                          &p.similarityEnabled, &p.whiteCountEnabled, nullptr,
                          &p.temperatureAlarmEnabled, &p.angleCorrection};
    // The range test comes before the lookup, so 42 does not index the array, and the null slot is
    // skipped as well. In both cases all switches stay 0 and nothing is offered.
    if (func >= 0 && func < 11 && flags[func])
        *flags[func] = 1;
    return p;
}

// Text handed to regionChangeLog as the start of a record; the expected strings below begin with
// it.
const QString kHeader = QStringLiteral("H:");

} // namespace

// Qt Test calls initTestCase first, then runs a slot once for each row of its _data partner. Rows
// do not depend on each other, as sets and parameters are built anew inside the slots.
class TestRegionChecks : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The names and records are compared as literal texts, so the table has to be loaded and
        // the language index set to the one these literals are written in.
        loadMessageTable();
        g_languageIndex = 0;
    }

    // Offered alone on a visible and on a thermal camera, the check of a
    // group's first region, and the step of the check button from "no check".
    void nameAndOffer_data()
    {
        QTest::addColumn<int>("func");
        QTest::addColumn<QString>("tool");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<bool>("thermal");
        QTest::addColumn<int>("firstRegion");
        QTest::newRow("defect") << int(FUNC_DEFECT) << "缺陷检测" << true << true << 0;
        QTest::newRow("blob") << int(FUNC_BLOB) << "斑点检测" << true << true << 1;
        // An ignore region is offered but is not picked by itself: with this as the only switch
        // on, the first region still gets check 0. The locating and angle rows expect the same.
        QTest::newRow("ignore") << int(FUNC_IGNORE) << "忽略区域" << true << true << 0;
        QTest::newRow("locate") << int(FUNC_LOCATE) << "目标定位" << true << true << 0;
        QTest::newRow("black area") << int(FUNC_BLACK_AREA) << "黑斑面积" << true << true << 4;
        QTest::newRow("white area") << int(FUNC_WHITE_AREA) << "白斑面积" << true << true << 5;
        QTest::newRow("similarity") << int(FUNC_SIMILARITY) << "相似度" << true << true << 6;
        QTest::newRow("white count") << int(FUNC_WHITE_COUNT) << "白斑个数" << true << true << 7;
        QTest::newRow("none") << int(FUNC_NONE) << "缺陷检测" << false << false << 0;
        // The only row whose two camera columns differ: the switch is on in both cases, but the
        // check counts as offered just for a thermal camera.
        QTest::newRow("temperature") << int(FUNC_TEMPERATURE) << "温度报警" << false << true << 9;
        QTest::newRow("angle") << int(FUNC_ANGLE) << "角度矫正" << true << true << 0;
        QTest::newRow("damaged") << kDamaged << "缺陷检测" << false << false << 0;
    }

    void nameAndOffer()
    {
        QFETCH(int, func);
        QFETCH(QString, tool);
        QFETCH(bool, visible);
        QFETCH(bool, thermal);
        QFETCH(int, firstRegion);
        QCOMPARE(funcTypeName(func), tool);
        const SysParams p = only(func);
        QCOMPARE(RegionEditing::checkOffered(func, p, false), visible);
        QCOMPARE(RegionEditing::checkOffered(func, p, true), thermal);
        // With at most one switch on, the count can only be 1 or 0, and the step from "no check"
        // either lands on that check or stays where it was.
        QCOMPARE(RegionEditing::offeredCheckCount(p, true), thermal ? 1 : 0);
        QCOMPARE(RegionEditing::nextOfferedCheck(FUNC_NONE, p, true), thermal ? func : int(FUNC_NONE));
        CammerSingleton set;
        // The set has no region in group 0, so the answer must come from the switches and not from
        // an earlier region's check.
        QCOMPARE(RegionEditing::defaultFuncType(set, 0, p, true), firstRegion);
    }

    // Filter size 7 and alarm area 333 in the parameters, the region's
    // words before 11, 22, 33.
    void defaults_data()
    {
        QTest::addColumn<int>("func");
        QTest::addColumn<RegionParams>("added");
        QTest::addColumn<RegionParams>("switched");
        // Filter size and alarm area come from the parameters, 25 is fixed, and none of the
        // earlier words 11, 22, 33 survives. Numbers without defaults of their own, such as "none"
        // and 42, get these words too.
        const RegionParams common{7, 25, 333};
        QTest::newRow("defect") << int(FUNC_DEFECT) << common << common;
        // The first word holds two grey limits, as the blob record below shows: 12800 is 50 * 256
        // + 0, so the minimum is 0 and the maximum 50.
        QTest::newRow("blob") << int(FUNC_BLOB) << RegionParams{12800, 80, 500} << RegionParams{12800, 80, 500};
        QTest::newRow("ignore") << int(FUNC_IGNORE) << common << common;
        QTest::newRow("locate") << int(FUNC_LOCATE) << RegionParams{10, 10, 10} << RegionParams{10, 10, 10};
        // The 11 is the region's earlier first word, which this check leaves alone. Similarity
        // keeps the third word, 33, as well.
        QTest::newRow("black area") << int(FUNC_BLACK_AREA) << RegionParams{11, 50, 100} << RegionParams{11, 50, 100};
        QTest::newRow("white area") << int(FUNC_WHITE_AREA) << RegionParams{11, 200, 100}
                                    << RegionParams{11, 200, 100};
        QTest::newRow("similarity") << int(FUNC_SIMILARITY) << RegionParams{11, 80, 33} << RegionParams{11, 80, 33};
        // The one row where adding a region and switching an existing one give different words: 5,
        // 128, 1 against 1, 128, 100.
        QTest::newRow("white count") << int(FUNC_WHITE_COUNT) << RegionParams{5, 128, 1} << RegionParams{1, 128, 100};
        QTest::newRow("none") << int(FUNC_NONE) << common << common;
        const RegionParams temperature{90, halves(80, 1), halves(120, 20)};
        QTest::newRow("temperature") << int(FUNC_TEMPERATURE) << temperature << temperature;
        QTest::newRow("angle") << int(FUNC_ANGLE) << RegionParams{1, 1, 1} << RegionParams{1, 1, 1};
        QTest::newRow("damaged") << kDamaged << common << common;
    }

    void defaults()
    {
        QFETCH(int, func);
        QFETCH(RegionParams, added);
        QFETCH(RegionParams, switched);
        SysParams p{};
        p.filterSize = 7;
        p.alarmArea = 333;
        // Three values that appear nowhere else in the parameters, so a word that was kept can be
        // told from one that was set.
        const RegionParams before{11, 22, 33};
        const RegionParams a = RegionEditing::newRegionDefaults(func, p, before);
        const RegionParams s = RegionEditing::changedCheckDefaults(func, p, before);
        // Comparing vectors checks the three words in one step, in the order first word, lower,
        // upper.
        QCOMPARE(QVector<int>({a.paramA, a.lower, a.upper}), QVector<int>({added.paramA, added.lower, added.upper}));
        QCOMPARE(QVector<int>({s.paramA, s.lower, s.upper}),
                 QVector<int>({switched.paramA, switched.lower, switched.upper}));
    }

    // The texts after "function is" of a region added with the edit words,
    // of the region moved with its words changed from the live ones to the
    // edit ones, of the region deleted, and the name a switch to defect
    // comparison gives the check it leaves. Empty: the check has no text.
    void records_data()
    {
        QTest::addColumn<int>("func");
        QTest::addColumn<RegionParams>("live");
        QTest::addColumn<RegionParams>("edit");
        QTest::addColumn<QString>("added");
        QTest::addColumn<QString>("changed");
        QTest::addColumn<QString>("deleted");
        QTest::addColumn<QString>("switchedFrom");
        QTest::addColumn<bool>("rebuild");
        // The text does not follow the order of the words: sensitivity is the lower limit, minimum
        // size the first word and area the upper limit. Live and edit differ in all three, so each
        // change must show.
        QTest::newRow("defect") << int(FUNC_DEFECT) << RegionParams{4, 60, 300} << RegionParams{5, 61, 301}
                                << "缺陷检测，灵敏度为61，过滤尺寸为5，报警面积为301"
                                << "缺陷检测，灵敏度从60改为61，面积从300改为301，最小尺寸从4改为5"
                                << "缺陷检测" << "缺陷检测" << false;
        // Low byte is the minimum grey, high byte the maximum: 0x2010 reads as 16 and 32, 0x2111
        // as 17 and 33. The limits hold the smallest and largest area.
        QTest::newRow("blob") << int(FUNC_BLOB) << RegionParams{0x2010, 3, 900} << RegionParams{0x2111, 4, 901}
                              << "斑点检测，最小灰度为17，最大灰度为33，最小面积为4，最大面积为901"
                              << "斑点检测，最小灰度从16改为17，最大灰度从32改为33，最小面积从3改为4，最大面积从900改为901"
                              << "斑点检测" << "斑点检测" << false;
        QTest::newRow("ignore") << int(FUNC_IGNORE) << RegionParams{0, 0, 0} << RegionParams{1, 1, 1} << "忽略区域"
                                << "忽略区域" << "忽略区域" << "忽略区域" << false;
        QTest::newRow("locate") << int(FUNC_LOCATE) << RegionParams{10, 10, 10} << RegionParams{11, 12, 13}
                                << "目标定位，搜索速度为12，定位精度为13，最少匹配为11"
                                << "目标定位，定位精度从10改为12，最少匹配从10改为13，搜索速度从10改为11"
                                << "目标定位" << "目标定位" << true;
        // All three words change here, yet the record is expected to name neither check nor
        // values; only the sentence around them remains.
        for (int func : {int(FUNC_BLACK_AREA), int(FUNC_WHITE_AREA), int(FUNC_SIMILARITY), int(FUNC_WHITE_COUNT),
                         int(FUNC_NONE), kDamaged})
            QTest::addRow("type %d", func) << func << RegionParams{0, 50, 100} << RegionParams{1, 51, 101} << QString()
                                           << QString() << QString() << QString() << false;
        // Six values sit in three words, low half first: emissivity and compensation, low alarm
        // and type, high alarm and reflected temperature. The negative ones, such as -20 and -5,
        // show that the halves are read back with their sign.
        QTest::newRow("temperature") << int(FUNC_TEMPERATURE)
                                     << RegionParams{halves(90, 0), halves(80, 1), halves(120, 20)}
                                     << RegionParams{halves(91, -5), halves(-20, 2), halves(150, -30)}
                                     << "温度警报，低温警报为-20，高温警报为150，发射率为91，温度类型为2，发射温度-30，温度补偿-5"
                                     << "温度警报，低温警报从80改为-20，高温警报从120改为150，发射率从90改为91，"
                                        "温度类型从1改为2，反射温度从20改为-30，温度补偿从0改为-5"
                                     << "温度警报" << "温度警报" << false;
        // Its references are rebuilt from the region: moving it must
        // rebuild them as a moved locating region does.
        QTest::newRow("angle") << int(FUNC_ANGLE) << RegionParams{1, 1, 1} << RegionParams{2, 2, 2} << "角度矫正"
                               << "角度矫正" << "角度矫正" << "目标定位" << true;
    }

    void records()
    {
        QFETCH(int, func);
        QFETCH(RegionParams, live);
        QFETCH(RegionParams, edit);
        QFETCH(QString, added);
        QFETCH(QString, changed);
        QFETCH(QString, deleted);
        QFETCH(QString, switchedFrom);
        QFETCH(bool, rebuild);
        const QString moved = QStringLiteral("，检测位置被修改");
        {
            CammerSingleton before, after;
            emptyGroups(before);
            oneRegion(after, func, edit);
            // A list of exactly one text is expected, so an extra record fails the row too. Region
            // index 0 is written as number 1, and the rebuild pointer may be null.
            QCOMPARE(regionChangeLog(before, after, 0, kHeader, nullptr),
                     QStringList{kHeader + QStringLiteral("增加了矩形区域1，功能是") + added});
        }
        {
            CammerSingleton before, after;
            oneRegion(before, func, live);
            // The shift from x 0 to x 20 is what brings the position text to the end of the
            // record.
            oneRegion(after, func, edit, 20);
            // Starts as false, so a true afterwards can only come from the call.
            bool rebuilt = false;
            QCOMPARE(regionChangeLog(before, after, 0, kHeader, &rebuilt),
                     QStringList{kHeader + QStringLiteral("修改了矩形区域1，功能是") + changed + moved});
            QCOMPARE(rebuilt, rebuild);
        }
        {
            // The region exists only in the older set, so its check must be read from there.
            CammerSingleton before, after;
            oneRegion(before, func, live);
            emptyGroups(after);
            QCOMPARE(regionChangeLog(before, after, 0, kHeader, nullptr),
                     QStringList{kHeader + QStringLiteral("删除了矩形区域1，功能是") + deleted});
        }
        // Defect to defect would be no switch, so that row stops here. The words stay the live
        // ones, which leaves the two names and the move as the only differences.
        if (func != FUNC_DEFECT) {
            CammerSingleton before, after;
            oneRegion(before, func, live);
            oneRegion(after, FUNC_DEFECT, live, 20);
            QCOMPARE(regionChangeLog(before, after, 0, kHeader, nullptr),
                     QStringList{kHeader + QStringLiteral("修改了矩形区域1，功能从") + switchedFrom
                                 + QStringLiteral("改为缺陷检测") + moved});
        }
    }
};

// Runs with a QCoreApplication, as nothing here needs a window or a display.
QTEST_GUILESS_MAIN(TestRegionChecks)
#include "test_regionchecks.moc"
