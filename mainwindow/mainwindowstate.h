/*
 * Declares a thin adapter that lets the main-screen widgets read the window through the
 * MainScreenState interface.
 */
#pragma once
// The main window's answer to what the main-screen widgets read of it.

#include "mainwindow/mainscreenstate.h"

class MoJuWizard;

class MainWindowState : public MainScreenState
{
public:
    explicit MainWindowState(MoJuWizard *window) : m_window(window) {}

    int runState() const override;
    ShowMode showMode() const override;
    int detectState() const override;
    int currentDetect() const override;
    int editDetect() const override;
    int selectedCamera() const override;
    // The one call that changes something: it moves the selection in the window's edit session.
    void setSelectedCamera(int camera) override;
    int cycleTime() const override;
    bool groupDelayRunning(int group) const override;
    float groupCountdown(int group) const override;
    int cameraNg(int camera) const override;
    int cameraTotal(int camera) const override;
    QWidget *imagePicker() const override;

private:
    // Not owned: the window makes this object in its constructor and deletes it in its destructor.
    MoJuWizard *m_window;
};
