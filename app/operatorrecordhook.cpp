/*
 * Keeps one replaceable callback and passes each operator-record text to it, or logs the text
 * while none is set.
 */
#include "app/operatorrecordhook.h"

#include <QDebug>

namespace {
OperatorRecordHook &installedHook()
{
    static OperatorRecordHook hook;
    return hook;
}
}

void setOperatorRecordHook(OperatorRecordHook hook)
{
    installedHook() = std::move(hook);
}

void insertOperatorRecord(const QString &text)
{
    if (installedHook())
        installedHook()(text);
    else
        qWarning().noquote() << "operator record (no window):" << text;
}
