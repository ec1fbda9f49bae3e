// The monitor with a Hikvision thermal camera on the fake network SDK and
// decoder: the camera is found on the local subnet, its temperature region
// becomes a rule on the camera, the camera's upload above the region's
// upper limit drives the product detection to NG, and the Modbus
// temperature registers from 200 on carry the measured value.

#include "camera/hikircamera.h"
#include "inspection/cammersingleton.h"
#include "mainwindow/cammerwidget.h"
#include "tests/camera/vendorfixture.h"
#include "tests/mainwindow/modbusclient.h"
#include "tests/mainwindow/monitorfixture.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

const QString kPassword = QStringLiteral("site-pass-71");

} // namespace

class HikIRMonitorTest : public QObject
{
    Q_OBJECT

    FakeVendorSdk m_net{QStringLiteral(FAKE_HCNET), "fakeHcNetControl"};
    FakeVendorSdk m_play{QStringLiteral(FAKE_PLAYCTRL), "fakePlayCtrlControl"};
    MonitorFixture monitor;

    MoJuWizard *w() { return monitor.window; }
    CammerWidget *view() { return w()->cameraView(0); }

    void press(int index)
    {
        monitor.board.inputs &= ~(1 << index);
        QVERIFY(QTest::qWaitFor([index] { return !g_controlPort->lastInputLevel[index]; }, 3000));
        monitor.board.inputs |= 1 << index;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_net.isLoaded());
        QVERIFY(m_play.isLoaded());
        QVERIFY(monitor.board.isOpen());
        m_net(QStringLiteral("reset"));
        m_play(QStringLiteral("reset"));
        m_net(QStringLiteral("credentials admin %1").arg(kPassword));
        m_net(QStringLiteral("localip 127.0.0.9"));
        m_net(QStringLiteral("add 127.0.0.1 DS-2TD2636B-15/Q0000001 1 16 640 480"));

        monitor.prepareFolder();
        QJsonObject site{{"serialPort", monitor.board.slaveName},
                         {"modbusPort", monitor.modbusPort},
                         {"modbusWriteClients", QJsonArray{QStringLiteral("127.0.0.1")}},
                         {"hikIRNetLibrary", QStringLiteral(FAKE_HCNET)},
                         {"hikIRPlayLibrary", QStringLiteral(FAKE_PLAYCTRL)},
                         {"hikIRPassword", kPassword},
                         {"hikIRAddressPattern", QStringLiteral("127.0.%1.1")}};
        TestSupport::writeSiteSettings(QJsonDocument(site).toJson());
        monitor.loadPlainCycleParameters([](SysParams &p) {
            p.triggerDelay[0] = 2;
            p.triggerDelay[1] = 3;
            p.temperatureAlarmNoStop = 0;
            p.separateDetectSignals = 0;
            p.continuousTimedDetect = 0;
            p.useExternalTrigger = 0;
            p.colorCamera[0] = 0;
            p.cameraEnabled[0] = 1;
        });
        // Camera 1, product group: a temperature region measuring the
        // maximum (mode 2 in the lower limit's high half), limits 20 to 80,
        // emissivity 0.95.
        monitor.putCameraRow(0, QStringLiteral("detect0"), QStringLiteral("1 0 0 0 0 0 0 0 0"));
        monitor.putCameraRow(0, QStringLiteral("ROI0-0"),
                             monitor.regionRow(95, (2 << 16) | 20, 80, FUNC_TEMPERATURE, 0,
                                               QRect(QPoint(200, 150), QPoint(300, 250))));
        monitor.putCameraRow(0, QStringLiteral("detect1"), QStringLiteral("0 0 0 0 0 0 0 0 0"));
        CapturedLog::install();
        monitor.start();
        QVERIFY(w());
    }

    void cleanupTestCase()
    {
        m_net(QStringLiteral("stream 127.0.0.1 1 off"));
        monitor.stop();
    }

    void thermalCameraFoundAndRuled()
    {
        QCOMPARE(g_cameraCount, 1);
        QVERIFY(view()->isThermal);
        QCOMPARE(view()->driver->iid(), QStringLiteral("hikircamera_IID"));
        QCOMPARE(view()->driver->serialNumber(), QStringLiteral("DS-2TD2636B-15/Q0000001"));
        int width = 0, height = 0;
        view()->driver->imageSize(&width, &height);
        QCOMPARE(width, 640);
        QCOMPARE(height, 480);
        // The region's centre (250, 200) of 640 x 480 as the point rule 1.
        QCOMPARE(m_net(QStringLiteral("rule 127.0.0.1 1 0")).left(45),
                 QStringLiteral("enabled 1 id 1 type 0 point 0.390625 0.416667"));
        QVERIFY(!CapturedLog::contains(kPassword));
    }

    void uploadAboveTheLimitDrivesTheCycleToNg()
    {
        QCOMPARE(m_net(QStringLiteral("stream 127.0.0.1 1 120 128 128")), QStringLiteral("1"));
        QVERIFY(QTest::qWaitFor([this] { return view()->framesPerSecond > 0; }, 5000));
        // Rule 1 (group 0, region 0): hottest 95.5 degrees at (0.4, 0.3).
        QCOMPARE(m_net(QStringLiteral("upload 127.0.0.1 1 1 1 30 50 95.5 0.4 0.3 0.1 0.1")), QStringLiteral("1"));
        press(0);
        // The product verdict stops detection into the NG review.
        QVERIFY(QTest::qWaitFor([this] { return w()->cycle()->showMode() == ShowNgReview; }, 8000));
        QCOMPARE(w()->cycle()->runState(), 3);
        QCOMPARE(view()->roiValues[0], 95);
        QCOMPARE(int(view()->roiOk[0]), 0);
        QCOMPARE(int(view()->temperatureOk), 0);
        QCOMPARE(view()->roiFindings[0][0], 256);  // 0.4 x 640
        QCOMPARE(view()->roiFindings[0][1], 144);  // 0.3 x 480
        ModbusClient client(monitor.modbusPort);
        QCOMPARE(client.read(200, 2), (QVector<quint16>{0, 95}));
        // Camera 1: NG, inspection OK, temperature NG.
        QCOMPARE(client.read(153, 3), (QVector<quint16>{2, 1, 2}));
    }
};

RUVO_TEST_MAIN(HikIRMonitorTest)
#include "test_hikirmonitor.moc"
