// Starts the monitor as the program does and, once its window is up, opens
// region editing on the first camera: the camera shown alone in the
// area-adjusting screen on its last frame, the edit set copied from the live
// one, the rectangle tool chosen. It prints where the view lies on the
// screen so that a script can draw on it (xdotool). The side menu's region
// button opens the same editing through the editing panel; this tool skips
// the panel and chooses the tool at once.

#include "app/params/sysparams.h"
#include "camera/camerainterface.h"
#include "inspection/cammersingleton.h"
#include "mainwindow/cammerwidget.h"
#include "mainwindow/drawroiwidget.h"
#include "mainwindow/mapplication.h"
#include "mainwindow/mojuwizard.h"

#include <QTimer>

#include <cstdio>

int monitorMain(int argc, char *argv[]);

namespace {

void openRegionEditing()
{
    // monitorMain makes the window; the tool finds it only here.
    MoJuWizard *window = g_mainWindow;
    // Start-up questions run before the window shows; wait for it.
    if (!window || !window->isVisible() || !window->cameraView(0)) {
        QTimer::singleShot(500, openRegionEditing);
        return;
    }
    CammerWidget *view = window->cameraView(0);
    const int group = g_detectGroupCount > 1 ? 1 : 0;   // the cavity group
    RegionEditSession &session = window->editSession();
    session.setEditDetect(group);
    view->editSingleton->copyFrom(*view->liveSingleton);
    view->ResetEditMasks();
    view->ClearEditState();
    // The simulated camera's next picture is the one edited on; from here on
    // no live frame reaches the display.
    if (view->driver) {
        view->driver->loadNextImage();
        view->GrabFrame();
    }
    session.setImageSource(RegionEditSession::TemplateSource);
    session.setSelectedCamera(0);
    window->ChangeCammer();
    window->cycle()->editingPanelOpened();
    window->SetShowMode(3);
    if (window->regionEditor())
        window->regionEditor()->SlotChangePage();
    session.setDrawTool(RegionEditSession::Rectangle);
    view->update();
    // Let the layout settle before telling where the view is.
    QTimer::singleShot(1000, [view, window] {
        const QPoint origin = view->mapToGlobal(QPoint(0, 0));
        std::printf("region editing: camera 1 group %d view %d %d %d %d image %d %d\n", window->editSession().editDetect(),
                    origin.x(), origin.y(), view->width(), view->height(), view->imageWidth, view->imageHeight);
        std::fflush(stdout);
    });
}

} // namespace

int main(int argc, char *argv[])
{
    g_application = new MApplication(argc, argv);
    QTimer::singleShot(500, openRegionEditing);
    return monitorMain(argc, argv);
}
