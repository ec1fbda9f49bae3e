#include "inspection/referencebuilds.h"

#include "app/monotonic.h"
#include "inspection/cammerdetector.h"
#include "inspection/groupreferences.h"

#include <QCoreApplication>
#include <QDebug>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

#include <opencv2/core/utility.hpp>

#ifdef Q_OS_LINUX
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <exception>
#include <utility>

namespace {

// How soon a build held back by a running evaluation is tried again.
constexpr int kInstallRetryMs = 10;
// A build is background work beside the cycle: its threads yield the cores
// to the cycle's thread, the board's and the evaluations (Linux nice value).
constexpr int kBuildNice = 10;

void yieldToTheCycle()
{
#ifdef Q_OS_LINUX
    // Raising a thread's own nice value needs no privilege; it stays with
    // the pool's thread.
    setpriority(PRIO_PROCESS, id_t(syscall(SYS_gettid)), kBuildNice);
#endif
}

bool inRange(int camera, int group)
{
    return camera >= 0 && camera < 8 && group >= 0 && group < 8;
}

} // namespace

ReferenceBuilds::ReferenceBuilds(EngineOf engineOf, QObject *parent)
    : QObject(parent)
    , m_engineOf(std::move(engineOf))
{
    // Every camera's groups side by side, as far as the cores go.
    m_pool.setMaxThreadCount(std::max(2, QThread::idealThreadCount()));
    m_pool.setExpiryTimeout(30000);
    // OpenCV's own threads, which the evaluations share, are made by its
    // first parallel loop and take that thread's priority: made here, at
    // the normal one, not by a build's thread.
    cv::parallel_for_(cv::Range(0, std::max(1, cv::getNumThreads())), [](const cv::Range &) {});
}

ReferenceBuilds::~ReferenceBuilds()
{
    m_pool.waitForDone();
}

void ReferenceBuilds::setInstallHeld(std::function<bool()> held)
{
    m_installHeld = std::move(held);
}

void ReferenceBuilds::setOnReady(std::function<void(int, int)> ready)
{
    m_onReady = std::move(ready);
}

void ReferenceBuilds::request(int camera, int group, unsigned steps)
{
    if (!inRange(camera, group) || steps == 0)
        return;
    Slot &s = m_slots[camera][group];
    s.asked |= steps;
    if (s.running || s.startQueued)
        return;
    s.startQueued = true;
    m_toStart.append(qMakePair(camera, group));
    armStart();
}

void ReferenceBuilds::armStart()
{
    if (m_startArmed || m_toStart.isEmpty())
        return;
    m_startArmed = true;
    QTimer::singleShot(0, this, [this] { startNext(); });
}

void ReferenceBuilds::startNext()
{
    m_startArmed = false;
    if (m_toStart.isEmpty())
        return;
    // While an evaluation runs nothing is copied (see start).
    if (m_installHeld && m_installHeld()) {
        m_startArmed = true;
        QTimer::singleShot(kInstallRetryMs, this, [this] { startNext(); });
        return;
    }
    const QPair<int, int> next = m_toStart.takeFirst();
    start(next.first, next.second);
    armStart();
}

bool ReferenceBuilds::pending(int camera, int group) const
{
    if (!inRange(camera, group))
        return false;
    const Slot &s = m_slots[camera][group];
    return s.asked != 0 || s.startQueued || s.running;
}

bool ReferenceBuilds::anyPending() const
{
    for (int c = 0; c < 8; ++c)
        for (int g = 0; g < 8; ++g)
            if (pending(c, g))
                return true;
    return false;
}

void ReferenceBuilds::start(int camera, int group)
{
    Slot &s = m_slots[camera][group];
    s.startQueued = false;
    // One build of a group at a time: the running one's end starts the next.
    if (s.running)
        return;
    const unsigned steps = std::exchange(s.asked, 0u);
    CammerDetector *engine = m_engineOf ? m_engineOf(camera) : nullptr;
    if (!engine || steps == 0)
        return;
    s.startedAt = monotonicMs();
    std::shared_ptr<GroupReferences> built = engine->prepareReferences(group, steps);
    s.running = true;
    const qint64 copied = monotonicMs() - s.startedAt;
    if (copied >= 20)
        qInfo().noquote() << QStringLiteral("references of camera %1 group %2: copied from the view in %3 ms")
                                 .arg(camera + 1)
                                 .arg(group)
                                 .arg(copied);
    m_pool.start([this, camera, group, built] {
        yieldToTheCycle();
        try {
            CammerDetector::buildReferences(*built);
        } catch (const std::exception &e) {
            built->failed = true;
            qWarning() << "参考重建异常:" << camera << group << e.what();
        }
        QMetaObject::invokeMethod(this, [this, camera, group, built] { finished(camera, group, built); },
                                  Qt::QueuedConnection);
    });
}

void ReferenceBuilds::finished(int camera, int group, std::shared_ptr<GroupReferences> built)
{
    if (m_installHeld && m_installHeld()) {
        QTimer::singleShot(kInstallRetryMs, this, [this, camera, group, built] { finished(camera, group, built); });
        return;
    }
    Slot &s = m_slots[camera][group];
    CammerDetector *engine = m_engineOf ? m_engineOf(camera) : nullptr;
    if (engine)
        engine->installReferences(*built);
    s.running = false;
    const QString outcome = built->failed ? QStringLiteral("not put in force, the build failed")
                            : !engine     ? QStringLiteral("not put in force, the camera is gone")
                                          : QStringLiteral("in force");
    qInfo().noquote() << QStringLiteral("references of camera %1 group %2 %3, built in %4 ms")
                             .arg(camera + 1)
                             .arg(group)
                             .arg(outcome)
                             .arg(monotonicMs() - s.startedAt);
    // Asked for again meanwhile: built once more from what the view holds now.
    if (s.asked != 0) {
        s.startQueued = true;
        m_toStart.append(qMakePair(camera, group));
        armStart();
        return;
    }
    if (m_onReady)
        m_onReady(camera, group);
}

bool ReferenceBuilds::waitReady(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (anyPending()) {
        if (clock.elapsed() >= ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    return true;
}
