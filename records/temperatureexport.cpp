// Starts heatledger, the export tool, on the query's window; one export at
// a time, its output logged, its end signalled.
#include "records/temperaturechartdata.h"

#include "app/commandrunner.h"
#include "app/platform.h"
#include "records/recordclock.h"

#include <QDebug>
#include <QDir>
#include <QProcess>

namespace {
// Compared with the whole last line of the tool's output, so any extra text on that line counts as
// a failure.
const QString kFinishedLine = QStringLiteral("export finished");
} // namespace

// A call during a running export returns without any signal, so callers check exportBusy first if
// they want to tell the user.
void TemperatureChartData::exportRecords(int mode, const QString &chosenFolder)
{
    if (exportBusy)
        return;

    const ChartQuery q = query;
    // Dots stand in for colons, which Windows file names do not allow; the milliseconds keep quick
    // successive exports apart, as in 14.07.09.120.
    const QString name = recordsNow().toString(QStringLiteral("yyyy-MM-dd_hh.mm.ss.zzz")) + QStringLiteral("_result");
    // Made by path: the process's working folder is the program folder and
    // stays so.
    QDir chosen(chosenFolder);
    // The chosen folder itself is the fallback, replaced only when the new subfolder could be
    // made.
    QString folder = chosen.absolutePath();
    if (chosen.mkpath(name))
        folder = QDir(chosen.absoluteFilePath(name)).absolutePath();
    else
        qWarning().noquote() << "导出文件夹建不了，导出到所选文件夹:" << chosen.absoluteFilePath(name);

    const QString program = QDir::current().absoluteFilePath(
        Platform::executableName(QStringLiteral("./ruvonet/heatledger/heatledger.exe")));
    // Each value is its own list entry, so a folder with spaces needs no quoting. Camera and group
    // are passed as they are, -1 included.
    QStringList arguments = {QStringLiteral("-t"),
                             q.from.toString(kResultTimeFormat),
                             q.to.toString(kResultTimeFormat),
                             QStringLiteral("-c"),
                             QString::number(q.camera),
                             QStringLiteral("-d"),
                             QString::number(q.group),
                             QStringLiteral("-dir"),
                             folder + QLatin1Char('/'),
                             QStringLiteral("-w"),
                             QDir::currentPath() + QLatin1Char('/')};
    if (mode == 2)
        arguments << QStringLiteral("-detail") << kRegularRecording;
    lastExportFolder = folder;
    lastExportArguments = arguments;
    lastExportSucceeded = false;
    qInfo().noquote() << "导出:" << CommandRunner::describe(program, arguments);

    auto *process = new QProcess(this);
    // Error output joins the same buffer, so the last line may come from either channel.
    process->setProcessChannelMode(QProcess::MergedChannels);
    m_exportProcess = process;
    m_exportOutput.clear();
    exportBusy = true;
    // A piece can end in the middle of a line, so the pieces are collected and judged only at the
    // end.
    connect(process, &QProcess::readyRead, this, [this, process]() {
        const QByteArray piece = process->readAll();
        m_exportOutput += piece;
        qInfo().noquote() << "heatledger:" << QString::fromLocal8Bit(piece).trimmed();
    });
    connect(process, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), this,
            [this, process]() { finishExport(process, true); });
    // A program that never starts sends no finished: without this the
    // export would stay busy for the rest of the run.
    connect(process, &QProcess::errorOccurred, this, [this, process](QProcess::ProcessError error) {
        // A crash also raises this signal but is followed by finished, so only a failed start is
        // handled here.
        if (error == QProcess::FailedToStart)
            finishExport(process, false);
    });
    process->start(program, arguments, QIODevice::ReadWrite);
}

void TemperatureChartData::finishExport(QProcess *process, bool started)
{
    // The first call for a process clears the pointer, so a second one for the same process stops
    // here and exportFinish is emitted once.
    if (process != m_exportProcess)
        return;
    m_exportProcess = nullptr;
    bool ok = false;
    if (started) {
        m_exportOutput += process->readAll();
        // The tool's last line, before any trailing line ends.
        QList<QByteArray> lines = m_exportOutput.split('\n');
        // Output ending in "export finished\r\n" splits into that line with its \r and an empty
        // piece; the empty piece is dropped here and trimmed() removes the \r.
        while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
            lines.removeLast();
        const QString last = lines.isEmpty() ? QString() : QString::fromLocal8Bit(lines.last().trimmed());
        // All three must hold: a tool that exits with 0 but stops before its closing line still
        // counts as failed.
        ok = process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0 && last == kFinishedLine;
        if (ok)
            qInfo().noquote() << "导出完成:" << lastExportFolder;
        else
            qWarning().noquote() << "导出失败:" << lastExportFolder << "exit" << process->exitCode()
                                 << (process->exitStatus() == QProcess::NormalExit ? "" : "crashed")
                                 << "last line:" << last;
    } else {
        qWarning().noquote() << "导出程序启动不了:" << process->program() << process->errorString();
    }
    m_exportOutput.clear();
    lastExportSucceeded = ok;
    // Cleared before the signal, so a receiver may start the next export straight away.
    exportBusy = false;
    // This runs inside a signal of the process itself, so deletion has to wait for the event loop.
    process->deleteLater();
    emit exportFinish(ok);
}
