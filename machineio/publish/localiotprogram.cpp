#include "machineio/publish/localiotprogram.h"

#include "app/commandrunner.h"
#include "app/platform.h"
#include "app/sitesettings.h"

#include <QDir>
#include <QFileInfo>

namespace LocalIotProgram {

namespace {

QString sameFile(const QString &path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(path) : canonical;
}

} // namespace

QString executablePath()
{
    const QString configured = SiteSettings::instance().stringValue(
        QStringLiteral("iotProgram"),
        Platform::executableName(QStringLiteral("ruvonet/zuvraiot_publish/zuvraiot_publish.exe")));
    return QDir::cleanPath(QDir::current().absoluteFilePath(configured));
}

QString workingDirectory()
{
    return QFileInfo(executablePath()).absolutePath();
}

QString imageName()
{
    return QFileInfo(executablePath()).fileName();
}

QList<qint64> runningProcesses()
{
    QList<qint64> ids;
#ifdef Q_OS_WIN
    // tasklist shows image names only; the name stands for the path here.
    const CommandResult r = runSystemCommand(
        QStringLiteral("tasklist"),
        {QStringLiteral("/FI"), QStringLiteral("IMAGENAME eq %1").arg(imageName()),
         QStringLiteral("/FO"), QStringLiteral("CSV"), QStringLiteral("/NH")},
        30000);
    for (const QByteArray &line : r.output.split('\n')) {
        const QList<QByteArray> cells = line.trimmed().split(',');
        if (cells.size() < 2)
            continue;
        QByteArray name = cells.at(0), pid = cells.at(1);
        name.replace('"', ""); pid.replace('"', "");
        bool ok = false;
        const qint64 id = pid.toLongLong(&ok);
        if (ok && QString::fromLocal8Bit(name).compare(imageName(), Qt::CaseInsensitive) == 0)
            ids << id;
    }
#else
    // One line per process: the id, then the path of its executable.
    const CommandResult r = runSystemCommand(
        QStringLiteral("ps"), {QStringLiteral("-e"), QStringLiteral("-o"), QStringLiteral("pid=,exe=")},
        30000);
    const QString target = sameFile(executablePath());
    for (const QByteArray &raw : r.output.split('\n')) {
        const QString line = QString::fromLocal8Bit(raw).trimmed();
        const int space = line.indexOf(QLatin1Char(' '));
        if (space <= 0)
            continue;
        bool ok = false;
        const qint64 id = line.left(space).toLongLong(&ok);
        const QString exe = line.mid(space + 1).trimmed();
        if (ok && id > 0 && exe.startsWith(QLatin1Char('/')) && sameFile(exe) == target)
            ids << id;
    }
#endif
    return ids;
}

bool start()
{
    return CommandRunner::instance()->startDetached(executablePath(), QStringList(),
                                                    workingDirectory());
}

void stop(const QList<qint64> &processes)
{
    for (const qint64 id : processes) {
#ifdef Q_OS_WIN
        runSystemCommand(QStringLiteral("taskkill"),
                         {QStringLiteral("/PID"), QString::number(id), QStringLiteral("/F")}, 30000);
#else
        runSystemCommand(QStringLiteral("kill"), {QStringLiteral("-KILL"), QString::number(id)}, 30000);
#endif
    }
}

} // namespace LocalIotProgram
