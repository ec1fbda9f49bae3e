#include "mainwindow/windowinspectionsink.h"

#include "machineio/publish/communicatemanager.h"
#include "mainwindow/cammerwidget.h"
#include "mainwindow/mojuwizard.h"
#include "records/temperaturechartdata.h"

void installWindowInspectionSink()
{
    // Forwards to process-wide objects only, so it may outlive the window.
    static WindowInspectionSink sink;
    InspectionSink::setDefault(&sink);
}

ResultRecord WindowInspectionSink::currentRecord()
{
    return TemperatureChartData::instance()->currentRecord();
}

void WindowInspectionSink::setCurrentRecord(const ResultRecord &record)
{
    TemperatureChartData::instance()->setCurrentRecord(record);
}

void WindowInspectionSink::appendTemperaturePoints()
{
    TemperatureChartData::instance()->appendTemperaturePoints();
}

void WindowInspectionSink::insertRecord()
{
    TemperatureChartData::instance()->insertRecord();
}

void WindowInspectionSink::detectResult(const QString &key, const DetectionResultRecord &record)
{
    CommunicateManager::instance()->onDetectResult(key, record);
}

void WindowInspectionSink::addTemperatureValue(int value)
{
    if (g_mainWindow)
        g_mainWindow->AddTemperatureValue(value);
}

QJsonObject WindowInspectionSink::queryTemperature(CameraFrames *view, int group, int region)
{
    auto *cameraView = dynamic_cast<CammerWidget *>(view);
    return cameraView ? cameraView->QueryTemperature(group, region) : QJsonObject();
}

int WindowInspectionSink::currentGroup()
{
    return g_mainWindow ? g_mainWindow->currentDetect : 0;
}
