#pragma once
// What the widgets of the main screen (camera grid and panels, titles, side
// menu, bottom dock) read of the main window's state, and the one value they
// write back (the camera shown alone). The main window installs an object
// that answers from its own members; until one is installed the widgets see
// the values of a freshly started window.

#include "cycle/displaystate.h"

class QWidget;

class MainScreenState
{
public:
    virtual ~MainScreenState();

    // 1 detecting, 2 re-sampling, 3 stopped.
    virtual int runState() const = 0;
    virtual ShowMode showMode() const = 0;
    // Shown in the camera titles: 1 delay running, 2 evaluated, 3 waiting.
    virtual int detectState() const = 0;
    // Group in work (0..7).
    virtual int currentDetect() const = 0;
    // Group shown in the region editing panel (0..7).
    virtual int editDetect() const = 0;
    // Camera shown alone, or g_cameraCount for all cameras.
    virtual int selectedCamera() const = 0;
    virtual void setSelectedCamera(int camera) = 0;
    // Tenths of a second between the last two cycle starts.
    virtual int cycleTime() const = 0;
    // Whether the delay timer of the group is running, and its remaining
    // delay in seconds.
    virtual bool groupDelayRunning(int group) const = 0;
    virtual float groupCountdown(int group) const = 0;
    // Production counters of a camera (0..7).
    virtual int cameraNg(int camera) const = 0;
    virtual int cameraTotal(int camera) const = 0;
    // The image picker (a top-level window), or null while there is none.
    virtual QWidget *imagePicker() const = 0;
};

// Plain values: the state of a window that has just started, and the state
// tests drive.
class MainScreenValues : public MainScreenState
{
public:
    int runState() const override { return run; }
    ShowMode showMode() const override { return show; }
    int detectState() const override { return detect; }
    int currentDetect() const override { return current; }
    int editDetect() const override { return edit; }
    int selectedCamera() const override { return selected; }
    void setSelectedCamera(int camera) override { selected = camera; }
    int cycleTime() const override { return cycle; }
    bool groupDelayRunning(int group) const override;
    float groupCountdown(int group) const override;
    int cameraNg(int camera) const override;
    int cameraTotal(int camera) const override;
    QWidget *imagePicker() const override { return picker; }

    int run = 1;
    ShowMode show = ShowMonitoring;
    int detect = 3;
    int current = 0;
    int edit = 0;
    int selected = 0;
    int cycle = 0;
    bool delayRunning[8] = {};
    float countdown[8] = {};
    int ng[8] = {};
    int total[8] = {};
    QWidget *picker = nullptr;
};

// The state the widgets read: the installed one, else a MainScreenValues
// with its initial values.
MainScreenState &mainScreenState();
// Installs the main window's state (null goes back to the initial values).
// The object must outlive every widget of the main screen.
void setMainScreenState(MainScreenState *state);
