/*
 * Records what an evaluation hands on as entries in m_calls, and replay later repeats them on
 * another sink. Questions can't wait for that, so the current record and group are answered from
 * members and a temperature question is passed on at once. Nothing here locks, so recording and
 * replay must not overlap.
 */
#include "inspection/deferredinspectionsink.h"

DeferredInspectionSink::DeferredInspectionSink(const ResultRecord &current, int group,
                                               InspectionSink *temperatures)
    : m_current(current), m_group(group), m_temperatures(temperatures)
{
}

ResultRecord DeferredInspectionSink::currentRecord()
{
    return m_current;
}

void DeferredInspectionSink::setCurrentRecord(const ResultRecord &record)
{
    // Kept as well as queued, so that a later currentRecord in the same evaluation sees the new
    // values before the target does.
    m_current = record;
    Entry e{Call::SetCurrent, record, {}, {}, 0};
    m_calls.push_back(std::move(e));
}

void DeferredInspectionSink::appendTemperaturePoints()
{
    m_calls.push_back(Entry{Call::AppendPoints, {}, {}, {}, 0});
}

void DeferredInspectionSink::insertRecord()
{
    m_calls.push_back(Entry{Call::Insert, {}, {}, {}, 0});
}

void DeferredInspectionSink::detectResult(const QString &key, const DetectionResultRecord &record)
{
    m_calls.push_back(Entry{Call::Detect, {}, key, record, 0});
}

void DeferredInspectionSink::addTemperatureValue(int value)
{
    m_calls.push_back(Entry{Call::Temperature, {}, {}, {}, value});
}

void DeferredInspectionSink::insertOperatorRecord(const QString &text)
{
    m_calls.push_back(Entry{Call::OperatorRecord, {}, text, {}, 0});
}

QJsonObject DeferredInspectionSink::queryTemperature(CameraFrames *view, int group, int region)
{
    return m_temperatures ? m_temperatures->queryTemperature(view, group, region) : QJsonObject();
}

int DeferredInspectionSink::currentGroup()
{
    return m_group;
}

void DeferredInspectionSink::replay(InspectionSink *target)
{
    // target must be another sink: replaying into this one would grow m_calls under the loop.
    for (const Entry &e : m_calls) {
        switch (e.call) {
        case Call::SetCurrent: {
            // Read at replay time, so fields not copied below keep what target holds by then. A
            // further field that evaluations set has to be copied here too, or it is lost.
            ResultRecord row = target->currentRecord();
            row.group = e.record.group;
            row.detectStart = e.record.detectStart;
            row.result = e.record.result;
            row.regionDetails = e.record.regionDetails;
            row.regionResults = e.record.regionResults;
            target->setCurrentRecord(row);
            break;
        }
        case Call::AppendPoints: target->appendTemperaturePoints(); break;
        case Call::Insert: target->insertRecord(); break;
        case Call::Detect: target->detectResult(e.text, e.detection); break;
        case Call::Temperature: target->addTemperatureValue(e.value); break;
        case Call::OperatorRecord: target->insertOperatorRecord(e.text); break;
        }
    }
    // A second replay hands on nothing; m_current keeps its last value.
    m_calls.clear();
}
