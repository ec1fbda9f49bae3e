#pragma once
// The 100 ms repaint ticker of the bottom dock's cycle information and the
// camera panel titles.

#include <QObject>
#include <QTimer>

class TaskManager : public QObject
{
    Q_OBJECT
public:
    static TaskManager *instance(QObject *parent = nullptr);
    void start();
    QTimer *timer = nullptr;

public slots:
    void SlotLoopShowTask();

private:
    explicit TaskManager(QObject *parent);
};

extern TaskManager *g_taskManager;
