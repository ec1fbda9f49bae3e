// Opens the version library on a given update server, as the settings pages
// open it, on a dark screen-sized window. For looking at the dialog while
// the pages that open it are not built. The program folder and the public
// key come from ./ruvonet/site.json as in the program.
//
//   versionlibraryview <server address> [language 0..3]

#include "app/appglobals.h"
#include "app/messagetable.h"
#include "app/params/sysparams.h"
#include "settings/updatecatalog.h"
#include "settings/versiondownloaddialog.h"

#include <QApplication>
#include <QScreen>
#include <QTextStream>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        QTextStream(stderr) << "usage: versionlibraryview <server address> [language 0..3]\n";
        return 2;
    }
    loadMessageTable();
    bool ok = false;
    const int language = args.value(2).toInt(&ok);
    g_languageIndex = ok && language >= 0 && language < 4 ? language : 0;
    const QRect screenRect = app.primaryScreen()->geometry();
    g_screenWidth = screenRect.width();
    g_screenHeight = screenRect.height();
    loadSharedPixmaps();

    QWidget screen;
    QPalette dark = screen.palette();
    dark.setColor(QPalette::Window, QColor(0x1E, 0x1E, 0x1E));
    screen.setPalette(dark);
    screen.setAutoFillBackground(true);
    screen.setGeometry(screenRect);
    screen.show();

    QString url = args.at(1);
    if (!url.endsWith(QLatin1Char('/')))
        url += QLatin1Char('/');
    VersionDownloadDialog dialog(url, UpdateSettings::programFolder(), UpdateSettings::publicKeyPem(), &screen);
    if (!dialog.listingReachable) {
        QTextStream(stderr) << VersionDownloadDialog::unreachableText() << "\n";
        return 1;
    }
    return dialog.exec() == 1 ? 0 : 1;
}
