// Runs one test function again in a child process whose dynamic-library
// search path is a fake SDK's folder: the loader reads LD_LIBRARY_PATH only
// at process start, and a child that has not loaded the fake by its path
// must find it by the maker's file name alone.
#pragma once

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

namespace SearchPathRun {

inline bool inChild()
{
    return qEnvironmentVariableIsSet("RUVO_SEARCH_PATH_CHILD");
}

// The fake's path for the test's own control, or empty in the child, which
// must not load the fake before the driver does.
inline QString controlPath(const char *path)
{
    return inChild() ? QString() : QString::fromUtf8(path);
}

// Runs `function` in the child with LD_LIBRARY_PATH = folder and the extra
// variables; returns the child's output when it failed, else empty.
inline QString runChild(const char *function, const QString &folder, const QProcessEnvironment &extra)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LD_LIBRARY_PATH"), folder);
    env.insert(QStringLiteral("RUVO_SEARCH_PATH_CHILD"), QStringLiteral("1"));
    for (const QString &key : extra.keys())
        env.insert(key, extra.value(key));
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(function)});
    if (!child.waitForFinished(60000)) {
        child.kill();
        child.waitForFinished();
        return QStringLiteral("child did not finish");
    }
    const QString output = QString::fromLocal8Bit(child.readAll());
    return child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0 ? QString() : output;
}

} // namespace SearchPathRun
