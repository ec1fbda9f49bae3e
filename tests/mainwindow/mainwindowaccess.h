/*
 * Gives tests direct, writable access to the window's private members: each accessor dereferences
 * its argument through one private helper and returns a reference to the member itself. An
 * assignment through it therefore changes the window at once, with no setter or side effect run.
 * No state is kept here.
 */
#pragma once
// The main window's own parts as the tests set and read them (a friend of
// the window). Each takes the window as a pointer of any kind:
//   MainWindowAccess::accessLevel(w()) = 2;

#include "inspection/referencebuilds.h"
#include "mainwindow/mojuwizard.h"

class MainWindowAccess
{
    // Only unary * is needed, so raw and smart pointers both fit. The pointer must not be null,
    // and one to a const window does not compile because the result is non-const.
    template <typename W>
    static MoJuWizard &of(const W &window) { return *window; }

public:
    template <typename W> static auto &cameraBox(const W &w) { return of(w).m_cameraBox; }
    // FakeCameraViews stores borrowed views in these slots and nulls them before deleting the
    // window, since it frees the views itself afterwards.
    template <typename W> static auto &cameraViews(const W &w) { return of(w).m_cameraViews; }
    template <typename W> static auto &sideMenu(const W &w) { return of(w).m_sideMenu; }
    template <typename W> static auto &helpViewer(const W &w) { return of(w).m_helpViewer; }
    template <typename W> static auto &temperatureChart(const W &w) { return of(w).m_temperatureChart; }
    // MonitorFixture::stop() deletes the server through this reference and then nulls the member,
    // before the window is deleted.
    template <typename W> static auto &modbusServer(const W &w) { return of(w).m_modbusServer; }
    template <typename W> static auto &alarmDirs(const W &w) { return of(w).m_alarmDirs; }
    template <typename W> static auto &recordDir(const W &w) { return of(w).m_recordDir; }
    template <typename W> static auto &recordDay(const W &w) { return of(w).m_recordDay; }
    template <typename W> static auto &logoutTimer(const W &w) { return of(w).m_logoutTimer; }
    template <typename W> static auto &backlightTimer(const W &w) { return of(w).m_backlightTimer; }
    template <typename W> static auto &drawHintTimer(const W &w) { return of(w).m_drawHintTimer; }
    template <typename W> static auto &backlightOff(const W &w) { return of(w).m_backlightOff; }
    template <typename W> static auto &accessLevel(const W &w) { return of(w).m_accessLevel; }
    template <typename W> static auto &saveRawFrames(const W &w) { return of(w).m_saveRawFrames; }
    template <typename W> static auto &dbRecord(const W &w) { return of(w).m_dbRecord; }
    template <typename W> static auto &recordStore(const W &w) { return of(w).m_recordStore; }
    template <typename W> static auto &wizardScreen(const W &w) { return of(w).m_wizardScreen; }
    template <typename W> static auto &ioNamePage(const W &w) { return of(w).m_ioNamePage; }
    template <typename W> static auto &activeEdit(const W &w) { return of(w).m_activeEdit; }
    template <typename W> static auto &references(const W &w) { return of(w).m_references; }
};
