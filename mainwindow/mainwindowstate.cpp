/*
 * Every answer is fetched from the window at the moment of the call and nothing is cached here.
 * Run state, delays and counters come from the window's cycle, the edited group and the selected
 * camera from its edit session. The calls that take a group or camera number check it first and
 * give a neutral answer outside 0 to 7.
 */
#include "mainwindow/mainwindowstate.h"
#include "mainwindow/imagepickform.h"

#include "mainwindow/mojuwizard.h"

int MainWindowState::runState() const { return m_window->cycle()->runState(); }
ShowMode MainWindowState::showMode() const { return m_window->cycle()->showMode(); }
int MainWindowState::detectState() const { return m_window->cycle()->detectState(); }
int MainWindowState::currentDetect() const { return m_window->cycle()->currentDetect(); }
int MainWindowState::editDetect() const { return m_window->editSession().editDetect(); }
int MainWindowState::selectedCamera() const { return m_window->editSession().selectedCamera(); }
void MainWindowState::setSelectedCamera(int camera) { m_window->editSession().setSelectedCamera(camera); }
int MainWindowState::cycleTime() const { return m_window->cycle()->cycleTime(); }

bool MainWindowState::groupDelayRunning(int group) const
{
    // The range test short-circuits, so group -1 or 8 reads as not running without the cycle being
    // asked.
    return group >= 0 && group < 8 && m_window->cycle()->groupDelayRunning(group);
}

float MainWindowState::groupCountdown(int group) const
{
    return group >= 0 && group < 8 ? m_window->cycle()->groupCountdown(group) : 0.0f;
}

int MainWindowState::cameraNg(int camera) const
{
    return camera >= 0 && camera < 8 ? m_window->cycle()->counters().cameraNg[camera] : 0;
}

int MainWindowState::cameraTotal(int camera) const
{
    return camera >= 0 && camera < 8 ? m_window->cycle()->counters().cameraTotal[camera] : 0;
}

QWidget *MainWindowState::imagePicker() const
{
    return m_window->imagePicker();
}
