#pragma once
// What a settings page may ask of the main window and tell it. The settings
// library sits above the window: the window hands this to the settings
// dialog runner and the paged screen factory it was given, and the settings
// pass it on to their pages and flows. A null host stands for no window
// (tests, tools): the settings then leave the window's part out.

#include <QDir>
#include <QSqlDatabase>
#include <QString>

#include <functional>

class CammerWidget;
class IOWidget;
class MouldCycle;
class QWidget;

class SettingsHost
{
public:
    // The window itself: parent of the settings' screens and boxes, and the
    // size they centre on.
    virtual QWidget *hostWidget() = 0;

    // The view of an opened camera, null for any other slot.
    virtual CammerWidget *cameraView(int camera) const = 0;
    // The camera shown alone (the camera count when all are shown).
    virtual int shownCamera() const = 0;
    virtual void showCamera(int camera) = 0;
    // The camera panels follow the live record's enable switches.
    virtual void RefreshCameraPanels() = 0;
    // The cameras take the live record's acquisition speed.
    virtual void ApplyFrameRate() = 0;
    // Lens optimisation was on when the program started (a change of it
    // takes effect at the next start).
    virtual bool lensOptimizedAtStart() const = 0;

    // The operator record: an entry, emptying today's, the folder of the
    // day archives and the connection today's entries are read through.
    virtual void InsertRecord(const QString &text) = 0;
    virtual void ClearRecord() = 0;
    virtual QDir recordFolder() const = 0;
    virtual QSqlDatabase todaysRecord() const = 0;

    // Asks for the advanced code unless given; true when the operator has it.
    virtual bool CheckAdvancedUser() = 0;
    // The advanced level is to be proven again at the next opening.
    virtual void endAdvancedAccess() = 0;
    // The field the on-screen keyboards deliver to lets go of its focus.
    virtual void releaseKeyboardField() = 0;

    // Whether every grabbed frame is kept on disk (not in the record).
    virtual bool savesRawFrames() const = 0;
    virtual void setSavesRawFrames(bool on) = 0;

    // The machine cycle the window shows.
    virtual MouldCycle *machineCycle() = 0;
    // The counters back to zero: recorded with recordText, written to
    // count.txt, and with publishNow sent to the publishing link at once.
    virtual void zeroCounters(const QString &recordText, bool publishNow) = 0;

    // The window's child screens: the camera order and the I/O names page.
    virtual void showCameraOrder() = 0;
    virtual void showIoNames() = 0;

    // Closes the databases before the computer or the program restarts.
    virtual void FLushAll() = 0;
    // The orderly end of the program; what was done, for the log.
    virtual QString shutDown() = 0;

    // Runs the settings dialog modally over the working record. The settings
    // library installs it at start-up (the window cannot include it); without
    // one the settings button only logs.
    using SettingsDialogRunner = std::function<void(SettingsHost *)>;
    static void setSettingsDialogRunner(SettingsDialogRunner runner);
    // Builds the paged settings screen as a child of the window; the
    // settings library installs it before the window is built. The screen
    // and its multiple-detection I/O page, which the I/O names page edits.
    struct PagedScreen {
        QWidget *screen = nullptr;
        IOWidget *ioPage = nullptr;
    };
    using PagedScreenFactory = std::function<PagedScreen(SettingsHost *)>;
    static void setPagedScreenFactory(PagedScreenFactory factory);

protected:
    ~SettingsHost() = default;
};
