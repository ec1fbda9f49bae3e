/*
 * Compares two region sets of a camera index by index and words each difference as a record line.
 * regionChangeLog sorts an index into added, deleted or possibly changed and leaves the wording to
 * the helpers, which look up the check's row in RegionChecks for messages, word packing and the
 * rebuild flag. The shape lists decide whether a region moved, the three stored words whether its
 * settings changed.
 */
#include "inspection/regionchangelog.h"

#include "app/messagetable.h"
#include "inspection/cammersingleton.h"
#include "inspection/regionchecks.h"
#include "inspection/roishapes.h"


#include <algorithm>

namespace {

using RegionChecks::RegionCheck;
using RegionChecks::Shown;

QString kindOf(const CammerSingleton &set, int group, int i)
{
    if (group < set.shapes.size() && i < set.shapes[group].size() && set.shapes[group][i])
        return set.shapes[group][i]->typeName();
    return QString();
}

// The check of a deleted region, or the one a region was switched from.
QString functionName(int type, bool *rebuild, bool changedFrom)
{
    const RegionCheck &check = RegionChecks::regionCheck(type);
    if (check.rebuildsReferences)
        *rebuild = true;
    return (changedFrom ? check.changedFromName : check.logName).text();
}

// The settings of an added region, in the panel's meaning of its words.
QString settingsText(const CammerSingleton &s, int G, bool *rebuild)
{
    const RegionCheck &check = RegionChecks::regionCheck(s.funcType[G]);
    if (check.rebuildsReferences)
        *rebuild = true;
    if (check.settingsMessage == RegionChecks::kNoMessage)
        return check.logName.text();
    QString text = messageText(check.settingsMessage);
    // arg() fills the lowest-numbered marker left, so the order of the row's settings must match
    // the message. Spot detection with parameter A 12800 and limits 80 and 500 fills in 0, 50, 80
    // and 500.
    for (const Shown &value : check.settings)
        if (value.word != RegionChecks::WordNone)
            text = text.arg(RegionChecks::shownValue(value, RegionChecks::wordsOf(s, G)));
    return text;
}

QString part(int message, int from, int to)
{
    return from == to ? QString() : messageText(message).arg(from).arg(to);
}

// The edit region's check names what changed; *changed tells whether any
// setting did.
QString detailText(const CammerSingleton &l, const CammerSingleton &e, int G, bool *rebuild, bool *changed)
{
    const RegionCheck &check = RegionChecks::regionCheck(e.funcType[G]);
    if (check.rebuildsReferences)
        *rebuild = true;
    *changed = false;
    if (check.changesMessage == RegionChecks::kNoMessage)
        return check.logName.text();
    QString detail = messageText(check.changesMessage);
    for (const Shown &value : check.changes) {
        if (value.word == RegionChecks::WordNone)
            continue;
        // Both sides are unpacked by the edit check's row, so after a switch of check the old
        // words are read in the new check's layout.
        const QString text = part(value.changedMessage, RegionChecks::shownValue(value, RegionChecks::wordsOf(l, G)),
                                  RegionChecks::shownValue(value, RegionChecks::wordsOf(e, G)));
        *changed = *changed || !text.isEmpty();
        // An unchanged part still goes in as empty text: it uses up its marker, and without that
        // the later parts would slide into the wrong places.
        detail = detail.arg(text);
    }
    return detail;
}

} // namespace

QString regionGroupName(int machineType, int group)
{
    if (machineType == 1 || machineType == 2) {
        static const int names[] = {MSG_LEFT_PRODUCT, MSG_LEFT_MOLD_CAVITY, MSG_RIGHT_PRODUCT, MSG_RIGHT_MOLD_CAVITY};
        return group >= 0 && group < 4 ? messageText(names[group]) : QString();
    }
    if (group == 0)
        return messageText(MSG_PRODUCT);
    if (group == 1)
        return messageText(MSG_MOLD);
    return QString();
}

QStringList regionChangeLog(const CammerSingleton &live, const CammerSingleton &edit, int group,
                            const QString &header, bool *rebuild)
{
    QStringList records;
    if (group < 0 || group >= CammerSingleton::kGroups)
        return records;
    bool unused = false;
    // The flag is only ever set to true here, so the caller must clear it first and can collect
    // several groups in it.
    if (!rebuild)
        rebuild = &unused;
    const int liveCount = std::clamp(live.regionCount[group], 0, CammerSingleton::kRegionsPerGroup);
    const int editCount = std::clamp(edit.regionCount[group], 0, CammerSingleton::kRegionsPerGroup);
    // If the first of three live regions is deleted, indexes 0 and 1 are compared with their
    // former successors, and index 2 is the one recorded as deleted, as region 3.
    for (int i = 0; i < std::max(liveCount, editCount); ++i) {
        const int G = group * CammerSingleton::kRegionsPerGroup + i;
        if (i >= liveCount) {
            records << header
                    + messageText(MSG_REC_AREA_ADDED).arg(kindOf(edit, group, i)).arg(i + 1).arg(settingsText(edit, G, rebuild));
            continue;
        }
        if (i >= editCount) {
            records << header
                    + messageText(MSG_REC_AREA_DELETED)
                          .arg(kindOf(live, group, i))
                          .arg(i + 1)
                          .arg(functionName(live.funcType[G], rebuild, false));
            continue;
        }
        const ROIInterface *ls = group < live.shapes.size() && i < live.shapes[group].size() ? live.shapes[group][i] : nullptr;
        const ROIInterface *es = group < edit.shapes.size() && i < edit.shapes[group].size() ? edit.shapes[group][i] : nullptr;
        // With a shape missing on one side the pointers differ and count as a move; missing on
        // both sides they are equal and do not.
        const bool moved = ls && es ? !ls->equals(es) : ls != es;
        QString function;
        if (live.funcType[G] == edit.funcType[G])
            function = messageText(MSG_REC_FUNCTION_IS);
        else
            function = messageText(MSG_REC_FUNCTION_CHANGED_FROM) + functionName(live.funcType[G], rebuild, true)
                       + messageText(MSG_REC_CHANGED_TO);
        bool changed = false;
        const QString detail = detailText(live, edit, G, rebuild, &changed);
        if (!moved && !changed)
            continue;
        // The five-string arg() replaces the markers in one pass, so a percent sign followed by a
        // digit inside the detail text is not taken for a marker.
        records << header
                + messageText(MSG_REC_AREA_CHANGED)
                      .arg(kindOf(edit, group, i), QString::number(i + 1), function, detail,
                           moved ? messageText(MSG_REC_DETECTION_POSITION_MODIFIED) : QString());
    }
    return records;
}
