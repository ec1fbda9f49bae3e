#pragma once
// The region set of one camera: per detection group up to 50 regions, each
// with its check, parameters, output number and shape. Stored in PARAM.db in
// table "cammer<camera index>" (name, value). Per-region arrays are indexed
// group * 50 + region.

#include <QList>
#include <QMetaType>
#include <QSqlQuery>
#include <QString>

struct CameraFrames;
class ROIInterface;

// The check of a region. What a check is outside the engine (names,
// offer, panel sliders, defaults, records) is its row in regionchecks.h.
enum FuncType {
    FUNC_DEFECT = 0,
    FUNC_BLOB = 1,
    FUNC_IGNORE = 2,
    FUNC_LOCATE = 3,
    FUNC_BLACK_AREA = 4,
    FUNC_WHITE_AREA = 5,
    FUNC_SIMILARITY = 6,
    FUNC_WHITE_COUNT = 7,
    FUNC_NONE = 8,
    FUNC_TEMPERATURE = 9,
    FUNC_ANGLE = 10,
};

class CammerSingleton
{
public:
    static constexpr int kGroups = 8;
    static constexpr int kRegionsPerGroup = 50;
    static constexpr int kRegions = kGroups * kRegionsPerGroup;

    explicit CammerSingleton(int cameraIndex = 0);
    ~CammerSingleton();
    CammerSingleton(const CammerSingleton &) = delete;
    CammerSingleton &operator=(const CammerSingleton &) = delete;

    // Reads the set; the masks of the loaded regions go into the camera's
    // liveMasks, the camera's image size limits the shapes.
    void load(QSqlQuery query, CameraFrames *view);
    void save(QSqlQuery query);
    void copyFrom(const CammerSingleton &other);
    bool equals(const CammerSingleton &other) const;

    // The table name of this camera.
    QString tableName() const;

    int cameraIndex = 0;
    int regionCount[kGroups] = {};
    int paramA[kRegions] = {};
    int lowerLimit[kRegions] = {};
    int upperLimit[kRegions] = {};
    int funcType[kRegions] = {};
    int shapeType[kRegions] = {};
    int outputNo[kRegions] = {};
    int groupValues[kGroups][8] = {};
    QList<QList<ROIInterface *>> shapes;

private:
    bool ensureTable(QSqlQuery &query) const;
    bool selectValue(QSqlQuery &query, const QString &name, QString *value) const;
    bool rowExists(QSqlQuery &query, const QString &name) const;
    void insertRow(QSqlQuery &query, const QString &name, const QString &value) const;
    void updateRow(QSqlQuery &query, const QString &name, const QString &value) const;
    void deleteRow(QSqlQuery &query, const QString &name) const;
    void clearShapes();
};

Q_DECLARE_METATYPE(CammerSingleton *)

// Registers "CammerSingleton *" for QVariant hand-over to the thermal drivers.
void registerCammerSingletonMetaType();

// Display name of a check, translated in the camera view's context.
QString funcTypeName(int type);
