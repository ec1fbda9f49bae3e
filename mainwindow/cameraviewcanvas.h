#pragma once
// What a camera view shows of its frame: the frame sampled at the view's own
// pixels, made again only when the frame or the geometry changed, so that a
// repaint converts and scales no more pixels than the view has (a 5 MP frame
// in a view of 480 x 400 is about one pixel in thirty). Plain classes: no
// widget, no painter.

#include <QImage>
#include <QRect>
#include <QPointF>
#include <QSize>

#include <opencv2/core.hpp>

#include <cstdint>
#include <vector>

// Which frame pixel each view pixel shows when a frame is drawn as the view
// always drew it: stretched over the view (the aspect ratio ignored), then
// scaled by `factor` about the view's top-left and moved by `offset` (the
// zoom of the camera shown alone), without smoothing. Qt's own scaling picks
// the pixels: a line of numbered pixels is drawn that way per axis and read
// back, so the view shows exactly what Qt showed of the whole frame.
struct ViewSampling
{
    QRect covered;             // view pixels that show the frame; empty: none
    std::vector<int> columns;  // frame column of each covered view column, left to right
    std::vector<int> rows;     // frame row of each covered view row, top down

    static ViewSampling of(const QSize &frame, const QSize &view, double factor, const QPointF &offset);
};

class ViewCanvas
{
public:
    // Starts a paint of the frame (grey: 1 byte per pixel; colour: 4, blue,
    // green, red, 0), rows without gaps. The frame is sampled anew only when
    // its buffer, size, kind or version, or the geometry, differ from the
    // last paint's; true when it was. The marks of the last paint are gone.
    bool prepare(const uint8_t *frame, const QSize &size, bool colour, quint64 version, const QSize &view,
                 double factor = 1.0, const QPointF &offset = QPointF());
    // For this paint: the view pixels that show a frame pixel inside `box`
    // (frame coordinates) whose mask byte (one per frame pixel) is not 0 are
    // painted in `colour`.
    void mark(const QRect &box, const uint8_t *mask, QRgb colour);

    // What to paint, 1:1, with its top-left at origin() (view coordinates):
    // the sampled frame with this paint's marks. Null when nothing shows.
    const QImage &picture() const { return m_marked ? m_markedPicture : m_picture; }
    QPoint origin() const { return m_sampling.covered.topLeft(); }
    const ViewSampling &sampling() const { return m_sampling; }
    // How many times a frame was sampled and converted so far.
    int conversions() const { return m_conversions; }

private:
    void sample(const uint8_t *frame, const QSize &size, bool colour);

    ViewSampling m_sampling;
    cv::Mat m_map;   // (column, row) of the frame pixel of each covered view pixel
    cv::Mat m_grey;  // a grey frame sampled, before it is expanded
    QImage m_picture;
    QImage m_markedPicture;
    bool m_marked = false;
    int m_conversions = 0;

    // What the picture was made from.
    const uint8_t *m_frame = nullptr;
    QSize m_frameSize;
    bool m_colour = false;
    quint64 m_version = 0;
    QSize m_view;
    double m_factor = 1.0;
    QPointF m_offset;
    bool m_valid = false;
};
