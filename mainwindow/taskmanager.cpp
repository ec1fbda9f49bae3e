#include "mainwindow/taskmanager.h"

#include "mainwindow/mojuwizard.h"

#include <QWidget>

TaskManager *g_taskManager = nullptr;

TaskManager *TaskManager::instance(QObject *parent)
{
    if (!g_taskManager)
        g_taskManager = new TaskManager(parent);
    return g_taskManager;
}

TaskManager::TaskManager(QObject *parent)
    : QObject(parent)
{
    timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, &TaskManager::SlotLoopShowTask);
}

void TaskManager::start()
{
    timer->start(100);
}

void TaskManager::SlotLoopShowTask()
{
    // Made before the window, it repaints whichever window the run has.
    if (!g_mainWindow)
        return;
    if (QWidget *dock = g_mainWindow->findChild<QWidget *>(QStringLiteral("DottomDock_Describe_part1")))
        dock->update();
    // The titles' countdown between the cycle's state changes.
    g_mainWindow->refreshTitles();
}
