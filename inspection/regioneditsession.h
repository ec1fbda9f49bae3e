#pragma once
// The region-editing session of the editing panel: what the operator edits
// (the camera, the group, the picture source, the drawing tool, the zoom of
// the camera shown alone) and the save of the edits. The editor, the panels
// and the camera views talk to it; it reaches the cameras through
// RegionEditCameras, so it runs without a window.

#include "inspection/regionsave.h"

#include <QMap>
#include <QPoint>
#include <QPointF>
#include <QString>
#include <QVector>

#include <functional>
#include <memory>

class ROIInterface;
class SqlWriteQueue;
struct CameraFrames;
struct SysParams;

// What the session needs of the cameras.
class RegionEditCameras
{
public:
    virtual ~RegionEditCameras() = default;
    // The camera's frames with its live and edit region sets and masks;
    // null when the camera has no view.
    virtual CameraFrames *editedCamera(int camera) = 0;
    // The alignment reference and the locator of a group, from the live set.
    virtual void rebuildRegionReferences(int camera, int group) = 0;
    // The group's models trained again from its templates.
    virtual void trainGroup(int camera, int group) = 0;
    // One entry of the change log (the operator record).
    virtual void recordEdit(const QString &text) = 0;
};

class RegionEditSession
{
public:
    // The numbers are the source combo's item data and the picker's ids.
    enum ImageSource {
        NoSource = -1,
        TemplateSource = 0,
        LiveSource = 1,
        LatestNgSource = 2,
        SavedOkSource = 3,
        SavedNgSource = 4,
    };
    enum DrawTool { Select = 0, Rectangle = 1, Polygon = 2, Circle = 4 };

    // Without cameras (views shown on their own) the session only holds
    // what is shown; there is nothing to copy or save.
    explicit RegionEditSession(RegionEditCameras *cameras);

    ImageSource imageSource() const { return m_source; }
    void setImageSource(int source);
    // Live frames reach the display (panel closed or the live picture).
    bool showsLive() const { return m_source == NoSource || m_source == LiveSource; }
    // Regions are edited by touch only on the template source.
    bool editing() const { return m_source == TemplateSource; }

    // The group shown and edited in the panel.
    int editDetect() const { return m_editDetect; }
    void setEditDetect(int group) { m_editDetect = group; }
    // The camera shown alone, or the camera count for all cameras.
    int selectedCamera() const { return m_selectedCamera; }
    void setSelectedCamera(int camera) { m_selectedCamera = camera; }

    DrawTool drawTool() const { return m_drawTool; }
    void setDrawTool(DrawTool tool) { m_drawTool = tool; }
    // A polygon traced by the finger instead of placed vertex by vertex.
    bool freehandDraw() const { return m_freehand; }
    void setFreehandDraw(bool on) { m_freehand = on; }
    // The next press on the view places a copy of a region.
    bool copyAreaPending() const { return m_copyAreaPending; }
    void setCopyAreaPending(bool pending) { m_copyAreaPending = pending; }

    // Zoom of the camera shown alone: the view is shifted by the offset and
    // scaled by the factor; the centre is the image point of the last press.
    double zoomFactor() const { return m_zoomFactor; }
    QPointF zoomOffset() const { return {m_zoomOffset[0], m_zoomOffset[1]}; }
    void setZoom(double factor, const QPointF &offset);
    void resetZoom() { setZoom(1.0, QPointF()); }
    // Zooms to `factor` keeping the view point `at` where it is.
    void zoomAbout(double factor, const QPointF &at);
    QPointF zoomCentre() const { return m_zoomCentre; }
    void setZoomCentre(const QPointF &centre) { m_zoomCentre = centre; }
    QPoint lastPanPoint() const { return m_lastPan; }
    // A press: where the next pan starts.
    void pressAt(const QPoint &point) { m_lastPan = point; }
    // A drag to `point` moves the zoomed view with the finger; false (and
    // nothing moved) while not zoomed.
    bool panTo(const QPoint &point);

    // Editing starts: every camera's edit copy is taken from its live set,
    // and taken again at the first switch to the template source.
    void begin(int cameraCount, int groupCount);
    // The second copy of an opening; false when it was taken already.
    bool refreshStaleCopies(int cameraCount, int groupCount);

    // A new shape becomes the last region of the edit group of the camera's
    // edit set, selected, with the check `funcType` and the parameters of the
    // region before it (or the check's defaults). Its index; -1 (the shape
    // deleted) when the group is full.
    int addRegion(CameraFrames &camera, ROIInterface *shape, int funcType, const SysParams &params);

    // The camera's templates changed: its groups are trained at the next
    // retrainMarked.
    void markRetrain(int camera);
    bool retrainDue(int camera) const;
    // Trains every enabled group of each marked camera; the marks go.
    void retrainMarked(const SysParams &params, int cameraCount, int groupCount);

    // Some camera's edits differ from its live set, or its last save was not
    // made.
    bool saveDue(int cameraCount) const;
    // What a queued save reports when it is over: its result, the
    // operator's groups per camera it wrote, and whether it also carried a
    // save not made before.
    using SaveDone = std::function<void(const RegionSave::Result &result, const QMap<int, QVector<int>> &groups,
                                        bool savesAgain)>;
    // The edits go in force: the copy into the live set, the edit masks,
    // the station copy, the references of the locating regions, the retrain
    // marks; then every camera's changed groups are queued as one save of
    // PARAM.db. The change log is taken now and recorded when the save is
    // over, before done. False when nothing was to be written (a change
    // back to what the file holds is recorded at once).
    bool save(const SysParams &params, int cameraCount, int groupCount, SqlWriteQueue &queue, SaveDone done);

private:
    CameraFrames *framesOf(int camera) const;
    bool due(int camera) const;

    RegionEditCameras *m_cameras;
    ImageSource m_source = NoSource;
    int m_editDetect = 0;
    int m_selectedCamera = 0;
    DrawTool m_drawTool = Select;
    bool m_freehand = false;
    bool m_copyAreaPending = false;
    double m_zoomOffset[2] = {0.0, 0.0};
    double m_zoomFactor = 1.0;
    QPointF m_zoomCentre;
    QPoint m_lastPan;
    bool m_copiesStale = false;
    bool m_retrain[8] = {};
    // Goes with the session: a save's late report finds no cameras then.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};
