#pragma once
// The rebuilds of the cameras' group references, off the GUI thread: each
// asked-for rebuild of a camera's group is copied from the view on the GUI
// thread, built on a worker of its own pool (the cameras and groups side by
// side) and put in force on the GUI thread. A group asked for again while
// its build runs is built again when that one is in, from what the view
// holds then, so the last one in force is built from the newest templates
// and regions. Everything but the build runs on the GUI thread.

#include <QList>
#include <QObject>
#include <QPair>
#include <QThreadPool>

#include <functional>
#include <memory>

class CammerDetector;
struct GroupReferences;

class ReferenceBuilds : public QObject
{
public:
    // The engine of a camera slot (null: no camera there).
    using EngineOf = std::function<CammerDetector *(int camera)>;
    explicit ReferenceBuilds(EngineOf engineOf, QObject *parent = nullptr);
    // Waits for the builds still running: they hold no engine, but their
    // pool ends with this.
    ~ReferenceBuilds() override;

    // The steps (ReferenceStep bits) of camera c's group g are to be built
    // again. Requests of one turn of the event loop go into one build; the
    // copies from the views are made one per turn of the event loop, so
    // that the cycle's passes come between them.
    void request(int camera, int group, unsigned steps);
    // Asked for or building: the group's references in force are not the
    // newest yet.
    bool pending(int camera, int group) const;
    bool anyPending() const;
    // While this holds, no build is copied from its view and built
    // references wait before they are put in force (an evaluation on other
    // threads reads the views and the engines).
    void setInstallHeld(std::function<bool()> held);
    // Called once a build of camera c's group g is in force and nothing
    // more is asked for it.
    void setOnReady(std::function<void(int camera, int group)> ready);
    // Runs the event loop until nothing is pending (false after ms): for the
    // tests and tools that need the references before they go on.
    bool waitReady(int ms);

private:
    struct Slot {
        unsigned asked = 0;    // steps asked for since the running build began
        bool startQueued = false;
        bool running = false;
        qint64 startedAt = 0;  // of the running build, ms on the monotonic clock
    };
    Slot m_slots[8][8];
    EngineOf m_engineOf;
    std::function<bool()> m_installHeld;
    std::function<void(int, int)> m_onReady;
    QThreadPool m_pool;
    // Slots whose build waits to be copied from its view, in the order
    // asked; a turn of the event loop copies the first.
    QList<QPair<int, int>> m_toStart;
    bool m_startArmed = false;

    void armStart();
    void startNext();
    void start(int camera, int group);
    void finished(int camera, int group, std::shared_ptr<GroupReferences> built);
};
