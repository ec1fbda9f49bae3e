/*
 * Holds the state of one region-editing session and moves region sets between each camera's edit
 * copy and its live set. Editing works on the copies that begin takes; save compares the two sets,
 * copies the edits into the live set and queues the changed cameras as one write. Changed cameras
 * are also marked, and the marks stay until retrainMarked trains their groups. Zoom and pan share
 * one offset and factor, and a pan measures from the point of the last press or drag.
 */
#include "inspection/regioneditsession.h"

#include "app/messagetable.h"
#include "app/params/sysparams.h"
#include "app/sqlwritequeue.h"
#include "inspection/cameraframes.h"
#include "inspection/cammersingleton.h"
#include "inspection/regionchangelog.h"
#include "inspection/regionediting.h"
#include "inspection/roishapes.h"

#include <algorithm>

namespace {

constexpr int kPerGroup = CammerSingleton::kRegionsPerGroup;
constexpr int kCameras = 8;

} // namespace

RegionEditSession::RegionEditSession(RegionEditCameras *cameras)
    : m_cameras(cameras)
{
}

CameraFrames *RegionEditSession::framesOf(int camera) const
{
    return m_cameras ? m_cameras->editedCamera(camera) : nullptr;
}

void RegionEditSession::setImageSource(int source)
{
    // The range check comes before the cast, so a number outside 0 to 4 becomes NoSource.
    m_source = source >= TemplateSource && source <= SavedNgSource ? ImageSource(source) : NoSource;
}

void RegionEditSession::setZoom(double factor, const QPointF &offset)
{
    m_zoomFactor = factor;
    m_zoomOffset[0] = offset.x();
    m_zoomOffset[1] = offset.y();
}

void RegionEditSession::zoomAbout(double factor, const QPointF &at)
{
    if (factor != 1.0) {
        const double c[2] = {at.x(), at.y()};
        // The view point is taken back to unzoomed coordinates with the old factor, so
        // m_zoomFactor is replaced only after the loop. With offset 0, factor 1 and the point at
        // 100, zooming to 2 gives 100 - 100 * 2 = -100, and 100 * 2 - 100 is 100 again.
        for (int axis = 0; axis < 2; ++axis) {
            // The slider's steps are floats; the point stays put to a float.
            const float quotient = float((c[axis] - m_zoomOffset[axis]) / m_zoomFactor);
            m_zoomOffset[axis] = c[axis] - double(quotient) * factor;
        }
    } else {
        // At factor 1 the whole picture is shown from its origin, whatever point was given.
        m_zoomOffset[0] = m_zoomOffset[1] = 0.0;
    }
    m_zoomFactor = factor;
}

bool RegionEditSession::panTo(const QPoint &point)
{
    if (m_zoomFactor <= 1.0)
        return false;
    // Each drag adds only the step since the last point: from 50 to 58 shifts the offset by 8, and
    // 58 becomes the next start.
    m_zoomOffset[0] += point.x() - m_lastPan.x();
    m_zoomOffset[1] += point.y() - m_lastPan.y();
    m_lastPan = point;
    return true;
}

void RegionEditSession::begin(int cameraCount, int groupCount)
{
    m_copiesStale = true;
    for (int c = 0; c < cameraCount && c < kCameras; ++c) {
        CameraFrames *f = framesOf(c);
        if (!f || !f->liveSingleton || !f->editSingleton)
            continue;
        f->editSingleton->copyFrom(*f->liveSingleton);
        RegionEditing::resetEditMasks(f->editMasks, f->liveMasks, groupCount);
    }
}

bool RegionEditSession::refreshStaleCopies(int cameraCount, int groupCount)
{
    if (!m_copiesStale)
        return false;
    begin(cameraCount, groupCount);
    // Cleared after begin, which sets the flag itself; the other order would copy again at each
    // call and drop the edits made in between.
    m_copiesStale = false;
    return true;
}

int RegionEditSession::addRegion(CameraFrames &camera, ROIInterface *shape, int funcType, const SysParams &params)
{
    CameraFrames *f = &camera;
    // The edit group is stored unchecked by its setter, so it is held to a valid index here.
    const int g = std::clamp(m_editDetect, 0, CammerSingleton::kGroups - 1);
    if (!shape)
        return -1;
    if (!f->editSingleton) {
        // The shape belongs to this method from the call on: it is deleted on refusal, or else
        // goes into the set's list.
        delete shape;
        return -1;
    }
    CammerSingleton &set = *f->editSingleton;
    while (set.shapes.size() < CammerSingleton::kGroups)
        set.shapes.append(QList<ROIInterface *>());
    const int n = set.shapes[g].size();
    if (n >= kPerGroup) {
        delete shape;
        return -1;
    }
    // Per-region arrays are flat, kPerGroup slots to a group: region 2 of group 1 is at kPerGroup
    // + 2. The size read before the append is the new region's index.
    const int G = g * kPerGroup + n;
    shape->updateGeometry();
    f->editMasks[size_t(G)] = shape->mask();
    set.shapeType[G] = shape->typeId();
    for (ROIInterface *other : set.shapes[g])
        if (other)
            other->setSelected(false);
    shape->setSelected(true);
    set.funcType[G] = funcType;
    set.shapes[g].append(shape);
    if (n > 0) {
        // With n above 0, slot G - 1 is still in the same group; the first region of a group must
        // not read it, as it would reach into the group before.
        set.paramA[G] = set.paramA[G - 1];
        set.lowerLimit[G] = set.lowerLimit[G - 1];
        set.upperLimit[G] = set.upperLimit[G - 1];
    } else {
        const RegionEditing::RegionParams d = RegionEditing::newRegionDefaults(
            funcType, params, {set.paramA[G], set.lowerLimit[G], set.upperLimit[G]});
        set.paramA[G] = d.paramA;
        set.lowerLimit[G] = d.lower;
        set.upperLimit[G] = d.upper;
    }
    f->roiValues[G] = 0;
    set.outputNo[G] = 0;
    set.regionCount[g] = set.shapes[g].size();
    return set.regionCount[g] - 1;
}

void RegionEditSession::markRetrain(int camera)
{
    if (camera >= 0 && camera < kCameras)
        m_retrain[camera] = true;
}

bool RegionEditSession::retrainDue(int camera) const
{
    return camera >= 0 && camera < kCameras && m_retrain[camera];
}

void RegionEditSession::retrainMarked(const SysParams &params, int cameraCount, int groupCount)
{
    for (int c = 0; c < cameraCount && c < kCameras; ++c) {
        if (!m_retrain[c])
            continue;
        // The mark goes even when the camera has no view, so it is not tried again later.
        m_retrain[c] = false;
        if (!framesOf(c))
            continue;
        for (int g = 0; g < groupCount && g < CammerSingleton::kGroups; ++g)
            if (params.detectGroupEnabled[g])
                m_cameras->trainGroup(c, g);
    }
}

bool RegionEditSession::due(int camera) const
{
    const CameraFrames *f = framesOf(camera);
    // Equal sets are still due while the live set has unsaved changes, which is how a failed save
    // gets another try.
    return f && f->liveSingleton && f->editSingleton
           && (!f->liveSingleton->equals(*f->editSingleton) || f->liveSingleton->hasUnsavedChanges());
}

bool RegionEditSession::saveDue(int cameraCount) const
{
    for (int c = 0; c < cameraCount && c < kCameras; ++c)
        if (due(c))
            return true;
    return false;
}

bool RegionEditSession::save(const SysParams &p, int cameraCount, int groupCount, SqlWriteQueue &queue,
                             SaveDone done)
{
    const int groups = std::clamp(groupCount, 0, CammerSingleton::kGroups);
    // Every camera of the save in one transaction, made off this thread.
    RegionSave save;
    bool savesAgain = false;
    QStringList changeLog;
    for (int c = 0; c < cameraCount && c < kCameras; ++c) {
        if (!due(c))
            continue;
        CameraFrames &f = *framesOf(c);
        CammerSingleton &live = *f.liveSingleton;
        CammerSingleton &edit = *f.editSingleton;
        savesAgain = savesAgain || live.hasUnsavedChanges();
        // Due with equal sets means that only the unsaved changes brought the camera here, so
        // nothing is logged, copied or marked for retraining.
        if (live.equals(edit)) {
            // Only a save not made before: the same sets again.
            save.add(live);
            continue;
        }
        bool rebuild = false;
        for (int g = 0; g < groups; ++g) {
            const QString header =
                messageText(MSG_CAMERA_DETECTION_CAPTION).arg(c + 1).arg(regionGroupName(p.machineType, g));
            // The log compares live with edit, so it must be taken before copyFrom makes them
            // equal. The rebuild flag is shared by all groups of the camera.
            changeLog << regionChangeLog(live, edit, g, header, &rebuild);
        }
        live.copyFrom(edit);
        RegionEditing::commitEditMasks(f.liveMasks, f.editMasks, p, groups);
        if (p.syncCavityWithProduct
            && ((p.machineType == 0 && p.detectGroupEnabled[0]) || p.machineType == 1 || p.machineType == 2)) {
            RegionEditing::copyStationRegions(live, f.liveMasks, p.machineType);
            // The station copy changed the live set, so the edit set and masks are taken from it
            // again; otherwise the two would differ and the camera would be due once more.
            edit.copyFrom(live);
            RegionEditing::resetEditMasks(f.editMasks, f.liveMasks, groups);
        }
        save.add(live);
        markRetrain(c);
        // Done after the live set has its final regions, since the references are built from it.
        // One group asking for it rebuilds every enabled group of the camera.
        if (rebuild)
            for (int g = 0; g < groups; ++g)
                if (p.detectGroupEnabled[g])
                    m_cameras->rebuildRegionReferences(c, g);
    }
    if (save.isEmpty()) {
        // The edits came back to what the file holds: it has them already.
        for (const QString &record : changeLog)
            m_cameras->recordEdit(record);
        return false;
    }
    const QMap<int, QVector<int>> written = save.groups();
    RegionEditCameras *cameras = m_cameras;
    const std::weak_ptr<int> alive = m_alive;
    // The report may come after this call has returned, so everything it needs is captured by
    // value. The weak pointer no longer locks once the session is gone; the cameras are then left
    // alone, but done is still called.
    save.queue(queue, [done, written, savesAgain, changeLog, cameras, alive](const RegionSave::Result &result) {
        // The record tells a change once the file has it, or with what
        // follows (done) when it was not made; a save that a stop or a kill
        // kept from the file leaves nothing in the record that claims it.
        if (alive.lock())
            for (const QString &record : changeLog)
                cameras->recordEdit(record);
        if (done)
            done(result, written, savesAgain);
    });
    return true;
}
