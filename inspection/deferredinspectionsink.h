#pragma once
// A sink for an evaluation that runs beside others (one camera of a group on
// a worker thread): it keeps everything the evaluation hands on and gives it
// to the real receivers later, on their thread, in the order it came, so that
// the cameras of a group can be evaluated side by side and still be handed
// on camera after camera exactly as one evaluation after the other hands
// them. It answers the current record and group from what it was given.

#include "inspection/inspectionsink.h"

#include <vector>

class DeferredInspectionSink : public InspectionSink
{
public:
    // current: the record the evaluation starts from (the result table's
    // current record with this camera); group: the cycle's group;
    // temperatures: where temperature questions go at once (the driver's
    // own thread rules apply: only evaluations run on the GUI thread may
    // ask), null for none.
    DeferredInspectionSink(const ResultRecord &current, int group, InspectionSink *temperatures);

    ResultRecord currentRecord() override;
    void setCurrentRecord(const ResultRecord &record) override;
    void appendTemperaturePoints() override;
    void insertRecord() override;
    void detectResult(const QString &key, const DetectionResultRecord &record) override;
    void addTemperatureValue(int value) override;
    void insertOperatorRecord(const QString &text) override;
    QJsonObject queryTemperature(CameraFrames *view, int group, int region) override;
    int currentGroup() override;

    // Hands everything on to target in the order it came and forgets it. A
    // record set as current replaces, in target's current record, what the
    // evaluation sets in it (group, detection start, result, region details
    // and results): target's record is by then the one the evaluation would
    // have started from.
    void replay(InspectionSink *target);
    bool empty() const { return m_calls.empty(); }

private:
    enum class Call { SetCurrent, AppendPoints, Insert, Detect, Temperature, OperatorRecord };
    struct Entry {
        Call call;
        ResultRecord record;
        QString text;
        DetectionResultRecord detection;
        int value = 0;
    };
    ResultRecord m_current;
    int m_group = 0;
    InspectionSink *m_temperatures = nullptr;
    std::vector<Entry> m_calls;
};
