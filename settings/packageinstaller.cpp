/*
 * Runs one update from download to placement, with downloadPackage leading and the other functions
 * serving it. The signature is fetched into memory and the package into a staging file, and only a
 * verified package reaches the steps that change the installation: backup, removal of earlier
 * backups, removal of earlier update files, rename into place. Every failure before those steps
 * leaves the installed files as they were. fetch and makeBackup wait in local event loops, so
 * other events of the calling thread are handled while downloadPackage is still running.
 */
#include "settings/packageinstaller.h"

#include "app/commandrunner.h"
#include "settings/packagesignature.h"
#include "settings/updatecatalog.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

namespace {

// The folder must come without a trailing slash: "/opt/app" gives "/opt" here and "app" in
// folderName, but "/opt/app/" would give "/opt/app" and an empty name.
QString parentOf(const QString &folder)
{
    return QFileInfo(folder).absolutePath();
}

QString folderName(const QString &folder)
{
    return QFileInfo(folder).fileName();
}

bool isGzipFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || f.size() < 20)
        return false;
    const QByteArray head = f.read(2);
    // The casts matter where char is signed: 0x8b would be read as -117 and never equal the second
    // byte of the gzip mark.
    return head.size() == 2 && quint8(head.at(0)) == 0x1f && quint8(head.at(1)) == 0x8b;
}

} // namespace

PackageInstaller::PackageInstaller(const QString &folder, const QByteArray &key)
    : programFolder(folder)
    , publicKeyPem(key)
{
}

// The manager has no parent, so it is freed here; it is null when nothing was fetched.
PackageInstaller::~PackageInstaller()
{
    delete network;
}

// Exactly one of body and file takes the data: file when it is not null, else body. A negative
// maxBytes means no limit. On false, error is set, and the target may already hold part of the
// answer.
bool PackageInstaller::fetch(const QString &url, QByteArray *body, QFile *file, qint64 maxBytes, QString *error)
{
    if (url.isEmpty()) {
        *error = QStringLiteral("no download address");
        return false;
    }
    if (!network)
        network = new QNetworkAccessManager;
    QNetworkRequest request{QUrl(url)};
    // A moved package is not the one the listing offered.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply *reply = network->get(request);
    qint64 received = 0;
    bool writeFailed = false;
    bool tooLarge = false;
    auto drain = [&] {
        const QByteArray chunk = reply->readAll();
        received += chunk.size();
        // Checked before the chunk is stored, so the target never grows beyond maxBytes. The abort
        // finishes the reply, which also ends the wait below.
        if (maxBytes >= 0 && received > maxBytes) {
            tooLarge = true;
            reply->abort();
            return;
        }
        if (file) {
            if (file->write(chunk) != chunk.size())
                writeFailed = true;
        } else {
            body->append(chunk);
        }
    };
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // With the loop as context the connection ends when fetch returns; the reply lives on until
    // deleteLater takes effect and must not call drain with references to locals that are gone.
    QObject::connect(reply, &QIODevice::readyRead, &loop, drain);
    // Started once and not restarted by arriving data, so timeoutMs limits the whole transfer, not
    // the pause between two chunks.
    timer.start(timeoutMs);
    if (!reply->isFinished())
        loop.exec();
    if (!reply->isFinished()) {
        qInfo() << "error";
        *error = QStringLiteral("no complete answer within %1 ms from %2").arg(timeoutMs).arg(url);
        reply->abort();
        reply->deleteLater();
        return false;
    }
    // Takes what arrived after the last readyRead; without it the end of the answer could be lost.
    if (!tooLarge)
        drain();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    const QNetworkReply::NetworkError netError = reply->error();
    const QString netText = reply->errorString();
    reply->deleteLater();
    // Asked before the network error, because the abort in drain sets an error of its own that
    // would hide the real reason.
    if (tooLarge) {
        *error = QStringLiteral("answer larger than %1 bytes from %2").arg(maxBytes).arg(url);
        return false;
    }
    if (netError != QNetworkReply::NoError) {
        *error = url + QStringLiteral(": ") + netText;
        return false;
    }
    // Redirects are not followed, so a 302 arrives without a network error and is refused here.
    if (status != 200) {
        *error = QStringLiteral("HTTP status %1 from %2").arg(status).arg(url);
        return false;
    }
    // Catches a cut-off answer: 900 bytes received against an announced 1000 fail. Without an
    // announced length there is nothing to compare.
    if (length.isValid() && length.toLongLong() != received) {
        *error = QStringLiteral("%1 of %2 bytes from %3").arg(received).arg(length.toLongLong()).arg(url);
        return false;
    }
    // QFile buffers its writes, so a full disk may only show at the flush.
    if (writeFailed || (file && !file->flush())) {
        *error = QStringLiteral("cannot write ") + file->fileName() + QStringLiteral(": ") + file->errorString();
        return false;
    }
    return true;
}

QString PackageInstaller::makeBackup()
{
    const QString parent = parentOf(programFolder);
    const QString name = folderName(programFolder);
    const QString path = parent + QLatin1Char('/') + name + QLatin1Char('-')
        + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd-hh:mm:ss")) + QStringLiteral(".tar.gz");
    // The archive path is absolute, so tar does not take the colons of the
    // time for a remote host.
    const QStringList arguments{QStringLiteral("-zcvf"), path, QStringLiteral("-C"), parent, name};
    // tar of the whole folder takes a while: it runs on a pool thread and the
    // screen keeps painting the busy notice meanwhile.
    QFutureWatcher<CommandResult> watcher;
    QEventLoop loop;
    // Connected before setFuture, so that the end of a very quick job is not missed.
    QObject::connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
    watcher.setFuture(QtConcurrent::run(
        [arguments] { return runSystemCommand(QStringLiteral("tar"), arguments, kBackupTimeoutMs); }));
    if (!watcher.isFinished())
        loop.exec();
    const CommandResult result = watcher.result();
    // The command's own result is not enough: the archive must also be there and begin as gzip,
    // since the caller deletes the earlier backups on the strength of this path.
    if (!result.ok() || !isGzipFile(path)) {
        qWarning().noquote() << "update: the backup" << path << "was not made; the earlier backups are kept";
        return QString();
    }
    return path;
}

DownloadOutcome PackageInstaller::downloadPackage(const QString &name, const QString &url)
{
    DownloadOutcome out;
    auto fail = [&out](const QString &why) {
        out.result = DownloadOutcome::Failed;
        out.detail = why;
        qWarning().noquote() << "update download failed:" << why;
        return out;
    };
    // Asked before any network traffic, and reported as NoKey so that the caller can tell a
    // missing setting from a failed download.
    if (publicKeyPem.trimmed().isEmpty()) {
        out.result = DownloadOutcome::NoKey;
        out.detail = QStringLiteral("no public key for update packages is set (site setting updatePublicKey); "
                                    "the package is not placed");
        qWarning().noquote() << "update download refused:" << out.detail;
        return out;
    }
    const QString extension = packageExtension(name);
    if (extension.isEmpty() || name.contains(QLatin1Char('/')))
        return fail(QStringLiteral("not a package name: ") + name);
    if (!QFileInfo(programFolder).isDir()) {
        qInfo() << "path error";
        return fail(QStringLiteral("the program folder ") + programFolder + QStringLiteral(" does not exist"));
    }

    QString error;
    QByteArray signature;
    // The small signature comes first, so a package without one is refused before the large
    // download begins.
    if (!fetch(url + QStringLiteral(".sig"), &signature, nullptr, kMaxSignatureBytes, &error))
        return fail(QStringLiteral("signature: ") + error);

    // Beside the program folder, so that neither the backup nor the
    // start-up environment sees a half-written package.
    const QString staging =
        parentOf(programFolder) + QStringLiteral("/.") + folderName(programFolder) + QStringLiteral("-download.part");
    QFile file(staging);
    // Truncate discards what an interrupted earlier run may have left under the same name.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        qInfo() << "path error";
        return fail(QStringLiteral("cannot write ") + staging + QStringLiteral(": ") + file.errorString());
    }
    const bool fetched = fetch(url, nullptr, &file, -1, &error);
    // Closed before the check, which opens the file again by its path and must find all bytes
    // there.
    file.close();
    if (!fetched) {
        QFile::remove(staging);
        return fail(error);
    }
    if (!verifyPackageSignature(staging, signature, publicKeyPem, &error)) {
        QFile::remove(staging);
        return fail(name + QStringLiteral(": ") + error);
    }

    // An empty path does not stop the update; it only keeps the earlier backups, which go once a
    // newer one has been checked.
    out.backupPath = makeBackup();
    if (!out.backupPath.isEmpty())
        removeOldBackups(programFolder, out.backupPath);
    removeOldUpdatePackages(programFolder);

    const QString target = programFolder + QStringLiteral("/newupdate") + extension;
    // QFile::rename does not overwrite, so a file still under the target name has to go first.
    QFile::remove(target);
    if (!QFile::rename(staging, target)) {
        qInfo() << "path error";
        QFile::remove(staging);
        return fail(QStringLiteral("cannot place ") + target);
    }
    out.result = DownloadOutcome::Placed;
    out.placedPath = target;
    qInfo().noquote() << "update: placed" << name << "as" << target;
    return out;
}

// keep is compared by file name only, as the listing covers a single folder. An empty keep would
// match no entry and spare no backup, so downloadPackage calls this only with a path.
void removeOldBackups(const QString &programFolder, const QString &keep)
{
    const QDir parent(parentOf(programFolder));
    if (!parent.exists())
        return;
    const QString prefix = folderName(programFolder) + QLatin1Char('-');
    const QString kept = QFileInfo(keep).fileName();
    for (const QFileInfo &entry : parent.entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
        const QString n = entry.fileName();
        if (n == kept || !n.startsWith(prefix) || !n.endsWith(QLatin1String(".tar.gz")))
            continue;
        if (!QFile::remove(entry.absoluteFilePath()))
            qWarning().noquote() << "update: cannot remove the old backup" << entry.absoluteFilePath();
    }
}

void removeOldUpdatePackages(const QString &programFolder)
{
    const QDir folder(programFolder);
    if (!folder.exists())
        return;
    for (const QFileInfo &entry : folder.entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
        // Compares the part before the first dot: "newupdate.tar.gz" is deleted,
        // "newupdate2.tar.gz" stays.
        if (entry.fileName().split(QLatin1Char('.')).first() != QLatin1String("newupdate"))
            continue;
        if (!QFile::remove(entry.absoluteFilePath()))
            qWarning().noquote() << "update: cannot remove" << entry.absoluteFilePath();
    }
}
