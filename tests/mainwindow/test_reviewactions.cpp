// The monitor on three simulated cameras (the third replays the first
// camera's pictures) with a dark-spot region over the part that the defect
// picture lacks: re-sampling every camera and group up to the area check,
// the re-check's move of the selection to the camera still NG, the live and
// template toggle of the review, and the skip for all cameras as the
// publishing peer (a real WebSocket server on 127.0.0.1) receives it.

#include "inspection/cammersingleton.h"
#include "inspection/inspectionsink.h"
#include "machineio/publish/communicatemanager.h"
#include "machineio/publish/iot2bean.h"
#include "mainwindow/camerareportform.h"
#include "mainwindow/cameratitle.h"
#include "mainwindow/cammerwidget.h"
#include "mainwindow/camerawgtbox.h"
#include "mainwindow/drawroiwidget.h"
#include "mainwindow/windowinspectionsink.h"
#include "tests/cycle/mouldcycleaccess.h"
#include "tests/machineio/publish_testutil.h"
#include "tests/mainwindow/mainwindowaccess.h"
#include "tests/mainwindow/monitorfixture.h"
#include "uikit/buttons.h"
#include "uikit/messagebox.h"

#include <QLabel>


namespace {

constexpr int kCameras = 3;
constexpr int kDark = 60;
constexpr int kDarkArea = 500;

// Inside parts present in both pictures, and inside the part the defect
// picture (template1) lacks.
const QRect kCamera1KeptPart(QPoint(460, 290), QPoint(680, 450));
const QRect kCamera1MissingPart(QPoint(850, 620), QPoint(1070, 780));
const QRect kCamera2KeptPart(QPoint(1305, 280), QPoint(1345, 400));
const QRect kCamera2MissingPart(QPoint(1305, 680), QPoint(1345, 800));

QString regionRow(int lower, int upper, QRect r)
{
    return MonitorFixture::regionRow(3, lower, upper, FUNC_BLACK_AREA, 0, r);
}

// Evaluations on their way to the publisher, counted.
class CountingSink : public WindowInspectionSink
{
public:
    int evaluations = 0;
    void detectResult(const QString &key, const DetectionResultRecord &record) override
    {
        ++evaluations;
        WindowInspectionSink::detectResult(key, record);
    }
};

// Answers every modal box with "确定" and notes its text, until stopped;
// shared, so that a poll still pending after the case finds it stopped.
struct BoxAnswers : std::enable_shared_from_this<BoxAnswers> {
    QStringList texts;
    bool running = true;
    static std::shared_ptr<BoxAnswers> start()
    {
        auto boxes = std::make_shared<BoxAnswers>();
        boxes->arm();
        return boxes;
    }
    void arm()
    {
        std::shared_ptr<BoxAnswers> self = shared_from_this();
        ModalHelper::whenModal([self](QWidget *box) {
            if (!self->running)
                return;
            if (auto *t = qobject_cast<tipbox *>(box))
                self->texts << t->text();
            else if (auto *w = qobject_cast<Warnbox *>(box))
                self->texts << w->text();
            else
                self->texts << box->objectName();
            if (QAbstractButton *ok = ModalHelper::button(box, QStringLiteral("确定")))
                ModalHelper::click(ok);
            else
                box->close();
            self->arm();
        });
    }
};

} // namespace

class ReviewActionsTest : public QObject
{
    Q_OBJECT
    MonitorFixture monitor;
    LockedRecorder linkRunner;  // the publishing link asks from its own thread
    CountingSink sink;
    std::unique_ptr<IotServer> peer;
    SysParams m_params{};

    MoJuWizard *w() { return monitor.window; }
    CammerWidget *view(int c) { return w()->cameraView(c); }
    DrawROIWidget *panel() { return w()->regionEditor(); }
    QStringList ngPicturesOf(int c)
    {
        return QDir(MainWindowAccess::alarmDirs(w())[c][1][0].path()).entryList({QStringLiteral("*.jpg")}, QDir::Files);
    }

    static bool clampWithheld()
    {
        return bool(g_controlPort->outputWord & 1) != (g_liveParams->outputInitialState[0] != 0);
    }

    // Camera c shows picture n (0 the good mould, 1 the defects) from now on.
    void showPicture(int c, int n)
    {
        auto *sim = qobject_cast<SimulateCamera *>(view(c)->driver);
        QVERIFY(sim);
        if (sim->imageCounter() != n)
            sim->loadNextImage();
        sim->loadNextImage();
        view(c)->GrabFrame();
    }

    // Detecting, no review, nothing pending.
    void idle()
    {
        for (MouldCycle::Timer t : {MouldCycle::Timer::ResultShow, MouldCycle::Timer::NgPulse,
                                    MouldCycle::Timer::ClampCut, MouldCycle::Timer::EjectorCut})
            w()->cycle()->timer(t)->stop();
        for (int k = 0; k < 8; ++k)
            w()->cycle()->timer(MouldCycle::Timer::GroupDelay, k)->stop();
        for (int i = 0; i < 8; ++i)
            testAccess(w()->cycle()).setInputTriggered(i, false);
        testAccess(w()->cycle()).setForcedInput(-1);
        testAccess(w()->cycle()).setForcedGroup(-1);
        testAccess(w()->cycle()).setPendingCameras(0, 0);
        testAccess(w()->cycle()).setPendingCameras(1, 0);
        testAccess(w()->cycle()).setRecheckCount(0);
        w()->cycle()->setCurrentDetect(0);
        testAccess(w()->cycle()).setAutoRecheck(0);
        testAccess(w()->cycle()).setAreaCheckPending(0);
        testAccess(w()->cycle()).setRebuildReferences(false);
        testAccess(w()->cycle()).setDelayAccumulator(0);
        if (panel()->isVisible())
            panel()->closeReview();
        w()->cycle()->startDetect();
        w()->SetShowMode(0);
        MainWindowAccess::modbusServer(w())->setReadRegister(1, 0);
        for (int c = 0; c < kCameras; ++c)
            for (bool &h : view(c)->ngHandled)
                h = false;
        // The references the case before asked for are in force.
        QVERIFY(MainWindowAccess::references(w())->waitReady(30000));
    }

    // A whole cycle from input 0 on the pictures given per camera; with a
    // defect picture it stops into NG review on the cavity group.
    void cycle(const QList<int> &pictureOf)
    {
        for (int c = 0; c < kCameras; ++c)
            showPicture(c, pictureOf[c]);
        testAccess(w()->cycle()).setForcedInput(0);
        w()->cycle()->pass();
    }

    void enterReview()
    {
        idle();
        cycle({1, 1, 1});
        QCOMPARE(w()->cycle()->showMode(), ShowNgReview);
        QCOMPARE(w()->cycle()->currentDetect(), 1);
        QCOMPARE(int(w()->editSession().imageSource()), 1);
        QVERIFY(panel()->isVisible());
        for (int c = 0; c < kCameras; ++c)
            QVERIFY(!view(c)->cameraOk);
        QVERIFY(clampWithheld());
    }

    // The result column of camera c's table, region by region.
    QStringList shownResults(int c)
    {
        auto *form = MainWindowAccess::cameraBox(w())->panel(c)->findChild<CameraReportForm *>(QStringLiteral("CameraReportForm"));
        if (!form)
            return {QStringLiteral("no table")};
        QStringList out;
        for (int r = 0; r < form->model->rowCount(); ++r)
            out << form->model->data(form->model->index(r, 5)).toString() + QLatin1Char(' ')
                       + form->model->data(form->model->index(r, 4)).toString();
        return out;
    }

    // The result field of camera c's title, as the title's refresh leaves it.
    QString shownVerdict(int c)
    {
        auto *title = MainWindowAccess::cameraBox(w())->panel(c)->findChild<CameraWgt_DataWidget_Title_Normal *>();
        if (!title)
            return QStringLiteral("no title");
        title->refresh();
        return title->resultLabel->text();
    }

    static void teachRegions()
    {
        const auto put = &MonitorFixture::putCameraRow;
        for (int c = 0; c < kCameras; ++c) {
            const bool tray = c % 2 == 0;
            put(c, QStringLiteral("detect0"), QStringLiteral("1 0 0 0 0 0 0 0 0"));
            put(c, QStringLiteral("ROI0-0"), regionRow(kDark, kDarkArea, tray ? kCamera1KeptPart : kCamera2KeptPart));
            put(c, QStringLiteral("detect1"), QStringLiteral("1 0 0 0 0 0 0 0 0"));
            put(c, QStringLiteral("ROI1-0"),
                regionRow(kDark, kDarkArea, tray ? kCamera1MissingPart : kCamera2MissingPart));
        }
    }

private slots:
    void initTestCase()
    {
        QVERIFY(monitor.board.isOpen());
        monitor.prepareFolder();
        MonitorFixture::useSimulatedCameras(kCameras);
        monitor.loadPlainCycleParameters([](SysParams &p) {
            p.passwordForSkipShot = 0;
            p.safetyDoorClearsAlarm = 0;
            p.minSpotSize = 3;
            p.ngImageKeepCount = 5;
            p.okImageKeepCount = 5;
            p.triggerDelay[0] = 0;
            p.triggerDelay[1] = 0;
            p.clampPulse = 0;
            p.ejectorPulse = 0;
            p.okNgOutputPulses = 0;
            p.cutClampOnCavityAlarm = 0;
            p.cutClampAfterCavityOk = 0;
            p.cutEjectorWhenClamping = 0;
            p.ejectorPulseOnProductNg = 0;
            p.noEjectorControlInProduct = 0;
            p.useExternalTrigger = 0;
            for (int c = 0; c < 8; ++c)
                p.cameraEnabled[c] = c < kCameras;
        });
        teachRegions();
        InspectionSink::setInstance(&sink);
        // No start-up question: the cameras are found and no serial is bound.
        monitor.start(QString());
        QVERIFY(w());
        QCOMPARE(g_cameraCount, kCameras);
        QCOMPARE(g_detectGroupCount, 2);
        for (int c = 0; c < kCameras; ++c)
            QCOMPARE(view(c)->liveSingleton->regionCount[1], 1);
        // The fixture itself: the third camera fails on the defect picture
        // as the first does, and passes on the good one.
        idle();
        showPicture(2, 1);
        w()->cycle()->setCurrentDetect(1);
        w()->cycle()->evaluateCameras({2}, 1);
        QVERIFY(!view(2)->cameraOk);
        w()->cycle()->resetRun();
        m_params = *g_liveParams;
    }

    void cleanupTestCase()
    {
        // The link is stopped as a settings change stops it.
        QFile config(QStringLiteral("ruvonet/config.json"));
        if (config.exists() && config.open(QIODevice::WriteOnly)) {
            config.write("{\"Iot2Bean\": {\"enable\": false}}");
            config.close();
            CommunicateManager::instance()->init(CommunicateManagerConfig());
            QTest::qWait(200);
        }
        peer.reset();
        InspectionSink::setInstance(nullptr);
        monitor.stop();
    }

    void cleanup()
    {
        *g_liveParams = m_params;
        MainWindowAccess::accessLevel(w()) = 0;
        idle();
    }

    // Re-sampling two groups on three cameras: each evaluation takes its
    // frame as the template; the area check opens after the sixth only.
    void resamplingOpensTheAreaCheckAfterTheLastTemplate()
    {
        idle();
        for (int c = 0; c < kCameras; ++c)
            showPicture(c, 0);
        const auto boxes = BoxAnswers::start();
        w()->SlotReTrain();
        boxes->running = false;
        QCOMPARE(boxes->texts, QStringList{messageText(MSG_CONFIRM_RESAMPLE_TEMPLATES)});
        QCOMPARE(w()->cycle()->runState(), 2);
        for (int c = 0; c < kCameras; ++c)
            QVERIFY(view(c)->resampled[0] && view(c)->resampled[1]);
        QVERIFY(!QFileInfo::exists(QStringLiteral("cammer31/template0.bmp")));

        // Product then cavity, every camera, as the cycle evaluates them.
        int taken = 0;
        for (int g = 0; g < 2; ++g) {
            for (int c = 0; c < kCameras; ++c) {
                QCOMPARE(w()->cycle()->areaCheckPending(), 0);
                QCOMPARE(w()->cycle()->runState(), 2);
                w()->cycle()->setCurrentDetect(g);
                w()->cycle()->evaluateCameras({c}, g);
                ++taken;
                QVERIFY(!view(c)->resampled[g]);
                QVERIFY(QFileInfo::exists(QStringLiteral("cammer%1%2/template0.bmp").arg(c + 1).arg(g + 1)));
                QVERIFY(view(c)->templates[g][0] == view(c)->rawFrame);
                QCOMPARE(w()->regionEditor()->isVisible(), taken == 2 * kCameras);
            }
        }
        QCOMPARE(w()->cycle()->areaCheckPending(), 1);
        QCOMPARE(w()->cycle()->showMode(), ShowAreaAdjusting);
        QCOMPARE(w()->cycle()->runState(), 2);
        QVERIFY(clampWithheld());
        // The verdict waits for the area check.
        const ShowMode shownBefore = w()->cycle()->showMode();
        w()->cycle()->verdict(false);
        QCOMPARE(w()->cycle()->showMode(), shownBefore);

        w()->regionEditor()->SlotReturn();
        QCOMPARE(w()->cycle()->areaCheckPending(), 0);
        QCOMPARE(w()->cycle()->runState(), 1);
        QVERIFY(!clampWithheld());
        // The end of the result display retrains on the new templates.
        QVERIFY(w()->cycle()->rebuildReferences());
        w()->cycle()->resultShowEnded();
        QVERIFY(!w()->cycle()->rebuildReferences());
    }

    // The re-check from camera 2 of three (all NG before): the selection
    // stays while camera 2 is NG, else moves to the next NG camera after
    // it, wrapping to camera 1; with none NG the review ends.
    void recheckSelectsTheCameraStillNg_data()
    {
        QTest::addColumn<int>("selected");
        QTest::addColumn<QList<int>>("pictures");  // per camera, at the re-check
        QTest::addColumn<int>("chosen");
        QTest::addColumn<bool>("review");
        QTest::newRow("none NG") << 1 << QList<int>{0, 0, 0} << 1 << false;
        QTest::newRow("selected one NG") << 1 << QList<int>{1, 1, 0} << 1 << true;
        QTest::newRow("later one NG") << 1 << QList<int>{0, 0, 1} << 2 << true;
        QTest::newRow("wraps to the first") << 1 << QList<int>{1, 0, 0} << 0 << true;
        QTest::newRow("first after the wrap") << 2 << QList<int>{1, 1, 0} << 0 << true;
        QTest::newRow("last selected, still NG") << 2 << QList<int>{0, 0, 1} << 2 << true;
    }
    void recheckSelectsTheCameraStillNg()
    {
        QFETCH(int, selected);
        QFETCH(QList<int>, pictures);
        QFETCH(int, chosen);
        QFETCH(bool, review);
        enterReview();
        panel()->cameraCombo->setCurrentIndex(selected);
        QCOMPARE(w()->editSession().selectedCamera(), selected);
        for (int c = 0; c < kCameras; ++c)
            showPicture(c, pictures[c]);
        const int evaluated = sink.evaluations;

        panel()->SlotReCheck();
        QCOMPARE(sink.evaluations, evaluated + kCameras);
        for (int c = 0; c < kCameras; ++c)
            QCOMPARE(view(c)->cameraOk, pictures[c] == 0);
        QCOMPARE(w()->cycle()->showMode() == ShowNgReview, review);
        QCOMPARE(w()->editSession().selectedCamera(), chosen);
        QCOMPARE(clampWithheld(), review);
        if (review) {
            QCOMPARE(panel()->cameraCombo->currentIndex(), chosen);
            QCOMPARE(int(w()->editSession().imageSource()), 1);
        } else {
            QCOMPARE(int(w()->editSession().imageSource()), -1);
            QVERIFY(!panel()->isVisible());
        }
    }

    // "实时↔模板" in the review: live to templates, templates back to live
    // with the NG cameras' blink started over; elsewhere it does nothing.
    void liveTemplateToggle_data()
    {
        QTest::addColumn<bool>("allCameras");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::newRow("live to templates") << false << 1 << 0;
        QTest::newRow("templates to live") << false << 0 << 1;
        QTest::newRow("all cameras: kept") << true << 1 << 1;
    }
    void liveTemplateToggle()
    {
        QFETCH(bool, allCameras);
        QFETCH(int, from);
        QFETCH(int, to);
        enterReview();
        if (!allCameras)
            panel()->cameraCombo->setCurrentIndex(1);
        if (from == 0)
            panel()->sourceCombo->setCurrentIndex(0);
        QCOMPARE(int(w()->editSession().imageSource()), from);
        QCOMPARE(w()->editSession().selectedCamera(), allCameras ? kCameras : 1);
        // Mid-blink, with the timers stopped: only a restart starts them.
        for (int c = 0; c < kCameras; ++c) {
            view(c)->alarmTimer->stop();
            view(c)->blinkState = 1;
        }
        view(2)->cameraOk = true;

        panel()->SlotAutoChange();
        QCOMPARE(int(w()->editSession().imageSource()), to);
        QCOMPARE(panel()->sourceCombo->currentIndex(), to);
        QCOMPARE(w()->cycle()->showMode(), ShowNgReview);
        const bool restarted = from == 0 && to == 1;
        for (int c = 0; c < kCameras; ++c) {
            const bool ng = c != 2;
            QCOMPARE(view(c)->alarmTimer->isActive(), restarted && ng);
            if (ng)
                QCOMPARE(view(c)->blinkState, restarted ? 0 : 1);
            if (restarted && ng)
                QCOMPARE(view(c)->alarmTimer->interval(), 1000);
        }
    }

    // Outside the review the toggle leaves the source alone.
    void liveTemplateToggleOutsideTheReview()
    {
        idle();
        w()->editSession().setSelectedCamera(0);
        w()->SlotAdjustArea();
        QCOMPARE(w()->cycle()->showMode(), ShowAreaAdjusting);
        QCOMPARE(int(w()->editSession().imageSource()), 0);
        panel()->SlotAutoChange();
        QCOMPARE(int(w()->editSession().imageSource()), 0);
        panel()->SlotReturn();
    }

    // A skip keeps what the cameras measured: the skipped camera's table
    // rows and region values stay those of the NG evaluation, marked
    // skipped, never a 0 judged OK; the next evaluation shows its own.
    void skippedResultsKeepTheirValues_data()
    {
        QTest::addColumn<int>("selected");
        QTest::addColumn<QList<bool>>("skipped");
        QTest::newRow("all cameras") << kCameras << QList<bool>{true, true, true};
        QTest::newRow("one camera") << 0 << QList<bool>{true, false, false};
    }
    void skippedResultsKeepTheirValues()
    {
        QFETCH(int, selected);
        QFETCH(QList<bool>, skipped);
        enterReview();
        MainWindowAccess::accessLevel(w()) = 1;
        panel()->cameraCombo->setCurrentIndex(selected);
        QCOMPARE(w()->editSession().selectedCamera(), selected);
        int measured[kCameras];
        for (int c = 0; c < kCameras; ++c) {
            measured[c] = view(c)->roiValues[50];
            QVERIFY(measured[c] > kDarkArea);
            QCOMPARE(shownResults(c), QStringList{QStringLiteral("NG %1").arg(measured[c])});
            QCOMPARE(shownVerdict(c), QStringLiteral("NG"));
        }

        const auto boxes = BoxAnswers::start();
        panel()->SlotNoCheckCur();
        boxes->running = false;
        QCOMPARE(boxes->texts.size(), 1);
        const QString word = messageText(MSG_DONT_DETECT_THIS_MOLD);
        for (int c = 0; c < kCameras; ++c) {
            // The cameras left in the review are checked again (same picture).
            QCOMPARE(view(c)->roiValues[50], measured[c]);
            const QString result = skipped[c] ? word : QStringLiteral("NG");
            QCOMPARE(shownResults(c), QStringList{QStringLiteral("%1 %2").arg(result).arg(measured[c])});
            QCOMPARE(view(c)->regionSkipped(1), bool(skipped[c]));
            QCOMPARE(shownVerdict(c), result);
        }

        // The next mould: each camera's own results.
        idle();
        cycle({0, 0, 0});
        for (int c = 0; c < kCameras; ++c) {
            QVERIFY(view(c)->cameraOk);
            QVERIFY(!view(c)->regionSkipped(1));
            QCOMPARE(shownResults(c), QStringList{QStringLiteral("OK %1").arg(view(c)->roiValues[50])});
            QCOMPARE(shownVerdict(c), QStringLiteral("OK"));
        }
    }

    // "不检测此模" for all cameras: one record, the review ends and the
    // clamp is released without any camera evaluated again; the peer gets
    // the action for camera -1 (every NG camera of the group) and no
    // result of an evaluation.
    void skippingAllCamerasPublishesTheActionOnly()
    {
        const quint16 port = freePort();
        peer = std::make_unique<IotServer>(port);
        QVERIFY(peer->start());
        QDir().mkpath(QStringLiteral("ruvonet"));
        {
            QFile config(QStringLiteral("ruvonet/config.json"));
            QVERIFY(config.open(QIODevice::WriteOnly));
            config.write(QStringLiteral("{\"Iot2Bean\": {\"enable\": true, \"local_iot_process_port\": %1, "
                                        "\"camera_num\": 3}}")
                             .arg(port)
                             .toUtf8());
        }
        CommunicateManager::instance()->init(CommunicateManagerConfig());
        QTRY_VERIFY_WITH_TIMEOUT(peer->topics().contains(QStringLiteral("/device/set")), 10000);

        enterReview();
        QCOMPARE(w()->editSession().selectedCamera(), kCameras);
        MainWindowAccess::accessLevel(w()) = 1;
        // Pictures of the cases before are written by now.
        QVERIFY(QTest::qWaitFor([] {
            QMutexLocker lock(g_alarmImageMutex);
            for (const auto &camera : g_alarmPending)
                for (bool pending : camera)
                    if (pending)
                        return false;
            return true;
        }, 10000));
        QTest::qWait(250);
        QStringList ngPictures[kCameras];
        for (int c = 0; c < kCameras; ++c) {
            QCOMPARE(w()->cycle()->pictureState(c, 1), PictureNgHeld);
            ngPictures[c] = ngPicturesOf(c);
        }
        // Whatever the verdict and the records published, the link has sent
        // it before the skip.
        QTest::qWait(1500);
        const int sentBefore = peer->envelopes().size();
        const int evaluated = sink.evaluations;
        const int records = MonitorFixture::recordRows(QStringLiteral("SELECT remarks FROM RECORD")).size();

        const auto boxes = BoxAnswers::start();
        panel()->SlotNoCheckCur();
        boxes->running = false;
        QCOMPARE(boxes->texts, QStringList{messageText(MSG_CONFIRM_SKIP_MOLD_ALL_CAMERAS)});
        QCOMPARE(sink.evaluations, evaluated);
        QVERIFY(w()->cycle()->showMode() != ShowNgReview);
        QCOMPARE(int(w()->editSession().imageSource()), -1);
        QVERIFY(!clampWithheld());
        const QStringList rows = MonitorFixture::recordRows(QStringLiteral("SELECT remarks FROM RECORD")).mid(records);
        QCOMPARE(rows, QStringList{messageText(MSG_REC_MOLD_SKIPPED_ALL_CAMERAS)});

        QTRY_VERIFY_WITH_TIMEOUT(peer->topics().mid(sentBefore).contains(QStringLiteral("/device/record_alarm_operate")),
                                 5000);
        QTest::qWait(1000);
        const QList<QJsonObject> sent = peer->envelopes().mid(sentBefore);
        QStringList topics;
        QJsonObject action;
        for (const QJsonObject &e : sent) {
            topics << e.value(QStringLiteral("topic")).toString();
            if (topics.last() == QLatin1String("/device/record_alarm_operate"))
                action = QJsonDocument::fromJson(e.value(QStringLiteral("message")).toString().toUtf8()).object();
        }
        QCOMPARE(topics.count(QStringLiteral("/device/record_alarm_operate")), 1);
        QVERIFY2(!topics.contains(QStringLiteral("/device/record_result_simple")), qPrintable(topics.join(' ')));
        QCOMPARE(action.value(QStringLiteral("cameras")).toString(), QStringLiteral("00000111"));
        QCOMPARE(action.value(QStringLiteral("detect_index")).toInt(), 1);
        QCOMPARE(action.value(QStringLiteral("break_method")).toInt(), 0);
        QCOMPARE(action.value(QStringLiteral("operator")).toString(), messageText(MSG_USER_PRIMARY));
        // The held NG pictures are written now.
        for (int c = 0; c < kCameras; ++c) {
            const auto added = [&] {
                int n = 0;
                for (const QString &name : ngPicturesOf(c))
                    n += ngPictures[c].contains(name) ? 0 : 1;
                return n;
            };
            QTRY_COMPARE_WITH_TIMEOUT(added(), 1, 10000);
        }
    }
};

RUVO_TEST_MAIN(ReviewActionsTest)
#include "test_reviewactions.moc"
