// The detection cycle of the monitor: machine inputs from a board simulator
// start cycles, the two simulated cameras' pictures are inspected with
// regions taught on them (a dark-spot region over a part that is missing in
// the defect picture), and the machine outputs, counters, Modbus registers,
// pictures, result rows and the operator record are checked. Delays, the
// debounce, re-checks and output pulses are stepped by calling the timers'
// slots, so no case waits on a clock longer than it must.

#include "camera/cameradriverbase.h"
#include "camera/simulatecamera.h"
#include "inspection/cammerdetector.h"
#include "inspection/cammersingleton.h"
#include "inspection/inspectionsink.h"
#include "inspection/referencebuilds.h"
#include "machineio/modbusserver.h"
#include "mainwindow/camerareportform.h"
#include "mainwindow/camerawgtbox.h"
#include "mainwindow/cammerwidget.h"
#include "mainwindow/drawroiwidget.h"
#include "mainwindow/savefialimagethread.h"
#include "mainwindow/windowinspectionsink.h"
#include "app/sqlwritequeue.h"
#include "records/statisticsdata.h"
#include "records/temperaturechartdata.h"
#include "tests/cycle/mouldcycleaccess.h"
#include "tests/mainwindow/mainwindowaccess.h"
#include "tests/mainwindow/modbusclient.h"
#include "tests/mainwindow/monitorfixture.h"
#include "uikit/edit.h"
#include "uikit/inputbox.h"
#include "uikit/messagebox.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QDir>
#include <QFileInfo>
#include <QDirIterator>
#include <QRegularExpression>

#include <modbus/modbus.h>

#include <algorithm>
#include <cstring>

// Input words a board reports, each held for that many ms.
using BoardReports = QList<QPair<int, int>>;

namespace {

// Counts the evaluations of each camera and group on their way to the
// publisher.
class CountingSink : public WindowInspectionSink
{
public:
    QMap<QPair<int, int>, int> evaluations;
    // While set: every call handed on, in order, with what it carries.
    QStringList *log = nullptr;
    void detectResult(const QString &key, const DetectionResultRecord &record) override
    {
        evaluations[qMakePair(record.camera, record.group)] += 1;
        if (log) {
            QString text = QStringLiteral("detect %1 %2 %3 ok=%4").arg(key).arg(record.camera).arg(record.group).arg(record.ok);
            for (auto it = record.regions.cbegin(); it != record.regions.cend(); ++it)
                text += QStringLiteral(" [%1 %2 %3 %4 %5 %6 %7 %8]")
                            .arg(it.key())
                            .arg(it->region)
                            .arg(it->kind)
                            .arg(it->value)
                            .arg(it->lower)
                            .arg(it->upper)
                            .arg(it->extra)
                            .arg(it->cameraOk);
            *log << text;
        }
        WindowInspectionSink::detectResult(key, record);
    }
    void setCurrentRecord(const ResultRecord &r) override
    {
        if (log) {
            QString details;
            for (const QList<int> &d : r.regionDetails)
                for (int v : d)
                    details += QString::number(v) + QLatin1Char(',');
            QString results;
            for (int v : r.regionResults)
                results += QString::number(v) + QLatin1Char(',');
            *log << QStringLiteral("current %1 %2 %3 %4 %5 %6 start=%7")
                        .arg(r.camera)
                        .arg(r.group)
                        .arg(r.result)
                        .arg(details, results, r.description)
                        .arg(r.roundStart.toMSecsSinceEpoch());
        }
        WindowInspectionSink::setCurrentRecord(r);
    }
    void appendTemperaturePoints() override
    {
        if (log)
            *log << QStringLiteral("points");
        WindowInspectionSink::appendTemperaturePoints();
    }
    void insertRecord() override
    {
        if (log)
            *log << QStringLiteral("insert");
        WindowInspectionSink::insertRecord();
    }
    void addTemperatureValue(int value) override
    {
        if (log)
            *log << QStringLiteral("temperature %1").arg(value);
        WindowInspectionSink::addTemperatureValue(value);
    }
    void insertOperatorRecord(const QString &text) override
    {
        if (log)
            *log << QStringLiteral("record ") + text;
        WindowInspectionSink::insertOperatorRecord(text);
    }
};

// Closes (or answers) every modal box that comes up while it runs, and
// notes what each one was.
class ModalWatch
{
public:
    QStringList seen;
    std::function<void(QWidget *)> action;

    explicit ModalWatch(std::function<void(QWidget *)> onModal = {})
        : action(std::move(onModal))
    {
        timer.setInterval(20);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal || !modal->isVisible() || handled.contains(modal))
                return;
            handled << modal;
            seen << describe(modal);
            if (action)
                action(modal);
            if (modal->isVisible())
                modal->close();
        });
        timer.start();
    }

    static QString describe(QWidget *modal)
    {
        if (auto *box = qobject_cast<Warnbox *>(modal))
            return box->text();
        if (auto *box = qobject_cast<tipbox *>(modal))
            return box->text();
        return modal->objectName();
    }

private:
    QTimer timer;
    QList<QPointer<QWidget>> handled;
};

constexpr int kDark = 60;       // grey level up to which a pixel is dark
constexpr int kDarkArea = 500;  // dark pixels a region tolerates

// Parts of the sample moulds: present in both pictures, or missing in the
// defect picture (template1). Inside the parts, away from their dark details.
const QRect kCamera1KeptPart(QPoint(460, 290), QPoint(680, 450));
const QRect kCamera1MissingPart(QPoint(850, 620), QPoint(1070, 780));
const QRect kCamera2KeptPart(QPoint(1305, 280), QPoint(1345, 400));
const QRect kCamera2MissingPart(QPoint(1305, 680), QPoint(1345, 800));

QByteArray countFile()
{
    QFile f(QStringLiteral("count.txt"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList countFields()
{
    return QString::fromLatin1(countFile()).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// Each picture as its name and write time: the writer names pictures to the
// second, so one written again within that second is still seen as new.
QStringList pictures(const QString &folder)
{
    QStringList entries;
    for (const QFileInfo &file : QDir(folder).entryInfoList({QStringLiteral("*.jpg")}, QDir::Files))
        entries << file.fileName() + QLatin1Char('@') + QString::number(file.lastModified().toMSecsSinceEpoch());
    return entries;
}

// Pictures written since `before` was listed (the writer prunes the oldest,
// so the count alone says nothing once a folder is full).
int newPictures(const QString &folder, const QStringList &before)
{
    int n = 0;
    for (const QString &name : pictures(folder))
        n += before.contains(name) ? 0 : 1;
    return n;
}

QString pictureFolder(int camera, int group, bool ok)
{
    return QStringLiteral("alarmimage/camera%1/detect%2/%3").arg(camera + 1).arg(group + 1).arg(ok ? "OK" : "NG");
}

// Rows of res_report as "camera|group|result", oldest first.
QStringList resultRows()
{
    QStringList rows;
    // The rows queued for the file are made first.
    if (!resultsWriteQueue().waitUntilDone(30000))
        return rows;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("resultcheck"));
        db.setDatabaseName(QStringLiteral("ResStatistics.db"));
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(QStringLiteral("SELECT idx_camera, idx_detect, result FROM res_report ORDER BY idx")))
                while (q.next())
                    rows << QStringLiteral("%1|%2|%3").arg(q.value(0).toInt()).arg(q.value(1).toInt()).arg(q.value(2).toInt());
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("resultcheck"));
    return rows;
}

QString lastRecord()
{
    const QStringList rows =
        MonitorFixture::recordRows(QStringLiteral("SELECT remarks FROM RECORD ORDER BY rowid DESC LIMIT 1"));
    return rows.value(0);
}

// A streaming camera as the vendor drivers hand frames over: a frame counts
// as new once, when the producer has published it and no grab took it yet.
class StreamingStandIn : public SimulateCamera
{
public:
    FrameHandover frames;
    int cameraType() override { return CAMERA_VISIBLE; }
    bool grabFrame(uchar *destination) override { return frames.take(destination); }
};

// Puts the views' own drivers back however a case ends.
struct DriverSwap {
    QList<QPair<CammerWidget *, CameraInterface *>> saved;
    void put(CammerWidget *view, CameraInterface *driver)
    {
        saved << qMakePair(view, view->driver);
        view->driver = driver;
    }
    ~DriverSwap()
    {
        for (const auto &s : saved)
            s.first->driver = s.second;
    }
};

// Clicks "确定" on every modal box while it runs.
ModalWatch *confirmingBoxes()
{
    return new ModalWatch([](QWidget *modal) {
        if (QAbstractButton *ok = ModalHelper::button(modal, QStringLiteral("确定")))
            ModalHelper::click(ok);
    });
}

// The figures each store holds: the production counters of the main screen,
// Modbus totals and camera 1's counters, the statistics dialog's cycles of
// today, and camera 1's hourly statistics rows summed over its groups.
struct Figures {
    int total = 0, ng = 0;
    int modbusTotal = 0, modbusNg = 0;
    int camera1Total = 0, camera1Ng = 0;
    int dialogCycles = 0, dialogNg = 0;
    int hourlyOk = 0, hourlyNg = 0;

    static Figures read(int modbusPort)
    {
        Figures f;
        f.total = g_mainWindow->cycle()->counters().total;
        f.ng = g_mainWindow->cycle()->counters().ng;
        ModbusClient client(modbusPort);
        const QVector<quint16> r = client.read(50, 10);
        if (r.size() == 10) {
            f.modbusTotal = int((quint32(r[0]) << 16) | r[1]);
            f.modbusNg = int((quint32(r[2]) << 16) | r[3]);
            f.camera1Total = int((quint32(r[6]) << 16) | r[7]);
            f.camera1Ng = int((quint32(r[8]) << 16) | r[9]);
        }
        TemperatureChartData *data = TemperatureChartData::instance();
        data->resultMode = 0;
        ChartQuery today;
        today.from = QDateTime(QDate::currentDate(), QTime(0, 0));
        today.to = QDateTime(QDate::currentDate(), QTime(23, 59, 59, 999));
        data->setQuery(today);
        data->makeTodayLabels();
        data->countResults();
        f.dialogCycles = data->roundCount;
        f.dialogNg = data->ngRoundCount;
        for (int g = 0; g < 2; ++g) {
            const StatisticsCounts &rec = StatisticsData::record(g_statisticsData->live, 0, g);
            for (int v : rec.value1)
                f.hourlyOk += v;
            for (int v : rec.value2)
                f.hourlyNg += v;
        }
        return f;
    }
    QList<int> minus(const Figures &b) const
    {
        return {total - b.total, ng - b.ng, modbusTotal - b.modbusTotal, modbusNg - b.modbusNg,
                camera1Total - b.camera1Total, camera1Ng - b.camera1Ng, dialogCycles - b.dialogCycles,
                dialogNg - b.dialogNg, hourlyOk - b.hourlyOk, hourlyNg - b.hourlyNg};
    }
};

} // namespace

class DetectionCycleTest : public QObject
{
    Q_OBJECT
    MonitorFixture monitor;
    CountingSink sink;
    // The parameters every case starts from; a case changes the live record
    // and cleanup() puts it back.
    SysParams m_params{};
    int m_productUpper = 0;
    int m_productOutput = 0;

    MoJuWizard *w() { return monitor.window; }
    CammerWidget *view(int c) { return w()->cameraView(c); }

    static bool idleLevel(int out) { return g_liveParams->outputInitialState[out] != 0; }
    // The outputs away from their idle level, as bits.
    static int activeSet(int word)
    {
        int set = 0;
        for (int i = 0; i < 10; ++i)
            if (bool((word >> i) & 1) != idleLevel(i))
                set |= 1 << i;
        return set;
    }
    static int activeNow() { return activeSet(g_controlPort->outputWord); }
    static bool active(int out) { return (activeNow() >> out) & 1; }

    // The output states the board was sent since frame `mark`, repeats
    // dropped.
    QList<int> boardSequence(int mark) const
    {
        QList<int> seq;
        const QList<QByteArray> received = monitor.board.frames();
        for (int i = mark; i < received.size(); ++i) {
            const QByteArray &f = received[i];
            if (quint8(f[1]) != 1)
                continue;
            const int set = activeSet(quint8(f[2]) | (quint8(f[3]) << 8));
            if (seq.isEmpty() || seq.last() != set)
                seq << set;
        }
        return seq;
    }
    static bool inOrder(const QList<int> &seq, const QList<int> &wanted)
    {
        int k = 0;
        for (int s : seq)
            if (k < wanted.size() && s == wanted[k])
                ++k;
        return k == wanted.size();
    }

    int evaluations(int camera, int group) const { return sink.evaluations.value(qMakePair(camera, group)); }

    // Camera c shows picture n (0 the good mould, 1 the defects) from its
    // next grab on.
    void showPicture(int c, int n)
    {
        auto *sim = qobject_cast<SimulateCamera *>(view(c)->driver);
        QVERIFY(sim);
        if (sim->imageCounter() != n)
            sim->loadNextImage();
        sim->loadNextImage();
        view(c)->GrabFrame();
    }
    void showPicture(int n)
    {
        showPicture(0, n);
        showPicture(1, n);
    }
    // The simulated cameras load picture n at the next manual capture.
    void nextPictureIs(int n)
    {
        for (int c = 0; c < 2; ++c) {
            auto *sim = qobject_cast<SimulateCamera *>(view(c)->driver);
            if (sim->imageCounter() != n)
                sim->loadNextImage();
        }
    }

    // Detecting, monitoring, every output idle, no timer of the cycle
    // running and no input held.
    void idle()
    {
        using T = MouldCycle::Timer;
        QList<QTimer *> timers;
        for (T t : {T::ResultShow, T::NgPulse, T::ClampCut, T::EjectorCut, T::InputTimeout, T::AlarmOff})
            timers << w()->cycle()->timer(t);
        for (int i = 0; i < 8; ++i)
            for (T t : {T::GroupDelay, T::InputSettle, T::Output4Delay})
                timers << w()->cycle()->timer(t, i);
        for (QTimer *t : timers)
            t->stop();
        for (int i = 0; i < 8; ++i)
            testAccess(w()->cycle()).setInputTriggered(i, false);
        for (int slot = 0; slot < 10; ++slot)
            testAccess(w()->cycle()).setRegionOutput(slot, false);
        testAccess(w()->cycle()).setForcedInput(-1);
        testAccess(w()->cycle()).setForcedGroup(-1);
        testAccess(w()->cycle()).setHeldOpening(-1);
        testAccess(w()->cycle()).setRecheckWaiting(false);
        testAccess(w()->cycle()).setPendingCameras(0, 0);
        testAccess(w()->cycle()).setPendingCameras(1, 0);
        testAccess(w()->cycle()).setRecheckCount(0);
        testAccess(w()->cycle()).setManualDetect(g_detectGroupCount);
        testAccess(w()->cycle()).setInputTimeoutShown(false);
        w()->cycle()->setCurrentDetect(0);
        testAccess(w()->cycle()).setDelayAccumulator(0);
        g_msgBox->hide();
        w()->cycle()->startDetect();
        w()->SetShowMode(0);
        MainWindowAccess::modbusServer(w())->setReadRegister(1, 0);
        // The references the case before asked for are in force.
        QVERIFY(MainWindowAccess::references(w())->waitReady(30000));
        monitor.board.inputs = 0;
        QVERIFY(QTest::qWaitFor([] {
            return !g_controlPort->lastInputLevel[0] && !g_controlPort->lastInputLevel[1];
        }, 3000));
        QVERIFY(monitor.waitForOutputs([](int word) { return activeSet(word) == 0; }));
    }

    // The picture writer has taken every pending picture (pictures of
    // different cases left pending together would be written as one pair).
    void waitForPictureWriter()
    {
        QVERIFY(QTest::qWaitFor([] {
            QMutexLocker lock(g_alarmImageMutex);
            for (const auto &camera : g_alarmPending)
                for (bool pending : camera)
                    if (pending)
                        return false;
            return true;
        }, 10000));
        // The last one taken may still be on its way to the disk.
        QTest::qWait(250);
    }

    // A cycle start at input 0 in one pass, as the trigger loop sees it.
    void startCycleNow()
    {
        testAccess(w()->cycle()).setForcedInput(0);
        w()->cycle()->pass();
    }

    // Ticks every running group timer until none runs; the tick on which
    // each group was evaluated (0: inside the pass that started it).
    QVector<int> tickGroups()
    {
        QVector<int> evaluatedAt(2, -1);
        for (int k = 0; k < 2; ++k)
            if (!w()->cycle()->timer(MouldCycle::Timer::GroupDelay, k)->isActive())
                evaluatedAt[k] = 0;
        for (int tick = 1; tick <= 2000; ++tick) {
            bool any = false;
            for (int k = 0; k < 2; ++k) {
                if (!w()->cycle()->timer(MouldCycle::Timer::GroupDelay, k)->isActive())
                    continue;
                w()->cycle()->groupTimerUp(k);
                if (!w()->cycle()->timer(MouldCycle::Timer::GroupDelay, k)->isActive())
                    evaluatedAt[k] = tick;
                any = true;
            }
            if (!any)
                break;
        }
        return evaluatedAt;
    }

    // Out of NG review as the panel's release does it.
    void leaveReview()
    {
        w()->cycle()->startDetect();
        w()->SetShowMode(0);
        testAccess(w()->cycle()).setRecheckCount(0);
        MainWindowAccess::modbusServer(w())->setReadRegister(1, 0);
    }

    // Holds the GUI thread until the I/O thread has published word.
    static bool waitForSharedWord(int word)
    {
        for (int i = 0; i < 600; ++i) {
            {
                QMutexLocker lock(g_ioMutex);
                if (g_sharedInputWord == word)
                    return true;
            }
            QThread::msleep(5);
        }
        return false;
    }

    // Lets n more passes run.
    void passes(int n)
    {
        const int from = w()->cycle()->whiteBalanceRound();
        QVERIFY(QTest::qWaitFor([this, from, n] { return w()->cycle()->whiteBalanceRound() >= from + n; }, 5000));
    }

    // Input `index` goes active on the board (after being seen inactive).
    void press(int index)
    {
        monitor.board.inputs &= ~(1 << index);
        QVERIFY(QTest::qWaitFor([index] { return !g_controlPort->lastInputLevel[index]; }, 3000));
        monitor.board.inputs |= 1 << index;
    }

    // The regions every case works with, written as PARAM.db rows before the
    // views load them.
    static void teachRegions()
    {
        const auto put = &MonitorFixture::putCameraRow;
        const auto regionRow = &MonitorFixture::regionRow;
        // Camera 1: product on a part that is always there, cavity on the
        // part the defect picture lacks (region output 2 = machine output 3);
        // the second station's cavity group watches the same part with
        // region output 6 (machine output 7).
        put(0, QStringLiteral("detect0"), QStringLiteral("1 0 0 0 0 0 0 0 0"));
        put(0, QStringLiteral("ROI0-0"), regionRow(3, kDark, kDarkArea, FUNC_BLACK_AREA, 0, kCamera1KeptPart));
        put(0, QStringLiteral("detect1"), QStringLiteral("1 0 0 0 0 0 0 0 0"));
        put(0, QStringLiteral("ROI1-0"), regionRow(3, kDark, kDarkArea, FUNC_BLACK_AREA, 2, kCamera1MissingPart));
        put(0, QStringLiteral("detect3"), QStringLiteral("1 0 0 0 0 0 0 0 0"));
        put(0, QStringLiteral("ROI3-0"), regionRow(3, kDark, kDarkArea, FUNC_BLACK_AREA, 6, kCamera1MissingPart));
        // Camera 2: the same on its gear mould (region output 4 = machine
        // output 5), and a temperature region of 25 degrees with the limits
        // -20 and 300 (16-bit words).
        put(1, QStringLiteral("detect0"), QStringLiteral("2 0 0 0 0 0 0 0 0"));
        put(1, QStringLiteral("ROI0-0"), regionRow(3, kDark, kDarkArea, FUNC_BLACK_AREA, 0, kCamera2KeptPart));
        put(1, QStringLiteral("ROI0-1"),
            regionRow(25 << 16, 0xFFEC, 300, FUNC_TEMPERATURE, 0, QRect(QPoint(100, 100), QPoint(140, 140))));
        put(1, QStringLiteral("detect1"), QStringLiteral("1 0 0 0 0 0 0 0 0"));
        put(1, QStringLiteral("ROI1-0"), regionRow(3, kDark, kDarkArea, FUNC_BLACK_AREA, 4, kCamera2MissingPart));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(monitor.board.isOpen());
        monitor.prepareFolder();
        monitor.loadPlainCycleParameters([](SysParams &p) {
            p.minSpotSize = 3;
            p.ngImageKeepCount = 20;
            p.okImageKeepCount = 20;
            p.statisticsEnabled = 1;
            p.triggerDelay[0] = 2;
            p.triggerDelay[1] = 3;
            p.clampPulse = 3;
            p.ejectorPulse = 0;
            p.okNgOutputPulses = 0;
            p.preCutClamp = 0;
            p.cutClampOnCavityAlarm = 0;
            p.cutClampAfterCavityOk = 0;
            p.cutEjectorWhenClamping = 0;
            p.cutEjectorAfterProductOk = 0;
            p.cutEjectorOnProductAlarm = 0;
            p.ejectorPulseOnProductNg = 0;
            p.noEjectorControlInProduct = 0;
            p.separateDetectSignals = 0;
            p.continuousTimedDetect = 0;
            p.temperatureAlarmNoStop = 0;
            p.stopClampOnStop = 0;
            p.spareInputFunction = 0;
            p.spareOutputFunction = 0;
            p.useExternalTrigger = 0;
            for (int i = 0; i < 10; ++i)
                p.outputInitialState[i] = 1;
            for (int i = 0; i < 9; ++i)
                p.inputInvert[i] = 0;
            p.cameraEnabled[0] = p.cameraEnabled[1] = 1;
        });
        teachRegions();
        InspectionSink::setInstance(&sink);
        // As main does before the window: result rows reach res_report.
        TemperatureChartData::instance()->start();
        monitor.start();
        QVERIFY(w());
        QCOMPARE(g_cameraCount, 2);
        QCOMPARE(view(0)->liveSingleton->regionCount[1], 1);
        QCOMPARE(view(1)->liveSingleton->regionCount[0], 2);
        QVERIFY(QTest::qWaitFor([] { return TemperatureChartData::instance()->todayLoaded.load(); }, 5000));
        m_params = *g_liveParams;
        m_productUpper = view(0)->liveSingleton->upperLimit[0];
        m_productOutput = view(0)->liveSingleton->outputNo[0];
    }

    void cleanupTestCase()
    {
        InspectionSink::setInstance(nullptr);
        monitor.stop();
    }

    void cleanup()
    {
        *g_liveParams = m_params;
        view(0)->liveSingleton->upperLimit[0] = m_productUpper;
        view(0)->liveSingleton->outputNo[0] = m_productOutput;
        g_okImageKeepCount = m_params.okImageKeepCount;
        g_ngImageKeepCount = m_params.ngImageKeepCount;
        testAccess(w()->cycle()).setAutoRecheck(0);
        testAccess(w()->cycle()).setAreaCheckPending(0);
        leaveReview();
        idle();
    }

    // The fixture itself: the good mould passes and the defect picture fails
    // in the cavity group only, for a dark spot where the part is missing.
    void picturesPassAndFailForTheirParts_data()
    {
        QTest::addColumn<int>("picture");
        QTest::addColumn<int>("group");
        QTest::addColumn<bool>("ok");
        QTest::newRow("good mould, product") << 0 << 0 << true;
        QTest::newRow("good mould, cavity") << 0 << 1 << true;
        QTest::newRow("defects, product") << 1 << 0 << true;
        QTest::newRow("defects, cavity") << 1 << 1 << false;
    }
    void picturesPassAndFailForTheirParts()
    {
        QFETCH(int, picture);
        QFETCH(int, group);
        QFETCH(bool, ok);
        idle();
        showPicture(picture);
        w()->cycle()->setCurrentDetect(group);
        for (int c = 0; c < 2; ++c) {
            w()->cycle()->evaluateCameras({c}, group);
            QCOMPARE(view(c)->cameraOk, ok);
            QCOMPARE(view(c)->roiOk[group * 50], ok);
            if (ok)
                QCOMPARE(view(c)->roiValues[group * 50], 0);
            else
                QVERIFY(view(c)->roiValues[group * 50] > kDarkArea);
        }
        w()->cycle()->resetRun();
    }

    // A whole OK cycle from input 0: both permissions withheld at the start,
    // the ejector released by the product verdict, the clamp by the cavity
    // verdict; counted once, with registers, OK pictures and result rows.
    void okCycleFromInput0()
    {
        idle();
        waitForPictureWriter();
        showPicture(0);
        const QStringList countBefore = countFields();
        const int total = w()->cycle()->counters().total, ng = w()->cycle()->counters().ng, camera1 = w()->cycle()->counters().cameraTotal[0], camera2 = w()->cycle()->counters().cameraTotal[1];
        const int rowsBefore = resultRows().size();
        QStringList okPictures[2][2];
        for (int c = 0; c < 2; ++c)
            for (int g = 0; g < 2; ++g)
                okPictures[c][g] = pictures(pictureFolder(c, g, true));
        const int mark = monitor.board.frameCount();

        press(0);
        QVERIFY(QTest::qWaitFor([&] { return w()->cycle()->counters().total == total + 1; }, 5000));
        QVERIFY(monitor.waitForOutputs([](int word) { return activeSet(word) == 0; }));
        QTest::qWait(50);
        // Idle, both withheld, ejector released, clamp released.
        const QList<int> seq = boardSequence(mark);
        QStringList shown;
        for (int set : seq)
            shown << QString::number(set, 2);
        QVERIFY2(inOrder(seq, {0b11, 0b01, 0}), qPrintable(shown.join(QLatin1Char(' '))));
        for (int set : seq)
            QVERIFY(set == 0 || set == 0b11 || set == 0b01);

        QCOMPARE(w()->cycle()->counters().ng, ng);
        QCOMPARE(w()->cycle()->counters().cameraTotal[0], camera1 + 1);
        QCOMPARE(w()->cycle()->counters().cameraTotal[1], camera2 + 1);
        const QStringList fields = countFields();
        QCOMPARE(fields.size(), 18);
        QCOMPARE(fields[0].toInt(), camera1 + 1);
        QCOMPARE(fields[2].toInt(), camera2 + 1);
        QCOMPARE(fields[16].toInt(), total + 1);
        QCOMPARE(fields[17].toInt(), ng);
        QVERIFY(fields != countBefore);

        ModbusClient client(monitor.modbusPort);
        const QVector<quint16> counters = client.read(50, 4);
        QCOMPARE(counters.size(), 4);
        QCOMPARE((quint32(counters[0]) << 16) | counters[1], quint32(total + 1));
        QCOMPARE((quint32(counters[2]) << 16) | counters[3], quint32(ng));
        QCOMPARE(client.read(150), 1);
        QCOMPARE(client.read(153, 6), (QVector<quint16>{1, 1, 1, 1, 1, 1}));
        QCOMPARE(client.read(1), 0);

        // Every camera and group wrote its OK picture and its result row.
        QVERIFY(QTest::qWaitFor([&] {
            for (int c = 0; c < 2; ++c)
                for (int g = 0; g < 2; ++g)
                    if (newPictures(pictureFolder(c, g, true), okPictures[c][g]) != 1)
                        return false;
            return true;
        }, 5000));
        const QStringList rows = resultRows().mid(rowsBefore);
        QCOMPARE(rows, (QStringList{"0|0|1", "1|0|1", "0|1|1", "1|1|1"}));
        QCOMPARE(w()->cycle()->showMode(), ShowResult);
        QCOMPARE(w()->cycle()->runState(), 1);
    }

    // The defect picture: the cavity verdict stops into NG review with the
    // clamp and the alarm held; the region outputs pulse and end while the
    // locks stay; the cycle is counted at once but count.txt waits for the
    // end of the review, which a re-check on the safety door brings.
    void ngCycleHeldUntilTheReviewEnds()
    {
        idle();
        waitForPictureWriter();
        showPicture(1);
        const QByteArray countBefore = countFile();
        const int total = w()->cycle()->counters().total, ng = w()->cycle()->counters().ng, camera1Ng = w()->cycle()->counters().cameraNg[0], camera2Ng = w()->cycle()->counters().cameraNg[1];
        const QStringList ngPictures = pictures(pictureFolder(0, 1, false));
        const int mark = monitor.board.frameCount();

        press(0);
        QVERIFY(QTest::qWaitFor([this] { return w()->cycle()->showMode() == ShowNgReview; }, 5000));
        QCOMPARE(w()->cycle()->runState(), 3);
        QCOMPARE(w()->cycle()->counters().total, total + 1);
        QCOMPARE(w()->cycle()->counters().ng, ng + 1);
        QCOMPARE(w()->cycle()->counters().cameraNg[0], camera1Ng + 1);
        QCOMPARE(w()->cycle()->counters().cameraNg[1], camera2Ng + 1);
        ModbusClient client(monitor.modbusPort);
        QCOMPARE(client.read(1), 2);
        QCOMPARE(client.read(150), 2);
        QCOMPARE(client.read(151), 2);
        QCOMPARE(client.read(152), 1);
        // Camera 1: NG, inspection NG, temperature OK; camera 2 the same.
        QCOMPARE(client.read(153, 6), (QVector<quint16>{2, 2, 1, 2, 2, 1}));
        // Clamp, alarm and both region outputs (3 and 5) while the pulse runs.
        QCOMPARE(activeNow(), 0b101101);
        QVERIFY(w()->cycle()->timer(MouldCycle::Timer::NgPulse)->isActive());
        QCOMPARE(w()->cycle()->timer(MouldCycle::Timer::NgPulse)->interval(), 300);
        QCOMPARE(w()->cycle()->pictureState(0, 1), PictureNgHeld);
        QCOMPARE(w()->cycle()->pictureState(1, 1), PictureNgHeld);
        QString alarm = messageText(MSG_CAMERA_N_LIST_ITEM).arg(1) + messageText(MSG_CAMERA_N_LIST_ITEM).arg(2);
        alarm.chop(1);
        QCOMPARE(lastRecord(), alarm + messageText(MSG_ALARM_LABEL));

        auto *form = MainWindowAccess::cameraBox(w())->panel(0)->findChild<CameraReportForm *>(QStringLiteral("CameraReportForm"));
        QVERIFY(form);
        QCOMPARE(form->model->rows.size(), 1);
        QCOMPARE(form->model->rows[0].ok, false);
        QCOMPARE(form->model->rows[0].lower, 0.0);
        QCOMPARE(form->model->rows[0].upper, double(kDarkArea));
        QVERIFY(form->model->rows[0].value > kDarkArea);

        // The pulse ends; the clamp and the alarm stay.
        QVERIFY(QTest::qWaitFor([this] { return !w()->cycle()->timer(MouldCycle::Timer::NgPulse)->isActive(); }, 3000));
        QVERIFY(monitor.waitForOutputs([](int word) { return activeSet(word) == 0b101; }));
        {
            QStringList shown;
            for (int set : boardSequence(mark))
                shown << QString::number(set, 2);
            QVERIFY2(inOrder(boardSequence(mark), {0b11, 0b01, 0b101101, 0b101}), qPrintable(shown.join(QLatin1Char(' '))));
        }
        QTest::qWait(300);
        QCOMPARE(activeNow(), 0b101);
        QCOMPARE(countFile(), countBefore);
        QCOMPARE(newPictures(pictureFolder(0, 1, false), ngPictures), 0);

        // The operator clears the mould and opens the safety door.
        showPicture(0);
        monitor.board.inputs = 0;
        press(1);
        QVERIFY(QTest::qWaitFor([this] { return w()->cycle()->runState() == 1; }, 5000));
        QVERIFY(w()->cycle()->showMode() != ShowNgReview);
        QCOMPARE(client.read(1), 0);
        QCOMPARE(client.read(150), 1);
        QCOMPARE(w()->cycle()->recheckCount(), 0);
        // Counted once, now written.
        QCOMPARE(w()->cycle()->counters().total, total + 1);
        QCOMPARE(w()->cycle()->counters().ng, ng + 1);
        const QStringList fields = countFields();
        QCOMPARE(fields[16].toInt(), total + 1);
        QCOMPARE(fields[17].toInt(), ng + 1);
        QVERIFY(monitor.waitForOutputs([](int word) { return activeSet(word) == 0; }));
        // The held NG picture goes to the writer with the way it was cleared.
        QVERIFY(QTest::qWaitFor([&] { return newPictures(pictureFolder(0, 1, false), ngPictures) == 1; }, 5000));
    }

    // Delays in tenths of a second end on their tick; on a standard machine
    // without semi-automatic the cavity delay counts after the product's.
    void groupDelaysEndOnTheirTick_data()
    {
        QTest::addColumn<int>("productDelay");
        QTest::addColumn<int>("cavityDelay");
        QTest::addColumn<int>("productTick");
        QTest::addColumn<int>("cavityTick");
        QTest::newRow("product 20, cavity 30") << 20 << 30 << 20 << 50;
        QTest::newRow("product 0, cavity 30") << 0 << 30 << 0 << 30;
        QTest::newRow("product 5, cavity 0") << 5 << 0 << 5 << 5;
        QTest::newRow("both 0: inside the pass") << 0 << 0 << 0 << 0;
        QTest::newRow("one tick each") << 1 << 1 << 1 << 2;
        QTest::newRow("long delays") << 300 << 300 << 300 << 600;
    }
    void groupDelaysEndOnTheirTick()
    {
        QFETCH(int, productDelay);
        QFETCH(int, cavityDelay);
        QFETCH(int, productTick);
        QFETCH(int, cavityTick);
        idle();
        showPicture(0);
        g_liveParams->triggerDelay[0] = productDelay;
        g_liveParams->triggerDelay[1] = cavityDelay;
        const int product = evaluations(0, 0), cavity = evaluations(0, 1);
        startCycleNow();
        if (productTick > 0)
            QCOMPARE(w()->cycle()->detectState(), 1);
        const QVector<int> at = tickGroups();
        QCOMPARE(at[0], productTick);
        QCOMPARE(at[1], cavityTick);
        QCOMPARE(evaluations(0, 0), product + 1);
        QCOMPARE(evaluations(0, 1), cavity + 1);
        QCOMPARE(w()->cycle()->detectState(), 2);
    }

    // Semi-automatic: the cavity waits for input 2, which re-arms the cavity
    // work, and its delay counts from that input alone.
    void semiAutomaticCavityOnInput2()
    {
        idle();
        showPicture(0);
        g_liveParams->semiAuto = 1;
        deriveDetectGroups(g_liveParams, &g_startSideSelector);
        startCycleNow();
        QVERIFY(w()->cycle()->timer(MouldCycle::Timer::GroupDelay, 0)->isActive());
        QVERIFY(!w()->cycle()->timer(MouldCycle::Timer::GroupDelay, 1)->isActive());
        QCOMPARE(tickGroups()[0], 2);
        // The re-arm withholds the clamp again and clears the skips.
        g_controlPort->SetOutput(0, false);
        g_controlPort->ApplyOutputs();
        view(1)->ngHandled[1] = true;
        testAccess(w()->cycle()).setForcedInput(2);
        w()->cycle()->pass();
        QCOMPARE(w()->cycle()->pendingCameras(1), 0b11);
        QVERIFY(active(0));
        QVERIFY(!view(1)->ngHandled[1]);
        QVERIFY(w()->cycle()->timer(MouldCycle::Timer::GroupDelay, 1)->isActive());
        QCOMPARE(w()->cycle()->groupCountdown(1), 0.3f);
        const int cavity = evaluations(0, 1);
        QCOMPARE(tickGroups()[1], 3);
        QCOMPARE(evaluations(0, 1), cavity + 1);
        QVERIFY(!active(0));
    }

    // An input edge while a group delay runs is taken and lost (a mould
    // opening excepted: it is held, see below).
    void edgeDuringADelayIsLost()
    {
        idle();
        showPicture(0);
        g_liveParams->triggerDelay[0] = 20;
        g_liveParams->triggerDelay[1] = 30;
        startCycleNow();
        const qint64 started = w()->cycle()->roundStartTime();
        QVERIFY(w()->cycle()->timer(MouldCycle::Timer::GroupDelay, 0)->isActive());
        press(2);
        QVERIFY(QTest::qWaitFor([] { return g_controlPort->lastInputLevel[2]; }, 3000));
        QVERIFY(!w()->cycle()->inputTriggered(2));
        QVERIFY(!w()->cycle()->timer(MouldCycle::Timer::InputSettle, 2)->isActive());
        QCOMPARE(w()->cycle()->heldOpening(), -1);
        tickGroups();
        QCOMPARE(w()->cycle()->pendingCameras(1), 0);
        // Passes after the delays start nothing: the edge is gone.
        QTest::qWait(250);
        QCOMPARE(w()->cycle()->roundStartTime(), started);
        QVERIFY(!w()->cycle()->timer(MouldCycle::Timer::GroupDelay, 0)->isActive());
        QCOMPARE(w()->cycle()->pendingCameras(0), 0);
    }

    // A mould-open pulse that the board reports and takes back while the
    // GUI thread is held (as under load) still starts one cycle.
    void openingPulseWhileTheGuiThreadIsHeld()
    {
        idle();
        showPicture(0);
        g_liveParams->triggerDelay[0] = 20;
        g_liveParams->triggerDelay[1] = 30;
        // The board answers on its own thread; this thread is held meanwhile.
        monitor.board.inputs = 0x001;
        QVERIFY(waitForSharedWord(0x001));
        monitor.board.inputs = 0x000;
        QVERIFY(waitForSharedWord(0x000));

        QVERIFY(QTest::qWaitFor([this] { return w()->cycle()->timer(MouldCycle::Timer::GroupDelay, 0)->isActive(); }, 3000));
        QTest::qWait(250);
        QVERIFY(!g_controlPort->GetIO(false, 0));
        QCOMPARE(w()->cycle()->heldOpening(), -1);
    }

    // Debounce 5: the input must stay active for 500 ms after the edge as
    // the I/O thread samples it; released sooner, nothing starts.
    void debounceNeedsTheWholeTime_data()
    {
        QTest::addColumn<bool>("held");
        QTest::newRow("still active") << true;
        QTest::newRow("released before the end") << false;
    }
    void debounceNeedsTheWholeTime()
    {
        QFETCH(bool, held);
        idle();
        showPicture(0);
        g_liveParams->debounceTime = 5;
        g_liveParams->triggerDelay[0] = 20;
        const qint64 before = w()->cycle()->roundStartTime();
        press(0);
        QVERIFY(QTest::qWaitFor([this] { return w()->cycle()->timer(MouldCycle::Timer::InputSettle, 0)->isActive(); }, 3000));
        QVERIFY(w()->cycle()->timer(MouldCycle::Timer::InputSettle, 0)->interval() <= 500);
        QVERIFY(!w()->cycle()->inputTriggered(0));
        if (!held)
            monitor.board.inputs = 0;
        QVERIFY(QTest::qWaitFor([this] { return !w()->cycle()->timer(MouldCycle::Timer::InputSettle, 0)->isActive(); }, 3000));
        if (held)
            QVERIFY(QTest::qWaitFor([this] { return w()->cycle()->timer(MouldCycle::Timer::GroupDelay, 0)->isActive(); }, 3000));
        else
            passes(2);
        g_liveParams->debounceTime = 0;
        QCOMPARE(w()->cycle()->roundStartTime() != before, held);
        QCOMPARE(w()->cycle()->timer(MouldCycle::Timer::GroupDelay, 0)->isActive(), held);
    }

    // Debounce 5 while the GUI thread is held past the end of what the
    // board reports: the debounce is judged on the I/O thread's samples, so
    // an opening that lasted long enough starts its cycle however late the
    // pass comes, and a glitch still starts none.
    void debounceWhileTheGuiThreadIsHeld_data()
    {
        // Input words the board reports, each followed by that many ms.
        QTest::addColumn<BoardReports>("reports");
        QTest::addColumn<bool>("cycle");
        using R = BoardReports;
        QTest::newRow("an opening over before the pass") << R{{1, 700}, {0, 0}} << true;
        QTest::newRow("a glitch") << R{{1, 150}, {0, 0}} << false;
        QTest::newRow("a glitch, then an opening") << R{{1, 100}, {0, 100}, {1, 700}, {0, 0}} << true;
    }
    void debounceWhileTheGuiThreadIsHeld()
    {
        QFETCH(BoardReports, reports);
        QFETCH(bool, cycle);
        idle();
        showPicture(0);
        g_liveParams->debounceTime = 5;
        g_liveParams->triggerDelay[0] = 20;
        const qint64 before = w()->cycle()->roundStartTime();
        for (const auto &report : reports) {
            monitor.board.inputs = report.first;
            QVERIFY(waitForSharedWord(report.first));
            QThread::msleep(unsigned(report.second));
        }
        if (cycle)
            QVERIFY(QTest::qWaitFor([this] { return w()->cycle()->timer(MouldCycle::Timer::GroupDelay, 0)->isActive(); }, 3000));
        else
            passes(3);
        g_liveParams->debounceTime = 0;
        QCOMPARE(w()->cycle()->roundStartTime() != before, cycle);
        QVERIFY(!w()->cycle()->timer(MouldCycle::Timer::InputSettle, 0)->isActive());
        QVERIFY(!w()->cycle()->inputTriggered(0));
    }

    // A lost camera: the clamp is withheld, the warning stays, passes come
    // every 500 ms and nothing starts; the first good pass hides it.
    void cameraLossStopsThePass()
    {
        idle();
        w()->cycle()->timer(MouldCycle::Timer::InputTimeout)->start(60000);
        view(1)->connected = false;
        testAccess(w()->cycle()).setForcedInput(0);
        w()->cycle()->pass();
        QVERIFY(g_msgBox->isVisible());
        QCOMPARE(g_msgBox->text(), messageText(MSG_WARN_CAMERA_LOST));
        QCOMPARE(activeNow(), 0b1);
        QVERIFY(w()->cycle()->timer(MouldCycle::Timer::Pass)->isActive());
        QCOMPARE(w()->cycle()->timer(MouldCycle::Timer::Pass)->interval(), 500);
        QVERIFY(!w()->cycle()->timer(MouldCycle::Timer::InputTimeout)->isActive());
        QVERIFY(!w()->cycle()->camerasOk());
        QCOMPARE(w()->cycle()->whiteBalanceRound(), 0);
        QCOMPARE(w()->cycle()->pendingCameras(0), 0);
        QVERIFY(!w()->cycle()->timer(MouldCycle::Timer::GroupDelay, 0)->isActive());

        view(1)->connected = true;
        testAccess(w()->cycle()).setForcedInput(-1);
        w()->cycle()->pass();
        QVERIFY(w()->cycle()->camerasOk());
        QVERIFY(!g_msgBox->isVisible());
        QCOMPARE(w()->cycle()->timer(MouldCycle::Timer::Pass)->interval(), 100);
        QCOMPARE(w()->cycle()->whiteBalanceRound(), 1);
    }

    // No cycle start within the input time-out: the clamp is withheld, the
    // warning recorded and shown; the next start hides it without arming the
    // time-out, the one after arms it again.
    void inputTimeoutWithholdsTheClamp()
    {
        idle();
        showPicture(0);
        g_liveParams->triggerDelay[0] = g_liveParams->triggerDelay[1] = 0;
        g_liveParams->inputTimeout = 1;
        startCycleNow();
        QVERIFY(w()->cycle()->timer(MouldCycle::Timer::InputTimeout)->isActive());
        QCOMPARE(w()->cycle()->timer(MouldCycle::Timer::InputTimeout)->interval(), 1000);
        QCOMPARE(activeNow(), 0);
        QVERIFY(QTest::qWaitFor([this] { return w()->cycle()->inputTimeoutShown(); }, 3000));
        QCOMPARE(activeNow(), 0b1);
        QVERIFY(!w()->cycle()->timer(MouldCycle::Timer::InputTimeout)->isActive());
        QVERIFY(g_msgBox->isVisible());
        QCOMPARE(g_msgBox->text(), messageText(MSG_WARN_NO_INPUT_SIGNAL));
        QCOMPARE(lastRecord(), messageText(MSG_WARN_NO_INPUT_SIGNAL));

        startCycleNow();
        QVERIFY(!w()->cycle()->inputTimeoutShown());
        QVERIFY(!g_msgBox->isVisible());
        QVERIFY(!w()->cycle()->timer(MouldCycle::Timer::InputTimeout)->isActive());
        startCycleNow();
        QVERIFY(w()->cycle()->timer(MouldCycle::Timer::InputTimeout)->isActive());
    }

    // Two automatic re-checks before the stop: the region outputs pulse on
    // every NG evaluation, the alarm only at the last, counted once.
    void cavityRechecksBeforeTheStop()
    {
        idle();
        showPicture(1);
        g_liveParams->triggerDelay[0] = g_liveParams->triggerDelay[1] = 0;
        g_liveParams->cavityRecheckCount = 2;
        const int total = w()->cycle()->counters().total, ng = w()->cycle()->counters().ng, cavity = evaluations(0, 1);
        const int records = MonitorFixture::recordRows(QStringLiteral("SELECT remarks FROM RECORD")).size();
        startCycleNow();
        for (int left = 2; left >= 1; --left) {
            QCOMPARE(evaluations(0, 1), cavity + 3 - left);
            QCOMPARE(w()->cycle()->recheckLeft(1), left);
            QCOMPARE(w()->cycle()->autoRecheck(), 1);
            QVERIFY(w()->cycle()->showMode() != ShowNgReview);
            QCOMPARE(w()->cycle()->counters().total, total);
            // Clamp and region outputs, no alarm yet.
            QCOMPARE(activeNow(), 0b101001);
            QCOMPARE(w()->cycle()->pictureState(0, 1), PictureWanted);
            w()->cycle()->ngPulseEnded();
            QCOMPARE(activeNow(), 0b1);
            w()->cycle()->pass();
        }
        QCOMPARE(evaluations(0, 1), cavity + 3);
        QCOMPARE(w()->cycle()->recheckLeft(1), 0);
        QCOMPARE(w()->cycle()->showMode(), ShowNgReview);
        QCOMPARE(w()->cycle()->runState(), 3);
        QCOMPARE(activeNow(), 0b101101);
        QCOMPARE(w()->cycle()->counters().total, total + 1);
        QCOMPARE(w()->cycle()->counters().ng, ng + 1);
        QCOMPARE(w()->cycle()->pictureState(0, 1), PictureNgHeld);
        QCOMPARE(MonitorFixture::recordRows(QStringLiteral("SELECT remarks FROM RECORD")).size(), records + 1);
    }

    // Re-check inputs in one review up to the limit; the one past it shows
    // the limit message and evaluates nothing; 0 means no limit.
    void recheckLimitInReview_data()
    {
        QTest::addColumn<int>("limit");
        QTest::addColumn<int>("evaluated");
        QTest::addColumn<QStringList>("modals");
        QTest::newRow("limit 3") << 3 << 3 << QStringList{QStringLiteral("复检次数已到，请人工确认并解除！")};
        QTest::newRow("no limit") << 0 << 4 << QStringList{};
    }
    void recheckLimitInReview()
    {
        QFETCH(int, limit);
        QFETCH(int, evaluated);
        QFETCH(QStringList, modals);
        idle();
        showPicture(1);
        g_liveParams->triggerDelay[0] = g_liveParams->triggerDelay[1] = 0;
        startCycleNow();
        QCOMPARE(w()->cycle()->showMode(), ShowNgReview);
        g_liveParams->recheckCount = limit;
        const int cavity = evaluations(0, 1);
        const int total = w()->cycle()->counters().total;
        ModalWatch watch;
        for (int i = 0; i < 4; ++i) {
            testAccess(w()->cycle()).setForcedInput(1);
            w()->cycle()->pass();
        }
        QCOMPARE(watch.seen, modals);
        QCOMPARE(evaluations(0, 1), cavity + evaluated);
        QCOMPARE(w()->cycle()->showMode(), ShowNgReview);
        QCOMPARE(w()->cycle()->recheckCount(), 4);
        // Re-checks count nothing.
        QCOMPARE(w()->cycle()->counters().total, total);
    }

    // A modal box inside a pass spins the event loop: an input change or a
    // group timer reaching the window then must not run a pass or an
    // evaluation inside it; both return and the run timer is re-armed.
    void noPassInsideAPass()
    {
        idle();
        showPicture(1);
        g_liveParams->triggerDelay[0] = g_liveParams->triggerDelay[1] = 0;
        startCycleNow();
        QCOMPARE(w()->cycle()->showMode(), ShowNgReview);
        g_liveParams->recheckCount = 1;
        testAccess(w()->cycle()).setForcedInput(1);
        w()->cycle()->pass();
        const int cavity = evaluations(0, 1);
        int roundsBefore = -1, roundsAfter = -1;
        bool rearmed = false;
        float countdown = -1;
        ModalWatch watch([&](QWidget *) {
            roundsBefore = w()->cycle()->whiteBalanceRound();
            w()->cycle()->timer(MouldCycle::Timer::Pass)->stop();
            testAccess(w()->cycle()).setForcedInput(1);
            w()->cycle()->pass();
            roundsAfter = w()->cycle()->whiteBalanceRound();
            rearmed = w()->cycle()->timer(MouldCycle::Timer::Pass)->isActive() && w()->cycle()->timer(MouldCycle::Timer::Pass)->interval() == 100;
            testAccess(w()->cycle()).setGroupCountdown(0, 0.5f);
            w()->cycle()->groupTimerUp(0);
            countdown = w()->cycle()->groupCountdown(0);
        });
        testAccess(w()->cycle()).setForcedInput(1);
        w()->cycle()->pass();
        QCOMPARE(watch.seen, QStringList{QStringLiteral("复检次数已到，请人工确认并解除！")});
        QCOMPARE(roundsAfter, roundsBefore);
        QVERIFY(rearmed);
        QCOMPARE(countdown, 0.5f);
        QCOMPARE(evaluations(0, 1), cavity);
        QCOMPARE(w()->cycle()->recheckCount(), 2);
        QVERIFY(w()->cycle()->timer(MouldCycle::Timer::Pass)->isActive());
        // Outside a pass a group timer's tick counts as before.
        w()->cycle()->groupTimerUp(0);
        QVERIFY(w()->cycle()->groupCountdown(0) < 0.5f);
        testAccess(w()->cycle()).setGroupCountdown(0, 0);
    }

    // The end of the NG output pulse releases the region outputs; while
    // stopped in NG review it leaves the clamp and ejector locks as they are.
    void ngPulseEndKeepsTheLocksInReview_data()
    {
        QTest::addColumn<bool>("review");
        QTest::addColumn<bool>("pulseMode");
        QTest::addColumn<int>("active");
        QTest::newRow("stopped in NG review") << true << false << 0b11;
        // Between automatic re-checks, or before the cavity verdict.
        QTest::newRow("detecting: the close lock stays") << false << false << 0b01;
        QTest::newRow("detecting in pulse mode") << false << true << 0;
    }
    void ngPulseEndKeepsTheLocksInReview()
    {
        QFETCH(bool, review);
        QFETCH(bool, pulseMode);
        QFETCH(int, active);
        idle();
        g_liveParams->okNgOutputPulses = pulseMode ? 1 : 0;
        for (int out : {0, 1, 3})
            g_controlPort->SetOutput(out, true);
        g_controlPort->ApplyOutputs();
        // Slots 0, 1 and 2 drive outputs 0, 1 and 3.
        for (int slot : {0, 1, 2})
            testAccess(w()->cycle()).setRegionOutput(slot, true);
        if (review) {
            w()->cycle()->setRunState(3);
            testAccess(w()->cycle()).setShowMode(ShowNgReview);
        }
        w()->cycle()->ngPulseEnded();
        g_liveParams->okNgOutputPulses = 0;
        QCOMPARE(activeNow(), active);
    }

    // On the second station the cavity group's own regions (group 3) drive
    // the region outputs, on the first station group 1's.
    void stationRegionOutputs_data()
    {
        QTest::addColumn<int>("side");
        QTest::addColumn<int>("group");
        QTest::addColumn<int>("output");
        QTest::newRow("first station") << 1 << 1 << 3;
        QTest::newRow("second station") << 0 << 3 << 7;
    }
    void stationRegionOutputs()
    {
        QFETCH(int, side);
        QFETCH(int, group);
        QFETCH(int, output);
        idle();
        showPicture(1);
        view(0)->detector->trainGroup(3);
        const int side0 = w()->cycle()->sideSelector();
        g_liveParams->machineType = 1;
        w()->cycle()->setSideSelector(side);
        testAccess(w()->cycle()).setGroupCountdown(1, 0);
        w()->cycle()->groupTimerUp(1);
        g_liveParams->machineType = 0;
        w()->cycle()->setSideSelector(side0);
        QCOMPARE(w()->cycle()->currentDetect(), group);
        QVERIFY(!view(0)->cameraOk);
        QCOMPARE(w()->cycle()->showMode(), ShowNgReview);
        // Clamp, alarm and that station's region output of camera 1.
        QCOMPARE(activeNow() & ~(1 << 5), 0b101 | (1 << output));
        ModbusClient client(monitor.modbusPort);
        QCOMPARE(client.read(1), 2);
    }

    // Pulse mode: the verdict is a pulse on outputs 0 to 2 (1 OK, 0 and 2
    // NG) that the clamp pulse ends; no NG review, NG pictures handed off at
    // once.
    void pulseModeOutputs_data()
    {
        QTest::addColumn<int>("picture");
        QTest::addColumn<bool>("ng");
        QTest::newRow("OK cycle") << 0 << false;
        QTest::newRow("NG cycle") << 1 << true;
    }
    void pulseModeOutputs()
    {
        QFETCH(int, picture);
        QFETCH(bool, ng);
        idle();
        showPicture(picture);
        g_liveParams->okNgOutputPulses = 1;
        g_liveParams->triggerDelay[0] = g_liveParams->triggerDelay[1] = 0;
        const int total = w()->cycle()->counters().total, ngCount = w()->cycle()->counters().ng;
        startCycleNow();
        QCOMPARE(activeNow() & 0b111, ng ? 0b101 : 0b010);
        QVERIFY(w()->cycle()->timer(MouldCycle::Timer::ClampCut)->isActive());
        QCOMPARE(w()->cycle()->timer(MouldCycle::Timer::ClampCut)->interval(), 300);
        QCOMPARE(w()->cycle()->showMode(), ShowResult);
        QCOMPARE(w()->cycle()->runState(), 1);
        QCOMPARE(w()->cycle()->recheckLeft(1), 0);
        QCOMPARE(w()->cycle()->counters().total, total + 1);
        QCOMPARE(w()->cycle()->counters().ng, ngCount + (ng ? 1 : 0));
        QCOMPARE(countFields().value(16).toInt(), total + 1);
        // Handed to the writer (state 0), not held.
        QCOMPARE(w()->cycle()->pictureState(0, 1), PictureNone);
        w()->cycle()->clampCutEnded();
        QCOMPARE(activeNow() & 0b111, 0);
    }

    // An NG product stops the machine with the ejector locked; once the
    // re-check finds it OK, the cavity follows on the next pass with its own
    // delay, without its trigger input.
    void productReviewHandsOnToTheCavity()
    {
        idle();
        showPicture(0);
        g_liveParams->triggerDelay[0] = 0;
        g_liveParams->triggerDelay[1] = 5;
        const int upper = view(0)->liveSingleton->upperLimit[0];
        view(0)->liveSingleton->upperLimit[0] = -1;  // no dark pixel is allowed now
        startCycleNow();
        QCOMPARE(w()->cycle()->showMode(), ShowNgReview);
        QCOMPARE(w()->cycle()->currentDetect(), 0);
        QVERIFY(!w()->cycle()->timer(MouldCycle::Timer::GroupDelay, 1)->isActive());
        QCOMPARE(activeNow(), 0b111);
        ModbusClient client(monitor.modbusPort);
        QCOMPARE(client.read(1), 1);

        // Back as taught in both sets: the re-check saves pending edits.
        view(0)->liveSingleton->upperLimit[0] = upper;
        view(0)->editSingleton->upperLimit[0] = upper;
        testAccess(w()->cycle()).setForcedInput(1);
        w()->cycle()->pass();
        QCOMPARE(w()->cycle()->runState(), 1);
        QCOMPARE(client.read(1), 0);
        // Ejector and alarm released, the clamp still withheld.
        QCOMPARE(activeNow(), 0b1);
        QCOMPARE(w()->cycle()->forcedGroup(), 1);
        w()->cycle()->pass();
        QVERIFY(w()->cycle()->timer(MouldCycle::Timer::GroupDelay, 1)->isActive());
        QCOMPARE(w()->cycle()->groupCountdown(1), 0.5f);
        QCOMPARE(tickGroups()[1], 5);
        QCOMPARE(activeNow(), 0);
    }

    // A manual capture evaluates the group and counts nothing.
    void manualCaptureCountsNothing_data()
    {
        QTest::addColumn<int>("picture");
        QTest::addColumn<int>("showMode");
        QTest::newRow("good mould") << 0 << 1;
        QTest::newRow("defects: NG review") << 1 << 2;
    }
    void manualCaptureCountsNothing()
    {
        QFETCH(int, picture);
        QFETCH(int, showMode);
        idle();
        const int total = w()->cycle()->counters().total, ng = w()->cycle()->counters().ng, cavity = evaluations(0, 1);
        w()->CountWrite();
        const QByteArray count = countFile();
        nextPictureIs(picture);
        w()->SlotManualTrig(1);
        QCOMPARE(w()->cycle()->manualDetect(), 1);
        w()->cycle()->pass();
        QCOMPARE(w()->cycle()->manualDetect(), g_detectGroupCount);
        QCOMPARE(evaluations(0, 1), cavity + 1);
        QCOMPARE(int(w()->cycle()->showMode()), showMode);
        QCOMPARE(w()->cycle()->counters().total, total);
        QCOMPARE(w()->cycle()->counters().ng, ng);
        QCOMPARE(countFile(), count);
        QVERIFY(!w()->cycle()->manualCaptureRound());
        if (showMode == 2)
            QVERIFY(active(0));
    }

    void manualProductCaptureNeedsProductDetection()
    {
        idle();
        g_liveParams->productDetectEnabled = 0;
        ModalWatch watch;
        w()->SlotManualTrig(0);
        g_liveParams->productDetectEnabled = 1;
        QCOMPARE(watch.seen, QStringList{QStringLiteral("警告：成品检测没有启用！")});
        QCOMPARE(w()->cycle()->manualDetect(), g_detectGroupCount);
    }

    // The end of the result display shows the next group in work.
    void resultDisplayEndAdvancesTheGroup_data()
    {
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("shown");
        QTest::addColumn<int>("autoRecheck");
        QTest::addColumn<int>("productEnabled");
        QTest::addColumn<int>("showMode");
        QTest::addColumn<int>("nextGroup");
        QTest::addColumn<int>("nextShowMode");
        QTest::newRow("product shown: cavity next") << 0 << 0 << 0 << 1 << 1 << 1 << 0;
        QTest::newRow("cavity shown: product next") << 1 << 1 << 0 << 1 << 1 << 0 << 0;
        QTest::newRow("without product: cavity again") << 1 << 1 << 0 << 0 << 1 << 1 << 0;
        QTest::newRow("another group started meanwhile") << 1 << 0 << 0 << 1 << 1 << 1 << 0;
        QTest::newRow("re-check pending") << 0 << 0 << 1 << 1 << 1 << 0 << 0;
        QTest::newRow("NG review") << 1 << 1 << 0 << 1 << 2 << 1 << 2;
    }
    void resultDisplayEndAdvancesTheGroup()
    {
        QFETCH(int, current);
        QFETCH(int, shown);
        QFETCH(int, autoRecheck);
        QFETCH(int, productEnabled);
        QFETCH(int, showMode);
        QFETCH(int, nextGroup);
        QFETCH(int, nextShowMode);
        w()->cycle()->setCurrentDetect(current);
        testAccess(w()->cycle()).setShownDetect(shown);
        testAccess(w()->cycle()).setAutoRecheck(autoRecheck);
        testAccess(w()->cycle()).setShowMode(ShowMode(showMode));
        g_liveParams->productDetectEnabled = productEnabled;
        w()->cycle()->timer(MouldCycle::Timer::ResultShow)->start(2000);
        w()->cycle()->resultShowEnded();
        g_liveParams->productDetectEnabled = 1;
        testAccess(w()->cycle()).setAutoRecheck(0);
        QCOMPARE(w()->cycle()->currentDetect(), nextGroup);
        QCOMPARE(int(w()->cycle()->showMode()), nextShowMode);
        QCOMPARE(w()->cycle()->detectState(), 3);
        QVERIFY(!w()->cycle()->timer(MouldCycle::Timer::ResultShow)->isActive());
        testAccess(w()->cycle()).setShowMode(ShowMonitoring);
    }

    // The start/stop button: a confirmed stop, a cancelled one, the stop's
    // own password without general protection, a start, and a start in NG
    // review that is ignored.
    void startStopButton_data()
    {
        QTest::addColumn<int>("stopPassword");
        QTest::addColumn<int>("runState");
        QTest::addColumn<int>("showMode");
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<QStringList>("modals");
        QTest::addColumn<int>("runStateAfter");
        QTest::addColumn<int>("register0");
        QTest::addColumn<QString>("record");
        const QString ask = QStringLiteral("确定要停止检测吗？");
        QTest::newRow("stop confirmed") << 0 << 1 << 0 << true << QStringList{ask} << 3 << 0
                                        << QStringLiteral("手动设置停止检测");
        QTest::newRow("stop cancelled") << 0 << 1 << 0 << false << QStringList{ask} << 1 << 1 << QString();
        QTest::newRow("stop password refused") << 1 << 1 << 0 << true << QStringList{QStringLiteral("inputbox")} << 1
                                               << 1 << QString();
        QTest::newRow("start") << 0 << 3 << 0 << true << QStringList{} << 1 << 1 << QStringLiteral("手动设置开始检测");
        QTest::newRow("start in NG review") << 0 << 3 << 2 << true << QStringList{} << 3 << 1 << QString();
    }
    void startStopButton()
    {
        QFETCH(int, stopPassword);
        QFETCH(int, runState);
        QFETCH(int, showMode);
        QFETCH(bool, confirm);
        QFETCH(QStringList, modals);
        QFETCH(int, runStateAfter);
        QFETCH(int, register0);
        QFETCH(QString, record);
        idle();
        MainWindowAccess::modbusServer(w())->setReadRegister(0, 1);
        g_liveParams->passwordForStopDetect = stopPassword;
        g_liveParams->stopClampOnStop = 1;
        w()->cycle()->setRunState(runState);
        testAccess(w()->cycle()).setShowMode(ShowMode(showMode));
        const QString before = lastRecord();
        ModalWatch watch([confirm](QWidget *modal) {
            if (auto *box = qobject_cast<tipbox *>(modal); box && confirm)
                box->okButton->click();
        });
        w()->SlotStartStop();
        g_liveParams->passwordForStopDetect = 0;
        g_liveParams->stopClampOnStop = 0;
        QCOMPARE(watch.seen, modals);
        QCOMPARE(w()->cycle()->runState(), runStateAfter);
        ModbusClient client(monitor.modbusPort);
        QCOMPARE(client.read(0), register0);
        QCOMPARE(lastRecord(), record.isEmpty() ? before : record);
        // A stop holds the clamp when so set; a start leaves every output idle.
        if (!record.isEmpty())
            QCOMPARE(activeNow(), runStateAfter == 3 ? 0b1 : 0);
        MainWindowAccess::modbusServer(w())->setReadRegister(0, 1);
    }

    // An input change the board reports runs the cycle's pass at once: with
    // the pass timer seconds away, each change of an input that starts
    // nothing reaches the pass within a few milliseconds.
    void inputChangeRunsThePassAtOnce()
    {
        idle();
        QList<qint64> latencies;
        for (int k = 0; k < 6; ++k) {
            passes(1);
            w()->cycle()->timer(MouldCycle::Timer::Pass)->start(5000);
            const int from = w()->cycle()->whiteBalanceRound();
            QElapsedTimer clock;
            clock.start();
            monitor.board.inputs ^= 1 << 5;
            // Looked at every millisecond, so the figure is the monitor's.
            while (w()->cycle()->whiteBalanceRound() == from && clock.elapsed() < 3000) {
                QCoreApplication::processEvents();
                QThread::msleep(1);
            }
            QVERIFY2(w()->cycle()->whiteBalanceRound() > from, "the change waited for the pass timer");
            latencies << clock.elapsed();
        }
        std::sort(latencies.begin(), latencies.end());
        qInfo() << "input change to pass, ms:" << latencies;
        QVERIFY2(latencies[latencies.size() / 2] <= 50, "the median change took longer than 50 ms");
        monitor.board.inputs = 0;
    }

    // Product NG with the ejector pulse: no review; the ejector and the NG
    // regions' outputs pulse, the NG picture goes at once, the clamp stays
    // withheld until the cavity verdict, and the cycle is counted NG there.
    void productEjectorPulseWithoutReview()
    {
        idle();
        showPicture(0);
        g_liveParams->ejectorPulseOnProductNg = 1;
        g_liveParams->ejectorPulse = 4;
        g_liveParams->triggerDelay[0] = 0;
        g_liveParams->triggerDelay[1] = 5;
        view(0)->liveSingleton->upperLimit[0] = -1;
        view(0)->liveSingleton->outputNo[0] = 3;  // machine output 4
        const int total = w()->cycle()->counters().total, ng = w()->cycle()->counters().ng, camera1Ng = w()->cycle()->counters().cameraNg[0], camera2Ng = w()->cycle()->counters().cameraNg[1];
        startCycleNow();
        QCOMPARE(w()->cycle()->showMode(), ShowResult);
        QCOMPARE(w()->cycle()->runState(), 1);
        QCOMPARE(activeNow(), 0b10011);
        QVERIFY(w()->cycle()->timer(MouldCycle::Timer::NgPulse)->isActive());
        QCOMPARE(w()->cycle()->timer(MouldCycle::Timer::NgPulse)->interval(), 400);
        QCOMPARE(w()->cycle()->pictureState(0, 0), PictureNone);
        QCOMPARE(w()->cycle()->counters().total, total);
        ModbusClient client(monitor.modbusPort);
        QCOMPARE(client.read(1), 0);
        w()->cycle()->ngPulseEnded();
        QCOMPARE(activeNow(), 0b1);
        QCOMPARE(tickGroups()[1], 5);
        QCOMPARE(activeNow(), 0);
        QCOMPARE(w()->cycle()->counters().total, total + 1);
        QCOMPARE(w()->cycle()->counters().ng, ng + 1);
        QCOMPARE(w()->cycle()->counters().cameraNg[0], camera1Ng + 1);
        QCOMPARE(w()->cycle()->counters().cameraNg[1], camera2Ng);
    }

    // A cycle-start edge in NG review without a re-check waits; the first
    // normal pass after the review starts the cycle.
    void cycleStartInReviewWaitsForItsEnd()
    {
        idle();
        showPicture(1);
        g_liveParams->triggerDelay[0] = g_liveParams->triggerDelay[1] = 0;
        startCycleNow();
        QCOMPARE(w()->cycle()->showMode(), ShowNgReview);
        const qint64 round = w()->cycle()->roundStartTime();
        press(0);
        QVERIFY(QTest::qWaitFor([] { return g_controlPort->lastInputLevel[0]; }, 3000));
        QTest::qWait(250);
        QVERIFY(w()->cycle()->inputTriggered(0));
        QCOMPARE(w()->cycle()->showMode(), ShowNgReview);
        QCOMPARE(w()->cycle()->roundStartTime(), round);
        showPicture(0);
        leaveReview();
        QVERIFY(QTest::qWaitFor([this, round] { return w()->cycle()->roundStartTime() != round; }, 3000));
        QVERIFY(!w()->cycle()->inputTriggered(0));
    }

    // Stopped on a two-colour machine only the station inputs act.
    void stoppedTwoColourSelectsTheStation_data()
    {
        QTest::addColumn<int>("subMode");
        QTest::addColumn<int>("input");
        QTest::addColumn<int>("side");
        QTest::newRow("both stations, input 2: first") << 2 << 2 << 1;
        QTest::newRow("both stations, input 3: second") << 2 << 3 << 0;
        QTest::newRow("first station only ignores input 3") << 0 << 3 << 1;
        QTest::newRow("second station only ignores input 2") << 1 << 2 << 0;
    }
    void stoppedTwoColourSelectsTheStation()
    {
        QFETCH(int, subMode);
        QFETCH(int, input);
        QFETCH(int, side);
        idle();
        const int side0 = w()->cycle()->sideSelector();
        g_liveParams->machineType = 1;
        g_liveParams->machineSubMode = subMode;
        w()->cycle()->setRunState(3);
        w()->cycle()->setSideSelector(input == 2 ? 0 : 1);
        for (int i = 0; i < 4; ++i)
            testAccess(w()->cycle()).setInputTriggered(i, i == input || i < 2);
        w()->cycle()->pass();
        const int got = w()->cycle()->sideSelector();
        g_liveParams->machineType = 0;
        w()->cycle()->setSideSelector(side0);
        QCOMPARE(got, side);
        for (int i = 0; i < 4; ++i)
            QVERIFY(!w()->cycle()->inputTriggered(i));
        QVERIFY(!w()->cycle()->timer(MouldCycle::Timer::GroupDelay, 0)->isActive());
    }

    // Inputs 3 and 4 switch output 4 after their delays; an OK verdict
    // switches it back.
    void output4AfterItsDelay_data()
    {
        QTest::addColumn<int>("input");
        QTest::addColumn<int>("delay");
        QTest::newRow("input 3 at once") << 3 << 0;
        QTest::newRow("input 3 after 0.5 s") << 3 << 5;
        QTest::newRow("input 4 at once") << 4 << 0;
        QTest::newRow("input 4 after 0.7 s") << 4 << 7;
    }
    void output4AfterItsDelay()
    {
        QFETCH(int, input);
        QFETCH(int, delay);
        idle();
        g_liveParams->firstDelay = input == 3 ? delay : 0;
        g_liveParams->secondDelay = input == 4 ? delay : 0;
        testAccess(w()->cycle()).setInputTriggered(input, true);
        w()->cycle()->pass();
        QVERIFY(!w()->cycle()->inputTriggered(input));
        QCOMPARE(w()->cycle()->pendingCameras(0), 0);
        if (delay > 0) {
            QTimer *timer = w()->cycle()->timer(MouldCycle::Timer::Output4Delay, input - 3);
            QVERIFY(!active(4));
            QVERIFY(timer->isActive());
            QCOMPARE(timer->interval(), delay * 100);
            timer->start(1);
            QVERIFY(QTest::qWaitFor([] { return active(4); }, 2000));
        }
        QCOMPARE(activeNow(), 1 << 4);
        w()->cycle()->resetRun();
        w()->cycle()->setCurrentDetect(1);
        w()->cycle()->verdict(true);
        QVERIFY(!active(4));
    }

    // With the safety door as trigger the cavity group is evaluated at once,
    // without a cycle start, its skips cleared and its picture wanted.
    void safetyDoorEvaluatesTheCavityAtOnce()
    {
        idle();
        showPicture(1);
        g_liveParams->safetyDoorTriggersDetect = 1;
        const int cavity = evaluations(0, 1), product = evaluations(0, 0);
        const qint64 round = w()->cycle()->roundStartTime();
        for (int c = 0; c < 2; ++c)
            testAccess(w()->cycle()).setPictureState(c, 1, PictureNone);
        view(1)->ngHandled[1] = true;
        testAccess(w()->cycle()).setForcedInput(1);
        w()->cycle()->pass();
        QCOMPARE(evaluations(0, 1), cavity + 1);
        QCOMPARE(evaluations(0, 0), product);
        QCOMPARE(w()->cycle()->roundStartTime(), round);
        QCOMPARE(w()->cycle()->safetyDoorTriggered(), 0);
        QVERIFY(!view(1)->ngHandled[1]);
        QCOMPARE(w()->cycle()->showMode(), ShowNgReview);
        QCOMPARE(w()->cycle()->pictureState(0, 1), PictureNgHeld);
        QVERIFY(active(0));
    }

    // Pictures and hourly statistics only where the keep count allows a
    // picture.
    void keepCountsDecidePicturesAndStatistics_data()
    {
        QTest::addColumn<int>("picture");
        QTest::addColumn<int>("keep");
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("counted");
        QTest::addColumn<int>("files");
        QTest::newRow("OK picture kept") << 0 << 20 << 0 << 1 << 1;
        QTest::newRow("OK picture not kept") << 0 << 0 << 0 << 0 << 0;
        QTest::newRow("NG picture held for the review") << 1 << 20 << 3 << 1 << 0;
        QTest::newRow("NG picture not kept") << 1 << 0 << 0 << 0 << 0;
    }
    void keepCountsDecidePicturesAndStatistics()
    {
        QFETCH(int, picture);
        QFETCH(int, keep);
        QFETCH(int, state);
        QFETCH(int, counted);
        QFETCH(int, files);
        idle();
        waitForPictureWriter();
        showPicture(picture);
        const bool ok = picture == 0;
        g_okImageKeepCount = g_ngImageKeepCount = keep;
        g_liveParams->triggerDelay[0] = g_liveParams->triggerDelay[1] = 0;
        const auto statistics = [ok] {
            const StatisticsCounts &r = StatisticsData::record(g_statisticsData->live, 0, 1);
            int sum = 0;
            for (int v : ok ? r.value1 : r.value2)
                sum += v;
            return sum;
        };
        const int before = statistics();
        const QStringList filesBefore = pictures(pictureFolder(0, 1, ok));
        startCycleNow();
        QCOMPARE(int(w()->cycle()->pictureState(0, 1)), state);
        QCOMPARE(statistics(), before + counted);
        if (files > 0)
            QVERIFY(QTest::qWaitFor([&] { return newPictures(pictureFolder(0, 1, ok), filesBefore) == files; }, 5000));
        else
            QTest::qWait(300);
        QCOMPARE(newPictures(pictureFolder(0, 1, ok), filesBefore), files);
    }

    // With a pre-cut the clamp is not withheld at the cycle start but that
    // many tenths before the cavity evaluation.
    void preCutClampWithdrawsBeforeTheCavity()
    {
        idle();
        showPicture(0);
        g_liveParams->preCutClamp = 3;
        startCycleNow();
        QCOMPARE(activeNow(), 0b10);
        QCOMPARE(w()->cycle()->groupCountdown(1), 0.5f);
        int clampTick = -1, cavityTick = -1;
        for (int tick = 1; tick <= 10 && cavityTick < 0; ++tick) {
            for (int k = 0; k < 2; ++k)
                if (w()->cycle()->timer(MouldCycle::Timer::GroupDelay, k)->isActive())
                    w()->cycle()->groupTimerUp(k);
            if (clampTick < 0 && active(0))
                clampTick = tick;
            if (!w()->cycle()->timer(MouldCycle::Timer::GroupDelay, 1)->isActive())
                cavityTick = tick;
        }
        QCOMPARE(clampTick, 3);
        QCOMPARE(cavityTick, 5);
        QCOMPARE(activeNow(), 0);
    }

    // The timed cuts after an OK verdict: started by the verdict, and at
    // their end the permission is withdrawn again unless detection stopped.
    void timedCutsAfterOk_data()
    {
        QTest::addColumn<bool>("clamp");
        QTest::addColumn<bool>("stopped");
        QTest::addColumn<int>("after");
        QTest::newRow("clamp cut after the cavity") << true << false << 0b1;
        QTest::newRow("clamp cut, stopped meanwhile") << true << true << 0;
        QTest::newRow("ejector cut after the product") << false << false << 0b10;
        QTest::newRow("ejector cut, stopped meanwhile") << false << true << 0;
    }
    void timedCutsAfterOk()
    {
        QFETCH(bool, clamp);
        QFETCH(bool, stopped);
        QFETCH(int, after);
        idle();
        showPicture(0);
        g_liveParams->triggerDelay[0] = g_liveParams->triggerDelay[1] = 0;
        g_liveParams->cutClampAfterCavityOk = clamp;
        g_liveParams->cutEjectorAfterProductOk = !clamp;
        g_liveParams->clampPulse = 4;
        g_liveParams->ejectorPulse = 6;
        startCycleNow();
        QTimer *timer = clamp ? w()->cycle()->timer(MouldCycle::Timer::ClampCut) : w()->cycle()->timer(MouldCycle::Timer::EjectorCut);
        QVERIFY(timer->isActive());
        QCOMPARE(timer->interval(), clamp ? 400 : 600);
        QCOMPARE(activeNow(), 0);
        if (stopped)
            w()->cycle()->setRunState(3);
        if (clamp)
            w()->cycle()->clampCutEnded();
        else
            w()->cycle()->ejectorCutEnded();
        QCOMPARE(activeNow(), after);
        QVERIFY(!timer->isActive());
    }

    // The cameras of a group evaluated side by side hand on the same calls in
    // the same order, and leave the same flags, values, boxes, masks, frames
    // and outputs, as one camera after the other.
    void parallelEvaluationEqualsSequential_data()
    {
        QTest::addColumn<int>("picture");
        QTest::addColumn<int>("group");
        QTest::addColumn<bool>("regionError");
        QTest::newRow("good mould, product") << 0 << 0 << false;
        QTest::newRow("defects, cavity") << 1 << 1 << false;
        QTest::newRow("defects, product, a broken region") << 1 << 0 << true;
    }
    void parallelEvaluationEqualsSequential()
    {
        QFETCH(int, picture);
        QFETCH(int, group);
        QFETCH(bool, regionError);
        const int broken = 0 * 50 + 0;  // camera 1: group 0, region 0
        const cv::Mat keptMask = view(1)->liveMasks[size_t(broken)];
        if (regionError)
            view(1)->liveMasks[size_t(broken)] = cv::Mat();
        auto pass = [&](bool parallel, QStringList *log) {
            idle();
            showPicture(picture);
            w()->cycle()->setCurrentDetect(group);
            w()->cycle()->resetRun();
            testAccess(w()->cycle()).setParallelEvaluation(parallel);
            sink.log = log;
            w()->cycle()->evaluateCameras({0, 1}, group);
            sink.log = nullptr;
            testAccess(w()->cycle()).setParallelEvaluation(true);
            QStringList state;
            state << QStringLiteral("outputs %1").arg(g_controlPort->outputWord);
            QString outs;
            for (int slot = 0; slot < 10; ++slot)
                outs += w()->cycle()->regionOutput(slot) ? QLatin1Char('1') : QLatin1Char('0');
            state << outs;
            for (int c = 0; c < 2; ++c) {
                CammerWidget *v = view(c);
                state << QStringLiteral("camera %1 %2 %3 %4").arg(c).arg(v->cameraOk).arg(v->inspectionOk).arg(v->temperatureOk);
                for (int i = 0; i < 50; ++i) {
                    const int G = group * 50 + i;
                    QString boxes;
                    for (int k = 0; k < 4 * 100; ++k)
                        boxes += QString::number(v->roiFindings[size_t(G)][size_t(k)]) + QLatin1Char(',');
                    state << QStringLiteral("region %1 %2 %3 %4").arg(G).arg(v->roiOk[G]).arg(v->roiValues[G]).arg(boxes);
                }
                state << QString::number(qHash(QByteArray(reinterpret_cast<const char *>(v->resultMask.data()),
                                                          int(v->resultMask.size()))))
                      << QString::number(qHash(QByteArray(reinterpret_cast<const char *>(v->inspectedFrame().data()),
                                                          int(v->inspectedFrame().size()))))
                      << QString::number(qHash(QByteArray(reinterpret_cast<const char *>(v->displayFrame.data()),
                                                          int(v->displayFrame.size()))));
            }
            const ResultRecord last = TemperatureChartData::instance()->currentRecord();
            state << QStringLiteral("last %1 %2 %3").arg(last.camera).arg(last.group).arg(last.result);
            w()->cycle()->resetRun();
            return state;
        };
        QStringList sequentialLog, parallelLog;
        const QStringList sequential = pass(false, &sequentialLog);
        const QStringList parallel = pass(true, &parallelLog);
        view(1)->liveMasks[size_t(broken)] = keptMask;
        QVERIFY(!sequentialLog.isEmpty());
        QCOMPARE(parallelLog, sequentialLog);
        QCOMPARE(parallel, sequential);
        // Both cameras were handed on, camera 0 first.
        const int first = sequentialLog.indexOf(QRegularExpression(QStringLiteral("detect 0;.*")));
        const int second = sequentialLog.indexOf(QRegularExpression(QStringLiteral("detect 1;.*")));
        QVERIFY(first >= 0 && second > first);
        if (regionError)
            QVERIFY(sequentialLog.contains(QStringLiteral("record REG RUN ERROR = 1, 0, -1")));
    }

    // Re-sampling: each evaluation takes the frame as the group's template;
    // after the last wanted one (two cameras, two groups) the area check
    // opens, or detection returns when the operator is refused.
    void resamplingEndsWithTheAreaCheck_data()
    {
        QTest::addColumn<int>("protection");
        QTest::addColumn<int>("runState");
        QTest::addColumn<int>("showMode");
        QTest::addColumn<int>("areaCheck");
        QTest::newRow("operator accepted") << 0 << 2 << 3 << 1;
        QTest::newRow("operator refused") << 1 << 1 << 0 << 0;
    }
    void resamplingEndsWithTheAreaCheck()
    {
        QFETCH(int, protection);
        QFETCH(int, runState);
        QFETCH(int, showMode);
        QFETCH(int, areaCheck);
        idle();
        showPicture(0);
        g_liveParams->passwordEnabled = protection;
        MainWindowAccess::accessLevel(w()) = 0;
        for (const char *file : {"cammer11/template0.bmp", "cammer22/template0.bmp"})
            QFile::remove(QLatin1String(file));
        w()->cycle()->setRunState(2);
        for (int c = 0; c < 2; ++c)
            view(c)->resampled[0] = view(c)->resampled[1] = true;
        ModalWatch watch;
        const int cavity = evaluations(0, 1);
        const QList<QPair<int, int>> order{{0, 0}, {1, 0}, {0, 1}, {1, 1}};
        for (int i = 0; i < order.size(); ++i) {
            w()->cycle()->evaluateCameras({order[i].first}, order[i].second);
            QVERIFY(!view(order[i].first)->resampled[order[i].second]);
            if (i < order.size() - 1) {
                QCOMPARE(w()->cycle()->runState(), 2);
                QCOMPARE(w()->cycle()->areaCheckPending(), 0);
                QVERIFY(watch.seen.isEmpty());
            }
        }
        QCOMPARE(w()->cycle()->runState(), runState);
        QCOMPARE(int(w()->cycle()->showMode()), showMode);
        QCOMPARE(w()->cycle()->areaCheckPending(), areaCheck);
        QCOMPARE(watch.seen, protection ? QStringList{QStringLiteral("inputbox")} : QStringList{});
        // Nothing was inspected; the templates are the frames.
        QCOMPARE(evaluations(0, 1), cavity);
        QVERIFY(QFileInfo::exists(QStringLiteral("cammer11/template0.bmp")));
        QVERIFY(QFileInfo::exists(QStringLiteral("cammer22/template0.bmp")));
        QVERIFY(view(0)->templates[1][0] == view(0)->rawFrame);
        // The clamp stays withheld until the area check is done.
        QCOMPARE(activeNow(), 0b1);
        if (!areaCheck)
            return;
        // The editing panel shows the area check; its return ends it and
        // releases the clamp.
        QVERIFY(w()->regionEditor()->isVisible());
        testAccess(w()->cycle()).setRebuildReferences(false);
        w()->regionEditor()->SlotReturn();
        QCOMPARE(w()->cycle()->areaCheckPending(), 0);
        QCOMPARE(w()->cycle()->runState(), 1);
        QVERIFY(w()->cycle()->rebuildReferences());
        QVERIFY(!w()->regionEditor()->isVisible());
        QCOMPARE(active(0), false);
    }

    // The stop during running delays ends them and drops the pending work of
    // the group in hand only.
    void stopEndsTheDelays()
    {
        idle();
        showPicture(0);
        startCycleNow();
        QVERIFY(w()->cycle()->timer(MouldCycle::Timer::GroupDelay, 0)->isActive() && w()->cycle()->timer(MouldCycle::Timer::GroupDelay, 1)->isActive());
        w()->cycle()->setCurrentDetect(0);
        w()->cycle()->stopDetect();
        QCOMPARE(w()->cycle()->runState(), 3);
        QVERIFY(!w()->cycle()->timer(MouldCycle::Timer::GroupDelay, 0)->isActive());
        QVERIFY(!w()->cycle()->timer(MouldCycle::Timer::GroupDelay, 1)->isActive());
        QCOMPARE(w()->cycle()->groupCountdown(0), 0.0f);
        QCOMPARE(w()->cycle()->groupCountdown(1), 0.0f);
        QCOMPARE(w()->cycle()->pendingCameras(0), 0);
        QCOMPARE(w()->cycle()->pendingCameras(1), 0b11);
        QCOMPARE(activeNow(), 0);
        // Stopped: a cycle-start input is discarded every pass.
        testAccess(w()->cycle()).setInputTriggered(0, true);
        w()->cycle()->pass();
        QVERIFY(!w()->cycle()->inputTriggered(0));
        QVERIFY(!w()->cycle()->timer(MouldCycle::Timer::GroupDelay, 0)->isActive());
    }

    // The operator checks: without protection the full level; a level
    // already proven is kept; otherwise the password box decides.
    void operatorChecks_data()
    {
        QTest::addColumn<int>("protection");
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("operatorLevel");
        QTest::addColumn<bool>("advanced");
        QTest::addColumn<int>("boxes");
        QTest::newRow("protection off") << 0 << 0 << QString() << 2 << false << 1;
        QTest::newRow("level 1 kept") << 1 << 1 << QString() << 1 << false << 1;
        QTest::newRow("level 2 kept") << 1 << 2 << QString() << 2 << true << 0;
        QTest::newRow("box refused") << 1 << 0 << QString() << 0 << false << 2;
        QTest::newRow("user password") << 1 << 0 << QStringLiteral("2468") << 1 << false << 2;
    }
    void operatorChecks()
    {
        QFETCH(int, protection);
        QFETCH(int, level);
        QFETCH(QString, typed);
        QFETCH(int, operatorLevel);
        QFETCH(bool, advanced);
        QFETCH(int, boxes);
        const QByteArray stored = hashUserPassword(QStringLiteral("2468")).toLatin1();
        std::memset(g_liveParams->password, 0, sizeof g_liveParams->password);
        std::memcpy(g_liveParams->password, stored.constData(), size_t(qMin(stored.size(), 99)));
        g_liveParams->passwordEnabled = protection;
        ModalWatch watch([typed](QWidget *modal) {
            if (auto *box = qobject_cast<inputbox *>(modal); box && !typed.isEmpty()) {
                box->passwordEdit->setText(typed);
                box->accept();
            }
        });
        MainWindowAccess::accessLevel(w()) = level;
        const int got = w()->CheckOperator();
        // The advanced check asks unless level 2 is already there.
        MainWindowAccess::accessLevel(w()) = level;
        const bool gotAdvanced = w()->CheckAdvancedUser();
        g_liveParams->passwordEnabled = 0;
        MainWindowAccess::accessLevel(w()) = 0;
        QCOMPARE(got, operatorLevel);
        QCOMPARE(gotAdvanced, advanced);
        QCOMPARE(watch.seen.size(), boxes);
    }

    // A manual capture asked for while detection is stopped is neither
    // evaluated nor kept: the first passes after the start evaluate and
    // count nothing and open no review.
    void manualCaptureWhileStoppedIsDropped_data()
    {
        QTest::addColumn<QString>("when");
        QTest::newRow("pressed while stopped") << QStringLiteral("stopped");
        QTest::newRow("pressed, stopped before the pass") << QStringLiteral("stop after");
        QTest::newRow("pressed in NG review") << QStringLiteral("review");
    }
    void manualCaptureWhileStoppedIsDropped()
    {
        QFETCH(QString, when);
        idle();
        waitForPictureWriter();
        nextPictureIs(1);
        const int total = w()->cycle()->counters().total, cavity = evaluations(0, 1), rows = resultRows().size();
        const int counter = qobject_cast<SimulateCamera *>(view(0)->driver)->imageCounter();
        if (when == QLatin1String("stopped")) {
            w()->cycle()->stopDetect();
            w()->SlotManualTrig(1);
            QCOMPARE(qobject_cast<SimulateCamera *>(view(0)->driver)->imageCounter(), counter);
        } else if (when == QLatin1String("stop after")) {
            w()->SlotManualTrig(1);
            w()->cycle()->stopDetect();
        } else {
            w()->cycle()->setRunState(3);
            testAccess(w()->cycle()).setShowMode(ShowNgReview);
            w()->SlotManualTrig(1);
        }
        w()->cycle()->pass();
        QCOMPARE(w()->cycle()->manualDetect(), g_detectGroupCount);
        leaveReview();
        w()->cycle()->pass();
        w()->cycle()->pass();
        QCOMPARE(evaluations(0, 1), cavity);
        QVERIFY(w()->cycle()->showMode() != ShowNgReview);
        QCOMPARE(w()->cycle()->runState(), 1);
        QCOMPARE(w()->cycle()->counters().total, total);
        QCOMPARE(resultRows().size(), rows);
        QCOMPARE(activeNow(), 0);
    }

    // Re-sampling, the area check and its end ("完成设定"), then a cycle:
    // the input time-out armed by the cycle that took the templates does not
    // run through the check, so no time-out withholds the clamp after it;
    // the next opening arms it afresh. That opening comes while the
    // references are rebuilt on workers: the clamp stays withheld and the
    // cycle is judged once they are in force, with them; its OK releases.
    void inputTimeoutAfterTheAreaCheck()
    {
        idle();
        showPicture(0);
        g_liveParams->triggerDelay[0] = g_liveParams->triggerDelay[1] = 0;
        g_liveParams->inputTimeout = 30;
        {
            std::unique_ptr<ModalWatch> boxes(confirmingBoxes());
            w()->SlotReTrain();
        }
        QCOMPARE(w()->cycle()->runState(), 2);
        startCycleNow();
        QCOMPARE(w()->cycle()->areaCheckPending(), 1);
        QVERIFY(w()->regionEditor()->isVisible());
        QVERIFY(active(0));
        QVERIFY(!w()->cycle()->timer(MouldCycle::Timer::InputTimeout)->isActive());
        // A pass while the check is open arms nothing either.
        w()->cycle()->pass();
        QVERIFY(!w()->cycle()->timer(MouldCycle::Timer::InputTimeout)->isActive());

        w()->regionEditor()->SlotReturn();
        QCOMPARE(w()->cycle()->areaCheckPending(), 0);
        QCOMPARE(w()->cycle()->runState(), 1);
        QVERIFY(!active(0));
        QVERIFY(!w()->cycle()->timer(MouldCycle::Timer::InputTimeout)->isActive());
        // The result display ends and the references are rebuilt.
        CammerDetector *engine = view(0)->detector;
        // A group mask put in force is a new one.
        const uchar *oldMask = engine->groupMasks[0].data;
        QVERIFY(oldMask);
        w()->cycle()->resultShowEnded();
        ReferenceBuilds *builds = MainWindowAccess::references(w()).get();
        QVERIFY(builds->pending(0, 0));

        const int total = w()->cycle()->counters().total;
        startCycleNow();
        QVERIFY(w()->cycle()->timer(MouldCycle::Timer::InputTimeout)->isActive());
        QCOMPARE(w()->cycle()->timer(MouldCycle::Timer::InputTimeout)->interval(), 30000);
        QVERIFY(w()->cycle()->awaitingReferences());
        QCOMPARE(w()->cycle()->counters().total, total);
        QVERIFY(active(0));
        QCOMPARE(engine->groupMasks[0].data, oldMask);

        QVERIFY(builds->waitReady(30000));
        QVERIFY(engine->groupMasks[0].data != oldMask);
        tickGroups();
        QVERIFY(!w()->cycle()->awaitingReferences());
        QCOMPARE(w()->cycle()->counters().total, total + 1);
        QCOMPARE(activeNow(), 0);
        QVERIFY(!w()->cycle()->inputTimeoutShown());
    }

    // A mould opening while this cycle's delays run is not lost: the clamp
    // is withheld from it on, the cycle's OK verdict does not release it,
    // and the next pass starts a cycle of its own for that opening, whose
    // verdict releases the clamp.
    void openingDuringACycleIsInspectedBeforeTheRelease()
    {
        idle();
        showPicture(0);
        g_liveParams->triggerDelay[1] = 30;
        const int total = w()->cycle()->counters().total;
        const int mark = monitor.board.frameCount();
        startCycleNow();
        QVERIFY(w()->cycle()->timer(MouldCycle::Timer::GroupDelay, 1)->isActive());
        press(0);
        QVERIFY(QTest::qWaitFor([this] { return w()->cycle()->heldOpening() == 0; }, 3000));
        QVERIFY(active(0));
        QVERIFY(w()->cycle()->timer(MouldCycle::Timer::GroupDelay, 1)->isActive());

        tickGroups();
        QCOMPARE(w()->cycle()->counters().total, total + 1);
        QVERIFY(active(0));
        QCOMPARE(w()->cycle()->heldOpening(), 0);

        // The opening's own cycle, started by the next pass.
        QVERIFY(QTest::qWaitFor([this] { return w()->cycle()->heldOpening() == -1; }, 3000));
        QVERIFY(w()->cycle()->timer(MouldCycle::Timer::GroupDelay, 1)->isActive() || w()->cycle()->counters().total == total + 2);
        tickGroups();
        QCOMPARE(w()->cycle()->counters().total, total + 2);
        QVERIFY(monitor.waitForOutputs([](int word) { return activeSet(word) == 0; }));
        QTest::qWait(50);
        // The clamp was withheld all the way to the second verdict.
        const QList<int> seq = boardSequence(mark);
        QVERIFY(seq.size() >= 2);
        for (int i = 1; i < seq.size() - 1; ++i)
            QVERIFY2(seq[i] & 1, qPrintable(QString::number(seq[i], 2)));
        QCOMPARE(seq.last(), 0);
    }

    // The re-check of a simulated camera sees the picture of its folder as
    // it is when asked: unchanged it is NG again; once the part is removed
    // (a newer picture in the folder) it is OK, the review ends and the
    // clamp is released.
    void recheckSeesThePictureTakenAfterIt()
    {
        idle();
        showPicture(1);
        g_liveParams->triggerDelay[0] = g_liveParams->triggerDelay[1] = 0;
        startCycleNow();
        QCOMPARE(w()->cycle()->showMode(), ShowNgReview);
        QVERIFY(active(0));
        const int cavity = evaluations(0, 1);

        w()->regionEditor()->SlotReCheck();
        QCOMPARE(evaluations(0, 1), cavity + 1);
        QCOMPARE(w()->cycle()->showMode(), ShowNgReview);
        QVERIFY(!view(0)->cameraOk);
        QVERIFY(active(0));

        const QDateTime later = QDateTime::currentDateTime().addSecs(2);
        const QStringList removed{QStringLiteral("cammer15/part-removed.bmp"), QStringLiteral("cammer25/part-removed.bmp")};
        for (int c = 0; c < 2; ++c) {
            QFile::remove(removed[c]);
            QVERIFY(QFile::copy(SimulateCamera::bitmapPath(c, 0), removed[c]));
            QFile f(removed[c]);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.setFileTime(later, QFileDevice::FileModificationTime));
        }
        w()->regionEditor()->SlotReCheck();
        for (const QString &file : removed)
            QFile::remove(file);
        QCOMPARE(evaluations(0, 1), cavity + 2);
        QVERIFY(view(0)->cameraOk && view(1)->cameraOk);
        QVERIFY(w()->cycle()->showMode() != ShowNgReview);
        QCOMPARE(w()->cycle()->runState(), 1);
        QVERIFY(monitor.waitForOutputs([](int word) { return (activeSet(word) & 1) == 0; }));
    }

    // A streaming camera's re-check waits for a frame delivered after it
    // was asked for: neither the frame already grabbed nor one delivered
    // before the request is evaluated.
    void recheckWaitsForAStreamingFrame()
    {
        idle();
        showPicture(1);
        g_liveParams->triggerDelay[0] = g_liveParams->triggerDelay[1] = 0;
        startCycleNow();
        QCOMPARE(w()->cycle()->showMode(), ShowNgReview);
        const int cavity = evaluations(0, 1);

        std::vector<uint8_t> good[2];
        StreamingStandIn standIn[2];
        DriverSwap swap;
        {
            const std::vector<uint8_t> defect0 = view(0)->rawFrame, defect1 = view(1)->rawFrame;
            showPicture(0);
            good[0] = view(0)->rawFrame;
            good[1] = view(1)->rawFrame;
            view(0)->rawFrame = defect0;
            view(1)->rawFrame = defect1;
        }
        for (int c = 0; c < 2; ++c) {
            standIn[c].frames.allocate(int(good[c].size()));
            swap.put(view(c), &standIn[c]);
            // Delivered before the request: the part was still there.
            std::vector<uint8_t> stale = view(c)->rawFrame;
            QVERIFY(standIn[c].frames.publish(stale.data(), int(stale.size())));
        }
        w()->regionEditor()->SlotReCheck();
        QVERIFY(w()->cycle()->recheckWaiting());
        QCOMPARE(evaluations(0, 1), cavity);
        w()->cycle()->pass();
        QCOMPARE(evaluations(0, 1), cavity);
        QCOMPARE(w()->cycle()->showMode(), ShowNgReview);

        // Camera 1 delivers, camera 2 not yet: still waiting.
        QVERIFY(standIn[0].frames.publish(good[0].data(), int(good[0].size())));
        w()->cycle()->pass();
        QCOMPARE(evaluations(0, 1), cavity);
        QVERIFY(standIn[1].frames.publish(good[1].data(), int(good[1].size())));
        w()->cycle()->pass();
        QCOMPARE(evaluations(0, 1), cavity + 1);
        QVERIFY(!w()->cycle()->recheckWaiting());
        QVERIFY(view(0)->cameraOk && view(1)->cameraOk);
        QVERIFY(w()->cycle()->showMode() != ShowNgReview);
        QVERIFY(monitor.waitForOutputs([](int word) { return (activeSet(word) & 1) == 0; }));
    }

    // What each figure counts after the same actions: the production
    // counters, Modbus totals and per-camera counters and the statistics
    // dialog count machine cycles (NG when any camera was NG in it); the
    // hourly statistics count every evaluation of a camera and group that
    // kept a picture, so a cycle gives two per camera. A manual capture is
    // no machine cycle.
    void countersAgreeOverTheActions_data()
    {
        QTest::addColumn<QString>("action");
        // total, NG, Modbus total, Modbus NG, camera 1 total, camera 1 NG,
        // dialog cycles, dialog NG, camera 1 hourly OK, hourly NG
        QTest::addColumn<QList<int>>("expected");
        QTest::newRow("two OK cycles") << QStringLiteral("ok") << QList<int>{2, 0, 2, 0, 2, 0, 2, 0, 4, 0};
        QTest::newRow("manual capture of the defects") << QStringLiteral("manual") << QList<int>{0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
        QTest::newRow("NG review ended by a re-check") << QStringLiteral("recheck") << QList<int>{1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
        QTest::newRow("NG review ended by a skip") << QStringLiteral("skip") << QList<int>{1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    }
    void countersAgreeOverTheActions()
    {
        QFETCH(QString, action);
        QFETCH(QList<int>, expected);
        idle();
        waitForPictureWriter();
        g_liveParams->triggerDelay[0] = g_liveParams->triggerDelay[1] = 0;
        g_liveParams->safetyDoorClearsAlarm = 0;
        g_liveParams->passwordForSkipShot = 0;
        // Results of different cycles must not share a cycle start text.
        QTest::qWait(5);
        const Figures before = Figures::read(monitor.modbusPort);
        if (action == QLatin1String("ok")) {
            showPicture(0);
            startCycleNow();
            QTest::qWait(5);
            startCycleNow();
        } else if (action == QLatin1String("manual")) {
            nextPictureIs(1);
            w()->SlotManualTrig(1);
            w()->cycle()->pass();
            QCOMPARE(w()->cycle()->showMode(), ShowNgReview);
            leaveReview();
        } else {
            showPicture(1);
            startCycleNow();
            QCOMPARE(w()->cycle()->showMode(), ShowNgReview);
            if (action == QLatin1String("recheck")) {
                showPicture(0);
                w()->regionEditor()->SlotReCheck();
            } else {
                std::unique_ptr<ModalWatch> boxes(confirmingBoxes());
                w()->editSession().setSelectedCamera(g_cameraCount);
                w()->regionEditor()->SlotNoCheckCur();
            }
            QVERIFY(w()->cycle()->showMode() != ShowNgReview);
        }
        const Figures after = Figures::read(monitor.modbusPort);
        QCOMPARE(after.minus(before), expected);
        // Whatever the action, the stores that count cycles agree.
        QCOMPARE(after.total, after.modbusTotal);
        QCOMPARE(after.ng, after.modbusNg);
        QCOMPARE(after.camera1Total, w()->cycle()->counters().cameraTotal[0]);
    }
};

RUVO_TEST_MAIN(DetectionCycleTest)
#include "test_detectioncycle.moc"
