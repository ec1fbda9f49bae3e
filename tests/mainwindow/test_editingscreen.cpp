// The whole monitor with its two simulated cameras: the side menu's region
// button opens the editing panel on camera 1 with its templates, the image
// picker lists them; after an NG stop a template is taken from the live
// picture, trained at once and listed. The screens are grabbed to
// artefacts/editing_<language>_*.png. Built once per language.

#include "inspection/cammerdetector.h"
#include "inspection/cammersingleton.h"
#include "inspection/roishapes.h"
#include "mainwindow/cameratitle.h"
#include "mainwindow/camerawgtbox.h"
#include "mainwindow/cammerwidget.h"
#include "mainwindow/drawroiwidget.h"
#include "mainwindow/imagepickform.h"
#include "mainwindow/menubtnwidget.h"
#include "tests/mainwindow/mainwindowaccess.h"
#include "tests/mainwindow/monitorfixture.h"
#include "tests/uikit/modalhelper.h"
#include "uikit/buttons.h"

#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>

#ifndef EDITING_LANGUAGE
// Used when the build passes no language; in the artefact names 1 gives "en" and every other value
// "zh".
#define EDITING_LANGUAGE 0
#endif

namespace {

// Fills one group of a camera's parameter set with rectangular regions and saves the set. A
// region's position in rects is also its number within the group.
void storeRegions(int camera, int group, const QList<QRect> &rects)
{
    CammerSingleton set(camera);
    // Pads the list with empty groups first, because shapes[group] below must already exist.
    while (set.shapes.size() < CammerSingleton::kGroups)
        set.shapes.append(QList<ROIInterface *>());
    set.regionCount[group] = rects.size();
    for (int i = 0; i < rects.size(); ++i) {
        // The per-region arrays are flat across groups: the second region of group 1 lands at
        // kRegionsPerGroup + 1, while shapes is indexed by group and then by region.
        const int G = group * CammerSingleton::kRegionsPerGroup + i;
        auto *shape = new ClustomRect;
        shape->setRect(rects[i].x(), rects[i].y(), rects[i].width(), rects[i].height());
        set.shapes[group].append(shape);
        set.funcType[G] = FUNC_DEFECT;
        set.lowerLimit[G] = 0;
        set.upperLimit[G] = 400;
        set.paramA[G] = 3;
        set.shapeType[G] = 1;
    }
    // The set is a local object, so the regions outlast this function only through this save.
    set.save(ParameterManager::instance()->paramQuery);
}

// Builds the path and creates the folder on the way: language 1 and "panel" give
// artefacts/editing_en_panel.png under RUVO_BUILD_DIR, or under the current folder if that
// variable is unset.
QString artefact(const QString &what)
{
    const QString dir = qEnvironmentVariable("RUVO_BUILD_DIR", QDir::currentPath()) + QStringLiteral("/artefacts");
    QDir().mkpath(dir);
    return dir + QStringLiteral("/editing_%1_%2.png").arg(EDITING_LANGUAGE == 1 ? "en" : "zh", what);
}

// The window with the picker drawn where it stands on the screen.
QImage screenWithPicker(QWidget *window, QWidget *picker)
{
    QImage screen = window->grab().toImage();
    // A null or hidden picker leaves the plain window picture.
    if (picker && picker->isVisible()) {
        QPainter painter(&screen);
        painter.drawImage(picker->pos(), picker->grab().toImage());
    }
    return screen;
}

} // namespace

// The slots share one running monitor and run in the order declared. The first test therefore ends
// back in monitoring with no image source chosen, and the second starts its detection rounds from
// there.
class EditingScreenTest : public QObject
{
    Q_OBJECT
    MonitorFixture monitor;

    MoJuWizard *w() { return monitor.window; }

private slots:
    // The folder, parameters, language and regions are all put in place before start() creates the
    // window.
    void initTestCase()
    {
        QVERIFY(monitor.board.isOpen());
        monitor.prepareFolder();
        QVERIFY(monitor.useGoodPicturesAsCavityTemplates());
        // Only detection group 1 is switched on, which matches the regions stored below and the
        // manual triggers with 1.
        monitor.loadParameters([](SysParams &p) {
            p.productDetectEnabled = 0;
            p.detectGroupEnabled[0] = 0;
            p.detectGroupEnabled[1] = 1;
            p.passwordEnabled = 0;
            p.passwordForAddTemplate = 0;
            p.safetyDoorClearsAlarm = 0;
            p.maxTemplateCount = 5;
        });
        monitor.useLanguage(EDITING_LANGUAGE);
        // Two rows of three regions: the columns are 390 apart and 360 wide, the rows 330 apart
        // and 300 high, so a gap of 30 stays between neighbours.
        storeRegions(0, 1,
                     {QRect(400, 220, 360, 300), QRect(790, 220, 360, 300), QRect(1180, 220, 360, 300),
                      QRect(400, 550, 360, 300), QRect(790, 550, 360, 300), QRect(1180, 550, 360, 300)});
        storeRegions(1, 1, {QRect(1100, 170, 340, 340), QRect(480, 570, 340, 340)});

        monitor.start(QCoreApplication::translate("cancelbtn", "取消"));
        QVERIFY(w());
        // One short dimension is enough to fix both; the panels are then refreshed for the new
        // size.
        if (w()->width() < 1920 || w()->height() < 1080) {
            w()->setFixedSize(1920, 1080);
            w()->RefreshCameraPanels();
            w()->ChangeCammer();
        }
        QVERIFY(QTest::qWaitForWindowExposed(w()));
        QTRY_VERIFY_WITH_TIMEOUT(w()->cameraView(0)->imageWidth > 0, 5000);
    }

    void cleanupTestCase() { monitor.stop(); }

    // The region button: the panel on page 1 of the side menu, camera 1
    // alone, its cavity templates; the picker lists them.
    void regionButtonOpensThePanelOnCamera1()
    {
        auto *button = MainWindowAccess::sideMenu(w())->mainButtons->findChild<QPushButton *>(QStringLiteral("pBtnSetROI"));
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(w()->cycle()->showMode(), ShowAreaAdjusting);
        QCOMPARE(MainWindowAccess::sideMenu(w())->pages->currentWidget(), static_cast<QWidget *>(w()->regionEditor()));
        QVERIFY(w()->regionEditor()->isVisible());
        // The image source reads 0 for the templates here, 1 for the live picture after an NG
        // stop, and -1 once the panel is left.
        QCOMPARE(int(w()->editSession().imageSource()), 0);
        QCOMPARE(w()->editSession().selectedCamera(), 0);
        QCOMPARE(w()->editSession().editDetect(), 1);
        QVERIFY(w()->regionEditor()->drawRectButton->isVisible());
        // Keeps the event loop running so that pending timers and repaints are handled before the
        // grab.
        QTest::qWait(1200);
        QVERIFY(w()->grab().toImage().save(artefact("panel")));

        // The caption of the picture title opens the picker.
        CameraWgt_DataWidget *panel = MainWindowAccess::cameraBox(w())->panel(0);
        auto *title = qobject_cast<CameraWgt_DataWidget_Title_SetROI *>(panel->titleStack->widget(1));
        QVERIFY(title);
        // A press without a release: the picker has to open on the press alone.
        QTest::mousePress(title->cameraLabel, Qt::LeftButton);
        ImagePickForm *picker = w()->imagePicker();
        QTRY_VERIFY(picker->isVisible());
        // value(0) yields an empty string for an empty list, so a missing entry fails the check
        // instead of reading out of range.
        QVERIFY(picker->listPanel->model->entries.value(0).startsWith(QStringLiteral("template0.bmp ")));
        QVERIFY(screenWithPicker(w(), picker).save(artefact("picker")));
        QVERIFY(picker->grab().toImage().save(artefact("picker_alone")));

        QTest::mouseClick(w()->regionEditor()->returnButton, Qt::LeftButton);
        QVERIFY(!picker->isVisible());
        QCOMPARE(w()->cycle()->showMode(), ShowMonitoring);
        QCOMPARE(int(w()->editSession().imageSource()), -1);
        QCOMPARE(MainWindowAccess::sideMenu(w())->pages->currentIndex(), 0);
    }

    // After an NG stop the panel is on the live picture; the NG camera's
    // frame becomes template 1, is trained (aside, asked for at once) and
    // is listed.
    void templateFromTheLivePicture()
    {
        // The first round has to pass through the result display and return to monitoring before
        // the second trigger, whose round ends in the NG review.
        w()->SlotManualTrig(1);
        QTRY_COMPARE_WITH_TIMEOUT(w()->cycle()->showMode(), ShowResult, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(w()->cycle()->showMode(), ShowMonitoring, 5000);
        w()->SlotManualTrig(1);
        QTRY_COMPARE_WITH_TIMEOUT(w()->cycle()->showMode(), ShowNgReview, 10000);
        QCOMPARE(int(w()->editSession().imageSource()), 1);
        DrawROIWidget *panel = w()->regionEditor();
        QVERIFY(panel->addTempButton->isVisible());
        CammerWidget *first = w()->cameraView(0);
        QVERIFY(!first->cameraOk);
        panel->cameraCombo->setCurrentIndex(0);
        QCOMPARE(w()->editSession().selectedCamera(), 0);
        // Emptied beforehand so that the later check for a filled mask can succeed only through
        // the new training.
        first->detector->groupMasks[1].release();
        // Arranged before the click, since a modal dialog runs its own event loop and would keep
        // mouseClick() from returning.
        ModalHelper::answer(QCoreApplication::translate("okbtn", "确定"));
        QTest::mouseClick(panel->addTempButton, Qt::LeftButton);
        // template0 was already there, so the count goes from 1 to 2 and the new picture gets
        // index 1, hence template1.bmp.
        QCOMPARE(first->templateCount[1], 2);
        QVERIFY(QFile::exists(QStringLiteral("cammer12/template1.bmp")));
        // Polled rather than checked once, because the training runs aside and may finish after
        // the click returns.
        QTRY_VERIFY(!first->detector->groupMasks[1].empty());
        QVERIFY(first->ngHandled[1]);

        // The templates of camera 1 in the picker, the new one on display.
        ImagePickForm *picker = w()->imagePicker();
        picker->move(0, 60);
        picker->show();
        picker->setSource(0);
        QCOMPARE(int(w()->editSession().imageSource()), 0);
        const QStringList entries = picker->listPanel->model->entries;
        QCOMPARE(entries.size(), 2);
        QVERIFY(entries[1].startsWith(QStringLiteral("template1.bmp ")));
        // Emits the list's signal directly, so no screen position of the row is needed; row 1 must
        // become template index 1.
        emit picker->listPanel->listView->clicked(picker->listPanel->model->index(1));
        QCOMPARE(first->templateIndex, 1);
        QTest::qWait(1200);
        QVERIFY(screenWithPicker(w(), picker).save(artefact("template")));
        picker->hide();
    }
};

// The moc include after this line is needed because the Q_OBJECT class is defined in a .cpp file.
RUVO_TEST_MAIN(EditingScreenTest)
#include "test_editingscreen.moc"
