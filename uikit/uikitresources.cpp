#include "uikit/uikitresources.h"

#include "app/englishcaptions.h"

#include <QtGlobal>

// Outside any namespace: the resource initialisers are global symbols.
static int registerUikitResources()
{
    Q_INIT_RESOURCE(uikit);
    Q_INIT_RESOURCE(uikit_translation);
    return 1;
}

// Linked in by any widget of the kit, so the pictures are registered before
// main loads the shared pixmaps.
static const int s_registered = registerUikitResources();

void initUikitResources()
{
    static const int once = registerUikitResources();
    Q_UNUSED(once);
    Q_UNUSED(s_registered);
    static EnglishCaptions captions(QStringLiteral(":/translations/uikit_en.qm"), "touch kit");
    captions.followLanguage();
}
