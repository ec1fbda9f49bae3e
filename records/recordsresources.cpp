#include "records/recordsresources.h"

#include "app/params/sysparams.h"

#include <QCoreApplication>
#include <QTranslator>
#include <QtGlobal>

// Outside any namespace: the resource initialiser is a global symbol.
static int registerRecordsResources()
{
    Q_INIT_RESOURCE(records_translation);
    return 1;
}

namespace {
QTranslator *s_english = nullptr;
bool s_installed = false;
} // namespace

void initRecordsResources()
{
    static const int once = registerRecordsResources();
    Q_UNUSED(once);
    const bool english = g_languageIndex == 1;
    if (english == s_installed || !QCoreApplication::instance())
        return;
    if (english) {
        if (!s_english) {
            s_english = new QTranslator;
            if (!s_english->load(QStringLiteral(":/translations/records_en.qm")))
                qWarning("records: English captions of the chart and statistics missing from the program");
        }
        s_installed = QCoreApplication::installTranslator(s_english);
    } else {
        QCoreApplication::removeTranslator(s_english);
        s_installed = false;
    }
}
