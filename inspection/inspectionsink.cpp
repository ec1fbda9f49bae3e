#include "inspection/inspectionsink.h"

#include "machineio/publish/communicatemanager.h"
#include "mainwindow/cammerwidget.h"
#include "mainwindow/mojuwizard.h"
#include "records/temperaturechartdata.h"


namespace {
InspectionSink *g_installedSink = nullptr;
}

InspectionSink::~InspectionSink() = default;

InspectionSink *InspectionSink::instance()
{
    static InspectionSink forwarder;
    return g_installedSink ? g_installedSink : &forwarder;
}

void InspectionSink::setInstance(InspectionSink *sink)
{
    g_installedSink = sink;
}

ResultRecord InspectionSink::currentRecord()
{
    return TemperatureChartData::instance()->currentRecord();
}

void InspectionSink::setCurrentRecord(const ResultRecord &record)
{
    TemperatureChartData::instance()->setCurrentRecord(record);
}

void InspectionSink::appendTemperaturePoints()
{
    TemperatureChartData::instance()->appendTemperaturePoints();
}

void InspectionSink::insertRecord()
{
    TemperatureChartData::instance()->insertRecord();
}

void InspectionSink::detectResult(const QString &key, const DetectionResultRecord &record)
{
    CommunicateManager::instance()->onDetectResult(key, record);
}

void InspectionSink::addTemperatureValue(int value)
{
    if (g_mainWindow)
        g_mainWindow->AddTemperatureValue(value);
}

void InspectionSink::insertOperatorRecord(const QString &text)
{
    if (g_mainWindow)
        g_mainWindow->InsertRecord(text);
    else
        qWarning().noquote() << text;
}

QJsonObject InspectionSink::queryTemperature(CammerWidget *view, int group, int region)
{
    return view ? view->QueryTemperature(group, region) : QJsonObject();
}
