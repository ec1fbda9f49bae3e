// The paged settings screen over two camera views on recording drivers, a
// real PARAM.db and RECORD.db and the recording command runner: which
// controls each page shows, the fixed geometry that depends on the
// language, the version letter, the page reset on hide, what accept reads
// into the record, the access level, the one-shot exposure, the advanced
// code for the I/O page, the parameter-group restore and the counter reset
// of both settings forms.

#include "app/sqlwritequeue.h"
#include "app/appglobals.h"
#include "app/messagetable.h"
#include "app/params/parametermanager.h"
#include "machineio/customionamewidget.h"
#include "machineio/iowidget.h"
#include "mainwindow/cammerwidget.h"
#include "mainwindow/mojuwizard.h"
#include "settings/maintenance.h"
#include "settings/systemparamwidget.h"
#include "settings/wizardparawidget.h"
#include "tests/settings/wizardparaprobe.h"
#include "tests/common/testsupport.h"
#include "tests/mainwindow/fakedriver.h"
#include "tests/mainwindow/mainwindowaccess.h"
#include "tests/uikit/boxscript.h"
#include "uikit/buttons.h"
#include "uikit/edit.h"
#include "uikit/inputbox.h"

#include <QJsonObject>
#include <QLabel>
#include <QListWidget>
#include <QSqlQuery>
#include <QSqlTableModel>
#include <QTableView>

#include <cstring>
#include <functional>
#include <memory>

namespace {

// A driver whose one-shot exposure ends with the given reply.
class ExposingDriver : public FakeDriver
{
public:
    // Returned by the call that ends an exposure. The two drivers serve the whole test class and
    // init() leaves this field alone, so a test that depends on the reply sets it first.
    QJsonObject reply;
    // Start and end are both recorded, with the flag as a digit: "autoExpose 1" then "autoExpose
    // 0". Only the ending call carries the reply; the starting call returns an empty object.
    QJsonObject autoExpose(bool start) override
    {
        calls << QStringLiteral("autoExpose %1").arg(start);
        return start ? QJsonObject() : reply;
    }
};

// Every control of the screen under a short name.
QMap<QString, QWidget *> controls(WizardParaWidget &screen)
{
    // The members are read straight from the screen under test, so the map is only good as long as
    // that screen lives.
    const WizardParaMembers &s = membersOf(screen);
    // The keys are the words used in the page lists below and in the "list:" rows of
    // acceptReadsEveryControl. A control missing from this map is not checked by pageVisibility,
    // so a new control needs an entry here and a word in the list of its page.
    QMap<QString, QWidget *> m{
        {"productDelay", s.productDelayBox}, {"cavityDelay", s.cavityDelayBox}, {"recheck", s.cavityRecheckBox},
        {"filterSize", s.filterSizeBox}, {"alarmArea", s.alarmAreaBox}, {"productDetect", s.productDetectBox},
        {"semiAuto", s.semiAutoBox}, {"motion", s.motionCorrectionBox}, {"sameParams", s.syncCavityBox},
        {"password", s.passwordBox}, {"templateUpdate", s.templateUpdateBox}, {"resetCount", s.resetCountButton},
        {"language", s.languageList}, {"shutDown", s.shutDownButton},

        {"restoreDefaults", s.restoreDefaultsButton}, {"oneShot", s.autoExposeButton},
        {"displayMode", s.showModeButton}, {"nextCamera", s.nextCameraButton}, {"reorder", s.reorderButton},
        {"exposure", s.valueBoxes[0]}, {"gain", s.valueBoxes[1]}, {"clarity", s.valueBoxes[2]}, {"truth", s.valueBoxes[3]},
        {"gamma", s.valueBoxes[4]}, {"speed", s.speedBox}, {"distance", s.distanceBox},
        {"temperatureRange", s.temperatureRangeBox}, {"autoShading", s.autoShadingBox},
        {"lens", s.noLensOptimizationBox}, {"colour", s.colorCameraBox}, {"grey", s.grayChannelBox},
        {"externalTrigger", s.externalTriggerBox}, {"showAll", s.algorithmDetailsBox}, {"defect", s.defectBox},
        {"spot", s.spotBox}, {"ignoreArea", s.ignoreAreaBox}, {"manualLocate", s.targetLocationBox},
        {"blackArea", s.blackAreaBox}, {"whiteArea", s.whiteAreaBox}, {"similarity", s.similarityBox},
        {"whiteCount", s.whiteCountBox}, {"temperatureAlarm", s.temperatureBox},
        {"brightness", s.matchBrightnessBox}, {"angle", s.angleCorrectionBox},

        {"inputTimeout", s.inputTimeoutBox}, {"ejectorPulse", s.ejectorPulseBox}, {"clampPulse", s.clampPulseBox},
        {"preCut", s.preCutClampBox}, {"debounce", s.debounceBox}, {"alarmDuration", s.alarmDurationBox},
        {"spareInput", s.spareInputList}, {"spareOutput", s.spareOutputList}, {"comPort", s.portList},
        {"machineType", s.machineTypeList}, {"station", s.stationList},

        {"groupName", s.groupName}, {"groupList", s.groupList}, {"backup", s.backupButton},
        {"restore", s.restoreButton}, {"delete", s.deleteButton}, {"export", s.exportButton},
        {"update", s.updateButton}, {"clock", s.clockButton}, {"record", s.recordButton}, {"exit", s.exitButton},
        {"calibration", s.calibrationButton}, {"maxOffset", s.maxOffsetBox}, {"diffMultiple", s.diffMultipleBox},
        {"minSpot", s.minSpotBox}, {"maxAngle", s.maxAngleBox}, {"screenOff", s.screenOffBox},
        {"autoLogout", s.autoLogoutBox}, {"templateCount", s.templateCountBox}, {"ngImages", s.ngImageBox},
        {"okImages", s.okImageBox}, {"newPassword", s.newPassword}, {"confirmPassword", s.confirmPassword},
        {"changePassword", s.changePasswordButton}, {"showFactory", s.showFactoryBox},
        {"showSnapshot", s.showSnapshotBox}, {"skipShotPassword", s.skipShotPasswordBox},
        {"addTemplatePassword", s.addTemplatePasswordBox}, {"stopPassword", s.stopDetectPasswordBox},
        {"testImages", s.saveRawFramesBox}, {"templateIsNg", s.templateIsNgBox}, {"liveRoi", s.liveRoiBox},
        {"statistics", s.statisticsBox}, {"log", s.logBox}, {"temperatureChart", s.temperatureChartBox},
        {"imageZoom", s.imageZoomBox}, {"factoryReset", s.factoryResetButton}, {"version", s.versionButton},

        {"days", s.dayList}, {"recordTable", s.recordTable},
    };
    // The four lists of initial output states become initial0 to initial3.
    for (int i = 0; i < 4; ++i)
        m.insert(QStringLiteral("initial%1").arg(i), s.idleLevelLists[i]);
    // Counts only the boxes that exist, so empty slots in switchBoxes leave no gap in the names.
    // If slot 0 were empty, slot 1 would become io0.
    int io = 0;
    for (CheckBox *b : s.switchBoxes)
        if (b)
            m.insert(QStringLiteral("io%1").arg(io++), b);
    return m;
}

// Names are parted by single spaces and split again in pageVisibility. One row removes "
// filterSize alarmArea" as a piece of text, so these two must stay next to each other, in this
// order.
const char kCommon[] = "productDelay cavityDelay recheck filterSize alarmArea productDetect semiAuto motion "
                       "sameParams password templateUpdate resetCount language shutDown";
// Shown on the camera page whether or not factory parameters are switched on.
const char kCameraAlways[] = "restoreDefaults oneShot displayMode nextCamera reorder exposure gain";
// Added to the camera page when showFactoryParams is set in the working record.
const char kCameraFactory[] = "clarity truth gamma speed distance temperatureRange autoShading lens colour grey "
                              "externalTrigger showAll defect spot ignoreArea manualLocate blackArea whiteArea "
                              "similarity whiteCount temperatureAlarm brightness angle";
// Twelve switch boxes are expected, io0 to io11. A thirteenth visible box would be reported as
// "io12+".
const char kIoAlways[] = "inputTimeout ejectorPulse clampPulse preCut debounce alarmDuration spareInput spareOutput "
                         "io0 io1 io2 io3 io4 io5 io6 io7 io8 io9 io10 io11 machineType";
// Added to the I/O page when showFactoryParams is set. The station list is in neither I/O list
// because it depends on the machine type; the rows add it by hand.
const char kIoFactory[] = "initial0 initial1 initial2 initial3 comPort";
// This page shows the same set with and without factory parameters. templateIsNg is left out on
// purpose: it is in the map, and no page is expected to show it.
const char kAdvanced[] = "groupName groupList backup restore delete export update clock record exit calibration "
                         "maxOffset diffMultiple minSpot maxAngle screenOff autoLogout templateCount ngImages "
                         "okImages newPassword confirmPassword changePassword showFactory showSnapshot "
                         "skipShotPassword addTemplatePassword stopPassword testImages liveRoi statistics log "
                         "temperatureChart imageZoom factoryReset version";

// Each part is itself a list of names, so joining with one space gives a single longer list in the
// same form.
QString join(std::initializer_list<const char *> parts)
{
    QStringList out;
    for (const char *p : parts)
        out << QString::fromLatin1(p);
    return out.join(' ');
}

// Compares the whole displayed text, so the caption must come from the language the screen was
// built in. The search covers children at every depth and hidden ones too, which lets a test set a
// control without opening its page.
CheckBox *checkBoxCaptioned(QWidget *screen, const QString &caption)
{
    for (CheckBox *b : screen->findChildren<CheckBox *>())
        if (b->text() == caption)
            return b;
    // The caller treats null as "no such check box" and fails the row.
    return nullptr;
}

// The caption of an edit box sits in a label of its own, so the label's text is compared and not
// that of the box.
EditBox *editBoxCaptioned(QWidget *screen, const QString &caption)
{
    for (EditBox *b : screen->findChildren<EditBox *>())
        if (b->label->text() == caption)
            return b;
    return nullptr;
}

using TestSupport::recordRemarks;

// A failed check in here marks the running test as failed but returns only from this helper; the
// caller goes on.
void writeFile(const QString &path, const QByteArray &bytes)
{
    // Missing parent folders are made first, since opening a file for writing does not create
    // them.
    QDir().mkpath(QFileInfo(path).path());
    // The file is closed when this local goes out of scope, so the bytes are written out before
    // the caller uses the path.
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

// One window, two camera views and their drivers are shared by all tests, while each test builds
// its own screen. init() puts the shared parameters back before every row; whatever else a test
// changes, such as files, window pointers or counters, it must prepare or put back itself.
class PagedScreenTest : public QObject
{
    Q_OBJECT

    ScopedRecordingRunner m_runner;
    // Opened in initTestCase() and deleted in cleanupTestCase(). The screens made by screen()
    // refer to it, so they have to be gone before it is.
    MoJuWizard *m_window = nullptr;
    FakeCameraViews<ExposingDriver> m_cameras;
    // L is the live record and W the working copy that the screen edits. Both point at the
    // application's global records and are not owned here. Accepting brings L up to W; declining
    // sets W back to L.
    SysParams *L = nullptr;
    SysParams *W = nullptr;

    // The index is 0 or 1, the two cameras this test runs with.
    ExposingDriver &driver(int c) { return *m_cameras.drivers[c]; }

    // What the screen asked of camera c: the views' health check polls the
    // drivers on its own timer while a box waits, so its calls are left out.
    QStringList pushed(int c)
    {
        // The order of the calls is kept, so a test can compare the whole list and thereby also
        // prove that nothing else was sent.
        QStringList out;
        for (const QString &call : driver(c).calls)
            if (call != QLatin1String("framesSince") && call != QLatin1String("isConnected"))
                out << call;
        return out;
    }

    // A window of its own: the main window stays hidden in these tests.
    std::unique_ptr<WizardParaWidget> screen() { return std::make_unique<WizardParaWidget>(m_window, nullptr); }

    // Called after the setup of a test, so that calls made while building or showing the screen
    // are not taken for the result of the step under test.
    void clearCalls()
    {
        driver(0).calls.clear();
        driver(1).calls.clear();
    }

private slots:
    void initTestCase()
    {
        // The parameters have to be loaded before the two record pointers are taken from the
        // globals and before the window is opened.
        QVERIFY(m_cameras.loadParameters());
        L = g_liveParams;
        W = g_workingParams;
        // Each view is marked as having an open camera without any real device behind it.
        m_window = m_cameras.openWindow({}, [](int, CammerWidget &v) { v.cameraOpen = true; });
        QVERIFY(m_window);
    }

    void cleanupTestCase()
    {
        // The views go together with the window that shows them, which is why the window is not
        // deleted directly.
        m_cameras.deleteWithWindow(m_window);
    }

    // Qt Test runs this before every data row, not just once per test function, so changes made by
    // one row do not reach the next.
    void init()
    {
        // A query stays tied to the connection it was made on. The restore test reopens the
        // databases, so each row starts with a new query on the "dbIn" connection of that moment.
        ParameterManager::instance()->paramQuery = QSqlQuery(QSqlDatabase::database(QStringLiteral("dbIn")));
        // Index 0 is Simplified Chinese. Some captions in the rows below are written out in that
        // language and are found only while it is in force.
        g_languageIndex = 0;
        g_cameraCount = 2;
        g_lensOptimization = 1;
        // Level 2 opens the I/O and advanced pages without asking for the code; the tests about
        // access lower it themselves.
        MainWindowAccess::accessLevel(m_window) = 2;
        MainWindowAccess::saveRawFrames(m_window) = false;
        // One detection function has to stay on, because accept() refuses a record that has none.
        // Defect detection is the only one left on here, so clearing that single box is enough to
        // provoke the refusal.
        L->defectDetectEnabled = 1;
        L->spotDetectEnabled = L->whiteAreaEnabled = L->blackAreaEnabled = 0;
        L->whiteCountEnabled = L->temperatureAlarmEnabled = 0;
        L->showAlgorithmDetails = 0;
        L->showFactoryParams = 0;
        L->passwordEnabled = 0;
        L->machineTypeSelected = 0;
        L->ioComPort = 0;
        L->autoShading = 0;
        for (int c = 0; c < 2; ++c) {
            // The two cameras get different values, 20 and 5 for camera 0, 21 and 6 for camera 1,
            // so a value read back tells which camera it belongs to.
            L->exposureTime[c] = 20 + c;
            L->gain[c] = 5 + c;
        }
        // Database, live record and working record are made equal in this order. Without that,
        // accept() would find differences that the test did not make.
        QVERIFY(saveSysParams(L, ParameterManager::instance()->paramQuery));
        // Copies the record as raw bytes, which is right only while SysParams holds plain values
        // and no objects that manage memory.
        std::memcpy(W, L, sizeof(SysParams));
        clearCalls();
    }

    // ---- pages -------------------------------------------------------------

    void pageVisibility_data()
    {
        // Pages are numbered 0 common, 1 camera, 2 network, 3 I/O, 4 advanced and 5 record. The
        // last column is the full list of mapped controls to be visible; everything else in the
        // map must be hidden.
        QTest::addColumn<int>("page");
        QTest::addColumn<bool>("factory");
        QTest::addColumn<bool>("showAll");
        QTest::addColumn<int>("machineType");
        QTest::addColumn<QString>("shown");

        QTest::newRow("common") << 0 << false << false << 0 << QString(kCommon);
        QTest::newRow("common, factory") << 0 << true << false << 0 << QString(kCommon);
        // With the algorithm details switched on, the filter size and alarm area boxes leave the
        // common page.
        QTest::newRow("common, all parameters shown")
            << 0 << false << true << 0 << QString(kCommon).remove(" filterSize alarmArea");
        QTest::newRow("camera") << 1 << false << false << 0 << QString(kCameraAlways);
        QTest::newRow("camera, factory") << 1 << true << false << 0 << join({kCameraAlways, kCameraFactory});
        // None of the mapped controls belongs to this page, so the expected set is empty even with
        // factory parameters on.
        QTest::newRow("network") << 2 << true << false << 0 << QString();
        QTest::newRow("io standard") << 3 << false << false << 0 << QString(kIoAlways);
        QTest::newRow("io standard, factory") << 3 << true << false << 0 << join({kIoAlways, kIoFactory});
        // The station list comes with machine types 1 and 2 and is hidden for type 0.
        QTest::newRow("io two-colour") << 3 << false << false << 1 << join({kIoAlways, "station"});
        QTest::newRow("io turntable, factory") << 3 << true << false << 2 << join({kIoAlways, kIoFactory, "station"});
        QTest::newRow("advanced") << 4 << false << false << 0 << QString(kAdvanced);
        QTest::newRow("advanced, factory") << 4 << true << false << 0 << QString(kAdvanced);
        QTest::newRow("record") << 5 << false << false << 0 << QString("days recordTable");
    }

    void pageVisibility()
    {
        QFETCH(int, page);
        QFETCH(bool, factory);
        QFETCH(bool, showAll);
        QFETCH(int, machineType);
        QFETCH(QString, shown);
        // The three settings go into the working record before the screen is built and shown,
        // since the visible set is worked out from them.
        W->showFactoryParams = factory;
        W->showAlgorithmDetails = showAll;
        W->machineTypeSelected = machineType;
        auto s = screen();
        s->show();
        // The page is set directly and not through the page buttons, which would ask for the
        // advanced code on some pages.
        membersOf(*s).pageIndex = page;
        s->DoChangePage();
        // Empty parts are skipped so that the network row gives an empty set and not a set with
        // one empty name.
        const QStringList names = shown.split(' ', Qt::SkipEmptyParts);
        const QSet<QString> expected(names.begin(), names.end());
        const QMap<QString, QWidget *> all = controls(*s);
        // Catches a misspelt name in the lists. Without this check it would go unnoticed, because
        // the loop below walks only the names in the map.
        for (const QString &name : expected)
            QVERIFY2(all.contains(name), qPrintable(name));
        // Collects all mismatches before failing. A plus marks a control that is visible but
        // should not be, a minus one that is missing: "station+ comPort-".
        QStringList wrong;
        for (auto it = all.cbegin(); it != all.cend(); ++it)
            if (it.value()->isVisible() != expected.contains(it.key()))
                wrong << it.key() + (it.value()->isVisible() ? "+" : "-");
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(' ')));
        // The bottom row is expected on every page.
        for (ColorButton *b : membersOf(*s).bottomButtons)
            QVERIFY(b->isVisible());
    }

    void passwordFieldsFollowTheLanguage_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QRect>("first");
        QTest::addColumn<QRect>("second");
        // The first three languages share one layout. In Japanese both fields are narrower and
        // start further right, yet the second ends at the same edge: 1370 + 250 and 1425 + 195
        // both give 1620.
        QTest::newRow("Simplified Chinese") << 0 << QRect(1020, 115, 250, 50) << QRect(1370, 115, 250, 50);
        QTest::newRow("English") << 1 << QRect(1020, 115, 250, 50) << QRect(1370, 115, 250, 50);
        QTest::newRow("Traditional Chinese") << 2 << QRect(1020, 115, 250, 50) << QRect(1370, 115, 250, 50);
        QTest::newRow("Japanese") << 3 << QRect(1130, 115, 195, 50) << QRect(1425, 115, 195, 50);
    }

    void passwordFieldsFollowTheLanguage()
    {
        QFETCH(int, language);
        QFETCH(QRect, first);
        QFETCH(QRect, second);
        // Must be set before the screen is built. The geometry is checked without showing the
        // screen, so it is already fixed by the constructor.
        g_languageIndex = language;
        auto s = screen();
        QCOMPARE(membersOf(*s).newPassword->geometry(), first);
        QCOMPARE(membersOf(*s).confirmPassword->geometry(), second);
        QCOMPARE(membersOf(*s).newPassword->echoMode(), QLineEdit::Password);
        QCOMPARE(membersOf(*s).confirmPassword->echoMode(), QLineEdit::Password);
    }

    void versionLetterIsTakenAtStartUp_data()
    {
        QTest::addColumn<int>("lensOptimizationAtStart");
        QTest::addColumn<QString>("text");
        // The letter is Q with lens optimisation on and V with it off; the number after it stays
        // the same.
        QTest::newRow("lens optimisation on") << 1 << "Q17.5.0.35";
        QTest::newRow("lens optimisation off") << 0 << "V17.5.0.35";
    }

    void versionLetterIsTakenAtStartUp()
    {
        QFETCH(int, lensOptimizationAtStart);
        QFETCH(QString, text);
        // Set before construction, because the constructor is where the letter is chosen.
        g_lensOptimization = lensOptimizationAtStart;
        auto s = screen();
        QCOMPARE(s->versionText(), text);
        // A later change of the setting waits for the next start.
        W->disableLensOptimization = L->disableLensOptimization = lensOptimizationAtStart;
        s->show();
        membersOf(*s).noLensOptimizationBox->setCheckedState(lensOptimizationAtStart);
        QCOMPARE(s->versionText(), text);
    }

    void hidingReturnsToTheCommonPage()
    {
        auto s = screen();
        s->show();
        // Opens page 4 without a question, since init() left the access level at 2.
        s->SlotToAdvance();
        QCOMPARE(membersOf(*s).pageIndex, 4);
        QVERIFY(membersOf(*s).maxOffsetBox->isVisible());
        s->hide();
        s->show();
        QCOMPARE(membersOf(*s).pageIndex, 0);
        QVERIFY(membersOf(*s).productDelayBox->isVisible());
        // Asks whether the box would show inside the screen, so the answer depends on the page
        // alone and not on the state of the top window.
        QVERIFY(!membersOf(*s).maxOffsetBox->isVisibleTo(s.get()));
    }

    void screenStaysOnTheScreen_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<QPoint>("topLeft");
        // The screen of 1800 by 950 is centred and kept from starting at a negative position. Here
        // (1017 - 950) / 2 gives 33 down, while 1753 - 1800 is below zero and becomes 0 across.
        QTest::newRow("panel layout") << 1753 << 1017 << QPoint(0, 33);
        // Room on both axes: (1920 - 1800) / 2 = 60 and (1080 - 950) / 2 = 65.
        QTest::newRow("wide screen") << 1920 << 1080 << QPoint(60, 65);
        // Too small both ways, so the screen starts at 0, 0 and keeps its full size.
        QTest::newRow("small screen") << 1024 << 768 << QPoint(0, 0);
    }

    void screenStaysOnTheScreen()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(QPoint, topLeft);
        // The sizes matter only while the constructor runs. They are put back before the compare,
        // because a failing compare leaves the function at once and would hand the changed sizes
        // to later tests.
        const int oldWidth = g_screenWidth, oldHeight = g_screenHeight;
        g_screenWidth = width;
        g_screenHeight = height;
        auto s = screen();
        g_screenWidth = oldWidth;
        g_screenHeight = oldHeight;
        QCOMPARE(s->geometry(), QRect(topLeft, QSize(1800, 950)));
    }

    void constructionReadsTheSerialAndMakesTheGroupFolder()
    {
        // Removed first, so that finding the folder afterwards proves that the constructor made
        // it.
        QDir("paraGroup").removeRecursively();
        // Only the first word counts as the serial; the rest of the line must be dropped.
        writeFile("serialNB.txt", "RV-20931  second words\n");
        auto s = screen();
        QCOMPARE(membersOf(*s).serialText, QString("RV-20931"));
        QVERIFY(QDir("paraGroup").exists());
        // Without the file the serial is empty, and building the screen still works.
        QFile::remove("serialNB.txt");
        auto without = screen();
        QVERIFY(membersOf(*without).serialText.isEmpty());
        // The I/O names page gets its controls from this widget, so it has to exist from the
        // start, though it is not shown on the common page.
        QVERIFY(membersOf(*without).ioPage);
        QVERIFY(!membersOf(*without).ioPage->isVisibleTo(without.get()));
    }

    // ---- accept ------------------------------------------------------------

    void acceptReadsEveryControl_data()
    {
        QTest::addColumn<QString>("control");   // caption, or "list:<name>" for a list
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("stored");

        // Edit boxes are stored as entered. The value column is what is set on the control, the
        // last column what the record must hold after accept().
        QTest::newRow("product delay") << messageText(MSG_PRODUCT_DELAY) << 35 << "triggerDelay0" << 35;
        QTest::newRow("cavity delay") << messageText(MSG_MOLD_DELAY) << 70 << "triggerDelay1" << 70;
        QTest::newRow("re-check count") << messageText(MSG_MOLD_RECHECK) << 4 << "cavityRecheckCount" << 4;
        QTest::newRow("alarm area") << messageText(MSG_ALARM_AREA) << 321 << "alarmArea" << 321;
        // This one is not stored as 0 and 1: checked gives 0 and unchecked gives -1.
        QTest::newRow("motion correction on") << messageText(MSG_MOTION_CORRECTION) << 1 << "motionCorrection" << 0;
        QTest::newRow("motion correction off") << messageText(MSG_MOTION_CORRECTION) << 0 << "motionCorrection" << -1;
        QTest::newRow("password") << messageText(MSG_ENABLE_PASSWORD) << 1 << "passwordEnabled" << 1;
        QTest::newRow("speed") << messageText(MSG_CAPTURE_SPEED) << 12 << "acquisitionSpeed" << 12;
        // While the screen is open, checking this box puts 2 into the working record, as
        // automaticShadingReachesEveryCamera shows. Accepting has to turn that into 1.
        QTest::newRow("automatic shading stored as 1") << messageText(MSG_AUTO_SHADING) << 1 << "autoShading" << 1;
        QTest::newRow("lens optimisation") << messageText(MSG_NO_LENS_OPTIMIZATION) << 1 << "disableLensOptimization" << 1;
        // A different field is checked here: switching on spot detection also switches on the
        // algorithm details.
        QTest::newRow("spot shows the details") << messageText(MSG_ENABLE_SPOT_ALGORITHM) << 1 << "showAlgorithmDetails" << 1;
        QTest::newRow("white count") << messageText(MSG_ENABLE_WHITE_COUNT) << 1 << "whiteCountEnabled" << 1;
        QTest::newRow("angle correction") << QString("角度矫正") << 1 << "angleCorrection" << 1;
        QTest::newRow("input time-out") << messageText(MSG_INPUT_TIMEOUT) << 250 << "inputTimeout" << 250;
        QTest::newRow("ejector pulse") << messageText(MSG_EJECTOR_PULSE) << 15 << "ejectorPulse" << 15;
        QTest::newRow("alarm duration") << QString("报警时长") << 30 << "alarmDuration" << 30;
        QTest::newRow("door clears alarm") << messageText(MSG_OPEN_DOOR_TO_CLEAR_ALARM) << 1 << "safetyDoorClearsAlarm" << 1;
        QTest::newRow("door triggers") << messageText(MSG_SAFETY_DOOR_TRIGGER) << 1 << "safetyDoorTriggersDetect" << 1;
        QTest::newRow("OK/NG pulses") << messageText(MSG_OK_NG_OUTPUT_PULSES) << 1 << "okNgOutputPulses" << 1;
        QTest::newRow("stop clamping") << messageText(MSG_NO_CLAMP_WHEN_DETECTION_STOPPED) << 1 << "stopClampOnStop" << 1;
        QTest::newRow("temperature no stop") << QString("温度检测报警不停机") << 1 << "temperatureAlarmNoStop" << 1;
        // For lists the value is the index to select, and the index itself is what gets stored.
        QTest::newRow("spare input") << "list:spareInput" << 2 << "spareInputFunction" << 2;
        QTest::newRow("alarm initial state") << "list:initial2" << 1 << "outputInitialState2" << 1;
        QTest::newRow("I/O port") << "list:comPort" << 3 << "ioComPort" << 3;
        QTest::newRow("machine type") << "list:machineType" << 2 << "machineTypeSelected" << 2;
        QTest::newRow("station") << "list:station" << 1 << "machineSubMode" << 1;
        QTest::newRow("max offset") << messageText(MSG_MAX_OFFSET) << 500 << "maxOffset" << 500;
        // Zero is an accepted value and must not be replaced by a default or by the 60 set before.
        QTest::newRow("screen off zero") << messageText(MSG_SCREEN_OFF) << 0 << "screenOffSeconds" << 0;
        QTest::newRow("NG pictures") << messageText(MSG_NG_IMAGE_RECORD) << 40 << "ngImageKeepCount" << 40;
        QTest::newRow("minimum spot") << messageText(MSG_MIN_SPOT) << 7 << "minSpotSize" << 7;
        QTest::newRow("factory parameters") << messageText(MSG_SHOW_FACTORY_PARAMS) << 1 << "showFactoryParams" << 1;
        // The box is on none of the pages checked in pageVisibility, but accept() still reads it.
        QTest::newRow("template is NG, hidden") << messageText(MSG_TEMPLATE_IS_NG_IMAGE) << 1 << "templateIsNgImage" << 1;
        QTest::newRow("image zoom") << QString("图像放大缩小") << 1 << "imageZoom" << 1;
        // The one row whose result is kept in the main window and not in the parameter record.
        QTest::newRow("test images") << messageText(MSG_SAVE_ALL_AS_TEST_IMAGES) << 1 << "saveRawFrames" << 1;
    }

    void acceptReadsEveryControl()
    {
        QFETCH(QString, control);
        QFETCH(int, value);
        QFETCH(QString, field);
        QFETCH(int, stored);
        // A value the record does not hold yet.
        W->alarmDuration = L->alarmDuration = 5;
        // Starts from the opposite state. For value 1 the record holds -1 and the box begins
        // unchecked, so checking it is a real change to 0; for value 0 it is the other way round.
        W->motionCorrection = L->motionCorrection = value ? -1 : 0;
        // Both records get the same start values, so the control set below makes the only
        // difference that accept() can find.
        W->screenOffSeconds = L->screenOffSeconds = 60;
        auto s = screen();
        s->show();
        if (control.startsWith("list:")) {
            // Cuts off the five characters of "list:" and looks up the rest in the map. An unknown
            // name gives null and fails the next check.
            auto *list = qobject_cast<ComboBox *>(controls(*s).value(control.mid(5)));
            QVERIFY(list);
            list->setCurrentIndex(value);
        } else if (EditBox *box = editBoxCaptioned(s.get(), control)) {
            // Edit boxes are searched first and check boxes only when no edit box has the caption.
            box->setValue(value);
        } else if (CheckBox *box = checkBoxCaptioned(s.get(), control)) {
            box->setCheckedState(value != 0);
        } else {
            QFAIL(qPrintable("no control " + control));
        }
        BoxScript boxes;
        // One prepared "yes" for the question whether to save.
        boxes.answers = {true};
        s->accept();
        // Readers by field name, so a row can name its target as text. Array elements have entries
        // of their own, such as triggerDelay1 for element 1.
        const QMap<QString, std::function<int(const SysParams &)>> fields{
            {"triggerDelay0", [](const SysParams &p) { return p.triggerDelay[0]; }},
            {"triggerDelay1", [](const SysParams &p) { return p.triggerDelay[1]; }},
            {"cavityRecheckCount", [](const SysParams &p) { return p.cavityRecheckCount; }},
            {"alarmArea", [](const SysParams &p) { return p.alarmArea; }},
            {"motionCorrection", [](const SysParams &p) { return p.motionCorrection; }},
            {"passwordEnabled", [](const SysParams &p) { return p.passwordEnabled; }},
            {"acquisitionSpeed", [](const SysParams &p) { return p.acquisitionSpeed; }},
            {"autoShading", [](const SysParams &p) { return p.autoShading; }},
            {"disableLensOptimization", [](const SysParams &p) { return p.disableLensOptimization; }},
            {"showAlgorithmDetails", [](const SysParams &p) { return p.showAlgorithmDetails; }},
            {"whiteCountEnabled", [](const SysParams &p) { return p.whiteCountEnabled; }},
            {"angleCorrection", [](const SysParams &p) { return p.angleCorrection; }},
            {"inputTimeout", [](const SysParams &p) { return p.inputTimeout; }},
            {"ejectorPulse", [](const SysParams &p) { return p.ejectorPulse; }},
            {"alarmDuration", [](const SysParams &p) { return p.alarmDuration; }},
            {"safetyDoorClearsAlarm", [](const SysParams &p) { return p.safetyDoorClearsAlarm; }},
            {"safetyDoorTriggersDetect", [](const SysParams &p) { return p.safetyDoorTriggersDetect; }},
            {"okNgOutputPulses", [](const SysParams &p) { return p.okNgOutputPulses; }},
            {"stopClampOnStop", [](const SysParams &p) { return p.stopClampOnStop; }},
            {"temperatureAlarmNoStop", [](const SysParams &p) { return p.temperatureAlarmNoStop; }},
            {"spareInputFunction", [](const SysParams &p) { return p.spareInputFunction; }},
            {"outputInitialState2", [](const SysParams &p) { return p.outputInitialState[2]; }},
            {"ioComPort", [](const SysParams &p) { return p.ioComPort; }},
            {"machineTypeSelected", [](const SysParams &p) { return p.machineTypeSelected; }},
            {"machineSubMode", [](const SysParams &p) { return p.machineSubMode; }},
            {"maxOffset", [](const SysParams &p) { return p.maxOffset; }},
            {"screenOffSeconds", [](const SysParams &p) { return p.screenOffSeconds; }},
            {"ngImageKeepCount", [](const SysParams &p) { return p.ngImageKeepCount; }},
            {"minSpotSize", [](const SysParams &p) { return p.minSpotSize; }},
            {"showFactoryParams", [](const SysParams &p) { return p.showFactoryParams; }},
            {"templateIsNgImage", [](const SysParams &p) { return p.templateIsNgImage; }},
            {"imageZoom", [](const SysParams &p) { return p.imageZoom; }},
        };
        // This switch has no entry in the table above, as it is not part of SysParams.
        if (field == "saveRawFrames") {
            QCOMPARE(int(MainWindowAccess::saveRawFrames(m_window)), stored);
        } else {
            // Looking up an unknown name would give an empty function, and calling that throws;
            // this check reports the name instead.
            QVERIFY2(fields.contains(field), qPrintable(field));
            QCOMPARE(fields[field](*W), stored);
            // Applied: the live record holds it too.
            QCOMPARE(fields[field](*L), stored);
        }
        // A successful accept closes the screen.
        QVERIFY(!s->isVisible());
    }

    void storedComPortTheListCannotShowIsKept_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("listIndex");
        // The stored number is the list index and one less than the port name: COM3 is 2 and COM8
        // is 7.
        QTest::newRow("COM3") << 2 << 2;
        QTest::newRow("COM8") << 7 << 7;
        // A number with no entry in the list leaves it without a selection, which Qt reports as
        // index -1.
        QTest::newRow("beyond the list") << 11 << -1;
        QTest::newRow("negative") << -3 << -1;
    }

    void storedComPortTheListCannotShowIsKept()
    {
        QFETCH(int, stored);
        QFETCH(int, listIndex);
        // Both records hold the odd number, so it counts as unchanged when the screen is accepted.
        W->ioComPort = L->ioComPort = stored;
        auto s = screen();
        s->show();
        QCOMPARE(membersOf(*s).portList->currentIndex(), listIndex);
        BoxScript boxes;
        boxes.answers = {true};
        s->accept();
        // The -1 of an empty selection must not be written back. With 11 stored, accepting has to
        // leave 11 in both records.
        QCOMPARE(W->ioComPort, stored);
        QCOMPARE(L->ioComPort, stored);
    }

    void unchangedAcceptAsksNothingAndHides()
    {
        auto s = screen();
        s->show();
        BoxScript boxes;
        // No answers are prepared. With equal records accept() has nothing to save, so no box may
        // appear and the screen simply closes.
        s->accept();
        QVERIFY(boxes.seen.isEmpty());
        QVERIFY(!s->isVisible());
    }

    void advancedLevelDropsFirst_data()
    {
        QTest::addColumn<bool>("passwordOn");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<int>("level");
        // Accepting lowers level 2 to 1 when the password is in use and to 0 when it is not. The
        // last two rows show that this happens even if the record is then refused.
        QTest::newRow("password on") << true << false << 1;
        QTest::newRow("password off") << false << false << 0;
        QTest::newRow("password on, record refused") << true << true << 1;
        QTest::newRow("password off, record refused") << false << true << 0;
    }

    void advancedLevelDropsFirst()
    {
        QFETCH(bool, passwordOn);
        QFETCH(bool, refused);
        QFETCH(int, level);
        W->passwordEnabled = L->passwordEnabled = passwordOn;
        auto s = screen();
        s->show();
        // With this box cleared no detection function is left, as init() switched the others off,
        // and accept() refuses the record.
        if (refused)
            membersOf(*s).defectBox->setCheckedState(false);
        MainWindowAccess::accessLevel(m_window) = 2;
        BoxScript boxes;
        boxes.answers = {true};
        s->accept();
        // Checked before the visibility, because the level has to drop in both outcomes.
        QCOMPARE(m_window->accessLevel(), level);
        // A record without a detection function keeps the screen open.
        QCOMPARE(s->isVisible(), refused);
        // The refused change must not have reached the live record, which keeps the 1 from init().
        if (refused)
            QCOMPARE(L->defectDetectEnabled, 1);
    }

    // ---- camera page ---------------------------------------------------------

    void cameraFieldsPushAtOnceToTheCameraShown()
    {
        auto s = screen();
        s->show();
        s->SlotChangeCamera();
        // The camera change has to reach both the screen and the window's edit session, or the two
        // would work on different cameras.
        QCOMPARE(membersOf(*s).currentCamera, 1);
        QCOMPARE(m_window->editSession().selectedCamera(), 1);
        // 21 is the exposure of camera 1 from init(), so the field has been filled again for the
        // new camera.
        QCOMPARE(membersOf(*s).valueBoxes[0]->value(), 21);
        clearCalls();
        membersOf(*s).valueBoxes[0]->setValue(44);
        // The working record changes at once, without accept(), and only for the camera shown.
        QCOMPARE(W->exposureTime[1], 44);
        QCOMPARE(W->exposureTime[0], 20);
        QVERIFY(driver(1).calls.contains("setExposure 44"));
        // The calls are joined into one text so that an exposure call with any value is found, not
        // just one with 44.
        QVERIFY(!driver(0).calls.join(' ').contains("setExposure"));
        // With two cameras, the one after camera 1 is camera 0 again.
        s->SlotChangeCamera();
        QCOMPARE(membersOf(*s).currentCamera, 0);
    }

    void declinedAcceptSetsTheCameraBack()
    {
        auto s = screen();
        s->show();
        s->SlotChangeCamera();
        // The new exposure goes to the driver straight away, so declining has something to undo on
        // the camera as well as in the record.
        membersOf(*s).valueBoxes[0]->setValue(44);
        QVERIFY(driver(1).calls.contains("setExposure 44"));
        // From here on only the calls made by accept() are in the list.
        clearCalls();
        BoxScript boxes;
        boxes.answers = {false};
        s->accept();
        QCOMPARE(boxes.seen.value(0), messageText(MSG_CONFIRM_SAVE_SYSTEM_PARAMS));
        // Exactly one call is expected, with the old value 21. Gain was not touched, so it must
        // not be sent again.
        QCOMPARE(pushed(1), QStringList{"setExposure 21"});
        // Camera 0 was not changed and must be left alone.
        QVERIFY(pushed(0).isEmpty());
        QCOMPARE(W->exposureTime[1], 21);
        QCOMPARE(L->exposureTime[1], 21);
        QVERIFY(!s->isVisible());
    }

    void oneCameraHasNoNextCamera()
    {
        g_cameraCount = 1;
        auto s = screen();
        s->show();
        // The edit session belongs to the shared window and may still hold the camera of an
        // earlier test, so the start is set here.
        m_window->editSession().setSelectedCamera(0);
        s->SlotChangeCamera();
        QCOMPARE(membersOf(*s).currentCamera, 0);
        QCOMPARE(m_window->editSession().selectedCamera(), 0);
    }

    void automaticShadingReachesEveryCamera()
    {
        auto s = screen();
        s->show();
        membersOf(*s).autoShadingBox->setCheckedState(true);
        // The working record holds 2 while the screen is open; accept() stores 1, as a row of
        // acceptReadsEveryControl checks.
        QCOMPARE(W->autoShading, 2);
        // The setting belongs to all cameras, so both drivers must get the call and not only the
        // one shown.
        for (int c = 0; c < 2; ++c)
            QVERIFY(driver(c).calls.contains("setWideDynamicRange 1"));
    }

    void oneShotExposureReadsTheResult_data()
    {
        QTest::addColumn<QJsonObject>("reply");
        QTest::addColumn<int>("exposure");
        QTest::addColumn<int>("gain");
        // The reply's exposure is in units a thousand times smaller than the record's: 12345
        // becomes 12.
        QTest::newRow("both") << QJsonObject{{"ExposureTime", 12345}, {"Gain", 3}} << 12 << 3;
        // Cut off and not rounded: 54999.9 gives 54. The reply has no gain, so the old 5 stays.
        QTest::newRow("fraction truncated") << QJsonObject{{"ExposureTime", 54999.9}} << 54 << 5;
        // A gain that is not a whole number reads as 0, the default Qt's JSON integer conversion
        // gives for it. Exposure is absent and stays at 20.
        QTest::newRow("gain not whole") << QJsonObject{{"Gain", 2.5}} << 20 << 0;
        // An empty reply leaves both values as they were.
        QTest::newRow("nothing") << QJsonObject() << 20 << 5;
    }

    void oneShotExposureReadsTheResult()
    {
        QFETCH(QJsonObject, reply);
        QFETCH(int, exposure);
        QFETCH(int, gain);
        driver(0).reply = reply;
        auto s = screen();
        s->show();
        s->SlotAutoExposeTime();
        // Starting sends one call only. The result is fetched when the timer runs out.
        QCOMPARE(pushed(0), QStringList{"autoExpose 1"});
        QVERIFY(membersOf(*s).autoExposeTimer->isActive());
        QCOMPARE(membersOf(*s).autoExposeTimer->interval(), 2000);
        // Waits for the real timer of 2000 ms; the limit is twice that to leave room on a slow
        // machine.
        QTRY_VERIFY_WITH_TIMEOUT(!membersOf(*s).autoExposeTimer->isActive(), 4000);
        // The ending call is what returns the reply, so the values below can only be right after
        // it.
        QVERIFY(driver(0).calls.contains("autoExpose 0"));
        QCOMPARE(W->exposureTime[0], exposure);
        QCOMPARE(W->gain[0], gain);
        QCOMPARE(membersOf(*s).valueBoxes[0]->value(), exposure);
        QCOMPARE(membersOf(*s).valueBoxes[1]->value(), gain);
    }

    void oneShotExposureEndsOnTheCameraThatStartedIt()
    {
        // The two cameras would answer differently, so a result taken from the wrong one shows at
        // once: 12 and 3 against 88 and 9.
        driver(0).reply = QJsonObject{{"ExposureTime", 12345}, {"Gain", 3}};
        driver(1).reply = QJsonObject{{"ExposureTime", 88000}, {"Gain", 9}};
        auto s = screen();
        s->show();
        s->SlotAutoExposeTime();
        // Switches the camera while the exposure is still running.
        s->SlotChangeCamera();
        QCOMPARE(membersOf(*s).currentCamera, 1);
        clearCalls();
        // Calls the timer's slot directly, which avoids waiting for the timer.
        s->SlotAutoExposeTimeTimeout();
        QCOMPARE(W->exposureTime[0], 12);
        QCOMPARE(W->gain[0], 3);
        // Camera 1 keeps its own 21 and 6, although it is the one on display.
        QCOMPARE(W->exposureTime[1], 21);
        QCOMPARE(W->gain[1], 6);
        // Not even the ending call may go to camera 1, because its exposure was not started.
        QVERIFY(pushed(1).isEmpty());
        // The values found are also sent to the camera that was measured.
        QVERIFY(driver(0).calls.contains("setExposure 12"));
        QVERIFY(driver(0).calls.contains("setGain 3"));
        // The fields keep showing the camera now selected.
        QCOMPARE(membersOf(*s).valueBoxes[0]->value(), 21);
        QCOMPARE(membersOf(*s).valueBoxes[1]->value(), 6);
    }

    void simpleDisplayHidesTheRowsAndComesBack()
    {
        // Factory parameters are needed for the speed and defect boxes to be on the page at all;
        // otherwise their being hidden would prove nothing.
        W->showFactoryParams = 1;
        auto s = screen();
        s->show();
        s->SlotToCamera();
        s->SlotChangeShowMode();
        QCOMPARE(membersOf(*s).simpleDisplay, 1);
        // The button names the mode it leads to, so in simple display it offers the full one.
        QCOMPARE(membersOf(*s).showModeButton->text(), messageText(MSG_FULL_DISPLAY));
        for (ColorButton *b : membersOf(*s).bottomButtons)
            QVERIFY(!b->isVisible());
        QVERIFY(!membersOf(*s).reorderButton->isVisible());
        QVERIFY(!membersOf(*s).speedBox->isVisible());
        QVERIFY(!membersOf(*s).defectBox->isVisible());
        // The camera value fields stay, including clarity, which is shown only with factory
        // parameters on.
        QVERIFY(membersOf(*s).valueBoxes[2]->isVisible());
        QVERIFY(membersOf(*s).valueBoxes[0]->isVisible());
        s->SlotChangeShowMode();
        QCOMPARE(membersOf(*s).simpleDisplay, 0);
        QVERIFY(membersOf(*s).bottomButtons[5]->isVisible());
        QVERIFY(membersOf(*s).speedBox->isVisible());
        QVERIFY(membersOf(*s).defectBox->isVisible());
        // Shown again: full display.
        s->SlotChangeShowMode();
        s->hide();
        s->show();
        QCOMPARE(membersOf(*s).simpleDisplay, 0);
    }

    // ---- pages behind the advanced code ----------------------------------

    void advancedPagesNeedTheAdvancedCode_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("shownPage");
        QTest::addColumn<bool>("asked");
        // A refused request leaves the screen on the common page. Level 1 is not enough either;
        // only level 2 goes through without a question.
        QTest::newRow("I/O refused") << 3 << 0 << 0 << true;
        QTest::newRow("I/O at user level refused") << 3 << 1 << 0 << true;
        QTest::newRow("I/O advanced") << 3 << 2 << 3 << false;
        QTest::newRow("advanced refused") << 4 << 0 << 0 << true;
        QTest::newRow("advanced advanced") << 4 << 2 << 4 << false;
    }

    void advancedPagesNeedTheAdvancedCode()
    {
        QFETCH(int, page);
        QFETCH(int, level);
        QFETCH(int, shownPage);
        QFETCH(bool, asked);
        auto s = screen();
        s->show();
        // Lowered after the screen is shown, so the check has to look at the level at the moment
        // the page is asked for.
        MainWindowAccess::accessLevel(m_window) = level;
        BoxScript boxes;
        bool passwordAsked = false;
        // Handles the code entry box. It is closed without a code, as a user who gives up would
        // do, and the flag notes that it appeared.
        boxes.other = [&passwordAsked](QWidget *w) {
            if (qobject_cast<inputbox *>(w)) {
                passwordAsked = true;
                w->close();
            }
        };
        page == 3 ? s->SlotToIO() : s->SlotToAdvance();
        QCOMPARE(membersOf(*s).pageIndex, shownPage);
        // At level 2 the box must not appear; below it, it must.
        QCOMPARE(passwordAsked, asked);
        QCOMPARE(membersOf(*s).inputTimeoutBox->isVisible(), shownPage == 3);
        QCOMPARE(membersOf(*s).maxOffsetBox->isVisible(), shownPage == 4);
    }

    void recordPageListsTodayFirst()
    {
        // Points the window at the folder that receives the files below. The count further down is
        // exact, so the folder may hold no other day.
        MainWindowAccess::recordDir(m_window) = QDir("RECORD");
        // SQLite opens a file of zero bytes as an empty database, so these two days exist but have
        // no record table.
        writeFile("RECORD/2026-01-02.db", QByteArray());
        writeFile("RECORD/2026-03-04.db", QByteArray());
        m_window->InsertRecord("paged screen record row");
        // Written by the file's queue before the page reads it.
        QVERIFY(SqlWriteQueue::waitUntilAllDone(30000));
        auto s = screen();
        s->show();
        s->SlotToAdvance();
        s->SlotToRecord();
        QCOMPARE(membersOf(*s).pageIndex, 5);
        // Two prepared days plus today, whose file comes from the record inserted above.
        QCOMPARE(membersOf(*s).dayList->count(), 3);
        QCOMPARE(membersOf(*s).dayList->item(0)->text(), QDate::currentDate().toString("yyyy-MM-dd"));
        // After today the days run from newest to oldest, so March comes before January.
        QCOMPARE(membersOf(*s).dayList->item(1)->text(), QString("2026-03-04"));
        QVERIFY(membersOf(*s).recordModel);
        QVERIFY(membersOf(*s).recordModel->rowCount() >= 1);
        // The time and user columns grow to their texts, the remarks give
        // the room back.
        QVERIFY(membersOf(*s).recordTable->columnWidth(0) >= 120);
        QVERIFY(membersOf(*s).recordTable->columnWidth(1) >= 125);
        // The three columns share a fixed 1575. If the first takes 200 and the second 150, the
        // remarks are left with 1225.
        QCOMPARE(membersOf(*s).recordTable->columnWidth(0) + membersOf(*s).recordTable->columnWidth(1) + membersOf(*s).recordTable->columnWidth(2),
                 1575);
        // An archive that holds no record leaves the table empty.
        s->UpdateRecord(membersOf(*s).dayList->item(2));
        // Having no model and having a model without rows are both accepted, since the table is
        // empty either way.
        QVERIFY(!membersOf(*s).recordModel || membersOf(*s).recordModel->rowCount() == 0);
    }

    // ---- the main window ---------------------------------------------------------

    void windowBuildsTheScreenHiddenThroughTheHook()
    {
        // Registers the factory that createPagedScreen() uses. Until that call a new window has no
        // paged screen, as the next check shows.
        installPagedSettingsScreen();
        MoJuWizard window;
        QVERIFY(!MainWindowAccess::wizardScreen(&window));
        window.createPagedScreen();
        auto *paged = qobject_cast<WizardParaWidget *>(MainWindowAccess::wizardScreen(&window));
        QVERIFY(paged);
        QCOMPARE(paged->parentWidget(), &window);
        QVERIFY(MainWindowAccess::ioNamePage(&window));
        // Both pages must refer to the same I/O widget, because the names page works on the paged
        // screen's widget and not on one of its own.
        QCOMPARE(MainWindowAccess::ioNamePage(&window)->ioPage, membersOf(*paged).ioPage);
        QCOMPARE(MainWindowAccess::ioNamePage(&window)->settingsScreen, MainWindowAccess::wizardScreen(&window));
        QVERIFY(paged->isHidden());
        QVERIFY(MainWindowAccess::ioNamePage(&window)->isHidden());
        // An empty factory takes the hook out again, so it does not stay in force for later tests.
        MoJuWizard::setPagedScreenFactory({});
        // g_mainWindow is the last window built.
        g_mainWindow = m_window;
    }

    void windowSlotsWaitWhileAScreenIsOpen_data()
    {
        QTest::addColumn<QString>("open");
        QTest::addColumn<bool>("returnRuns");
        QTest::addColumn<bool>("settingsRun");
        // The paged screen blocks both slots, while the I/O names page blocks only the settings
        // dialog.
        QTest::newRow("nothing") << "" << true << true;
        QTest::newRow("paged screen") << "paged" << false << false;
        QTest::newRow("I/O names page") << "names" << true << false;
    }

    void windowSlotsWaitWhileAScreenIsOpen()
    {
        QFETCH(QString, open);
        QFETCH(bool, returnRuns);
        QFETCH(bool, settingsRun);
        auto s = screen();
        // Declared after the screen whose I/O widget it uses, so it is destroyed first.
        CustomIONameWidget names(membersOf(*s).ioPage, s.get(), nullptr);
        // The shared window is given this test's own pages in place of those it would create
        // itself.
        MainWindowAccess::wizardScreen(m_window) = s.get();
        MainWindowAccess::ioNamePage(m_window) = &names;
        if (open == "paged")
            s->show();
        if (open == "names")
            names.show();
        int settingsOpened = 0;
        // Counts the requests in place of opening the real dialog, which would wait for input.
        MoJuWizard::setSettingsDialogRunner([&settingsOpened](SettingsHost *) { ++settingsOpened; });
        // Starts on a camera so that the effect of SlotReturn() can be seen. When it runs, the
        // selection moves to g_cameraCount, here 2, one past the last camera.
        m_window->editSession().setSelectedCamera(0);
        m_window->SlotReturn();
        QCOMPARE(m_window->editSession().selectedCamera() == g_cameraCount, returnRuns);
        m_window->SlotSystemPara();
        QCOMPARE(settingsOpened == 1, settingsRun);
        // The runner refers to a local counter and the window to two local pages, so all three
        // have to be taken out before this function ends.
        MoJuWizard::setSettingsDialogRunner({});
        MainWindowAccess::wizardScreen(m_window) = nullptr;
        MainWindowAccess::ioNamePage(m_window) = nullptr;
    }

    // ---- parameter groups ------------------------------------------------------

    // Both forms zero the same counters; each asks and records its own text
    // (in English the two forms' texts differ).
    void counterResetAsksAndRecordsTheFormsTexts_data()
    {
        QTest::addColumn<bool>("paged");
        QTest::addColumn<bool>("confirmed");
        QTest::newRow("paged screen, OK") << true << true;
        QTest::newRow("paged screen, Cancel") << true << false;
        QTest::newRow("settings dialog, OK") << false << true;
    }

    void counterResetAsksAndRecordsTheFormsTexts()
    {
        QFETCH(bool, paged);
        QFETCH(bool, confirmed);
        // Set before either form is built, so that questions and records come out in English.
        g_languageIndex = 1;
        // The dialog's texts come from Qt's translator under its class name, those of the paged
        // screen from the message table.
        const QString dialogQuestion = QCoreApplication::translate("SystemParamWidget", "确定要清零计数吗？");
        const QString dialogRecord = QCoreApplication::translate("SystemParamWidget", "检测计数已被清零");
        const QString question = paged ? messageText(MSG_CONFIRM_CLEAR_COUNT) : dialogQuestion;
        const QString recorded = paged ? messageText(MSG_REC_COUNT_CLEARED) : dialogRecord;
        // The text of the other form is kept as well, to prove that it was not recorded.
        const QString otherText = paged ? dialogRecord : messageText(MSG_REC_COUNT_CLEARED);
        // If both texts were equal, the compares below could not tell the forms apart.
        QVERIFY(recorded != otherText);
        // Only camera 1 and the totals are changed; the other counters keep what they held.
        ProductionCounters counted = m_window->cycle()->counters();
        counted.cameraTotal[1] = counted.total = 12;
        counted.cameraNg[1] = counted.ng = 3;
        m_window->cycle()->setCounters(counted);
        // Removed so that its presence afterwards proves that the reset wrote it.
        QFile::remove("count.txt");
        // Records of earlier rows are still there, so the checks compare counts before and after
        // instead of looking for the text alone.
        const QStringList before = recordRemarks();
        BoxScript boxes;
        boxes.answers = {confirmed};
        if (paged) {
            auto s = screen();
            s->ResetTotal();
        } else {
            SystemParamWidget page(m_window);
            page.clearCountButton->click();
        }
        // Put back before the compares, which leave the function when they fail.
        g_languageIndex = 0;
        QCOMPARE(boxes.seen, QStringList{question});
        const QStringList after = recordRemarks();
        QCOMPARE(after.count(otherText), before.count(otherText));
        // After Cancel the counters, the records and the missing file must all be as before.
        if (!confirmed) {
            QCOMPARE(m_window->cycle()->counters().total, 12);
            QCOMPARE(after, before);
            QVERIFY(!QFile::exists("count.txt"));
            return;
        }
        QCOMPARE(m_window->cycle()->counters().cameraTotal[1] + m_window->cycle()->counters().total + m_window->cycle()->counters().cameraNg[1] + m_window->cycle()->counters().ng, 0);
        // Exactly one new record with the form's own text.
        QCOMPARE(after.count(recorded), before.count(recorded) + 1);
        QFile counts("count.txt");
        QVERIFY(counts.open(QIODevice::ReadOnly));
        // The file starts with four zero counters; what follows them is not checked.
        QVERIFY(counts.readAll().startsWith("0 0 0 0 "));
    }

    void restoreAsksTheComputerToRestart_data()
    {
        QTest::addColumn<bool>("confirmed");
        QTest::newRow("confirmed") << true;
        QTest::newRow("cancelled") << false;
    }

    void restoreAsksTheComputerToRestart()
    {
        // Both folders may hold files from an earlier row, and QFile::copy does not overwrite an
        // existing file.
        QDir("paraGroup").removeRecursively();
        QDir("cammer11").removeRecursively();
        QVERIFY(QDir().mkpath("paraGroup/mould7"));
        // The group gets a copy of the current database, so the restore has a real PARAM.db to
        // work with.
        QVERIFY(QFile::copy("PARAM.db", "paraGroup/mould7/PARAM.db"));
        writeFile("paraGroup/mould7/cammer11/template.png", "group picture");
        // A second group without content, so the list has more than one entry to choose from.
        QVERIFY(QDir().mkpath("paraGroup/line2"));
        // The group and the working folder hold different contents under the same file name, which
        // shows later whether the picture was replaced.
        writeFile("cammer11/template.png", "working picture");
        QFETCH(bool, confirmed);
        auto s = screen();
        s->show();
        s->SlotToAdvance();
        // Choosing an entry in the list copies its name into the name field, as the next line
        // checks.
        membersOf(*s).groupList->setCurrentIndex(membersOf(*s).groupList->findText("mould7"));
        QCOMPARE(membersOf(*s).groupName->text(), QString("mould7"));
        // Drops the commands from building and opening the screen, so a reboot found later comes
        // from the restore.
        m_runner.runner.calls.clear();
        BoxScript boxes;
        boxes.answers = {confirmed};
        s->SlotParaGroupRestore();
        QCOMPARE(boxes.seen.value(0), messageText(MSG_CONFIRM_PARAM_GROUP_RESTORE));
        QFile picture("cammer11/template.png");
        QVERIFY(picture.open(QIODevice::ReadOnly));
        // Confirmed, the group's picture replaces the working one; cancelled, the working one is
        // untouched.
        QCOMPARE(picture.readAll(), QByteArray(confirmed ? "group picture" : "working picture"));
        // The command goes to the recording runner, which notes it here, and it must be absent
        // after Cancel.
        QCOMPARE(m_runner.runner.lines().contains("reboot"), confirmed);
        if (confirmed) {
            // The restore exchanges the database file, so the connections are opened again before
            // the records are read.
            Maintenance::reopenDatabases();
            QVERIFY(recordRemarks().contains(messageText(MSG_REC_PARAM_GROUP_RESTORED).arg("mould7")));
        }
    }
};

RUVO_TEST_MAIN(PagedScreenTest)

#include "test_pagedscreen.moc"
