#pragma once
// The cameras of a group evaluated aside, from their start until their
// results are handed on (MouldCycle's own).

#include "cycle/mouldcycle.h"

#include <QSemaphore>

#include <thread>

// Marks a pass (or what stands for one: a group's evaluation and verdict
// outside a pass) as running for its whole length.
struct PassGuard {
    explicit PassGuard(bool &flag) : m_flag(flag) { m_flag = true; }
    ~PassGuard() { m_flag = false; }
    bool &m_flag;
};

struct MouldCycle::RunningEvaluation {
    GroupEvaluator *evaluator = nullptr;
    QList<int> cameras;
    int group = 0;
    // Slots evaluated aside, in camera order.
    QList<int> aside;
    std::function<void()> then;
    // What the pass that started it had set, for the hand-on.
    int safetyDoor = 0;
    quint64 serial = 0;
    std::vector<SideBySideTask> tasks;
    // Slot and camera of each task, read by the workers (no QList there:
    // a non-const access detaches a list the GUI thread shares).
    std::vector<int> taskSlots;
    std::vector<int> taskCameras;
    // Those evaluated on the calling thread are done.
    bool hereDone = false;
    QSemaphore done;
    std::thread thread;
};
