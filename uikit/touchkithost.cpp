/*
 * Keeps the active field in the installed host, or else in a QPointer that clears itself when the
 * field is destroyed.
 */
#include "uikit/touchkithost.h"

#include "uikit/edit.h"

#include <QPointer>

namespace {
// Not owned: uninstall a host before destroying it.
TouchKitHost *g_host = nullptr;
// The active field while no host keeps it.
QPointer<Edit> g_ownActiveField;
} // namespace

void setTouchKitHost(TouchKitHost *host)
{
    g_host = host;
}

TouchKitHost *touchKitHost()
{
    return g_host;
}

Edit *activeEdit()
{
    return g_host ? g_host->activeField() : g_ownActiveField.data();
}

void setActiveEdit(Edit *field)
{
    if (g_host)
        g_host->setActiveField(field);
    else
        g_ownActiveField = field;
}

void forgetActiveEdit(Edit *field)
{
    // Checked even under a host, since one may be installed after this was set.
    if (g_ownActiveField == field)
        g_ownActiveField = nullptr;
    if (g_host && g_host->activeField() == field)
        g_host->setActiveField(nullptr);
}

TouchKitEvents *TouchKitEvents::instance()
{
    static TouchKitEvents events;
    return &events;
}
