// Starts the monitor as the program does and, once its window is up, shows
// the paged settings screen the main window built hidden at start-up, and
// prints where its page buttons lie so that a script can press them
// (xdotool). Nothing in the program shows this screen to operators.
//
//   pagedscreendemo [--factory] [--advanced]
//
// --factory  the working record shows the factory parameters (camera and
//            I/O pages show their factory controls); nothing is saved
//            unless the screen's confirm button is pressed.
// --advanced the operator counts as having given the advanced code, so the
//            I/O and advanced pages open without it.

#include "app/params/sysparams.h"
#include "mainwindow/mapplication.h"
#include "mainwindow/mojuwizard.h"
#include "settings/wizardparawidget.h"
#include "uikit/buttons.h"
#include "uikit/touchkithost.h"

#include <QTimer>

#include <cstdio>
#include <cstring>

int monitorMain(int argc, char *argv[]);

namespace {

bool g_factory = false;
bool g_advanced = false;

void showPagedScreen()
{
    // monitorMain makes the window; the tool finds it only here.
    MoJuWizard *window = g_mainWindow;
    // Start-up questions run before the window shows; wait for it.
    if (!window || !window->isVisible()) {
        QTimer::singleShot(500, showPagedScreen);
        return;
    }
    auto *screen = qobject_cast<WizardParaWidget *>(window->pagedScreen());
    if (!screen) {
        std::fprintf(stderr, "the main window built no paged settings screen\n");
        std::fflush(stderr);
        return;
    }
    // The screen edits the working record; as a settings screen would, it
    // starts from the live one (start-up leaves the defaults there).
    if (g_workingParams && g_liveParams)
        *g_workingParams = *g_liveParams;
    if (g_factory && g_workingParams)
        g_workingParams->showFactoryParams = 1;
    // As the password box tells the window of the advanced code.
    if (g_advanced)
        emit TouchKitEvents::instance()->accessLevelEntered(2);
    screen->show();
    screen->raise();
    QTimer::singleShot(1000, [screen] {
        for (const WizardParaWidget::NamedButton &b : screen->walkButtons()) {
            const QPoint centre = b.button->mapToGlobal(b.button->rect().center());
            std::printf("paged screen button %s %d %d\n", b.name, centre.x(), centre.y());
        }
        std::fflush(stdout);
    });
}

} // namespace

int main(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        g_factory = g_factory || std::strcmp(argv[i], "--factory") == 0;
        g_advanced = g_advanced || std::strcmp(argv[i], "--advanced") == 0;
    }
    g_application = new MApplication(argc, argv);
    QTimer::singleShot(500, showPagedScreen);
    return monitorMain(argc, argv);
}
