// The arithmetic of region editing: defaults by check, the offered checks
// and their cycle, the station copy, the removal of a region, the packed
// temperature halves, moves kept inside the image and the panel placement.

#include "app/params/sysparams.h"
#include "inspection/cammersingleton.h"
#include "inspection/regionediting.h"
#include "inspection/roishapes.h"
#include "tests/common/testsupport.h"

#include <opencv2/core.hpp>

using namespace RegionEditing;

namespace {

// Tests the arithmetic behind region editing with small sets whose numbers can be worked out by
// hand. The tests of defaults and offered checks start from parameters with the check switches off
// and turn on what a row lists. The tests that copy or remove regions fill a set and a separate
// vector of masks through addRegion, where both use the same flat index, group * 50 + region, so
// the two must be changed together. The remaining tests pass plain numbers, rectangles and points
// and compare the result exactly, including the values just at a limit.
SysParams noChecks()
{
    SysParams p{};
    // The defaults are filled in first and the switches cleared after, because the other order
    // could turn checks on again.
    initSysParamDefaults(&p);
    p.defectDetectEnabled = p.spotDetectEnabled = p.ignoreAreaEnabled = p.manualLocateAreaEnabled = 0;
    p.blackAreaEnabled = p.whiteAreaEnabled = p.similarityEnabled = p.whiteCountEnabled = 0;
    p.temperatureAlarmEnabled = p.angleCorrection = 0;
    return p;
}

// Takes a width and height, not a second corner, and returns a new shape that the caller has to
// place in a set or a smart pointer.
ClustomRect *rect(int x, int y, int w, int h)
{
    auto *r = new ClustomRect;
    r->setRect(x, y, w, h);
    return r;
}

// Region i of group g with recognisable values.
void addRegion(CammerSingleton &set, std::vector<cv::Mat> &masks, int g, int tag)
{
    while (set.shapes.size() < 8)
        set.shapes.append(QList<ROIInterface *>());
    // The new region goes behind those present, so its index is the list size before the append.
    const int i = set.shapes[g].size();
    // Every group owns 50 slots in the flat arrays: region 1 of group 1 is slot 51, and group 2
    // starts at 100. The masks vector must already reach this slot; the callers size it 400, for 8
    // groups.
    const int G = g * 50 + i;
    // Position and width both carry the tag, so a rectangle tells which region it came from: tag 2
    // gives x 12 and width 22.
    set.shapes[g].append(rect(10 + tag, 10, 20 + tag, 20));
    set.regionCount[g] = set.shapes[g].size();
    set.paramA[G] = 100 + tag;
    set.lowerLimit[G] = 200 + tag;
    set.upperLimit[G] = 300 + tag;
    // Keeps the check number between 0 and 9 and the output number below between 1 and 8, whatever
    // the tag.
    set.funcType[G] = tag % 10;
    set.shapeType[G] = 1;
    set.outputNo[G] = 1 + tag % 8;
    // As wide as the region's rectangle and filled with the tag, so a mask that lands in the wrong
    // slot shows by its size and its pixels.
    masks[size_t(G)] = cv::Mat(20, 20 + tag, CV_8UC1, cv::Scalar(tag));
}

} // namespace

// A _data slot lists the cases for the slot of the same name. Calls written with RegionEditing::
// need the prefix, because inside this class the plain name would find the test slot instead.
class RegionEditingTest : public QObject
{
    Q_OBJECT
private slots:
    void newRegionDefaults_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("paramA");
        QTest::addColumn<int>("lower");
        QTest::addColumn<int>("upper");
        // -1: the value given stays (7, 8, 9 below).
        QTest::newRow("blob") << 1 << 12800 << 80 << 500;
        QTest::newRow("target location") << 3 << 10 << 10 << 10;
        QTest::newRow("black area") << 4 << 7 << 50 << 100;
        QTest::newRow("white area") << 5 << 7 << 200 << 100;
        QTest::newRow("similarity") << 6 << 7 << 80 << 9;
        QTest::newRow("white count") << 7 << 5 << 128 << 1;
        // The limits are packed words: 65616 is 1 * 65536 + 80 and 1310840 is 20 * 65536 + 120.
        QTest::newRow("temperature") << 9 << 90 << 65616 << 1310840;
        QTest::newRow("angle") << 10 << 1 << 1 << 1;
        // 4 and 333 are the filter size and alarm area set in the test, so these rows follow the
        // parameters while 25 is fixed.
        QTest::newRow("defect") << 0 << 4 << 25 << 333;
        QTest::newRow("ignore") << 2 << 4 << 25 << 333;
    }
    void newRegionDefaults()
    {
        QFETCH(int, type);
        QFETCH(int, paramA);
        QFETCH(int, lower);
        QFETCH(int, upper);
        SysParams p = noChecks();
        p.filterSize = 4;
        p.alarmArea = 333;
        // 7, 8 and 9 are the words the region had before; a 7 or 9 in the expected columns means
        // that word was kept.
        const RegionParams r = RegionEditing::newRegionDefaults(type, p, {7, 8, 9});
        QCOMPARE(r.paramA, paramA);
        QCOMPARE(r.lower, lower);
        QCOMPARE(r.upper, upper);
        // The temperature words: emissivity 90; low alarm 80 of type 1; high
        // alarm 120 with reflected temperature 20.
        if (type == 9) {
            QCOMPARE(low16(r.lower), 80);
            QCOMPARE(high16(r.lower), 1);
            QCOMPARE(low16(r.upper), 120);
            QCOMPARE(high16(r.upper), 20);
        }
    }

    // A switched check differs from a new region only for the white count.
    void changedCheckDefaults()
    {
        // The white count is checked by value, since here the two functions part: a new region
        // would get 5, 128, 1.
        SysParams p = noChecks();
        const RegionParams count = RegionEditing::changedCheckDefaults(7, p, {7, 8, 9});
        QCOMPARE(count.paramA, 1);
        QCOMPARE(count.lower, 128);
        QCOMPARE(count.upper, 100);
        // 7 is left out because it differs, and 8 because it is no check with a switch. For the
        // rest only equality counts, so the parameter values do not matter.
        for (int type : {0, 1, 2, 3, 4, 5, 6, 9, 10}) {
            const RegionParams a = RegionEditing::changedCheckDefaults(type, p, {7, 8, 9});
            const RegionParams b = RegionEditing::newRegionDefaults(type, p, {7, 8, 9});
            QCOMPARE(a.paramA, b.paramA);
            QCOMPARE(a.lower, b.lower);
            QCOMPARE(a.upper, b.upper);
        }
    }

    void nextOfferedCheck_data()
    {
        QTest::addColumn<QList<int>>("offered");
        QTest::addColumn<bool>("thermal");
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("next");
        QTest::newRow("defect to blob") << QList<int>{0, 1} << false << 0 << 1;
        // 10 is the last check, so the search goes on from 0.
        QTest::newRow("wraps after angle") << QList<int>{0, 10} << false << 10 << 0;
        QTest::newRow("7 skips 8 to 9") << QList<int>{7, 9} << true << 7 << 9;
        // The switch of 9 is on but the camera is not thermal, so the search comes round to 7
        // again.
        QTest::newRow("temperature not on a visible camera") << QList<int>{7, 9} << false << 7 << 7;
        QTest::newRow("from 8 starts at the front") << QList<int>{4, 6} << false << 8 << 4;
        // The search has to end after one round and give back the check it started from.
        QTest::newRow("nothing offered keeps the check") << QList<int>{} << false << 5 << 5;
    }
    void nextOfferedCheck()
    {
        QFETCH(QList<int>, offered);
        QFETCH(bool, thermal);
        QFETCH(int, current);
        QFETCH(int, next);
        SysParams p = noChecks();
        // The index is the check number. Slot 8 is null and the loop below does not test for it,
        // so a row must not list 8.
        int32_t *flags[11] = {&p.defectDetectEnabled, &p.spotDetectEnabled, &p.ignoreAreaEnabled,
                              &p.manualLocateAreaEnabled, &p.blackAreaEnabled, &p.whiteAreaEnabled,
                              &p.similarityEnabled, &p.whiteCountEnabled, nullptr,
                              &p.temperatureAlarmEnabled, &p.angleCorrection};
        for (int type : offered)
            *flags[type] = 1;
        QCOMPARE(RegionEditing::nextOfferedCheck(current, p, thermal), next);
        // Check 9 is taken off the expected count on a visible camera: 7 and 9 switched on make 2
        // on a thermal one and 1 otherwise.
        QCOMPARE(offeredCheckCount(p, thermal), int(offered.size()) - (!thermal && offered.contains(9) ? 1 : 0));
    }

    void defaultFuncType_data()
    {
        QTest::addColumn<QList<int>>("offered");
        QTest::addColumn<bool>("thermal");
        QTest::addColumn<int>("type");
        // The list only turns switches on, so its order has no effect: 7, 4, 1 gives blob because
        // blob is preferred, not because of its place.
        QTest::newRow("blob first") << QList<int>{7, 4, 1} << false << 1;
        QTest::newRow("black before white") << QList<int>{5, 4} << false << 4;
        QTest::newRow("similarity before count") << QList<int>{7, 6} << false << 6;
        QTest::newRow("temperature on a thermal camera") << QList<int>{9} << true << 9;
        QTest::newRow("temperature not on a visible one") << QList<int>{9} << false << 0;
        // Ignore regions are not picked for a first region, so 0 is the answer with 0 and 2
        // switched on.
        QTest::newRow("defect otherwise") << QList<int>{0, 2} << false << 0;
    }
    void defaultFuncType()
    {
        QFETCH(QList<int>, offered);
        QFETCH(bool, thermal);
        QFETCH(int, type);
        SysParams p = noChecks();
        int32_t *flags[11] = {&p.defectDetectEnabled, &p.spotDetectEnabled, &p.ignoreAreaEnabled,
                              &p.manualLocateAreaEnabled, &p.blackAreaEnabled, &p.whiteAreaEnabled,
                              &p.similarityEnabled, &p.whiteCountEnabled, nullptr,
                              &p.temperatureAlarmEnabled, &p.angleCorrection};
        for (int t : offered)
            *flags[t] = 1;
        // Group 2 is still empty here, so the choice rests on the switches alone.
        CammerSingleton set;
        QCOMPARE(RegionEditing::defaultFuncType(set, 2, p, thermal), type);
        // With regions, the last one's check.
        std::vector<cv::Mat> masks(400);
        // The tags become check numbers 3 and 6. The answer must be 6 even in rows where 6 is not
        // switched on, so the last region wins over the offer.
        addRegion(set, masks, 2, 3);
        addRegion(set, masks, 2, 6);
        QCOMPARE(RegionEditing::defaultFuncType(set, 2, p, thermal), 6);
    }

    // The station copy: the target groups equal their sources except the
    // output numbers and the group values.
    void copyStationRegions_data()
    {
        QTest::addColumn<int>("machineType");
        QTest::addColumn<QList<int>>("pairs");  // source, target, ...
        // Type 0 copies group 0 onto group 1; types 1 and 2 copy groups 0 and 1 onto 2 and 3.
        // Another type must leave the set unchanged.
        QTest::newRow("standard") << 0 << QList<int>{0, 1};
        QTest::newRow("two-colour") << 1 << QList<int>{0, 2, 1, 3};
        QTest::newRow("turntable") << 2 << QList<int>{0, 2, 1, 3};
        QTest::newRow("other type") << 3 << QList<int>{};
    }
    void copyStationRegions()
    {
        QFETCH(int, machineType);
        QFETCH(QList<int>, pairs);
        CammerSingleton set;
        std::vector<cv::Mat> masks(400);
        for (int g = 0; g < 4; ++g) {
            // The groups get 2, 3, 4 and 5 regions, so a target starts with more than its source
            // and the copy has to drop the surplus.
            for (int k = 0; k < 2 + g; ++k)
                addRegion(set, masks, g, g * 10 + k);
            set.groupValues[g][0] = 40 + g;
        }
        CammerSingleton before;
        // The snapshot is taken before the copy, as the output numbers of the targets are compared
        // with it afterwards.
        before.copyFrom(set);
        // The target's second region is selected on the source side.
        set.shapes[0][1]->setSelected(true);
        set.shapes[1][1]->setSelected(true);

        RegionEditing::copyStationRegions(set, masks, machineType);

        if (pairs.isEmpty()) {
            // Two shapes were selected after the snapshot, so this also relies on equals leaving
            // the selection out of the comparison.
            QVERIFY(set.equals(before));
            return;
        }
        for (int k = 0; k < pairs.size(); k += 2) {
            const int s = pairs[k], d = pairs[k + 1];
            QCOMPARE(set.regionCount[d], set.regionCount[s]);
            QCOMPARE(set.shapes[d].size(), set.shapes[s].size());
            for (int i = 0; i < set.shapes[s].size(); ++i) {
                // Source and target must hold separate shape objects with equal content; a shared
                // pointer would make an edit of one group move the other's region.
                QVERIFY(set.shapes[d][i] != set.shapes[s][i]);
                QVERIFY(set.shapes[d][i]->equals(set.shapes[s][i]));
                // Selection belongs to the view and not to the region, so a copied shape starts
                // unselected even if its source was selected.
                QVERIFY(!set.shapes[d][i]->isSelected());
                const int S = s * 50 + i, D = d * 50 + i;
                QCOMPARE(set.paramA[D], set.paramA[S]);
                QCOMPARE(set.lowerLimit[D], set.lowerLimit[S]);
                QCOMPARE(set.upperLimit[D], set.upperLimit[S]);
                QCOMPARE(set.funcType[D], set.funcType[S]);
                QCOMPARE(set.shapeType[D], set.shapeType[S]);
                // The comparison marks differing pixels, so a count of 0 means equal masks. It
                // needs both masks to have the same size.
                QCOMPARE(cv::countNonZero(masks[size_t(D)] != masks[size_t(S)]), 0);
                // Its own buffer: editing one does not change the other.
                QVERIFY(masks[size_t(D)].data != masks[size_t(S)].data);
            }
            // Covers all 50 slots of the target, including those behind its last region.
            for (int i = 0; i < 50; ++i)
                QCOMPARE(set.outputNo[d * 50 + i], before.outputNo[d * 50 + i]);
            // The target keeps its own value: group 2 still has 42 and does not take 40 from group
            // 0.
            QCOMPARE(set.groupValues[d][0], 40 + d);
        }
    }

    void removeRegion()
    {
        CammerSingleton set;
        std::vector<cv::Mat> masks(400);
        // Tags 0, 1 and 2 fill slots 50 to 52, and the region of group 2 below sits in slot 100,
        // the first one a shift reaching too far would touch.
        for (int k = 0; k < 3; ++k)
            addRegion(set, masks, 1, k);
        addRegion(set, masks, 2, 9);
        const QRect removed = RegionEditing::removeRegion(set, masks, 1, 1);
        // The returned rectangle is that of the region taken out, tag 1: x 11 and width 21.
        QCOMPARE(removed, QRect(11, 10, 21, 20));
        QCOMPARE(set.regionCount[1], 2);
        QCOMPARE(set.shapes[1].size(), 2);
        // Region 2 is now region 1, with all its arrays.
        QCOMPARE(set.shapes[1][1]->rect(), QRect(12, 10, 22, 20));
        // Slot 51 now holds the values of tag 2, so the later region moved down by one in the flat
        // arrays as it did in the shape list.
        QCOMPARE(set.paramA[51], 102);
        QCOMPARE(set.lowerLimit[51], 202);
        QCOMPARE(set.upperLimit[51], 302);
        QCOMPARE(set.funcType[51], 2);
        QCOMPARE(set.outputNo[51], 3);
        QCOMPARE(masks[51].cols, 22);
        // The slot that became free must lose its mask, or the next region added there could start
        // with old pixels.
        QVERIFY(masks[52].empty());
        // The next group is untouched.
        QCOMPARE(set.paramA[100], 109);
        QCOMPARE(masks[100].cols, 29);
        // Out of range: nothing.
        QVERIFY(RegionEditing::removeRegion(set, masks, 1, 2).isNull());
        // Groups run from 0 to 7, so 8 is refused with a null rectangle before anything is
        // touched.
        QVERIFY(RegionEditing::removeRegion(set, masks, 8, 0).isNull());
        QCOMPARE(set.regionCount[1], 2);
    }

    void clearMaskInRect()
    {
        // One byte per pixel, stored row by row, so pixel (x, y) is at y * 20 + x.
        std::vector<uint8_t> mask(size_t(20 * 10), 7);
        // Reaches past the image: clipped.
        RegionEditing::clearMaskInRect(mask, 20, 10, QRect(15, 5, 10, 10));
        // The rectangle would run to x 24 and y 14; after clipping, x 15 to 19 and y 5 to 9
        // remain. This and the next line check the first and last pixel of that part.
        QCOMPARE(int(mask[size_t(5 * 20 + 15)]), 0);
        QCOMPARE(int(mask[size_t(9 * 20 + 19)]), 0);
        // The neighbours to the left and above keep their 7, so the rectangle's own edge is exact.
        QCOMPARE(int(mask[size_t(5 * 20 + 14)]), 7);
        QCOMPARE(int(mask[size_t(4 * 20 + 15)]), 7);
    }

    void packedHalves()
    {
        const int word = 1310840;  // high 20, low 120
        QCOMPARE(low16(word), 120);
        QCOMPARE(high16(word), 20);
        // -10 is stored as 0xFFF6 in the low half alone. The next line makes sure its sign did not
        // spread into the 20 above it.
        QCOMPARE(low16(withLow16(word, -10)), -10);
        QCOMPARE(high16(withLow16(word, -10)), 20);
        QCOMPARE(high16(withHigh16(word, -100)), -100);
        QCOMPARE(low16(withHigh16(word, -100)), 120);
        // The same 16 bits read without and with a sign: 65526 here, -10 below.
        QCOMPARE(lowU16(0xFFF6), 0xFFF6);
        QCOMPARE(low16(0xFFF6), -10);
    }

    // Moves stay 3 pixels inside the image, polygons included.
    void moveShapeInside_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QPoint>("shift");
        QTest::addColumn<QRect>("expected");
        // The wish is x 10 - 50 = -40, which is held at 3; the shape keeps its size and is not
        // cut.
        QTest::newRow("rectangle to the left edge") << 1 << QPoint(-50, 0) << QRect(3, 20, 30, 20);
        // In a 150 high image the last row of the shape becomes 128 + 20 - 1 = 147, which is 150 -
        // 3.
        QTest::newRow("rectangle to the bottom edge") << 1 << QPoint(0, 200) << QRect(10, 128, 30, 20);
        QTest::newRow("polygon to the left edge") << 2 << QPoint(-50, 0) << QRect(3, 20, 30, 20);
        // The same limit across: 168 + 30 - 1 = 197, which is 200 - 3.
        QTest::newRow("polygon to the right edge") << 2 << QPoint(500, 0) << QRect(168, 20, 30, 20);
        QTest::newRow("rectangle inside") << 1 << QPoint(5, 5) << QRect(15, 25, 30, 20);
    }
    void moveShapeInside()
    {
        QFETCH(int, type);
        QFETCH(QPoint, shift);
        QFETCH(QRect, expected);
        std::unique_ptr<ROIInterface> shape;
        if (type == 2) {
            // Corners 30 apart across and 20 down give the same box as the rectangle of the other
            // branch, so both kinds share the expected values.
            const QPoint points[] = {{10, 20}, {40, 20}, {40, 40}, {10, 40}};
            shape = std::make_unique<RePolygon>(4, points);
        } else {
            shape.reset(rect(10, 20, 30, 20));
        }
        shape->updateGeometry();
        RegionEditing::moveShapeInside(*shape, shift.x(), shift.y(), 200, 150);
        QCOMPARE(shape->rect(), expected);
    }

    // Here the move is only judged, not shortened: a shift past the limit is refused as a whole,
    // where moveShapeInside would stop at the edge.
    void polygonMoveAllowed_data()
    {
        QTest::addColumn<QPoint>("shift");
        QTest::addColumn<bool>("allowed");
        // Box (10, 10) 30 x 20 in a 100 x 80 image.
        QTest::newRow("left to x 3") << QPoint(-7, 0) << true;
        QTest::newRow("left to x 2") << QPoint(-8, 0) << false;
        QTest::newRow("top to y 2") << QPoint(0, -8) << false;
        // The box would end at 10 + 56 + 30 = 96, which is 100 - 4 and the last position allowed;
        // one pixel further is refused.
        QTest::newRow("right edge 4 inside") << QPoint(56, 0) << true;
        QTest::newRow("right edge 3 inside") << QPoint(57, 0) << false;
        // 10 + 46 + 20 = 76 is 80 - 4, the same margin as on the right. The left and top sides
        // allow 3.
        QTest::newRow("bottom edge 4 inside") << QPoint(0, 46) << true;
        QTest::newRow("bottom edge 3 inside") << QPoint(0, 47) << false;
    }
    void polygonMoveAllowed()
    {
        QFETCH(QPoint, shift);
        QFETCH(bool, allowed);
        QCOMPARE(RegionEditing::polygonMoveAllowed(QRect(10, 10, 30, 20), shift.x(), shift.y(), 100, 80), allowed);
    }

    void regionPanelTop_data()
    {
        QTest::addColumn<QRect>("region");
        QTest::addColumn<int>("panelHeight");
        QTest::addColumn<int>("top");
        // Screen height 1017: the panel must end above 847.
        QTest::newRow("below the region") << QRect(10, 100, 50, 100) << 102 << 205;
        // Below, the panel would end at 805 + 102 = 907, past 847, so it goes on top and touches
        // the region: 700 - 102 = 598.
        QTest::newRow("above a region near the bottom") << QRect(10, 700, 50, 100) << 102 << 598;
        // Neither side has room, since above would start at 50 - 102 = -52. The panel then covers
        // part of the region and ends at the limit: 847 - 102 = 745.
        QTest::newRow("tall region: ends at the limit") << QRect(10, 50, 50, 790) << 102 << 745;
        // The taller panel follows the same steps: 705 + 204 = 909 is too low, so 600 - 204 = 396.
        QTest::newRow("details panel above") << QRect(10, 600, 50, 100) << 204 << 396;
    }
    void regionPanelTop()
    {
        QFETCH(QRect, region);
        QFETCH(int, panelHeight);
        QFETCH(int, top);
        QCOMPARE(RegionEditing::regionPanelTop(region, 1.0f, panelHeight, 1017), top);
    }

    // Both functions take the shift off first and then divide by the zoom, so a negative shift
    // adds to the point: (250 + 50) / 2 / 2 = 75 and (130 + 10) / 2 = 70.
    void imageAndZoomPoints()
    {
        // Widget point (250, 130) on a view scaled 2 x 1, zoomed 2 x and
        // shifted by (-50, -10).
        QCOMPARE(imagePoint(QPoint(250, 130), -50, -10, 2.0, 2.0f, 1.0f), QPoint(75, 70));
        // 9 / 2 = 4.5 becomes 4: fractions are dropped, so the result is the pixel the point lies
        // in.
        QCOMPARE(imagePoint(QPoint(9, 9), 0, 0, 1.0, 2.0f, 2.0f), QPoint(4, 4));
        // The zoom centre in image pixels of a screen-filling view.
        QCOMPARE(zoomCentre(876, 508, 0, 0, 1.0, 2000, 1000, 1753, 1017), QPointF(999, 499));
        // Image and view have the same size, so only shift and zoom count: (200 + 100) / 2 = 150
        // and (100 + 50) / 2 = 75.
        QCOMPARE(zoomCentre(200, 100, -100, -50, 2.0, 1753, 1017, 1753, 1017), QPointF(150, 75));
    }
};

RUVO_TEST_MAIN(RegionEditingTest)
#include "test_regionediting.moc"
