// The visible-light drivers find their makers' libraries under the makers'
// Linux file names with the default site settings: only the library search
// path (set for this test) leads to the fakes' folders. The path each
// library was loaded from is logged.

#include "tests/camera/vendorfixture.h"

#include <QFileInfo>

#include <memory>

// Checks, once per maker, that a driver given no library path in the site settings still loads the
// fake SDK through the loader's search path. Each data row names a fake library, its control
// function, the driver bit and one device to add. The test plants that device through the fake,
// registers just that driver, opens the camera and looks for the load path in the captured log.
class VendorLibraryNamesTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { CapturedLog::install(); }

    void cleanupTestCase()
    {
        qDeleteAll(g_cameraDevices);
        // The pointers dangle after the delete, so the global list is emptied too.
        g_cameraDevices.clear();
    }

    void defaultNameFindsTheLibrary_data()
    {
        QTest::addColumn<QString>("fake");
        QTest::addColumn<QByteArray>("control");
        QTest::addColumn<int>("driverBit");
        QTest::addColumn<QString>("add");
        QTest::addColumn<QString>("fileName");
        QTest::newRow("Hikvision MVS") << QStringLiteral(FAKE_MVS) << QByteArray("fakeMvsControl") << int(DRIVER_HIK)
                                       << "add HKN000001" << "libMvCameraControl.so";
        QTest::newRow("MindVision") << QStringLiteral(FAKE_MIND) << QByteArray("fakeMindControl") << int(DRIVER_MIND)
                                    << "add MDN000001" << "libMVSDK.so";
    }

    void defaultNameFindsTheLibrary()
    {
        QFETCH(QString, fake);
        QFETCH(QByteArray, control);
        QFETCH(int, driverBit);
        QFETCH(QString, add);
        QFETCH(QString, fileName);
        QCOMPARE(QFileInfo(fake).fileName(), fileName);
        const QString folder = QFileInfo(fake).absolutePath();
        // The loader reads this variable at process start, so setting it here would come too late.
        QVERIFY2(qEnvironmentVariable("LD_LIBRARY_PATH").split(QLatin1Char(':')).contains(folder),
                 "run through CTest, which sets the library search path");
        TestSupport::writeSiteSettings("{}");
        // Cleared before registration, so a load line from an earlier row cannot satisfy the last
        // check.
        CapturedLog::clear();
        FakeVendorSdk sdk(fake, control.constData());
        QVERIFY(sdk.isLoaded());
        sdk(QStringLiteral("reset"));
        sdk(add);
        // "add HKN000001" gives "HKN000001".
        const QString serial = add.section(QLatin1Char(' '), 1);
        QCOMPARE(registerOnly(driverBit), QStringList{serial});
        // Index 0 is valid because the comparison above proved exactly one device.
        std::unique_ptr<CameraInterface> camera(createCamera(*g_cameraDevices[0], false));
        QVERIFY(camera);
        QVERIFY(CapturedLog::contains(QStringLiteral("loaded from %1/%2").arg(folder, fileName)));
    }
};

RUVO_TEST_MAIN(VendorLibraryNamesTest)
#include "test_vendorlibrarynames.moc"
