// The whole monitor with its two simulated cameras, regions over the
// cavities of the sample parts and the good pictures as templates: a manual
// capture of the good parts (OK pictures written by the picture writer),
// then of the faulty ones, which stops the monitor in NG review. The main
// window is grabbed there (artefacts/ngreview_<language>.png) with the
// result picture held for the review (artefacts/ngreview_<language>_picture.png).
// Built once per language: the language is read at start-up.

#include "inspection/cammersingleton.h"
#include "inspection/roishapes.h"
#include "mainwindow/camerareportform.h"
#include "mainwindow/camerawgtbox.h"
#include "mainwindow/cammerwidget.h"
#include "mainwindow/drawroiwidget.h"
#include "machineio/controlport.h"
#include "uikit/messagebox.h"
#include "app/messagetable.h"
#include "mainwindow/savefialimagethread.h"
#include "tests/mainwindow/mainwindowaccess.h"
#include "tests/mainwindow/monitorfixture.h"

#include <QFileInfo>

#include <cstring>

#ifndef NGREVIEW_LANGUAGE
#define NGREVIEW_LANGUAGE 0
#endif

namespace {

struct Region {
    QRect rect;
    int funcType;
    int lower;
    int upper;
    int paramA;
};

// Stored as the region editor stores a set, for the views to load at start.
void storeRegions(int camera, int group, const QList<Region> &regions)
{
    CammerSingleton set(camera);
    while (set.shapes.size() < CammerSingleton::kGroups)
        set.shapes.append(QList<ROIInterface *>());
    set.regionCount[group] = regions.size();
    for (int i = 0; i < regions.size(); ++i) {
        const int G = group * CammerSingleton::kRegionsPerGroup + i;
        auto *shape = new ClustomRect;
        shape->setRect(regions[i].rect.x(), regions[i].rect.y(), regions[i].rect.width(), regions[i].rect.height());
        set.shapes[group].append(shape);
        set.funcType[G] = regions[i].funcType;
        set.lowerLimit[G] = regions[i].lower;
        set.upperLimit[G] = regions[i].upper;
        set.paramA[G] = regions[i].paramA;
        set.shapeType[G] = 1;
        set.outputNo[G] = 0;
    }
    set.save(ParameterManager::instance()->paramQuery);
}

QString artefactDir()
{
    const QString dir = qEnvironmentVariable("RUVO_BUILD_DIR", QDir::currentPath()) + QStringLiteral("/artefacts");
    QDir().mkpath(dir);
    return dir;
}

QString languageName()
{
    return NGREVIEW_LANGUAGE == 1 ? QStringLiteral("en") : QStringLiteral("zh");
}

// The result column of camera c's report table.
QStringList reportResults(MoJuWizard *w, int c)
{
    CameraWgt_DataWidget *panel = MainWindowAccess::cameraBox(w) ? MainWindowAccess::cameraBox(w)->panel(c) : nullptr;
    auto *form = panel ? panel->findChild<CameraReportForm *>(QStringLiteral("CameraReportForm")) : nullptr;
    QStringList results;
    for (int r = 0; form && r < form->model->rowCount(); ++r)
        results << form->model->data(form->model->index(r, 5)).toString();
    return results;
}

QStringList jpegs(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name);
}

} // namespace

class NgReviewScreenTest : public QObject
{
    Q_OBJECT
    MonitorFixture monitor;

    MoJuWizard *w() { return monitor.window; }

private slots:
    void initTestCase()
    {
        QVERIFY(monitor.board.isOpen());
        monitor.prepareFolder();
        // The good parts are the cavity group's templates.
        QVERIFY(monitor.useGoodPicturesAsCavityTemplates());
        monitor.loadParameters([](SysParams &p) {
            // Only the cavity group, pictures of both kinds kept.
            p.productDetectEnabled = 0;
            p.detectGroupEnabled[0] = 0;
            p.detectGroupEnabled[1] = 1;
            p.ngImageKeepCount = 10;
            p.okImageKeepCount = 10;
            p.showAlgorithmDetails = 1;
        });
        monitor.useLanguage(NGREVIEW_LANGUAGE);

        // Camera 1: the six cavities of the tray and a temperature spot
        // (the simulated camera reads the offset in the upper word of
        // parameter A: 37 degrees, limits -20 to 85).
        const int up = 400;
        storeRegions(0, 1,
                     {{QRect(400, 220, 360, 300), FUNC_DEFECT, 0, up, 3},
                      {QRect(790, 220, 360, 300), FUNC_DEFECT, 0, up, 3},
                      {QRect(1180, 220, 360, 300), FUNC_DEFECT, 0, up, 3},
                      {QRect(400, 550, 360, 300), FUNC_DEFECT, 0, up, 3},
                      {QRect(790, 550, 360, 300), FUNC_DEFECT, 0, up, 3},
                      {QRect(1180, 550, 360, 300), FUNC_DEFECT, 0, up, 3},
                      {QRect(1660, 880, 160, 120), FUNC_TEMPERATURE, -20 & 0xFFFF, 85, 37 << 16}});
        // Camera 2: the two gears that are fine in both pictures.
        storeRegions(1, 1,
                     {{QRect(1100, 170, 340, 340), FUNC_DEFECT, 0, up, 3},
                      {QRect(480, 570, 340, 340), FUNC_DEFECT, 0, up, 3}});

        monitor.start(QCoreApplication::translate("cancelbtn", "取消"));
        QVERIFY(w());
        // Offscreen the screen is small; the monitor's screen is 1920 x 1080.
        if (w()->width() < 1920 || w()->height() < 1080) {
            w()->setFixedSize(1920, 1080);
            w()->RefreshCameraPanels();
            w()->ChangeCammer();
        }
        QVERIFY(QTest::qWaitForWindowExposed(w()));
    }

    void cleanupTestCase()
    {
        monitor.stop();
    }

    void goodPartsGiveOkPictures()
    {
        QCOMPARE(g_cameraCount, 2);
        QTRY_VERIFY_WITH_TIMEOUT(w()->cameraView(0)->imageWidth > 0, 5000);
        QCOMPARE(w()->cycle()->currentDetect(), 1);
        w()->SlotManualTrig(1);
        const QString ok1 = MainWindowAccess::alarmDirs(w())[0][1][1].absolutePath();
        const QString ok2 = MainWindowAccess::alarmDirs(w())[1][1][1].absolutePath();
        QTRY_VERIFY_WITH_TIMEOUT(jpegs(ok1).size() == 1 && jpegs(ok2).size() == 1, 10000);
        QVERIFY(w()->cameraView(0)->cameraOk);
        QVERIFY(w()->cameraView(1)->cameraOk);
        QVERIFY(w()->cycle()->showMode() != ShowNgReview);
        QVERIFY(jpegs(MainWindowAccess::alarmDirs(w())[0][1][0].absolutePath()).isEmpty());
        // No region failed: the time alone names the picture.
        QVERIFY2(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d_\\d\\d\\.\\d\\d\\.\\d\\d\\.jpg$"))
                     .match(jpegs(ok1).first())
                     .hasMatch(),
                 qPrintable(jpegs(ok1).first()));
        // The result display ends before the next capture.
        QTRY_COMPARE_WITH_TIMEOUT(w()->cycle()->showMode(), ShowMonitoring, 5000);
    }

    void faultyPartsStopIntoReview()
    {
        w()->SlotManualTrig(1);
        QTRY_COMPARE_WITH_TIMEOUT(w()->cycle()->showMode(), ShowNgReview, 10000);
        CammerWidget *first = w()->cameraView(0);
        QVERIFY(!first->cameraOk);
        QVERIFY(w()->cameraView(1)->cameraOk);
        // The dark corner (region 2), the missing part (5) and the white
        // spot (6) fail; the other cavities and the temperature pass.
        const int G = 50;
        QVERIFY2(first->roiOk[G] && !first->roiOk[G + 1] && first->roiOk[G + 2] && first->roiOk[G + 3]
                     && !first->roiOk[G + 4] && !first->roiOk[G + 5] && first->roiOk[G + 6],
                 qPrintable(QStringLiteral("values %1 %2 %3 %4 %5 %6 %7")
                                .arg(first->roiValues[G])
                                .arg(first->roiValues[G + 1])
                                .arg(first->roiValues[G + 2])
                                .arg(first->roiValues[G + 3])
                                .arg(first->roiValues[G + 4])
                                .arg(first->roiValues[G + 5])
                                .arg(first->roiValues[G + 6])));
        QCOMPARE(first->roiValues[G + 6], 37);

        // The NG picture is held for the review, not written yet.
        QImage held(first->imageWidth, first->imageHeight, QImage::Format_RGB32);
        {
            QMutexLocker lock(g_alarmImageMutex);
            QVERIFY(!g_alarmPending[0][2]);
            QCOMPARE(g_alarmFirstRoi[0][1], 2);
            std::memcpy(held.bits(), g_alarmImages[0][2].data(), size_t(4) * size_t(first->pixelCount));
        }
        QVERIFY(jpegs(MainWindowAccess::alarmDirs(w())[0][1][0].absolutePath()).isEmpty());
        QVERIFY(held.save(artefactDir() + QStringLiteral("/ngreview_%1_picture.png").arg(languageName())));

        // The screen as the operator finds it, after the once-a-second
        // refresh of the titles and the first blink.
        QTest::qWait(1500);
        const QImage screen = w()->grab().toImage();
        QCOMPARE(screen.size(), QSize(1920, 1080));
        QVERIFY(screen.save(artefactDir() + QStringLiteral("/ngreview_%1.png").arg(languageName())));
    }

    // "不检测此模" on the NG camera: the clamp stays locked while the
    // question is open and is released by the re-check of the other
    // camera that follows the confirmed skip, which ends the review.
    void reviewEndsBySkippingTheMould()
    {
        QCOMPARE(w()->cycle()->showMode(), ShowNgReview);
        g_liveParams->safetyDoorClearsAlarm = 0;
        g_liveParams->passwordForSkipShot = 0;
        // Output 1 away from its idle level withholds the clamp.
        const auto clampReleased = [] {
            return bool(g_controlPort->outputWord & 1) == (g_liveParams->outputInitialState[0] != 0);
        };
        QVERIFY(!clampReleased());
        w()->editSession().setSelectedCamera(0);
        QVERIFY(reportResults(w(), 0).contains(QStringLiteral("NG")));
        const int records = MonitorFixture::recordRows(QStringLiteral("SELECT remarks FROM RECORD")).size();
        bool releasedWhileAsking = true;
        QString question;
        ModalHelper::whenModal([&](QWidget *box) {
            releasedWhileAsking = clampReleased();
            if (auto *t = qobject_cast<tipbox *>(box))
                question = t->text();
            box->grab().save(artefactDir() + QStringLiteral("/ngreview_%1_skip_question.png").arg(languageName()));
            if (QAbstractButton *ok = ModalHelper::button(box, QCoreApplication::translate("okbtn", "确定")))
                ModalHelper::click(ok);
        });
        w()->regionEditor()->SlotNoCheckCur();
        QCOMPARE(question, messageText(MSG_CONFIRM_SKIP_MOLD_CAMERA).arg(1));
        QVERIFY(!releasedWhileAsking);
        QVERIFY(w()->cycle()->showMode() != ShowNgReview);
        QVERIFY(clampReleased());
        QVERIFY(w()->cameraView(0)->ngHandled[1]);
        // The skipped camera's rows say it was skipped, never OK.
        QCOMPARE(reportResults(w(), 0), QVector<QString>(7, messageText(MSG_DONT_DETECT_THIS_MOLD)).toList());
        QCOMPARE(reportResults(w(), 1), QVector<QString>(2, QStringLiteral("OK")).toList());
        const QStringList rows = MonitorFixture::recordRows(QStringLiteral("SELECT remarks FROM RECORD"));
        QVERIFY(rows.size() > records);
        QVERIFY(rows.contains(messageText(MSG_REC_MOLD_SKIPPED_CAMERA).arg(1)));
        QTest::qWait(300);
        QVERIFY(w()->grab().toImage().save(artefactDir() + QStringLiteral("/ngreview_%1_skipped.png").arg(languageName())));
    }
};

RUVO_TEST_MAIN(NgReviewScreenTest)
#include "test_ngreviewscreen.moc"
