#pragma once
// The beans that only keep settings: two keep nothing but their name, the
// video-watch bean keeps its settings and converts the older flat form of
// config.json to the current one.

#include "machineio/publish/basebean.h"

class HttpApiBean : public Publish::BaseBean
{
    Q_OBJECT
public:
    explicit HttpApiBean(QObject *parent = nullptr);
    void loadConfig(QJsonObject root) override;
    QJsonObject toJson() override;
};

class ModbusTcpBean : public Publish::BaseBean
{
    Q_OBJECT
public:
    explicit ModbusTcpBean(QObject *parent = nullptr);
    void loadConfig(QJsonObject root) override;
    QJsonObject toJson() override;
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
