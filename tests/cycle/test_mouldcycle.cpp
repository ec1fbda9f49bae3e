// The machine cycle's verdict without a window: per-camera results and
// timer expiries in, output words (as the board would see them), Modbus
// result registers, counted cycles and the next state out.

#include "app/params/sysparams.h"
#include "cycle/mouldcycle.h"

#include <QMutex>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <cstring>

namespace {

// Remembers every change of the applied output word, written as the list of
// active outputs ("0,2"; "-" for none).
class RecordingPort : public MachinePort
{
public:
    bool requested[10] = {};
    bool applied[10] = {};
    QStringList words;

    void SetOutput(int index, bool active) override
    {
        if (index >= 0 && index < 10)
            requested[index] = active;
    }
    void ApplyOutputs() override
    {
        if (std::memcmp(applied, requested, sizeof applied) == 0)
            return;
        std::memcpy(applied, requested, sizeof applied);
        words << activeText();
    }
    void ResetOutputs() override { std::memset(requested, 0, sizeof requested); }
    bool GetIO(bool isOutput, int index) const override { return isOutput && index >= 0 && index < 10 && applied[index]; }
    bool CheckInputEdge(int) override { return false; }
    void Heartbeat() override {}

    QString activeText() const
    {
        QStringList on;
        for (int i = 0; i < 10; ++i)
            if (applied[i])
                on << QString::number(i);
        return on.isEmpty() ? QStringLiteral("-") : on.join(',');
    }
    // Outputs set by hand, as a cycle start leaves them.
    void force(std::initializer_list<int> active)
    {
        ResetOutputs();
        for (int i : active)
            requested[i] = true;
        ApplyOutputs();
        words.clear();
    }
};

class RecordingHost : public CycleHost
{
public:
    SysParams params;
    int cameras = 2;
    CameraResult results[8];
    QMap<int, int> registers;
    int cycles = 0;
    QVector<int> ngCameraCycles = QVector<int>(8, 0);
    int reviewsOpened = 0;
    int reviewsClosed = 0;
    int picturesHandedOn = 0;
    bool editing = false;

    RecordingHost() { std::memset(&params, 0, sizeof params); }

    const SysParams *cycleParams() const override { return &params; }
    int cycleCameraCount() const override { return cameras; }
    int cycleGroupCount() const override { return 2; }
    bool cameraResult(int camera, int, CameraResult *result) const override
    {
        if (camera < 0 || camera >= cameras)
            return false;
        *result = results[camera];
        return true;
    }
    void setResultRegister(int address, int value) override { registers[address] = value; }
    void blinkCameraAlarm(int) override {}
    void clearResults() override
    {
        for (CameraResult &r : results)
            r = CameraResult();
    }
    void setLamps(int, int) override {}
    bool resultDisplayAllowed() const override { return !editing; }
    void showResult() override {}
    void openReview() override { ++reviewsOpened; }
    // The window's counters, following the cycle's signals.
    void reviewClosed() { ++reviewsClosed; }
    void cycleCounted(const QVector<bool> &ngCameras)
    {
        ++cycles;
        for (int c = 0; c < cameras && c < ngCameras.size(); ++c)
            ngCameraCycles[c] += ngCameras[c] ? 1 : 0;
    }
    void resultPictures(int, int, bool) override {}
    void picturesDone(bool) override { ++picturesHandedOn; }
    void detectionStopped() override {}
    int cyclesStarted = 0;
    int cycleRecords = 0;
    int skipsCleared = 0;
    int temperaturesPublished = 0;
    int reportFormsUpdated = 0;
    void startingCycle(int) override
    {
        ++cyclesStarted;
        newCycleRecord();
    }
    void newCycleRecord() override { ++cycleRecords; }
    void clearSkips() override { ++skipsCleared; }
    void publishTemperatures() override { ++temperaturesPublished; }
    void updateReportForms() override { ++reportFormsUpdated; }
    // As the window's panel does: the review's re-check, at once.
    MouldCycle *cycle = nullptr;
    int rechecksAsked = 0;
    int rechecksDone = 0;
    void reviewRecheckAsked() override
    {
        ++rechecksAsked;
        if (cycle)
            cycle->reviewRecheck();
    }
    void reviewRecheckDone() override { ++rechecksDone; }
    // Retraining steps: "L0/1" locator, "A0/1" alignment reference, "T0/1"
    // training of camera 0, group 1.
    QStringList retraining;
    void retrainStep(int camera, int group, RetrainStep step) override
    {
        const char *kind = step == RetrainStep::Locator ? "L" : step == RetrainStep::AlignReference ? "A" : "T";
        retraining << QStringLiteral("%1%2/%3").arg(kind).arg(camera).arg(group);
    }
    // The messages in the order raised and taken back: "+timeout", "-lost".
    QStringList messages;
    void cycleMessage(CycleMessage message, bool shown) override
    {
        const char *name = message == CycleMessage::CameraLost     ? "lost"
                           : message == CycleMessage::InputTimeout ? "timeout"
                           : message == CycleMessage::RecheckLimit ? "limit"
                                                                   : "productOff";
        messages << QString(shown ? '+' : '-') + name;
    }
};

// Camera results of a row: "ok", "ng" per camera, comma-separated;
// "ng:3" also marks an NG region driving output slot 3.
void setResults(RecordingHost &host, const QString &text)
{
    const QStringList parts = text.split(',');
    host.cameras = parts.size();
    for (int c = 0; c < parts.size(); ++c) {
        CameraResult r;
        const QStringList bits = parts[c].split(':');
        r.cameraOk = bits[0] == QLatin1String("ok");
        r.inspectionOk = r.cameraOk;
        if (bits.size() > 1)
            r.ngOutputSlots = 1u << bits[1].toInt();
        host.results[c] = r;
    }
}

// The camera slots: each evaluation is recorded ("1:0,1" group 1 on cameras
// 0 and 1) and hands in the host's results (or the group's own, when given)
// as the window's evaluation does.
class RecordingCameras : public CycleCameras
{
public:
    RecordingHost *host = nullptr;
    MouldCycle *cycle = nullptr;
    bool missing[8] = {};
    bool lost[8] = {};
    bool streaming[8] = {};
    int frames[8] = {};
    // Frames a streaming camera delivers per grab.
    int framesPerGrab = 0;
    bool skips[8][8] = {};
    QMap<int, QString> groupResults;
    QStringList evaluations;
    int whiteBalances = 0;
    int countdowns = 0;
    int nextPictures = 0;
    QStringList retrainPictures;

    bool present(int camera) const override { return !missing[camera]; }
    void whiteBalanceOnce(int) override { ++whiteBalances; }
    void grabFrame(int camera) override { frames[camera] += streaming[camera] ? framesPerGrab : 1; }
    bool connected(int camera) const override { return !lost[camera]; }
    int framesGrabbed(int camera) const override { return frames[camera]; }
    bool simulated(int camera) const override { return !streaming[camera]; }
    void loadNextPicture(int) override { ++nextPictures; }
    bool skipped(int camera, int group) const override { return skips[camera][group]; }
    void forgetSkip(int camera, int group) override
    {
        for (int g = 0; g < 8; ++g)
            if (group < 0 || g == group)
                skips[camera][g] = false;
    }
    void evaluate(const QList<int> &cameras, int group) override
    {
        QStringList list;
        for (int c : cameras)
            list << QString::number(c);
        evaluations << QStringLiteral("%1:%2").arg(group).arg(list.join(','));
        if (groupResults.contains(group))
            setResults(*host, groupResults[group]);
        for (int c : cameras) {
            if (missing[c])
                continue;
            cycle->pendingCameras[group % 2] &= ~(1 << c);
            cycle->cameraEvaluated(c, group);
        }
    }
    void showCountdown(int) override { ++countdowns; }
    void keepRetrainPicture(int camera, int group) override
    {
        retrainPictures << QStringLiteral("%1/%2").arg(camera).arg(group);
    }
};

// A detecting cycle with the outputs its start leaves: clamp withheld, and
// with the product group due the ejector too.
struct Bench {
    RecordingPort port;
    RecordingHost host;
    RecordingCameras cameras;
    MouldCycle cycle;

    Bench()
    {
        cycle.setPort(&port);
        cycle.setHost(&host);
        cycle.setCameras(&cameras);
        host.cycle = &cycle;
        cameras.host = &host;
        cameras.cycle = &cycle;
        QObject::connect(&cycle, &MouldCycle::reviewClosed, [this] { host.reviewClosed(); });
        QObject::connect(&cycle, &MouldCycle::cycleCounted,
                         [this](const QVector<bool> &ng) { host.cycleCounted(ng); });
        cycle.createOutputTimers();
        cycle.showTimer = new QTimer(&cycle);
        cycle.inCheckTimer = new QTimer(&cycle);
        cycle.runTimer = new QTimer(&cycle);
        for (QTimer *&t : cycle.groupTimers)
            t = new QTimer(&cycle);
        host.params.detectGroupEnabled[0] = 1;
        host.params.detectGroupEnabled[1] = 1;
        host.params.productDetectEnabled = 1;
        host.params.clampPulse = 5;
        host.params.inputTimeout = 60;
    }
    // The evaluations of group g hand in their results, then the verdict.
    void evaluate(int g, const QString &results, bool isClearNG = false)
    {
        setResults(host, results);
        cycle.currentDetect = g;
        for (int c = 0; c < host.cameras; ++c)
            cycle.cameraEvaluated(c, g);
        port.ApplyOutputs();
        cycle.verdict(isClearNG);
    }
};

// "0,2" as a list of numbers.
QList<int> numbers(const QString &text)
{
    QList<int> list;
    for (const QString &n : text.split(',', Qt::SkipEmptyParts))
        list << n.toInt();
    return list;
}

// Records each camera's steps: "in 1" evaluated in order, "begin 1", "start",
// "prepare 1", "aside 1" (on the test's thread) or "worker 1", "hand 1".
class RecordingEvaluator : public GroupEvaluator
{
public:
    QStringList steps;
    QList<int> missing;
    QList<int> askDriver;
    QList<int> aligning;
    QMutex mutex;

    void evaluateInOrder(int camera, int) override { steps << QStringLiteral("in %1").arg(camera); }
    bool beginAside(int, int camera, int) override
    {
        steps << QStringLiteral("begin %1").arg(camera);
        return !missing.contains(camera);
    }
    void startAside(int) override { steps << QStringLiteral("start"); }
    bool needsCallingThread(int, int camera, int) override { return askDriver.contains(camera); }
    bool alignsFrames(int, int camera, int) override { return aligning.contains(camera); }
    void prepareAside(int, int camera, int, bool) override { steps << QStringLiteral("prepare %1").arg(camera); }
    void evaluateAside(int, int camera, int) override
    {
        const bool here = QThread::currentThread() == qApp->thread();
        QMutexLocker lock(&mutex);
        m_evaluated << QStringLiteral("%1 %2").arg(here ? "aside" : "worker").arg(camera);
    }
    void handOnAside(int, int camera, int) override
    {
        // Every evaluation is done before the first result is handed on.
        QMutexLocker lock(&mutex);
        std::sort(m_evaluated.begin(), m_evaluated.end());
        steps << m_evaluated;
        m_evaluated.clear();
        steps << QStringLiteral("hand %1").arg(camera);
    }

private:
    QStringList m_evaluated;
};

} // namespace

class TestMouldCycle : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QDir::setCurrent(m_dir.path());
        qRegisterMetaType<QVector<bool>>();
    }

    // One group's verdict from the outputs a cycle start leaves.
    void verdictOfAGroup_data()
    {
        QTest::addColumn<int>("group");
        QTest::addColumn<QString>("results");
        QTest::addColumn<int>("recheckLeft");
        QTest::addColumn<bool>("pulseMode");
        QTest::addColumn<bool>("manualCapture");
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<int>("register150");
        QTest::addColumn<int>("register1");
        QTest::addColumn<int>("cycles");
        QTest::addColumn<int>("ngCycles");
        QTest::addColumn<int>("showMode");
        QTest::addColumn<int>("runState");
        QTest::addColumn<int>("autoRecheck");

        // Cavity group: the verdict of the machine cycle.
        QTest::newRow("OK releases the clamp") << 1 << "ok,ok" << 0 << false << false << QStringList{"-"} << 1 << -1
                                               << 1 << 0 << 1 << 1 << 0;
        QTest::newRow("NG withholds the clamp with the alarm on")
            << 1 << "ok,ng" << 0 << false << false << QStringList{"0,2"} << 2 << 2 << 1 << 1 << 2 << 3 << 0;
        QTest::newRow("NG region pulses its output")
            << 1 << "ng:2,ok" << 0 << false << false << QStringList{"0,2", "0,2,3"} << 2 << 2 << 1 << 1 << 2 << 3
            << 0;
        QTest::newRow("NG with an automatic re-check left: no alarm, not counted yet")
            << 1 << "ng,ok" << 1 << false << false << QStringList() << 2 << -1 << 0 << 0 << 0 << 1 << 1;
        QTest::newRow("pulse mode NG: NG pulse and alarm, no review")
            << 1 << "ng,ok" << 0 << true << false << QStringList{"0,2"} << 2 << -1 << 1 << 1 << 1 << 1 << 0;
        QTest::newRow("pulse mode OK: the OK pulse") << 1 << "ok,ok" << 0 << true << false << QStringList{"1"} << 1
                                                     << -1 << 1 << 0 << 1 << 1 << 0;
        QTest::newRow("manual capture: judged, not counted")
            << 1 << "ok,ok" << 0 << false << true << QStringList{"-"} << 1 << -1 << 0 << 0 << 1 << 1 << 0;
        // Product group: the first stage releases the ejector only.
        QTest::newRow("product OK releases the ejector, the clamp stays")
            << 0 << "ok,ok" << 0 << false << false << QStringList{"0"} << 1 << -1 << 0 << 0 << 1 << 1 << 0;
        QTest::newRow("product NG stops into review")
            << 0 << "ng,ok" << 0 << false << false << QStringList{"0,1,2"} << 2 << 1 << 0 << 0 << 2 << 3 << 0;
    }

    void verdictOfAGroup()
    {
        QFETCH(int, group);
        QFETCH(QString, results);
        QFETCH(int, recheckLeft);
        QFETCH(bool, pulseMode);
        QFETCH(bool, manualCapture);
        Bench b;
        b.host.params.okNgOutputPulses = pulseMode ? 1 : 0;
        b.cycle.recheckLeft[group % 2] = recheckLeft;
        b.cycle.manualCaptureRound = manualCapture;
        if (pulseMode)
            b.port.force({});
        else
            b.port.force(group == 0 ? std::initializer_list<int>{0, 1} : std::initializer_list<int>{0});

        b.evaluate(group, results);

        QTEST(b.port.words, "words");
        QTEST(b.host.registers.value(150), "register150");
        QTEST(b.host.registers.value(1, -1), "register1");
        QTEST(b.host.cycles, "cycles");
        QTEST(b.host.ngCameraCycles[0] + b.host.ngCameraCycles[1] > 0 ? 1 : 0, "ngCycles");
        QTEST(b.cycle.showMode, "showMode");
        QTEST(b.cycle.runState, "runState");
        QTEST(b.cycle.autoRecheck, "autoRecheck");
        QCOMPARE(b.host.reviewsOpened, b.cycle.showMode == 2 ? 1 : 0);
        QVERIFY(!b.cycle.manualCaptureRound);
    }

    // Product stage, then cavity stage of one machine cycle: counted once,
    // at the cavity verdict, with the NG camera of either stage.
    void twoStagesCountOneCycle()
    {
        Bench b;
        b.port.force({0, 1});
        b.evaluate(0, "ok,ok");
        QCOMPARE(b.host.cycles, 0);
        b.evaluate(1, "ok,ok");
        QCOMPARE(b.port.words, (QStringList{"0", "-"}));
        QCOMPARE(b.host.cycles, 1);
        QCOMPARE(b.host.ngCameraCycles[0] + b.host.ngCameraCycles[1], 0);
        QCOMPARE(b.host.picturesHandedOn, 2);
    }

    // From the NG stop, the operator's re-check or skip: rows give what is
    // evaluated again and what that leaves.
    void reviewEnds_data()
    {
        QTest::addColumn<QString>("stopResults");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<int>("showMode");
        QTest::addColumn<int>("runState");
        QTest::addColumn<int>("register1");

        // The clamp goes first, then the start of detection sets every
        // output idle (the alarm too).
        QTest::newRow("re-check to OK releases the clamp")
            << "ok,ng" << "recheck" << "ok,ok" << QStringList{"2", "-"} << 1 << 1 << 0;
        QTest::newRow("re-check still NG stays in review")
            << "ok,ng" << "recheck" << "ok,ng" << QStringList() << 2 << 3 << 2;
        QTest::newRow("skip of every camera releases the clamp")
            << "ng,ng" << "skip all" << "" << QStringList{"2", "-"} << 1 << 1 << 0;
        QTest::newRow("skip of one NG camera, the other still NG")
            << "ng,ng" << "skip 0" << "ok,ng" << QStringList() << 2 << 3 << 2;
        QTest::newRow("skip of the only NG camera releases the clamp")
            << "ng,ok" << "skip 0" << "ok,ok" << QStringList{"2", "-"} << 1 << 1 << 0;
    }

    void reviewEnds()
    {
        QFETCH(QString, stopResults);
        QFETCH(QString, action);
        QFETCH(QString, after);
        Bench b;
        b.port.force({0});
        b.evaluate(1, stopResults);
        QCOMPARE(b.cycle.showMode, 2);
        QCOMPARE(b.port.activeText(), QStringLiteral("0,2"));
        const int counted = b.host.cycles;
        b.port.words.clear();

        // As the review does it: results cleared, the cameras not skipped
        // evaluated again, the verdict without counting.
        b.cycle.resetRun();
        if (action == QLatin1String("skip all")) {
            b.cycle.verdict(true);
        } else {
            b.evaluate(1, after, true);
        }

        QTEST(b.port.words, "words");
        QTEST(b.cycle.showMode, "showMode");
        QTEST(b.cycle.runState, "runState");
        QTEST(b.host.registers.value(1), "register1");
        QCOMPARE(b.host.reviewsClosed, b.cycle.runState == 1 ? 1 : 0);
        QCOMPARE(b.host.cycles, counted);
    }

    // What the window shows follows the cycle's signals: the run states the
    // titles show, the review opening and ending, each counted cycle with
    // its NG cameras.
    void signalsForTheWindow_data()
    {
        QTest::addColumn<int>("group");
        QTest::addColumn<QString>("results");
        QTest::addColumn<QString>("recheck");
        QTest::addColumn<QStringList>("runStates");
        QTest::addColumn<int>("opened");
        QTest::addColumn<int>("closed");
        QTest::addColumn<QStringList>("counted");

        QTest::newRow("cavity OK counts the cycle")
            << 1 << "ok,ok" << "" << QStringList() << 0 << 0 << QStringList{"ok,ok"};
        QTest::newRow("product OK counts nothing yet")
            << 0 << "ok,ok" << "" << QStringList() << 0 << 0 << QStringList();
        QTest::newRow("NG stops into review, counted NG")
            << 1 << "ok,ng" << "" << QStringList{"3"} << 1 << 0 << QStringList{"ok,ng"};
        QTest::newRow("re-check to OK ends the review, counts nothing more")
            << 1 << "ng,ok" << "ok,ok" << QStringList{"3", "1"} << 1 << 1 << QStringList{"ng,ok"};
        QTest::newRow("re-check still NG keeps the review")
            << 1 << "ok,ng" << "ok,ng" << QStringList{"3"} << 1 << 0 << QStringList{"ok,ng"};
    }

    void signalsForTheWindow()
    {
        QFETCH(int, group);
        QFETCH(QString, results);
        QFETCH(QString, recheck);
        Bench b;
        QSignalSpy runStates(&b.cycle, &MouldCycle::runStateChanged);
        QSignalSpy opened(&b.cycle, &MouldCycle::reviewOpened);
        QSignalSpy closed(&b.cycle, &MouldCycle::reviewClosed);
        QSignalSpy counted(&b.cycle, &MouldCycle::cycleCounted);
        b.port.force(group == 0 ? std::initializer_list<int>{0, 1} : std::initializer_list<int>{0});

        b.evaluate(group, results);
        // The window opens its panel before the review is shown.
        QCOMPARE(b.host.reviewsOpened, opened.count());
        if (!recheck.isEmpty()) {
            b.cycle.resetRun();
            b.evaluate(group, recheck, true);
        }

        QStringList states;
        for (const QList<QVariant> &args : runStates)
            states << QString::number(args.at(0).toInt());
        QTEST(states, "runStates");
        QCOMPARE(b.cycle.runState, states.isEmpty() ? 1 : states.last().toInt());
        QTEST(opened.count(), "opened");
        QTEST(closed.count(), "closed");
        QStringList cycles;
        for (const QList<QVariant> &args : counted) {
            QStringList cameras;
            for (bool ng : args.at(0).value<QVector<bool>>())
                cameras << (ng ? "ng" : "ok");
            cycles << cameras.join(',');
        }
        QTEST(cycles, "counted");
    }

    // Which cameras a group is evaluated on, in order or side by side, and
    // in which order their results are handed on.
    void evaluationAcrossCameras_data()
    {
        QTest::addColumn<QString>("cameras");
        QTest::addColumn<int>("runState");
        QTest::addColumn<bool>("parallel");
        QTest::addColumn<QString>("missing");
        QTest::addColumn<QString>("askDriver");
        QTest::addColumn<QStringList>("steps");

        QTest::newRow("side by side, handed on in camera order")
            << "0,1,2" << 1 << true << "" << ""
            << QStringList{"begin 0", "begin 1", "begin 2", "start", "prepare 0", "prepare 1", "prepare 2",
                           "worker 0", "worker 1", "worker 2", "hand 0", "hand 1", "hand 2"};
        QTest::newRow("a camera asking its driver stays on the calling thread")
            << "0,1" << 1 << true << "" << "1"
            << QStringList{"begin 0", "begin 1", "start", "prepare 0", "prepare 1",
                           "aside 1", "worker 0", "hand 0", "hand 1"};
        QTest::newRow("an empty slot is left out")
            << "0,1,2" << 1 << true << "1" << ""
            << QStringList{"begin 0", "begin 1", "begin 2", "start", "prepare 0", "prepare 2",
                           "worker 0", "worker 2", "hand 0", "hand 2"};
        QTest::newRow("parallel evaluation off: one after the other")
            << "1,0" << 1 << false << "" << "" << QStringList{"in 1", "in 0"};
        QTest::newRow("re-sampling: one after the other")
            << "0,1" << 2 << true << "" << "" << QStringList{"in 0", "in 1"};
        QTest::newRow("a single camera")
            << "1" << 1 << true << "" << "" << QStringList{"in 1"};
    }

    void evaluationAcrossCameras()
    {
        QFETCH(QString, cameras);
        QFETCH(int, runState);
        QFETCH(bool, parallel);
        QFETCH(QString, missing);
        QFETCH(QString, askDriver);
        Bench b;
        b.cycle.runState = runState;
        b.cycle.parallelEvaluation = parallel;
        RecordingEvaluator evaluator;
        evaluator.missing = numbers(missing);
        evaluator.askDriver = numbers(askDriver);

        b.cycle.evaluateGroup(numbers(cameras), 1, evaluator);

        QTEST(evaluator.steps, "steps");
    }

    // The runner the window sets is handed one task a camera evaluated aside,
    // saying which align frames and which stay on the calling thread; its
    // task t is the t-th such camera.
    void asideRunnerTasks_data()
    {
        QTest::addColumn<QString>("missing");
        QTest::addColumn<QString>("askDriver");
        QTest::addColumn<QString>("aligning");
        QTest::addColumn<QString>("tasks");
        QTest::addColumn<QStringList>("steps");

        const QStringList all{"begin 0", "begin 1", "begin 2", "start", "prepare 0", "prepare 1", "prepare 2",
                              "aside 0", "aside 1", "aside 2", "hand 0", "hand 1", "hand 2"};
        QTest::newRow("none aligns") << "" << "" << "" << "0:-- 1:-- 2:--" << all;
        QTest::newRow("two align, one asks its driver") << "" << "1" << "0,2" << "0:h- 1:-c 2:h-" << all;
        QTest::newRow("an empty slot is no task")
            << "1" << "" << "0,2" << "0:h- 2:h-"
            << QStringList{"begin 0", "begin 1", "begin 2", "start", "prepare 0", "prepare 2",
                           "aside 0", "aside 2", "hand 0", "hand 2"};
    }

    void asideRunnerTasks()
    {
        QFETCH(QString, missing);
        QFETCH(QString, askDriver);
        QFETCH(QString, aligning);
        Bench b;
        b.cycle.runState = 1;
        b.cycle.parallelEvaluation = true;
        RecordingEvaluator evaluator;
        evaluator.missing = numbers(missing);
        evaluator.askDriver = numbers(askDriver);
        evaluator.aligning = numbers(aligning);
        QStringList tasks;
        const QList<int> cameras{0, 1, 2};
        b.cycle.setAsideRunner([&](const std::vector<SideBySideTask> &list, const std::function<void(int)> &work) {
            for (size_t t = 0; t < list.size(); ++t)
                work(int(t));
            // Which camera task t stood for is told by the evaluation it ran.
            int t = 0;
            for (int c : cameras) {
                if (evaluator.missing.contains(c))
                    continue;
                tasks << QStringLiteral("%1:%2%3").arg(c).arg(list[size_t(t)].heavy ? 'h' : '-')
                             .arg(list[size_t(t)].onCallingThread ? 'c' : '-');
                ++t;
            }
        });

        b.cycle.evaluateGroup(cameras, 1, evaluator);

        QTEST(tasks.join(' '), "tasks");
        QTEST(evaluator.steps, "steps");
    }

    // The references after a parameter change: every enabled group of every
    // camera, each camera's groups before the next camera's.
    void retrainReferences_data()
    {
        QTest::addColumn<bool>("relocate");
        QTest::addColumn<bool>("retrain");
        QTest::addColumn<bool>("freshLocator");
        QTest::addColumn<QStringList>("steps");

        QTest::newRow("relocate")
            << true << false << false << QStringList{"L0/0", "A0/0", "L0/1", "A0/1", "L1/0", "A1/0", "L1/1", "A1/1"};
        QTest::newRow("retrain")
            << false << true << false << QStringList{"T0/0", "T0/1", "T1/0", "T1/1"};
        QTest::newRow("retrain with a new locator")
            << false << true << true << QStringList{"L0/0", "T0/0", "L0/1", "T0/1", "L1/0", "T1/0", "L1/1", "T1/1"};
        QTest::newRow("relocate, then retrain")
            << true << true << false
            << QStringList{"L0/0", "A0/0", "L0/1", "A0/1", "L1/0", "A1/0", "L1/1", "A1/1", "T0/0", "T0/1", "T1/0", "T1/1"};
        QTest::newRow("nothing changed") << false << false << false << QStringList();
    }

    void retrainReferences()
    {
        QFETCH(bool, relocate);
        QFETCH(bool, retrain);
        QFETCH(bool, freshLocator);
        Bench b;
        b.cycle.retrainReferences(relocate, retrain, freshLocator);
        QTEST(b.host.retraining, "steps");
    }

    // A disabled group is left as it is.
    void retrainSkipsDisabledGroups()
    {
        Bench b;
        b.host.params.detectGroupEnabled[0] = 0;
        b.cycle.retrainReferences(true, true, false);
        QCOMPARE(b.host.retraining, (QStringList{"L0/1", "A0/1", "L1/1", "A1/1", "T0/1", "T1/1"}));
    }

    // Re-sampling: while the area check is open the verdict decides nothing;
    // after it the next cavity OK releases the clamp.
    void areaCheckHoldsTheClamp()
    {
        Bench b;
        b.port.force({0});
        b.cycle.areaCheckPending = 1;
        b.evaluate(1, "ok,ok");
        QCOMPARE(b.port.words, QStringList());
        QCOMPARE(b.host.cycles, 0);
        QVERIFY(!b.host.registers.contains(150));
        b.cycle.areaCheckPending = 0;
        b.evaluate(1, "ok,ok");
        QCOMPARE(b.port.words, QStringList{"-"});
        QCOMPARE(b.host.cycles, 1);
    }

    // An opening held during the cycle keeps the clamp through its OK; the
    // references rebuilt after re-sampling keep it too.
    void cavityOkKeepsAHeldClamp_data()
    {
        QTest::addColumn<bool>("held");
        QTest::addColumn<bool>("rebuild");
        QTest::addColumn<QString>("after");
        QTest::newRow("nothing held") << false << false << "-";
        QTest::newRow("opening held") << true << false << "0";
        QTest::newRow("references to rebuild") << false << true << "0";
    }

    void cavityOkKeepsAHeldClamp()
    {
        QFETCH(bool, held);
        QFETCH(bool, rebuild);
        Bench b;
        b.port.force({});
        b.cycle.pendingCameras[1] = 0b11;
        if (held)
            b.cycle.holdOpening(0);
        else
            b.port.force({0});
        b.cycle.rebuildReferences = rebuild;
        b.evaluate(1, "ok,ok");
        QTEST(b.port.activeText(), "after");
        QCOMPARE(b.host.cycles, 1);
    }

    // Timer expiries after an NG: the pulse's end frees the region outputs
    // but never the clamp or the ejector of an open review.
    void timerExpiries_data()
    {
        QTest::addColumn<QString>("timer");
        QTest::addColumn<bool>("inReview");
        QTest::addColumn<bool>("pulseMode");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::newRow("NG pulse ends in review: locks kept") << "ng" << true << false << "0,1,2,3" << "0,1,2";
        QTest::newRow("NG pulse ends while detecting") << "ng" << false << false << "0,1,2,3" << "0,2";
        QTest::newRow("NG pulse ends in pulse mode") << "ng" << false << true << "0,1,2,3" << "2";
        QTest::newRow("clamp cut after OK ends") << "clamp" << false << false << "-" << "0";
        QTest::newRow("clamp cut ends while stopped") << "clamp" << true << false << "-" << "-";
        QTest::newRow("pulse mode: the clamp pulse ends") << "clamp" << false << true << "0,2" << "-";
        QTest::newRow("ejector cut after OK ends") << "ejector" << false << false << "-" << "1";
        QTest::newRow("temperature alarm ends") << "alarm" << false << false << "2" << "-";
    }

    void timerExpiries()
    {
        QFETCH(QString, timer);
        QFETCH(bool, inReview);
        QFETCH(bool, pulseMode);
        QFETCH(QString, before);
        Bench b;
        b.host.params.okNgOutputPulses = pulseMode ? 1 : 0;
        b.port.ResetOutputs();
        if (before != QLatin1String("-"))
            for (const QString &o : before.split(','))
                b.port.SetOutput(o.toInt(), true);
        b.port.ApplyOutputs();
        // Slots 0 (output 0), 1 (output 1) and 2 (output 3) were NG.
        b.cycle.regionOutputs[0] = b.cycle.regionOutputs[1] = b.cycle.regionOutputs[2] = true;
        if (inReview) {
            b.cycle.runState = 3;
            b.cycle.showMode = 2;
        }
        // What each timer's expiry runs.
        if (timer == QLatin1String("ng"))
            b.cycle.ngPulseEnded();
        else if (timer == QLatin1String("clamp"))
            b.cycle.clampCutEnded();
        else if (timer == QLatin1String("ejector"))
            b.cycle.ejectorCutEnded();
        else
            b.cycle.alarmEnded();
        QTEST(b.port.activeText(), "after");
    }

    // A cycle start from released outputs: what is withheld, what is due,
    // whether the input time-out is armed.
    void cycleStart_data()
    {
        QTest::addColumn<int>("pos");
        QTest::addColumn<QString>("settings");
        QTest::addColumn<QString>("words");
        QTest::addColumn<int>("productDue");
        QTest::addColumn<int>("cavityDue");
        QTest::addColumn<bool>("timeoutArmed");

        QTest::newRow("mould open: clamp and ejector withheld") << 0 << "" << "0,1" << 0b11 << 0b11 << true;
        QTest::newRow("cavity group only: the clamp") << 0 << "noProduct" << "0" << 0 << 0b11 << true;
        QTest::newRow("pre-cut clamp: the clamp waits for the delay") << 0 << "preCut" << "1" << 0b11 << 0b11 << true;
        QTest::newRow("separate signals, mould open: the ejector") << 0 << "separate" << "1" << 0b11 << 0b11 << true;
        QTest::newRow("separate signals, product signal: the clamp") << 2 << "separate" << "0" << 0b11 << 0b11
                                                                       << true;
        QTest::newRow("pulse mode withholds nothing") << 0 << "pulses" << "" << 0b11 << 0b11 << true;
        QTest::newRow("area check open: no input time-out") << 0 << "areaCheck" << "0,1" << 0b11 << 0b11 << false;
        QTest::newRow("no input time-out set") << 0 << "noTimeout" << "0,1" << 0b11 << 0b11 << false;
    }

    void cycleStart()
    {
        QFETCH(int, pos);
        QFETCH(QString, settings);
        QFETCH(QString, words);
        Bench b;
        SysParams &p = b.host.params;
        if (settings == QLatin1String("noProduct"))
            p.detectGroupEnabled[0] = 0;
        p.preCutClamp = settings == QLatin1String("preCut") ? 5 : 0;
        p.separateDetectSignals = settings == QLatin1String("separate") ? 1 : 0;
        p.okNgOutputPulses = settings == QLatin1String("pulses") ? 1 : 0;
        if (settings == QLatin1String("noTimeout"))
            p.inputTimeout = 0;
        b.cycle.areaCheckPending = settings == QLatin1String("areaCheck") ? 1 : 0;
        b.cycle.regionOutputs[4] = true;
        b.port.force({});

        b.cycle.beginCycle(pos);

        QCOMPARE(b.port.words, words.isEmpty() ? QStringList() : QStringList{words});
        QTEST(b.cycle.pendingCameras[0], "productDue");
        QTEST(b.cycle.pendingCameras[1], "cavityDue");
        QTEST(b.cycle.inCheckTimer->isActive(), "timeoutArmed");
        QCOMPARE(b.cycle.pictureState[1][1], 1);
        QVERIFY(!b.cycle.regionOutputs[4]);
    }

    // No opening within the input time-out: the clamp is withheld and the
    // operator told; the next opening takes the message back without a new
    // time-out, the one after arms it again.
    void inputTimeout()
    {
        Bench b;
        b.port.force({});
        b.cycle.beginCycle(0);
        b.evaluate(0, "ok,ok");
        b.evaluate(1, "ok,ok");
        QCOMPARE(b.port.activeText(), QStringLiteral("-"));
        QVERIFY(b.cycle.inCheckTimer->isActive());
        b.port.words.clear();

        b.cycle.inputTimedOut();  // what the timer's expiry runs
        QCOMPARE(b.port.words, QStringList{"0"});
        QVERIFY(!b.cycle.inCheckTimer->isActive());
        QCOMPARE(b.host.messages, QStringList{"+timeout"});

        b.cycle.beginCycle(0);
        QCOMPARE(b.host.messages, (QStringList{"+timeout", "-timeout"}));
        QVERIFY(!b.cycle.inCheckTimer->isActive());
        b.evaluate(1, "ok,ok");
        b.cycle.beginCycle(0);
        QVERIFY(b.cycle.inCheckTimer->isActive());
        QCOMPARE(b.host.messages.size(), 2);
    }

    // A lost camera withholds the clamp, stops the time-out and slows the
    // passes; its return takes the message back once.
    void lostCamera()
    {
        Bench b;
        b.port.force({});
        b.cycle.inCheckTimer->start(60000);
        b.cycle.whiteBalanceRound = 30;
        b.cycle.cameraLost();
        QCOMPARE(b.port.words, QStringList{"0"});
        QVERIFY(!b.cycle.camerasOk);
        QVERIFY(!b.cycle.inCheckTimer->isActive());
        QCOMPARE(b.cycle.runTimer->interval(), 500);
        QCOMPARE(b.cycle.whiteBalanceRound, 0);
        b.cycle.camerasBack();
        b.cycle.camerasBack();
        QVERIFY(b.cycle.camerasOk);
        QCOMPARE(b.host.messages, (QStringList{"+lost", "-lost"}));
    }

    // Inputs of one pass without a running delay: which cycles start, which
    // group delays run (with their length) and which groups are evaluated at
    // once ("group:cameras").
    void triggers_data()
    {
        QTest::addColumn<bool>("semiAuto");
        QTest::addColumn<int>("cavityInput");
        QTest::addColumn<int>("delay");
        QTest::addColumn<QString>("inputs");
        QTest::addColumn<QString>("preset");
        QTest::addColumn<int>("cycles");
        QTest::addColumn<QString>("running");
        QTest::addColumn<QString>("due");
        QTest::addColumn<QString>("words");

        QTest::newRow("opening: product, then cavity after both delays")
            << false << 0 << 10 << "0" << "" << 1 << "0:1.0 1:2.0" << "" << "0,1";
        QTest::newRow("no delays: both stages judged at once")
            << false << 0 << 0 << "0" << "" << 1 << "" << "0:0,1 1:0,1" << "0,1 0 -";
        QTest::newRow("semi-automatic: the cavity on its own input, its own delay")
            << true << 2 << 10 << "0 2" << "" << 1 << "0:1.0 1:1.0" << "" << "0,1";
        QTest::newRow("semi-automatic: the cavity input alone starts no cycle")
            << true << 2 << 10 << "2" << "" << 0 << "" << "" << "";
        QTest::newRow("an input that triggers nothing") << false << 0 << 10 << "5" << "" << 0 << "" << "" << "";
        QTest::newRow("the held opening starts a cycle of its own")
            << false << 0 << 10 << "" << "held" << 1 << "0:1.0 1:2.0" << "" << "0,1";
        QTest::newRow("after a product review: the cavity stage forced")
            << false << 0 << 10 << "" << "forced" << 0 << "1:1.0" << "" << "";
    }

    void triggers()
    {
        QFETCH(bool, semiAuto);
        QFETCH(int, cavityInput);
        QFETCH(int, delay);
        QFETCH(QString, inputs);
        QFETCH(QString, preset);
        Bench b;
        SysParams &p = b.host.params;
        p.semiAuto = semiAuto ? 1 : 0;
        p.modeCode[0] = 0;
        p.modeCode[1] = cavityInput;
        p.triggerDelay[0] = p.triggerDelay[1] = delay;
        b.port.force({});
        for (const QString &i : inputs.split(' ', Qt::SkipEmptyParts))
            b.cycle.inputTriggered[i.toInt()] = true;
        if (preset == QLatin1String("held")) {
            b.cycle.heldOpening = 0;
        } else if (preset == QLatin1String("forced")) {
            b.cycle.pendingCameras[1] = 0b11;
            b.cycle.forcedInput = 1;
            b.cycle.forcedGroup = 1;
        }

        b.cycle.triggerPass();

        QStringList running;
        for (int k = 0; k < 2; ++k)
            if (b.cycle.groupTimers[k]->isActive())
                running << QStringLiteral("%1:%2").arg(k).arg(double(b.cycle.groupCountdown[k]), 0, 'f', 1);
        QTEST(b.host.cyclesStarted, "cycles");
        QTEST(running.join(' '), "running");
        QTEST(b.cameras.evaluations.join(' '), "due");
        QTEST(b.port.words.join(' '), "words");
        QCOMPARE(b.cycle.detectState, !running.isEmpty() ? 1 : b.cameras.evaluations.isEmpty() ? 3 : 2);
        QCOMPARE(b.cycle.heldOpening, -1);
        QCOMPARE(b.cycle.forcedInput, -1);
        for (bool t : b.cycle.inputTriggered)
            QVERIFY(!t);
    }
};

QTEST_GUILESS_MAIN(TestMouldCycle)
#include "test_mouldcycle.moc"
