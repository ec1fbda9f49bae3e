// The simulated camera: its two devices, the zero frame after open, the
// alternation of its two bitmaps, the files it cannot use, the conversion of
// a bitmap into the frame's format, and the shipped sample pictures.

#include "camera/simulatecamera.h"
#include "inspection/imageutils.h"
#include "tests/common/testsupport.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>

#include <memory>
#include <vector>

namespace {

const int W = SimulateCamera::kWidth;
const int H = SimulateCamera::kHeight;

QImage greyImage(int value, int w = W, int h = H)
{
    QImage img(w, h, QImage::Format_Indexed8);
    QVector<QRgb> table;
    for (int i = 0; i < 256; ++i)
        table << qRgb(i, i, i);
    img.setColorTable(table);
    img.fill(uint(value));
    return img;
}

void writeBitmap(int device, int n, const QImage &img)
{
    const QString path = SimulateCamera::bitmapPath(device, n);
    QDir().mkpath(QFileInfo(path).path());
    QVERIFY(img.save(path, "BMP"));
}

std::unique_ptr<CameraInterface> openedCamera(int device, bool colour)
{
    SimulateCamera prototype;
    const QList<DeviceInfo *> devices = prototype.enumerateDevices();
    std::unique_ptr<CameraInterface> cam(prototype.createInstance(*devices[device]));
    qDeleteAll(devices);
    cam->setColorOutput(colour);
    cam->open();
    return cam;
}

std::vector<uchar> grab(CameraInterface *cam)
{
    std::vector<uchar> frame(size_t(cam->isColorOutput() ? 4 * W * H : W * H), 0xAB);
    cam->grabFrame(frame.data());
    return frame;
}

void setModified(const QString &path, const QDateTime &when)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadWrite));
    QVERIFY(f.setFileTime(when, QFileDevice::FileModificationTime));
}

bool uniform(const std::vector<uchar> &f, uchar v)
{
    return std::all_of(f.begin(), f.end(), [v](uchar x) { return x == v; });
}

} // namespace

class TestSimulateCamera : public QObject
{
    Q_OBJECT
private slots:
    void init() { TestSupport::clearWorkDir(); }

    void devicesAndIdentity()
    {
        SimulateCamera cam;
        const QList<DeviceInfo *> devices = cam.enumerateDevices();
        QCOMPARE(devices.size(), 2);
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(devices[i]->index, i);
            QCOMPARE(devices[i]->iid, QStringLiteral("simulatecamera_IID"));
            QVERIFY(devices[i]->serialText().isEmpty());
        }
        qDeleteAll(devices);
        QCOMPARE(cam.cameraType(), int(CAMERA_SIMULATE));
        QCOMPARE(cam.maxDeviceCount(), 2);
        QVERIFY(cam.isConnected());
        QVERIFY(!cam.reconnect());
        QVERIFY(cam.autoExpose(true).isEmpty());
        int w = 0, h = 0;
        cam.imageSize(&w, &h);
        QCOMPARE(w, 1920);
        QCOMPARE(h, 1080);
        QCOMPARE(SimulateCamera::bitmapPath(0, 1), QStringLiteral("cammer15/template1.bmp"));
        QCOMPARE(SimulateCamera::bitmapPath(1, 0), QStringLiteral("cammer25/template0.bmp"));
    }

    // The frame is defined before any bitmap; a grab always copies and
    // always reports no new frame.
    void zeroFrameAfterOpen()
    {
        auto cam = openedCamera(0, false);
        std::vector<uchar> f(size_t(W * H), 0xAB);
        QVERIFY(!cam->grabFrame(f.data()));
        QVERIFY(uniform(f, 0));
        int count = 41;
        QVERIFY(cam->framesSince(&count));
        QCOMPARE(count, 41);
    }

    // With its pictures in place the camera shows the first one from the
    // start; the manual capture still begins with it.
    void firstPictureAfterOpen()
    {
        writeBitmap(0, 0, greyImage(10));
        writeBitmap(0, 1, greyImage(200));
        auto cam = openedCamera(0, false);
        QVERIFY(uniform(grab(cam.get()), 10));
        cam->loadNextImage();
        QVERIFY(uniform(grab(cam.get()), 10));
        cam->loadNextImage();
        QVERIFY(uniform(grab(cam.get()), 200));
    }

    void alternatesTemplates()
    {
        writeBitmap(0, 0, greyImage(10));
        writeBitmap(0, 1, greyImage(200));
        writeBitmap(1, 0, greyImage(77));
        auto cam = openedCamera(0, false);
        const int expected[3] = {10, 200, 10};
        for (int v : expected) {
            cam->loadNextImage();
            QVERIFY(!cam->grabFrame(nullptr));
            QVERIFY(uniform(grab(cam.get()), uchar(v)));
        }
        // Device 1 reads its own folder.
        auto second = openedCamera(1, false);
        second->loadNextImage();
        QVERIFY(uniform(grab(second.get()), 77));
    }

    // A bitmap written or touched in the folder after the last look is what
    // the camera sees from the next grab on; an unchanged folder leaves the
    // replayed pictures alone, and a newer file it cannot use keeps the frame.
    void followsTheNewestBitmapOfItsFolder()
    {
        writeBitmap(0, 0, greyImage(10));
        writeBitmap(0, 1, greyImage(200));
        auto cam = openedCamera(0, false);
        QVERIFY(uniform(grab(cam.get()), 10));
        cam->loadNextImage();
        cam->loadNextImage();
        QVERIFY(uniform(grab(cam.get()), 200));
        QVERIFY(uniform(grab(cam.get()), 200));

        const QDateTime now = QDateTime::currentDateTime();
        QVERIFY(greyImage(130).save(QStringLiteral("cammer15/part-removed.bmp"), "BMP"));
        setModified(QStringLiteral("cammer15/part-removed.bmp"), now.addSecs(2));
        QVERIFY(uniform(grab(cam.get()), 130));
        // The replay goes on from its own counter.
        cam->loadNextImage();
        QVERIFY(uniform(grab(cam.get()), 10));

        setModified(SimulateCamera::bitmapPath(0, 1), now.addSecs(4));
        QVERIFY(uniform(grab(cam.get()), 200));

        QVERIFY(greyImage(90, 1280, 1024).save(QStringLiteral("cammer15/small.bmp"), "BMP"));
        setModified(QStringLiteral("cammer15/small.bmp"), now.addSecs(6));
        QVERIFY(uniform(grab(cam.get()), 200));
        // The other device does not follow this folder.
        writeBitmap(1, 0, greyImage(77));
        auto second = openedCamera(1, false);
        setModified(QStringLiteral("cammer15/part-removed.bmp"), now.addSecs(8));
        QVERIFY(uniform(grab(second.get()), 77));
    }

    // A missing file or one of another size keeps the buffer; the next call
    // tries the other file.
    void unusableFilesKeepTheFrame_data()
    {
        QTest::addColumn<bool>("missing");
        QTest::newRow("missing") << true;
        QTest::newRow("wrong size") << false;
    }

    void unusableFilesKeepTheFrame()
    {
        QFETCH(bool, missing);
        writeBitmap(0, 0, greyImage(50));
        if (!missing)
            writeBitmap(0, 1, greyImage(90, 1280, 1024));
        auto *cam = static_cast<SimulateCamera *>(openedCamera(0, false).release());
        std::unique_ptr<SimulateCamera> owner(cam);
        cam->loadNextImage();  // template0
        cam->loadNextImage();  // template1: unusable
        QCOMPARE(cam->imageCounter(), 0);
        QVERIFY(uniform(grab(cam), 50));
        writeBitmap(0, 0, greyImage(60));
        cam->loadNextImage();
        QVERIFY(uniform(grab(cam), 60));
    }

    // Every bitmap is converted to the frame's own format, whatever the
    // file holds, and only its real pixels are read.
    void conversion_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("colour");
        for (int colour = 0; colour < 2; ++colour) {
            const char *c = colour ? "colour frame" : "grey frame";
            QTest::addRow("grey indexed, %s", c) << 0 << bool(colour);
            QTest::addRow("24-bit, %s", c) << 1 << bool(colour);
            QTest::addRow("32-bit, %s", c) << 2 << bool(colour);
            QTest::addRow("1-bit, %s", c) << 3 << bool(colour);
            QTest::addRow("indexed with a colour table, %s", c) << 4 << bool(colour);
        }
    }

    void conversion()
    {
        QFETCH(int, kind);
        QFETCH(bool, colour);
        // A small pattern, so that a row slip or a misread would show.
        QImage rgb(W, H, QImage::Format_RGB32);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                rgb.setPixel(x, y, qRgb((x * 7) & 0xFF, (y * 3) & 0xFF, (x + y) & 0xFF));
        QImage source;
        switch (kind) {
        case 0: source = rgb.convertToFormat(QImage::Format_Grayscale8).convertToFormat(QImage::Format_Indexed8,
                             greyImage(0, 1, 1).colorTable()); break;
        case 1: source = rgb.convertToFormat(QImage::Format_RGB888); break;
        case 2: source = rgb.convertToFormat(QImage::Format_ARGB32); break;
        case 3: source = rgb.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither); break;
        default: source = rgb.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither); break;
        }
        writeBitmap(0, 0, source);
        const QImage onDisk(SimulateCamera::bitmapPath(0, 0));
        QVERIFY(!onDisk.isNull());

        // What the frame must hold: BGR0 pixels, and for a grey frame the
        // system's grey of them (an 8-bit grey file is taken as it is).
        const QImage rgb888 = onDisk.convertToFormat(QImage::Format_RGB888);
        std::vector<uchar> bgr0(size_t(4) * W * H), expected;
        for (int y = 0; y < H; ++y)
            rgb888ToRgb32(bgr0.data() + size_t(y) * W * 4, rgb888.constScanLine(y), W, 1);
        if (colour) {
            expected = bgr0;
        } else if (kind == 0) {
            expected.resize(size_t(W) * H);
            for (int y = 0; y < H; ++y)
                std::memcpy(expected.data() + size_t(y) * W, onDisk.constScanLine(y), size_t(W));
        } else {
            expected.resize(size_t(W) * H);
            rgb32ToGray(expected.data(), bgr0.data(), W, H);
        }

        auto cam = openedCamera(0, colour);
        cam->loadNextImage();
        const std::vector<uchar> frame = grab(cam.get());
        QCOMPARE(frame.size(), expected.size());
        QVERIFY(frame == expected);
        if (colour)
            for (size_t i = 3; i < frame.size(); i += 4)
                QCOMPARE(int(frame[i]), 0);
    }

    // Switching the format after open resizes the buffer, so a grab never
    // writes more than the caller sized for the format it asked for.
    void formatChangeAfterOpen()
    {
        auto cam = openedCamera(0, true);
        cam->setColorOutput(false);
        std::vector<uchar> f(size_t(W * H) + 16, 0xAB);
        cam->grabFrame(f.data());
        QCOMPARE(int(f[size_t(W * H)]), 0xAB);
        QCOMPARE(int(f[size_t(W * H) - 1]), 0);
    }

    // The sample pictures of the program folder: a mould with parts and the
    // same mould with defects, for both simulated devices.
    void samplePictures()
    {
        QCOMPARE(QProcess::execute(QStringLiteral(SAMPLE_PICTURES_TOOL), {QStringLiteral(".")}), 0);
        for (int device = 0; device < 2; ++device) {
            const QImage good(SimulateCamera::bitmapPath(device, 0));
            const QImage bad(SimulateCamera::bitmapPath(device, 1));
            QCOMPARE(good.size(), QSize(W, H));
            QCOMPARE(bad.size(), QSize(W, H));
            QVERIFY(good.format() == QImage::Format_Indexed8 || good.format() == QImage::Format_Grayscale8);

            auto cam = openedCamera(device, false);
            cam->loadNextImage();
            const std::vector<uchar> a = grab(cam.get());
            cam->loadNextImage();
            const std::vector<uchar> b = grab(cam.get());
            int differing = 0;
            for (size_t i = 0; i < a.size(); ++i)
                differing += a[i] != b[i];
            // Defects cover a visible part of the picture, not the whole.
            QVERIFY2(differing > 2000 && differing < int(a.size()) / 10, qPrintable(QString::number(differing)));
            QVERIFY(!uniform(a, a[0]));
        }
    }
};

RUVO_TEST_MAIN(TestSimulateCamera)
#include "test_simulatecamera.moc"
