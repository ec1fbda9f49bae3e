// The change log of a region save: records by index, the labels of the
// settings, and which changes write nothing.

#include "app/params/sysparams.h"
#include "app/messagetable.h"
#include "inspection/cammersingleton.h"
#include "inspection/regionchangelog.h"
#include "inspection/roishapes.h"

#include <QtTest>

namespace {

ClustomRect *rect(int l, int t, int r, int b)
{
    auto *shape = new ClustomRect;
    shape->setCoords(l, t, r, b);
    return shape;
}

// Group 0 with `count` rectangles 10 pixels apart, blob check, A = 0x2010.
void fill(CammerSingleton &set, int count)
{
    while (set.shapes.size() < CammerSingleton::kGroups)
        set.shapes.append(QList<ROIInterface *>());
    set.regionCount[0] = count;
    for (int i = 0; i < count; ++i) {
        set.shapes[0].append(rect(i * 10, 0, i * 10 + 5, 5));
        set.funcType[i] = FUNC_BLOB;
        set.paramA[i] = 0x2010;
        set.lowerLimit[i] = 3;
        set.upperLimit[i] = 900;
    }
}

const QString kHeader = QStringLiteral("H:");

} // namespace

class TestRegionChangeLog : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        loadMessageTable();
        g_languageIndex = 0;
    }

    void movedRegionIsOneRecordWithThePositionText()
    {
        CammerSingleton live, edit;
        fill(live, 2);
        edit.copyFrom(live);
        edit.shapes[0][1]->translate(2, 1);
        bool rebuild = false;
        const QStringList log = regionChangeLog(live, edit, 0, kHeader, &rebuild);
        QCOMPARE(log, QStringList{kHeader + QStringLiteral("修改了矩形区域2，功能是斑点检测，检测位置被修改")});
        QVERIFY(!rebuild);
    }

    // Index comparison: the later regions took the deleted one's place.
    void deletingTheFirstOfThreeLogsTwoChangedAndOneDeleted()
    {
        CammerSingleton live, edit;
        fill(live, 3);
        edit.copyFrom(live);
        delete edit.shapes[0].takeAt(0);
        edit.regionCount[0] = 2;
        const QStringList log = regionChangeLog(live, edit, 0, kHeader, nullptr);
        QCOMPARE(log.size(), 3);
        QVERIFY(log[0].startsWith(kHeader + QStringLiteral("修改了矩形区域1")));
        QVERIFY(log[1].startsWith(kHeader + QStringLiteral("修改了矩形区域2")));
        QCOMPARE(log[2], kHeader + QStringLiteral("删除了矩形区域3，功能是") + messageText(MSG_SPOT_DETECTION));
    }

    void unchangedSetsWriteNothing()
    {
        CammerSingleton live, edit;
        fill(live, 3);
        edit.copyFrom(live);
        QVERIFY(regionChangeLog(live, edit, 0, kHeader, nullptr).isEmpty());
    }

    // The labels follow the parameter panel: minimum grey is the low byte
    // of parameter A; a defect region's A is the filter size, its upper
    // limit the alarm area.
    void settingsAndChangesUseThePanelsMeaning_data()
    {
        QTest::addColumn<int>("func");
        QTest::addColumn<int>("paramA");
        QTest::addColumn<int>("lower");
        QTest::addColumn<int>("upper");
        QTest::addColumn<QString>("added");
        QTest::newRow("blob") << int(FUNC_BLOB) << 0x2010 << 3 << 900
                              << QStringLiteral("斑点检测，最小灰度为16，最大灰度为32，最小面积为3，最大面积为900");
        QTest::newRow("defect") << int(FUNC_DEFECT) << 4 << 60 << 300
                                << QStringLiteral("缺陷检测，灵敏度为60，过滤尺寸为4，报警面积为300");
        QTest::newRow("ignore") << int(FUNC_IGNORE) << 0 << 0 << 0 << messageText(MSG_IGNORE_AREA);
    }

    void settingsAndChangesUseThePanelsMeaning()
    {
        QFETCH(int, func);
        QFETCH(int, paramA);
        QFETCH(int, lower);
        QFETCH(int, upper);
        QFETCH(QString, added);
        CammerSingleton live, edit;
        fill(live, 0);
        fill(edit, 1);
        edit.funcType[0] = func;
        edit.paramA[0] = paramA;
        edit.lowerLimit[0] = lower;
        edit.upperLimit[0] = upper;
        const QStringList log = regionChangeLog(live, edit, 0, kHeader, nullptr);
        QCOMPARE(log, QStringList{kHeader + QStringLiteral("增加了矩形区域1，功能是") + added});
    }

    void greyChangeNamesTheLowByteMinimum()
    {
        CammerSingleton live, edit;
        fill(live, 1);
        edit.copyFrom(live);
        edit.paramA[0] = 0x2011;  // minimum grey 16 -> 17
        const QStringList log = regionChangeLog(live, edit, 0, kHeader, nullptr);
        QCOMPARE(log, QStringList{kHeader + QStringLiteral("修改了矩形区域1，功能是斑点检测，最小灰度从16改为17")});
    }

    // Only the function changed, or limits of a check without a detail:
    // no record.
    void functionAloneWritesNothing()
    {
        CammerSingleton live, edit;
        fill(live, 1);
        edit.copyFrom(live);
        edit.funcType[0] = FUNC_IGNORE;
        QVERIFY(regionChangeLog(live, edit, 0, kHeader, nullptr).isEmpty());
        edit.funcType[0] = FUNC_BLACK_AREA;
        edit.upperLimit[0] = 5000;
        QVERIFY(regionChangeLog(live, edit, 0, kHeader, nullptr).isEmpty());
    }

    // The temperature type (high half of the lower limit) unchanged writes
    // no part for it, whatever its sign; the low alarm change does.
    void temperatureTypeUnchangedWritesNoPart()
    {
        CammerSingleton live, edit;
        fill(live, 1);
        live.funcType[0] = FUNC_TEMPERATURE;
        live.lowerLimit[0] = int((quint32(quint16(-2)) << 16) | quint16(-20));
        edit.copyFrom(live);
        edit.lowerLimit[0] = int((quint32(quint16(-2)) << 16) | quint16(-25));
        const QStringList log = regionChangeLog(live, edit, 0, kHeader, nullptr);
        QCOMPARE(log.size(), 1);
        QVERIFY(log[0].contains(messageText(MSG_REC_LOW_TEMPERATURE_ALARM_CHANGED).arg(-20).arg(-25)));
        QVERIFY(!log[0].contains(messageText(MSG_REC_TEMPERATURE_TYPE_CHANGED).left(4)));
    }

    void locatingRegionSetsTheRebuildFlag()
    {
        CammerSingleton live, edit;
        fill(live, 1);
        edit.copyFrom(live);
        edit.funcType[0] = FUNC_LOCATE;
        bool rebuild = false;
        regionChangeLog(live, edit, 0, kHeader, &rebuild);
        QVERIFY(rebuild);
    }
};

QTEST_GUILESS_MAIN(TestRegionChangeLog)
#include "test_regionchangelog.moc"
