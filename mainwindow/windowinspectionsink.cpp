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

// Set by the window while a re-check of NG review evaluates (verdict.cpp).

namespace {

// The statistics dialog counts machine cycles from today's results and the
// stored rows, as the production counters count them: a manual capture is no
// machine cycle, and the re-check of an NG review would replace the results
// of a cycle counted NG at its stop (same cycle start, same regions). Both
// leave neither.
bool uncountedEvaluation()
{
    // The sink outlives windows; the cycle shown, while there is a window.
    return g_mainWindow && (g_mainWindow->cycle()->reviewRecheckRound() || g_mainWindow->cycle()->manualCaptureRound());
}

} // namespace

void WindowInspectionSink::appendTemperaturePoints()
{
    if (uncountedEvaluation())
        return;
    TemperatureChartData::instance()->appendTemperaturePoints();
}

void WindowInspectionSink::insertRecord()
{
    if (uncountedEvaluation())
        return;
    TemperatureChartData::instance()->insertRecord();
}

void WindowInspectionSink::detectResult(const QString &key, const DetectionResultRecord &record)
{
    CommunicateManager::instance()->onDetectResult(key, record);
}

void WindowInspectionSink::addTemperatureValue(int value)
{
    // The window's cycle and Modbus registers take the value.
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
    // The group the window's cycle evaluates.
    return g_mainWindow ? g_mainWindow->cycle()->currentDetect() : 0;
}
