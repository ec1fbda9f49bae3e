#include "mainwindow/panelresources.h"

#include <QtGlobal>

// Outside any namespace: the resource initialiser is a global symbol.
static int registerPanelResources()
{
    Q_INIT_RESOURCE(panels);
    return 1;
}

void initPanelResources()
{
    static const int once = registerPanelResources();
    Q_UNUSED(once);
}
