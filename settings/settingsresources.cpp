#include "settings/settingsresources.h"

#include "app/englishcaptions.h"

#include <QtGlobal>

// Outside any namespace: the resource initialiser is a global symbol.
static int registerSettingsResources()
{
    Q_INIT_RESOURCE(settings_translation);
    return 1;
}

void initSettingsResources()
{
    static const int once = registerSettingsResources();
    Q_UNUSED(once);
    static EnglishCaptions captions(QStringLiteral(":/translations/settings_en.qm"), "settings");
    captions.followLanguage();
}
