#pragma once
// Region shapes drawn by the operator: rectangle, ring (circle with an inner
// radius) and polygon. The QRect base is the bounding rectangle. Shapes keep
// their geometry, draw themselves, answer the editor's hit tests and drags,
// give the inspection its bounding-box mask, and convert to a text form
// (stored in PARAM.db) and a JSON form (copies and comparisons).

#include <QJsonObject>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QVector>

#include <opencv2/core.hpp>

class QPainter;
class QTextStream;

class ROIInterface : public QRect
{
public:
    ROIInterface() = default;
    virtual ~ROIInterface();

    virtual void fromJson(QJsonObject json) = 0;
    // The stream stands after the point count; limits holds "width" and
    // "height" of the image and, for polygons, "pointCount".
    virtual void fromText(QTextStream &stream, QJsonObject limits) = 0;
    virtual void toJson(QJsonObject &json) const = 0;
    // Starts with the point count.
    virtual QString toText() const = 0;
    virtual void draw(QPainter &painter) const = 0;
    virtual void drawScaled(QPainter &painter, float scaleX, float scaleY) const = 0;
    virtual bool equals(const ROIInterface *other) const;
    virtual bool handleAt(const QPoint &point, int &handle) const = 0;
    virtual void setSelected(bool selected);
    virtual bool isSelected() const;
    virtual void updateGeometry() = 0;
    virtual bool contains(const QPoint &point) const = 0;
    // Bounding-box sized, 255 inside the shape; empty when the box has no area.
    virtual cv::Mat mask() const = 0;
    virtual void dragHandle(int handle, const QPoint &from, const QPoint &to) = 0;
    virtual void nudge(int part, int step, int imageWidth, int imageHeight) = 0;
    virtual void moveBy(int dx, int dy, int imageWidth, int imageHeight) = 0;
    virtual QPoint anchor() const = 0;
    virtual QList<QPoint> outline() const = 0;
    virtual int typeId() const = 0;
    virtual QString typeName() const = 0;
    virtual int pointCount() const = 0;

    const QRect &rect() const { return *this; }

protected:
    // The painter's pen, width 3, magenta while selected.
    void applyPen(QPainter &painter) const;

    bool m_selected = false;
};

class ClustomRect : public ROIInterface
{
public:
    ClustomRect() = default;

    void fromJson(QJsonObject json) override;
    void fromText(QTextStream &stream, QJsonObject limits) override;
    void toJson(QJsonObject &json) const override;
    QString toText() const override;
    void draw(QPainter &painter) const override;
    void drawScaled(QPainter &painter, float scaleX, float scaleY) const override;
    bool handleAt(const QPoint &point, int &handle) const override;
    void updateGeometry() override;
    bool contains(const QPoint &point) const override;
    cv::Mat mask() const override;
    void dragHandle(int handle, const QPoint &from, const QPoint &to) override;
    void nudge(int part, int step, int imageWidth, int imageHeight) override;
    void moveBy(int dx, int dy, int imageWidth, int imageHeight) override;
    QPoint anchor() const override;
    QList<QPoint> outline() const override;
    int typeId() const override { return 1; }
    QString typeName() const override;
    int pointCount() const override { return 2; }
};

class Circle : public ROIInterface
{
public:
    Circle() = default;

    void fromJson(QJsonObject json) override;
    void fromText(QTextStream &stream, QJsonObject limits) override;
    void toJson(QJsonObject &json) const override;
    QString toText() const override;
    void draw(QPainter &painter) const override;
    void drawScaled(QPainter &painter, float scaleX, float scaleY) const override;
    bool handleAt(const QPoint &point, int &handle) const override;
    void updateGeometry() override;
    bool contains(const QPoint &point) const override;
    cv::Mat mask() const override;
    void dragHandle(int handle, const QPoint &from, const QPoint &to) override;
    void nudge(int part, int step, int imageWidth, int imageHeight) override;
    void moveBy(int dx, int dy, int imageWidth, int imageHeight) override;
    QPoint anchor() const override;
    QList<QPoint> outline() const override;
    int typeId() const override { return 4; }
    QString typeName() const override;
    int pointCount() const override { return 3; }

    // Keeps 0 <= inner radius <= radius and sets the rectangle from the centre.
    void fit();

    int centreX = 0;
    int centreY = 0;
    int radius = 0;
    int innerRadius = 0;
};

class RePolygon : public ROIInterface
{
public:
    static constexpr int kMaxPoints = 8096;

    RePolygon() = default;
    // At most kMaxPoints of the given vertices are taken.
    RePolygon(int count, const QPoint *points);

    void fromJson(QJsonObject json) override;
    void fromText(QTextStream &stream, QJsonObject limits) override;
    void toJson(QJsonObject &json) const override;
    QString toText() const override;
    void draw(QPainter &painter) const override;
    void drawScaled(QPainter &painter, float scaleX, float scaleY) const override;
    bool handleAt(const QPoint &point, int &handle) const override;
    void updateGeometry() override;
    bool contains(const QPoint &point) const override;
    cv::Mat mask() const override;
    void dragHandle(int handle, const QPoint &from, const QPoint &to) override;
    void nudge(int part, int step, int imageWidth, int imageHeight) override;
    void moveBy(int dx, int dy, int imageWidth, int imageHeight) override;
    QPoint anchor() const override;
    QList<QPoint> outline() const override;
    int typeId() const override { return 2; }
    QString typeName() const override;
    int pointCount() const override { return m_points.size(); }

    const QVector<QPoint> &points() const { return m_points; }
    // Appends a vertex unless the polygon is full; returns whether it did.
    bool appendPoint(const QPoint &point);

private:
    QVector<QPoint> m_points;
};

// 2 polygon, 4 circle, anything else a rectangle.
ROIInterface *createROIShape(int type);
// Deletes the shapes from the end and empties the list.
void clearROIList(QList<ROIInterface *> &list);
// A new shape of the same type and geometry (through the JSON form).
ROIInterface *cloneROIShape(const ROIInterface *shape);
