#pragma once
// Fetches one update package with its detached signature, backs up the
// installed program folder, and places the package as "newupdate<ending>"
// in the program folder, where the start-up environment applies it at the
// next start. No widget here; the waits are local event loops, so the
// screen keeps painting.

#include <QByteArray>
#include <QString>

class QFile;
class QNetworkAccessManager;

struct DownloadOutcome {
    enum Result { Placed, Failed, NoKey };
    Result result = Failed;
    QString detail;       // why it failed, for the log
    QString placedPath;   // the package placed
    QString backupPath;   // the backup made and checked (empty: none)
    bool ok() const { return result == Placed; }
};

class PackageInstaller
{
public:
    static constexpr int kDownloadTimeoutMs = 30000;
    static constexpr int kBackupTimeoutMs = 600000;

    // programFolder as UpdateSettings::programFolder gives it.
    PackageInstaller(const QString &programFolder, const QByteArray &publicKeyPem);
    ~PackageInstaller();

    // Downloads name from url (its signature from url + ".sig"); places it
    // only when the signature verifies. Nothing in the program folder or
    // beside it changes unless the package verified.
    DownloadOutcome downloadPackage(const QString &name, const QString &url);

    // "tar -zcvf <parent>/<folder>-<time>.tar.gz -C <parent> <folder>"
    // through the command runner; the path of the archive when it exists
    // and is a gzip file afterwards, else empty.
    QString makeBackup();

    QString programFolder;
    QByteArray publicKeyPem;
    int timeoutMs = kDownloadTimeoutMs;

private:
    bool fetch(const QString &url, QByteArray *body, QFile *file, qint64 maxBytes, QString *error);

    QNetworkAccessManager *network = nullptr;
};

// Deletes the earlier backups "<folder>-<time>.tar.gz" beside the program
// folder, except keep.
void removeOldBackups(const QString &programFolder, const QString &keep);
// Deletes every "newupdate.*" file of the program folder.
void removeOldUpdatePackages(const QString &programFolder);
