/*
 * Cuts a random UUID's text at its first dash and drops the opening brace, leaving eight hex
 * digits; local time follows unless mode is 1.
 */
#include "machineio/publish/businessid.h"

#include <QDateTime>
#include <QUuid>

QString makeBusinessId(int mode)
{
    QString group = QUuid::createUuid().toString().section(QLatin1Char('-'), 0, 0);
    if (group.startsWith(QLatin1Char('{')))
        group.remove(0, 1);
    if (group.isEmpty())
        group = QStringLiteral("0");
    if (mode == 1)
        return group;
    return QStringLiteral("ZuvraWin_#%1_#%2")
        .arg(group, QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_hhmmss")));
}
