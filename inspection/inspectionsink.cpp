/*
 * Chooses the sink in force and supplies the base behaviour that overriding sinks replace.
 * instance falls back to a function-local base object, so it never returns null.
 */
#include "inspection/inspectionsink.h"

#include "app/operatorrecordhook.h"

namespace {
// Neither pointer owns its sink, so a sink must be withdrawn before it is destroyed.
InspectionSink *g_installedSink = nullptr;
InspectionSink *g_defaultSink = nullptr;
}

InspectionSink::~InspectionSink() = default;

InspectionSink *InspectionSink::instance()
{
    static InspectionSink base;
    if (g_installedSink)
        return g_installedSink;
    return g_defaultSink ? g_defaultSink : &base;
}

void InspectionSink::setInstance(InspectionSink *sink)
{
    g_installedSink = sink;
}

void InspectionSink::setDefault(InspectionSink *sink)
{
    g_defaultSink = sink;
}

ResultRecord InspectionSink::currentRecord()
{
    return ResultRecord();
}

void InspectionSink::setCurrentRecord(const ResultRecord &)
{
}

void InspectionSink::appendTemperaturePoints()
{
}

void InspectionSink::insertRecord()
{
}

void InspectionSink::detectResult(const QString &, const DetectionResultRecord &)
{
}

void InspectionSink::addTemperatureValue(int)
{
}

// The leading :: in the body selects the free function; without it the method would call itself
// without end.
void InspectionSink::insertOperatorRecord(const QString &text)
{
    ::insertOperatorRecord(text);
}

QJsonObject InspectionSink::queryTemperature(CameraFrames *, int, int)
{
    return QJsonObject();
}

int InspectionSink::currentGroup()
{
    return 0;
}
