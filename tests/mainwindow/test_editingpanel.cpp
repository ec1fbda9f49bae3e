// The region editing panel, its template management, the image picker and
// the help viewer on offscreen widgets with scripted camera views.

#include "app/messagetable.h"
#include "app/params/parametermanager.h"
#include "app/params/sysparams.h"
#include "inspection/cammerdetector.h"
#include "inspection/cammersingleton.h"
#include "machineio/controlport.h"
#include "mainwindow/cammerwidget.h"
#include "mainwindow/drawroiwidget.h"
#include "mainwindow/helpwidget.h"
#include "mainwindow/imagepickform.h"
#include "mainwindow/mainscreenstate.h"
#include "mainwindow/mojuwizard.h"
#include "app/sqlwritequeue.h"
#include "tests/cycle/mouldcycleaccess.h"
#include "tests/common/databaselock.h"
#include "tests/common/testsupport.h"
#include "tests/mainwindow/fakedriver.h"
#include "tests/mainwindow/mainwindowaccess.h"
#include "tests/uikit/modalhelper.h"
#include "uikit/buttons.h"
#include "uikit/messagebox.h"

#include <QButtonGroup>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include "inspection/roishapes.h"

#include <cstring>
#include <memory>

namespace {

constexpr int kW = 64;
constexpr int kH = 48;

void answerNext(const QString &text) { ModalHelper::answer(text); }

QStringList shownNames(QWidget *panel)
{
    QStringList names;
    for (QWidget *w : panel->findChildren<QWidget *>()) {
        if ((qobject_cast<QPushButton *>(w) || qobject_cast<ComboBox *>(w)) && w->parentWidget() == panel
            && w->isVisibleTo(panel))
            names << w->objectName();
    }
    names.sort();
    return names;
}

// Touches the file so that its modification time is `secondsAgo` in the past.
void age(const QString &path, int secondsAgo)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadWrite));
    QVERIFY(f.setFileTime(QDateTime::currentDateTime().addSecs(-secondsAgo), QFileDevice::FileModificationTime));
}

// Answers every modal box by its OK ("确定", or its English caption while
// English is chosen) and keeps its message, until stopped;
// shared so that a poll still pending after the test finds it stopped.
struct BoxCounter : std::enable_shared_from_this<BoxCounter> {
    QStringList texts;
    bool running = true;
    void arm()
    {
        std::shared_ptr<BoxCounter> self = shared_from_this();
        ModalHelper::whenModal([self](QWidget *box) {
            if (!self->running)
                return;
            if (auto *t = qobject_cast<tipbox *>(box))
                self->texts << t->text();
            else if (auto *wb = qobject_cast<Warnbox *>(box))
                self->texts << wb->text();
            else
                self->texts << box->objectName();
            if (QAbstractButton *ok = ModalHelper::button(box, QCoreApplication::translate("okbtn", "确定")))
                ok->click();
            self->arm();
        });
    }
};

// The remarks of the operator record, oldest first.
QStringList operatorRecords()
{
    QStringList remarks;
    // The rows queued for the file are made first.
    if (g_mainWindow && MainWindowAccess::recordStore(g_mainWindow) && !MainWindowAccess::recordStore(g_mainWindow)->queue().waitUntilDone(30000))
        return remarks;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("records-check"));
        db.setDatabaseName(QStringLiteral("RECORD.db"));
        if (db.open()) {
            QSqlQuery q(db);
            q.exec(QStringLiteral("SELECT remarks FROM RECORD ORDER BY rowid"));
            while (q.next())
                remarks << q.value(0).toString();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("records-check"));
    return remarks;
}

// Whether a warning of the region saves with that text is on the screen.
bool noteShows(const QString &text)
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *box = qobject_cast<Warnbox *>(w))
            if (box->isVisible() && box->text() == text)
                return true;
    return false;
}

// A save made is told in a notice box (title "提示", no warning triangle),
// with no warning of the saves left on the screen.
bool savedNoticeShows()
{
    if (noteShows(messageText(MSG_REGION_SAVE_WAITING)))
        return false;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *box = qobject_cast<tipbox *>(w))
            if (box->isVisible() && box->text() == messageText(MSG_REGION_SAVE_DONE))
                return true;
    return false;
}

void closeNotes()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *box = qobject_cast<Warnbox *>(w))
            if (box->isVisible() && !box->isModal())
                box->close();
        if (auto *box = qobject_cast<tipbox *>(w))
            if (box->isVisible() && !box->isModal())
                box->close();
    }
}

} // namespace

class EditingPanelTest : public QObject
{
    Q_OBJECT

    ScopedRecordingRunner m_runner;
    SysParams m_live{};
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_oldDir;
    QString m_paramFile;

    struct Scene {
        std::unique_ptr<MoJuWizard> window;
        std::unique_ptr<FakeDriver> drivers[2];
        std::unique_ptr<CammerWidget> views[2];
        std::unique_ptr<DrawROIWidget> panel;
        ~Scene()
        {
            panel.reset();
            for (auto &v : views)
                v.reset();
            if (window)
                for (CammerWidget *&v : MainWindowAccess::cameraViews(window))
                    v = nullptr;
            window.reset();
        }
    };

    // The set's first group holds one rectangle, (4,4)-(20,16), checked by
    // `func`; whatever the group held before is gone.
    static void putOneRect(CammerSingleton &live, int func)
    {
        while (live.shapes.size() < CammerSingleton::kGroups)
            live.shapes.append(QList<ROIInterface *>());
        qDeleteAll(live.shapes[0]);
        live.shapes[0].clear();
        auto *shape = new ClustomRect;
        shape->setCoords(4, 4, 20, 16);
        live.shapes[0].append(shape);
        live.regionCount[0] = 1;
        live.funcType[0] = func;
    }

    // The view's live set holds one defect rectangle, saved to PARAM.db;
    // its edits hold that and a second one, (30,20)-(40,30), not yet saved.
    static void savedRectAndOneAdded(CammerWidget &v)
    {
        putOneRect(*v.liveSingleton, FUNC_DEFECT);
        v.liveSingleton->save(ParameterManager::instance()->paramQuery);
        v.editSingleton->copyFrom(*v.liveSingleton);
        auto *added = new ClustomRect;
        added->setCoords(30, 20, 40, 30);
        v.editSingleton->shapes[0].append(added);
        v.editSingleton->regionCount[0] = 2;
    }

    std::unique_ptr<Scene> scene(int cameras = 1)
    {
        auto s = std::make_unique<Scene>();
        s->window = std::make_unique<MoJuWizard>();
        // The review's re-check reaches the verdict, which drives the
        // window's timers; a window without the monitor has none (the
        // cycle has its own).
        if (!MainWindowAccess::backlightTimer(s->window))
            MainWindowAccess::backlightTimer(s->window) = new QTimer(s->window.get());
        g_cameraCount = cameras;
        for (int c = 0; c < cameras; ++c) {
            s->drivers[c] = std::make_unique<FakeDriver>();
            s->drivers[c]->width = kW;
            s->drivers[c]->height = kH;
            s->views[c] = std::make_unique<CammerWidget>(nullptr, c, s->drivers[c].get());
            s->views[c]->resize(kW, kH);
            MainWindowAccess::cameraViews(s->window)[c] = s->views[c].get();
            s->views[c]->setEditSession(&s->window->editSession());
        }
        s->window->editSession().setSelectedCamera(0);
        s->panel = std::make_unique<DrawROIWidget>(s->window->editSession());
        return s;
    }

    // Slots 0.. of the group marked used, each filled with its own grey value.
    static void useSlots(CammerWidget &v, int g, std::initializer_list<int> slotList)
    {
        for (auto &flag : v.templateValid[g])
            flag = 0;
        v.templateCount[g] = 0;
        for (int n : slotList) {
            v.templateValid[g][size_t(n)] = 1;
            std::fill(v.templates[g][size_t(n)].begin(), v.templates[g][size_t(n)].end(), uint8_t(10 + n));
            ++v.templateCount[g];
            QVERIFY(v.SaveTemplateImage(g, n));
        }
    }

private slots:
    void initTestCase()
    {
        loadMessageTable();
        QVERIFY(TestSupport::copyFactoryDatabases());
        ParameterManager::instance()->openDatabases();
        m_paramFile = QFileInfo(QStringLiteral("PARAM.db")).absoluteFilePath();
        g_detectGroupCount = 2;
    }

    void init()
    {
        initSysParamDefaults(&m_live);
        m_live.useExternalTrigger = 0;
        m_live.passwordEnabled = 0;
        m_live.passwordForAddTemplate = 0;
        m_live.machineType = 0;
        for (int c = 0; c < 8; ++c)
            m_live.cameraEnabled[c] = 1;
        g_liveParams = &m_live;
        g_workingParams = &m_live;
        g_maxTemplateCount = 4;
        g_languageIndex = 0;
        m_dir = std::make_unique<QTemporaryDir>();
        m_oldDir = QDir::currentPath();
        QDir::setCurrent(m_dir->path());
        QDir().mkpath(QStringLiteral("cammer11"));
        QDir().mkpath(QStringLiteral("cammer12"));
    }

    void cleanup()
    {
        QDir::setCurrent(m_oldDir);
        m_dir.reset();
        g_liveParams = nullptr;
        g_workingParams = nullptr;
    }

    // The group editing starts on.
    void editableGroupRules_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("subMode");
        QTest::addColumn<bool>("group0");
        QTest::addColumn<bool>("sync");
        QTest::addColumn<int>("current");
        QTest::addColumn<bool>("review");
        QTest::addColumn<int>("expected");
        QTest::newRow("standard, product off: cavity") << 0 << 0 << false << false << 0 << false << 1;
        QTest::newRow("standard, sync: product") << 0 << 0 << true << true << 1 << false << 0;
        QTest::newRow("standard, plain") << 0 << 0 << true << false << 1 << false << 1;
        QTest::newRow("two-colour, sub-mode 1: group 2") << 1 << 1 << true << false << 0 << false << 2;
        QTest::newRow("two-colour, sub-mode 0: first station") << 1 << 0 << true << false << 3 << false << 1;
        QTest::newRow("two-colour, sync: left") << 2 << 1 << true << true << 3 << false << 2;
        QTest::newRow("two-colour, product off: cavity") << 1 << 1 << false << false << 0 << false << 3;
        QTest::newRow("review keeps the group") << 0 << 0 << false << false << 0 << true << 0;
    }
    void editableGroupRules()
    {
        QFETCH(int, type);
        QFETCH(int, subMode);
        QFETCH(bool, group0);
        QFETCH(bool, sync);
        QFETCH(int, current);
        QFETCH(bool, review);
        QFETCH(int, expected);
        m_live.machineType = type;
        m_live.machineSubMode = subMode;
        m_live.detectGroupEnabled[0] = group0;
        m_live.syncCavityWithProduct = sync;
        QCOMPARE(editableGroup(m_live, current, 4, review), expected);
    }

    // openPanel in area adjusting: the panel edits the group the rules give
    // and shows the templates of it.
    void openPanelEditsTheAllowedGroup()
    {
        m_live.detectGroupEnabled[0] = 0;
        auto s = scene();
        testAccess(s->window->cycle()).setShowMode(ShowAreaAdjusting);
        s->window->cycle()->setCurrentDetect(0);
        useSlots(*s->views[0], 1, {0, 1});
        s->panel->openPanel();
        QCOMPARE(s->window->editSession().editDetect(), 1);
        QCOMPARE(int(s->window->editSession().imageSource()), 0);
        QCOMPARE(s->panel->detectCombo->currentIndex(), 1);
        QCOMPARE(int(s->views[0]->displayFrame[0]), 10);
    }

    // What each source shows.
    void pageSwitchVisibility_data()
    {
        QTest::addColumn<int>("source");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("cameras");
        QTest::addColumn<QStringList>("shown");
        const QStringList templ = {"pComboChangeDetect", "pCButtonReturn", "pComboChangeSource", "pCButtonDrawRect",
                                   "pCButtonDrawCircle", "pCButtonDrawPloygn", "pCButtonDrawHand",
                                   "pCButtonCopyArea", "pCButtonDeleteROI", "pCButtonDeleteAllROI",
                                   "pCButtonTempLast", "pCButtonTempNext", "pCButtonTempDeleteCur"};
        QTest::newRow("template, one camera") << 0 << 3 << 1 << templ;
        QTest::newRow("template, two cameras") << 0 << 3 << 2 << (templ + QStringList{"pComboChangeCamera"});
        QTest::newRow("template in review") << 0 << 2 << 1 << (templ + QStringList{"pCButtonAutoChange"});
        QTest::newRow("live in review") << 1 << 2 << 2
                                        << QStringList{"pComboChangeSource", "pComboChangeCamera", "pCButtonAddTemp",
                                                       "pCButtonNoCheckCur", "pCButtonAutoChange", "pCButtonReCheck"};
        QTest::newRow("live adjusting") << 1 << 3 << 1 << QStringList{"pComboChangeSource", "pCButtonReturn"};
        QTest::newRow("latest NG") << 2 << 3 << 1
                                   << QStringList{"pComboChangeSource", "pComboChangeDetect", "pCButtonReturn",
                                                  "pCButtonTempLast", "pCButtonTempNext", "pCButtonAddTemp"};
        QTest::newRow("NG pictures") << 4 << 3 << 1
                                     << QStringList{"pComboChangeSource", "pComboChangeDetect", "pCButtonReturn",
                                                    "pCButtonTempLast", "pCButtonTempNext"};
        QTest::newRow("closed") << -1 << 0 << 2 << QStringList{};
    }
    void pageSwitchVisibility()
    {
        QFETCH(int, source);
        QFETCH(int, mode);
        QFETCH(int, cameras);
        QFETCH(QStringList, shown);
        auto s = scene(cameras);
        testAccess(s->window->cycle()).setShowMode(ShowMode(mode));
        s->window->editSession().setImageSource(source);
        s->panel->SlotChangePage();
        shown.sort();
        QCOMPARE(shownNames(s->panel.get()), shown);
    }

    // In NG review leaving the live picture sets the alarm output idle;
    // going back to live does not touch it.
    void reviewNonLiveSourceSetsOutput2Idle()
    {
        TestSupport::writeSiteSettings("{\"serialPort\": \"/nonexistent/ttyIO\"}");
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("cannot open serial port"));
        ControlPort port;
        g_controlPort = &port;
        auto s = scene();
        s->window->cycle()->setPort(&port);
        testAccess(s->window->cycle()).setShowMode(ShowNgReview);
        port.SetOutput(2, false);
        port.ApplyOutputs();
        const bool idle = port.GetIO(true, 2);
        port.SetOutput(2, true);
        port.ApplyOutputs();
        QVERIFY(port.GetIO(true, 2) != idle);
        s->panel->SlotChangeSource(1);
        QVERIFY(port.GetIO(true, 2) != idle);
        s->panel->SlotChangeSource(3);
        QCOMPARE(port.GetIO(true, 2), idle);
        port.SetOutput(2, true);
        port.ApplyOutputs();
        s->panel->SlotChangeSource(1);
        QVERIFY(port.GetIO(true, 2) != idle);
        g_controlPort = nullptr;
    }

    // Paging visits only used slots and wraps both ways.
    void templatePagingWrapsOverValidSlots()
    {
        auto s = scene();
        CammerWidget &v = *s->views[0];
        testAccess(s->window->cycle()).setShowMode(ShowAreaAdjusting);
        s->window->editSession().setEditDetect(1);
        useSlots(v, 1, {0, 1, 3});
        s->window->editSession().setImageSource(RegionEditSession::TemplateSource);
        v.templateIndex = 3;
        s->panel->SlotTempNext();
        QCOMPARE(v.templateIndex, 0);
        s->panel->SlotTempLast();
        QCOMPARE(v.templateIndex, 3);
        QCOMPARE(int(v.displayFrame[0]), 13);
        s->panel->SlotTempLast();
        QCOMPARE(v.templateIndex, 1);
        QCOMPARE(int(v.displayFrame[0]), 11);
    }

    // Deleting slot 1 of 0..2 removes its file, shows slot 2 and records
    // camera 1 and template 2; slot 0 and an empty slot are never taken off.
    void deleteCurrentTemplate()
    {
        auto s = scene();
        CammerWidget &v = *s->views[0];
        s->window->editSession().setEditDetect(1);
        useSlots(v, 1, {0, 1, 2});
        s->window->editSession().setImageSource(RegionEditSession::TemplateSource);
        v.templateIndex = 1;
        answerNext(QStringLiteral("确定"));
        s->panel->SlotTempDeleteCur();
        QVERIFY(!QFile::exists(v.templateFileName(1, 1)));
        QCOMPARE(v.templateCount[1], 2);
        QCOMPARE(v.templateIndex, 2);
        QVERIFY(s->window->editSession().retrainDue(0));

        v.templateIndex = 0;
        ModalHelper::whenModal([](QWidget *m) { m->close(); });
        s->panel->SlotTempDeleteCur();
        QVERIFY(QFile::exists(v.templateFileName(1, 0)));

        // The picker's row of an empty slot: nothing to delete, the count stays.
        s->panel->SlotTempList(1);
        answerNext(QStringLiteral("确定"));
        s->panel->SlotTempDeleteCur();
        QCOMPARE(v.templateCount[1], 2);
    }

    // Added from the live NG view: the slot is filled from the live frame,
    // written, trained (aside, asked for at once) and left out of the
    // re-check.
    void addedFromLiveTrainsAtOnce()
    {
        auto s = scene();
        CammerWidget &v = *s->views[0];
        testAccess(s->window->cycle()).setShowMode(ShowNgReview);
        s->window->cycle()->setCurrentDetect(1);
        useSlots(v, 1, {0});
        v.ignoreMasks[1].assign(size_t(v.pixelCount), 0);
        v.cameraOk = false;
        g_input1Released = true;
        s->window->editSession().setImageSource(RegionEditSession::LiveSource);
        std::fill(v.compensatedFrame.begin(), v.compensatedFrame.end(), uint8_t(77));
        testAccess(s->window->cycle()).setPictureState(0, 1, PictureNgHeld);
        v.detector->groupMasks[1].release();
        answerNext(QStringLiteral("确定"));
        s->panel->SlotAddTemp();
        QCOMPARE(v.templateCount[1], 2);
        QCOMPARE(int(v.templates[1][1][5]), 77);
        QVERIFY(QFile::exists(v.templateFileName(1, 1)));
        QTRY_VERIFY(!v.detector->groupMasks[1].empty());
        QVERIFY(v.ngHandled[1]);
        QCOMPARE(s->window->cycle()->pictureState(0, 1), PictureNgAddedAsTemplate);
        QVERIFY(!s->window->editSession().retrainDue(0));
    }

    // Adding with every slot in use replaces the oldest file other than slot 0.
    void addWhenFullReplacesOldestButSlot0()
    {
        auto s = scene();
        CammerWidget &v = *s->views[0];
        useSlots(v, 1, {0, 1, 2, 3});
        age(v.templateFileName(1, 0), 400);
        age(v.templateFileName(1, 1), 100);
        age(v.templateFileName(1, 2), 300);
        age(v.templateFileName(1, 3), 200);
        QCOMPARE(v.TakeNewTemplateSlot(1), 2);
        QCOMPARE(v.templateCount[1], 4);
    }

    // Picker rows per machine type and camera count.
    void pickerButtonCounts_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("cameras");
        QTest::addColumn<int>("cameraButtons");
        QTest::addColumn<int>("groupButtons");
        QTest::newRow("standard, two cameras") << 0 << 2 << 3 << 2;
        QTest::newRow("two-colour, one camera") << 1 << 1 << 2 << 4;
        QTest::newRow("turntable, three cameras") << 2 << 3 << 4 << 4;
        QTest::newRow("unknown type") << 5 << 1 << 2 << 0;
    }
    void pickerButtonCounts()
    {
        QFETCH(int, type);
        QFETCH(int, cameras);
        QFETCH(int, cameraButtons);
        QFETCH(int, groupButtons);
        m_live.machineType = type;
        g_cameraCount = cameras;
        ImagePickForm picker(800);
        QCOMPARE(picker.sourcePanel->sourceGroup->buttons().size(), 5);
        QCOMPARE(picker.sourcePanel->cameraGroup->buttons().size(), cameraButtons);
        QCOMPARE(picker.sourcePanel->detectGroup->buttons().size(), groupButtons);
        QVERIFY(picker.sourcePanel->findChild<QPushButton *>("camera_btn_all"));
        // Ids without a button change nothing.
        picker.setCamera(cameras + 1);
        picker.setCamera(-1);
        QCOMPARE(picker.sourcePanel->camera, 0);
        picker.setCamera(cameras);
        QCOMPARE(picker.sourcePanel->camera, cameras);
    }

    // NG pictures newest first, file names only; templates in slot order
    // with their times, and a row carries its slot.
    void pickerLists()
    {
        g_cameraCount = 1;
        QDir().mkpath("alarmimage/camera1/detect2/NG");
        QImage(4, 4, QImage::Format_RGB32).save("alarmimage/camera1/detect2/NG/a.jpg");
        QImage(4, 4, QImage::Format_RGB32).save("alarmimage/camera1/detect2/NG/b.jpg");
        age("alarmimage/camera1/detect2/NG/a.jpg", 100);
        for (int n : {0, 2, 10})
            QImage(4, 4, QImage::Format_Indexed8).save(QStringLiteral("cammer12/template%1.bmp").arg(n));
        QFile("cammer12/template02.bmp").open(QIODevice::WriteOnly);

        ImagePickForm picker(800);
        MainScreenValues state;
        state.edit = 1;
        setMainScreenState(&state);
        QList<int> rows;
        connect(&picker, &ImagePickForm::imageChange, this, [&rows](int id) { rows << id; });
        picker.setDetect(1);
        picker.setSource(4);
        QCOMPARE(picker.listPanel->model->entries, (QStringList{"b.jpg", "a.jpg"}));
        picker.setSource(1);
        QVERIFY(picker.listPanel->isHidden());
        QVERIFY(picker.sourcePanel->detectCaption->isHidden());
        picker.setSource(0);
        QVERIFY(!picker.listPanel->isHidden());
        const QStringList entries = picker.listPanel->model->entries;
        QCOMPARE(entries.size(), 3);
        QVERIFY(entries[0].startsWith("template0.bmp "));
        QVERIFY(entries[1].startsWith("template2.bmp "));
        QVERIFY(entries[2].startsWith("template10.bmp "));
        QVERIFY(QRegularExpression("^template10\\.bmp \\d{4}-\\d\\d-\\d\\d \\d\\d\\.\\d\\d\\.\\d\\d$")
                    .match(entries[2]).hasMatch());
        QListView *view = picker.listPanel->listView;
        emit view->clicked(picker.listPanel->model->index(2));
        QCOMPARE(rows, QList<int>{10});
        setMainScreenState(nullptr);
    }

    // Ten pages turn round both ways; the alarm page is the seventh file.
    void helpPagesWrap()
    {
        QDir().mkpath("help");
        for (int k = 0; k < 10; ++k) {
            QImage page(40, 30, QImage::Format_RGB32);
            page.fill(qRgb(k * 20, 0, 0));
            page.save(QStringLiteral("help/p%1.png").arg(k));
        }
        HelpWidget help;
        QCOMPARE(help.pageCount, 10);
        g_helpPage = 9;
        help.SlotNext();
        QCOMPARE(g_helpPage, 0);
        help.SlotLast();
        QCOMPARE(g_helpPage, 9);
        help.SlotAlarm();
        QCOMPARE(g_helpPage, 6);
        QCOMPARE(help.pages[6]->toImage().pixel(35, 25) & 0xFFFFFF, QRgb(qRgb(120, 0, 0) & 0xFFFFFF));
    }

    // No pages (English folder missing): turning changes nothing and
    // painting the alarm page paints only the band.
    void helpWithoutPages()
    {
        g_languageIndex = 1;
        QDir().mkpath("help");
        QImage(4, 4, QImage::Format_RGB32).save("help/p0.png");
        HelpWidget help;
        QCOMPARE(HelpWidget::folderFor(1), QStringLiteral("./help-en/"));
        QCOMPARE(help.pageCount, 0);
        g_helpPage = 0;
        help.SlotNext();
        help.SlotLast();
        QCOMPARE(g_helpPage, 0);
        help.SlotAlarm();
        help.resize(700, 100);
        const QImage shot = help.grab().toImage();
        QCOMPARE(shot.pixel(628, 68) & 0xFFFFFF, QColor(Qt::gray).rgb() & 0xFFFFFF);
        g_languageIndex = 0;
    }

    // One moved region: one question, one record, the row in PARAM.db
    // changed and read back by a fresh set as by the next start.
    void savingAMovedRegionLogsOnceAndSurvivesARestart()
    {
        auto s = scene();
        CammerWidget &v = *s->views[0];
        QVERIFY(createRecordDatabase() || QFile::exists(QStringLiteral("RECORD.db")));
        CammerSingleton &live = *v.liveSingleton;
        putOneRect(live, FUNC_BLOB);
        live.paramA[0] = 0x2010;
        live.save(ParameterManager::instance()->paramQuery);
        v.editSingleton->copyFrom(live);
        v.editSingleton->shapes[0][0]->translate(5, 3);
        const int before = operatorRecords().size();

        auto boxes = std::make_shared<BoxCounter>();
        boxes->arm();
        s->panel->SlotSaveData();
        boxes->running = false;
        QCOMPARE(boxes->texts.size(), 1);
        QVERIFY(boxes->texts[0].contains(QStringLiteral("是否保存参数的修改？")));
        // The change is recorded once the file has it.
        QTRY_COMPARE(operatorRecords().mid(before).size(), 1);
        const QStringList records = operatorRecords().mid(before);
        QVERIFY(records[0].startsWith(QStringLiteral("1号相机成品检测修改了")));
        QVERIFY(records[0].endsWith(QStringLiteral("，检测位置被修改")));
        QVERIFY(live.equals(*v.editSingleton));
        QVERIFY(!s->window->editSession().retrainDue(0));

        // The file is written off the screen's thread.
        QVERIFY(SqlWriteQueue::waitUntilAllDone(30000));
        CammerSingleton reread(0);
        reread.load(ParameterManager::instance()->paramQuery, &v);
        QCOMPARE(reread.regionCount[0], 1);
        QVERIFY(reread.shapes[0][0]->equals(v.editSingleton->shapes[0][0]));
        QCOMPARE(reread.shapes[0][0]->left(), 9);

        // Saving again with nothing changed asks nothing.
        s->panel->SlotSaveData();
        QCOMPARE(operatorRecords().size(), before + 1);
    }

    // Another program holding PARAM.db (an engineer's sqlite3 in BEGIN
    // EXCLUSIVE): the save returns while the file is still held, the new
    // region is in force, the operator is told that it waits, and once the
    // file is free it is written whole, count and row.
    void aSaveWhilePARAMdbIsHeldDoesNotWaitAndIsMadeAfterwards()
    {
        auto s = scene();
        CammerWidget &v = *s->views[0];
        QVERIFY(createRecordDatabase() || QFile::exists(QStringLiteral("RECORD.db")));
        CammerSingleton &live = *v.liveSingleton;
        savedRectAndOneAdded(v);
        const ROIInterface *added = v.editSingleton->shapes[0][1];

        const int before = operatorRecords().size();
        DatabaseLock lock(m_paramFile, 4);
        QVERIFY(lock.taken());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("PARAM.db: writes are waiting, the database is busy: "));
        QTest::ignoreMessage(QtInfoMsg, QRegularExpression("PARAM.db: writes through again after"));
        auto boxes = std::make_shared<BoxCounter>();
        boxes->arm();
        s->panel->SlotSaveData();
        boxes->running = false;
        QVERIFY2(DatabaseLock::refused(m_paramFile), "the save waited for the other program");
        QCOMPARE(boxes->texts.size(), 1);
        QCOMPARE(live.regionCount[0], 2);
        QVERIFY(live.equals(*v.editSingleton));
        QTRY_VERIFY(noteShows(messageText(MSG_REGION_SAVE_WAITING)));
        // Not in the record while the file does not have it: a stop or a
        // kill now would leave the old regions and no record of new ones.
        QCOMPARE(operatorRecords().size(), before);

        QVERIFY(lock.released());
        QVERIFY(SqlWriteQueue::waitUntilAllDone(30000));
        QTRY_VERIFY(savedNoticeShows());
        closeNotes();
        const QStringList records = operatorRecords().mid(before);
        QCOMPARE(records.size(), 1);
        QVERIFY2(records[0].startsWith(QStringLiteral("1号相机成品检测增加了")), qPrintable(records[0]));
        CammerSingleton reread(0);
        reread.load(ParameterManager::instance()->paramQuery, &v);
        QCOMPARE(reread.regionCount[0], 2);
        QVERIFY(reread.shapes[0][1]->equals(added));
    }

    // Another program changed the region the operator edits (and a group he
    // does not): the save is not made and the operator is told, the edit
    // stays in force, and saving again writes it over the file's region,
    // still leaving the other group as that program set it.
    void aRegionAnotherProgramChangedIsReportedNotOverwritten()
    {
        auto s = scene();
        CammerWidget &v = *s->views[0];
        QVERIFY(createRecordDatabase() || QFile::exists(QStringLiteral("RECORD.db")));
        CammerSingleton &live = *v.liveSingleton;
        putOneRect(live, FUNC_DEFECT);
        live.save(ParameterManager::instance()->paramQuery);
        v.editSingleton->copyFrom(live);
        const QString ours = TestSupport::firstColumn(m_paramFile, QStringLiteral("SELECT value FROM cammer0 WHERE name = 'ROI0-0'")).value(0);
        QVERIFY2(ours.endsWith(QStringLiteral(" 4 4 20 16")), qPrintable(ours));
        const QString theirs = QStringLiteral("3 25 100 0 1 0 0 5 5 25 25");
        const QString theirGroup = QStringLiteral("0 9 0 0 0 0 0 0 0");
        QCOMPARE(TestSupport::firstColumn(m_paramFile, QStringLiteral("UPDATE cammer0 SET value = '%1' WHERE name = 'ROI0-0'").arg(theirs)), QStringList());
        QCOMPARE(TestSupport::firstColumn(m_paramFile, QStringLiteral("UPDATE cammer0 SET value = '%1' WHERE name = 'detect1'").arg(theirGroup)), QStringList());
        const auto row = [this](const char *name) {
            return TestSupport::firstColumn(m_paramFile, QStringLiteral("SELECT value FROM cammer0 WHERE name = '%1'").arg(QLatin1String(name)));
        };
        v.editSingleton->shapes[0][0]->setCoords(8, 8, 24, 20);
        const int before = operatorRecords().size();

        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("table cammer0, groups 0 .*not saved, another program changed groups 0 "));
        auto boxes = std::make_shared<BoxCounter>();
        boxes->arm();
        s->panel->SlotSaveData();
        boxes->running = false;
        QVERIFY(SqlWriteQueue::waitUntilAllDone(30000));
        const QString told = messageText(MSG_REGION_SAVE_CHANGED_ELSEWHERE).arg(1).arg(messageText(MSG_PRODUCT));
        QTRY_VERIFY(noteShows(told));
        closeNotes();
        QCOMPARE(row("ROI0-0"), QStringList{theirs});
        QCOMPARE(operatorRecords().mid(before).size(), 2);
        QCOMPARE(operatorRecords().last(), told);
        QVERIFY(live.equals(*v.editSingleton));
        QCOMPARE(live.shapes[0][0]->left(), 8);

        auto again = std::make_shared<BoxCounter>();
        again->arm();
        s->panel->SlotSaveData();
        again->running = false;
        QCOMPARE(again->texts, QStringList{QStringLiteral("是否保存参数的修改？")});
        QVERIFY(SqlWriteQueue::waitUntilAllDone(30000));
        // The save the operator was told of is made now, and says so.
        QTRY_VERIFY(savedNoticeShows());
        closeNotes();
        QCOMPARE(operatorRecords().last(), messageText(MSG_REGION_SAVE_DONE));
        QCOMPARE(row("ROI0-0"), QStringList{ours.chopped(9) + QStringLiteral("8 8 24 20")});
        QCOMPARE(row("detect1"), QStringList{theirGroup});

        // Saved: nothing is due any more.
        auto after = std::make_shared<BoxCounter>();
        after->arm();
        s->panel->SlotSaveData();
        after->running = false;
        QCOMPARE(after->texts, QStringList());
    }

    // In English the save question and the records are English throughout,
    // down to the names of the checks the panel itself words.
    void saveInEnglish_data()
    {
        QTest::addColumn<int>("func");
        QTest::addColumn<QString>("name");
        QTest::newRow("defect") << int(FUNC_DEFECT) << QStringLiteral("Defect");
        QTest::newRow("angle correction") << int(FUNC_ANGLE) << QStringLiteral("Angle correction");
    }
    void saveInEnglish()
    {
        QFETCH(int, func);
        QFETCH(QString, name);
        g_languageIndex = 1;
        auto s = scene();
        CammerWidget &v = *s->views[0];
        QVERIFY(createRecordDatabase() || QFile::exists(QStringLiteral("RECORD.db")));
        CammerSingleton &live = *v.liveSingleton;
        putOneRect(live, func);
        v.editSingleton->copyFrom(live);
        qDeleteAll(v.editSingleton->shapes[0]);
        v.editSingleton->shapes[0].clear();
        v.editSingleton->regionCount[0] = 0;
        const int before = operatorRecords().size();

        auto boxes = std::make_shared<BoxCounter>();
        boxes->arm();
        s->panel->SlotSaveData();
        boxes->running = false;
        QVERIFY(SqlWriteQueue::waitUntilAllDone(30000));
        QTRY_VERIFY(operatorRecords().size() > before);
        const QStringList records = operatorRecords().mid(before);
        s.reset();
        g_languageIndex = 0;
        RegionEditSession idle(nullptr);
        DrawROIWidget back(idle);  // the captions follow the language again
        QCOMPARE(boxes->texts, QStringList{QStringLiteral("Save the parameter changes?")});
        QCOMPARE(records.size(), 1);
        QVERIFY2(records[0].endsWith(QStringLiteral(", function is ") + name), qPrintable(records[0]));
        QVERIFY2(!records[0].contains(QRegularExpression(QStringLiteral("[\\x{4e00}-\\x{9fff}]"))),
                 qPrintable(records[0]));
    }

    // Skipping for all cameras: one record, the held pictures go to
    // "skipped", the review ends, and no camera is evaluated again.
    void skippingAllCamerasWritesOneRecord()
    {
        auto s = scene(2);
        QVERIFY(createRecordDatabase() || QFile::exists(QStringLiteral("RECORD.db")));
        MoJuWizard &w = *s->window;
        testAccess(w.cycle()).setShowMode(ShowNgReview);
        w.cycle()->setCurrentDetect(0);
        w.editSession().setSelectedCamera(2);
        w.editSession().setImageSource(RegionEditSession::LiveSource);
        g_input1Released = true;
        testAccess(w.cycle()).setPictureState(0, 0, PictureNgHeld);
        testAccess(w.cycle()).setPictureState(1, 0, PictureNgHeld);
        s->views[0]->cameraOk = false;
        // As the review opened them: edit copies equal to the live sets.
        for (auto &v : s->views)
            v->editSingleton->copyFrom(*v->liveSingleton);
        const int before = operatorRecords().size();
        auto boxes = std::make_shared<BoxCounter>();
        boxes->arm();
        s->panel->SlotNoCheckCur();
        boxes->running = false;
        QCOMPARE(boxes->texts, QStringList{messageText(MSG_CONFIRM_SKIP_MOLD_ALL_CAMERAS)});
        const QStringList records = operatorRecords().mid(before);
        QCOMPARE(records, QStringList{messageText(MSG_REC_MOLD_SKIPPED_ALL_CAMERAS)});
        QCOMPARE(w.cycle()->pictureState(0, 0), PictureNgSkipped);
        QCOMPARE(w.cycle()->pictureState(1, 0), PictureNgSkipped);
        QCOMPARE(int(w.editSession().imageSource()), -1);
        QVERIFY(s->views[0]->cameraOk);
        QCOMPARE(w.cycle()->pendingCameras(0), 0);
        QVERIFY(w.cycle()->showMode() != ShowNgReview);
    }

    // Saved NG pictures page newest first and wrap both ways.
    void recordPagingWrapsWithItsCaption()
    {
        auto s = scene();
        MoJuWizard &w = *s->window;
        QDir().mkpath(QStringLiteral("ng"));
        const QStringList names = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
        for (int i = 0; i < names.size(); ++i) {
            const QString path = QStringLiteral("ng/%1.jpg").arg(names[i]);
            QImage img(8, 8, QImage::Format_RGB32);
            img.fill(Qt::red);
            QVERIFY(img.save(path));
            age(path, 100 * (i + 1));  // "a" is the newest
        }
        MainWindowAccess::alarmDirs(&w)[0][0][0] = QDir(QStringLiteral("ng"));
        w.editSession().setEditDetect(0);
        testAccess(w.cycle()).setShowMode(ShowAreaAdjusting);
        QSignalSpy captions(s->panel.get(), &DrawROIWidget::recentNgImg);
        s->panel->SetSourceIndex(4);
        QCOMPARE(captions.last().at(0).toString(), QStringLiteral("NG记录共3张图片 当前为第1张 a"));
        QVERIFY(!s->panel->recordImage.isNull());
        s->panel->SlotTempLast();
        QCOMPARE(captions.last().at(0).toString(), QStringLiteral("NG记录共3张图片 当前为第3张 c"));
        s->panel->SlotTempNext();
        QCOMPARE(captions.last().at(0).toString(), QStringLiteral("NG记录共3张图片 当前为第1张 a"));
        s->panel->SlotTempList(1);
        QCOMPARE(captions.last().at(0).toString(), QStringLiteral("NG记录共3张图片 当前为第2张 b"));

        MainWindowAccess::alarmDirs(&w)[0][0][1] = QDir(QStringLiteral("empty-ok"));
        s->panel->SetSourceIndex(3);
        QCOMPARE(captions.last().at(0).toString(), QStringLiteral("OK记录共0张图片"));
        const int count = captions.size();
        s->panel->SlotTempNext();
        QCOMPARE(captions.size(), count);
    }

    // The panel's help starts at the alarm page.
    void panelHelpStartsAtAlarmPage()
    {
        auto s = scene();
        MainWindowAccess::helpViewer(s->window) = new HelpWidget(s->window.get());
        g_helpPage = 2;
        s->panel->SlotHelp();
        QCOMPARE(g_helpPage, 6);
        QVERIFY(!MainWindowAccess::helpViewer(s->window)->isHidden());
    }

    // Last: the window's stop closes PARAM.db. A stop while a region save
    // waits for PARAM.db: a save the stop's wait sees made is recorded
    // before the databases close; one still held up leaves no record of
    // its regions, and the stop's line counts it.
    void aStopRecordsOnlyTheRegionSaveItSawMade_data()
    {
        QTest::addColumn<int>("heldSeconds");
        QTest::addColumn<bool>("made");
        QTest::newRow("freed during the stop") << 1 << true;
        QTest::newRow("still held") << 5 << false;
    }
    void aStopRecordsOnlyTheRegionSaveItSawMade()
    {
        QFETCH(int, heldSeconds);
        QFETCH(bool, made);
        auto s = scene();
        CammerWidget &v = *s->views[0];
        QVERIFY(createRecordDatabase() || QFile::exists(QStringLiteral("RECORD.db")));
        savedRectAndOneAdded(v);
        const int before = operatorRecords().size();

        DatabaseLock lock(m_paramFile, heldSeconds);
        QVERIFY(lock.taken());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("PARAM.db: writes are waiting, the database is busy: "));
        if (made)
            QTest::ignoreMessage(QtInfoMsg, QRegularExpression("PARAM.db: writes through again after"));
        auto boxes = std::make_shared<BoxCounter>();
        boxes->arm();
        s->panel->SlotSaveData();
        boxes->running = false;
        QVERIFY(DatabaseLock::refused(m_paramFile));
        const QString done = s->window->shutDown();
        QCOMPARE(done.contains(QStringLiteral("region saves 1")), !made);
        const QStringList records = operatorRecords().mid(before);
        QCOMPARE(records.size(), made ? 1 : 0);
        if (made)
            QVERIFY2(records[0].startsWith(QStringLiteral("1号相机成品检测增加了")), qPrintable(records[0]));
        closeNotes();
        // The next row's window reads the file again.
        QSqlDatabase param = QSqlDatabase::database(QStringLiteral("dbIn"), false);
        param.setDatabaseName(m_paramFile);
        QVERIFY(param.open());
        ParameterManager::instance()->paramQuery = QSqlQuery(param);
    }
};

QTEST_MAIN(EditingPanelTest)
#include "test_editingpanel.moc"
