#pragma once
// The beans that only keep settings: two keep nothing but their name, the
// video-watch bean keeps its settings and converts the older flat form of
// config.json to the current one.

#include "machineio/publish/basebean.h"

// Reads and writes no settings.
class NameOnlyBean : public Publish::BaseBean
{
    Q_OBJECT
public:
    using BaseBean::BaseBean;
    void loadConfig(QJsonObject root) override;
    QJsonObject toJson() override;
};

class HttpApiBean : public NameOnlyBean
{
    Q_OBJECT
public:
    explicit HttpApiBean(QObject *parent = nullptr);
};

class ModbusTcpBean : public NameOnlyBean
{
    Q_OBJECT
public:
    explicit ModbusTcpBean(QObject *parent = nullptr);
};

struct ViewWatchConfig {
    bool workVideo = false;
    int cameraCount = 2;
    QString deviceName;
    QString httpMethod;
    QString serverAddr;
    QString serverPort;
    QString videoAppDir;
    QString workspace;
};

class ViewWatchBean : public Publish::BaseBean
{
    Q_OBJECT
public:
    explicit ViewWatchBean(QObject *parent = nullptr);
    void loadConfig(QJsonObject root) override;
    QJsonObject toJson() override;

    ViewWatchConfig config() const;

private:
    ViewWatchConfig m_config;
};
