/*
 * Holds the process-wide globals and the two start-up helpers that load shared images and the
 * English translation. The pointers stay null until something assigns them, so loadSharedPixmaps
 * must run, with the GUI application already made, before a pixmap is used.
 */
#include "app/appglobals.h"

#include <QCoreApplication>
#include <QFile>
#include <QMutex>
#include <QTranslator>
#include <QPixmap>

QMutex *g_ioMutex = nullptr;
QMutex *g_alarmImageMutex = nullptr;

QPixmap *g_pixmapBackground = nullptr;
QPixmap *g_pixmapTitle = nullptr;
QPixmap *g_pixmapLine = nullptr;
QPixmap *g_pixmapEdit = nullptr;
QPixmap *g_pixmapSlideru = nullptr;
QPixmap *g_pixmapSliderd = nullptr;
QPixmap *g_pixmapSlidert = nullptr;

const char kProgramVersion[] = "17.5.0.35";

int g_screenWidth = 0;
int g_screenHeight = 0;
int g_cameraCount = 0;
int g_simulateMode = 0;
int g_maxTemplateCount = 10;

void loadSharedPixmaps()
{
    // The "./" paths are looked up from the working directory, while the ":/" slider images come
    // from the program's compiled-in resources.
    g_pixmapBackground = new QPixmap(QStringLiteral("./images/background.png"));
    g_pixmapTitle = new QPixmap(QStringLiteral("./images/title.png"));
    g_pixmapLine = new QPixmap(QStringLiteral("./images/line.png"));
    g_pixmapEdit = new QPixmap(QStringLiteral("./images/edit.png"));
    g_pixmapSlideru = new QPixmap(QStringLiteral(":/slideru.png"));
    g_pixmapSliderd = new QPixmap(QStringLiteral(":/sliderd.png"));
    g_pixmapSlidert = new QPixmap(QStringLiteral(":/slidert.png"));
}

bool installEnglishTranslation(int language)
{
    const QString file = QStringLiteral("./Translator/tr_en.qm");
    // Language 1 is English; another index returns before the disk is looked at.
    if (language != 1 || !QFile::exists(file))
        return false;
    auto *translator = new QTranslator;
    translator->load(file);
    QCoreApplication::installTranslator(translator);
    return true;
}
