#include "inspection/templatelocator.h"

#include <opencv2/imgproc.hpp>

#include <QDebug>

#include <algorithm>
#include <cmath>

namespace {

// Bilinear sample of a float image; 0 where the 2 x 2 block leaves it.
inline float sampleAt(const cv::Mat &m, float x, float y)
{
    const float fx0 = std::floor(x), fy0 = std::floor(y);
    const int x0 = int(fx0), y0 = int(fy0);
    if (x0 < 0 || y0 < 0 || x0 + 1 >= m.cols || y0 + 1 >= m.rows)
        return 0.0f;
    const float fx = x - fx0, fy = y - fy0;
    const float *a = m.ptr<float>(y0) + x0;
    const float *b = m.ptr<float>(y0 + 1) + x0;
    return (a[0] + (a[1] - a[0]) * fx) * (1.0f - fy) + (b[0] + (b[1] - b[0]) * fx) * fy;
}

} // namespace

bool TemplateLocator::init(const cv::Mat &templ, double similarityPercent, int angleMinIn, int angleMaxIn,
                           int referenceX, int referenceY, int methodIn, const cv::Mat &mask, int levels)
{
    templatePyramid.clear();
    m_searchPyramid.clear();
    m_edgeX.clear();
    m_edgeY.clear();
    m_edgeGX.clear();
    m_edgeGY.clear();
    angleMin = angleMinIn;
    angleMax = angleMaxIn;
    refX = referenceX;
    refY = referenceY;
    method = methodIn;
    similarity = similarityPercent / 100.0;
    pyramidLevels = levels > 0 ? levels : 5;

    const bool still = angleMin == 0 && angleMax == 0;
    const bool range = angleMin < angleMax;
    const bool search = methodIn >= 1 && methodIn <= 254;
    if (still && methodIn == 0) {
        mode = 0;
        refX -= templ.cols / 2;
        refY -= templ.rows / 2;
        templatePyramid.push_back(templ.clone());
        for (int i = 0; i < pyramidLevels; ++i) {
            cv::Mat down;
            cv::pyrDown(templatePyramid.back(), down);
            templatePyramid.push_back(down);
        }
    } else if (still && search) {
        mode = 1;
    } else if (range && search) {
        mode = 2;
    } else if (still) {
        mode = 3;
        cv::Mat t = templ.clone();
        ShapeModel::create(t, mask.clone(), shapeModel);
    } else if (range) {
        mode = 4;
        cv::Mat t = templ.clone();
        ShapeModel::create(t, mask.clone(), shapeModel);
        buildEdgePoints(t);
    } else {
        ready = false;
        return false;
    }
    ready = true;
    return true;
}

bool TemplateLocator::locate(const cv::Mat &search, int *dx, int *dy, double *score, double *angle)
{
    switch (mode) {
    case 0: {
        const int levels = int(templatePyramid.size()) - 1;
        m_searchPyramid.assign(1, search);
        for (int i = 0; i < levels; ++i) {
            cv::Mat down;
            if (!m_searchPyramid.back().empty())
                cv::pyrDown(m_searchPyramid.back(), down);
            m_searchPyramid.push_back(down);
        }
        int x = 0, y = 0;
        double best = 0.0;
        bool usable = levels >= 0 && !search.empty() && search.type() == CV_8UC1;
        for (int i = levels; i >= 0 && usable; --i) {
            const cv::Mat &img = m_searchPyramid[size_t(i)];
            const cv::Mat &tpl = templatePyramid[size_t(i)];
            cv::Rect area(0, 0, img.cols, img.rows);
            if (i != levels) {
                const int r0 = std::max(0, 2 * y - 1);
                const int r1 = std::min(tpl.rows + r0 + 1, img.rows - 1);
                const int c0 = std::max(0, 2 * x - 1);
                const int c1 = std::min(tpl.cols + c0 + 1, img.cols - 1);
                area = cv::Rect(c0, r0, c1 - c0 + 1, r1 - r0 + 1);
            }
            // An area smaller than the template has no position to test.
            if (tpl.empty() || area.width < tpl.cols || area.height < tpl.rows) {
                usable = false;
                break;
            }
            cv::Mat result;
            cv::matchTemplate(img(area), tpl, result, cv::TM_CCOEFF_NORMED);
            cv::Point at;
            cv::minMaxLoc(result, nullptr, &best, nullptr, &at);
            x = area.x + at.x;
            y = area.y + at.y;
        }
        if (!usable) {
            x = y = 0;
            best = 0.0;
        }
        *dx = -(x - refX);
        *dy = -(y - refY);
        *score = best;
        *angle = 0.0;
        return usable && best >= similarity;
    }
    case 3:
    case 4: {
        ShapeSearchParameters p;
        p.minScore = 0.1f;
        p.angleStep = 0.1f;
        p.angleStart = mode == 4 ? -float(angleMax) : 0.0f;
        p.angleEnd = mode == 4 ? float(angleMax) : 0.0f;
        float pos[2] = {0.0f, 0.0f};
        float a = 0.0f;
        const bool found = ShapeModel::find(search, shapeModel, p, mode == 4, pos, &a);
        if (found && mode == 4) {
            refineRotated(search, &pos[0], &pos[1], &a);
            pos[0] = std::round(pos[0]);
            pos[1] = std::round(pos[1]);
        }
        *dx = int(float(refX) - pos[0]);
        *dy = int(float(refY) - pos[1]);
        *angle = mode == 4 ? double(a) : 0.0;
        *score = 0.0;
        return found;
    }
    default:
        return false;
    }
}

// Canny keeps one of the two pixels beside a step edge, half a pixel off
// the edge itself; moved along its gradient to the peak of a parabola
// through the magnitudes before, at and after it, a point lies on the edge.
void TemplateLocator::buildEdgePoints(const cv::Mat &filtered)
{
    if (shapeModel.levels <= 0 || filtered.empty())
        return;
    cv::Mat sx, sy, magnitude;
    cv::Sobel(filtered, sx, CV_32F, 1, 0, 3);
    cv::Sobel(filtered, sy, CV_32F, 0, 1, 3);
    cv::magnitude(sx, sy, magnitude);
    const float hx = 0.5f * float(shapeModel.cols[0]), hy = 0.5f * float(shapeModel.rows[0]);
    const size_t n = size_t(shapeModel.pointCount[0]);
    m_edgeX.resize(n);
    m_edgeY.resize(n);
    m_edgeGX = shapeModel.gradX[0];
    m_edgeGY = shapeModel.gradY[0];
    for (size_t i = 0; i < n; ++i) {
        const float ox = shapeModel.xOffsets[0][i], oy = shapeModel.yOffsets[0][i];
        const float ux = m_edgeGX[i], uy = m_edgeGY[i];
        const float px = ox + hx, py = oy + hy;
        const float before = sampleAt(magnitude, px - ux, py - uy);
        const float at = sampleAt(magnitude, px, py);
        const float after = sampleAt(magnitude, px + ux, py + uy);
        const float curve = before - 2.0f * at + after;
        float shift = 0.0f;
        if (curve < 0.0f && at >= before && at >= after)
            shift = std::max(-0.5f, std::min(0.5f, 0.5f * (before - after) / curve));
        m_edgeX[i] = ox + shift * ux;
        m_edgeY[i] = oy + shift * uy;
    }
}

// The search scores whole-pixel offsets with unit gradients, which is flat
// over an edge's width: on smooth pictures its best angle wanders by a
// degree or more. Here the points, on their edges, sample the search
// image's gradient (not normalised, so that it peaks on the edge)
// bilinearly at their exact turned positions; angle and position climb to
// the best sum, in steps halved down to 1/8 pixel and 1/40 degree, no
// further than three pixels and 1.5 degrees (a few of the coarsest level's
// angle steps) from where the search ended, and never beyond the range.
void TemplateLocator::refineRotated(const cv::Mat &search, float *x, float *y, float *angle) const
{
    const size_t n = m_edgeX.size();
    if (n == 0 || search.empty())
        return;
    float radius = 0.0f;
    for (size_t i = 0; i < n; ++i)
        radius = std::max(radius, std::hypot(m_edgeX[i], m_edgeY[i]));
    const int reach = int(std::ceil(radius)) + 4;
    const cv::Rect area = cv::Rect(int(*x) - reach, int(*y) - reach, 2 * reach + 1, 2 * reach + 1)
                          & cv::Rect(0, 0, search.cols, search.rows);
    if (area.empty())
        return;
    cv::Mat gx, gy;
    cv::Sobel(search(area), gx, CV_32F, 1, 0, 3);
    cv::Sobel(search(area), gy, CV_32F, 0, 1, 3);
    const float ax = float(area.x), ay = float(area.y);
    auto score = [&](float cx, float cy, float a) {
        const double r = double(a) * CV_PI / 180.0;
        const float c = float(std::cos(r)), s = float(std::sin(r));
        double sum = 0.0;
        for (size_t i = 0; i < n; ++i) {
            const float px = cx - ax + m_edgeX[i] * c - m_edgeY[i] * s;
            const float py = cy - ay + m_edgeX[i] * s + m_edgeY[i] * c;
            const float mx = m_edgeGX[i] * c - m_edgeGY[i] * s;
            const float my = m_edgeGX[i] * s + m_edgeGY[i] * c;
            sum += double(mx * sampleAt(gx, px, py) + my * sampleAt(gy, px, py));
        }
        return sum;
    };
    const float x0 = *x, y0 = *y, a0 = *angle;
    const float limit = float(std::abs(angleMax));
    float bx = x0, by = y0, ba = a0;
    double best = score(bx, by, ba);
    for (float step : {1.0f, 0.5f, 0.25f, 0.125f}) {
        const float turn = 0.2f * step;
        for (int round = 0; round < 40; ++round) {
            bool moved = false;
            const float moves[6][3] = {{step, 0, 0}, {-step, 0, 0}, {0, step, 0},
                                       {0, -step, 0}, {0, 0, turn}, {0, 0, -turn}};
            for (const auto &m : moves) {
                const float nx = bx + m[0], ny = by + m[1], na = ba + m[2];
                if (std::abs(nx - x0) > 3.0f || std::abs(ny - y0) > 3.0f || std::abs(na - a0) > 1.5f
                    || std::abs(na) > limit)
                    continue;
                const double v = score(nx, ny, na);
                if (v > best) {
                    best = v;
                    bx = nx;
                    by = ny;
                    ba = na;
                    moved = true;
                }
            }
            if (!moved)
                break;
        }
    }
    *x = bx;
    *y = by;
    *angle = ba;
}
