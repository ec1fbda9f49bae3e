// The sizes accepted from peers and files: real sensors pass, sizes that
// would take gigabytes do not, and a stored picture whose header states
// such a size is refused before its pixels are read.

#include "app/picturesize.h"
#include "tests/common/testsupport.h"

#include <QFile>
#include <QImage>
#include <QtEndian>
#include <QtTest>

namespace {

// A sound 64 x 48 picture whose header is then made to state width x height.
void writeBmp(const QString &path, int width, int height)
{
    // The pixels stay those of this small image whatever the header says later, so a file stating
    // 16000 x 16000 is still only a few kilobytes long.
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    // A QVERIFY that fails here returns from this helper only; the calling test goes on.
    QVERIFY(image.save(path, "BMP"));
    if (width == 64 && height == 48)
        return;
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    // A BMP file has a 14-byte file header, then the info header with its own 4-byte length, so
    // the width stands at 14 + 4 = 18 and the height at 22, both little-endian 32-bit numbers.
    qToLittleEndian<qint32>(width, bytes.data() + 18);
    qToLittleEndian<qint32>(height, bytes.data() + 22);
    // readAll() left the position at the end of the file; without going back the changed bytes
    // would be appended and the old header would still be the one read.
    file.seek(0);
    file.write(bytes);
}

} // namespace

class PictureSizeTest : public QObject
{
    Q_OBJECT

private slots:
    void sizes_data()
    {
        QTest::addColumn<bool>("thermal");
        QTest::addColumn<qint64>("width");
        QTest::addColumn<qint64>("height");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("thermal 640 x 512") << true << qint64(640) << qint64(512) << true;
        QTest::newRow("thermal 1280 x 1024") << true << qint64(1280) << qint64(1024) << true;
        QTest::newRow("thermal 32 x 24") << true << qint64(32) << qint64(24) << true;
        QTest::newRow("thermal 100000 x 100000") << true << qint64(100000) << qint64(100000) << false;
        // The product is 2^31, one more than a signed 32-bit int holds, so an area reckoned in int
        // would not show as too large.
        QTest::newRow("thermal 65536 x 32768") << true << qint64(65536) << qint64(32768) << false;
        // Only 32768 pixels, far fewer than the allowed 640 x 512, so it is the side that has to
        // be refused here, not the area.
        QTest::newRow("thermal one long side") << true << qint64(8192) << qint64(4) << false;
        QTest::newRow("thermal 0 x 480") << true << qint64(0) << qint64(480) << false;
        // The product of two negative sides is a plausible 307200, so the signs must be checked on
        // their own.
        QTest::newRow("thermal negative") << true << qint64(-640) << qint64(-480) << false;
        QTest::newRow("camera 5472 x 3648") << false << qint64(5472) << qint64(3648) << true;
        QTest::newRow("camera 8192 x 8192") << false << qint64(8192) << qint64(8192) << true;
        QTest::newRow("camera 65536 x 32768") << false << qint64(65536) << qint64(32768) << false;
        QTest::newRow("camera sides fit, product does not") << false << qint64(16384) << qint64(16384) << false;
        // Cut to 32 bits this width becomes 1, and 1 x 1 would look harmless; the check has to see
        // all 64 bits.
        QTest::newRow("camera 2^32 + 1 wide") << false << qint64(4294967297LL) << qint64(1) << false;
    }
    void sizes()
    {
        QFETCH(bool, thermal);
        QFETCH(qint64, width);
        QFETCH(qint64, height);
        QFETCH(bool, allowed);
        const PictureKind kind = thermal ? PictureKind::Thermal : PictureKind::Visible;
        QCOMPARE(pictureSizeAllowed(width, height, kind), allowed);
        if (!allowed)
            QVERIFY(pictureSizeRefusal(width, height, kind).startsWith(QStringLiteral("%1 x %2 is no").arg(width).arg(height)));
    }

    void storedPictures_data()
    {
        QTest::addColumn<int>("width");   // stated in the header; 0: no picture file
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("loads");
        QTest::addColumn<QString>("why");
        QTest::newRow("sound picture") << 64 << 48 << true << QString();
        // Pixels that Qt alone would allocate (1 GB, 324 MB) before reading them.
        QTest::newRow("header states 16000 x 16000") << 16000 << 16000 << false << QStringLiteral("16000 x 16000 is no");
        QTest::newRow("header states 9000 x 9000") << 9000 << 9000 << false << QStringLiteral("9000 x 9000 is no");
        // Beyond what Qt's own reader takes: refused either way.
        QTest::newRow("header states 100000 x 100000") << 100000 << 100000 << false << QString();
        QTest::newRow("text, not a picture") << 0 << 0 << false << QStringLiteral("cannot be read as a picture");
    }
    void storedPictures()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(bool, loads);
        QFETCH(QString, why);
        const QString path = QStringLiteral("template0.bmp");
        // A picture left by an earlier row must not be what this row loads.
        QFile::remove(path);
        if (width > 0)
            writeBmp(path, width, height);
        else
            TestSupport::writeFile(path, "no picture here\n");
        QString reason;
        const QImage image = loadStoredPicture(path, PictureKind::Visible, &reason);
        QCOMPARE(!image.isNull(), loads);
        if (loads)
            QCOMPARE(image.size(), QSize(64, 48));
        else
            QVERIFY2(reason.startsWith(why), qPrintable(reason));
        // Reading the size and accepting it are separate: 16000 and 9000 give a valid size here
        // although the load refuses them, while 100000 and the text file give none. The bound
        // 16384 merely lies between those rows.
        QCOMPARE(storedPictureSize(path).isValid(), width > 0 && width < 16384);
    }

    void missingPicture()
    {
        QString reason;
        QVERIFY(loadStoredPicture(QStringLiteral("nothing.bmp"), PictureKind::Visible, &reason).isNull());
        QVERIFY(!reason.isEmpty());
    }
};

RUVO_TEST_MAIN(PictureSizeTest)
#include "test_picturesize.moc"
