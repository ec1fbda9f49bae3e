// The monitor's receivers of an evaluation: one evaluation through the real
// result table and publisher, and a temperature asked of the camera view's
// thermal driver.

#include "inspection/inspectionsink.h"
#include "machineio/publish/communicatemanager.h"
#include "machineio/publish/iot2bean.h"
#include "mainwindow/cammerwidget.h"
#include "mainwindow/windowinspectionsink.h"
#include "records/temperaturechartdata.h"
#include "tests/common/testsupport.h"
#include "tests/inspection/enginefixture.h"
#include "tests/mainwindow/fakedriver.h"

using namespace EngineFixture;

// Both tests run an engine on a small scene and look at what the installed sink passed on: the
// first at the result table and the publisher's period, the second at the request a thermal driver
// received and the values set in the view.
class TestWindowInspectionSink : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // As the main window does when it is built.
        installWindowInspectionSink();
        QVERIFY(dynamic_cast<WindowInspectionSink *>(InspectionSink::instance()));
    }

    void init() { g_startGrayChannel = -1; }

    void realResultTableAndPublisher()
    {
        Scene s;
        // The region runs from 10 to 29 both ways, and the bright block drawn into it below is 6 x
        // 6 pixels at grey value 230.
        s.addRegion(1, FUNC_WHITE_AREA, rect(10, 10, 29, 29), 200, 10);
        auto engine = s.build();
        cv::rectangle(s.frame(), cv::Rect(12, 12, 6, 6), 230, cv::FILLED);

        Iot2BeanNS::Iot2Bean *iot = nullptr;
        // The publisher is found by its type among the manager's beans; the test stops here if
        // there is none.
        for (Publish::BaseBean *bean : CommunicateManager::instance()->beans())
            if (auto *b = qobject_cast<Iot2BeanNS::Iot2Bean *>(bean))
                iot = b;
        QVERIFY(iot);
        iot->enable = true;
        PeriodRecord period;
        period.businessId = QStringLiteral("test");
        iot->onPeriodStart(period);

        ResultRecord start;
        // The evaluation completes the record set here: camera and cycle start come from the test,
        // group and results from inspectGroup().
        start.camera = 0;
        start.roundStart = QDateTime::currentDateTime();
        TemperatureChartData::instance()->setCurrentRecord(start);
        engine->inspectGroup(1);
        // The bean belongs to the shared manager, so it is switched off before the checks, which
        // leave the function at the first failure.
        iot->enable = false;

        const ResultRecord current = TemperatureChartData::instance()->currentRecord();
        QCOMPARE(current.group, 1);
        // One inner list per region. This region has an empty one, which is why the row waiting to
        // be inserted carries the text [[]].
        QCOMPARE(current.regionDetails, (QList<QList<int>>{{}}));
        QCOMPARE(current.regionResults, QList<int>{0});
        QCOMPARE(current.result, 0);
        QCOMPARE(TemperatureChartData::instance()->pendingInserts.size(), 1);
        QCOMPARE(TemperatureChartData::instance()->pendingInserts[0].detail, QStringLiteral("[[]]"));

        const auto stored = iot->currentPeriod();
        QVERIFY(stored.has_value());
        // Results are filed under camera and group, "0;1" for camera 0 and group 1. The regions
        // inside add their own number, so the first one is "0;1;0".
        QVERIFY(stored->results.contains("0;1"));
        const DetectionResultRecord rec = stored->results.value("0;1");
        QCOMPARE(rec.ok, false);
        QVERIFY(rec.time > 0);
        // The block covers 36 pixels, but 25 is expected: 5 x 5, the area enclosed by an outline
        // through the centres of its edge pixels.
        QCOMPARE(rec.regions.value("0;1;0").value, 25);
    }

    void temperatureThroughTheViewsDriver()
    {
        auto *view = new CammerWidget(nullptr, 0, nullptr);
        Scene s(view);
        const int G = s.addRegion(1, FUNC_TEMPERATURE, rect(10, 10, 29, 29), 30, 80, 5);
        auto engine = s.build();
        FakeDriver driver;
        driver.type = CAMERA_THERMAL;
        driver.measurementReply = QVariant(QJsonObject{{"value", 61.9}, {"point_x", 0.5}, {"point_y", 0.5}});
        view->driver = &driver;
        view->cameraOpen = true;
        engine->inspectGroup(1);
        // The driver is a local object, so it is detached before the function ends, and ahead of
        // the checks, which may return early.
        view->driver = nullptr;
        QCOMPARE(driver.lastRequest.toJsonObject(), (QJsonObject{{"detect", 1}, {"funcNO", 0}}));
        // The fraction is dropped, not rounded: 61.9 becomes 61.
        QCOMPARE(s.view->roiValues[G], 61);
        QVERIFY(s.view->roiOk[G]);
        QCOMPARE(findings(s, G, 0), 80);
        QCOMPARE(findings(s, G, 1), 60);
    }
};

RUVO_TEST_MAIN(TestWindowInspectionSink)
#include "test_windowinspectionsink.moc"
