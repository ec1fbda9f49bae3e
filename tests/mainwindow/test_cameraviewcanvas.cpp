// The screen canvas of a camera view against what Qt's own unsmoothed
// scaling of the whole frame showed: every view pixel shows the same frame
// pixel, zoomed or not, and a pixel mark lands on the same view pixels as
// the mark made on the whole frame did; and a frame is sampled again only
// when it or the geometry changed.

#include "mainwindow/cameraviewcanvas.h"
#include "tests/common/testsupport.h"

#include <QPainter>
#include <QtTest>

#include <cstring>
#include <vector>

namespace {

// A colour frame (blue, green, red, 0) whose every pixel names its place:
// blue the low byte of x, green the low byte of y, red their high nibbles.
std::vector<uint8_t> placeFrame(const QSize &size)
{
    std::vector<uint8_t> f(size_t(size.width()) * size_t(size.height()) * 4);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            uint8_t *p = &f[(size_t(y) * size_t(size.width()) + size_t(x)) * 4];
            p[0] = uint8_t(x & 0xFF);
            p[1] = uint8_t(y & 0xFF);
            p[2] = uint8_t(((x >> 8) & 0x0F) | ((y >> 8) & 0x0F) << 4);
            p[3] = 0;
        }
    return f;
}

std::vector<uint8_t> greyFrame(const QSize &size)
{
    std::vector<uint8_t> f(size_t(size.width()) * size_t(size.height()));
    for (size_t i = 0; i < f.size(); ++i)
        f[i] = uint8_t(40 + (i * 7) % 150);
    return f;
}

// What the view showed before: the whole frame as a 32-bit picture (grey
// expanded), stretched over the view and zoomed by the painter, unsmoothed.
QImage wholeFramePainted(const QImage &whole, const QSize &view, double factor, const QPointF &offset)
{
    QImage shot(view, QImage::Format_ARGB32_Premultiplied);
    shot.fill(Qt::transparent);
    QPainter painter(&shot);
    painter.translate(offset);
    painter.scale(factor, factor);
    painter.drawImage(QRect(QPoint(0, 0), view), whole);
    return shot;
}

QImage canvasPainted(const ViewCanvas &canvas, const QSize &view)
{
    QImage shot(view, QImage::Format_ARGB32_Premultiplied);
    shot.fill(Qt::transparent);
    QPainter painter(&shot);
    painter.drawImage(canvas.origin(), canvas.picture());
    return shot;
}

QImage greyAs32(const std::vector<uint8_t> &grey, const QSize &size)
{
    QImage whole(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(whole.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            const int g = grey[size_t(y) * size_t(size.width()) + size_t(x)];
            line[x] = qRgb(g, g, g);
        }
    }
    return whole;
}

// Pixels that differ, with the first of them named.
QString differences(const QImage &a, const QImage &b)
{
    int count = 0;
    QString first;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) {
                if (count++ == 0)
                    first = QStringLiteral(" first at %1,%2: %3 instead of %4")
                                .arg(x)
                                .arg(y)
                                .arg(b.pixel(x, y), 8, 16)
                                .arg(a.pixel(x, y), 8, 16);
            }
    return count == 0 ? QString() : QStringLiteral("%1 pixels differ;").arg(count) + first;
}

} // namespace

class CameraViewCanvasTest : public QObject
{
    Q_OBJECT

    static void geometryRows()
    {
        QTest::addColumn<QSize>("frame");
        QTest::addColumn<QSize>("view");
        QTest::addColumn<double>("factor");
        QTest::addColumn<QPointF>("offset");
        QTest::newRow("5 MP in a view of eight") << QSize(2448, 2048) << QSize(480, 400) << 1.0 << QPointF();
        QTest::newRow("5 MP in a view of eight, odd size") << QSize(2448, 2048) << QSize(585, 277) << 1.0 << QPointF();
        QTest::newRow("1920 x 1080 in a view of two") << QSize(1920, 1080) << QSize(877, 727) << 1.0 << QPointF();
        QTest::newRow("small frame enlarged") << QSize(64, 48) << QSize(256, 192) << 1.0 << QPointF();
        QTest::newRow("shown alone, x2 about the corner")
            << QSize(2448, 2048) << QSize(1330, 727) << 2.0 << QPointF();
        QTest::newRow("shown alone, x2.5 at a fractional offset")
            << QSize(2448, 2048) << QSize(1330, 727) << 2.5 << QPointF(-1013.37, -422.61);
        QTest::newRow("shown alone, x5 at the far corner")
            << QSize(2448, 2048) << QSize(1330, 727) << 5.0 << QPointF(-4 * 1330, -4 * 727);
        QTest::newRow("x3, more view pixels than frame pixels")
            << QSize(320, 240) << QSize(800, 600) << 3.0 << QPointF(-700.25, -250.75);
        QTest::newRow("panned past the top left edge: part of the view empty")
            << QSize(1920, 1080) << QSize(877, 727) << 1.5 << QPointF(120.4, 33.2);
        QTest::newRow("panned off the view: nothing shown")
            << QSize(1920, 1080) << QSize(877, 727) << 2.0 << QPointF(3000.0, 0.0);
    }

private slots:
    void sameFramePixelsAsWholeFrameScaling_data() { geometryRows(); }
    void sameFramePixelsAsWholeFrameScaling()
    {
        QFETCH(QSize, frame);
        QFETCH(QSize, view);
        QFETCH(double, factor);
        QFETCH(QPointF, offset);
        const std::vector<uint8_t> bytes = placeFrame(frame);
        const QImage whole(bytes.data(), frame.width(), frame.height(), frame.width() * 4, QImage::Format_RGB32);
        ViewCanvas canvas;
        QVERIFY(canvas.prepare(bytes.data(), frame, true, 1, view, factor, offset));
        // Never more than the view.
        const QRect covered = canvas.sampling().covered;
        QVERIFY(covered.isEmpty() || QRect(QPoint(0, 0), view).contains(covered));
        QCOMPARE(canvas.picture().size(), covered.size());
        const QString wrong = differences(wholeFramePainted(whole, view, factor, offset), canvasPainted(canvas, view));
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    }

    // Failing pixels marked on the sampled frame against the marks made on
    // the whole frame and then scaled: single pixels, a pixel on each edge
    // of the box, pixels just outside it, a filled patch.
    void marksOnTheSameViewPixels_data() { geometryRows(); }
    void marksOnTheSameViewPixels()
    {
        QFETCH(QSize, frame);
        QFETCH(QSize, view);
        QFETCH(double, factor);
        QFETCH(QPointF, offset);
        const std::vector<uint8_t> grey = greyFrame(frame);
        const QRect box(frame.width() / 5, frame.height() / 4, frame.width() / 2, frame.height() / 3);
        std::vector<uint8_t> mask(grey.size(), 0);
        const auto set = [&](int x, int y) { mask[size_t(y) * size_t(frame.width()) + size_t(x)] = 255; };
        for (int i = 0; i < 400; ++i)
            set(box.left() + (i * 7919) % box.width(), box.top() + (i * 104729) % box.height());
        for (int y = box.top(); y <= box.bottom(); ++y) {
            set(box.left(), y);
            set(box.right(), y);
            set(box.left() - 1, y);  // outside: never marked
            set(box.right() + 1, y);
        }
        for (int y = box.top() + 5; y < box.top() + 25 && y <= box.bottom(); ++y)
            for (int x = box.left() + 5; x < box.left() + 25 && x <= box.right(); ++x)
                set(x, y);

        QImage whole = greyAs32(grey, frame);
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x)
                if (mask[size_t(y) * size_t(frame.width()) + size_t(x)])
                    whole.setPixel(x, y, 0xFFFF0000u);

        ViewCanvas canvas;
        canvas.prepare(grey.data(), frame, false, 1, view, factor, offset);
        canvas.mark(box, mask.data(), 0xFFFF0000u);
        const QString wrong = differences(wholeFramePainted(whole, view, factor, offset), canvasPainted(canvas, view));
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    }

    // A paint samples the frame again only when something it shows changed;
    // the marks of one paint are gone at the next.
    void sampledAgainOnlyAfterAChange_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("sampled");
        QTest::newRow("nothing") << "" << false;
        QTest::newRow("frame written") << "version" << true;
        QTest::newRow("other frame buffer") << "buffer" << true;
        QTest::newRow("zoomed") << "factor" << true;
        QTest::newRow("panned") << "offset" << true;
        QTest::newRow("view resized") << "view" << true;
        QTest::newRow("grey read as colour") << "colour" << true;
    }
    void sampledAgainOnlyAfterAChange()
    {
        QFETCH(QString, change);
        QFETCH(bool, sampled);
        const QSize frame(64, 48), view(32, 24);
        std::vector<uint8_t> grey(size_t(64 * 48 * 4), 50), other(grey.size(), 200);
        std::vector<uint8_t> mask(size_t(64 * 48), 255);
        ViewCanvas canvas;
        QVERIFY(canvas.prepare(grey.data(), frame, false, 7, view));
        QCOMPARE(canvas.conversions(), 1);
        canvas.mark(QRect(0, 0, 64, 48), mask.data(), 0xFFFF0000u);
        QCOMPARE(canvas.picture().pixel(3, 3), 0xFFFF0000u);

        const uint8_t *bytes = change == "buffer" ? other.data() : grey.data();
        const quint64 version = change == "version" ? 8 : 7;
        const double factor = change == "factor" ? 2.0 : 1.0;
        const QPointF offset = change == "offset" ? QPointF(0.5, 0.0) : QPointF();
        const QSize shownOn = change == "view" ? QSize(30, 24) : view;
        QCOMPARE(canvas.prepare(bytes, frame, change == "colour", version, shownOn, factor, offset), sampled);
        QCOMPARE(canvas.conversions(), sampled ? 2 : 1);
        // The marks went with the paint; the sample itself never had them.
        QVERIFY(canvas.picture().pixel(3, 3) != 0xFFFF0000u);
        if (!sampled)
            QCOMPARE(canvas.picture().pixel(3, 3), qRgb(50, 50, 50));
    }
};

RUVO_TEST_MAIN(CameraViewCanvasTest)
#include "test_cameraviewcanvas.moc"
