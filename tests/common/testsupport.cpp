#include "tests/common/testsupport.h"

#include "app/sitesettings.h"

#include <QFile>

CommandResult RecordingRunner::run(const QString &program, const QStringList &arguments, int)
{
    QMutexLocker lock(&mutex);
    calls.append({program, arguments});
    CommandResult r;
    r.started = true;
    r.exitCode = exitCodes.value(program, 0);
    r.output = outputs.value(program);
    return r;
}

bool RecordingRunner::startDetached(const QString &program, const QStringList &arguments, const QString &)
{
    QMutexLocker lock(&mutex);
    calls.append({program, arguments});
    return true;
}

bool RecordingRunner::writeSystemFile(const QString &path, const QByteArray &data)
{
    QMutexLocker lock(&mutex);
    fileWrites.append({path, data});
    return true;
}

QStringList RecordingRunner::lines() const
{
    QMutexLocker lock(&mutex);
    QStringList out;
    for (const Call &c : calls)
        out << c.line();
    return out;
}

namespace TestSupport {

namespace {
QTemporaryDir *g_dir = nullptr;
}

QString workDir()
{
    return g_dir ? g_dir->path() : QDir::currentPath();
}

QString factoryDir()
{
    return qEnvironmentVariable("RUVO_BUILD_DIR") + QStringLiteral("/factory");
}

void installFactoryFiles()
{
    QDir().mkpath(QStringLiteral("paraGroup/default"));
    for (const char *name : {"PARAM.db", "SN.db"}) {
        const QString target = QStringLiteral("paraGroup/default/") + QLatin1String(name);
        QFile::remove(target);
        QFile::copy(factoryDir() + QLatin1Char('/') + QLatin1String(name), target);
        QFile::setPermissions(target, QFile::permissions(target) | QFileDevice::WriteOwner);
    }
}

void writeSiteSettings(const QByteArray &json)
{
    QDir().mkpath(QStringLiteral("ruvonet"));
    QFile f(SiteSettings::filePath());
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(json);
    f.close();
    SiteSettings::instance().reload();
}

void clearWorkDir()
{
    QDir dir(workDir());
    for (const QFileInfo &fi : dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
        if (fi.isDir())
            QDir(fi.absoluteFilePath()).removeRecursively();
        else
            QFile::remove(fi.absoluteFilePath());
    }
}

int runTests(QObject *test, int argc, char **argv)
{
    QTemporaryDir dir;
    if (!dir.isValid())
        return 2;
    g_dir = &dir;
    QDir::setCurrent(dir.path());
    const int rc = QTest::qExec(test, argc, argv);
    QDir::setCurrent(QDir::tempPath());
    g_dir = nullptr;
    return rc;
}

} // namespace TestSupport
