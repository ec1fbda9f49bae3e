#include "records/recordsresources.h"

#include "app/englishcaptions.h"

#include <QtGlobal>

// Outside any namespace: the resource initialiser is a global symbol.
static int registerRecordsResources()
{
    Q_INIT_RESOURCE(records_translation);
    return 1;
}

void initRecordsResources()
{
    static const int once = registerRecordsResources();
    Q_UNUSED(once);
    static EnglishCaptions captions(QStringLiteral(":/translations/records_en.qm"), "chart and statistics");
    captions.followLanguage();
}
