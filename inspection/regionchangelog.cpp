#include "inspection/regionchangelog.h"

#include "app/messagetable.h"
#include "inspection/cammersingleton.h"
#include "inspection/roishapes.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

QString trPanel(const char *text) { return QCoreApplication::translate("DrawROIWidget", text); }

qint16 low16(int v) { return qint16(quint16(quint32(v) & 0xFFFF)); }
qint16 high16(int v) { return qint16(quint16(quint32(v) >> 16)); }
int lowByte(int v) { return v & 0xFF; }
int highByte(int v) { return (v >> 8) & 0xFF; }

QString kindOf(const CammerSingleton &set, int group, int i)
{
    if (group < set.shapes.size() && i < set.shapes[group].size() && set.shapes[group][i])
        return set.shapes[group][i]->typeName();
    return QString();
}

// The name of a check as the deleted and the changed-from lines give it.
QString functionName(int type, bool *rebuild, bool angleAsLocate)
{
    switch (type) {
    case FUNC_DEFECT:
        return trPanel("缺陷检测");
    case FUNC_BLOB:
        return messageText(MSG_SPOT_DETECTION);
    case FUNC_IGNORE:
        return messageText(MSG_IGNORE_AREA);
    case FUNC_LOCATE:
        *rebuild = true;
        return messageText(MSG_TARGET_POSITIONING);
    case FUNC_TEMPERATURE:
        return messageText(MSG_TEMPERATURE_ALARM);
    case FUNC_ANGLE:
        *rebuild = true;
        return angleAsLocate ? messageText(MSG_TARGET_POSITIONING) : trPanel("角度矫正");
    default:
        return QString();
    }
}

// Parameter A of a blob region: minimum grey in the low byte, maximum grey
// in the high byte, as the parameter panel sets them. Defect regions: lower
// limit sensitivity, parameter A filter size, upper limit alarm area.
QString settingsText(const CammerSingleton &s, int G, bool *rebuild)
{
    const int a = s.paramA[G], lo = s.lowerLimit[G], up = s.upperLimit[G];
    switch (s.funcType[G]) {
    case FUNC_DEFECT:
        return messageText(MSG_REC_DEFECT_DETECTION_SETTINGS).arg(lo).arg(a).arg(up);
    case FUNC_BLOB:
        return messageText(MSG_REC_SPOT_DETECTION_SETTINGS).arg(lowByte(a)).arg(highByte(a)).arg(lo).arg(up);
    case FUNC_IGNORE:
        return messageText(MSG_IGNORE_AREA);
    case FUNC_LOCATE:
        *rebuild = true;
        return messageText(MSG_REC_TARGET_POSITIONING_SETTINGS).arg(lo).arg(up).arg(a);
    case FUNC_TEMPERATURE:
        return messageText(MSG_REC_TEMPERATURE_ALARM_SETTINGS)
            .arg(low16(lo))
            .arg(low16(up))
            .arg(low16(a))
            .arg(high16(lo))
            .arg(high16(up))
            .arg(high16(a));
    case FUNC_ANGLE:
        *rebuild = true;
        return trPanel("角度矫正");
    default:
        return QString();
    }
}

QString part(int message, int from, int to)
{
    return from == to ? QString() : messageText(message).arg(from).arg(to);
}

QString detailText(const CammerSingleton &l, const CammerSingleton &e, int G, bool *rebuild, bool *changed)
{
    const int la = l.paramA[G], lo0 = l.lowerLimit[G], up0 = l.upperLimit[G];
    const int ea = e.paramA[G], lo1 = e.lowerLimit[G], up1 = e.upperLimit[G];
    QStringList parts;
    QString detail;
    switch (e.funcType[G]) {
    case FUNC_DEFECT:
        parts = QStringList{part(MSG_REC_SENSITIVITY_CHANGED, lo0, lo1), part(MSG_REC_AREA_SIZE_CHANGED, up0, up1),
                 part(MSG_REC_MIN_SIZE_CHANGED, la, ea)};
        detail = messageText(MSG_REC_DEFECT_DETECTION_CHANGES).arg(parts[0], parts[1], parts[2]);
        break;
    case FUNC_BLOB:
        parts = QStringList{part(MSG_REC_MIN_GRAY_CHANGED, lowByte(la), lowByte(ea)),
                 part(MSG_REC_MAX_GRAY_CHANGED, highByte(la), highByte(ea)), part(MSG_REC_MIN_AREA_CHANGED, lo0, lo1),
                 part(MSG_REC_MAX_AREA_CHANGED, up0, up1)};
        detail = messageText(MSG_REC_SPOT_DETECTION_CHANGES).arg(parts[0], parts[1], parts[2], parts[3]);
        break;
    case FUNC_IGNORE:
        detail = messageText(MSG_IGNORE_AREA);
        break;
    case FUNC_LOCATE:
        *rebuild = true;
        parts = QStringList{part(MSG_REC_POSITIONING_ACCURACY_CHANGED, lo0, lo1), part(MSG_REC_LEAST_MATCH_CHANGED, up0, up1),
                 part(MSG_REC_SEARCH_SPEED_CHANGED, la, ea)};
        detail = messageText(MSG_REC_TARGET_POSITIONING_CHANGES).arg(parts[0], parts[1], parts[2]);
        break;
    case FUNC_TEMPERATURE:
        parts = QStringList{part(MSG_REC_LOW_TEMPERATURE_ALARM_CHANGED, low16(lo0), low16(lo1)),
                 part(MSG_REC_HIGH_TEMPERATURE_ALARM_CHANGED, low16(up0), low16(up1)),
                 part(MSG_REC_EMISSIVITY_CHANGED, low16(la), low16(ea)),
                 part(MSG_REC_TEMPERATURE_TYPE_CHANGED, high16(lo0), high16(lo1)),
                 part(MSG_REC_REFLECTED_TEMPERATURE_CHANGED, high16(up0), high16(up1)),
                 part(MSG_REC_TEMPERATURE_COMPENSATION_CHANGED, high16(la), high16(ea))};
        detail = messageText(MSG_REC_TEMPERATURE_ALARM_CHANGES)
                     .arg(parts[0], parts[1], parts[2], parts[3], parts[4], parts[5]);
        break;
    case FUNC_ANGLE:
        detail = trPanel("角度矫正");
        break;
    default:
        break;
    }
    *changed = std::any_of(parts.begin(), parts.end(), [](const QString &s) { return !s.isEmpty(); });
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
    if (!rebuild)
        rebuild = &unused;
    const int liveCount = std::clamp(live.regionCount[group], 0, CammerSingleton::kRegionsPerGroup);
    const int editCount = std::clamp(edit.regionCount[group], 0, CammerSingleton::kRegionsPerGroup);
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
        records << header
                + messageText(MSG_REC_AREA_CHANGED)
                      .arg(kindOf(edit, group, i), QString::number(i + 1), function, detail,
                           moved ? messageText(MSG_REC_DETECTION_POSITION_MODIFIED) : QString());
    }
    return records;
}
