// The machine cycle's verdict without a window: per-camera results and
// timer expiries in, output words (as the board would see them), Modbus
// result registers, counted cycles and the next state out.

#include "app/params/sysparams.h"
#include "cycle/mouldcycle.h"
#include "tests/cycle/mouldcycleaccess.h"

#include <QMutex>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <thread>
#include <utility>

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
    // Inputs: an edge waiting for the next pass, the level read after it.
    bool edge[8] = {};
    bool level[8] = {};
    int heartbeats = 0;

    bool GetIO(bool isOutput, int index) const override
    {
        if (!isOutput)
            return index >= 0 && index < 8 && level[index];
        return index >= 0 && index < 10 && applied[index];
    }
    bool CheckInputEdge(int index) override { return std::exchange(edge[index], false); }
    void Heartbeat() override { ++heartbeats; }
    // The board has reported; the word it is sent is held.
    bool known = true;
    bool held = false;
    bool inputsKnown() const override { return known; }
    void holdOutputWord(bool on) override { held = on; }
    // Outputs active in the board's first report (the word it kept).
    bool echoed[10] = {};
    bool echoedActive(int index) const override { return index >= 0 && index < 10 && echoed[index]; }
    // Each description the cycle published: "starts/applies/undecided" with
    // undecided "-" for none, "~" for some, and whether the clamp was
    // withheld in the word applied then ("=0" or "=-").
    QStringList guards;
    int guardStarts = -1;
    void publishOpeningGuard(int cycleStarts, bool applies, qint64 undecidedSince) override
    {
        guardStarts = cycleStarts;
        const QString undecided = undecidedSince < 0 ? QStringLiteral("-") : QStringLiteral("~");
        guards << QStringLiteral("%1/%2/%3=%4")
                      .arg(cycleStarts, 0, 2)
                      .arg(applies ? 1 : 0)
                      .arg(undecided)
                      .arg(applied[0] ? QStringLiteral("0") : QStringLiteral("-"));
    }
    // The input goes active: an edge, and the level while it stays.
    void press(int index)
    {
        edge[index] = true;
        level[index] = true;
    }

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
    // "line1,line0" of each lamp change.
    QStringList lamps;
    void setLamps(int line1, int line0) override { lamps << QStringLiteral("%1,%2").arg(line1).arg(line0); }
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
    void picturesDone(bool) override { ++picturesHandedOn; }
    void detectionStopped() override {}
    int cyclesStarted = 0;
    int cycleRecords = 0;
    int temperaturesPublished = 0;
    int reportFormsUpdated = 0;
    void startingCycle(int) override
    {
        ++cyclesStarted;
        newCycleRecord();
    }
    void newCycleRecord() override { ++cycleRecords; }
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
    // Camera c's group g is being rebuilt while bit g of building[c] is set.
    unsigned building[8] = {};
    bool referencesPending(int camera, int group) const override
    {
        return camera >= 0 && camera < 8 && (building[camera] >> group & 1u);
    }
    // The messages in the order raised and taken back: "+timeout", "-lost".
    QStringList messages;
    // Streams counted lost ("+1": camera 1) and back ("-1"), as recorded.
    QStringList stalls;
    void cameraStalled(int camera, bool stalled) override
    {
        stalls << QString(stalled ? '+' : '-') + QString::number(camera);
    }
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
// 0 and 1) and hands back the host's results (or the group's own, when
// given) as the window's evaluation does.
class RecordingCameras : public CycleCameras, public GroupEvaluator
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
    void skip(int camera, int group) override { skips[camera][group] = true; }
    void forgetSkip(int camera, int group) override
    {
        for (int g = 0; g < 8; ++g)
            if (group < 0 || g == group)
                skips[camera][g] = false;
    }
    // Run once inside the next evaluation, as a nested event loop would.
    std::function<void()> duringEvaluation;

    void groupStarting(const QList<int> &cameras, int group) override
    {
        if (duringEvaluation)
            std::exchange(duringEvaluation, nullptr)();
        QStringList list;
        for (int c : cameras)
            list << QString::number(c);
        evaluations << QStringLiteral("%1:%2").arg(group).arg(list.join(','));
        if (groupResults.contains(group))
            setResults(*host, groupResults[group]);
    }
    CameraResult resultOf(int camera) const { return camera < host->cameras ? host->results[camera] : CameraResult(); }
    bool evaluateInOrder(int camera, int, CameraResult *result) override
    {
        *result = resultOf(camera);
        return !missing[camera];
    }
    bool beginAside(int, int camera, int) override { return !missing[camera]; }
    void startAside(int) override {}
    // Off: every camera on the calling thread. On: off it, each waiting for
    // the gate, as a long inspection would.
    bool offCallingThread = false;
    QSemaphore gate;
    std::atomic<int> evaluatedOffThread{0};
    bool needsCallingThread(int, int, int) override { return !offCallingThread; }
    // The gate opens for n evaluations after ms, from another thread: the
    // calling one is waiting for them then.
    std::thread openGateLater(int n, int ms)
    {
        return std::thread([this, n, ms] {
            QThread::msleep(ms);
            gate.release(n);
        });
    }
    void prepareAside(int, int, int, bool) override {}
    void evaluateAside(int, int, int) override
    {
        if (!offCallingThread)
            return;
        gate.acquire();
        if (QThread::currentThread() != qApp->thread())
            ++evaluatedOffThread;
    }
    CameraResult handOnAside(int, int camera, int) override { return resultOf(camera); }
    void showCountdown(int) override { ++countdowns; }
    void keepRetrainPicture(int camera, int group) override
    {
        retrainPictures << QStringLiteral("%1/%2").arg(camera).arg(group);
    }
};

// The result pictures as the window makes them, recorded: "compose 0/1 ng"
// (camera 0, group 1, the NG picture), "count ...", "mark ..." (the view
// then tells the cycle, as the window's does), "hand 0/1 ng+ok".
class RecordingPictures : public CyclePictures
{
public:
    MouldCycle *cycle = nullptr;
    int keptNg = 5;
    int keptOk = 5;
    QStringList steps;

    static QString name(const char *step, int camera, int group, bool ok)
    {
        return QStringLiteral("%1 %2/%3 %4").arg(QLatin1String(step)).arg(camera).arg(group).arg(ok ? "ok" : "ng");
    }
    int picturesKept(bool ok) const override { return ok ? keptOk : keptNg; }
    void composePicture(int camera, int group, bool ok) override { steps << name("compose", camera, group, ok); }
    void countPicture(int hour, int camera, int group, bool ok) override
    {
        QVERIFY(hour >= 0 && hour < 24);
        steps << name("count", camera, group, ok);
    }
    void markPicture(int camera, int group, bool ok) override
    {
        steps << name("mark", camera, group, ok);
        cycle->pictureMarked(camera, group);
    }
    void handOff(const QVector<Ready> &pictures) override
    {
        for (const Ready &r : pictures) {
            QStringList kinds;
            if (r.ng)
                kinds << QStringLiteral("ng");
            if (r.ok)
                kinds << QStringLiteral("ok");
            steps << QStringLiteral("hand %1/%2 %3").arg(r.camera).arg(r.group).arg(kinds.join('+'));
        }
    }
};

// A detecting cycle with the outputs its start leaves: clamp withheld, and
// with the product group due the ejector too.
struct Bench {
    RecordingPort port;
    RecordingHost host;
    RecordingCameras cameras;
    MouldCycle cycle;
    // The cycle's monotonic clock, stepped by the cases.
    qint64 nowMs = 0;

    Bench()
    {
        cycle.setClock([this] { return nowMs; });
        cycle.setPort(&port);
        cycle.setHost(&host);
        cycle.setCameras(&cameras);
        cycle.setEvaluator(&cameras);
        host.cycle = &cycle;
        cameras.host = &host;
        cameras.cycle = &cycle;
        QObject::connect(&cycle, &MouldCycle::reviewClosed, [this] { host.reviewClosed(); });
        QObject::connect(&cycle, &MouldCycle::cycleCounted,
                         [this](const QVector<bool> &ng) { host.cycleCounted(ng); });
        testAccess(cycle).setManualDetect(2);  // none pending, as the window starts
        host.params.detectGroupEnabled[0] = 1;
        host.params.detectGroupEnabled[1] = 1;
        host.params.productDetectEnabled = 1;
        host.params.clampPulse = 5;
        host.params.inputTimeout = 60;
    }
    // Two OK cameras with the clamp withheld, evaluated off the calling
    // thread until the gate opens; the cycle does not wait for them.
    void camerasHeldOut()
    {
        setResults(host, "ok,ok");
        port.force({0});
        cameras.offCallingThread = true;
        cycle.setEvaluationWait(0);
    }
    // The evaluations of group g hand in their results, then the verdict.
    void evaluate(int g, const QString &results, bool isClearNG = false)
    {
        setResults(host, results);
        cycle.setCurrentDetect(g);
        for (int c = 0; c < host.cameras; ++c)
            cycle.cameraEvaluated(c, g, host.results[c]);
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

    bool evaluateInOrder(int camera, int, CameraResult *) override
    {
        steps << QStringLiteral("in %1").arg(camera);
        return true;
    }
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
    CameraResult handOnAside(int, int camera, int) override
    {
        // Every evaluation is done before the first result is handed on.
        QMutexLocker lock(&mutex);
        std::sort(m_evaluated.begin(), m_evaluated.end());
        steps << m_evaluated;
        m_evaluated.clear();
        steps << QStringLiteral("hand %1").arg(camera);
        return CameraResult();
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
        testAccess(b.cycle).setRecheckLeft(group % 2, recheckLeft);
        testAccess(b.cycle).setManualCaptureRound(manualCapture);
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
        QTEST(int(b.cycle.showMode()), "showMode");
        QTEST(b.cycle.runState(), "runState");
        QTEST(b.cycle.autoRecheck(), "autoRecheck");
        QCOMPARE(b.host.reviewsOpened, b.cycle.showMode() == ShowNgReview ? 1 : 0);
        QVERIFY(!b.cycle.manualCaptureRound());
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

        // The clamp and the alarm go in one word: the start of detection
        // sets every output idle, with no word of the clamp released and the
        // alarm still on between.
        QTest::newRow("re-check to OK releases the clamp")
            << "ok,ng" << "recheck" << "ok,ok" << QStringList{"-"} << 1 << 1 << 0;
        QTest::newRow("re-check still NG stays in review")
            << "ok,ng" << "recheck" << "ok,ng" << QStringList() << 2 << 3 << 2;
        QTest::newRow("skip of every camera releases the clamp")
            << "ng,ng" << "skip all" << "" << QStringList{"-"} << 1 << 1 << 0;
        QTest::newRow("skip of one NG camera, the other still NG")
            << "ng,ng" << "skip 0" << "ok,ng" << QStringList() << 2 << 3 << 2;
        QTest::newRow("skip of the only NG camera releases the clamp")
            << "ng,ok" << "skip 0" << "ok,ok" << QStringList{"-"} << 1 << 1 << 0;
    }

    void reviewEnds()
    {
        QFETCH(QString, stopResults);
        QFETCH(QString, action);
        QFETCH(QString, after);
        Bench b;
        b.port.force({0});
        b.evaluate(1, stopResults);
        QCOMPARE(b.cycle.showMode(), ShowNgReview);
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
        QTEST(int(b.cycle.showMode()), "showMode");
        QTEST(b.cycle.runState(), "runState");
        QTEST(b.host.registers.value(1), "register1");
        QCOMPARE(b.host.reviewsClosed, b.cycle.runState() == 1 ? 1 : 0);
        QCOMPARE(b.host.cycles, counted);
    }

    // The program ends (a service stop): an open NG review keeps the clamp
    // withheld and ends as NG, its cycle counted once and its held pictures
    // handed on; an opening not yet judged keeps the clamp withheld whatever
    // the stop setting; between cycles detection stops as the operator's
    // stop does.
    void endOfProgram_data()
    {
        QTest::addColumn<QString>("before");   // what happened before the end
        QTest::addColumn<bool>("stopClamp");   // SysParams.stopClampOnStop
        QTest::addColumn<bool>("preCutClamp");
        QTest::addColumn<QString>("end");      // stopped, held, review
        QTest::addColumn<int>("cycles");       // counted when it is over
        QTest::addColumn<QString>("outputs");  // active at the end
        QTest::addColumn<int>("pictureState"); // camera 0's after state 3

        QTest::newRow("product NG review: counted at the end")
            << "product ng" << false << false << "review" << 1 << "0,1,2" << 9;
        QTest::newRow("product NG review with the clamp cut ahead: clamp withheld")
            << "product ng" << false << true << "review" << 1 << "0,1,2" << 9;
        QTest::newRow("cavity NG review: counted once, at its verdict")
            << "cavity ng" << false << false << "review" << 1 << "0,2" << 9;
        QTest::newRow("manual capture NG review: no machine cycle")
            << "manual ng" << false << false << "review" << 0 << "0,1,2" << 9;
        QTest::newRow("detecting: every output idle")
            << "" << false << false << "stopped" << 0 << "-" << 3;
        QTest::newRow("detecting, clamp withheld on stop")
            << "" << true << false << "stopped" << 0 << "0" << 3;
        QTest::newRow("opening in its delays: clamp withheld")
            << "delays" << false << false << "held" << 0 << "0" << 3;
        QTest::newRow("opening in its delays, clamp cut ahead: clamp withheld")
            << "delays" << false << true << "held" << 0 << "0" << 3;
        QTest::newRow("product judged, cavity due: clamp withheld")
            << "product judged" << false << false << "held" << 0 << "0" << 3;
        QTest::newRow("cycle judged OK: every output idle")
            << "judged" << false << false << "stopped" << 1 << "-" << 3;
        QTest::newRow("cycle judged OK, clamp withheld on stop")
            << "judged" << true << false << "stopped" << 1 << "0" << 3;
        QTest::newRow("opening held during a cycle: clamp withheld")
            << "held" << false << false << "held" << 0 << "0" << 3;
        QTest::newRow("opening in its debounce: clamp withheld")
            << "debounce" << false << false << "held" << 0 << "0" << 3;
        QTest::newRow("area check after re-sampling: clamp withheld")
            << "area check" << false << false << "held" << 0 << "0" << 3;
        QTest::newRow("start-up inputs not seen yet: clamp withheld")
            << "start-up" << false << false << "held" << 0 << "0" << 3;
        QTest::newRow("pulse mode inside a cycle: output 0 is no lock")
            << "pulses" << false << false << "stopped" << 0 << "-" << 3;
    }

    void endOfProgram()
    {
        QFETCH(QString, before);
        QFETCH(bool, stopClamp);
        QFETCH(bool, preCutClamp);
        Bench b;
        SysParams &p = b.host.params;
        p.stopClampOnStop = stopClamp ? 1 : 0;
        p.preCutClamp = preCutClamp ? 1 : 0;
        b.port.force({0, 1});
        // A cycle started at the mould opening, with these delays.
        const auto open = [&b, &p](int productDelay, int cavityDelay) {
            p.triggerDelay[0] = productDelay;
            p.triggerDelay[1] = cavityDelay;
            testAccess(b.cycle).setInputTriggered(0, true);
            b.cycle.triggerPass();
        };
        if (before == QLatin1String("product ng")) {
            b.evaluate(0, "ng,ok");
        } else if (before == QLatin1String("cavity ng")) {
            b.evaluate(0, "ok,ok");
            b.evaluate(1, "ng,ok");
        } else if (before == QLatin1String("manual ng")) {
            testAccess(b.cycle).setManualCaptureRound(true);
            b.evaluate(1, "ng,ok");
        } else if (before == QLatin1String("delays")) {
            open(10, 20);
        } else if (before == QLatin1String("product judged")) {
            open(0, 20);
            QCOMPARE(b.cycle.pendingCameras(0), 0);
        } else if (before == QLatin1String("judged")) {
            setResults(b.host, "ok,ok");
            open(0, 0);
            QCOMPARE(b.cycle.pendingCameras(1), 0);
            QCOMPARE(b.port.activeText(), QStringLiteral("-"));
        } else if (before == QLatin1String("held")) {
            testAccess(b.cycle).setHeldOpening(0);
        } else if (before == QLatin1String("debounce")) {
            b.cycle.timer(MouldCycle::Timer::InputSettle, 0)->start(500);
        } else if (before == QLatin1String("area check")) {
            b.cycle.setRunState(2);
            b.cycle.areaCheckStarted();
        } else if (before == QLatin1String("start-up")) {
            b.cycle.awaitStartupInputs();
        } else if (before == QLatin1String("pulses")) {
            p.okNgOutputPulses = 1;
            open(10, 20);
        }
        // The NG picture held for the review.
        testAccess(b.cycle).setPictureState(0, b.cycle.currentDetect(), PictureNgHeld);
        const int handedOn = b.host.picturesHandedOn;
        QFETCH(QString, end);
        const bool review = end == QLatin1String("review");
        QCOMPARE(b.cycle.showMode() == ShowNgReview, review);
        const QStringList wordsBefore = b.port.words;
        const MouldCycle::ExitEnd ended = b.cycle.endForExit();
        // The stop's word is sent alone: no word of the stopped state's
        // outputs before the clamp is withheld again.
        const QStringList sent = b.port.words.mid(wordsBefore.size());
        QVERIFY2(sent.size() <= 1, qPrintable(sent.join(' ')));
        QCOMPARE(ended == MouldCycle::ExitEnd::ReviewEnded, review);
        QCOMPARE(ended == MouldCycle::ExitEnd::OpeningHeld, end == QLatin1String("held"));
        QTEST(b.host.cycles, "cycles");
        QCOMPARE(b.host.ngCameraCycles[0], review ? b.host.cycles : 0);
        QCOMPARE(b.host.ngCameraCycles[1], 0);
        QTEST(b.port.activeText(), "outputs");
        QTEST(int(b.cycle.pictureState(0, b.cycle.currentDetect())), "pictureState");
        QCOMPARE(b.host.picturesHandedOn, handedOn + (review ? 1 : 0));
        QCOMPARE(b.cycle.runState(), 3);
        for (QTimer *t : {b.cycle.timer(MouldCycle::Timer::Pass), b.cycle.timer(MouldCycle::Timer::NgPulse), b.cycle.timer(MouldCycle::Timer::ResultShow), b.cycle.timer(MouldCycle::Timer::InputTimeout)})
            QVERIFY(!t->isActive());
    }

    // Start-up: the board keeps its word until a pass has seen the inputs;
    // a mould open by then, or a clamp the board's first report shows
    // withheld (the run before left an opening unjudged, or an NG review),
    // is an opening like any other, inspected on a fresh frame before the
    // clamp follows its verdict, whatever the input shows. Detection held at
    // start-up keeps the clamp withheld until the operator starts it.
    void startupInputs_data()
    {
        QTest::addColumn<bool>("mouldOpen");
        QTest::addColumn<QString>("settings");
        QTest::addColumn<QString>("echo");     // outputs active in the board's first report
        QTest::addColumn<QString>("sent");     // the word the board then gets
        QTest::addColumn<int>("cycles");       // started by that pass
        QTest::addColumn<QString>("afterwards"); // once the frames came and the groups ticked
        QTest::addColumn<bool>("opening");     // taken as an opening to inspect

        QTest::newRow("mould closed: the start-up's word") << false << "" << "" << "-" << 0 << "-" << false;
        QTest::newRow("mould closed, clamp cut after OK: withheld until a verdict")
            << false << "cutClamp" << "" << "0" << 0 << "0" << false;
        QTest::newRow("mould open: withheld until inspected") << true << "" << "" << "0,1" << 1 << "-" << true;
        QTest::newRow("mould open, clamp cut ahead: withheld until inspected")
            << true << "preCut" << "" << "0,1" << 1 << "-" << true;
        QTest::newRow("mould open, debounce: one opening") << true << "debounce" << "" << "0,1" << 1 << "-" << true;
        QTest::newRow("mould open, ejector pulse on product NG")
            << true << "ejectorPulse" << "" << "0" << 1 << "-" << true;
        QTest::newRow("mould open, pulse mode: no lock") << true << "pulses" << "" << "-" << 1 << "1" << true;
        QTest::newRow("mould closed, detection held") << false << "held" << "" << "-" << 0 << "-" << false;
        QTest::newRow("mould open, detection held: withheld until the start")
            << true << "held" << "" << "0" << 0 << "-" << true;
        QTest::newRow("input low, the board kept the clamp withheld: inspected")
            << false << "" << "0" << "0,1" << 1 << "-" << true;
        QTest::newRow("input low, clamp and alarm kept (an NG review): inspected")
            << false << "" << "0,2" << "0,1" << 1 << "-" << true;
        QTest::newRow("input low, clamp kept, clamp cut ahead: inspected")
            << false << "preCut" << "0" << "0,1" << 1 << "-" << true;
        QTest::newRow("input low, clamp kept, detection held: withheld until the start")
            << false << "held" << "0" << "0" << 0 << "-" << true;
        QTest::newRow("mould open and the clamp kept: one opening") << true << "" << "0" << "0,1" << 1 << "-" << true;
        QTest::newRow("input low, only the ejector kept: the start-up's word")
            << false << "" << "1" << "-" << 0 << "-" << false;
        QTest::newRow("input low, output 0 kept in pulse mode: an NG pulse, no opening")
            << false << "pulses" << "0" << "-" << 0 << "-" << false;
    }

    void startupInputs()
    {
        QFETCH(bool, mouldOpen);
        QFETCH(QString, settings);
        Bench b;
        SysParams &p = b.host.params;
        p.cutClampAfterCavityOk = settings == QLatin1String("cutClamp") ? 1 : 0;
        p.preCutClamp = settings == QLatin1String("preCut") ? 5 : 0;
        p.debounceTime = settings == QLatin1String("debounce") ? 5 : 0;
        p.ejectorPulseOnProductNg = settings == QLatin1String("ejectorPulse") ? 1 : 0;
        p.okNgOutputPulses = settings == QLatin1String("pulses") ? 1 : 0;
        const bool held = settings == QLatin1String("held");
        // Streaming cameras with no frame since the opening yet.
        b.cameras.streaming[0] = b.cameras.streaming[1] = true;
        b.cameras.framesPerGrab = 0;
        setResults(b.host, "ok,ok");
        b.port.force({});
        b.port.known = false;

        // As the window's start-up does.
        b.cycle.awaitStartupInputs();
        if (held)
            b.cycle.stopDetect();
        else
            b.cycle.restartDetect();
        b.cycle.pass();
        QVERIFY(b.port.held);
        QVERIFY(b.cycle.awaitingStartupInputs());
        QCOMPARE(b.host.cyclesStarted, 0);

        QFETCH(QString, echo);
        for (int i : numbers(echo))
            b.port.echoed[i] = true;
        QFETCH(bool, opening);
        b.port.known = true;
        if (mouldOpen)
            b.port.press(0);
        b.cycle.pass();
        QVERIFY(!b.port.held);
        QVERIFY(!b.cycle.awaitingStartupInputs());
        QTEST(b.port.activeText(), "sent");
        QTEST(b.host.cyclesStarted, "cycles");

        if (held) {
            b.cycle.restartDetect();
            QCOMPARE(b.port.activeText(), opening ? QStringLiteral("0") : QStringLiteral("-"));
            b.cycle.pass();
            QCOMPARE(b.host.cyclesStarted, opening ? 1 : 0);
        }
        // No second opening from the same edge.
        QVERIFY(!b.cycle.timer(MouldCycle::Timer::InputSettle, 0)->isActive());
        b.cycle.pass();
        QCOMPARE(b.host.cyclesStarted, opening ? 1 : 0);
        // The groups wait for a fresh frame; once it comes they are judged.
        const QStringList before = b.cameras.evaluations;
        QVERIFY(before.isEmpty());
        b.cameras.framesPerGrab = 1;
        for (int tick = 0; tick < 100; ++tick)
            for (int k = 0; k < 2; ++k)
                if (b.cycle.timer(MouldCycle::Timer::GroupDelay, k)->isActive())
                    b.cycle.groupTimerUp(k);
        QCOMPARE(b.cameras.evaluations.size(), opening ? 2 : 0);
        QTEST(b.port.activeText(), "afterwards");
        QCOMPARE(b.host.cycles, opening ? 1 : 0);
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
        QCOMPARE(b.cycle.runState(), states.isEmpty() ? 1 : states.last().toInt());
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
        b.cycle.setRunState(runState);
        testAccess(b.cycle).setParallelEvaluation(parallel);
        RecordingEvaluator evaluator;
        evaluator.missing = numbers(missing);
        evaluator.askDriver = numbers(askDriver);

        b.cycle.evaluateGroup(numbers(cameras), 1, evaluator);

        QTEST(evaluator.steps, "steps");
    }

    // The evaluation hands each camera's results back: the cycle withholds
    // what an NG one must (nothing while re-sampling) and the camera is no
    // longer due; an empty slot stays due, as nothing was evaluated there.
    void evaluatedResultsWithhold_data()
    {
        QTest::addColumn<int>("runState");
        QTest::addColumn<bool>("parallel");
        QTest::addColumn<QString>("results");
        QTest::addColumn<int>("missing");
        QTest::addColumn<QString>("words");
        QTest::addColumn<int>("due");

        QTest::newRow("side by side, camera 1 NG") << 1 << true << "ok,ng" << -1 << "0,2" << 0;
        QTest::newRow("one after the other, camera 0 NG") << 1 << false << "ng,ok" << -1 << "0,2" << 0;
        QTest::newRow("all OK") << 1 << true << "ok,ok" << -1 << "" << 0;
        QTest::newRow("re-sampling judges nothing") << 2 << true << "ng,ng" << -1 << "" << 0;
        QTest::newRow("an empty slot stays due") << 1 << true << "ok,ng" << 1 << "" << 0b10;
    }

    void evaluatedResultsWithhold()
    {
        QFETCH(int, runState);
        QFETCH(bool, parallel);
        QFETCH(QString, results);
        QFETCH(int, missing);
        Bench b;
        b.port.force({});
        setResults(b.host, results);
        if (missing >= 0)
            b.cameras.missing[missing] = true;
        b.cycle.setRunState(runState);
        testAccess(b.cycle).setParallelEvaluation(parallel);
        testAccess(b.cycle).setPendingCameras(1, 0b11);

        b.cycle.evaluateCameras({0, 1}, 1);

        QTEST(b.port.words.join(' '), "words");
        QTEST(b.cycle.pendingCameras(1), "due");
        QCOMPARE(b.cameras.evaluations, QStringList{"1:0,1"});
    }

    // The runner the window sets is handed one task a camera evaluated off
    // the calling thread, on a thread of the cycle's own, saying which align
    // frames; its task t is the t-th such camera. One asking its driver is
    // evaluated on the calling thread and is no task.
    void asideRunnerTasks_data()
    {
        QTest::addColumn<QString>("missing");
        QTest::addColumn<QString>("askDriver");
        QTest::addColumn<QString>("aligning");
        QTest::addColumn<QString>("tasks");
        QTest::addColumn<QStringList>("steps");

        const QStringList begun{"begin 0", "begin 1", "begin 2", "start", "prepare 0", "prepare 1", "prepare 2"};
        QTest::newRow("none aligns") << "" << "" << "" << "0:- 1:- 2:-"
                                     << begun + QStringList{"worker 0", "worker 1", "worker 2", "hand 0", "hand 1",
                                                            "hand 2"};
        QTest::newRow("two align, one asks its driver")
            << "" << "1" << "0,2" << "0:h 2:h"
            << begun + QStringList{"aside 1", "worker 0", "worker 2", "hand 0", "hand 1", "hand 2"};
        QTest::newRow("an empty slot is no task")
            << "1" << "" << "0,2" << "0:h 2:h"
            << QStringList{"begin 0", "begin 1", "begin 2", "start", "prepare 0", "prepare 2",
                           "worker 0", "worker 2", "hand 0", "hand 2"};
    }

    void asideRunnerTasks()
    {
        QFETCH(QString, missing);
        QFETCH(QString, askDriver);
        QFETCH(QString, aligning);
        Bench b;
        b.cycle.setRunState(1);
        testAccess(b.cycle).setParallelEvaluation(true);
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
                if (evaluator.missing.contains(c) || evaluator.askDriver.contains(c))
                    continue;
                tasks << QStringLiteral("%1:%2").arg(c).arg(list[size_t(t)].heavy ? 'h' : '-');
                if (list[size_t(t)].onCallingThread)
                    tasks << QStringLiteral("(task %1 asks for the calling thread)").arg(t);
                ++t;
            }
        });

        b.cycle.evaluateGroup(cameras, 1, evaluator);

        QTEST(tasks.join(' '), "tasks");
        QTEST(evaluator.steps, "steps");
    }

    // Cameras that take longer than the wait are judged when they are in.
    // Meanwhile the passes keep the board going: an opening is held with the
    // clamp withheld, no frame is grabbed, another group waits its turn.
    // What the operator does waits for the verdict, as when the evaluation
    // held the thread.
    void camerasStillOut_data()
    {
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<QString>("words");
        QTest::addColumn<int>("held");

        QTest::newRow("judged when they are in") << "" << "-" << -1;
        QTest::newRow("an opening meanwhile is held") << "opening" << "" << 0;
        QTest::newRow("another group waits its turn") << "group" << "-" << -1;
        QTest::newRow("the operator's stop follows the verdict") << "stop" << "-" << -1;
        QTest::newRow("the last result's display ends after it") << "display" << "-" << -1;
        QTest::newRow("the evaluator goes: waited for, nothing judged") << "abandon" << "" << -1;
    }

    void camerasStillOut()
    {
        QFETCH(QString, meanwhile);
        Bench b;
        b.camerasHeldOut();
        testAccess(b.cycle).setGroupCountdown(1, 0.1f);
        b.cycle.timer(MouldCycle::Timer::GroupDelay, 1)->start(100);

        b.cycle.groupTimerUp(1);
        QVERIFY(b.cycle.evaluationRunning());
        QCOMPARE(b.cameras.evaluations, QStringList{"1:0,1"});
        QCOMPARE(b.host.cycles, 0);

        if (meanwhile == QLatin1String("opening"))
            b.port.press(0);
        const int frames = b.cameras.frames[0];
        b.cycle.pass();
        QCOMPARE(b.cameras.frames[0], frames);
        QCOMPARE(b.port.heartbeats, 1);
        QVERIFY(b.cycle.timer(MouldCycle::Timer::Pass)->isActive());
        QCOMPARE(b.port.activeText(), QStringLiteral("0"));
        if (meanwhile == QLatin1String("group")) {
            testAccess(b.cycle).setGroupCountdown(0, 0.1f);
            b.cycle.timer(MouldCycle::Timer::GroupDelay, 0)->start(100);
            b.cycle.groupTimerUp(0);
            QCOMPARE(b.cameras.evaluations.size(), 1);
            QVERIFY(b.cycle.timer(MouldCycle::Timer::GroupDelay, 0)->isActive());
        }
        if (meanwhile == QLatin1String("display")) {
            b.cycle.setDetectState(2);
            b.cycle.resultShowEnded();
            QCOMPARE(b.cycle.detectState(), 2);
            QVERIFY(b.cycle.timer(MouldCycle::Timer::ResultShow)->isActive());
        }
        QCOMPARE(b.host.cycles, 0);

        if (meanwhile == QLatin1String("abandon")) {
            std::thread late = b.cameras.openGateLater(2, 100);
            b.cycle.abandonEvaluation();
            late.join();
            QVERIFY(!b.cycle.evaluationRunning());
            QCOMPARE(b.cameras.evaluatedOffThread.load(), 2);
            QCOMPARE(b.host.cycles, 0);
            QCOMPARE(b.host.reportFormsUpdated, 0);
            QVERIFY(b.port.words.isEmpty());
            return;
        }
        if (meanwhile == QLatin1String("stop")) {
            std::thread late = b.cameras.openGateLater(2, 100);
            b.cycle.stopDetect();
            late.join();
            QVERIFY(!b.cycle.evaluationRunning());
            QCOMPARE(b.cycle.runState(), 3);
            QCOMPARE(b.cameras.evaluatedOffThread.load(), 2);
            QCOMPARE(b.host.reportFormsUpdated, 1);
        } else if (meanwhile == QLatin1String("group")) {
            // The waiting group's timer brings it once the first is in.
            b.cameras.gate.release(4);
            QTRY_COMPARE(b.cameras.evaluations, (QStringList{"1:0,1", "0:0,1"}));
            QTRY_VERIFY(!b.cycle.evaluationRunning());
            QCOMPARE(b.cameras.evaluatedOffThread.load(), 4);
            QCOMPARE(b.host.reportFormsUpdated, 2);
        } else {
            b.cameras.gate.release(2);
            QTRY_VERIFY(!b.cycle.evaluationRunning());
            QCOMPARE(b.cameras.evaluatedOffThread.load(), 2);
            QCOMPARE(b.host.reportFormsUpdated, 1);
        }
        QCOMPARE(b.host.cycles, 1);
        QCOMPARE(b.cycle.detectState(), 2);
        QTEST(b.port.words.join(' ').left(1), "words");
        QTEST(b.cycle.heldOpening(), "held");
    }

    // The operator's input waits for the verdict of cameras still out;
    // what acts on nothing (a move, a release) does not.
    void inputAfterVerdict_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("waits");

        QTest::newRow("a press") << int(QEvent::MouseButtonPress) << true;
        QTest::newRow("a touch") << int(QEvent::TouchBegin) << true;
        QTest::newRow("a key") << int(QEvent::KeyPress) << true;
        QTest::newRow("a move") << int(QEvent::MouseMove) << false;
        QTest::newRow("a release") << int(QEvent::MouseButtonRelease) << false;
    }

    void inputAfterVerdict()
    {
        QFETCH(int, type);
        QFETCH(bool, waits);
        Bench b;
        b.camerasHeldOut();
        QObject target;
        InputAfterVerdict gate(&b.cycle);
        target.installEventFilter(&gate);
        b.cycle.evaluateCameras({0, 1}, 1, [&b] { b.cycle.verdict(false); });
        QVERIFY(b.cycle.evaluationRunning());

        std::thread late = b.cameras.openGateLater(2, 500);
        QEvent input{QEvent::Type(type)};
        QCoreApplication::sendEvent(&target, &input);
        QCOMPARE(b.cycle.evaluationRunning(), !waits);
        QCOMPARE(b.host.cycles, waits ? 1 : 0);
        late.join();
        QTRY_VERIFY(!b.cycle.evaluationRunning());
        QCOMPARE(b.host.cycles, 1);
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
        testAccess(b.cycle).setAreaCheckPending(1);
        b.evaluate(1, "ok,ok");
        QCOMPARE(b.port.words, QStringList());
        QCOMPARE(b.host.cycles, 0);
        QVERIFY(!b.host.registers.contains(150));
        testAccess(b.cycle).setAreaCheckPending(0);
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
        testAccess(b.cycle).setPendingCameras(1, 0b11);
        if (held)
            b.cycle.holdOpening(0);
        else
            b.port.force({0});
        testAccess(b.cycle).setRebuildReferences(rebuild);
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
        for (int slot : {0, 1, 2})
            testAccess(b.cycle).setRegionOutput(slot, true);
        if (inReview) {
            b.cycle.setRunState(3);
            testAccess(b.cycle).setShowMode(ShowNgReview);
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
        QTest::newRow("ejector pulse on product NG: the clamp, the ejector idle")
            << 0 << "ejectorPulse" << "0" << 0b11 << 0b11 << true;
        QTest::newRow("ejector cut on product alarm: the clamp, the ejector idle")
            << 0 << "cutEjector" << "0" << 0b11 << 0b11 << true;
        QTest::newRow("ejector pulse, no cavity group: every output idle")
            << 0 << "ejectorPulseNoCavity" << "" << 0b11 << 0 << true;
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
        p.ejectorPulseOnProductNg = settings.startsWith(QLatin1String("ejectorPulse")) ? 1 : 0;
        p.cutEjectorOnProductAlarm = settings == QLatin1String("cutEjector") ? 1 : 0;
        if (settings == QLatin1String("ejectorPulseNoCavity"))
            p.detectGroupEnabled[1] = 0;
        if (settings == QLatin1String("noTimeout"))
            p.inputTimeout = 0;
        testAccess(b.cycle).setAreaCheckPending(settings == QLatin1String("areaCheck") ? 1 : 0);
        testAccess(b.cycle).setRegionOutput(4, true);
        b.port.force({});

        b.cycle.beginCycle(pos);

        QCOMPARE(b.port.words, words.isEmpty() ? QStringList() : QStringList{words});
        QTEST(b.cycle.pendingCameras(0), "productDue");
        QTEST(b.cycle.pendingCameras(1), "cavityDue");
        QTEST(b.cycle.timer(MouldCycle::Timer::InputTimeout)->isActive(), "timeoutArmed");
        QCOMPARE(b.cycle.pictureState(1, 1), PictureWanted);
        QVERIFY(!b.cycle.regionOutput(4));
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
        QVERIFY(b.cycle.timer(MouldCycle::Timer::InputTimeout)->isActive());
        b.port.words.clear();

        b.cycle.inputTimedOut();  // what the timer's expiry runs
        QCOMPARE(b.port.words, QStringList{"0"});
        QVERIFY(!b.cycle.timer(MouldCycle::Timer::InputTimeout)->isActive());
        QCOMPARE(b.host.messages, QStringList{"+timeout"});

        b.cycle.beginCycle(0);
        QCOMPARE(b.host.messages, (QStringList{"+timeout", "-timeout"}));
        QVERIFY(!b.cycle.timer(MouldCycle::Timer::InputTimeout)->isActive());
        b.evaluate(1, "ok,ok");
        b.cycle.beginCycle(0);
        QVERIFY(b.cycle.timer(MouldCycle::Timer::InputTimeout)->isActive());
        QCOMPARE(b.host.messages.size(), 2);
    }

    // A lost camera withholds the clamp, stops the time-out and slows the
    // passes; its return takes the message back once.
    void lostCamera()
    {
        Bench b;
        b.port.force({});
        b.cycle.timer(MouldCycle::Timer::InputTimeout)->start(60000);
        testAccess(b.cycle).setWhiteBalanceRound(30);
        b.cycle.cameraLost();
        QCOMPARE(b.port.words, QStringList{"0"});
        QVERIFY(!b.cycle.camerasOk());
        QVERIFY(!b.cycle.timer(MouldCycle::Timer::InputTimeout)->isActive());
        QCOMPARE(b.cycle.timer(MouldCycle::Timer::Pass)->interval(), 500);
        QCOMPARE(b.cycle.whiteBalanceRound(), 0);
        b.cycle.camerasBack();
        b.cycle.camerasBack();
        QVERIFY(b.cycle.camerasOk());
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
            testAccess(b.cycle).setInputTriggered(i.toInt(), true);
        if (preset == QLatin1String("held")) {
            testAccess(b.cycle).setHeldOpening(0);
        } else if (preset == QLatin1String("forced")) {
            testAccess(b.cycle).setPendingCameras(1, 0b11);
            testAccess(b.cycle).setForcedInput(1);
            testAccess(b.cycle).setForcedGroup(1);
        }

        b.cycle.triggerPass();

        QStringList running;
        for (int k = 0; k < 2; ++k)
            if (b.cycle.timer(MouldCycle::Timer::GroupDelay, k)->isActive())
                running << QStringLiteral("%1:%2").arg(k).arg(double(b.cycle.groupCountdown(k)), 0, 'f', 1);
        QTEST(b.host.cyclesStarted, "cycles");
        QTEST(running.join(' '), "running");
        QTEST(b.cameras.evaluations.join(' '), "due");
        QTEST(b.port.words.join(' '), "words");
        QCOMPARE(b.cycle.detectState(), !running.isEmpty() ? 1 : b.cameras.evaluations.isEmpty() ? 3 : 2);
        QCOMPARE(b.cycle.heldOpening(), -1);
        QCOMPARE(b.cycle.forcedInput(), -1);
        for (int i = 0; i < 8; ++i)
            QVERIFY(!b.cycle.inputTriggered(i));
    }

    // An input edge in a pass: triggered at once without debounce, else when
    // its debounce runs out with the input still active. While a group delay
    // runs it is lost, except a mould opening, which is held for a cycle of
    // its own (not in NG review). The second pass comes after the delay.
    void inputEdges_data()
    {
        QTest::addColumn<int>("debounce");
        QTest::addColumn<QString>("state");
        QTest::addColumn<int>("input");
        QTest::addColumn<bool>("stillActive");
        QTest::addColumn<int>("debounceMs");
        QTest::addColumn<int>("held");
        QTest::addColumn<int>("cycles");
        QTest::addColumn<QString>("words");

        QTest::newRow("no debounce: the opening starts a cycle") << 0 << "" << 0 << true << -1 << -1 << 1 << "0,1";
        QTest::newRow("debounce: the opening counts while still active")
            << 2 << "" << 0 << true << 200 << -1 << 1 << "0,1";
        QTest::newRow("debounce: a bounce gone again starts nothing") << 2 << "" << 0 << false << 200 << -1 << 0 << "";
        QTest::newRow("an opening while a delay runs is held") << 2 << "busy" << 0 << true << -1 << 0 << 1 << "0 0,1";
        QTest::newRow("another input while a delay runs is lost") << 0 << "busy" << 3 << true << -1 << -1 << 0 << "";
        QTest::newRow("that input without a delay running: output 4") << 0 << "" << 3 << true << -1 << -1 << 0 << "4";
        QTest::newRow("in NG review an opening is not held") << 0 << "review" << 0 << true << -1 << -1 << 0 << "";
    }

    void inputEdges()
    {
        QFETCH(int, debounce);
        QFETCH(QString, state);
        QFETCH(int, input);
        QFETCH(bool, stillActive);
        Bench b;
        SysParams &p = b.host.params;
        p.debounceTime = debounce;
        p.triggerDelay[0] = p.triggerDelay[1] = 10;
        b.port.force({});
        if (!state.isEmpty())
            b.cycle.timer(MouldCycle::Timer::GroupDelay, 0)->start(100);
        if (state == QLatin1String("review")) {
            testAccess(b.cycle).setShowMode(ShowNgReview);
            b.cycle.setRunState(3);
        }
        b.port.press(input);

        b.cycle.pass();
        QTimer *debounceTimer = b.cycle.timer(MouldCycle::Timer::InputSettle, input);
        QTEST(debounceTimer->isActive() ? debounceTimer->interval() : -1, "debounceMs");
        QTEST(b.cycle.heldOpening(), "held");
        b.port.level[input] = stillActive;
        if (debounceTimer->isActive())
            b.cycle.inputSettled(input);  // what the timer's expiry runs
        QVERIFY(!debounceTimer->isActive());
        b.cycle.timer(MouldCycle::Timer::GroupDelay, 0)->stop();
        b.cycle.pass();

        QTEST(b.host.cyclesStarted, "cycles");
        QTEST(b.port.words.join(' '), "words");
        QCOMPARE(b.port.heartbeats, 2);
    }

    // Ticks of a running delay: a delay of d tenths is evaluated on the d-th
    // tick, the countdown shown on the ticks before; the pre-cut clamp goes
    // that many tenths before the cavity evaluation.
    void delayTicks_data()
    {
        QTest::addColumn<int>("group");
        QTest::addColumn<int>("delay");
        QTest::addColumn<int>("preCut");
        QTest::addColumn<int>("clampTick");

        QTest::newRow("one tenth: the first tick") << 1 << 1 << 0 << -1;
        QTest::newRow("three tenths: the third tick") << 0 << 3 << 0 << -1;
        QTest::newRow("a second: the tenth tick") << 1 << 10 << 0 << -1;
        QTest::newRow("pre-cut clamp: withheld three tenths before") << 1 << 10 << 3 << 8;
        QTest::newRow("pre-cut clamp of the product group: none") << 0 << 10 << 3 << -1;
    }

    void delayTicks()
    {
        QFETCH(int, group);
        QFETCH(int, delay);
        QFETCH(int, preCut);
        Bench b;
        b.host.params.preCutClamp = preCut;
        b.port.force({});
        // As the triggers start it.
        testAccess(b.cycle).setGroupCountdown(group, float(delay) / 10.0f);
        b.cycle.timer(MouldCycle::Timer::GroupDelay, group)->start(100);

        int ticks = 0;
        int clampTick = -1;
        while (b.cameras.evaluations.isEmpty() && ticks < 100) {
            b.cycle.groupTimerUp(group);
            ++ticks;
            if (clampTick < 0 && b.port.applied[0])
                clampTick = ticks;
        }

        QCOMPARE(ticks, delay);
        QTEST(clampTick, "clampTick");
        QCOMPARE(b.cameras.evaluations, QStringList{QStringLiteral("%1:0,1").arg(group)});
        QCOMPARE(b.cameras.countdowns, 2 * (delay - 1));
        QVERIFY(!b.cycle.timer(MouldCycle::Timer::GroupDelay, group)->isActive());
        QCOMPARE(b.cycle.detectState(), 2);
        QCOMPARE(b.host.temperaturesPublished, 1);
        QCOMPARE(b.host.reportFormsUpdated, 1);
    }

    // A timer that fires in a nested event loop (a modal box inside an
    // evaluation) neither evaluates nor starts a pass; the pass comes again.
    void nestedTickOrPass_data()
    {
        QTest::addColumn<bool>("nestedPass");
        QTest::newRow("a group tick") << false;
        QTest::newRow("a pass") << true;
    }

    void nestedTickOrPass()
    {
        QFETCH(bool, nestedPass);
        Bench b;
        b.port.force({});
        testAccess(b.cycle).setGroupCountdown(0, 0.5f);
        b.cycle.timer(MouldCycle::Timer::GroupDelay, 0)->start(100);
        b.cameras.duringEvaluation = [&b, nestedPass] {
            if (nestedPass)
                b.cycle.pass();
            else
                b.cycle.groupTimerUp(0);
        };

        b.cycle.groupTimerUp(1);

        QCOMPARE(b.cameras.evaluations, QStringList{"1:0,1"});
        QCOMPARE(b.cycle.groupCountdown(0), 0.5f);
        QCOMPARE(b.cameras.countdowns, 0);
        QCOMPARE(b.port.heartbeats, 0);
        QCOMPARE(b.cycle.whiteBalanceRound(), 0);
        QVERIFY(b.cycle.timer(MouldCycle::Timer::Pass)->isActive());
        QCOMPARE(b.cycle.timer(MouldCycle::Timer::Pass)->interval(), 100);
        // Out of the evaluation, the tick counts again.
        b.cycle.groupTimerUp(0);
        QCOMPARE(b.cameras.countdowns, 2);
    }

    // The operator's manual capture, judged by the next pass and never
    // counted; an NG stops into review with the clamp withheld.
    void manualCapture_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("results");
        QTest::addColumn<QString>("evaluations");
        QTest::addColumn<QString>("words");
        QTest::addColumn<int>("showMode");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<int>("nextPictures");

        QTest::newRow("OK: judged and released") << "" << "ok,ok" << "1:0,1" << "-" << 1 << QStringList() << 2;
        QTest::newRow("NG: into review, the clamp withheld")
            << "" << "ok,ng" << "1:0,1" << "0,2" << 2 << QStringList() << 2;
        QTest::newRow("product group with product detection off: refused")
            << "productOff" << "ok,ok" << "" << "" << 0 << QStringList{"+productOff"} << 0;
        QTest::newRow("while stopped: ignored") << "stopped" << "ok,ok" << "" << "" << 0 << QStringList() << 0;
        QTest::newRow("asked, then stopped before the pass: dropped")
            << "stop before pass" << "ok,ok" << "" << "" << 0 << QStringList() << 2;
    }

    void manualCapture()
    {
        QFETCH(QString, state);
        QFETCH(QString, results);
        Bench b;
        const int group = state == QLatin1String("productOff") ? 0 : 1;
        if (group == 0)
            b.host.params.productDetectEnabled = 0;
        if (state == QLatin1String("stopped"))
            b.cycle.setRunState(3);
        setResults(b.host, results);
        b.port.force({0});

        b.cycle.manualCapture(group);
        if (state == QLatin1String("stop before pass")) {
            b.cycle.setStopDetect();
            b.cycle.pass();
            b.cycle.setRunState(1);
        }
        b.cycle.pass();

        QTEST(b.cameras.evaluations.join(' '), "evaluations");
        QTEST(b.port.words.join(' '), "words");
        QTEST(int(b.cycle.showMode()), "showMode");
        QTEST(b.host.messages, "messages");
        QTEST(b.cameras.nextPictures, "nextPictures");
        QCOMPARE(b.host.cycles, 0);
        QCOMPARE(b.host.cycleRecords, b.cameras.evaluations.size());
        QCOMPARE(b.cycle.manualDetect(), 2);
        QVERIFY(!b.cycle.manualCaptureRound());
    }

    // In NG review the re-check input re-checks as the operator's button
    // does, the skips forgotten; past the re-check limit the operator is
    // told instead. Nothing more is counted.
    void reviewRecheckInput_data()
    {
        QTest::addColumn<int>("limit");
        QTest::addColumn<int>("presses");
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("asked");
        QTest::addColumn<QString>("evaluations");
        QTest::addColumn<int>("showMode");
        QTest::addColumn<QStringList>("messages");

        QTest::newRow("now OK: the review ends") << 0 << 1 << "ok,ok" << 1 << "1:0,1" << 1 << QStringList();
        QTest::newRow("still NG: the review stays") << 0 << 1 << "ok,ng" << 1 << "1:0,1" << 2 << QStringList();
        QTest::newRow("no limit: every re-check evaluates")
            << 0 << 2 << "ok,ng" << 2 << "1:0,1 1:0,1" << 2 << QStringList();
        QTest::newRow("past a limit of one: the operator is told")
            << 1 << 2 << "ok,ng" << 1 << "1:0,1" << 2 << QStringList{"+limit"};
    }

    void reviewRecheckInput()
    {
        QFETCH(int, limit);
        QFETCH(int, presses);
        QFETCH(QString, after);
        Bench b;
        b.host.params.recheckCount = limit;
        b.port.force({0});
        b.evaluate(1, "ok,ng");
        QCOMPARE(b.cycle.showMode(), ShowNgReview);
        const int counted = b.host.cycles;
        b.cameras.skips[0][1] = true;
        b.cameras.groupResults[1] = after;

        for (int i = 0; i < presses; ++i) {
            b.port.press(1);
            b.cycle.pass();
            b.port.level[1] = false;
        }

        QTEST(b.host.rechecksAsked, "asked");
        QTEST(b.cameras.evaluations.join(' '), "evaluations");
        QTEST(int(b.cycle.showMode()), "showMode");
        QTEST(b.host.messages, "messages");
        QCOMPARE(b.cycle.recheckCount(), b.cycle.showMode() == ShowNgReview ? presses : 0);
        QCOMPARE(b.host.cycles, counted);
    }

    // The review's re-check evaluates frames taken after it was asked for: a
    // streaming camera's next frame is awaited by the passes (a skipped one
    // is not), then the window is told.
    void reviewRecheckFreshFrames_data()
    {
        QTest::addColumn<bool>("streaming");
        QTest::addColumn<int>("skipped");
        QTest::addColumn<bool>("atOnce");
        QTest::addColumn<QString>("evaluations");

        QTest::newRow("simulated cameras: at once") << false << -1 << true << "1:0,1";
        QTest::newRow("a streaming camera: its next frame") << true << -1 << false << "1:0,1";
        QTest::newRow("a skipped streaming camera is not waited for") << true << 1 << true << "1:0";
    }

    void reviewRecheckFreshFrames()
    {
        QFETCH(bool, streaming);
        QFETCH(int, skipped);
        QFETCH(bool, atOnce);
        Bench b;
        b.cameras.streaming[1] = streaming;
        b.port.force({0});
        b.evaluate(1, "ok,ng");
        if (skipped >= 0)
            b.cameras.skips[skipped][1] = true;
        b.cameras.groupResults[1] = "ok,ok";
        const int forms = b.host.reportFormsUpdated;

        QCOMPARE(b.cycle.reviewRecheck(), atOnce);
        if (!atOnce) {
            QVERIFY(b.cycle.recheckWaiting());
            b.cycle.pass();
            QVERIFY(b.cameras.evaluations.isEmpty());
            b.cameras.framesPerGrab = 1;
            b.cycle.pass();
        }

        QTEST(b.cameras.evaluations.join(' '), "evaluations");
        QCOMPARE(b.host.rechecksDone, atOnce ? 0 : 1);
        QVERIFY(!b.cycle.recheckWaiting());
        QCOMPARE(b.cycle.showMode(), ShowResult);
        // The report tables show the re-check's results.
        QCOMPARE(b.host.reportFormsUpdated, forms + 1);
    }

    // The automatic re-check of a cavity NG, by the next pass: the cycle is
    // counted once, with the verdict of its last evaluation.
    void automaticRecheck_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("words");
        QTest::addColumn<int>("showMode");
        QTest::addColumn<QString>("counted");

        QTest::newRow("NG, then OK: released, counted OK") << "ng,ok" << "ok,ok" << "-" << 1 << "ok,ok";
        QTest::newRow("NG twice: into review with the alarm, counted NG") << "ng,ok" << "ng,ok" << "0,2" << 2
                                                                          << "ng,ok";
        QTest::newRow("OK at once: no re-check") << "ok,ok" << "" << "-" << 1 << "ok,ok";
    }

    void automaticRecheck()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        Bench b;
        b.host.params.cavityRecheckCount = 1;
        b.port.force({});
        b.cycle.beginCycle(0);
        b.evaluate(0, "ok,ok");
        b.port.words.clear();

        b.evaluate(1, first);
        QCOMPARE(b.cycle.autoRecheck(), second.isEmpty() ? 0 : 1);
        QCOMPARE(b.host.cycles, second.isEmpty() ? 1 : 0);
        if (!second.isEmpty()) {
            QCOMPARE(b.port.words, QStringList());
            b.cameras.groupResults[1] = second;
            b.cycle.pass();
            QCOMPARE(b.cameras.evaluations, QStringList{"1:0,1"});
        }

        QTEST(b.port.words.join(' '), "words");
        QTEST(int(b.cycle.showMode()), "showMode");
        QCOMPARE(b.host.cycles, 1);
        QStringList cameras;
        for (int c = 0; c < 2; ++c)
            cameras << (b.host.ngCameraCycles[c] ? "ng" : "ok");
        QTEST(cameras.join(','), "counted");
        QCOMPARE(b.cycle.autoRecheck(), 0);
        QCOMPARE(b.cycle.recheckLeft(1), second.isEmpty() ? 1 : 0);
    }

    // The safety door's input evaluates the cavity group at once (its skips
    // forgotten); an NG there stops into review with the clamp withheld.
    void safetyDoor_data()
    {
        QTest::addColumn<bool>("option");
        QTest::addColumn<bool>("stopped");
        QTest::addColumn<QString>("results");
        QTest::addColumn<QString>("evaluations");
        QTest::addColumn<QString>("words");
        QTest::addColumn<int>("showMode");

        QTest::newRow("door opened: the cavity group at once") << true << false << "ok,ok" << "1:0,1" << "-" << 1;
        QTest::newRow("NG at the door: into review, the clamp withheld")
            << true << false << "ok,ng" << "1:0,1" << "0,2" << 2;
        QTest::newRow("stopped: nothing") << true << true << "ok,ok" << "" << "" << 0;
        QTest::newRow("option off: the door evaluates nothing") << false << false << "ok,ok" << "" << "" << 0;
    }

    void safetyDoor()
    {
        QFETCH(bool, option);
        QFETCH(bool, stopped);
        QFETCH(QString, results);
        Bench b;
        b.host.params.safetyDoorTriggersDetect = option ? 1 : 0;
        if (stopped)
            b.cycle.setRunState(3);
        setResults(b.host, results);
        b.port.force({0});
        b.cameras.skips[0][1] = true;
        b.port.press(1);

        b.cycle.pass();

        QTEST(b.cameras.evaluations.join(' '), "evaluations");
        QTEST(b.port.words.join(' '), "words");
        QTEST(int(b.cycle.showMode()), "showMode");
        QCOMPARE(b.cameras.skips[0][1], b.cameras.evaluations.isEmpty());
        QCOMPARE(b.cycle.safetyDoorTriggered(), 0);
        QVERIFY(!b.cycle.inputTriggered(1));
    }

    // A cycle whose group has references being rebuilt on one of its
    // cameras waits for them once its delay is over: the clamp stays
    // withheld, the passes run on, and the group is evaluated on the tick
    // after they are in force; its OK then releases the clamp. Passes and
    // ticks every 100 ms; the rebuild is done at 1500 ms.
    void rebuildHoldsTheCycle_data()
    {
        QTest::addColumn<int>("delay");
        QTest::addColumn<int>("camera");
        QTest::addColumn<int>("group");
        QTest::addColumn<int>("evaluatedAtMs");

        QTest::newRow("nothing rebuilt: at the end of the delay") << 5 << -1 << 1 << 500;
        QTest::newRow("the cavity group rebuilt past the delay") << 5 << 1 << 1 << 1500;
        QTest::newRow("rebuilt, no delay") << 0 << 0 << 1 << 1500;
        QTest::newRow("the delay outlasts the rebuild") << 20 << 1 << 1 << 2000;
        QTest::newRow("another group rebuilt: not waited for") << 5 << 1 << 0 << 500;
    }

    void rebuildHoldsTheCycle()
    {
        QFETCH(int, delay);
        QFETCH(int, camera);
        QFETCH(int, group);
        QFETCH(int, evaluatedAtMs);
        constexpr int kRebuiltAtMs = 1500;
        Bench b;
        SysParams &p = b.host.params;
        p.detectGroupEnabled[0] = 0;
        p.modeCode[1] = 0;
        p.triggerDelay[1] = delay;
        setResults(b.host, "ok,ok");
        if (camera >= 0)
            b.host.building[camera] = 1u << group;
        b.port.force({});

        b.port.press(0);
        b.cycle.pass();
        QCOMPARE(b.host.cyclesStarted, 1);
        QCOMPARE(b.port.applied[0], true);
        int evaluatedAt = b.cameras.evaluations.isEmpty() ? -1 : 0;
        for (int t = 100; t <= 3000 && evaluatedAt < 0; t += 100) {
            b.nowMs = t;
            if (t == kRebuiltAtMs)
                b.host.building[qMax(camera, 0)] = 0;
            b.cycle.pass();
            if (b.cycle.timer(MouldCycle::Timer::GroupDelay, 1)->isActive())
                b.cycle.groupTimerUp(1);
            if (!b.cameras.evaluations.isEmpty()) {
                evaluatedAt = t;
            } else {
                QCOMPARE(b.port.applied[0], true);
                QCOMPARE(b.cycle.awaitingReferences(), t >= delay * 100 && t < kRebuiltAtMs && group == 1);
            }
        }

        QCOMPARE(evaluatedAt, evaluatedAtMs);
        QCOMPARE(b.cameras.evaluations, QStringList{"1:0,1"});
        QVERIFY(!b.cycle.awaitingReferences());
        QCOMPARE(b.host.cycles, 1);
        QCOMPARE(b.port.applied[0], false);
        QVERIFY(b.port.heartbeats >= evaluatedAt / 100);
    }

    // Both groups wait for references rebuilt on different cameras, the
    // cavity group's in force first: the product group is still judged
    // first, and only the cavity OK releases the clamp. The cavity timer
    // ticks before the product timer in every round.
    void rebuildKeepsTheGroupsInOrder()
    {
        Bench b;
        SysParams &p = b.host.params;
        p.modeCode[0] = p.modeCode[1] = 0;
        p.triggerDelay[0] = p.triggerDelay[1] = 5;
        setResults(b.host, "ok,ok");
        b.host.building[0] = 1u << 0;
        b.host.building[1] = 1u << 1;
        b.port.force({});
        b.port.press(0);
        b.cycle.pass();
        QCOMPARE(b.host.cyclesStarted, 1);
        QStringList evaluatedAt;
        for (int t = 100; t <= 3000 && b.cameras.evaluations.size() < 2; t += 100) {
            b.nowMs = t;
            if (t == 1000)
                b.host.building[1] = 0;
            if (t == 1500)
                b.host.building[0] = 0;
            b.cycle.pass();
            const int before = b.cameras.evaluations.size();
            for (int k : {1, 0}) {
                if (b.cycle.timer(MouldCycle::Timer::GroupDelay, k)->isActive())
                    b.cycle.groupTimerUp(k);
                if (b.cameras.evaluations.size() > before && evaluatedAt.size() < b.cameras.evaluations.size())
                    evaluatedAt << QString::number(t);
            }
            if (b.cameras.evaluations.size() < 2)
                QCOMPARE(b.port.applied[0], true);
        }

        QCOMPARE(b.cameras.evaluations, (QStringList{"0:0,1", "1:0,1"}));
        QCOMPARE(evaluatedAt.first(), QStringLiteral("1500"));
        QCOMPARE(b.host.cycles, 1);
        QCOMPARE(b.port.applied[0], false);
        QVERIFY(!b.cycle.awaitingReferences());
    }

    // The safety door's evaluation is judged in the pass that saw the door,
    // with the references in force, as it waits for no fresh frame either.
    void safetyDoorDoesNotWaitForReferences()
    {
        Bench b;
        b.host.params.safetyDoorTriggersDetect = 1;
        setResults(b.host, "ok,ok");
        b.host.building[1] = 1u << 1;
        b.port.force({0});
        b.port.press(1);
        b.cycle.pass();
        QCOMPARE(b.cameras.evaluations, QStringList{"1:0,1"});
        QVERIFY(!b.cycle.awaitingReferences());
        QVERIFY(!b.cycle.timer(MouldCycle::Timer::GroupDelay, 1)->isActive());
    }

    // The review's re-check and the automatic re-check wait for references
    // being rebuilt for their group (a region saved, a template added in the
    // review), then evaluate with them.
    void rechecksWaitForReferences_data()
    {
        QTest::addColumn<bool>("review");

        QTest::newRow("the review's re-check") << true;
        QTest::newRow("the automatic re-check") << false;
    }

    void rechecksWaitForReferences()
    {
        QFETCH(bool, review);
        Bench b;
        b.port.force({0});
        if (review) {
            b.evaluate(1, "ok,ng");
            QCOMPARE(b.cycle.showMode(), ShowNgReview);
        } else {
            b.host.params.cavityRecheckCount = 1;
            b.cycle.beginCycle(0);
            b.evaluate(0, "ok,ok");
            b.evaluate(1, "ng,ok");
            QCOMPARE(b.cycle.autoRecheck(), 1);
        }
        b.cameras.groupResults[1] = "ok,ok";
        b.host.building[1] = 1u << 1;

        if (review)
            QVERIFY(!b.cycle.reviewRecheck());
        for (int i = 0; i < 3; ++i)
            b.cycle.pass();
        QCOMPARE(b.cameras.evaluations, QStringList());
        QCOMPARE(b.port.applied[0], true);
        QCOMPARE(b.host.rechecksDone, 0);

        b.host.building[1] = 0;
        b.cycle.pass();
        QCOMPARE(b.cameras.evaluations, QStringList{"1:0,1"});
        QCOMPARE(b.host.rechecksDone, review ? 1 : 0);
        QCOMPARE(b.cycle.showMode(), ShowResult);
        QCOMPARE(b.port.applied[0], false);
    }

    // A lost camera ends the pass before anything is judged: the clamp is
    // withheld and the operator told. The opening seen in that pass starts
    // its cycle once the camera is back.
    void lostCameraStopsThePass()
    {
        Bench b;
        b.port.force({});
        b.cameras.lost[1] = true;
        b.port.press(0);

        b.cycle.pass();
        QCOMPARE(b.host.messages, QStringList{"+lost"});
        QCOMPARE(b.port.words, QStringList{"0"});
        QCOMPARE(b.host.cyclesStarted, 0);
        QCOMPARE(b.cycle.timer(MouldCycle::Timer::Pass)->interval(), 500);
        QCOMPARE(b.port.heartbeats, 1);
        // Told once while it stays lost.
        b.cycle.pass();
        QCOMPARE(b.host.messages, QStringList{"+lost"});
        QCOMPARE(b.port.heartbeats, 2);

        b.cameras.lost[1] = false;
        b.cycle.pass();
        QCOMPARE(b.host.messages, (QStringList{"+lost", "-lost"}));
        QCOMPARE(b.host.cyclesStarted, 1);
        QCOMPARE(b.cycle.timer(MouldCycle::Timer::Pass)->interval(), 100);
    }

    // A cycle judges only frames delivered after its opening. A streaming
    // camera that stops delivering (frames too short to use are never
    // handed on) holds the cycle: past the bound it counts as lost (clamp
    // withheld, operator told, recorded) until frames come back; then the
    // cycle is judged on them. Passes and timer ticks come every 100 ms.
    void frozenStreamHoldsTheCycle_data()
    {
        QTest::addColumn<bool>("streaming");
        QTest::addColumn<int>("delay");
        QTest::addColumn<bool>("freezes");
        QTest::addColumn<int>("evaluatedAtMs");
        QTest::addColumn<QString>("stalls");

        QTest::newRow("frozen, no delay") << true << 0 << true << 2500 << "+1 -1";
        QTest::newRow("frozen, a delay beyond the bound") << true << 15 << true << 2500 << "+1 -1";
        QTest::newRow("streaming on: the first frame after the opening") << true << 0 << false << 100 << "";
        QTest::newRow("streaming on: at the end of the delay") << true << 5 << false << 500 << "";
        QTest::newRow("a simulated camera makes its picture when asked") << false << 0 << true << 0 << "";
    }

    void frozenStreamHoldsTheCycle()
    {
        QFETCH(bool, streaming);
        QFETCH(int, delay);
        QFETCH(bool, freezes);
        QFETCH(int, evaluatedAtMs);
        constexpr int kFramesBackAtMs = 2500;
        Bench b;
        SysParams &p = b.host.params;
        p.detectGroupEnabled[0] = 0;
        p.modeCode[1] = 0;
        p.triggerDelay[1] = delay;
        b.cameras.streaming[1] = streaming;
        // Camera 1's stream: a frame every 100 ms while it delivers, taken
        // by the next grab.
        bool delivering = true;
        const auto step = [&](int t) {
            b.nowMs = t;
            if (delivering)
                ++b.cameras.frames[1];
        };
        b.port.force({});
        step(-200);
        b.cycle.pass();
        step(-100);
        b.cycle.pass();
        delivering = !freezes;

        step(0);
        b.port.press(0);
        b.cycle.pass();
        QCOMPARE(b.host.cyclesStarted, 1);
        int evaluatedAt = b.cameras.evaluations.isEmpty() ? -1 : 0;
        for (int t = 100; t <= 3000 && evaluatedAt < 0; t += 100) {
            if (t == kFramesBackAtMs) {
                // Withheld, told and recorded until the frames come back.
                QCOMPARE(b.port.applied[0], true);
                QStringList told = b.host.messages;
                told.removeDuplicates();
                QCOMPARE(told, QStringList{"+lost"});
                QCOMPARE(b.host.stalls, QStringList{"+1"});
                QCOMPARE(b.host.cycles, 0);
                delivering = true;
            }
            step(t);
            b.cycle.pass();
            if (b.cycle.timer(MouldCycle::Timer::GroupDelay, 1)->isActive())
                b.cycle.groupTimerUp(1);
            if (!b.cameras.evaluations.isEmpty())
                evaluatedAt = t;
            // Not lost before the bound.
            if (t < MouldCycle::kFreshFrameBoundMs)
                QVERIFY(b.host.messages.isEmpty());
        }

        QCOMPARE(evaluatedAt, evaluatedAtMs);
        QCOMPARE(b.cameras.evaluations, QStringList{"1:0,1"});
        QTEST(b.host.stalls.join(' '), "stalls");
        QStringList told = b.host.messages;
        told.removeDuplicates();
        const QStringList lostAndBack{"+lost", "-lost"};
        QCOMPARE(told, b.host.stalls.isEmpty() ? QStringList() : lostAndBack);
        if (!b.host.stalls.isEmpty())
            QCOMPARE(b.host.messages.last(), QStringLiteral("-lost"));
        QCOMPARE(b.host.cycles, 1);
        QCOMPARE(b.port.applied[0], false);
        QCOMPARE(b.cycle.stalledCameras(), 0u);
    }

    // One white balance about 5 s (50 passes) after the start and after a
    // camera loss.
    void whiteBalanceAfterStartAndLoss()
    {
        Bench b;
        const auto passes = [&b](int n) {
            for (int i = 0; i < n; ++i)
                b.cycle.pass();
        };
        passes(49);
        QCOMPARE(b.cameras.whiteBalances, 0);
        passes(1);
        QCOMPARE(b.cameras.whiteBalances, 2);
        passes(100);
        QCOMPARE(b.cameras.whiteBalances, 2);
        b.cameras.lost[0] = true;
        passes(1);
        b.cameras.lost[0] = false;
        passes(49);
        QCOMPARE(b.cameras.whiteBalances, 2);
        passes(1);
        QCOMPARE(b.cameras.whiteBalances, 4);
    }

    // The production counters move once per machine cycle, at the cavity
    // verdict: events "c" cycle start, "g:results" group g evaluated,
    // "r:results" the review's re-check, "m:results" a manual capture.
    void countersOncePerCycle_data()
    {
        QTest::addColumn<QString>("events");
        QTest::addColumn<int>("total");
        QTest::addColumn<int>("ng");
        QTest::addColumn<QString>("cameras");

        QTest::newRow("OK cycle") << "c 0:ok,ok 1:ok,ok" << 1 << 0 << "1/0 1/0";
        QTest::newRow("product stage alone counts nothing") << "c 0:ok,ok" << 0 << 0 << "0/0 0/0";
        QTest::newRow("NG on the second camera") << "c 0:ok,ok 1:ok,ng" << 1 << 1 << "1/0 1/1";
        QTest::newRow("NG, re-check OK: counted once, NG") << "c 1:ng,ok r:ok,ok" << 1 << 1 << "1/1 1/0";
        QTest::newRow("two cycles, one NG") << "c 0:ok,ok 1:ok,ok c 0:ok,ok 1:ng,ng" << 2 << 1 << "2/1 2/1";
        QTest::newRow("manual capture counts nothing") << "m:ng,ok" << 0 << 0 << "0/0 0/0";
    }

    void countersOncePerCycle()
    {
        QFETCH(QString, events);
        Bench b;
        b.port.force({});
        for (const QString &event : events.split(' ')) {
            if (event == QLatin1String("c")) {
                b.cycle.beginCycle(0);
                continue;
            }
            const QString kind = event.section(':', 0, 0);
            const QString results = event.section(':', 1);
            if (kind == QLatin1String("r")) {
                b.cycle.resetRun();
                b.evaluate(1, results, true);
            } else if (kind == QLatin1String("m")) {
                testAccess(b.cycle).setManualCaptureRound(true);
                b.evaluate(1, results);
            } else {
                b.evaluate(kind.toInt(), results);
            }
        }

        const ProductionCounters &n = b.cycle.counters();
        QTEST(n.total, "total");
        QTEST(n.ng, "ng");
        QTEST(QStringLiteral("%1/%2 %3/%4").arg(n.cameraTotal[0]).arg(n.cameraNg[0]).arg(n.cameraTotal[1]).arg(n.cameraNg[1]),
              "cameras");
        QCOMPARE(b.host.cycles, n.total);
        QCOMPARE(n.cameraTotal[2], 0);
    }

    // The end of the result display: which group is current next, the
    // lamps, and the references rebuilt after re-sampling or retrained after
    // the cavity templates' update (steps as in retrainReferences).
    void resultDisplayEnds_data()
    {
        QTest::addColumn<int>("showMode");
        QTest::addColumn<int>("shown");
        QTest::addColumn<int>("current");
        QTest::addColumn<QString>("settings");
        QTest::addColumn<int>("next");
        QTest::addColumn<int>("showModeAfter");
        QTest::addColumn<QStringList>("lamps");
        QTest::addColumn<QStringList>("steps");

        const QStringList lit{"1,1"};
        QTest::newRow("after the product group: the cavity group")
            << 1 << 0 << 0 << "" << 1 << 0 << lit << QStringList();
        QTest::newRow("after the cavity group: the product group")
            << 1 << 1 << 1 << "" << 0 << 0 << lit << QStringList();
        QTest::newRow("product detection off: the cavity group again")
            << 1 << 1 << 1 << "productOff" << 1 << 0 << lit << QStringList();
        QTest::newRow("an automatic re-check pending: the group stays")
            << 1 << 1 << 1 << "autoRecheck" << 1 << 0 << lit << QStringList();
        QTest::newRow("another group current since: it stays") << 1 << 0 << 1 << "" << 1 << 0 << lit << QStringList();
        QTest::newRow("in NG review: lamps and group left") << 2 << 1 << 1 << "" << 1 << 2 << QStringList()
                                                            << QStringList();
        QTest::newRow("after re-sampling: every group rebuilt")
            << 1 << 1 << 1 << "rebuild" << 0 << 0 << lit
            << QStringList{"L0/0", "A0/0", "T0/0", "L0/1", "A0/1", "T0/1",
                           "L1/0", "A1/0", "T1/0", "L1/1", "A1/1", "T1/1"};
        QTest::newRow("cavity templates updated: the cavity group retrained")
            << 1 << 1 << 1 << "autoUpdate" << 0 << 0 << lit
            << QStringList{"L0/1", "A0/1", "T0/1", "L1/1", "A1/1", "T1/1"};
    }

    void resultDisplayEnds()
    {
        QFETCH(int, showMode);
        QFETCH(int, shown);
        QFETCH(int, current);
        QFETCH(QString, settings);
        Bench b;
        b.host.params.productDetectEnabled = settings == QLatin1String("productOff") ? 0 : 1;
        testAccess(b.cycle).setAutoRecheck(settings == QLatin1String("autoRecheck") ? 1 : 0);
        testAccess(b.cycle).setRebuildReferences(settings == QLatin1String("rebuild"));
        testAccess(b.cycle).setAutoUpdateGroup(settings == QLatin1String("autoUpdate"));
        testAccess(b.cycle).setShowMode(ShowMode(showMode));
        testAccess(b.cycle).setShownDetect(shown);
        b.cycle.setCurrentDetect(current);
        b.cycle.setDetectState(2);
        b.cycle.timer(MouldCycle::Timer::ResultShow)->start(2000);

        b.cycle.resultShowEnded();  // what the timer's expiry runs

        QTEST(b.cycle.currentDetect(), "next");
        QTEST(int(b.cycle.showMode()), "showModeAfter");
        QTEST(b.host.lamps, "lamps");
        QTEST(b.host.retraining, "steps");
        QCOMPARE(b.cycle.detectState(), 3);
        QVERIFY(!b.cycle.timer(MouldCycle::Timer::ResultShow)->isActive());
        QVERIFY(!b.cycle.rebuildReferences() && !b.cycle.autoUpdateGroup());
    }

    // Output 4 follows its input, at once or after that input's delay
    // (tenths); the product signal only with product detection on.
    void output4Delays_data()
    {
        QTest::addColumn<int>("input");
        QTest::addColumn<bool>("productOn");
        QTest::addColumn<int>("delay");
        QTest::addColumn<int>("timerMs");
        QTest::addColumn<QString>("words");

        QTest::newRow("product signal, no delay: at once") << 3 << true << 0 << -1 << "4";
        QTest::newRow("product signal after its delay") << 3 << true << 2 << 200 << "4";
        QTest::newRow("product detection off: nothing") << 3 << false << 2 << -1 << "";
        QTest::newRow("second signal after its delay") << 4 << true << 3 << 300 << "4";
        QTest::newRow("second signal with product detection off") << 4 << false << 0 << -1 << "4";
    }

    void output4Delays()
    {
        QFETCH(int, input);
        QFETCH(bool, productOn);
        QFETCH(int, delay);
        Bench b;
        SysParams &p = b.host.params;
        p.productDetectEnabled = productOn ? 1 : 0;
        (input == 3 ? p.firstDelay : p.secondDelay) = delay;
        b.port.force({});
        b.port.press(input);

        b.cycle.pass();
        const int k = input - 3;
        QTimer *timer = b.cycle.timer(MouldCycle::Timer::Output4Delay, k);
        QTEST(timer->isActive() ? timer->interval() : -1, "timerMs");
        if (timer->isActive()) {
            QCOMPARE(b.port.words, QStringList());
            b.cycle.output4DelayEnded(k);  // what the timer's expiry runs
            QVERIFY(!timer->isActive());
        }
        QTEST(b.port.words.join(' '), "words");
        QVERIFY(!b.cycle.timer(MouldCycle::Timer::Output4Delay, 1 - k)->isActive());
    }

    // The operator ends the area check after re-sampling: the clamp goes
    // (not while an opening held during the check waits), the verdict counts
    // nothing, and the references are rebuilt after the display.
    void areaCheckEnds_data()
    {
        QTest::addColumn<QString>("settings");
        QTest::addColumn<QString>("words");
        QTest::addColumn<QString>("after");

        QTest::newRow("the clamp released") << "" << "-" << "-";
        QTest::newRow("an opening held meanwhile keeps it") << "held" << "" << "0";
        QTest::newRow("cut ejector while clamping: the ejector withheld") << "cutEjector" << "1" << "1";
        QTest::newRow("pulse mode: the OK pulse of the verdict") << "pulses" << "1" << "1";
    }

    void areaCheckEnds()
    {
        QFETCH(QString, settings);
        Bench b;
        SysParams &p = b.host.params;
        p.cutEjectorWhenClamping = settings == QLatin1String("cutEjector") ? 1 : 0;
        p.okNgOutputPulses = settings == QLatin1String("pulses") ? 1 : 0;
        b.port.force({0});
        if (settings == QLatin1String("held"))
            testAccess(b.cycle).setHeldOpening(0);
        b.cycle.setRunState(2);
        b.cycle.setCurrentDetect(1);
        b.cycle.timer(MouldCycle::Timer::InputTimeout)->start(60000);

        b.cycle.areaCheckEnded();

        QTEST(b.port.words.join(' '), "words");
        QTEST(b.port.activeText(), "after");
        QCOMPARE(b.cycle.runState(), 1);
        QCOMPARE(b.cycle.detectState(), 2);
        QVERIFY(b.cycle.rebuildReferences());
        QVERIFY(!b.cycle.timer(MouldCycle::Timer::InputTimeout)->isActive());
        QCOMPARE(b.host.cycles, 0);
    }

    // Detection started again by the operator: every output idle, and with
    // the clamp cut after a cavity OK the clamp withheld until a verdict.
    void restartDetect_data()
    {
        QTest::addColumn<bool>("cutClampAfterOk");
        QTest::addColumn<int>("clampPulse");
        QTest::addColumn<QString>("words");

        QTest::newRow("outputs idle") << false << 5 << "-";
        // Not one word with the clamp released before it is withheld again.
        QTest::newRow("clamp cut after OK: withheld") << true << 5 << "0";
        QTest::newRow("clamp cut after OK without a pulse: idle") << true << 0 << "-";
    }

    void restartDetect()
    {
        QFETCH(bool, cutClampAfterOk);
        QFETCH(int, clampPulse);
        Bench b;
        b.host.params.cutClampAfterCavityOk = cutClampAfterOk ? 1 : 0;
        b.host.params.clampPulse = clampPulse;
        b.port.force({0, 2});
        b.cycle.setStopDetect();

        b.cycle.restartDetect();

        QTEST(b.port.words.join(' '), "words");
        QCOMPARE(b.cycle.runState(), 1);
        QCOMPARE(b.cycle.showMode(), ShowMonitoring);
    }

    // A change of state that sets several outputs reaches the board as one
    // word: the I/O thread may send any word applied, so a step between
    // (the clamp released before it is withheld again, the ejector released
    // before the cut while clamping) would reach the machine.
    void oneWordPerChange_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("words"); // every word applied by it

        QTest::newRow("re-sampling ends: the clamp stays withheld") << "resampled" << "";
        QTest::newRow("cavity OK, ejector cut while clamping") << "cutEjector" << "1";
        QTest::newRow("cavity OK, temperature alarm without stop") << "temperature" << "2";
        QTest::newRow("product review ends: ejector and alarm together") << "productReview" << "0";
    }

    void oneWordPerChange()
    {
        QFETCH(QString, change);
        Bench b;
        SysParams &p = b.host.params;
        b.port.force({0});
        if (change == QLatin1String("resampled")) {
            b.cycle.setRunState(2);
            b.cycle.resamplingEnded();
        } else if (change == QLatin1String("cutEjector")) {
            p.cutEjectorWhenClamping = 1;
            b.evaluate(1, "ok,ok");
        } else if (change == QLatin1String("temperature")) {
            p.temperatureAlarmNoStop = 1;
            p.alarmDuration = 5;
            setResults(b.host, "ok,ok");
            b.host.results[1].temperatureOk = false;
            b.cycle.setCurrentDetect(1);
            b.cycle.verdict(false);
        } else if (change == QLatin1String("productReview")) {
            b.evaluate(0, "ng,ok");
            QCOMPARE(b.port.activeText(), QStringLiteral("0,1,2"));
            b.port.words.clear();
            b.cycle.resetRun();
            b.evaluate(0, "ok,ok", true);
            QVERIFY(b.cycle.showMode() != ShowNgReview);
        }
        QTEST(b.port.words.join(' '), "words");
    }

    // The operator's skips in NG review, as the panel runs them: every
    // camera (the verdict at once), or one camera followed by the re-check
    // of the others. Held NG pictures (state 3) of skipped cameras are
    // dropped (4), those re-checked evaluated again (7).
    void skipsInReview_data()
    {
        QTest::addColumn<QString>("stop");
        QTest::addColumn<QString>("skip");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("evaluations");
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<int>("showMode");
        QTest::addColumn<QString>("pictures");

        QTest::newRow("every camera: the review ends")
            << "ng,ng" << "all" << "" << "" << QStringList{"-"} << 1 << "4,4";
        QTest::newRow("one NG camera, the other still NG")
            << "ng,ng" << "0" << "ok,ng" << "1:1" << QStringList() << 2 << "4,7";
        QTest::newRow("the only NG camera: the re-check ends the review")
            << "ng,ok" << "0" << "ok,ok" << "1:1" << QStringList{"-"} << 1 << "4,0";
    }

    void skipsInReview()
    {
        QFETCH(QString, stop);
        QFETCH(QString, skip);
        QFETCH(QString, after);
        Bench b;
        b.port.force({0});
        b.evaluate(1, stop);
        QCOMPARE(b.cycle.showMode(), ShowNgReview);
        for (int c = 0; c < 2; ++c)
            testAccess(b.cycle).setPictureState(c, 1, b.host.results[c].cameraOk ? PictureNone : PictureNgHeld);
        const int counted = b.host.cycles;
        b.port.words.clear();

        if (skip == QLatin1String("all")) {
            b.cycle.skipAllCameras();
        } else {
            b.cycle.skipCamera(skip.toInt());
            b.cameras.groupResults[1] = after;
            QVERIFY(b.cycle.reviewRecheck());
        }

        QTEST(b.cameras.evaluations.join(' '), "evaluations");
        QTEST(b.port.words, "words");
        QTEST(int(b.cycle.showMode()), "showMode");
        QTEST(QStringLiteral("%1,%2").arg(b.cycle.pictureState(0, 1)).arg(b.cycle.pictureState(1, 1)), "pictures");
        QCOMPARE(b.host.cycles, counted);
    }
    // The verdict's pictures from wanted to handed on: an NG one is held
    // while the review is open and leaves with the operator's action (or
    // paired with the OK picture of a re-check that found the mould OK).
    void resultPicturesOfAVerdict_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("results");
        QTest::addColumn<QString>("then");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("pictures");

        QTest::newRow("OK: both handed on")
            << "" << "ok,ok" << ""
            << QStringList{"compose 0/1 ok", "count 0/1 ok", "compose 1/1 ok", "count 1/1 ok", "hand 0/1 ok",
                           "hand 1/1 ok"}
            << "0,0";
        QTest::newRow("NG stop: the NG picture held, nothing handed on")
            << "" << "ng,ok" << "" << QStringList{"compose 0/1 ng", "count 0/1 ng", "compose 1/1 ok", "count 1/1 ok"}
            << "3,2";
        QTest::newRow("no NG pictures kept")
            << "no ng kept" << "ng,ok" << "" << QStringList{"compose 1/1 ok", "count 1/1 ok"} << "0,2";
        QTest::newRow("pulse mode: no review, the NG picture handed on")
            << "pulses" << "ng,ok" << ""
            << QStringList{"compose 0/1 ng", "count 0/1 ng", "compose 1/1 ok", "count 1/1 ok", "hand 0/1 ng",
                           "hand 1/1 ok"}
            << "0,0";
        QTest::newRow("re-check OK: the NG picture marked and paired with the OK one")
            << "" << "ng,ok" << "recheck ok,ok"
            << QStringList{"mark 0/1 ng", "compose 0/1 ok", "mark 0/1 ok", "hand 0/1 ng+ok", "hand 1/1 ok"}
            << "0,0";
        QTest::newRow("re-check NG: held again") << "" << "ng,ok" << "recheck ng,ok" << QStringList() << "3,2";
        QTest::newRow("skipped: marked and handed on")
            << "" << "ng,ok" << "skip" << QStringList{"mark 0/1 ng", "hand 0/1 ng", "hand 1/1 ok"} << "0,0";
    }

    void resultPicturesOfAVerdict()
    {
        QFETCH(QString, setup);
        QFETCH(QString, results);
        QFETCH(QString, then);
        Bench b;
        RecordingPictures pictures;
        pictures.cycle = &b.cycle;
        b.cycle.setPictures(&pictures);
        if (setup == QLatin1String("no ng kept"))
            pictures.keptNg = 0;
        if (setup == QLatin1String("pulses"))
            b.host.params.okNgOutputPulses = 1;
        b.port.force({0});
        // As a cycle start leaves them.
        for (int c = 0; c < 2; ++c)
            testAccess(b.cycle).setPictureState(c, 1, PictureWanted);
        b.evaluate(1, results);
        if (then.startsWith(QLatin1String("recheck"))) {
            QCOMPARE(b.cycle.showMode(), ShowNgReview);
            pictures.steps.clear();
            b.cameras.groupResults[1] = then.section(' ', 1);
            QVERIFY(b.cycle.reviewRecheck());
        } else if (then == QLatin1String("skip")) {
            QCOMPARE(b.cycle.showMode(), ShowNgReview);
            pictures.steps.clear();
            b.cycle.skipAllCameras();
        }
        QTEST(pictures.steps, "steps");
        QTEST(QStringLiteral("%1,%2").arg(b.cycle.pictureState(0, 1)).arg(b.cycle.pictureState(1, 1)), "pictures");
    }

    // After every pass the board link is told which inputs start a cycle
    // (the trigger rules in force) and whether the clamp is the cycle's to
    // withhold (detecting, not in pulse mode).
    void openingGuardDescribesTheStarts_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("subMode");
        QTest::addColumn<int>("separateSignals");
        QTest::addColumn<int>("pulses");
        QTest::addColumn<int>("runState");
        QTest::addColumn<int>("starts");
        QTest::addColumn<bool>("applies");
        QTest::newRow("standard") << 0 << 0 << 0 << 0 << 1 << 0b1 << true;
        QTest::newRow("standard, separate signals") << 0 << 0 << 1 << 0 << 1 << 0b101 << true;
        QTest::newRow("turntable, first station") << 2 << 0 << 0 << 0 << 1 << 0b1 << true;
        QTest::newRow("turntable, second station") << 2 << 1 << 0 << 0 << 1 << 0b1000 << true;
        QTest::newRow("turntable, both") << 2 << 2 << 0 << 0 << 1 << 0b1001 << true;
        QTest::newRow("re-sampling") << 0 << 0 << 0 << 0 << 2 << 0b1 << true;
        QTest::newRow("pulse mode") << 0 << 0 << 0 << 1 << 1 << 0b1 << false;
        QTest::newRow("stopped") << 0 << 0 << 0 << 0 << 3 << 0b1 << false;
    }

    void openingGuardDescribesTheStarts()
    {
        QFETCH(int, type);
        QFETCH(int, subMode);
        QFETCH(int, separateSignals);
        QFETCH(int, pulses);
        QFETCH(int, runState);
        QFETCH(int, starts);
        QFETCH(bool, applies);
        Bench b;
        SysParams &p = b.host.params;
        p.machineType = type;
        p.machineSubMode = subMode;
        p.separateDetectSignals = separateSignals;
        p.okNgOutputPulses = pulses;
        b.cycle.setRunState(runState);
        b.cycle.pass();
        QCOMPARE(b.port.guards.size(), 1);
        QCOMPARE(b.port.guardStarts, starts);
        QVERIFY(b.port.guards[0].contains(QStringLiteral("/%1/-").arg(applies ? 1 : 0)));
    }

    // An opening in its debounce, and one triggered but not yet started, is
    // not yet the cycle's; it is only once the cycle's own applied word
    // withholds the clamp (or the debounce found a glitch).
    void openingIsTakenOnceTheClampIsWithheld_data()
    {
        QTest::addColumn<bool>("stillActive");
        QTest::addColumn<QStringList>("guards");
        QTest::newRow("an opening") << true << QStringList{"1/1/~=-", "1/1/~=-", "1/1/-=0"};
        QTest::newRow("a glitch") << false << QStringList{"1/1/~=-", "1/1/-=-", "1/1/-=-"};
    }

    void openingIsTakenOnceTheClampIsWithheld()
    {
        QFETCH(bool, stillActive);
        QFETCH(QStringList, guards);
        Bench b;
        b.host.params.debounceTime = 1;
        b.host.params.triggerDelay[0] = b.host.params.triggerDelay[1] = 10;
        b.port.force({});
        b.port.press(0);
        b.cycle.pass();
        b.port.level[0] = stillActive;
        b.cycle.inputSettled(0); // the debounce timer's expiry
        b.cycle.pass();
        QCOMPARE(b.port.guards, guards);
    }
};

QTEST_GUILESS_MAIN(TestMouldCycle)
#include "test_mouldcycle.moc"
