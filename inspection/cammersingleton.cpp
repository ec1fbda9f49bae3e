/*
 * Turns one camera's table of text rows into regions in memory and back again. load fills flat
 * arrays, one shape object per region and the view's masks, while rows builds the same text from
 * them, so the two must agree on field order. What the file held is kept in a shared record beside
 * the set, next to a snapshot of the set's own rows. load starts that record afresh and takes the
 * snapshot last, once the arrays and shapes are final.
 */
#include "inspection/cammersingleton.h"

#include "app/messagetable.h"
#include "inspection/cameraframes.h"
#include "inspection/regionchecks.h"
#include "inspection/regionsave.h"
#include "inspection/roishapes.h"
#include "uikit/messagebox.h"

#include <QCoreApplication>
#include <QDebug>
#include <QJsonObject>
#include <QSqlError>
#include <QTextStream>

#include <algorithm>
#include <cstring>

namespace {

// A number missing from the text (or garbled) reads 0.
int readInt(QTextStream &stream)
{
    // The stream keeps a failed status until it is reset, so without the reset one bad number
    // would make the following calls return 0 as well.
    int value = 0;
    stream >> value;
    if (stream.status() != QTextStream::Ok) {
        stream.resetStatus();
        return 0;
    }
    return value;
}

QString detectRow(int group)
{
    return QStringLiteral("detect%1").arg(group);
}

// Region 7 of group 2 is stored as "ROI2-7". These names are the keys in existing tables, so a
// changed format would no longer find the saved rows.
QString regionRow(int group, int region)
{
    return QStringLiteral("ROI%1-%2").arg(group).arg(region);
}

void warnBadRegionCount()
{
    Warnbox box;
    box.setText(messageText(MSG_CAMERA_PARAM_FILE_ERROR));
    box.exec();
}

} // namespace

CammerSingleton::CammerSingleton(int index)
    : cameraIndex(index)
{
}

CammerSingleton::~CammerSingleton()
{
    clearShapes();
}

// Only the inner lists are cleared; the outer list keeps its length, which is why load also
// empties it and copyFrom can assign by position.
void CammerSingleton::clearShapes()
{
    for (QList<ROIInterface *> &list : shapes)
        clearROIList(list);
}

QString CammerSingleton::tableName() const
{
    // The index is ours, never outside input; it is the only pasted part.
    return QStringLiteral("cammer%1").arg(cameraIndex);
}

// Looks the table up first, so that a creation can be logged; true means the table is there.
bool CammerSingleton::ensureTable(QSqlQuery &query) const
{
    query.prepare(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name = ?"));
    query.addBindValue(tableName());
    if (!query.exec()) {
        qWarning() << "区域表查询失败:" << tableName() << query.lastError().text();
        return false;
    }
    if (query.next())
        return true;
    // Without the table every write would fail unnoticed and the regions
    // would be lost at the next start.
    if (!query.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (name TEXT, value TEXT)").arg(tableName()))) {
        qWarning() << "区域表创建失败:" << tableName() << query.lastError().text();
        return false;
    }
    qWarning() << "区域表不存在, 已创建:" << tableName();
    return true;
}

bool CammerSingleton::insertRow(QSqlQuery &query, const QString &name, const QString &value) const
{
    // SQL takes no placeholder for a table name, so the name is pasted in while both values are
    // bound.
    query.prepare(QStringLiteral("INSERT INTO %1 (name, value) VALUES (?, ?)").arg(tableName()));
    query.addBindValue(name);
    query.addBindValue(value);
    if (query.exec())
        return true;
    qWarning() << "区域参数写入失败:" << tableName() << name << query.lastError().text();
    return false;
}

void CammerSingleton::load(QSqlQuery query, CameraFrames *view)
{
    // Leaves before anything is changed, so without a view the set keeps its earlier content.
    if (!view) {
        qWarning() << "区域加载缺少相机视图:" << tableName();
        return;
    }
    if (view->liveMasks.size() < size_t(kRegions))
        view->liveMasks.resize(size_t(kRegions));
    ensureTable(query);
    clearShapes();
    shapes.clear();
    // Saves still on their way belong to what was loaded before.
    stored = std::make_shared<Stored>();
    stored->known = true;
    RegionRows file;
    QSqlError error;
    const bool read = readRegionTable(query, tableName(), &file, &error);
    if (!read)
        qWarning() << "区域表读取失败:" << tableName() << error.text();
    // Rows for which regionRowGroup gives a negative number stay out of the record.
    for (auto it = file.cbegin(); it != file.cend(); ++it)
        if (regionRowGroup(it.key()) >= 0)
            stored->rows.insert(it.key(), it.value());
    QStringList missingGroupRows;

    for (int g = 0; g < kGroups; ++g) {
        int count = 0;
        std::memset(groupValues[g], 0, sizeof(groupValues[g]));
        auto found = file.constFind(detectRow(g));
        if (found != file.cend()) {
            // QTextStream works on a non-const string through a pointer, so it needs a local copy
            // that outlives it.
            QString value = found.value();
            QTextStream stream(&value);
            // The count comes first, then eight group values: "2 5" gives two regions, a first
            // value of 5 and seven zeros. A bare "0", as inserted further down, therefore reads as
            // an empty group.
            count = readInt(stream);
            for (int j = 0; j < 8; ++j)
                groupValues[g][j] = readInt(stream);
        } else {
            missingGroupRows << detectRow(g);
        }
        // 0 to 50 is accepted. A count of 51 would run into the next group's slots, so it becomes
        // 0 and the group loads without regions, though its eight values stay.
        if (count < 0 || count > kRegionsPerGroup) {
            qWarning() << "区域数量错误:" << tableName() << detectRow(g) << count;
            warnBadRegionCount();
            count = 0;
        }
        regionCount[g] = count;

        QList<ROIInterface *> list;
        for (int k = 0; k < count; ++k) {
            // Group 2, region 7 lands in slot 107; the last slot is 7 * 50 + 49 = 399.
            const int G = g * kRegionsPerGroup + k;
            ROIInterface *shape = nullptr;
            found = file.constFind(regionRow(g, k));
            if (found != file.cend()) {
                QString value = found.value();
                QTextStream stream(&value);
                // Same order as in rows. That writes six numbers and then the shape's text, so the
                // seventh number read here is already the start of that text, and fromText goes on
                // from there.
                paramA[G] = readInt(stream);
                lowerLimit[G] = readInt(stream);
                upperLimit[G] = readInt(stream);
                funcType[G] = readInt(stream);
                shapeType[G] = readInt(stream);
                outputNo[G] = readInt(stream);
                const int points = readInt(stream);
                if (outputNo[G] < 0 || outputNo[G] > 8)
                    outputNo[G] = 0;
                shape = createROIShape(shapeType[G]);
                shape->fromText(stream, QJsonObject{{"width", view->imageWidth},
                                                    {"height", view->imageHeight},
                                                    {"pointCount", points}});
                shape->updateGeometry();
            } else {
                // Written at the next save.
                paramA[G] = 3;
                lowerLimit[G] = 25;
                upperLimit[G] = 100;
                funcType[G] = FUNC_DEFECT;
                shapeType[G] = 1;
                outputNo[G] = 0;
                // A counted region without a row still gets a shape, so that position k in the
                // list stays region k.
                shape = createROIShape(1);
                shape->setCoords(50, 50, 100, 100);
            }
            view->liveMasks[size_t(G)] = shape->mask();
            list.append(shape);
        }
        // Appended for an empty group too, because shapes is indexed by group number.
        shapes.append(list);
    }

    // Written together after the reading, so that no transaction stays open
    // while a warning box waits for the operator. A table that could not be
    // read may hold the rows: nothing is added to it then.
    if (read && !missingGroupRows.isEmpty() && query.exec(QStringLiteral("BEGIN"))) {
        QStringList inserted;
        for (const QString &name : missingGroupRows)
            if (insertRow(query, name, QStringLiteral("0")))
                inserted << name;
        // The names enter the record only after the commit, so it never claims rows that were
        // rolled back.
        if (query.exec(QStringLiteral("COMMIT"))) {
            for (const QString &name : inserted)
                stored->rows.insert(name, QStringLiteral("0"));
        } else {
            qWarning() << "区域参数提交失败:" << query.lastError().text();
            query.exec(QStringLiteral("ROLLBACK"));
        }
    }
    // Can differ from the stored rows: a group stored as "0" appears here as "0" followed by eight
    // more zeros, and regions without a row appear with their defaults.
    stored->inForce = rows();
}

bool CammerSingleton::save(QSqlQuery query)
{
    RegionSave save;
    save.add(*this);
    return save.run(query).written();
}

RegionRows CammerSingleton::rows() const
{
    RegionRows out;
    for (int g = 0; g < kGroups; ++g) {
        QString detect = QString::number(regionCount[g]);
        for (int j = 0; j < 8; ++j)
            detect += QLatin1Char(' ') + QString::number(groupValues[g][j]);
        out.insert(detectRow(g), detect);

        // The cast passes a temporary: std::min takes references, and before C++17 a reference to
        // the constant itself would need a separate definition.
        const int count = std::max(0, std::min(regionCount[g], int(kRegionsPerGroup)));
        // Stands in for groups without a list, as in a set that was never loaded.
        const QList<ROIInterface *> empty;
        const QList<ROIInterface *> &list = g < shapes.size() ? shapes[g] : empty;
        for (int k = 0; k < count; ++k) {
            if (k >= list.size()) {
                qWarning() << "区域缺少形状, 未保存:" << tableName() << regionRow(g, k);
                continue;
            }
            const int G = g * kRegionsPerGroup + k;
            // The final blank keeps the output number apart from the shape's text. That text is
            // joined on after the arg calls, so a percent sign in it is not taken for a
            // placeholder.
            out.insert(regionRow(g, k), QStringLiteral("%1 %2 %3 %4 %5 %6 ")
                                            .arg(paramA[G])
                                            .arg(lowerLimit[G])
                                            .arg(upperLimit[G])
                                            .arg(funcType[G])
                                            .arg(shapeType[G])
                                            .arg(outputNo[G])
                                            + list[k]->toText());
        }
    }
    return out;
}

void CammerSingleton::copyFrom(const CammerSingleton &other)
{
    // Without this check a self-copy would clear the very shapes it is about to clone.
    if (&other == this)
        return;
    cameraIndex = other.cameraIndex;
    std::memcpy(regionCount, other.regionCount, sizeof(regionCount));
    std::memcpy(paramA, other.paramA, sizeof(paramA));
    std::memcpy(lowerLimit, other.lowerLimit, sizeof(lowerLimit));
    std::memcpy(upperLimit, other.upperLimit, sizeof(upperLimit));
    std::memcpy(funcType, other.funcType, sizeof(funcType));
    std::memcpy(shapeType, other.shapeType, sizeof(shapeType));
    std::memcpy(outputNo, other.outputNo, sizeof(outputNo));
    std::memcpy(groupValues, other.groupValues, sizeof(groupValues));
    // The old shapes must go before their lists are overwritten, or their pointers would be lost.
    // The new ones are clones, so neither set depends on the other's shapes.
    clearShapes();
    for (int i = 0; i < other.shapes.size(); ++i) {
        QList<ROIInterface *> list;
        for (const ROIInterface *shape : other.shapes[i])
            list.append(cloneROIShape(shape));
        if (i < shapes.size())
            shapes[i] = list;
        else
            shapes.append(list);
    }
}

// Compares whole arrays, so a difference in a slot past the region count also makes two sets
// unequal.
bool CammerSingleton::equals(const CammerSingleton &other) const
{
    if (cameraIndex != other.cameraIndex
        || std::memcmp(regionCount, other.regionCount, sizeof(regionCount)) != 0
        || std::memcmp(paramA, other.paramA, sizeof(paramA)) != 0
        || std::memcmp(lowerLimit, other.lowerLimit, sizeof(lowerLimit)) != 0
        || std::memcmp(upperLimit, other.upperLimit, sizeof(upperLimit)) != 0
        || std::memcmp(funcType, other.funcType, sizeof(funcType)) != 0
        || std::memcmp(shapeType, other.shapeType, sizeof(shapeType)) != 0
        || std::memcmp(outputNo, other.outputNo, sizeof(outputNo)) != 0
        || std::memcmp(groupValues, other.groupValues, sizeof(groupValues)) != 0)
        return false;
    // The lengths are checked first because the loops index both sets with the same numbers.
    if (shapes.size() != other.shapes.size())
        return false;
    for (int i = 0; i < shapes.size(); ++i) {
        if (shapes[i].size() != other.shapes[i].size())
            return false;
        for (int k = 0; k < shapes[i].size(); ++k) {
            if (!shapes[i][k]->equals(other.shapes[i][k]))
                return false;
        }
    }
    return true;
}

void registerCammerSingletonMetaType()
{
    qRegisterMetaType<CammerSingleton *>("CammerSingleton *");
}

QString funcTypeName(int type)
{
    // The name is looked up at run time, so a translation must exist under exactly this context;
    // otherwise Qt returns the name untranslated.
    return QCoreApplication::translate("CammerWidget", RegionChecks::regionCheck(type).toolName);
}
