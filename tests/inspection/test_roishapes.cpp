// Region shapes: text and JSON forms, clamping on reading, masks against
// OpenCV drawing in the full image, hit tests, handles, moves and drawing.

#include "app/messagetable.h"
#include "inspection/roishapes.h"
#include "tests/common/testsupport.h"

#include <QImage>
#include <QJsonArray>
#include <QPainter>
#include <QTextStream>

#include <opencv2/imgproc.hpp>

#include <memory>

namespace {

// Reads a shape the way the region set does: the point count comes first.
std::unique_ptr<ROIInterface> readShape(int type, const QString &text, int width = 640, int height = 480)
{
    // QTextStream reads through a pointer to a non-const string, so the text is copied; the copy
    // is declared first and outlives the stream.
    QString copy = text;
    QTextStream stream(&copy);
    int count = 0;
    // The count is taken off the stream here and handed on in the limits, so fromText starts at
    // the first coordinate. Rectangles and rings carry a 0 in this place.
    stream >> count;
    std::unique_ptr<ROIInterface> shape(createROIShape(type));
    QJsonObject limits{{"width", width}, {"height", height}, {"pointCount", count}};
    shape->fromText(stream, limits);
    shape->updateGeometry();
    return shape;
}

// The right and bottom given here are inclusive, unlike the sizes QRect's constructor takes:
// coords(3, 3, 637, 477) is 635 x 475.
QRect coords(int l, int t, int r, int b)
{
    QRect q;
    q.setCoords(l, t, r, b);
    return q;
}

// The shape's mask pasted at its rectangle equals the drawing in the image.
void compareWithImage(const ROIInterface &shape, const cv::Mat &drawn)
{
    // The sizes are checked first because OpenCV throws when matrices of different sizes are
    // compared. A failed QCOMPARE returns from this helper alone; the calling test runs on.
    const cv::Mat m = shape.mask();
    QCOMPARE(m.cols, shape.width());
    QCOMPARE(m.rows, shape.height());
    const cv::Mat crop = drawn(cv::Rect(shape.x(), shape.y(), shape.width(), shape.height()));
    QCOMPARE(cv::countNonZero(m != crop), 0);
}

} // namespace

class TestRoiShapes : public QObject
{
    Q_OBJECT
private slots:
    // Needed before createAndClear, which compares the shapes' type names with texts from the
    // table.
    void initTestCase() { loadMessageTable(); }
    void textReading_data();
    void textReading();
    void textRoundTrip_data();
    void textRoundTrip();
    void polygonTextEndsWithBlank();
    void jsonCopiesAndEquality();
    void circleFitting();
    void createAndClear();
    void rectangleMask();
    void ringMaskMatchesDrawing();
    void polygonMaskMatchesDrawing();
    void emptyShapesGiveEmptyMasks();
    void polygonGeometry();
    void polygonContains();
    void rectangleHandles_data();
    void rectangleHandles();
    void circleHandles_data();
    void circleHandles();
    void handlesNeedSelection();
    void rectangleDrag_data();
    void rectangleDrag();
    void nudges();
    void moves();
    void drawing();
};

void TestRoiShapes::textReading_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QRect>("rect");
    QTest::addColumn<int>("radius");
    QTest::addColumn<int>("inner");
    // Rectangle corners keep 3 pixels from the image's sides: 700 becomes 640 - 3 = 637 and 500
    // becomes 480 - 3 = 477.
    QTest::newRow("rectangle clamped") << 1 << "0 1 1 700 500" << coords(3, 3, 637, 477) << 0 << 0;
    QTest::newRow("rectangle inside") << 1 << "0 50 50 100 100" << coords(50, 50, 100, 100) << 0 << 0;
    // The last number packs both radii, the inner one in the upper 16 bits: 327720 = 5 * 65536 +
    // 40. The rectangle starts at the centre minus the radius and is twice the radius wide.
    QTest::newRow("ring packed radii") << 4 << "0 100 100 327720" << QRect(60, 60, 80, 80) << 40 << 5;
    // The radius shrinks to what the edge leaves. On the left it stops at column 3, so 10 - 3 = 7;
    // on the right, in the next row, it reaches column 639, so 639 - 630 = 9.
    QTest::newRow("ring near left edge") << 4 << "0 10 100 40" << QRect(3, 93, 14, 14) << 7 << 0;
    QTest::newRow("ring near right edge") << 4 << "0 630 100 40" << QRect(621, 91, 18, 18) << 9 << 0;
    // The centre moves to (3, 3) before the radius is fitted, which leaves 3 - 3 = 0 for it.
    QTest::newRow("ring centre clamped first") << 4 << "0 0 0 40" << QRect(3, 3, 0, 0) << 0 << 0;
    // 3276810 = 50 * 65536 + 10, an inner radius of 50 that is cut down to the outer 10.
    QTest::newRow("ring inner above radius") << 4 << "0 200 200 3276810" << QRect(190, 190, 20, 20) << 10 << 10;
    QTest::newRow("polygon clamped") << 2 << "3 0 0 700 10 300 500 " << QRect(3, 3, 634, 474) << 0 << 0;
    // Two points are announced but one is given. The missing one reads as (0, 0) and is clamped to
    // (3, 3), so the box runs from there to (10, 20), 7 x 17.
    QTest::newRow("polygon fewer numbers") << 2 << "2 10 20" << QRect(3, 3, 7, 17) << 0 << 0;
}

void TestRoiShapes::textReading()
{
    QFETCH(int, type);
    QFETCH(QString, text);
    QFETCH(QRect, rect);
    QFETCH(int, radius);
    QFETCH(int, inner);
    auto shape = readShape(type, text);
    QCOMPARE(shape->typeId(), type);
    QCOMPARE(shape->rect(), rect);
    // The radius columns apply to rings; the other rows fill them with unused zeros.
    if (type == 4) {
        auto *c = static_cast<Circle *>(shape.get());
        QCOMPARE(c->radius, radius);
        QCOMPARE(c->innerRadius, inner);
    }
}

void TestRoiShapes::textRoundTrip_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("text");
    // The texts lie within the limits, since a clamped coordinate would not be written back as it
    // was read.
    QTest::newRow("rectangle") << 1 << "0 50 60 100 120";
    QTest::newRow("ring") << 4 << "0 300 200 327720";
    QTest::newRow("polygon") << 2 << "4 10 10 200 15 210 300 12 280 ";
}

void TestRoiShapes::textRoundTrip()
{
    QFETCH(int, type);
    QFETCH(QString, text);
    auto shape = readShape(type, text);
    QCOMPARE(shape->toText(), text);
    auto again = readShape(type, shape->toText());
    QVERIFY(again->equals(shape.get()));
}

void TestRoiShapes::polygonTextEndsWithBlank()
{
    const QPoint pts[] = {{1, 2}, {3, 4}, {5, 6}};
    RePolygon polygon(3, pts);
    polygon.updateGeometry();
    QCOMPARE(polygon.toText(), QStringLiteral("3 1 2 3 4 5 6 "));
    QCOMPARE(polygon.pointCount(), 3);
}

void TestRoiShapes::jsonCopiesAndEquality()
{
    ClustomRect a, b;
    a.setCoords(10, 20, 110, 220);
    b.setCoords(10, 20, 110, 220);
    // Selection is editor state: it must affect neither equality nor the JSON checked below.
    a.setSelected(true);
    QVERIFY(a.equals(&b));
    QJsonObject json;
    a.toJson(json);
    QCOMPARE(json, (QJsonObject{{"x", 10}, {"y", 20}, {"right", 110}, {"bottom", 220}}));

    // Same rectangle, other type: never equal.
    Circle c;
    // Checked from both sides, as the two types could each compare in their own way and a matching
    // rectangle alone must not be enough.
    c.setRect(a.x(), a.y(), a.width(), a.height());
    QVERIFY(!c.equals(&a));
    QVERIFY(!a.equals(&c));

    Circle ring;
    ring.fromJson(QJsonObject{{"xc", 50}, {"yc", 60}, {"r", 30}, {"rn", 8}});
    std::unique_ptr<ROIInterface> ringCopy(cloneROIShape(&ring));
    QCOMPARE(ringCopy->typeId(), 4);
    QVERIFY(ringCopy->equals(&ring));
    QCOMPARE(ringCopy->rect(), QRect(20, 30, 60, 60));

    // JSON is taken without image limits; missing coordinates read 0.
    RePolygon polygon;
    polygon.fromJson(QJsonObject{{"points", QJsonArray{QJsonObject{{"x", -5}, {"y", 9000}},
                                                       QJsonObject{{"x", 40}}}}});
    QCOMPARE(polygon.points(), (QVector<QPoint>{{-5, 9000}, {40, 0}}));
    // A polygon's size is the plain difference of its extremes, 40 - (-5) = 45, with no 1 added as
    // for inclusive rectangle corners.
    QCOMPARE(polygon.rect(), QRect(-5, 0, 45, 9000));
    std::unique_ptr<ROIInterface> polyCopy(cloneROIShape(&polygon));
    QVERIFY(polyCopy->equals(&polygon));
    // Moves vertex 1 of the copy by one pixel. Had the copy shared its points with the original,
    // both would have changed and still been equal.
    static_cast<RePolygon *>(polyCopy.get())->dragHandle(1, QPoint(0, 0), QPoint(1, 0));
    QVERIFY(!polyCopy->equals(&polygon));
}

void TestRoiShapes::circleFitting()
{
    Circle c;
    // JSON skips the image limits but still holds the inner radius between 0 and the outer one: 35
    // becomes 20, and -4 becomes 0.
    c.fromJson(QJsonObject{{"xc", 100}, {"yc", 100}, {"r", 20}, {"rn", 35}});
    QCOMPARE(c.innerRadius, 20);
    QCOMPARE(c.radius, 20);
    c.fromJson(QJsonObject{{"xc", 100}, {"yc", 100}, {"r", 20}, {"rn", -4}});
    QCOMPARE(c.innerRadius, 0);
    QCOMPARE(c.rect(), QRect(80, 80, 40, 40));

    // A drawn circle: rectangle corners, then the geometry.
    Circle drawn;
    drawn.setCoords(10, 10, 70, 50);  // 61 x 41
    drawn.updateGeometry();
    // The shorter side decides: 41 / 2 = 20 in whole numbers. The top-left corner stays, so the
    // centre is 10 + 20 = 30 both ways and the rectangle shrinks to 40 x 40.
    QCOMPARE(drawn.radius, 20);
    QCOMPARE(QPoint(drawn.centreX, drawn.centreY), QPoint(30, 30));
    QCOMPARE(drawn.rect(), QRect(10, 10, 40, 40));
}

void TestRoiShapes::createAndClear()
{
    QList<ROIInterface *> list;
    // The codes 0 and 99 name no shape and must yield a rectangle, not a null pointer.
    for (int type : {1, 2, 4, 0, 3, 99})
        list.append(createROIShape(type));
    QCOMPARE(list[0]->typeId(), 1);
    QCOMPARE(list[1]->typeId(), 2);
    QCOMPARE(list[2]->typeId(), 4);
    QCOMPARE(list[3]->typeId(), 1);
    QCOMPARE(list[5]->typeId(), 1);
    // The counts match the point indices nudges() uses: two corners for a rectangle; inner radius,
    // radius and centre for a circle. A polygon has none until it gets vertices.
    QCOMPARE(list[0]->pointCount(), 2);
    QCOMPARE(list[2]->pointCount(), 3);
    QCOMPARE(list[1]->pointCount(), 0);
    QCOMPARE(list[0]->rect(), QRect(0, 0, 0, 0));
    QVERIFY(!list[0]->isSelected());
    QCOMPARE(list[0]->typeName(), messageText(MSG_SHAPE_RECTANGLE));
    QCOMPARE(list[1]->typeName(), messageText(MSG_SHAPE_POLYGON));
    QCOMPARE(list[2]->typeName(), messageText(MSG_SHAPE_CIRCLE));
    clearROIList(list);
    QVERIFY(list.isEmpty());
}

void TestRoiShapes::rectangleMask()
{
    auto shape = readShape(1, "0 50 50 100 100");
    const cv::Mat m = shape->mask();
    QCOMPARE(m.type(), CV_8UC1);
    // Both corners belong to the region, so the side is 100 - 50 + 1 = 51.
    QCOMPARE(m.cols, 51);
    QCOMPARE(m.rows, 51);
    QCOMPARE(cv::countNonZero(m), 51 * 51);
}

void TestRoiShapes::ringMaskMatchesDrawing()
{
    auto shape = readShape(4, "0 200 150 1310780");  // radius 60, inner 20
    auto *ring = static_cast<Circle *>(shape.get());
    QCOMPARE(ring->radius, 60);
    QCOMPARE(ring->innerRadius, 20);
    cv::Mat image(480, 640, CV_8UC1, cv::Scalar(0));
    cv::circle(image, cv::Point(200, 150), 60, 255, cv::FILLED, cv::LINE_8);
    // Drawn second and in 0, so the pixels on the inner circle itself are outside the region.
    cv::circle(image, cv::Point(200, 150), 20, 0, cv::FILLED, cv::LINE_8);
    // A filled circle of radius 60 spans 121 pixels but the shape's box is 120 wide, so the last
    // column and row of the drawing are cropped away before comparing.
    compareWithImage(*shape, image);
    // The hole is really out of the region.
    const cv::Mat m = shape->mask();
    // In the mask the centre is at (60, 60). A point 40 to its right lies between the radii 20 and
    // 60.
    QCOMPARE(int(m.at<uint8_t>(60, 60)), 0);
    QCOMPARE(int(m.at<uint8_t>(60, 60 + 40)), 255);
    const double area = CV_PI * (60.0 * 60 - 20.0 * 20);
    // The exact area is about 10053 pixels; the 5 % allows for rasterising and the cropped column
    // and row.
    QVERIFY(std::abs(cv::countNonZero(m) - area) < area * 0.05);
}

void TestRoiShapes::polygonMaskMatchesDrawing()
{
    auto shape = readShape(2, "5 100 100 300 120 280 300 150 260 120 180 ");
    cv::Mat image(480, 640, CV_8UC1, cv::Scalar(0));
    std::vector<cv::Point> pts{{100, 100}, {300, 120}, {280, 300}, {150, 260}, {120, 180}};
    cv::fillPoly(image, std::vector<std::vector<cv::Point>>{pts}, 255, cv::LINE_8);
    // OpenCV rasterises an edge that runs out of the box (the right and
    // bottom vertices lie on its far side) one step differently, so only
    // outline pixels may differ; the inside must match.
    cv::Mat outline(480, 640, CV_8UC1, cv::Scalar(0));
    cv::polylines(outline, std::vector<std::vector<cv::Point>>{pts}, true, 255, 1, cv::LINE_8);
    const cv::Rect box(shape->x(), shape->y(), shape->width(), shape->height());
    // The box is 300 - 100 = 200 wide, so it covers columns 100 to 299 and the vertex at 300 falls
    // just outside.
    QCOMPARE(box, cv::Rect(100, 100, 200, 200));
    const cv::Mat m = shape->mask();
    QCOMPARE(m.size(), box.size());
    const cv::Mat differs = m != image(box);
    QVERIFY(cv::countNonZero(differs) < 100);
    // Differences are allowed on the outline alone; a single one in the interior or outside the
    // polygon fails.
    QCOMPARE(cv::countNonZero(differs & ~outline(box)), 0);
    // The polygon's area is 28000, so this rules out a mask that is mostly empty.
    QVERIFY(cv::countNonZero(m) > 20000);

    // The same holds for a small polygon: its right and bottom vertices always
    // lie one past the box.
    auto inner = readShape(2, "4 50 50 90 60 80 90 55 85 ");
    cv::Mat small(480, 640, CV_8UC1, cv::Scalar(0));
    std::vector<cv::Point> innerPts{{50, 50}, {90, 60}, {80, 90}, {55, 85}};
    cv::fillPoly(small, std::vector<std::vector<cv::Point>>{innerPts}, 255, cv::LINE_8);
    const cv::Rect innerBox(inner->x(), inner->y(), inner->width(), inner->height());
    const cv::Mat innerDiff = inner->mask() != small(innerBox);
    cv::Mat innerOutline(480, 640, CV_8UC1, cv::Scalar(0));
    cv::polylines(innerOutline, std::vector<std::vector<cv::Point>>{innerPts}, true, 255, 1, cv::LINE_8);
    QCOMPARE(cv::countNonZero(innerDiff & ~innerOutline(innerBox)), 0);
}

void TestRoiShapes::emptyShapesGiveEmptyMasks()
{
    ClustomRect r;
    QVERIFY(r.mask().empty());
    // The width is 5 - 10 + 1 = -4. The mask must come back empty before such a size reaches a
    // matrix, which OpenCV would refuse to create.
    r.setCoords(10, 10, 5, 20);  // negative width
    QVERIFY(r.mask().empty());
    Circle c;
    QVERIFY(c.mask().empty());
    RePolygon p;
    p.updateGeometry();
    QVERIFY(p.mask().empty());
    // The height is the difference of the y values, 10 - 10 = 0, although the line would cover a
    // row of pixels.
    const QPoint line[] = {{10, 10}, {50, 10}};  // no height
    RePolygon flat(2, line);
    flat.updateGeometry();
    QVERIFY(flat.mask().empty());
}

void TestRoiShapes::polygonGeometry()
{
    const QPoint two[] = {{10, 10}, {20, 30}};
    RePolygon p(2, two);
    p.updateGeometry();
    QCOMPARE(p.left(), 10);
    QCOMPARE(p.top(), 10);
    QCOMPARE(p.width(), 10);
    QCOMPARE(p.height(), 20);
    // QRect counts right as left + width - 1, so it gives 19 while the vertex is at 20. Code that
    // uses right() as the largest vertex x is off by one.
    QCOMPARE(p.right(), 19);
    QCOMPARE(p.anchor(), QPoint(10, 10));
    QCOMPARE(p.outline(), (QList<QPoint>{{10, 10}, {20, 30}}));

    // At most 8096 vertices, from the array or from text.
    std::vector<QPoint> many(9000, QPoint(5, 5));
    RePolygon big(9000, many.data());
    QCOMPARE(big.pointCount(), RePolygon::kMaxPoints);
    QVERIFY(!big.appendPoint(QPoint(1, 1)));
    // readShape passes the announced 9000 on unchanged, so the cap has to be applied by the shape
    // as it reads.
    auto read = readShape(2, "9000 " + QString("5 5 ").repeated(9000));
    QCOMPARE(read->pointCount(), RePolygon::kMaxPoints);
}

void TestRoiShapes::polygonContains()
{
    // Box 40 x 180, grown 60 x 200: the grown box decides.
    const QPoint narrow[] = {{100, 100}, {140, 100}, {100, 280}};
    RePolygon thin(3, narrow);
    thin.updateGeometry();
    QVERIFY(thin.contains(QPoint(138, 270)));  // outside the triangle, inside the box
    QVERIFY(thin.contains(QPoint(80, 80)));    // grown corner, edge included
    QVERIFY(!thin.contains(QPoint(141, 281))); // the grown box adds only 20 to the size
    QVERIFY(!thin.contains(QPoint(79, 150)));

    // A large triangle: strictly inside only.
    const QPoint wide[] = {{100, 100}, {400, 100}, {100, 400}};
    RePolygon big(3, wide);
    big.updateGeometry();
    QVERIFY(big.contains(QPoint(150, 150)));
    // The slanted edge is x + y = 500. This point sums to 700 and is outside, though within the
    // bounding box; (150, 150) sums to 300.
    QVERIFY(!big.contains(QPoint(350, 350)));
    QVERIFY(!big.contains(QPoint(200, 100)));  // on an edge
    QVERIFY(!big.contains(QPoint(100, 100)));  // a vertex
}

void TestRoiShapes::rectangleHandles_data()
{
    // Rectangle (100, 100)-(300, 200), width 201, height 101.
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<int>("handle");
    QTest::newRow("top-left") << QPoint(105, 95) << 0;
    // Also close to the right side, yet the corner wins. Handles are numbered row by row from the
    // top: 0 to 2, then 3 and 4 at the sides, then 5 to 7.
    QTest::newRow("top-right") << QPoint(290, 110) << 2;
    QTest::newRow("bottom-left") << QPoint(100, 200) << 5;
    QTest::newRow("bottom-right") << QPoint(319, 219) << 7;
    // Exactly 20 away on both axes is already a miss, while 19 in the row above is a hit.
    QTest::newRow("corner tolerance is 20") << QPoint(80, 80) << -1;
    QTest::newRow("left edge") << QPoint(120, 150) << 3;
    // Side handles can reach further in than the corners: this point is 40 pixels inside the right
    // edge.
    QTest::newRow("right edge") << QPoint(260, 150) << 4;
    QTest::newRow("top edge") << QPoint(200, 120) << 1;
    QTest::newRow("bottom edge") << QPoint(200, 180) << 6;
    QTest::newRow("middle") << QPoint(200, 150) << -1;
    QTest::newRow("beside the left edge, outside its rows") << QPoint(110, 230) << -1;
}

void TestRoiShapes::rectangleHandles()
{
    QFETCH(QPoint, point);
    QFETCH(int, handle);
    ClustomRect r;
    r.setCoords(100, 100, 300, 200);
    r.setSelected(true);
    // The odd start value shows that a miss writes -1 instead of leaving the caller's number
    // alone.
    int found = 99;
    QCOMPARE(r.handleAt(point, found), handle >= 0);
    QCOMPARE(found, handle);
}

void TestRoiShapes::circleHandles_data()
{
    // Centre (200, 200), radius 100: the band is 80..120 from the centre.
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<int>("handle");
    // Since y grows downwards, y = 300 is below the centre. Circle handles count from the bottom,
    // so 0 to 2 are the lower ones and 5 to 7 the upper, the reverse of a rectangle's.
    QTest::newRow("below") << QPoint(205, 300) << 1;
    QTest::newRow("above") << QPoint(195, 100) << 6;
    QTest::newRow("left") << QPoint(100, 210) << 3;
    QTest::newRow("right") << QPoint(300, 190) << 4;
    QTest::newRow("lower left") << QPoint(130, 270) << 0;
    QTest::newRow("lower right") << QPoint(270, 270) << 2;
    QTest::newRow("upper left") << QPoint(130, 130) << 5;
    QTest::newRow("upper right") << QPoint(270, 130) << 7;
    QTest::newRow("inside the band") << QPoint(200, 200) << -1;
    // 130 from the centre, past the band's outer limit of 120. The diagonal points above are
    // offset by 70 on both axes, about 99 away.
    QTest::newRow("outside the band") << QPoint(200, 330) << -1;
}

void TestRoiShapes::circleHandles()
{
    QFETCH(QPoint, point);
    QFETCH(int, handle);
    Circle c;
    c.fromJson(QJsonObject{{"xc", 200}, {"yc", 200}, {"r", 100}, {"rn", 0}});
    c.setSelected(true);
    int found = 99;
    QCOMPARE(c.handleAt(point, found), handle >= 0);
    QCOMPARE(found, handle);
}

void TestRoiShapes::handlesNeedSelection()
{
    ClustomRect r;
    r.setCoords(100, 100, 300, 200);
    Circle c;
    c.fromJson(QJsonObject{{"xc", 200}, {"yc", 200}, {"r", 100}, {"rn", 0}});
    const QPoint pts[] = {{10, 10}, {100, 10}, {50, 90}};
    RePolygon p(3, pts);
    p.updateGeometry();
    // The list type is spelled out because pointers to three different classes give the compiler
    // no common type to deduce.
    for (ROIInterface *s : std::initializer_list<ROIInterface *>{&r, &c, &p}) {
        int handle = 5;
        QVERIFY(!s->handleAt(s->anchor(), handle));
        QCOMPARE(handle, -1);
    }
    p.setSelected(true);
    int handle = -1;
    QVERIFY(p.handleAt(QPoint(95, 15), handle));
    // A polygon's handle is the index of the vertex nearby; the point is 5 pixels off vertex 1 on
    // each axis.
    QCOMPARE(handle, 1);
}

void TestRoiShapes::rectangleDrag_data()
{
    QTest::addColumn<int>("handle");
    QTest::addColumn<QRect>("result");
    // (100, 100)-(300, 200) dragged by (+10, -5).
    QTest::newRow("0 top-left") << 0 << coords(110, 95, 300, 200);
    QTest::newRow("1 top") << 1 << coords(100, 95, 300, 200);
    QTest::newRow("2 top and right only") << 2 << coords(100, 95, 310, 200);
    QTest::newRow("3 left") << 3 << coords(110, 100, 300, 200);
    QTest::newRow("4 right") << 4 << coords(100, 100, 310, 200);
    QTest::newRow("5 left and bottom") << 5 << coords(110, 100, 300, 195);
    QTest::newRow("6 bottom") << 6 << coords(100, 100, 300, 195);
    QTest::newRow("7 bottom-right") << 7 << coords(100, 100, 310, 195);
    QTest::newRow("other") << 8 << coords(100, 100, 300, 200);
}

void TestRoiShapes::rectangleDrag()
{
    QFETCH(int, handle);
    QFETCH(QRect, result);
    ClustomRect r;
    r.setCoords(100, 100, 300, 200);
    // The two points are far from the rectangle on purpose: their difference counts, not their
    // position. The rectangle is not selected either, so dragging does not depend on that.
    r.dragHandle(handle, QPoint(50, 50), QPoint(60, 45));
    QCOMPARE(r.rect(), result);
}

void TestRoiShapes::nudges()
{
    ClustomRect r;
    r.setCoords(3, 10, 50, 60);
    // The arguments are the point, the direction and the image size. Directions are 0 up, 1 left,
    // 2 down and 3 right.
    r.nudge(0, 1, 640, 480);  // top-left one left: clamped back to 3
    QCOMPARE(r.rect(), coords(3, 10, 50, 60));
    r.nudge(0, 0, 640, 480);  // top-left up
    QCOMPARE(r.rect(), coords(3, 9, 50, 60));
    r.nudge(1, 3, 640, 480);  // bottom-right right
    QCOMPARE(r.rect(), coords(3, 9, 51, 60));

    Circle c;
    c.fromJson(QJsonObject{{"xc", 100}, {"yc", 100}, {"r", 30}, {"rn", 25}});
    // For a circle's radii the directions change size: up adds 10, right takes 10 off. Here 25 +
    // 10 = 35 is cut to 30, and the next step shrinks the radius to 20 and pulls the inner one
    // down with it.
    c.nudge(0, 0, 640, 480);  // inner +10, held at the radius
    QCOMPARE(c.innerRadius, 30);
    c.nudge(1, 3, 640, 480);  // radius -10
    QCOMPARE(c.radius, 20);
    QCOMPARE(c.innerRadius, 20);
    c.nudge(2, 1, 640, 480);  // centre left
    QCOMPARE(c.centreX, 99);
    QCOMPARE(c.rect(), QRect(79, 80, 40, 40));

    const QPoint pts[] = {{4, 4}, {100, 100}};
    RePolygon p(2, pts);
    p.nudge(0, 1, 640, 480);  // x 3
    p.nudge(0, 1, 640, 480);  // x 2 -> 3
    QCOMPARE(p.points()[0], QPoint(3, 4));
    p.nudge(1, 2, 640, 480);
    QCOMPARE(p.points()[1], QPoint(100, 101));
    // An index past the last vertex must be ignored, not used to reach into the points.
    p.nudge(5, 2, 640, 480);  // no such vertex
    QCOMPARE(p.pointCount(), 2);
}

void TestRoiShapes::moves()
{
    ClustomRect r;
    r.setCoords(10, 10, 50, 50);
    r.moveBy(-100, 5, 640, 480);  // the editor clamps afterwards
    QCOMPARE(r.rect(), coords(-90, 15, -50, 55));

    Circle c;
    c.fromJson(QJsonObject{{"xc", 100}, {"yc", 100}, {"r", 10}, {"rn", 0}});
    c.moveBy(20, 0, 640, 480);
    // moveBy shifts the rectangle alone; the centre is worked out from it by updateGeometry, so
    // reading the centre before that call gives the old place.
    QCOMPARE(c.centreX, 100);  // until the geometry update
    c.updateGeometry();
    QCOMPARE(c.centreX, 120);

    // A polygon stops at the image edges.
    const QPoint pts[] = {{10, 20}, {110, 70}};
    RePolygon p(2, pts);
    p.updateGeometry();
    // The step is shortened, not the shape: -50 becomes -10 across and -20 down, which brings the
    // box to 0, with no 3 pixel margin here.
    p.moveBy(-50, -50, 640, 480);
    QCOMPARE(p.rect(), QRect(0, 0, 100, 50));
    p.moveBy(1000, 1000, 640, 480);
    QCOMPARE(p.right(), 639);
    QCOMPARE(p.bottom(), 479);
    // The vertex itself reaches 640, one past the last column, because the box's right() is one
    // less than its largest vertex.
    QCOMPARE(p.points()[1], QPoint(640, 480));
}

void TestRoiShapes::drawing()
{
    QImage image(200, 200, QImage::Format_RGB32);
    image.fill(Qt::black);
    ClustomRect r;
    r.setCoords(20, 20, 120, 120);
    {
        // The painter has its own scope so that it ends before the image is read, refilled and
        // given to another painter.
        QPainter painter(&image);
        painter.setPen(Qt::red);
        r.draw(painter);
        QCOMPARE(painter.pen().color(), QColor(Qt::red));  // the caller's pen is kept
    }
    // (20, 70) is on the left edge and (70, 70) is inside: the outline is drawn and nothing is
    // filled.
    QCOMPARE(image.pixelColor(20, 70), QColor(Qt::red));
    QCOMPARE(image.pixelColor(70, 70), QColor(Qt::black));

    image.fill(Qt::black);
    r.setSelected(true);
    {
        QPainter painter(&image);
        painter.setPen(Qt::red);
        r.drawScaled(painter, 0.5f, 0.5f);
    }
    // At half scale the left edge moves from x = 20 to 10. Selection replaces the caller's red
    // with magenta, and the unscaled place checked next stays black.
    QCOMPARE(image.pixelColor(10, 30), QColor(Qt::magenta));
    QCOMPARE(image.pixelColor(20, 70), QColor(Qt::black));

    // The inner circle of a ring is yellow.
    image.fill(Qt::black);
    Circle c;
    c.fromJson(QJsonObject{{"xc", 100}, {"yc", 100}, {"r", 60}, {"rn", 20}});
    {
        QPainter painter(&image);
        painter.setPen(Qt::green);
        c.draw(painter);
    }
    // 100 - 60 = 40 is the top of the outer circle, drawn in the caller's pen; 100 - 20 = 80 is
    // the top of the inner one.
    QCOMPARE(image.pixelColor(100, 40), QColor(Qt::green));
    QCOMPARE(image.pixelColor(100, 80), QColor(Qt::yellow));
}

RUVO_TEST_MAIN(TestRoiShapes)
#include "test_roishapes.moc"
