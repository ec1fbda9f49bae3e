// Shows one I/O set-up page as the panel shows it, on a dark screen-sized
// window, with the parameters of the program folder it runs in. For looking
// at the pages: the paged settings screen that normally holds them is not
// reached by operators.
//
//   iopagesview stages|names [language 0..3]

#include "app/appglobals.h"
#include "app/messagetable.h"
#include "app/params/parametermanager.h"
#include "app/params/sysparams.h"
#include "machineio/customionamewidget.h"
#include "machineio/iowidget.h"

#include <QApplication>
#include <QScreen>
#include <QTextStream>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString page = args.value(1);
    if (page != QLatin1String("stages") && page != QLatin1String("names")) {
        QTextStream(stderr) << "usage: iopagesview stages|names [language 0..3]\n";
        return 2;
    }

    loadMessageTable();
    ParameterManager *params = ParameterManager::instance();
    params->loadParams();
    g_liveParams = params->liveParams;
    g_workingParams = params->workingParams;
    *g_workingParams = *g_liveParams;
    if (args.size() > 2) {
        bool ok = false;
        const int language = args[2].toInt(&ok);
        if (ok && language >= 0 && language < 4)
            g_languageIndex = language;
    }
    loadSharedPixmaps();

    QWidget screen;
    QPalette dark = screen.palette();
    dark.setColor(QPalette::Window, QColor(0x1E, 0x1E, 0x1E));
    screen.setPalette(dark);
    screen.setAutoFillBackground(true);
    screen.setGeometry(app.primaryScreen()->geometry());
    auto *ioPage = new IOWidget(&screen);
    auto *names = new CustomIONameWidget(ioPage, &screen, &screen);
    names->loadParams();
    names->hide();
    screen.show();
    if (page == QLatin1String("stages"))
        ioPage->show();
    else
        names->show();
    return app.exec();
}
