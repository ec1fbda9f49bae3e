// The frame hand-over shared by the streaming drivers, the answers of a
// visible-light driver to the temperature query, the query's JSON, the
// order in which a view applies settings and the connection supervision.

#include "app/params/sysparams.h"
#include "camera/camerasupervision.h"
#include "tests/camera/fakecamera.h"
#include "tests/common/testsupport.h"

#include <QThread>

#include <atomic>
#include <cstring>
#include <vector>

// Each private slot is a test of its own, and a slot ending in _data supplies the rows for the one
// of the same name. Most build a FakeCamera, feed it frames by hand and then look at what came
// back or at the calls it logged.
class TestCameraInterface : public QObject
{
    Q_OBJECT
private slots:
    // The log and the script are static and so shared by all fake cameras. QtTest calls this
    // before each test and each data row, which keeps one case's calls out of the next one's
    // comparison.
    void init() { FakeCamera::log.clear(); FakeCamera::script = FakeCamera::Script(); }

    void deviceInfoStartsEmpty()
    {
        DeviceInfo d;
        QCOMPARE(d.index, -1);
        QCOMPARE(d.globalIndex, -1);
        QVERIFY(d.iid.isEmpty() && d.name.isEmpty());
        // Looks at every byte, since a stray one behind the first zero would not show in the text.
        for (char c : d.serial)
            QCOMPARE(int(c), 0);
        for (char c : d.address)
            QCOMPARE(int(c), 0);
        // A serial longer than the field keeps 63 bytes and its terminator.
        d.setSerial(QByteArray(80, 'S'));
        QCOMPARE(d.serialText(), QString(63, QLatin1Char('S')));
    }

    void cameraTypeMetaType()
    {
        registerCameraMetaTypes();
        QVERIFY(QMetaType::type("CAMERA_TYPE") != QMetaType::UnknownType);
        // Pins the numbers too, so that reordering the enumeration fails here.
        QCOMPARE(int(CAMERA_SIMULATE), 0);
        QCOMPARE(int(CAMERA_VISIBLE), 1);
        QCOMPARE(int(CAMERA_THERMAL), 2);
    }

    void secondGrabWithoutNewFrameCopiesNothing()
    {
        FakeCamera cam(false);
        cam.setSize(8, 4);
        std::vector<uchar> frame(32, 7), dst(32, 0);
        QVERIFY(cam.deliver(frame.data(), 32));
        QVERIFY(cam.grabFrame(dst.data()));
        QCOMPARE(dst, frame);

        // 99 differs from the delivered 7, so a copy made in spite of the false answer would be
        // seen.
        std::fill(dst.begin(), dst.end(), 99);
        QVERIFY(!cam.grabFrame(dst.data()));
        QCOMPARE(dst, std::vector<uchar>(32, 99));
    }

    void framesSinceCountsOncePerPeriod()
    {
        FakeCamera cam(false);
        cam.setSize(4, 4);
        std::vector<uchar> frame(16, 1);
        for (int i = 0; i < 3; ++i)
            cam.deliver(frame.data(), 16);
        // Starts at -1 so that a call leaving it untouched cannot pass. The three deliveries were
        // never grabbed, yet all count: the number is of frames delivered, and reading it begins a
        // new period.
        int count = -1;
        QVERIFY(cam.framesSince(&count));
        QCOMPARE(count, 3);
        QVERIFY(!cam.framesSince(&count));
        QCOMPARE(count, 0);
    }

    // A short or long delivery must not tear the buffer or count as a frame.
    void wrongLengthFrameIsRefused()
    {
        FakeCamera cam(false);
        cam.setSize(4, 4);
        std::vector<uchar> good(16, 5), shortFrame(10, 9), dst(16, 0);
        cam.deliver(good.data(), 16);
        QVERIFY(cam.grabFrame(dst.data()));
        // The good frame is grabbed and its count read first, so that anything the next checks
        // find can only come from the refused delivery.
        int count = 0;
        cam.framesSince(&count);
        QVERIFY(!cam.deliver(shortFrame.data(), 10));
        QVERIFY(!cam.grabFrame(dst.data()));
        QVERIFY(!cam.framesSince(&count));
        QCOMPARE(dst, good);
    }

    // The producer writes uniform frames as fast as it can; every frame the
    // GUI side copies must be uniform.
    void producerNeverTearsAFrame()
    {
        FakeCamera cam(false);
        cam.setSize(640, 480);
        const int length = 640 * 480;
        std::atomic<bool> stop{false};
        std::atomic<int> written{0};
        QThread *producer = QThread::create([&] {
            std::vector<uchar> frame(static_cast<size_t>(length));
            for (int k = 0; k < 4000 && !stop.load(); ++k) {
                // Successive frames differ in every byte (0, 1, 2, ... and back to 0 after 255),
                // so a copy that mixes two neighbours holds two values and fails the uniformity
                // check.
                std::memset(frame.data(), k & 0xFF, frame.size());
                cam.deliver(frame.data(), length);
                ++written;
            }
        });
        producer->start();
        std::vector<uchar> dst(static_cast<size_t>(length));
        int grabbed = 0;
        // Bounded by the producer's own loop.
        while (grabbed < 300 && !producer->isFinished()) {
            if (!cam.grabFrame(dst.data()))
                continue;
            ++grabbed;
            const uchar first = dst[0];
            const bool uniform = std::all_of(dst.begin(), dst.end(), [first](uchar v) { return v == first; });
            if (!uniform) {
                // QFAIL returns from the function, and the producer uses cam, stop and written by
                // reference. It must therefore have ended before these locals go, and a QThread
                // must not be deleted while it runs.
                stop = true;
                producer->wait();
                delete producer;
                QFAIL("a torn frame was handed out");
            }
        }
        stop = true;
        producer->wait();
        delete producer;
        // Without this the test would pass if no frame had ever been compared.
        QVERIFY(grabbed > 0);
        QVERIFY(written.load() > 0);
    }

    void visibleDriverAnswersNoMeasurement()
    {
        FakeCamera cam(false);
        QVariant reply;
        cam.queryMeasurement(QVariant(measurementRequest(0, 3)), &reply, 0);
        QVERIFY(!reply.isValid());
        // The untouched, invalid reply turns into an empty object, and a key that is missing reads
        // as 0.0. A caller that needs to tell "no measurement" from a true zero has to look at the
        // reply or the object, not at the number.
        const QJsonObject o = measurementReplyObject(reply);
        QVERIFY(o.isEmpty());
        QCOMPARE(o.value(QStringLiteral("value")).toDouble(), 0.0);
        // The measurement rules are ignored the same way.
        cam.setMeasureObjects(QVariant(42), 0);
        cam.queryMeasurement(QVariant(measurementRequest(1, 0)), &reply, 0);
        QVERIFY(!reply.isValid());
    }

    void measurementJson()
    {
        const QJsonObject req = measurementRequest(1, 7);
        QCOMPARE(req.keys(), (QStringList{"detect", "funcNO"}));
        int g = -1, r = -1;
        QVERIFY(parseMeasurementRequest(QVariant(req), &g, &r));
        QCOMPARE(g, 1);
        QCOMPARE(r, 7);
        // Refused are both an object that lacks one of the two keys and a value that is no object
        // at all.
        QVERIFY(!parseMeasurementRequest(QVariant(QJsonObject{{"detect", 1}}), &g, &r));
        QVERIFY(!parseMeasurementRequest(QVariant(5), &g, &r));

        QVariant reply;
        // Without a point the reply carries the value alone; the point keys are absent, not zero.
        setMeasurementReply(&reply, 36.5);
        QCOMPARE(measurementReplyObject(reply), (QJsonObject{{"value", 36.5}}));
        setMeasurementReply(&reply, 80.25, 0.5, 0.25);
        QCOMPARE(measurementReplyObject(reply),
                 (QJsonObject{{"value", 80.25}, {"point_x", 0.5}, {"point_y", 0.25}}));
        // A reply that holds something else reads as an empty object.
        QVERIFY(measurementReplyObject(QVariant(QStringLiteral("x"))).isEmpty());
    }

    void settingsAreAppliedInOrder()
    {
        // Starts with all fields zero. The array fields hold one value per camera, and index 2
        // matches the number passed to applyCameraSettings below; the plain fields have no camera
        // index.
        SysParams p{};
        p.exposureTime[2] = 30;
        p.gain[2] = 12;
        p.contrast[2] = 100;
        p.sharpness[2] = 50;
        p.gamma[2] = 110;
        p.autoShading = 1;
        p.autoExposure = 0;
        p.acquisitionSpeed = 5;
        p.mirrorHorizontal[2] = 1;
        p.mirrorVertical[2] = 0;
        p.exposureTime[0] = 999;  // another camera's values stay out
        FakeCamera cam(false);
        applyCameraSettings(&cam, p, 2);
        // Compares the whole sequence, not just the set of calls: the frame rate level 5 has to
        // fall between stopGrab and startGrab, and the mirror setting follows once grabbing runs
        // again.
        QCOMPARE(FakeCamera::log,
                 (QStringList{"setTriggerMode 0", "setExposure 30", "setGain 12", "setContrast 100",
                              "setSharpness 50", "setGamma 110", "setWideDynamicRange 1",
                              "setReservedOption 0", "stopGrab", "setFrameRateLevel 5", "startGrab",
                              "setMirror 1 0"}));

        FakeCamera::log.clear();
        // The optional last argument points to the camera's open flag. While it is false not a
        // single call may reach the driver; the call above left it out and everything was applied.
        const bool open = false;
        applyCameraSettings(&cam, p, 2, &open);
        QVERIFY(FakeCamera::log.isEmpty());
    }

    void supervision_data()
    {
        // The first five columns set the scene; from "calls" on they hold what one tick must do.
        // The "connected" column goes in as the flag and "connectedAfter" is what the tick leaves
        // in it.
        QTest::addColumn<bool>("frameCame");
        QTest::addColumn<bool>("grabbing");
        QTest::addColumn<bool>("connected");
        QTest::addColumn<bool>("connectedAnswer");
        QTest::addColumn<bool>("reconnectAnswer");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<bool>("lost");
        QTest::addColumn<bool>("recovered");
        QTest::addColumn<bool>("connectedAfter");

        // The driver would answer that it is disconnected, but a frame in the period is proof
        // enough and it is not even asked.
        QTest::newRow("frames flowing") << true << true << true << false << false
                                        << QStringList{} << false << false << true;
        QTest::newRow("no frame, still connected") << false << true << true << true << false
                                                   << QStringList{"isConnected"} << false << false << true;
        // A camera that is not grabbing sends no frames anyway, so the silence raises no question.
        QTest::newRow("no frame, not grabbing") << false << false << true << false << false
                                                << QStringList{} << false << false << true;
        // The loss is found, the camera closed and one reconnect tried within the same tick. In
        // the next one, as in the "still away" row, the flag is already false: only the reconnect
        // is repeated and the loss is not reported again.
        QTest::newRow("loss, reconnect fails") << false << true << true << false << false
                                               << QStringList{"isConnected", "stopAndClose", "reconnect"}
                                               << true << false << false;
        QTest::newRow("lost, reconnect succeeds") << false << true << false << false << true
                                                  << QStringList{"reconnect"} << false << true << true;
        QTest::newRow("lost, still away") << false << true << false << false << false
                                          << QStringList{"reconnect"} << false << false << false;
    }

    void supervision()
    {
        QFETCH(bool, frameCame);
        QFETCH(bool, grabbing);
        QFETCH(bool, connected);
        QFETCH(bool, connectedAnswer);
        QFETCH(bool, reconnectAnswer);
        QFETCH(QStringList, calls);
        FakeCamera cam(false);
        cam.setSize(2, 2);
        cam.behaviour().connectedAnswer = connectedAnswer;
        cam.behaviour().reconnectAnswer = reconnectAnswer;
        int dummy;
        // Closes the counting period so far, so that tick.frames can only be the delivery below: 1
        // with it, 0 without.
        cam.framesSince(&dummy);
        if (frameCame) {
            const uchar f[4] = {1, 2, 3, 4};
            cam.deliver(f, 4);
        }
        bool flag = connected;
        const SupervisionTick tick = superviseConnection(&cam, grabbing, &flag);
        QCOMPARE(FakeCamera::log, calls);
        QTEST(tick.lost, "lost");
        QTEST(tick.recovered, "recovered");
        QTEST(flag, "connectedAfter");
        QCOMPARE(tick.frames, frameCame ? 1 : 0);
    }

    // Periods of one camera: frames counted, and whether it was grabbing;
    // "s" marks the period the silence begins, "r" the one it ends, "."
    // the others.
    void frameSilence_data()
    {
        QTest::addColumn<QVector<int>>("frames");
        QTest::addColumn<QVector<bool>>("grabbing");
        QTest::addColumn<QString>("changes");
        const QVector<bool> always(8, true);
        // The fifth quiet period in a row, index 4, reports the change; the quiet ones after it
        // report nothing more.
        QTest::newRow("five quiet periods") << QVector<int>{0, 0, 0, 0, 0, 0, 0, 0} << always << "....s...";
        // Four zeros are followed by a frame, which sets the count back; the last two zeros then
        // only make two.
        QTest::newRow("four are not enough") << QVector<int>{3, 0, 0, 0, 0, 2, 0, 0} << always << "........";
        QTest::newRow("a frame ends it") << QVector<int>{0, 0, 0, 0, 0, 1, 0, 0} << always << "....sr..";
        // Three quiet periods before the stop and four after it would be seven together, but each
        // run stays below five.
        QTest::newRow("a stop breaks the count")
            << QVector<int>{0, 0, 0, 0, 0, 0, 0, 0} << QVector<bool>{true, true, true, false, true, true, true, true}
            << "........";
        // Silence was reported at index 4. When grabbing ends there is no "r", since only a frame
        // counts as the end of the silence.
        QTest::newRow("a lost camera is not silent")
            << QVector<int>{0, 0, 0, 0, 0, 0, 0, 0} << QVector<bool>{true, true, true, true, true, false, false, false}
            << "....s...";
    }

    void frameSilence()
    {
        QFETCH(QVector<int>, frames);
        QFETCH(QVector<bool>, grabbing);
        QFETCH(QString, changes);
        FrameSilence silence;
        QString seen;
        // One FrameSilence serves the whole row, because its count must carry over from tick to
        // tick.
        for (int i = 0; i < frames.size(); ++i) {
            const FrameSilence::Change c = silence.tick(frames[i], grabbing[i]);
            seen += c == FrameSilence::BecameSilent ? QLatin1Char('s') : c == FrameSilence::Resumed ? QLatin1Char('r') : QLatin1Char('.');
        }
        QCOMPARE(seen, changes);
    }
};

RUVO_TEST_MAIN(TestCameraInterface)
#include "test_camerainterface.moc"
