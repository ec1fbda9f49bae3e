/*
 * Holds the pointer to the installed main screen state and hands out a default object while there
 * is none. The pointer is borrowed: nothing here deletes the object.
 */
#include "mainwindow/mainscreenstate.h"

namespace {
MainScreenState *s_installed = nullptr;

bool validCamera(int camera)
{
    return camera >= 0 && camera < 8;
}
} // namespace

MainScreenState::~MainScreenState() = default;

// The range test runs before the array access, so a group outside 0 to 7 reads as not running; the
// getters below give 0 likewise.
bool MainScreenValues::groupDelayRunning(int group) const
{
    return validCamera(group) && delayRunning[group];
}

float MainScreenValues::groupCountdown(int group) const
{
    return validCamera(group) ? countdown[group] : 0.0f;
}

int MainScreenValues::cameraNg(int camera) const
{
    return validCamera(camera) ? ng[camera] : 0;
}

int MainScreenValues::cameraTotal(int camera) const
{
    return validCamera(camera) ? total[camera] : 0;
}

MainScreenState &mainScreenState()
{
    // One shared object for all callers, so a camera selected through it stays selected there.
    static MainScreenValues initial;
    return s_installed ? *s_installed : initial;
}

void setMainScreenState(MainScreenState *state)
{
    s_installed = state;
}
