// The side-by-side evaluation of a group's cameras: every camera once,
// on the thread it must run on; with as many aligning cameras as OpenCV has
// threads OpenCV's loops inside a camera stay on that camera's thread; and
// the frames come out as aligned alone.

#include "inspection/framealigner.h"
#include "inspection/sidebyside.h"
#include "tests/common/rotateshift.h"
#include "tests/common/testsupport.h"

#include <opencv2/core/utility.hpp>
#include <opencv2/imgcodecs.hpp>

#include <QMutex>
#include <QThread>

#include <atomic>
#include <set>
#include <vector>

namespace {

// OpenCV's thread count for one test, set back after it.
struct OpenCvThreads {
    explicit OpenCvThreads(int n) : before(cv::getNumThreads()) { cv::setNumThreads(n); }
    ~OpenCvThreads() { cv::setNumThreads(before); }
    const int before;
};

} // namespace

class TestSideBySide : public QObject
{
    Q_OBJECT
private slots:
    // Pattern strings, one letter a camera: "h" aligns frames, "c" runs on
    // the calling thread ("x" both, "." neither); OpenCV's threads; held to
    // one thread a camera or not.
    void everyCameraOnceOnItsThread_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<int>("threads");
        QTest::addColumn<bool>("held");
        QTest::newRow("eight aligning, eight threads") << "hhhhhhhh" << 8 << true;
        QTest::newRow("four aligning, one on the calling thread, four threads") << "hxhh" << 4 << true;
        QTest::newRow("two aligning among others, two threads") << ".h.ch" << 2 << true;
        QTest::newRow("two aligning, one thread") << "hh" << 1 << true;
        QTest::newRow("seven aligning, eight threads") << "hhhhhhh." << 8 << false;
        QTest::newRow("two aligning among others, eight threads") << ".h.ch" << 8 << false;
        QTest::newRow("one aligning, two threads") << "h..." << 2 << false;
        QTest::newRow("none aligning, two on the calling thread") << "..cc" << 2 << false;
    }
    void everyCameraOnceOnItsThread()
    {
        QFETCH(QString, pattern);
        QFETCH(int, threads);
        QFETCH(bool, held);
        const OpenCvThreads use(threads);
        const int n = pattern.size();
        std::vector<SideBySideTask> tasks(static_cast<size_t>(n));
        for (int k = 0; k < n; ++k) {
            const QChar l = pattern[k];
            tasks[size_t(k)].heavy = l == 'h' || l == 'x';
            tasks[size_t(k)].onCallingThread = l == 'c' || l == 'x';
        }
        // The evaluation never holds the cameras to one thread each; both
        // ways must run every camera once on its thread.
        QVERIFY(!holdsOpenCvThreads(tasks));

        QThread *caller = QThread::currentThread();
        std::vector<std::atomic<int>> runs(static_cast<size_t>(n));
        std::vector<QThread *> ranOn(static_cast<size_t>(n), nullptr);
        std::vector<std::set<QThread *>> loopThreads(static_cast<size_t>(n));
        QMutex lock;
        runSideBySideHeld(tasks, [&](int k) {
            ++runs[size_t(k)];
            ranOn[size_t(k)] = QThread::currentThread();
            // An OpenCV loop of many stripes, as the aligner's steps run them.
            cv::parallel_for_(cv::Range(0, 64), [&](const cv::Range &) {
                volatile double s = 0;
                for (int i = 0; i < 20000; ++i)
                    s = s + i;
                QMutexLocker hold(&lock);
                loopThreads[size_t(k)].insert(QThread::currentThread());
            }, 64);
        }, held);
        for (int k = 0; k < n; ++k) {
            QCOMPARE(runs[size_t(k)].load(), 1);
            if (tasks[size_t(k)].onCallingThread)
                QCOMPARE(ranOn[size_t(k)], caller);
            else
                QVERIFY(ranOn[size_t(k)] != caller);
            if (held)
                QCOMPARE(loopThreads[size_t(k)], std::set<QThread *>{ranOn[size_t(k)]});
        }
    }

    // Aligning cameras side by side give the frames each gives alone, on
    // the program folder's pictures turned and shifted four ways: four
    // cameras on eight of OpenCV's threads (one camera's loops spread) and
    // on four, held (each camera on its own thread).
    void alignedAsAlone_data()
    {
        QTest::addColumn<QString>("picture");
        QTest::addColumn<int>("threads");
        for (const char *picture : {"cammer15", "cammer25"})
            for (int threads : {8, 4})
                QTest::addRow("%s, %d threads", picture, threads) << picture << threads;
    }
    void alignedAsAlone()
    {
        QFETCH(QString, picture);
        QFETCH(int, threads);
        const OpenCvThreads use(threads);
        const QString path = qEnvironmentVariable("RUVO_BUILD_DIR") + "/samplepictures/" + picture + "/template0.bmp";
        const cv::Mat ref = cv::imread(path.toStdString(), cv::IMREAD_GRAYSCALE);
        QVERIFY2(!ref.empty(), qPrintable(path));
        const int n = 4;
        std::vector<FrameAligner> aligners(static_cast<size_t>(n));
        std::vector<cv::Mat> frames, alone, together;
        std::vector<char> registeredAlone;
        for (int k = 0; k < n; ++k) {
            frames.push_back(rotatedShifted(ref, cv::Point2f(ref.cols / 2.0f, ref.rows / 2.0f), 2.5 - 1.6 * k,
                                            cv::Point2f(float(9 - 6 * k), float(4 * k - 7)), cv::BORDER_CONSTANT));
            aligners[size_t(k)].setReference(ref, cv::Mat(), 300);
            alone.emplace_back(ref.size(), CV_8UC1, cv::Scalar(0));
            registeredAlone.push_back(aligners[size_t(k)].align(frames.back(), alone.back(), 0.4f));
            together.emplace_back(ref.size(), CV_8UC1, cv::Scalar(0));
        }
        std::vector<SideBySideTask> tasks(static_cast<size_t>(n));
        for (SideBySideTask &t : tasks)
            t.heavy = true;
        std::vector<char> registered(static_cast<size_t>(n), 0);
        // As the evaluation runs them, and (on four threads) held to one
        // thread a camera.
        const auto work = [&](int k) {
            registered[size_t(k)] = aligners[size_t(k)].align(frames[size_t(k)], together[size_t(k)], 0.4f);
        };
        if (threads == 4)
            runSideBySideHeld(tasks, work, true);
        else
            runSideBySide(tasks, work);
        for (int k = 0; k < n; ++k) {
            QVERIFY(registeredAlone[size_t(k)]);
            QVERIFY(registered[size_t(k)]);
            QCOMPARE(cv::countNonZero(alone[size_t(k)] != together[size_t(k)]), 0);
        }
    }
};

RUVO_TEST_MAIN(TestSideBySide)
#include "test_sidebyside.moc"
