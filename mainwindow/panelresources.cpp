/*
 * Registers the compiled-in resources on the first call only, while each call makes the one shared
 * caption object follow the language chosen at that moment.
 */
#include "mainwindow/panelresources.h"

#include "app/englishcaptions.h"

#include <QtGlobal>

// Outside any namespace: the resource initialisers are global symbols.
static int registerPanelResources()
{
    Q_INIT_RESOURCE(panels);
    Q_INIT_RESOURCE(panels_translation);
    return 1;
}

void initPanelResources()
{
    static const int once = registerPanelResources();
    Q_UNUSED(once);
    static EnglishCaptions captions(QStringLiteral(":/translations/panels_en.qm"), "main screen");
    captions.followLanguage();
}
