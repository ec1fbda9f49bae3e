#include "mainwindow/panelresources.h"

#include "app/params/sysparams.h"

#include <QCoreApplication>
#include <QTranslator>
#include <QtGlobal>

// Outside any namespace: the resource initialisers are global symbols.
static int registerPanelResources()
{
    Q_INIT_RESOURCE(panels);
    Q_INIT_RESOURCE(panels_translation);
    return 1;
}

namespace {
QTranslator *s_english = nullptr;
bool s_installed = false;

void followLanguage()
{
    const bool english = g_languageIndex == 1;
    if (english == s_installed || !QCoreApplication::instance())
        return;
    if (english) {
        if (!s_english) {
            s_english = new QTranslator;
            if (!s_english->load(QStringLiteral(":/translations/panels_en.qm")))
                qWarning("main screen: English captions missing from the program");
        }
        s_installed = QCoreApplication::installTranslator(s_english);
    } else {
        QCoreApplication::removeTranslator(s_english);
        s_installed = false;
    }
}
} // namespace

void initPanelResources()
{
    static const int once = registerPanelResources();
    Q_UNUSED(once);
    followLanguage();
}
