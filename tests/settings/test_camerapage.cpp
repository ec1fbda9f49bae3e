// The camera page of the settings dialog over two camera views on recording
// drivers (a visible-light and a thermal camera): what reaches the working
// record and the cameras at once, what only the page's store writes, the
// thermal labels and ranges, the next-camera wrap, restore defaults, and the
// camera-order dialog opened from the page inside the settings dialog.

#include "app/messagetable.h"
#include "app/params/parametermanager.h"
#include "mainwindow/cammerwidget.h"
#include "mainwindow/mojuwizard.h"
#include "mainwindow/widgetchangecamera.h"
#include "settings/cameraparamwidget.h"
#include "settings/systemparamdialog.h"
#include "tests/uikit/boxscript.h"
#include "tests/common/testsupport.h"
#include "tests/mainwindow/fakedriver.h"
#include "uikit/buttons.h"
#include "uikit/edit.h"

#include <QLabel>
#include <QSqlQuery>
#include <QTabWidget>

#include <cstring>
#include <memory>

namespace {
// Works the camera page's widgets from code and compares three things: the live record L, the
// working record W and the list of calls each fake driver has recorded. The window and both
// cameras serve the whole run, so init() sets the words the tests depend on, copies L over W and
// empties the call lists before each test. pageOn() then selects a camera, builds a page and loads
// it, after which a test changes boxes and may store the page. The last tests go through the whole
// settings dialog, with BoxScript answering its questions.
enum { Visible = 0, Thermal = 1 };
}

// Pages and dialogs are built anew in the tests, while the window, the cameras and both records
// outlive them. A test that depends on a record word init() does not set has to set that word
// itself or work from its present value.
class CameraPageTest : public QObject
{
    Q_OBJECT

    ScopedRecordingRunner m_runner;
    MoJuWizard *m_window = nullptr;
    FakeCameraViews<> m_cameras;
    // L and W point at the program's global live and working records, so a write through them is
    // seen by the page at its next load.
    SysParams *L = nullptr;
    SysParams *W = nullptr;

    FakeDriver &driver(int c) { return *m_cameras.drivers[c]; }

    // The camera has to be selected before the page is built, because the page takes its camera
    // index from the edit session. The call lists are emptied last, so that a test sees only the
    // calls its own actions cause.
    std::unique_ptr<CameraParamWidget> pageOn(int camera)
    {
        m_window->editSession().setSelectedCamera(camera);
        auto page = std::make_unique<CameraParamWidget>(m_window);
        page->loadPage();
        driver(0).calls.clear();
        driver(1).calls.clear();
        return page;
    }

    QStringList labels(const CameraParamWidget &page)
    {
        QStringList out;
        for (EditBox *b : page.valueBoxes)
            out << b->label->text();
        return out;
    }

    // Gives one word per box, with "-" for a hidden one. isHidden() is used because the page
    // itself is never shown: isVisible() would be false for each box, while isHidden() tells which
    // were hidden on purpose.
    QString shown(const CameraParamWidget &page)
    {
        QStringList out;
        for (EditBox *b : page.valueBoxes)
            out << (b->isHidden() ? "-" : "box");
        out << (page.speedBox->isHidden() ? "-" : "speed");
        return out.join(' ');
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_cameras.loadParameters());
        L = g_liveParams;
        W = g_workingParams;
        // The callback gives each driver its type while the window is being opened; the two checks
        // below confirm that the views took it over.
        m_window = m_cameras.openWindow(
            [](int c, FakeDriver &d) { d.type = c == Thermal ? CAMERA_THERMAL : CAMERA_VISIBLE; });
        QVERIFY(m_window);
        QVERIFY(!m_cameras.views[Visible]->isThermal);
        QVERIFY(m_cameras.views[Thermal]->isThermal);
    }

    void cleanupTestCase()
    {
        m_cameras.deleteWithWindow(m_window);
    }

    // Runs before each test and each data row. An accepted apply, for example, leaves 77 in the
    // live exposure, which would otherwise carry over into the next test.
    void init()
    {
        g_languageIndex = 0;
        L->exposureTime[0] = 30;
        // A thermal camera's fourth box goes no higher than 2, so 1 lies within its range and
        // still leaves room for a change upward.
        L->contrast[1] = 1;
        L->gamma[1] = 70;
        // Each of these five checks turns the algorithm details on when the page is stored, so
        // they start off; defect detection does not and may stay on.
        L->spotDetectEnabled = L->whiteAreaEnabled = L->blackAreaEnabled = 0;
        L->whiteCountEnabled = L->temperatureAlarmEnabled = 0;
        L->defectDetectEnabled = 1;
        L->showAlgorithmDetails = 0;
        L->autoShading = 0;
        // Has to follow the assignments above, so that both records start equal and a later
        // difference comes from the test.
        std::memcpy(W, L, sizeof(SysParams));
        driver(0).calls.clear();
        driver(1).calls.clear();
    }

    // ---- which camera, which boxes -----------------------------------------

    void openingWithAllCamerasShownTakesCameraOne()
    {
        // The camera count is one past the last index and stands for all cameras shown. The page
        // cannot edit that, so it falls back to camera 0 and writes this choice back to the
        // session.
        m_window->editSession().setSelectedCamera(g_cameraCount);
        CameraParamWidget page(m_window);
        QCOMPARE(m_window->editSession().selectedCamera(), 0);
        QCOMPARE(page.cameraIndex, 0);
        page.loadPage();
        QCOMPARE(page.titleLabel->text(), QStringLiteral("1 号相机"));
    }

    void labelsAndRangesFollowTheCamera_data()
    {
        QTest::addColumn<int>("camera");
        QTest::addColumn<int>("language");
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<QString>("shown");
        // Counted from one: this is the maximum of valueBoxes[3], 200 on the visible camera and 2
        // on the thermal one.
        QTest::addColumn<int>("box4Max");
        QTest::newRow("visible") << int(Visible) << 0
                                 << QStringList{"曝光时间", "增益调节", "清晰度", "真实度", "Gamma"}
                                 << "box box box box box speed" << 200;
        // The three hidden boxes still get their thermal labels, so the label list has five
        // entries here too.
        QTest::newRow("thermal") << int(Thermal) << 0
                                 << QStringList{"发射率", "反射温度", "大气温度", "温度范围", "目标距离"}
                                 << "- - - box box -" << 2;
        QTest::newRow("thermal, English") << int(Thermal) << 1
                                          << QStringList{"Emissivity", "Reflected temp.", "Ambient temp.", "Temp. range", "Distance"}
                                          << "- - - box box -" << 2;
    }

    void labelsAndRangesFollowTheCamera()
    {
        QFETCH(int, camera);
        QFETCH(int, language);
        QFETCH(QStringList, labels);
        QFETCH(QString, shown);
        QFETCH(int, box4Max);
        g_languageIndex = language;
        const auto page = pageOn(camera);
        QCOMPARE(this->labels(*page), labels);
        QCOMPARE(this->shown(*page), shown);
        QCOMPARE(page->valueBoxes[3]->maximum, box4Max);
    }

    // Past the last camera the first again; the boxes, labels and title
    // follow, and showing a camera pushes nothing to it.
    void nextCameraWraps()
    {
        // Only the working record gets 55, the live one keeps 70; the box showing 55 later proves
        // that the page loads from the working record.
        W->gamma[1] = 55;
        W->mirrorHorizontal[1] = 1;
        const auto page = pageOn(Visible);
        page->nextCameraButton->click();
        QCOMPARE(page->cameraIndex, 1);
        QCOMPARE(m_window->editSession().selectedCamera(), 1);
        QCOMPARE(page->titleLabel->text(), QStringLiteral("2 号相机"));
        QCOMPARE(shown(*page), QStringLiteral("- - - box box -"));
        QCOMPARE(page->valueBoxes[4]->value(), 55);
        QVERIFY(page->mirrorHorizontalBox->isChecked());
        page->nextCameraButton->click();
        QCOMPARE(page->cameraIndex, 0);
        QCOMPARE(m_window->editSession().selectedCamera(), 0);
        QCOMPARE(page->titleLabel->text(), QStringLiteral("1 号相机"));
        QCOMPARE(shown(*page), QStringLiteral("box box box box box speed"));
        QCOMPARE(page->valueBoxes[3]->maximum, 200);
        QVERIFY(!page->mirrorHorizontalBox->isChecked());
        // Loading sets box values just as typing does, yet must not reach a driver. Both lists
        // have to stay empty over the two camera changes.
        QCOMPARE(driver(0).calls, QStringList());
        QCOMPARE(driver(1).calls, QStringList());
        // The boxes are shared by both cameras, so a change of camera must not write one camera's
        // values into the other's words.
        QCOMPARE(W->gamma[1], 55);
    }

    // ---- at once: working word and camera ---------------------------------

    void valuesReachCameraAtOnce_data()
    {
        QTest::addColumn<int>("camera");
        QTest::addColumn<int>("box");
        QTest::addColumn<int>("typed");
        QTest::addColumn<int>("stored");
        QTest::addColumn<QString>("call");
        QTest::newRow("exposure") << int(Visible) << 0 << 42 << 42 << "setExposure 42";
        // The limit applies before the value goes out: 150 becomes 100 both in the record and in
        // the driver call.
        QTest::newRow("exposure above 100") << int(Visible) << 0 << 150 << 100 << "setExposure 100";
        QTest::newRow("gain") << int(Visible) << 1 << 33 << 33 << "setGain 33";
        QTest::newRow("sharpness") << int(Visible) << 2 << 12 << 12 << "setSharpness 12";
        QTest::newRow("truth") << int(Visible) << 3 << 180 << 180 << "setContrast 180";
        QTest::newRow("gamma") << int(Visible) << 4 << 99 << 99 << "setGamma 99";
        // init() starts this word at 1, so the 2 found in the record comes from the limited entry
        // and not from an old value.
        QTest::newRow("thermal range clamps to 2") << int(Thermal) << 3 << 5 << 2 << "setContrast 2";
        QTest::newRow("thermal distance") << int(Thermal) << 4 << 120 << 120 << "setGamma 120";
    }

    void valuesReachCameraAtOnce()
    {
        QFETCH(int, camera);
        QFETCH(int, box);
        QFETCH(int, typed);
        QFETCH(int, stored);
        QFETCH(QString, call);
        // A copy of the whole live record, so that the byte comparison at the end catches a change
        // in any word, not just in the one under test.
        const SysParams live = *L;
        const auto page = pageOn(camera);
        page->valueBoxes[box]->setValue(typed);
        // The box number picks the word. A thermal camera uses the same words under other labels:
        // its temperature range sits in contrast and its distance in gamma.
        int32_t(SysParams::*words[5])[8] = {&SysParams::exposureTime, &SysParams::gain, &SysParams::sharpness,
                                             &SysParams::contrast, &SysParams::gamma};
        QCOMPARE((W->*words[box])[camera], stored);
        // Comparing the whole list also proves that one entry makes exactly one call.
        QCOMPARE(driver(camera).calls, QStringList{call});
        QCOMPARE(driver(1 - camera).calls, QStringList());
        QVERIFY(std::memcmp(L, &live, sizeof(SysParams)) == 0);   // live only on accept
    }

    void mirrorsEnableAndColourAtOnce()
    {
        const auto page = pageOn(Thermal);
        page->mirrorVerticalBox->click();
        QCOMPARE(W->mirrorVertical[1], 1);
        // The call carries both directions, so changing the vertical mirror sends the horizontal
        // state along, here 0.
        QCOMPARE(driver(1).calls, QStringList{"setMirror 0 1"});
        // Switched to the opposite of its present state, because init() does not fix the enable
        // word.
        page->enableBox->setCheckedState(!page->enableBox->isChecked());
        QCOMPARE(W->cameraEnabled[1], page->enableBox->isChecked() ? 1 : 0);
        page->colorCameraBox->setCheckedState(true);
        QCOMPARE(W->colorCamera[1], 1);
        QCOMPARE(W->colorCamera[0], L->colorCamera[0]);
    }

    // Shading is for all cameras: pushed to every one at once; stored as 1.
    void shadingReachesEveryCamera()
    {
        const auto page = pageOn(Visible);
        page->autoShadingBox->click();
        // Before the store any non-zero word will do; the exact 1 is required only after
        // storePage().
        QVERIFY(W->autoShading != 0);
        QCOMPARE(driver(0).calls, QStringList{"setWideDynamicRange 1"});
        QCOMPARE(driver(1).calls, QStringList{"setWideDynamicRange 1"});
        page->storePage();
        QCOMPARE(W->autoShading, 1);
    }

    void oneShotExposure()
    {
        const auto page = pageOn(Visible);
        page->autoExposeButton->click();
        // A single call also means that the button does not push the exposure box's value along
        // with it.
        QCOMPARE(driver(0).calls, QStringList{"autoExpose 1"});
    }

    // ---- store -------------------------------------------------------------

    void checksForceAlgorithmDetails_data()
    {
        QTest::addColumn<QString>("check");
        QTest::addColumn<int>("details");
        QTest::newRow("spot") << "spot" << 1;
        QTest::newRow("white area") << "white" << 1;
        QTest::newRow("black area") << "black" << 1;
        QTest::newRow("white count") << "count" << 1;
        QTest::newRow("temperature") << "temperature" << 1;
        QTest::newRow("defect only") << "defect" << 0;
    }

    void checksForceAlgorithmDetails()
    {
        QFETCH(QString, check);
        QFETCH(int, details);
        const auto page = pageOn(Visible);
        // Without this start state the rows expecting 1 would pass even if the store forced
        // nothing.
        QVERIFY(!page->algorithmDetailsBox->isChecked());
        // The last branch takes any name not listed before it, so a misspelt row name would
        // silently test the defect box.
        CheckBox *box = check == "spot" ? page->spotBox
                        : check == "white" ? page->whiteAreaBox
                        : check == "black" ? page->blackAreaBox
                        : check == "count" ? page->whiteCountBox
                        : check == "temperature" ? page->temperatureBox
                                                 : page->defectBox;
        box->setCheckedState(true);
        // Not in the record before the page is stored.
        QCOMPARE(W->spotDetectEnabled, 0);
        page->storePage();
        // The store changes the record and the box on the page together; otherwise the page would
        // show a state that differs from what it has just written.
        QCOMPARE(W->showAlgorithmDetails, details);
        QCOMPARE(page->algorithmDetailsBox->isChecked(), details == 1);
        QCOMPARE(driver(0).calls, QStringList());
    }

    void storeWritesSwitchesAndSpeed()
    {
        W->grayChannel = 7;   // any non-zero word shows checked
        W->angleCorrection = 0;
        const auto page = pageOn(Visible);
        QVERIFY(page->grayChannelBox->isChecked());
        page->angleCorrectionBox->setCheckedState(true);
        page->timedDetectionBox->setCheckedState(true);
        page->speedBox->setValue(40);
        // The switch is already changed on the page, but unlike exposure or gain it waits for
        // storePage() to reach the record.
        QCOMPARE(W->angleCorrection, 0);
        page->storePage();
        QCOMPARE(W->grayChannel, 1);
        QCOMPARE(W->angleCorrection, 1);
        QCOMPARE(W->continuousTimedDetect, 1);
        // The 40 entered above does not arrive as such; 32 is what the record holds after the
        // store.
        QCOMPARE(W->acquisitionSpeed, 32);
    }

    // ---- restore defaults --------------------------------------------------

    void restoreDefaults_data()
    {
        QTest::addColumn<bool>("confirm");
        QTest::newRow("confirmed") << true;
        QTest::newRow("cancelled") << false;
    }

    void restoreDefaults()
    {
        QFETCH(bool, confirm);
        // The defaults 7 and 9 differ from the working values 50 and 20, so the boxes show which
        // source was used.
        driver(0).defaults.exposureTime[0] = 7;
        driver(0).defaults.gain[0] = 9;
        W->exposureTime[0] = 50;
        W->gain[0] = 20;
        const auto page = pageOn(Visible);
        // Has to exist before the click, because the question comes up and is answered while
        // click() is still running.
        BoxScript script;
        script.answers = {confirm};
        page->restoreButton->click();
        QCOMPARE(script.seen, QStringList{messageText(MSG_CONFIRM_RESTORE_DEFAULTS)});
        QCOMPARE(page->valueBoxes[0]->value(), confirm ? 7 : 50);
        QCOMPARE(page->valueBoxes[1]->value(), confirm ? 9 : 20);
        QCOMPARE(W->exposureTime[0], confirm ? 7 : 50);
        // Cancelling stops before the camera is asked: the defaults are not even read.
        QCOMPARE(driver(0).calls.contains("readDefaults 0"), confirm);
    }

    // ---- simple display ----------------------------------------------------

    void simpleDisplayHidesTheSwitches()
    {
        const auto page = pageOn(Visible);
        QSignalSpy modes(page.get(), &CameraParamWidget::showModeChange);
        QVERIFY(!page->simpleDisplay);
        // The button names the mode a click leads to, not the present one.
        QCOMPARE(page->showModeButton->text(), messageText(MSG_SIMPLE_DISPLAY));
        page->showModeButton->click();
        QVERIFY(page->simpleDisplay);
        QCOMPARE(page->showModeButton->text(), messageText(MSG_FULL_DISPLAY));
        for (QWidget *w : QList<QWidget *>{page->spotBox, page->colorCameraBox, page->mirrorHorizontalBox,
                                           page->mirrorVerticalBox, page->switchHeading, page->reorderRow})
            QVERIFY(w->isHidden());
        // The exposure box and the enable switch stay in the simple display.
        QVERIFY(!page->valueBoxes[0]->isHidden());
        QVERIFY(!page->enableBox->isHidden());
        page->showModeButton->click();
        QVERIFY(!page->spotBox->isHidden());
        QCOMPARE(modes.size(), 2);
        // The signal carries 1 on going to the simple display and 0 on coming back.
        QCOMPARE(modes[0][0].toInt(), 1);
        QCOMPARE(modes[1][0].toInt(), 0);
    }

    // ---- through the settings dialog's OK ---------------------------------

    // The page's values were pushed already: declining the apply sets the
    // camera back to its live value, accepting makes the value the live one.
    void applyAfterMovingExposure_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::newRow("declined") << false;
        QTest::newRow("accepted") << true;
    }

    void applyAfterMovingExposure()
    {
        QFETCH(bool, accept);
        // Comes before the dialog is built, since its camera page starts on the session's camera,
        // and an earlier test may have left the thermal one selected.
        m_window->editSession().setSelectedCamera(0);
        SystemParamDialog dialog(m_window, nullptr);
        dialog.cameraPage->valueBoxes[0]->setValue(77);
        // The list was last emptied in init(), so this also shows that building the dialog pushes
        // nothing to the camera.
        QCOMPARE(driver(0).calls, QStringList{"setExposure 77"});
        driver(0).calls.clear();
        BoxScript script;
        script.answers = {accept};
        dialog.acceptDialog();
        QCOMPARE(script.seen, QStringList{messageText(MSG_CONFIRM_SAVE_SYSTEM_PARAMS)});
        QCOMPARE(L->exposureTime[0], accept ? 77 : 30);
        // Declining also takes the working record back: it held 77 after the entry and returns to
        // the live 30.
        QCOMPARE(W->exposureTime[0], accept ? 77 : 30);
        QCOMPARE(driver(0).calls.contains("setExposure 30"), !accept);
        // On accept the camera has 77 already and is not sent it again; on decline it gets only
        // the old 30.
        QVERIFY(!driver(0).calls.contains("setExposure 77"));
    }

    // ---- camera order from the settings dialog ----------------------------

    // The reorder button runs the camera-order dialog over the settings
    // dialog; its confirm saves the serials and hands over to the settings
    // dialog's power-off flow (store, apply, the two questions).
    void reorderRunsTheSettingsPowerOff()
    {
        SystemParamDialog dialog(m_window, nullptr);
        dialog.show();
        // Turns null by itself once the dialog is deleted. As it also starts out null, the
        // separate flag is needed to tell a deleted dialog from one that never opened.
        QPointer<WidgetChangeCamera> order;
        bool appeared = false;
        BoxScript script;
        script.answers = {true, true, true, true};
        // Called for the camera-order dialog while the reorder button's click() is still running,
        // so the confirm click in here is nested in the first one. The references stay valid
        // because all of it ends before the test function returns.
        script.other = [&](QWidget *modal) {
            order = qobject_cast<WidgetChangeCamera *>(modal);
            if (order) {
                appeared = true;
                QCOMPARE(order->parentWidget(), static_cast<QWidget *>(&dialog));
                QCOMPARE(order->lists.size(), 2);
                order->confirmButton->click();
            } else {
                // A modal window of another kind is closed, since left open it would keep the
                // click below from returning.
                modal->close();
            }
        };
        dialog.cameraPage->reorderButton->click();
        QVERIFY(appeared);
        QVERIFY(order.isNull());   // closed after the power-off flow
        // Only the first and last questions are fixed: power-off has to be asked first and the
        // restart last, whatever comes between.
        QVERIFY(script.seen.size() >= 2);
        QCOMPARE(script.seen.first(), messageText(MSG_CONFIRM_POWER_OFF));
        QCOMPARE(script.seen.last(), messageText(MSG_CONFIRM_RESTART_SYSTEM));
        // The reboot command is found in the recording runner's list, as the only one the whole
        // flow issued.
        QCOMPARE(m_runner.runner.lines(), QStringList{"reboot"});
        // The power-off flow ends the settings dialog as accepted, though its own OK was not
        // pressed.
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }
};

RUVO_TEST_MAIN(CameraPageTest)
#include "test_camerapage.moc"
