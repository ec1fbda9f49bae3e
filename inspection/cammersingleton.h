#pragma once
// The region set of one camera: per detection group up to 50 regions, each
// with its check, parameters, output number and shape. Stored in PARAM.db in
// table "cammer<camera index>" (name, value). Per-region arrays are indexed
// group * 50 + region.

#include <QList>
#include <QMap>
#include <QMetaType>
#include <QSet>
#include <QSqlQuery>
#include <QString>

#include <memory>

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

// Rows of a camera table, name -> value.
using RegionRows = QMap<QString, QString>;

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
    // Saves this set alone at once on the query's connection (RegionSave);
    // whether it was written.
    bool save(QSqlQuery query);
    // The rows of the groups as a save writes them.
    RegionRows rows() const;
    // A save of the set was not made, so the file lacks what is in force.
    bool hasUnsavedChanges() const { return !stored->unsavedGroups.isEmpty(); }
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

    // What the file held for the groups when the monitor last read or wrote
    // them (RegionSave writes against it), the set's own rows at that time,
    // and the groups whose save was not made. Not part of the set's content:
    // copyFrom and equals leave it alone. Shared with saves on their way.
    // A set never read nor written (made up by a tool) knows nothing of the
    // file: its save writes the whole set over whatever is there.
    struct Stored {
        bool known = false;
        RegionRows rows;
        RegionRows inForce;
        QSet<int> unsavedGroups;
    };
    std::shared_ptr<Stored> stored = std::make_shared<Stored>();

private:
    bool ensureTable(QSqlQuery &query) const;
    bool insertRow(QSqlQuery &query, const QString &name, const QString &value) const;
    void clearShapes();
};

Q_DECLARE_METATYPE(CammerSingleton *)

// Registers "CammerSingleton *" for QVariant hand-over to the thermal drivers.
void registerCammerSingletonMetaType();

// Display name of a check, translated in the camera view's context.
QString funcTypeName(int type);
