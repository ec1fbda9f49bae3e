#pragma once
// Where an evaluation hands its results: the result table's current record,
// the operator record, the cycle's temperature list, the publisher, the
// thermal driver's temperature answer, and the group the cycle is at. The
// base hands nothing on (an empty record, no temperature, group 0) except
// operator-record entries, which go to the operator-record hook; the main
// window installs its receivers as the default and tests install a recording
// one over it.

#include "machineio/publish/publishtypes.h"
#include "records/resultrecord.h"

#include <QJsonObject>
#include <QString>

struct CameraFrames;

class InspectionSink
{
public:
    virtual ~InspectionSink();

    // The one in force: the installed one, else the default, else the base.
    static InspectionSink *instance();
    // Null puts the default back.
    static void setInstance(InspectionSink *sink);
    // The program's receivers, in force while no sink is installed; null
    // puts the base back.
    static void setDefault(InspectionSink *sink);

    virtual ResultRecord currentRecord();
    virtual void setCurrentRecord(const ResultRecord &record);
    virtual void appendTemperaturePoints();
    virtual void insertRecord();
    virtual void detectResult(const QString &key, const DetectionResultRecord &record);
    virtual void addTemperatureValue(int value);
    virtual void insertOperatorRecord(const QString &text);
    // The camera's temperature of region `region` of `group`: {"value"
    // [, "point_x", "point_y"]}; an empty object when there is no answer.
    virtual QJsonObject queryTemperature(CameraFrames *view, int group, int region);
    // The detection group the cycle is at; position compensation follows it.
    virtual int currentGroup();
};
