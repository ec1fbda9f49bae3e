/*
 * Implements rectangle, circle and polygon regions: reading and writing them as JSON or text,
 * painting, hit tests, editing, and an 8-bit mask of their area. The shapes carry a bounding
 * rectangle, and circle and polygon keep a centre with radii, or points, beside it. For a circle
 * fit() derives the rectangle from the fields and updateGeometry() goes the other way; for a
 * polygon updateGeometry() derives the rectangle from the points. Some edits change one side only
 * and need updateGeometry() afterwards. A drag takes its handle number from handleAt() and passes
 * it to dragHandle().
 */
#include "inspection/roishapes.h"

#include "app/messagetable.h"
#include "inspection/imageutils.h"

#include <QJsonArray>
#include <QPainter>
#include <QPolygon>
#include <QTextStream>

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

constexpr int kHandleTolerance = 20;

// Cuts off towards zero: 7 at scale 0.5 gives 3.
int scaled(int v, float scale)
{
    return int(float(v) * scale);
}

} // namespace

// ---- ROIInterface ---------------------------------------------------------

ROIInterface::~ROIInterface() = default;

// Compares through JSON, so shapes are equal when type and stored geometry agree; the selection
// plays no part.
bool ROIInterface::equals(const ROIInterface *other) const
{
    if (!other || other->typeId() != typeId())
        return false;
    QJsonObject a, b;
    toJson(a);
    other->toJson(b);
    return a == b;
}

void ROIInterface::setSelected(bool selected)
{
    m_selected = selected;
}

bool ROIInterface::isSelected() const
{
    return m_selected;
}

// Keeps the painter's colour unless the shape is selected. The pen stays changed, so callers wrap
// this in save() and restore().
void ROIInterface::applyPen(QPainter &painter) const
{
    QPen pen = painter.pen();
    pen.setWidth(3);
    if (m_selected)
        pen.setColor(Qt::magenta);
    painter.setPen(pen);
}

// ---- ClustomRect ----------------------------------------------------------

void ClustomRect::fromJson(QJsonObject json)
{
    // QRect counts right and bottom as inside: x 10 and right 19 make a width of 10. A missing key
    // reads as 0.
    setLeft(json.value(QStringLiteral("x")).toInt());
    setTop(json.value(QStringLiteral("y")).toInt());
    setRight(json.value(QStringLiteral("right")).toInt());
    setBottom(json.value(QStringLiteral("bottom")).toInt());
}

// Expects the stream behind the leading 0 that toText() writes, so the caller must have read that
// number already. limits carries the image size for the clamping.
void ClustomRect::fromText(QTextStream &stream, QJsonObject limits)
{
    const int w = limits.value(QStringLiteral("width")).toInt();
    const int h = limits.value(QStringLiteral("height")).toInt();
    int l = 0, t = 0, r = 0, b = 0;
    stream >> l >> t;
    clampCoordToImage(l, true, w, h);
    clampCoordToImage(t, false, w, h);
    setTopLeft(QPoint(l, t));
    stream >> r >> b;
    clampCoordToImage(r, true, w, h);
    clampCoordToImage(b, false, w, h);
    setBottomRight(QPoint(r, b));
}

void ClustomRect::toJson(QJsonObject &json) const
{
    json.insert(QStringLiteral("x"), left());
    json.insert(QStringLiteral("y"), top());
    json.insert(QStringLiteral("right"), right());
    json.insert(QStringLiteral("bottom"), bottom());
}

// The leading 0 stands where a polygon writes its point count.
QString ClustomRect::toText() const
{
    return QStringLiteral("%1 %2 %3 %4 %5").arg(0).arg(left()).arg(top()).arg(right()).arg(bottom());
}

void ClustomRect::draw(QPainter &painter) const
{
    painter.save();
    applyPen(painter);
    painter.drawRect(rect());
    painter.restore();
}

void ClustomRect::drawScaled(QPainter &painter, float scaleX, float scaleY) const
{
    painter.save();
    applyPen(painter);
    // Position and size are cut off separately, so the far edge can shift by a pixel: x 3 and
    // width 3 at scale 0.5 become 1 and 1, a right edge of 1, where scaling the right edge 5 would
    // give 2.
    painter.drawRect(QRect(scaled(x(), scaleX), scaled(y(), scaleY), scaled(width(), scaleX),
                           scaled(height(), scaleY)));
    painter.restore();
}

// Handles are numbered row by row: 0 to 2 along the top, 3 left, 4 right, 5 to 7 along the bottom.
// dragHandle() relies on the same numbers. An unselected shape has no handles.
bool ClustomRect::handleAt(const QPoint &p, int &handle) const
{
    handle = -1;
    if (!m_selected)
        return false;
    // Corners are tried before edges, because a point near a corner is also near two edges and
    // would otherwise drag just one of them. The edges get a quarter of the size as tolerance, 25
    // pixels for a width of 100.
    if (pointsWithinTolerance(p, topLeft(), kHandleTolerance))
        handle = 0;
    else if (pointsWithinTolerance(p, topRight(), kHandleTolerance))
        handle = 2;
    else if (pointsWithinTolerance(p, bottomLeft(), kHandleTolerance))
        handle = 5;
    else if (pointsWithinTolerance(p, bottomRight(), kHandleTolerance))
        handle = 7;
    else if (withinToleranceInRange(p.x(), left(), p.y(), top(), bottom(), width() / 4))
        handle = 3;
    else if (withinToleranceInRange(p.x(), right(), p.y(), top(), bottom(), width() / 4))
        handle = 4;
    else if (withinToleranceInRange(p.y(), top(), p.x(), left(), right(), height() / 4))
        handle = 1;
    else if (withinToleranceInRange(p.y(), bottom(), p.x(), left(), right(), height() / 4))
        handle = 6;
    return handle >= 0;
}

// Nothing to derive, as the rectangle is the shape itself.
void ClustomRect::updateGeometry()
{
}

bool ClustomRect::contains(const QPoint &point) const
{
    // With left 100 and right 199, x from 80 to 219 counts as inside.
    return adjusted(-20, -20, 20, 20).QRect::contains(point);
}

cv::Mat ClustomRect::mask() const
{
    // A rectangle dragged past its opposite edge has no positive size and ends up here, so callers
    // must expect an empty Mat.
    if (width() <= 0 || height() <= 0)
        return cv::Mat();
    return cv::Mat(height(), width(), CV_8UC1, cv::Scalar(255));
}

void ClustomRect::dragHandle(int handle, const QPoint &from, const QPoint &to)
{
    // The movement is added to the current edges. A drag reported in steps must therefore pass the
    // previous position as from, not the point where the drag began.
    const QPoint d = to - from;
    switch (handle) {
    case 0: setTopLeft(topLeft() + d); break;
    case 1: setTop(top() + d.y()); break;
    case 2:
        setTop(top() + d.y());
        setRight(right() + d.x());
        break;
    case 3: setLeft(left() + d.x()); break;
    case 4: setRight(right() + d.x()); break;
    case 5:
        setLeft(left() + d.x());
        setBottom(bottom() + d.y());
        break;
    case 6: setBottom(bottom() + d.y()); break;
    case 7: setBottomRight(bottomRight() + d); break;
    default: break;
    }
}

void ClustomRect::nudge(int part, int step, int imageWidth, int imageHeight)
{
    // Steps 0 to 3 are up, left, down and right, with y growing downwards.
    QPoint d;
    switch (step) {
    case 0: d = QPoint(0, -1); break;
    case 1: d = QPoint(-1, 0); break;
    case 2: d = QPoint(0, 1); break;
    case 3: d = QPoint(1, 0); break;
    default: return;
    }
    // Moves one corner and so changes the size; any part other than 0 means the bottom right one.
    if (part == 0)
        setTopLeft(topLeft() + d);
    else
        setBottomRight(bottomRight() + d);
    clampRectToImage(*this, imageWidth, imageHeight, false);
}

// The image size is ignored here, so the rectangle can leave the image.
void ClustomRect::moveBy(int dx, int dy, int, int)
{
    translate(dx, dy);
}

QPoint ClustomRect::anchor() const
{
    return topLeft();
}

QList<QPoint> ClustomRect::outline() const
{
    return {topLeft(), topRight(), bottomRight(), bottomLeft()};
}

QString ClustomRect::typeName() const
{
    return messageText(MSG_SHAPE_RECTANGLE);
}

// ---- Circle ---------------------------------------------------------------

void Circle::fit()
{
    // The upper limit comes first, so that even a negative radius ends with innerRadius 0.
    if (innerRadius > radius)
        innerRadius = radius;
    if (innerRadius < 0)
        innerRadius = 0;
    // Centre (100, 80) and radius 30 give left 70, top 50 and a size of 60 by 60. Whoever sets the
    // centre or a radius has to call fit() afterwards, or the rectangle keeps its old place.
    setRect(centreX - radius, centreY - radius, 2 * radius, 2 * radius);
}

void Circle::fromJson(QJsonObject json)
{
    centreX = json.value(QStringLiteral("xc")).toInt();
    centreY = json.value(QStringLiteral("yc")).toInt();
    radius = json.value(QStringLiteral("r")).toInt();
    innerRadius = json.value(QStringLiteral("rn")).toInt();
    fit();
}

void Circle::fromText(QTextStream &stream, QJsonObject limits)
{
    const int w = limits.value(QStringLiteral("width")).toInt();
    const int h = limits.value(QStringLiteral("height")).toInt();
    int cx = 0, cy = 0, packed = 0;
    stream >> cx >> cy;
    clampCoordToImage(cx, true, w, h);
    clampCoordToImage(cy, false, w, h);
    stream >> packed;
    // Unsigned, so the shift below brings in zeros even when the number read is negative. 1310770
    // is 20 * 65536 + 50 and splits into inner radius 20 and radius 50.
    const uint32_t bits = uint32_t(packed);
    // Shortens r at each border in turn, always from the value already reduced. In an image 640
    // wide, a radius of 50 becomes 39 at cx 600 and 27 at cx 30.
    auto limit = [&](int r) {
        if (cx + r > w)
            r = w - cx - 1;
        if (cx - r < 0)
            r = cx - 3;
        if (cy + r > h)
            r = h - cy - 1;
        if (cy - r < 0)
            r = cy - 3;
        return r;
    };
    centreX = cx;
    centreY = cy;
    radius = limit(int(bits & 0xFFFFu));
    innerRadius = limit(int(bits >> 16));
    fit();
}

void Circle::toJson(QJsonObject &json) const
{
    json.insert(QStringLiteral("xc"), centreX);
    json.insert(QStringLiteral("yc"), centreY);
    json.insert(QStringLiteral("r"), radius);
    json.insert(QStringLiteral("rn"), innerRadius);
}

QString Circle::toText() const
{
    // Inner radius in the upper 16 bits, radius in the lower. Computed unsigned, since an inner
    // radius of 32768 or more would overflow a signed int; it is then written as a negative
    // number, which fromText() turns back.
    const int32_t packed = int32_t(uint32_t(innerRadius) * 65536u + uint32_t(radius));
    return QStringLiteral("%1 %2 %3 %4").arg(0).arg(centreX).arg(centreY).arg(packed);
}

void Circle::draw(QPainter &painter) const
{
    painter.save();
    applyPen(painter);
    painter.drawEllipse(rect());
    // The inner circle stays yellow when the shape is selected; only the outer one shows the
    // selection.
    QPen pen = painter.pen();
    pen.setColor(Qt::yellow);
    painter.setPen(pen);
    painter.drawEllipse(QRect(centreX - innerRadius, centreY - innerRadius, 2 * innerRadius,
                              2 * innerRadius));
    painter.restore();
}

void Circle::drawScaled(QPainter &painter, float scaleX, float scaleY) const
{
    painter.save();
    applyPen(painter);
    // Unequal scales turn both circles into ellipses.
    painter.drawEllipse(QRect(scaled(x(), scaleX), scaled(y(), scaleY), scaled(width(), scaleX),
                              scaled(height(), scaleY)));
    QPen pen = painter.pen();
    pen.setColor(Qt::yellow);
    painter.setPen(pen);
    painter.drawEllipse(QRect(scaled(centreX - innerRadius, scaleX), scaled(centreY - innerRadius, scaleY),
                              scaled(2 * innerRadius, scaleX), scaled(2 * innerRadius, scaleY)));
    painter.restore();
}

bool Circle::handleAt(const QPoint &p, int &handle) const
{
    handle = -1;
    if (!m_selected)
        return false;
    const int px = p.x(), py = p.y(), cx = centreX, cy = centreY;
    // Squared distance from the centre, which saves the root: (r + 20)^2 is r * (r + 40) + 400.
    // For radius 50 the limits below are 4900 and 900, that is 70 and 30 pixels.
    const long s = long(px - cx) * (px - cx) + long(py - cy) * (py - cy);
    // Only within 20 pixels of the circle line.
    if (s > long(radius) * (radius + 40) + 400 || s < long(radius) * (radius - 40) + 400)
        return false;
    // Near an axis through the centre the point gets an edge number, elsewhere a corner number by
    // quadrant. For dragging it only matters that one is found, as dragHandle() ignores which.
    if (withinTolerance(px, cx, kHandleTolerance))
        handle = py > cy ? 1 : 6;
    else if (withinTolerance(py, cy, kHandleTolerance))
        handle = px < cx ? 3 : 4;
    else if (px < cx && py > cy)
        handle = 0;
    else if (px > cx && py > cy)
        handle = 2;
    else if (px < cx && py < cy)
        handle = 5;
    else if (px > cx && py < cy)
        handle = 7;
    return handle >= 0;
}

void Circle::updateGeometry()
{
    // Here the rectangle leads, the reverse of fit(). A rectangle of 60 by 50 gives radius 25 and
    // a centre 25 pixels from left and top; fit() then makes the rectangle square.
    radius = std::min(width() / 2, height() / 2);
    centreX = left() + radius;
    centreY = top() + radius;
    fit();
}

bool Circle::contains(const QPoint &point) const
{
    // Tests the enlarged bounding square, so its corners and the area within the inner circle
    // count as inside too.
    return adjusted(-20, -20, 20, 20).QRect::contains(point);
}

cv::Mat Circle::mask() const
{
    if (radius <= 0)
        return cv::Mat();
    // The mask has the size of the rectangle that fit() sets, so the two can be laid over each
    // other.
    const int r = radius;
    cv::Mat m(2 * r, 2 * r, CV_8UC1, cv::Scalar(0));
    cv::circle(m, cv::Point(r, r), r, cv::Scalar(255), cv::FILLED, cv::LINE_8);
    // Drawn second to cut the hole, which leaves a ring of 255 between the two radii.
    cv::circle(m, cv::Point(r, r), innerRadius, cv::Scalar(0), cv::FILLED, cv::LINE_8);
    return m;
}

void Circle::dragHandle(int, const QPoint &, const QPoint &to)
{
    const float dx = float(to.x() - centreX);
    const float dy = float(to.y() - centreY);
    // The circle line passes through the cursor: centre (100, 100) and to (130, 140) give 50. An
    // inner radius above the new value is reduced by fit() and does not grow back later.
    radius = int(std::sqrt(dx * dx + dy * dy));
    fit();
}

void Circle::nudge(int part, int step, int imageWidth, int imageHeight)
{
    // Changes of a radius for steps 0 to 3; for the centre the same steps are directions as in
    // ClustomRect::nudge(). The range check below has to precede any use as an index.
    static const int amounts[4] = {10, 1, -1, -10};
    if (step < 0 || step > 3)
        return;
    if (part == 0) {
        innerRadius += amounts[step];
    } else if (part == 1) {
        radius += amounts[step];
    } else {
        switch (step) {
        case 0: --centreY; break;
        case 1: --centreX; break;
        case 2: ++centreY; break;
        case 3: ++centreX; break;
        }
    }
    fit();
    // Acts on the rectangle, which fit() must have rebuilt first. A correction made here reaches
    // centre and radius through updateGeometry().
    clampRectToImage(*this, imageWidth, imageHeight, false);
}

void Circle::moveBy(int dx, int dy, int, int)
{
    // Moves the rectangle only. Until the caller runs updateGeometry(), centreX and centreY keep
    // the old place, and toJson() and the inner circle use those.
    translate(dx, dy);
}

QPoint Circle::anchor() const
{
    return topLeft();
}

QList<QPoint> Circle::outline() const
{
    // A square inside the circle: radius 30 puts its corners 15 pixels from the centre in x and in
    // y.
    const int h = radius / 2;
    return {QPoint(centreX - h, centreY - h), QPoint(centreX + h, centreY - h),
            QPoint(centreX + h, centreY + h), QPoint(centreX - h, centreY + h)};
}

QString Circle::typeName() const
{
    return messageText(MSG_SHAPE_CIRCLE);
}

// ---- RePolygon ------------------------------------------------------------

RePolygon::RePolygon(int count, const QPoint *points)
{
    // A negative count gives no points, and those beyond kMaxPoints are dropped. Neither this nor
    // appendPoint() sets the rectangle, so updateGeometry() must follow before contains(), mask()
    // or moveBy() is used.
    const int n = std::max(0, std::min(count, kMaxPoints));
    m_points.reserve(n);
    for (int i = 0; i < n; ++i)
        m_points.append(points[i]);
}

bool RePolygon::appendPoint(const QPoint &point)
{
    if (m_points.size() >= kMaxPoints)
        return false;
    m_points.append(point);
    return true;
}

void RePolygon::fromJson(QJsonObject json)
{
    m_points.clear();
    const QJsonArray array = json.value(QStringLiteral("points")).toArray();
    for (const QJsonValue &v : array) {
        const QJsonObject p = v.toObject();
        // appendPoint() refuses once kMaxPoints is reached, and the rest of the array is ignored.
        if (!appendPoint(QPoint(p.value(QStringLiteral("x")).toInt(), p.value(QStringLiteral("y")).toInt())))
            break;
    }
    updateGeometry();
}

void RePolygon::fromText(QTextStream &stream, QJsonObject limits)
{
    const int w = limits.value(QStringLiteral("width")).toInt();
    const int h = limits.value(QStringLiteral("height")).toInt();
    // The count stands before the points in the text, so the caller has read it and hands it over
    // in limits. If it is above kMaxPoints, the surplus coordinates stay in the stream.
    const int n = std::max(0, std::min(limits.value(QStringLiteral("pointCount")).toInt(), kMaxPoints));
    m_points.clear();
    m_points.reserve(n);
    for (int i = 0; i < n; ++i) {
        int px = 0, py = 0;
        stream >> px >> py;
        clampCoordToImage(px, true, w, h);
        clampCoordToImage(py, false, w, h);
        m_points.append(QPoint(px, py));
    }
    updateGeometry();
}

void RePolygon::toJson(QJsonObject &json) const
{
    QJsonArray array;
    for (const QPoint &p : m_points) {
        QJsonObject o;
        o.insert(QStringLiteral("x"), p.x());
        o.insert(QStringLiteral("y"), p.y());
        array.append(o);
    }
    json.insert(QStringLiteral("points"), array);
}

QString RePolygon::toText() const
{
    // A triangle reads "3 10 10 50 10 50 40 ", count first and with a space at the end.
    QString text = QStringLiteral("%1 ").arg(m_points.size());
    for (const QPoint &p : m_points)
        text += QStringLiteral("%1 %2 ").arg(p.x()).arg(p.y());
    return text;
}

void RePolygon::draw(QPainter &painter) const
{
    painter.save();
    applyPen(painter);
    painter.drawPolygon(QPolygon(m_points), Qt::OddEvenFill);
    painter.restore();
}

void RePolygon::drawScaled(QPainter &painter, float scaleX, float scaleY) const
{
    QPolygon polygon;
    polygon.reserve(m_points.size());
    for (const QPoint &p : m_points)
        polygon.append(QPoint(scaled(p.x(), scaleX), scaled(p.y(), scaleY)));
    painter.save();
    applyPen(painter);
    painter.drawPolygon(polygon, Qt::OddEvenFill);
    painter.restore();
}

bool RePolygon::handleAt(const QPoint &p, int &handle) const
{
    handle = -1;
    if (!m_selected)
        return false;
    // The handle is the index of the point; of two points close together the lower index wins.
    for (int i = 0; i < m_points.size(); ++i) {
        if (pointsWithinTolerance(p, m_points[i], kHandleTolerance)) {
            handle = i;
            return true;
        }
    }
    return false;
}

void RePolygon::updateGeometry()
{
    if (m_points.isEmpty()) {
        setRect(0, 0, 0, 0);
        return;
    }
    int minX = m_points[0].x(), maxX = minX, minY = m_points[0].y(), maxY = minY;
    for (const QPoint &p : m_points) {
        minX = std::min(minX, p.x());
        maxX = std::max(maxX, p.x());
        minY = std::min(minY, p.y());
        maxY = std::max(maxY, p.y());
    }
    // The size is the plain difference: x from 10 to 50 gives width 40 and right() 49. Points on
    // one vertical or horizontal line give a size of 0, for which mask() is empty.
    setRect(minX, minY, maxX - minX, maxY - minY);
}

bool RePolygon::contains(const QPoint &point) const
{
    const QRect box(left() - 20, top() - 20, width() + 20, height() + 20);
    // Below 60 pixels in width or height the box alone decides, since 59 + 20 is under 80.
    if (box.width() < 80 || box.height() < 80)
        return box.QRect::contains(point);
    std::vector<cv::Point2f> contour;
    contour.reserve(size_t(m_points.size()));
    for (const QPoint &p : m_points)
        contour.emplace_back(float(p.x()), float(p.y()));
    // Larger polygons need the point strictly inside; on the outline the test returns 0, which
    // does not count.
    return cv::pointPolygonTest(contour, cv::Point2f(float(point.x()), float(point.y())), false) > 0;
}

cv::Mat RePolygon::mask() const
{
    if (width() <= 0 || height() <= 0)
        return cv::Mat();
    cv::Mat m(height(), width(), CV_8UC1, cv::Scalar(0));
    std::vector<cv::Point> contour;
    contour.reserve(size_t(m_points.size()));
    // Shifted so that the corner of the box becomes pixel (0, 0). With an outdated box the polygon
    // would land displaced in the mask.
    for (const QPoint &p : m_points)
        contour.emplace_back(p.x() - left(), p.y() - top());
    const cv::Point *pts = contour.data();
    const int n = int(contour.size());
    cv::fillPoly(m, &pts, &n, 1, cv::Scalar(255), cv::LINE_8);
    return m;
}

void RePolygon::dragHandle(int handle, const QPoint &from, const QPoint &to)
{
    if (handle < 0 || handle >= m_points.size())
        return;
    // Moves this one point and leaves the box as it was, so updateGeometry() has to follow. As for
    // the rectangle, from must be the previous position.
    m_points[handle] += to - from;
}

void RePolygon::nudge(int part, int step, int imageWidth, int imageHeight)
{
    if (part < 0 || part >= m_points.size())
        return;
    QPoint &p = m_points[part];
    switch (step) {
    case 0: p.ry() -= 1; break;
    case 1: p.rx() -= 1; break;
    case 2: p.ry() += 1; break;
    case 3: p.rx() += 1; break;
    default: return;
    }
    // The point is clamped after the step, but the box is not recomputed here either.
    int px = p.x(), py = p.y();
    clampCoordToImage(px, true, imageWidth, imageHeight);
    clampCoordToImage(py, false, imageWidth, imageHeight);
    p = QPoint(px, py);
}

void RePolygon::moveBy(int dx, int dy, int imageWidth, int imageHeight)
{
    // The movement is shortened instead of clamping single points, which would distort the
    // polygon. With right() 630 in an image 640 wide, a dx of 20 becomes 9. The box must be up to
    // date for this.
    if (left() + dx < 0)
        dx = -left();
    if (top() + dy < 0)
        dy = -top();
    if (right() + dx >= imageWidth)
        dx = imageWidth - right() - 1;
    if (bottom() + dy >= imageHeight)
        dy = imageHeight - bottom() - 1;
    for (QPoint &p : m_points)
        p += QPoint(dx, dy);
    updateGeometry();
}

QPoint RePolygon::anchor() const
{
    // A polygon without points answers (0, 0).
    return m_points.isEmpty() ? QPoint() : m_points.first();
}

QList<QPoint> RePolygon::outline() const
{
    return QList<QPoint>(m_points.begin(), m_points.end());
}

QString RePolygon::typeName() const
{
    return messageText(MSG_SHAPE_POLYGON);
}

// ---- free functions -------------------------------------------------------

ROIInterface *createROIShape(int type)
{
    // Any number other than 2 and 4 gives a rectangle, so an unknown type does not fail. The
    // caller owns the new shape.
    switch (type) {
    case 2: return new RePolygon;
    case 4: return new Circle;
    default: return new ClustomRect;
    }
}

void clearROIList(QList<ROIInterface *> &list)
{
    // The list owns its shapes. Each is taken out before it is deleted, so the list never holds a
    // dangling pointer.
    while (!list.isEmpty())
        delete list.takeLast();
}

ROIInterface *cloneROIShape(const ROIInterface *shape)
{
    // Copying through JSON carries over the geometry but not the selection. The shape must not be
    // null, and the copy belongs to the caller.
    QJsonObject json;
    shape->toJson(json);
    ROIInterface *copy = createROIShape(shape->typeId());
    copy->fromJson(json);
    copy->updateGeometry();
    return copy;
}
