/*
 * Converts packed pixel buffers, keeps coordinates and rectangles off the image border, compares
 * positions within a tolerance, and shifts or rotates single-channel images. The converters treat
 * a buffer as one run of width times height pixels. The two image-moving functions share one
 * geometry check, and when it fails they log a warning and leave dst as it was.
 */
#include "inspection/imageutils.h"

#include <QDebug>

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace {

// Integer arithmetic so that exact products such as 125 * 0.299 * 1024 =
// 38272 do not come out one below through rounding.
constexpr std::array<int32_t, 256> makeGrayTable(int64_t weightPerMille)
{
    std::array<int32_t, 256> t{};
    for (int64_t i = 0; i < 256; ++i)
        t[size_t(i)] = int32_t(i * weightPerMille * 1024 / 1000);
    return t;
}

bool sameGeometry(const cv::Mat &src, const cv::Mat &dst, const char *what)
{
    // An unallocated dst fails as well, since its size differs from that of a non-empty src. Past
    // this check the callers can write into dst's existing buffer.
    if (src.empty() || src.type() != CV_8UC1 || dst.type() != CV_8UC1 || src.size() != dst.size()) {
        qWarning() << what << "图像尺寸或类型不符:" << src.cols << "x" << src.rows << "->"
                   << dst.cols << "x" << dst.rows;
        return false;
    }
    return true;
}

int toTolerance(int tolerance)
{
    // A tolerance of 0 acts as 3 and one of 80 as 50. The callers compare with a strict less-than,
    // so these accept differences up to 2 and up to 49.
    return std::min(50, std::max(3, tolerance));
}

} // namespace

const std::array<int32_t, 256> kGrayTable0 = makeGrayTable(299);
const std::array<int32_t, 256> kGrayTable1 = makeGrayTable(587);
const std::array<int32_t, 256> kGrayTable2 = makeGrayTable(114);

void rgb888ToRgb32(uint8_t *dst, const uint8_t *src, int width, int height)
{
    const long n = long(width) * long(height);
    // The buffers must not overlap: dst advances four bytes for every three read and would
    // overwrite pixels not yet converted.
    for (long i = 0; i < n; ++i, src += 3, dst += 4) {
        dst[0] = src[2];
        dst[1] = src[1];
        dst[2] = src[0];
        dst[3] = 0;
    }
}

void gray8ToRgb32(const uint8_t *src, uint8_t *dst, int width, int height)
{
    const long n = long(width) * long(height);
    for (long i = 0; i < n; ++i, dst += 4) {
        const uint8_t g = src[i];
        dst[0] = g;
        dst[1] = g;
        dst[2] = g;
        dst[3] = 0;
    }
}

void rgb32ToGray(uint8_t *dst, const uint8_t *src, int width, int height)
{
    const int32_t *t0 = kGrayTable0.data();
    const int32_t *t1 = kGrayTable1.data();
    const int32_t *t2 = kGrayTable2.data();
    const long n = long(width) * long(height);
    // No clamping is needed: three bytes of 255 add up to 78074 + 153277 + 29767 = 261118, which
    // shifts down to 254.
    for (long i = 0; i < n; ++i, src += 4)
        dst[i] = uint8_t((t0[src[0]] + t1[src[1]] + t2[src[2]]) >> 10);
}

void rgb32ToHue(uint8_t *dst, const uint8_t *src, int width, int height)
{
    const long n = long(width) * long(height);
    for (long i = 0; i < n; ++i, src += 4) {
        const int b0 = src[0], b1 = src[1], b2 = src[2];
        const int mx = std::max(b0, std::max(b1, b2));
        const int mn = std::min(b0, std::min(b1, b2));
        const int d = mx - mn;
        // Black and greys have no hue; they get 0, which also avoids dividing by zero.
        if (mx == 0 || d == 0) {
            dst[i] = 0;
            continue;
        }
        const float D = float(d);
        float h;
        if (mx == b0) {
            h = float(b1 - b2) / D;
            // Brings a negative hue back into 0..6: bytes (200, 50, 100) give -50 / 150 = -0.333,
            // then 5.667, stored as 240.
            if (b1 < b2)
                h += 6.0f;
        } else if (mx == b1) {
            h = float(b2 - b0) / D + 2.0f;
        } else {
            h = float(b0 - b1) / D + 4.0f;
        }
        // h stays below 6, so the product stays below 255 and fits the byte.
        dst[i] = uint8_t(int(h * 42.5f));
    }
}

void clampCoordToImage(int &coord, bool horizontal, int width, int height)
{
    const int limit = horizontal ? width : height;
    if (coord < 3)
        coord = 3;
    else if (coord > limit - 3)
        coord = limit - 3;
}

void clampRectToImage(QRect &rect, int width, int height, bool keepSize)
{
    // QRect's right and bottom are the last pixels inside, not one past them. setBottomRight takes
    // the same convention, so the size survives a move.
    int l = rect.left(), t = rect.top(), r = rect.right(), b = rect.bottom();
    if (l > r)
        std::swap(l, r);
    if (t > b)
        std::swap(t, b);
    const int W = width - 3;
    const int H = height - 3;
    if (keepSize) {
        if (l < 3) {
            r += 3 - l;
            l = 3;
        }
        if (t < 3) {
            b += 3 - t;
            t = 3;
        }
        // Both edges move by the same amount: at width 640 the limit is 637, so 600..650 becomes
        // 587..637.
        if (r > W) {
            l -= r - W;
            r = W;
        }
        if (b > H) {
            t -= b - H;
            b = H;
        }
    } else {
        // Each edge is held on its own, so the rectangle may shrink: -10..200 becomes 3..200.
        auto clamp = [](int v, int hi) { return v < 3 ? 3 : (v > hi ? hi : v); };
        l = clamp(l, W);
        r = clamp(r, W);
        t = clamp(t, H);
        b = clamp(b, H);
    }
    rect.setTopLeft(QPoint(l, t));
    rect.setBottomRight(QPoint(r, b));
}

bool withinTolerance(int a, int b, int tolerance)
{
    return std::abs(a - b) < toTolerance(tolerance);
}

bool withinToleranceInRange(int a, int b, int c, int low, int high, int tolerance)
{
    // low and high are themselves accepted, whereas the tolerance is a strict bound.
    return withinTolerance(a, b, tolerance) && low <= c && c <= high;
}

bool pointsWithinTolerance(const QPoint &p, const QPoint &q, int tolerance)
{
    const int t = toTolerance(tolerance);
    // The axes are tested separately, so the accepted area is a square: with a tolerance of 10,
    // offsets of (9, 9) pass although the points are 12.7 apart.
    return std::abs(p.x() - q.x()) < t && std::abs(p.y() - q.y()) < t;
}

void shiftImage(const cv::Mat &src, cv::Mat &dst, int dx, int dy)
{
    if (!sameGeometry(src, dst, "shiftImage"))
        return;
    // Same buffer on both sides would read pixels already moved.
    const cv::Mat source = (src.data == dst.data) ? src.clone() : src;
    // Cleared before the overlap is worked out, so a shift that moves everything out leaves a
    // black image.
    dst.setTo(0);
    const int w = source.cols, h = source.rows;
    // Destination columns x with 0 <= x - dx < w, rows likewise.
    const int x0 = std::max(0, dx), x1 = std::min(w, w + dx);
    const int y0 = std::max(0, dy), y1 = std::min(h, h + dy);
    if (x1 <= x0 || y1 <= y0)
        return;
    // For w = 100, dx = 30 copies source columns 0..69 to 30..99, and dx = -30 copies 30..99 to
    // 0..69.
    source(cv::Rect(x0 - dx, y0 - dy, x1 - x0, y1 - y0))
        .copyTo(dst(cv::Rect(x0, y0, x1 - x0, y1 - y0)));
}

void rotateShiftImage(const cv::Mat &src, cv::Mat &dst, const cv::Point &shift,
                      const cv::Point &centre, double angle)
{
    if (!sameGeometry(src, dst, "rotateShiftImage"))
        return;
    // The shift, then the turn about the (unshifted) centre, as one map:
    // p -> R (p + shift - c) + c, R the turn of getRotationMatrix2D. One
    // warp straight into dst: no padded copies, nothing allocated for the
    // frame (pixels from outside the source are 0, as the padding gave).
    const cv::Mat source = (src.data == dst.data) ? src.clone() : src;
    const cv::Point2f c(float(centre.x), float(centre.y));
    cv::Mat m = cv::getRotationMatrix2D(c, angle, 1.0);
    const double sx = shift.x, sy = shift.y;
    // Shifting first changes only the last column, since A(p + s) + t = Ap + (As + t). At angle 0,
    // A is the identity and a shift of (5, -2) is added unchanged.
    m.at<double>(0, 2) += m.at<double>(0, 0) * sx + m.at<double>(0, 1) * sy;
    m.at<double>(1, 2) += m.at<double>(1, 0) * sx + m.at<double>(1, 1) * sy;
    // warpAffine keeps dst's buffer: it already has the size and type.
    cv::warpAffine(source, dst, m, dst.size(), cv::INTER_LINEAR, cv::BORDER_CONSTANT, cv::Scalar(0));
}
