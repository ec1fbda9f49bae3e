#pragma once
// Where an evaluation hands its results: the result table's current record,
// the operator record, the cycle's temperature list, the publisher, and the
// thermal driver's temperature answer. The default forwards to the
// process-wide objects; tests install a recording one.

#include "machineio/publish/publishtypes.h"
#include "records/resultrecord.h"

#include <QJsonObject>
#include <QString>

class CammerWidget;

class InspectionSink
{
public:
    virtual ~InspectionSink();

    // The one in force (the default forwarder unless one was installed).
    static InspectionSink *instance();
    // Null puts the default back.
    static void setInstance(InspectionSink *sink);

    virtual ResultRecord currentRecord();
    virtual void setCurrentRecord(const ResultRecord &record);
    virtual void appendTemperaturePoints();
    virtual void insertRecord();
    virtual void detectResult(const QString &key, const DetectionResultRecord &record);
    virtual void addTemperatureValue(int value);
    virtual void insertOperatorRecord(const QString &text);
    // The view's temperature of region `region` of `group`: {"value"
    // [, "point_x", "point_y"]}; an empty object when there is no answer.
    virtual QJsonObject queryTemperature(CammerWidget *view, int group, int region);
};
