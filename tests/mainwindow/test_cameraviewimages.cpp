// Template images and ignore masks of a camera view in real BMP files:
// loading rules, a group without template, re-sampling, mask writes and
// the slot a new template takes.

#include "app/messagetable.h"
#include "app/params/parametermanager.h"
#include "mainwindow/cammerwidget.h"
#include "tests/common/testsupport.h"
#include "tests/mainwindow/fakedriver.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <memory>

namespace {

// An 8-bit grey-table image whose pixel (x, y) is (x * 3 + y * 5 + seed) & 255.
QImage greyImage(int w, int h, int seed)
{
    // Pixel (10, 4) with seed 5 holds 30 + 20 + 5 = 55. Two images of one size whose seeds differ
    // by less than 256 differ in every pixel, which is how the tests tell one slot or frame from
    // another.
    QImage image(w, h, QImage::Format_Indexed8);
    image.setColorTable(greyPalette());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.scanLine(y)[x] = uint8_t((x * 3 + y * 5 + seed) & 0xFF);
    return image;
}

// Red is x + seed, green y * 2 and blue x * y + seed, each modulo 256: pixel (4, 3) with seed 1 is
// (5, 6, 13). Unequal channels let a swapped red and blue show up. qRgb() sets the fourth byte to
// 255.
QImage colourImage(int w, int h, int seed)
{
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgb((x + seed) & 0xFF, (y * 2) & 0xFF, (x * y + seed) & 0xFF));
    return image;
}

// The frame buffer form of an image: gap-free rows, 1 or 4 bytes per pixel
// (blue, green, red, fourth byte as the file gives it).
std::vector<uint8_t> bufferOf(const QImage &image, int bytesPerPixel)
{
    std::vector<uint8_t> out(size_t(image.width() * image.height() * bytesPerPixel));
    // QImage aligns its rows to 4 bytes, so a single copy of the whole image would carry the
    // padding along: a grey row 30 wide takes 32 bytes, of which 30 are copied. The image depth
    // must match bytesPerPixel. A null image, as from a failed load, gives an empty vector, so a
    // later comparison fails instead of reading bad memory.
    for (int y = 0; y < image.height(); ++y)
        std::memcpy(out.data() + size_t(y * image.width() * bytesPerPixel), image.constScanLine(y),
                    size_t(image.width() * bytesPerPixel));
    return out;
}

// The white picture once made up for a group without template: white over
// w/4..3(w/4) x h/4..3(h/4).
bool isSynthetic(const std::vector<uint8_t> &buffer, int w, int h, int bytesPerPixel)
{
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Both bounds are inclusive and use integer division: for 30 x 20 the white area is x
            // 7..21 and y 5..15.
            const bool inside = x >= w / 4 && x <= 3 * (w / 4) && y >= h / 4 && y <= 3 * (h / 4);
            const uint8_t *px = buffer.data() + size_t((y * w + x) * bytesPerPixel);
            for (int b = 0; b < bytesPerPixel; ++b) {
                // The fourth byte is expected to be 0 inside the white area as well, so one
                // differing byte anywhere makes the answer false.
                const uint8_t expected = (inside && b < 3) ? 255 : 0;
                if (px[b] != expected)
                    return false;
            }
        }
    }
    return true;
}

// A failing QVERIFY returns from this helper only; the calling test is marked as failed but runs
// on.
void setModified(const QString &file, const QDateTime &when)
{
    QFile f(file);
    // The file must be open for setFileTime() to work, and ReadWrite without Truncate keeps its
    // content.
    QVERIFY(f.open(QIODevice::ReadWrite));
    QVERIFY(f.setFileTime(when, QFileDevice::FileModificationTime));
}

// Little-endian fields of a BMP header.
quint32 le32(const QByteArray &b, int at)
{
    // Each byte goes through uint8_t first because char may be signed: 0xF0 would otherwise extend
    // its sign into the higher bytes. Reading byte by byte also works at offsets that are not
    // multiples of 4, such as 10 or 22. The bytes 36 04 00 00 (hex) give 0x436 = 1078.
    return quint32(uint8_t(b[at])) | quint32(uint8_t(b[at + 1])) << 8 | quint32(uint8_t(b[at + 2])) << 16
           | quint32(uint8_t(b[at + 3])) << 24;
}
quint16 le16(const QByteArray &b, int at)
{
    return quint16(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8);
}

// Whether every row of an 8-bit BMP file of width w ends in zero padding up
// to its 4-byte stride.
bool paddedWithZeros(const QByteArray &bmp, int w, int h)
{
    // Rounds up to a multiple of 4: 30 gives 33 / 4 * 4 = 32, so two padding bytes per row, while
    // 32 stays 32 and leaves only the size check below.
    const int stride = (w + 3) / 4 * 4;
    // The header field at offset 10 says where the pixel rows start, so the palette size need not
    // be known here. Rows may be stored in either direction, as only their padding is looked at.
    const int pixels = int(le32(bmp, 10));
    if (bmp.size() < pixels + stride * h)
        return false;
    for (int y = 0; y < h; ++y)
        for (int x = w; x < stride; ++x)
            if (bmp[pixels + y * stride + x] != 0)
                return false;
    return true;
}

} // namespace

// Each test puts its files into the cammer folders first and builds a view afterwards, because
// templates and masks are already expected in the view's buffers right after construction.
// Building a second view on the same folders stands for a restart and checks that what was written
// can be read back.
class CameraViewImagesTest : public QObject
{
    Q_OBJECT

    ScopedRecordingRunner m_runner;
    // Both global parameter pointers refer to this member from initTestCase() on, so it has to
    // outlive every view the tests build.
    SysParams m_live{};
    // Width not a multiple of 4, so 8-bit file rows are padded.
    static constexpr int W = 30;
    static constexpr int H = 20;

    struct View {
        std::unique_ptr<FakeDriver> driver;
        std::unique_ptr<CammerWidget> view;
        ~View()
        {
            // The widget was given a raw pointer to the driver, so it goes first; spelling out the
            // order keeps it right even if the members are rearranged.
            view.reset();
            driver.reset();
        }
    };

    // Camera and group numbers are zero-based here and in folder(). Size and colour are set on the
    // driver before the widget is constructed, since the tests check the widget's buffers against
    // them straight away.
    std::unique_ptr<View> makeView(int camera, bool colour)
    {
        auto v = std::make_unique<View>();
        v->driver = std::make_unique<FakeDriver>();
        v->driver->width = W;
        v->driver->height = H;
        v->driver->colour = colour;
        v->view = std::make_unique<CammerWidget>(nullptr, camera, v->driver.get());
        return v;
    }

    static QString folder(int camera, int group)
    {
        // Folder names count from 1: camera 0, group 6 is cammer17. The path is relative, so
        // everything lands in the working directory of the test run.
        return QStringLiteral("cammer%1%2").arg(camera + 1).arg(group + 1);
    }
    static void resetFolders()
    {
        for (int c = 0; c < 3; ++c)
            for (int g = 0; g < 8; ++g) {
                // Removing the whole folder also clears files with odd names left by an earlier
                // test, which would otherwise take part in the search for the oldest template. It
                // is created again at once because QImage::save() does not create directories.
                QDir(folder(c, g)).removeRecursively();
                QDir().mkpath(folder(c, g));
            }
    }

private slots:
    void initTestCase()
    {
        loadMessageTable();
        // The databases have to be in place before ParameterManager opens them.
        QVERIFY(TestSupport::copyFactoryDatabases());
        ParameterManager::instance()->openDatabases();
        initSysParamDefaults(&m_live);
        g_liveParams = &m_live;
        g_workingParams = &m_live;
    }

    void init()
    {
        // Qt Test calls init() before every test function and every data row, so the slot count
        // that newTemplateSlotNeedsTwoSlots() lowers to 1 is back at 4 for whatever runs next.
        g_detectGroupCount = 2;
        g_maxTemplateCount = 4;
        resetFolders();
    }

    // A group without template files has no template (shown as 0 / 0), not
    // a made-up picture that would pass for one.
    void missingTemplatesLeaveTheGroupWithout_data()
    {
        QTest::addColumn<bool>("colour");
        QTest::newRow("grey") << false;
        QTest::newRow("colour") << true;
    }
    void missingTemplatesLeaveTheGroupWithout()
    {
        QFETCH(bool, colour);
        auto v = makeView(0, colour);
        const CammerWidget &w = *v->view;
        for (int g = 0; g < 2; ++g) {
            QCOMPARE(w.templateCount[g], 0);
            // One flag per slot, four as set by g_maxTemplateCount.
            QCOMPARE(w.templateValid[g], (std::vector<int>{0, 0, 0, 0}));
            // The buffer exists and is zero throughout: an empty one would give a count of 0 and
            // fail. The cast matches the signed type std::count returns.
            QCOMPARE(std::count(w.templates[g][0].begin(), w.templates[g][0].end(), 0), long(w.frameBytes));
        }
        // Only the groups of the machine type get templates.
        QVERIFY(w.templates[2].empty());
        QCOMPARE(w.templateCount[2], 0);
    }

    // Re-sampling gives a group without a template its first one.
    void resamplingGivesTheFirstTemplate()
    {
        auto v = makeView(0, false);
        CammerWidget &w = *v->view;
        QCOMPARE(w.templateCount[1], 0);
        // The frame is put straight into rawFrame, so the driver delivers nothing in this test.
        w.rawFrame = bufferOf(greyImage(W, H, 5), 1);
        w.SaveReTrainImage(1);
        QCOMPARE(w.templateCount[1], 1);
        QCOMPARE(w.templateValid[1][0], 1);
        QVERIFY(w.templates[1][0] == w.rawFrame);
    }

    void templateFiles_data()
    {
        QTest::addColumn<bool>("colour");
        QTest::addColumn<bool>("colourFiles");
        QTest::addColumn<QSize>("fileSize");
        QTest::addColumn<bool>("valid");
        QTest::newRow("grey files, grey camera") << false << false << QSize(W, H) << true;
        QTest::newRow("colour files, colour camera") << true << true << QSize(W, H) << true;
        QTest::newRow("grey files, colour camera") << true << false << QSize(W, H) << false;
        QTest::newRow("colour files, grey camera") << false << true << QSize(W, H) << false;
        // An 8-bit row of 31 pixels is padded to 32 bytes, the same as one of 30, so comparing
        // strides would not reveal this mismatch; the width itself has to be compared.
        QTest::newRow("wider file") << false << false << QSize(W + 1, H) << false;
        QTest::newRow("lower file") << true << true << QSize(W, H - 1) << false;
    }
    void templateFiles()
    {
        QFETCH(bool, colour);
        QFETCH(bool, colourFiles);
        QFETCH(QSize, fileSize);
        QFETCH(bool, valid);
        // Slots 0 and 2 of group 2 of camera 2 (folder cammer22).
        const QImage t0 = colourFiles ? colourImage(fileSize.width(), fileSize.height(), 1)
                                      : greyImage(fileSize.width(), fileSize.height(), 1);
        // The other seed makes the two files differ, so a template loaded into the wrong slot is
        // noticed.
        const QImage t2 = colourFiles ? colourImage(fileSize.width(), fileSize.height(), 9)
                                      : greyImage(fileSize.width(), fileSize.height(), 9);
        QVERIFY(t0.save(folder(1, 1) + "/template0.bmp"));
        QVERIFY(t2.save(folder(1, 1) + "/template2.bmp"));
        // Beyond the slot count: never read.
        QVERIFY(t2.save(folder(1, 1) + "/template4.bmp"));

        auto v = makeView(1, colour);
        const CammerWidget &w = *v->view;
        const int bpp = colour ? 4 : 1;
        if (valid) {
            QCOMPARE(w.templateCount[1], 2);
            // Flags follow the number in the file name and are not packed: slot 1 stays empty
            // between two valid ones, and the count is 2, not the highest slot plus one.
            QCOMPARE(w.templateValid[1], (std::vector<int>{1, 0, 1, 0}));
            QVERIFY(w.templates[1][0] == bufferOf(QImage(folder(1, 1) + "/template0.bmp").convertToFormat(
                                              colour ? QImage::Format_RGB32 : QImage::Format_Indexed8), bpp));
            QVERIFY(w.templates[1][2] == bufferOf(t2, bpp));
        } else {
            QCOMPARE(w.templateCount[1], 0);
            QCOMPARE(w.templateValid[1], (std::vector<int>{0, 0, 0, 0}));
            // A rejected file must leave its slot all zero, without a partly copied picture.
            QCOMPARE(std::count(w.templates[1][0].begin(), w.templates[1][0].end(), 0), long(w.frameBytes));
            QCOMPARE(std::count(w.templates[1][2].begin(), w.templates[1][2].end(), 0), long(w.frameBytes));
        }
        // Group 1 has no files.
        QCOMPARE(w.templateCount[0], 0);
    }

    void ignoreMasks_data()
    {
        QTest::addColumn<QSize>("fileSize");
        QTest::addColumn<bool>("loaded");
        QTest::newRow("frame size") << QSize(W, H) << true;
        QTest::newRow("wider") << QSize(W + 2, H) << false;
        QTest::newRow("lower") << QSize(W, H / 2) << false;
    }
    void ignoreMasks()
    {
        QFETCH(QSize, fileSize);
        QFETCH(bool, loaded);
        // Masks have one byte per pixel even though the view built below is a colour one.
        const QImage mask = greyImage(fileSize.width(), fileSize.height(), 4);
        QVERIFY(mask.save(folder(0, 6) + "/ignorepoint.bmp"));
        auto v = makeView(0, true);
        CammerWidget &w = *v->view;
        // Every group has a mask, also those beyond the machine type's.
        for (int g = 0; g < 8; ++g)
            QCOMPARE(w.ignoreMasks[g].size(), size_t(W * H));
        if (loaded)
            QVERIFY(w.ignoreMasks[6] == bufferOf(mask, 1));
        else
            QCOMPARE(std::count(w.ignoreMasks[6].begin(), w.ignoreMasks[6].end(), 0), long(W * H));

        // The next write puts the view's mask into the file, at the frame size.
        for (int i = 0; i < W * H; i += 7)
            w.ignoreMasks[6][size_t(i)] = 255;
        // Every seventh byte was set to 255 just before, so the file can only match if the mask in
        // memory was written, not the one loaded. In the rows with a wrong file size this also
        // replaces the unusable file by one of 30 x 20.
        w.SaveIgnoreMask(6);
        const QImage written(folder(0, 6) + "/ignorepoint.bmp");
        QCOMPARE(written.size(), QSize(W, H));
        QCOMPARE(written.format(), QImage::Format_Indexed8);
        QCOMPARE(written.colorTable(), greyPalette());
        QVERIFY(bufferOf(written, 1) == w.ignoreMasks[6]);
        QVERIFY(paddedWithZeros(TestSupport::fileBytes(folder(0, 6) + "/ignorepoint.bmp"), W, H));
        // A fresh view must load the written mask unchanged, grey values included, not reduced to
        // 0 and 255.
        auto again = makeView(0, true);
        QVERIFY(again->view->ignoreMasks[6] == w.ignoreMasks[6]);
    }

    void saveReTrainImageGrey()
    {
        auto v = makeView(2, false);
        CammerWidget &w = *v->view;
        const QString file = folder(2, 1) + "/template0.bmp";
        // The second pass overwrites the first, so all checks after the loop concern seed 77.
        for (int seed : {5, 77}) {
            const QImage frame = greyImage(W, H, seed);
            w.rawFrame = bufferOf(frame, 1);
            w.SaveReTrainImage(1);
            // With these settings re-sampling passes the raw frame on unaltered to the
            // compensated, displayed and template buffers.
            QVERIFY(w.compensatedFrame == w.rawFrame);
            QVERIFY(w.displayFrame == w.rawFrame);
            QVERIFY(w.templates[1][0] == w.rawFrame);
        }
        // Re-sampled twice: one file, slot 0, the second frame.
        QCOMPARE(QDir(folder(2, 1)).entryList(QDir::Files), QStringList{"template0.bmp"});
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bmp = f.readAll();
        QCOMPARE(bmp.left(2), QByteArray("BM"));
        QCOMPARE(le32(bmp, 18), quint32(W));
        // Compared as unsigned, this also rules out a negative height, which in a BMP means rows
        // stored top-down.
        QCOMPARE(le32(bmp, 22), quint32(H));
        QCOMPARE(le16(bmp, 28), quint16(8));  // bits per pixel
        // A colour count of 0 stands for the full palette, 256 entries at 8 bits.
        const quint32 colours = le32(bmp, 46);
        QVERIFY(colours == 256 || colours == 0);
        for (int i : {0, 1, 128, 255}) {
            // The info header's size is read from the file rather than assumed. With a 40-byte
            // header, entry 128 starts at 14 + 40 + 512 = 566. Entries are blue, green, red and a
            // reserved byte that is not checked.
            const int at = 14 + int(le32(bmp, 14)) + 4 * i;  // palette after the info header
            QCOMPARE(uint8_t(bmp[at]), uint8_t(i));
            QCOMPARE(uint8_t(bmp[at + 1]), uint8_t(i));
            QCOMPARE(uint8_t(bmp[at + 2]), uint8_t(i));
        }
        QVERIFY(bufferOf(QImage(file), 1) == w.rawFrame);
        QVERIFY(paddedWithZeros(bmp, W, H));
        // The flags are the loader's business.
        QCOMPARE(w.templateCount[1], 1);
        // And the next start reads it back as a valid template.
        auto again = makeView(2, false);
        QVERIFY(again->view->templates[1][0] == w.rawFrame);
        QCOMPARE(again->view->templateCount[1], 1);
    }

    void saveReTrainImageColour()
    {
        auto v = makeView(0, true);
        CammerWidget &w = *v->view;
        std::vector<uint8_t> frame = bufferOf(colourImage(W, H, 3), 4);
        // bufferOf() returns 255 in these bytes because colourImage() makes opaque pixels.
        for (size_t i = 3; i < frame.size(); i += 4)
            frame[i] = 0;  // frames carry 0 in the fourth byte
        w.rawFrame = frame;
        w.SaveReTrainImage(0);
        const QImage written(folder(0, 0) + "/template0.bmp");
        QCOMPARE(written.size(), QSize(W, H));
        QCOMPARE(written.depth(), 32);
        for (int y = 0; y < H; y += 3)
            for (int x = 0; x < W; x += 5) {
                const uint8_t *px = frame.data() + (y * W + x) * 4;
                // The buffer runs blue, green, red while qRgb() takes red first, hence the
                // reversed indices. The mask drops the fourth byte, 0 in the frame but 255 in an
                // opaque QImage pixel.
                QCOMPARE(written.pixel(x, y) & 0xFFFFFF, qRgb(px[2], px[1], px[0]) & 0xFFFFFF);
            }
        auto again = makeView(0, true);
        QCOMPARE(again->view->templateValid[0][0], 1);
        QVERIFY(!isSynthetic(again->view->templates[0][0], W, H, 4));
    }

    // The image a frame is written from (templates, masks, kept raw frames)
    // at widths on and off the 4-byte stride, from a buffer that ends with
    // the frame: a read past it is a sanitizer's report.
    void frameImageHoldsTheFrame_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("colour");
        // As grey rows these widths need 3, 2, 1 and 0 padding bytes, covering every case of the
        // 4-byte stride.
        for (int width : {29, 30, 31, 32}) {
            QTest::addRow("grey %d", width) << width << false;
            QTest::addRow("colour %d", width) << width << true;
        }
    }
    void frameImageHoldsTheFrame()
    {
        QFETCH(int, width);
        QFETCH(bool, colour);
        const int bytesPerPixel = colour ? 4 : 1;
        // The vector holds exactly width * H * bytesPerPixel bytes. Treating its rows as padded
        // would read past the end, for instance 32 instead of 29 bytes for the last row.
        const std::vector<uint8_t> frame = colour ? bufferOf(colourImage(width, H, 2), 4)
                                                  : bufferOf(greyImage(width, H, 2), 1);
        const QImage image = frameImage(frame.data(), width, H, colour);
        QCOMPARE(image.size(), QSize(width, H));
        QVERIFY(bufferOf(image, bytesPerPixel) == frame);
        if (!colour)
            QCOMPARE(image.colorTable(), greyPalette());
        // The grey and colour rows of one width share this name; each saves before it reads, so
        // the leftover of the other does no harm.
        const QString file = QStringLiteral("frame%1.bmp").arg(width);
        QVERIFY(image.save(file, "BMP"));
        const QImage back(file);
        QCOMPARE(back.depth(), colour ? 32 : 8);
        if (colour) {
            // The last frame row is compared because it lies at the very end of the buffer, where
            // a wrong stride shifts the pixels most.
            for (int x = 0; x < width; ++x)
                QCOMPARE(back.pixel(x, H - 1) & 0xFFFFFF, image.pixel(x, H - 1) & 0xFFFFFF);
        } else {
            QVERIFY(bufferOf(back, 1) == frame);
            QVERIFY(paddedWithZeros(TestSupport::fileBytes(file), width, H));
        }
    }

    void newTemplateSlotFree()
    {
        auto v = makeView(0, false);
        CammerWidget &w = *v->view;
        // Flags and count are set by hand and no files exist, so a free slot has to be found from
        // the flags alone. Slot 2 is the only 0; taking it marks it valid and raises the count
        // from 3 to 4.
        w.templateValid[0] = {1, 1, 0, 1};
        w.templateCount[0] = 3;
        QCOMPARE(w.TakeNewTemplateSlot(0), 2);
        QCOMPARE(w.templateValid[0][2], 1);
        QCOMPARE(w.templateCount[0], 4);
    }

    void newTemplateSlotReplacesOldest_data()
    {
        QTest::addColumn<QStringList>("files");  // oldest first
        QTest::addColumn<int>("slot");
        QTest::addColumn<QStringList>("removed");
        // The replaced slot's file stays on disk; TakeNewTemplateSlot() only names the slot.
        QTest::newRow("oldest is slot 2") << QStringList{"template2.bmp", "template0.bmp", "template1.bmp"} << 2
                                          << QStringList{};
        // Slot 0 is never given up, even when its file is the oldest, so the next oldest,
        // template3.bmp, decides.
        QTest::newRow("oldest is slot 0")
            << QStringList{"template0.bmp", "template3.bmp", "template1.bmp", "template2.bmp"} << 3
            << QStringList{};
        // The four oldest names are passed over: not a number, leading zeros, a negative number.
        // Slot 0 is skipped too, which leaves slot 1.
        QTest::newRow("names of no slot")
            << QStringList{"templateX.bmp", "template00.bmp", "template01.bmp", "template-1.bmp",
                           "template0.bmp", "template1.bmp", "template2.bmp"}
            << 1 << QStringList{};
        // Slots run from 0 to 3, so the oldest file, number 9, is deleted and the last slot is
        // taken, although template1.bmp is there as well.
        QTest::newRow("slot beyond the count")
            << QStringList{"template9.bmp", "template1.bmp"} << 3 << QStringList{"template9.bmp"};
        // With no replaceable file, here and in the next row, the last slot, 4 - 1 = 3, is the
        // fallback.
        QTest::newRow("only slot 0") << QStringList{"template0.bmp"} << 3 << QStringList{};
        QTest::newRow("no files") << QStringList{} << 3 << QStringList{};
    }
    void newTemplateSlotReplacesOldest()
    {
        QFETCH(QStringList, files);
        QFETCH(int, slot);
        QFETCH(QStringList, removed);
        auto v = makeView(0, false);
        CammerWidget &w = *v->view;
        // No slot is free, which forces the choice by file age.
        w.templateValid[1] = {1, 1, 1, 1};
        w.templateCount[1] = 4;
        const QDateTime base = QDateTime::currentDateTime().addDays(-1);
        for (int i = 0; i < files.size(); ++i) {
            const QString path = folder(0, 1) + "/" + files[i];
            QVERIFY(greyImage(W, H, i).save(path, "BMP"));
            // Times are set explicitly, one minute apart and starting a day ago, because files
            // written in quick succession could share a time stamp. It has to follow save(), which
            // would set the time to now.
            setModified(path, base.addSecs(60 * i));
        }
        QCOMPARE(w.TakeNewTemplateSlot(1), slot);
        // One template replaces another, so the count stays at 4.
        QCOMPARE(w.templateCount[1], 4);
        for (const QString &name : files)
            QCOMPARE(QFile::exists(folder(0, 1) + "/" + name), !removed.contains(name));
    }

    void newTemplateSlotNeedsTwoSlots()
    {
        // The limit has to be lowered before the view is built. Slot 0 is the only one then, and
        // as it is not given up, the answer is -1.
        g_maxTemplateCount = 1;
        auto v = makeView(0, false);
        QCOMPARE(v->view->TakeNewTemplateSlot(0), -1);
        QCOMPARE(v->view->templateCount[0], 0);   // untouched: no files, no template
    }
};

// The Q_OBJECT class is defined in a source file rather than a header, so the moc output has to be
// included after it.
RUVO_TEST_MAIN(CameraViewImagesTest)
#include "test_cameraviewimages.moc"
