// The cameras' group references built on workers: in force only once
// built, and the newest asked for is the one left in force.

#include "inspection/referencebuilds.h"
#include "inspection/templatelocator.h"
#include "tests/common/testsupport.h"
#include "tests/inspection/enginefixture.h"

using namespace EngineFixture;

namespace {
constexpr int W = 64;
constexpr int H = 48;

// Runs the event loop for ms.
void spin(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(2);
    }
}
} // namespace

class TestReferenceBuilds : public QObject
{
    Q_OBJECT
private slots:
    void init() { g_startGrayChannel = -1; }

    // An engine made without references gets every step of its group from
    // a worker; until the build is in, the group has none.
    void buildsEveryStepAside()
    {
        Camera cam;
        cam.params.motionCorrection = 0;
        cam.params.angleCorrection = 1;
        cam.params.maxAngle = 0;
        cam.params.maxOffset = 4;
        const int G = cam.addRegion(0, FUNC_DEFECT, rect(10, 10, 29, 29));
        cam.putTemplate(0, 0, randomImage(W, H, 21));
        CammerDetector engine(cam.regions.get(), cam.view.get(), {}, CammerDetector::TrainLater);
        QVERIFY(engine.groupMasks[0].empty());
        QVERIFY(!engine.locators[0]);
        QVERIFY(!engine.aligners[0]);
        ReferenceBuilds builds([&engine](int c) { return c == 0 ? &engine : nullptr; });
        QStringList ready;
        builds.setOnReady([&ready](int c, int g) { ready << QStringLiteral("%1/%2").arg(c).arg(g); });

        builds.request(0, 0, AllReferenceSteps);
        builds.request(1, 0, AllReferenceSteps);  // no camera there
        QVERIFY(builds.pending(0, 0));
        QVERIFY(!builds.pending(0, 1));
        QVERIFY(builds.waitReady(10000));

        QVERIFY(!builds.pending(1, 0));
        QCOMPARE(ready, QStringList{"0/0"});
        QVERIFY(!engine.groupMasks[0].empty());
        QVERIFY(engine.templateModels[size_t(G)].isReady());
        QVERIFY(engine.locators[0] && engine.locators[0]->ready);
        // The factory target, the lower-right 3/4, and 4 px around it.
        QVERIFY(engine.locatorSearch[0] == cv::Rect(12, 8, 52, 40));
        QVERIFY(engine.aligners[0]);
    }

    // Asked for again while its build runs: the build in hand is put in
    // force, then the group is built once more from the templates as they
    // are then; the engine changes only when a build is put in force, and
    // not while the install is held (an evaluation running).
    void askedAgainWhileBuilding()
    {
        Camera cam;
        cam.addRegion(1, FUNC_SIMILARITY, rect(0, 0, 9, 9));
        const cv::Mat first = randomImage(W, H, 22), second = randomImage(W, H, 23);
        cam.putTemplate(1, 0, first);
        CammerDetector engine(cam.regions.get(), cam.view.get(), {}, CammerDetector::TrainLater);
        ReferenceBuilds builds([&engine](int) { return &engine; });
        // Asked first before the copy, which it lets through; then held.
        bool held = true;
        int asked = 0;
        builds.setInstallHeld([&held, &asked] { return ++asked > 1 && held; });
        int ready = 0;
        builds.setOnReady([&ready](int, int) { ++ready; });

        builds.request(0, 1, TrainStep);
        spin(300);  // built, waiting to be put in force
        QVERIFY(builds.pending(0, 1));
        QVERIFY(engine.groupMasks[1].empty());
        QCOMPARE(engine.groupNorms[1], 0.0);
        cam.view->templateCount[1] = 0;
        cam.putTemplate(1, 0, second);
        builds.request(0, 1, TrainStep);
        spin(100);
        QCOMPARE(engine.groupNorms[1], 0.0);
        held = false;
        QVERIFY(builds.waitReady(10000));

        QCOMPARE(engine.groupNorms[1], cv::norm(second, cv::NORM_L2));
        QCOMPARE(ready, 1);
        QVERIFY(!engine.groupMasks[1].empty());
    }

    // Built aside or at once, a group's references are the same.
    void asideAsAtOnce()
    {
        Camera cam;
        cam.params.motionCorrection = 0;
        cam.params.maxAngle = 0;
        const int S = cam.addRegion(0, FUNC_SIMILARITY, rect(0, 0, 9, 9));
        cam.addRegion(0, FUNC_IGNORE, rect(30, 30, 39, 39));
        cam.putTemplate(0, 0, randomImage(W, H, 24));
        cam.putTemplate(0, 1, randomImage(W, H, 25));
        auto atOnce = cam.engine();
        CammerDetector aside(cam.regions.get(), cam.view.get(), {}, CammerDetector::TrainLater);
        ReferenceBuilds builds([&aside](int) { return &aside; });
        builds.request(0, 0, AllReferenceSteps);
        QVERIFY(builds.waitReady(10000));

        QCOMPARE(cv::countNonZero(aside.groupMasks[0] != atOnce->groupMasks[0]), 0);
        QCOMPARE(aside.groupNorms[0], atOnce->groupNorms[0]);
        QCOMPARE(aside.similarityModels[size_t(S)].pixelLists.size(), size_t(2));
        QCOMPARE(aside.locatorCentreX[0], atOnce->locatorCentreX[0]);
        QCOMPARE(aside.locatorSearch[0], atOnce->locatorSearch[0]);
        QCOMPARE(aside.locators[0]->ready, atOnce->locators[0]->ready);
    }
};

RUVO_TEST_MAIN(TestReferenceBuilds)
#include "test_referencebuilds.moc"
