#pragma once
// The monitor's receivers of an evaluation: the result table's current record
// and its rows, the publisher, the main window's temperature list and current
// group, and the thermal driver of the camera view. Operator-record entries
// take the base's way (the hook the main window installs).

#include "inspection/inspectionsink.h"

class WindowInspectionSink : public InspectionSink
{
public:
    ResultRecord currentRecord() override;
    void setCurrentRecord(const ResultRecord &record) override;
    void appendTemperaturePoints() override;
    void insertRecord() override;
    void detectResult(const QString &key, const DetectionResultRecord &record) override;
    void addTemperatureValue(int value) override;
    // Only a camera view has a driver to ask.
    QJsonObject queryTemperature(CameraFrames *view, int group, int region) override;
    int currentGroup() override;
};

// Makes these receivers the default of every camera's inspection engine; the
// main window calls it when it is built.
void installWindowInspectionSink();
