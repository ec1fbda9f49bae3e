#pragma once
// Owner of the two parameter records and of the databases that hold them:
// PARAM.db (connection "dbIn", table sysparam, 23 rows) and SN.db
// (connection "dbT", the camera serial bound to each slot).

#include "app/params/sysparams.h"

#include <QObject>
#include <QSqlQuery>
#include <QString>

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

    QSqlQuery paramQuery;
    QSqlQuery serialQuery;
    SysParams *liveParams = nullptr;
    SysParams *workingParams = nullptr;

private:
    explicit ParameterManager(QObject *parent = nullptr);
};

extern ParameterManager *g_parameterManager;

// Serial bound to each camera slot; empty or "0" means unbound.
extern char g_cameraSerials[8][100];

// Display names of the machine inputs and outputs (lamps 1..5), filled at
// load from the message table when name.txt cannot be opened.
extern QString g_inputCaptions[10];
extern QString g_outputCaptions[10];

void loadSysParams(SysParams *p, QSqlQuery query);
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
