/*
 * Keeps a camera frame reduced to the pixels its view really shows, ready to paint.
 * ViewSampling::of finds which frame column and row each view pixel shows; ViewCanvas::prepare
 * turns that into a remap table and samples the frame through it, again only when frame or
 * geometry changed. mark() then colours masked pixels in a second picture, using the same columns
 * and rows, so marks land exactly on the sampled pixels. prepare() has to come before mark(), and
 * it drops the marks of the previous paint.
 */
#include "mainwindow/cameraviewcanvas.h"

#include <QPainter>

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace {

// One axis of the sampling: a line of frameLength pixels, pixel i holding
// the number i, drawn over viewLength pixels as the view draws its frame;
// the view pixels it reaches, from *first on, and the number each shows.
void sampleAxis(int frameLength, int viewLength, double factor, double offset, bool vertical, int *first,
                std::vector<int> *indexes)
{
    // Instead of computing the scaling, the function lets QPainter draw a numbered line and reads
    // the numbers back, so the result has Qt's own rounding. With 1000 frame pixels over 500 view
    // pixels, factor 1 and offset 50, view pixel 50 is the first one covered and pixel 100 shows a
    // number near 100.
    indexes->clear();
    *first = 0;
    if (frameLength <= 0 || viewLength <= 0 || !(factor > 0.0) || !std::isfinite(factor) || !std::isfinite(offset))
        return;
    QImage line(vertical ? 1 : frameLength, vertical ? frameLength : 1, QImage::Format_RGB32);
    // The number goes into the 24 colour bits under a full alpha, which is how drawn pixels are
    // told from untouched ones.
    for (int i = 0; i < frameLength; ++i)
        line.setPixel(vertical ? 0 : i, vertical ? i : 0, 0xFF000000u | uint32_t(i));
    QImage seen(vertical ? 1 : viewLength, vertical ? viewLength : 1, QImage::Format_ARGB32_Premultiplied);
    seen.fill(Qt::transparent);
    {
        QPainter painter(&seen);
        painter.translate(vertical ? 0.0 : offset, vertical ? offset : 0.0);
        painter.scale(vertical ? 1.0 : factor, vertical ? factor : 1.0);
        painter.drawImage(QRect(0, 0, vertical ? 1 : viewLength, vertical ? viewLength : 1), line);
    }
    for (int d = 0; d < viewLength; ++d) {
        const QRgb shown = seen.pixel(vertical ? 0 : d, vertical ? d : 0);
        // Transparent pixels before the line are passed over; the first one after it ends the
        // search, as the covered stretch has no gaps.
        if (qAlpha(shown) == 0) {
            if (!indexes->empty())
                break;
            continue;
        }
        if (indexes->empty())
            *first = d;
        indexes->push_back(std::min(frameLength - 1, int(shown & 0xFFFFFFu)));
    }
}

// The covered view indexes [begin, end) whose frame index lies in [low, high]:
// the frame indexes rise with the view's, so both ends are found by search.
std::pair<int, int> coveredSpan(const std::vector<int> &indexes, int low, int high)
{
    // With indexes 0, 2, 4, 6, 8 and the range 3 to 6 this gives [2, 4), the pixels showing 4 and
    // 6. If the range falls between two sampled indexes, both ends meet and the span is empty.
    const auto begin = std::lower_bound(indexes.begin(), indexes.end(), low);
    const auto end = std::upper_bound(begin, indexes.end(), high);
    return {int(begin - indexes.begin()), int(end - indexes.begin())};
}

} // namespace

ViewSampling ViewSampling::of(const QSize &frame, const QSize &view, double factor, const QPointF &offset)
{
    ViewSampling s;
    int left = 0, top = 0;
    sampleAxis(frame.width(), view.width(), factor, offset.x(), false, &left, &s.columns);
    sampleAxis(frame.height(), view.height(), factor, offset.y(), true, &top, &s.rows);
    // One uncovered axis means nothing is visible, so both lists are emptied and covered stays an
    // empty rectangle.
    if (s.columns.empty() || s.rows.empty()) {
        s.columns.clear();
        s.rows.clear();
        return s;
    }
    s.covered = QRect(left, top, int(s.columns.size()), int(s.rows.size()));
    return s;
}

// Returns false when the kept picture still fits and true when it was sampled again. A new frame
// with the old geometry reuses the remap table; only a change of size, view, factor or offset
// rebuilds it.
bool ViewCanvas::prepare(const uint8_t *frame, const QSize &size, bool colour, quint64 version, const QSize &view,
                         double factor, const QPointF &offset)
{
    m_marked = false;
    // The offset is compared by coordinate because QPointF's own comparison tolerates small
    // differences.
    const bool sameGeometry = m_valid && size == m_frameSize && view == m_view && factor == m_factor
                              && offset.x() == m_offset.x() && offset.y() == m_offset.y();
    // A camera buffer can be refilled at the same address, so the pointer alone does not prove the
    // frame unchanged; the version has to match too.
    if (sameGeometry && frame == m_frame && colour == m_colour && version == m_version)
        return false;
    if (!sameGeometry) {
        // OpenCV's remap takes frames of fewer than SHRT_MAX pixels a side
        // (cameras stop at 16384).
        const bool fits = size.width() < SHRT_MAX && size.height() < SHRT_MAX;
        m_sampling = fits ? ViewSampling::of(size, view, factor, offset) : ViewSampling();
        const QRect &c = m_sampling.covered;
        if (c.isEmpty()) {
            m_map.release();
            m_picture = QImage();
        } else {
            // Each entry holds the frame column and row as two shorts, which is where the size
            // limit comes from. Whole coordinates need no second map for fractions.
            m_map.create(c.height(), c.width(), CV_16SC2);
            for (int r = 0; r < c.height(); ++r) {
                auto *to = m_map.ptr<cv::Vec2s>(r);
                const short row = short(m_sampling.rows[size_t(r)]);
                for (int x = 0; x < c.width(); ++x)
                    to[x] = cv::Vec2s(short(m_sampling.columns[size_t(x)]), row);
            }
            if (m_picture.size() != c.size())
                m_picture = QImage(c.size(), QImage::Format_RGB32);
        }
    }
    m_frame = frame;
    m_frameSize = size;
    m_colour = colour;
    m_version = version;
    m_view = view;
    m_factor = factor;
    m_offset = offset;
    m_valid = true;
    sample(frame, size, colour);
    return true;
}

// Both matrices wrap existing memory without a copy. The target has the size and type that remap
// and cvtColor produce, so they write straight into m_picture. Frame rows have to follow each
// other without padding, as no step is given.
void ViewCanvas::sample(const uint8_t *frame, const QSize &size, bool colour)
{
    if (m_picture.isNull() || !frame)
        return;
    ++m_conversions;
    // Only the sampled pixels are read: the reduction comes before any
    // colour conversion.
    cv::Mat shown(m_picture.height(), m_picture.width(), CV_8UC4, m_picture.bits(),
                  size_t(m_picture.bytesPerLine()));
    if (colour) {
        const cv::Mat source(size.height(), size.width(), CV_8UC4, const_cast<uint8_t *>(frame));
        cv::remap(source, shown, m_map, cv::noArray(), cv::INTER_NEAREST);
    } else {
        const cv::Mat source(size.height(), size.width(), CV_8UC1, const_cast<uint8_t *>(frame));
        cv::remap(source, m_grey, m_map, cv::noArray(), cv::INTER_NEAREST);
        cv::cvtColor(m_grey, shown, cv::COLOR_GRAY2BGRA);
    }
}

// The box is in frame pixels and the mask has one byte for each frame pixel, nonzero meaning
// marked. Several calls after one prepare() add up in the same marked picture.
void ViewCanvas::mark(const QRect &box, const uint8_t *mask, QRgb colour)
{
    if (m_picture.isNull() || !mask || box.isEmpty())
        return;
    // QRect's right() and bottom() are the last pixels inside the box, which suits the closed
    // range coveredSpan expects.
    const auto [c0, c1] = coveredSpan(m_sampling.columns, box.left(), box.right());
    const auto [r0, r1] = coveredSpan(m_sampling.rows, box.top(), box.bottom());
    const size_t stride = size_t(m_frameSize.width());
    for (int r = r0; r < r1; ++r) {
        const uint8_t *maskRow = mask + size_t(m_sampling.rows[size_t(r)]) * stride;
        QRgb *line = nullptr;
        for (int c = c0; c < c1; ++c) {
            if (!maskRow[m_sampling.columns[size_t(c)]])
                continue;
            // The copy is made only at the first pixel really marked, so a mask that misses the
            // sampled pixels costs none.
            if (!m_marked) {
                // The sampled frame stays as it is for the next paint.
                if (m_markedPicture.size() != m_picture.size() || m_markedPicture.format() != m_picture.format())
                    m_markedPicture = QImage(m_picture.size(), m_picture.format());
                std::memcpy(m_markedPicture.bits(), m_picture.constBits(), size_t(m_picture.sizeInBytes()));
                m_marked = true;
            }
            // Fetched once per row, and only after the copy above, which may have replaced the
            // marked picture's memory.
            if (!line)
                line = reinterpret_cast<QRgb *>(m_markedPicture.scanLine(r));
            line[c] = colour;
        }
    }
}
