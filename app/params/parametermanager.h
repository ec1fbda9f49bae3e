#pragma once
// Owner of the two parameter records and of the databases that hold them:
// PARAM.db (connection "dbIn", table sysparam, 23 rows) and SN.db
// (connection "dbT", the camera serial bound to each slot).

#include "app/params/sysparams.h"
#include "app/sqlwritequeue.h"

#include <QObject>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

#include <memory>

class ParameterManager : public QObject
{
    Q_OBJECT
public:
    static ParameterManager *instance();

    // Opens both databases (with factory recovery), loads the live record and
    // the camera serials, and prepares the working record.
    void loadParams();
    void openDatabases();
    void closeParamDb();

    // Set by openDatabases when no sound PARAM.db could be had (neither the
    // file nor a factory copy): the record holds the built-in defaults and
    // the monitor must not detect until the operator has been told.
    bool paramFileError = false;
    // Set by openDatabases when a damaged PARAM.db was kept aside under this
    // name and the factory copy taken instead: the monitor runs on factory
    // regions, so it must not detect until the operator has been told.
    QString paramKeptAs;
    // Operator-record entries of the start-up (files moved aside), made
    // before the record is open; the main window writes them.
    QStringList startupRecords;

    QSqlQuery paramQuery;
    QSqlQuery serialQuery;
    // Writes to PARAM.db that must not wait on the caller's thread (the
    // region saves), on a connection of the queue's own. Made by
    // openDatabases for the PARAM.db it opened.
    SqlWriteQueue &paramWriteQueue();
    SysParams *liveParams = nullptr;
    SysParams *workingParams = nullptr;

private:
    explicit ParameterManager(QObject *parent = nullptr);
    std::unique_ptr<SqlWriteQueue> m_paramWriteQueue;
    void setAsideIfBroken(const QString &file, const QString &requiredTable);
};

extern ParameterManager *g_parameterManager;

// Serial bound to each camera slot; empty or "0" means unbound.
extern char g_cameraSerials[8][100];

// Display names of the machine inputs and outputs (lamps 1..5), filled at
// load from the message table when name.txt cannot be opened.
extern QString g_inputCaptions[10];
extern QString g_outputCaptions[10];

// insertMissingRows off: rows missing from the file are left missing.
void loadSysParams(SysParams *p, QSqlQuery query, bool insertMissingRows = true);
// sysadd.txt: the selected group, 0 when the file names no existing group.
int readParamGroupIndex();
void loadCameraSerials(SysParams *p, QSqlQuery query);
// Writes every stored row in one transaction; false (and the file as it
// was) when a statement fails.
bool saveSysParams(SysParams *p, QSqlQuery query);
void saveParamGroupIndex(SysParams *p);
void fillIoCaptions(const SysParams *p);

// Stored form of the user password: "pbkdf2-sha256$<count>$<salt>$<key>".
QString hashUserPassword(const QString &password);
bool checkUserPassword(const QString &typed, const QString &stored);
bool isHashedPassword(const QString &stored);
