#pragma once
// The one object through which the monitor hands its events to the outside:
// it owns the publishing beans, keeps their settings in config.json and
// forwards every event to the beans that are enabled.

#include "machineio/publish/basebean.h"
#include "machineio/publish/publishtypes.h"

#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>

struct CommunicateManagerConfig {
    QString path = QStringLiteral("./ruvonet/config.json");
    QString version = QStringLiteral("17.5.0.35");
};
Q_DECLARE_METATYPE(CommunicateManagerConfig)

class CommunicateManager : public QObject
{
    Q_OBJECT
public:
    // The process-wide manager, created without parent on first use.
    static CommunicateManager *instance();

    explicit CommunicateManager(QObject *parent = nullptr);

    // First bean of that name, enabled or not; null when none.
    Publish::BaseBean *findBean(const QString &name) const;
    const QList<Publish::BaseBean *> &beans() const { return m_beans; }

    // The device id of this computer (computed anew on every call).
    static QString deviceId();

    QString configPath() const { return m_config.path; }

    // Fan-out to every enabled bean, in list order. onDetectPicture comes
    // from the picture writer's thread, the rest from the GUI thread.
    void setShared(const SharedStatus &status);
    void onPeriodStart(const PeriodRecord &period);
    void onCheckNG();
    void onStopDetect();
    void onDetectResult(const QString &key, const DetectionResultRecord &record);
    void onAlarmOperate(quint32 camera, quint32 group, quint32 breakMethod,
                        const QString &operatorName);
    void onDetectPicture(quint32 camera, quint32 group, bool okPicture, const QString &path);
    void onOperateRecord(const QString &operatorName, const QString &text, const QString &type);

public slots:
    // Reads the settings file, sets the device id, starts the enabled beans
    // and writes the file back. A missing or broken file changes nothing.
    void init(CommunicateManagerConfig config);
    // Writes the settings file.
    void save();

private:
    CommunicateManagerConfig m_config;
    QList<Publish::BaseBean *> m_beans;
};
