// Region editing by touch on the camera view: presses, drags and releases
// become new rectangles, circles and polygons, moved regions and dragged
// handles or vertices of the edit set; copies, deletion and the copy of a
// station's regions. Only with the template source on display.

#include "mainwindow/cammerwidget.h"

#include "app/messagetable.h"
#include "app/params/sysparams.h"
#include "inspection/cammersingleton.h"
#include "inspection/imageutils.h"
#include "inspection/regionediting.h"
#include "inspection/roishapes.h"
#include "uikit/messagebox.h"

#include <QJsonObject>
#include <QMouseEvent>

#include <algorithm>
#include <cstdlib>

namespace {

// Turns touches into changes of the edit set, while the session holds the chosen tool, group and
// zoom. A press picks the action and stores it in editState: 1 drawing, 2 moving, 3 dragging a
// handle or vertex, 5 a new rectangle or circle not yet dragged, 0 nothing. The move handler
// carries the action on, and the release handler stores or drops the result. shapeDragging and
// polygonActive choose the branch that handles a drag. Points are converted to frame coordinates
// before they touch a region, and per-region arrays are indexed by group * kPerGroup + region.
constexpr int kPerGroup = CammerSingleton::kRegionsPerGroup;
// The freehand trace keeps one slot of the store free.
constexpr int kFreehandLimit = CammerWidget::kPolygonCapacity - 1;

// The live record is looked up at each call, so it takes over from the defaults as soon as it
// exists. The defaults are built once, at the first call that needs this function.
const SysParams &editParams()
{
    static SysParams defaults = [] {
        SysParams s{};
        initSysParamDefaults(&s);
        return s;
    }();
    return g_liveParams ? *g_liveParams : defaults;
}

void showWarning(QWidget *parent, const QString &text)
{
    Warnbox box(parent);
    box.setText(text);
    box.exec();
}

} // namespace

// Lists are only appended, so regions already present stay. Methods that index shapes[g] directly
// call this first, as editGroup() can return any group up to kGroups - 1. Without it a set just
// emptied would be read past its end.
void CammerWidget::ensureEditLists()
{
    // A set made empty has no group lists until the panel copies the live
    // set into it.
    if (editSingleton)
        while (editSingleton->shapes.size() < CammerSingleton::kGroups)
            editSingleton->shapes.append(QList<ROIInterface *>());
}

// The clamp keeps the result usable as an index whatever the session holds: -1 becomes 0, and
// kGroups becomes kGroups - 1. Without a session it is group 0.
int CammerWidget::editGroup() const
{
    return m_editSession ? std::clamp(m_editSession->editDetect(), 0, CammerSingleton::kGroups - 1) : 0;
}

bool CammerWidget::shownAlone() const
{
    return m_editSession && m_editSession->selectedCamera() == cameraIndex;
}

bool CammerWidget::thermalOrSimulated() const
{
    return isThermal || isSimulated;
}

// Presses, drags and hit tests all go through here, so they compare like with like: regions are
// kept in frame pixels, while mouse events arrive in view pixels.
QPoint CammerWidget::imagePointAt(const QPoint &widgetPos) const
{
    // Only the camera shown alone is painted zoomed.
    if (shownAlone())
        return RegionEditing::imagePoint(widgetPos, m_editSession->zoomOffset().x(), m_editSession->zoomOffset().y(),
                                         m_editSession->zoomFactor(), scaleX, scaleY);
    return RegionEditing::imagePoint(widgetPos, 0.0, 0.0, 1.0, scaleX, scaleY);
}

void CammerWidget::mapToZoomCentre(int x, int y)
{
    if (!m_editSession)
        return;
    const QPointF offset = m_editSession->zoomOffset();
    m_editSession->setZoomCentre(RegionEditing::zoomCentre(x, y, offset.x(), offset.y(), m_editSession->zoomFactor(),
                                                           imageWidth, imageHeight, width(), height()));
}

// Null stands for "nothing usable selected". selectedRoi may be -1, or may point past the end
// after the group changed, so the index is checked against the current group's list at each call.
ROIInterface *CammerWidget::findSelectedRoi() const
{
    if (!editSingleton)
        return nullptr;
    const int g = editGroup();
    if (g >= editSingleton->shapes.size() || selectedRoi < 0 || selectedRoi >= editSingleton->shapes[g].size())
        return nullptr;
    return editSingleton->shapes[g][selectedRoi];
}

// The search starts at the selected region and wraps round, so where regions overlap the selected
// one wins. With 4 regions and number 2 selected the order is 2, 3, 0, 1. Without a valid
// selection it starts at 0. A handle counts as a hit even where it lies outside the shape.
int CammerWidget::hitTest(const QPoint &point) const
{
    if (!editSingleton)
        return -1;
    const int g = editGroup();
    if (g >= editSingleton->shapes.size())
        return -1;
    const QList<ROIInterface *> &list = editSingleton->shapes[g];
    const int n = list.size();
    const int start = selectedRoi >= 0 && selectedRoi < n ? selectedRoi : 0;
    for (int k = 0; k < n; ++k) {
        const int i = (start + k) % n;
        int handle = -1;
        if (list[i] && (list[i]->contains(point) || list[i]->handleAt(point, handle)))
            return i;
    }
    return -1;
}

int CammerWidget::defaultFuncType() const
{
    if (!editSingleton)
        return 0;
    return RegionEditing::defaultFuncType(*editSingleton, editGroup(), editParams(), thermalOrSimulated());
}

// Every region of the group gets its flag set, so at most one stays selected. An index that
// matches no region clears all flags, though selectedRoi still takes the value given.
void CammerWidget::selectRegion(int region)
{
    if (!editSingleton)
        return;
    ensureEditLists();
    const int g = editGroup();
    for (int i = 0; i < editSingleton->shapes[g].size(); ++i)
        if (editSingleton->shapes[g][i])
            editSingleton->shapes[g][i]->setSelected(i == region);
    selectedRoi = region;
}

// Run after an edit ends, to bring what is derived from the shape up to date: its geometry, its
// copy in editMasks and the place of the panel. The test against kPerGroup matters for the masks,
// since a larger region number would write into the next group's slots.
void CammerWidget::shapeChanged(int region)
{
    if (!editSingleton)
        return;
    ensureEditLists();
    const int g = editGroup();
    if (region < 0 || region >= editSingleton->shapes[g].size() || region >= kPerGroup)
        return;
    ROIInterface *shape = editSingleton->shapes[g][region];
    shape->updateGeometry();
    editMasks[size_t(g * kPerGroup + region)] = shape->mask();
    panelAnchor = QPoint(shape->x(), shape->y() - 26);
}

// True means the caller must not add a region. The warning is modal, so this returns only after
// the operator has closed it.
bool CammerWidget::warnWhenGroupFull(int group)
{
    ensureEditLists();
    if (!editSingleton || editSingleton->shapes[group].size() < kPerGroup)
        return false;
    showWarning(this, messageText(MSG_AREA_COUNT_LIMIT_REACHED));
    return true;
}

void CammerWidget::mousePressEvent(QMouseEvent *event)
{
    RegionEditSession *session = m_editSession;
    const QPoint pos = event->pos();
    if (shownAlone()) {
        session->pressAt(pos);
        mapToZoomCentre(pos.x(), pos.y());
    }
    // When the selected camera equals the camera count, no single camera is chosen. A press then
    // just reports which view was touched, and no editing starts.
    if (session && session->selectedCamera() == g_cameraCount) {
        emit click(cameraIndex);
        return;
    }
    if (!session || !session->editing() || !editSingleton || pixelCount <= 0) {
        setCursor(Qt::ArrowCursor);
        return;
    }
    ensureEditLists();
    editState = 0;
    touchDown = true;
    const QPoint p = imagePointAt(pos);

    // The request is cleared before the copy runs, so it is good for one press only, even when the
    // operator declines the confirmation.
    if (session->copyAreaPending()) {
        session->setCopyAreaPending(false);
        SlotCopyArea(p);
        return;
    }

    const int g = editGroup();
    switch (session->drawTool()) {
    case RegionEditSession::Select: {
        ROIInterface *selected = findSelectedRoi();
        if (selected) {
            int handle = -1;
            // The handle is asked for first and wins over the body, so a press on a corner that
            // also lies inside the shape resizes it instead of moving it.
            const bool onHandle = selected->handleAt(p, handle);
            if (onHandle || selected->contains(p)) {
                // Type 2 is a polygon. It sets polygonActive instead of shapeDragging, because the
                // move handler checks and moves polygons in a branch of their own.
                const bool polygon = selected->typeId() == 2;
                if (onHandle) {
                    handleIndex = handle;
                    editState = 3;
                } else {
                    setCursor(Qt::SizeAllCursor);
                    editState = 2;
                }
                if (polygon)
                    polygonActive = true;
                else
                    shapeDragging = true;
                dragStart = p;
                pressPoint = p;
            } else {
                // A press beside the selected region only deselects it; picking another region
                // takes a further press. The old index is remembered because SlotCopyArea falls
                // back on it when nothing is selected.
                lastSelectedRoi = selectedRoi;
                selected->setSelected(false);
                selectedRoi = -1;
                setCursor(Qt::CrossCursor);
                dragStart = dragCurrent = p;
            }
        } else {
            const int hit = hitTest(p);
            if (hit >= 0) {
                selectRegion(hit);
                ROIInterface *shape = editSingleton->shapes[g][hit];
                // SlotNextROI later looks for regions under this point, to step through those that
                // overlap here.
                pressPoint = p;
                panelAnchor = QPoint(shape->anchor().x(), shape->anchor().y() - 26);
                setCursor(Qt::SizeAllCursor);
                pointIndex = 0;
                editState = 2;
                if (shape->typeId() == 2)
                    polygonActive = true;
                else
                    shapeDragging = true;
                dragStart = p;
            }
        }
        break;
    }
    case RegionEditSession::Polygon:
        setCursor(Qt::CrossCursor);
        dragStart = dragCurrent = p;
        editState = 1;
        polygonActive = true;
        // Without freehand each press adds one vertex. editState stays 1 after the release, so the
        // vertices collect over several presses until SavePolygon is called. With freehand the
        // move handler collects the points.
        if (!session->freehandDraw()) {
            if (polygonCount >= kPolygonCapacity) {
                showWarning(this, messageText(MSG_NOTE_POLYGON_MAX_20_VERTICES));
            } else if (defaultFuncType() == FUNC_TEMPERATURE && polygonCount >= 10) {
                if (g_msgBox) {
                    g_msgBox->setText(tr("注意：温度检测算法最多有10个顶点！"));
                    g_msgBox->show();
                }
            } else {
                polygonPoints[size_t(polygonCount++)] = p;
            }
        }
        break;
    case RegionEditSession::Rectangle:
    case RegionEditSession::Circle:
        setCursor(Qt::CrossCursor);
        dragStart = dragCurrent = p;
        // A shape left from a press that never reached its release is freed here, before the
        // pointer is overwritten.
        delete newShape;
        newShape = createROIShape(session->drawTool() == RegionEditSession::Circle ? 4 : 1);
        newShape->setTopLeft(p);
        newShape->setBottomRight(p);
        // State 5 means pressed but not yet dragged. The first move turns it into 1; a release
        // while it is still 5 drops the shape, so a plain tap creates no region.
        editState = 5;
        shapeDragging = true;
        break;
    default:
        break;
    }
    update();
}

void CammerWidget::mouseMoveEvent(QMouseEvent *event)
{
    RegionEditSession *session = m_editSession;
    const QPoint pos = event->pos();
    if (!session)
        return;
    if (!session->editing()) {
        // Outside region editing a finger drag pans the zoomed camera.
        if (shownAlone() && (event->buttons() & Qt::LeftButton) && session->panTo(pos))
            emit panned();
        return;
    }
    if (!editSingleton || pixelCount <= 0)
        return;
    if (shownAlone())
        mapToZoomCentre(pos.x(), pos.y());
    QPoint p = imagePointAt(pos);
    dragCurrent = p;
    // Looked up afresh for each event, since the selection or the group may have changed since the
    // press. The branches below do nothing to a region when it is null.
    ROIInterface *selected = findSelectedRoi();
    const int w = imageWidth, h = imageHeight;

    if (shapeDragging) {
        switch (editState) {
        case 5:
            editState = 1;
            if (newShape)
                newShape->setBottomRight(p);
            break;
        case 1:
            if (newShape) {
                int x = p.x(), y = p.y();
                // The corner is held inside the frame, so a finger that slides off the picture
                // leaves the shape ending at the edge.
                clampCoordToImage(x, true, w, h);
                clampCoordToImage(y, false, w, h);
                newShape->setBottomRight(QPoint(x, y));
                newShape->updateGeometry();
            }
            break;
        case 2:
            if (selected) {
                const QPoint d = p - dragStart;
                // Movement under 3 frame pixels on both axes is ignored as jitter. dragStart is
                // left alone then, so slow drags add up: at 1, then 2, then 3 pixels from the
                // start, the third event moves the shape by 3.
                if (std::abs(d.x()) < 3 && std::abs(d.y()) < 3)
                    break;
                RegionEditing::moveShapeInside(*selected, d.x(), d.y(), w, h);
                dragStart = p;
            }
            break;
        case 3:
            if (selected) {
                selected->dragHandle(handleIndex, dragStart, p);
                // The shape is itself a QRect, so clamping through this reference changes the
                // shape in place. Its geometry must be refreshed afterwards, and editMasks gets
                // the new mask only at the release, in shapeChanged.
                QRect &box = *selected;
                clampRectToImage(box, w, h, false);
                selected->updateGeometry();
                dragStart = p;
            }
            break;
        default:
            break;
        }
    } else if (polygonActive) {
        if (editState == 2 && selected) {
            const QPoint d = p - dragStart;
            if (std::abs(d.x()) >= 3 || std::abs(d.y()) >= 3) {
                // A step that is not allowed is skipped whole, and dragStart stays behind. The
                // polygon therefore catches up with the finger once the total movement is allowed
                // again.
                if (RegionEditing::polygonMoveAllowed(selected->rect(), d.x(), d.y(), w, h)) {
                    selected->moveBy(d.x(), d.y(), w, h);
                    dragStart = p;
                }
            }
        } else if (editState == 3 && touchDown && selected) {
            selected->dragHandle(handleIndex, dragStart, p);
            dragStart = p;
        } else if (editState == 1 && session->freehandDraw() && touchDown) {
            // Once the limit is reached further points are dropped silently, and the trace keeps
            // those it has.
            if (polygonCount < kFreehandLimit)
                polygonPoints[size_t(polygonCount++)] = p;
        }
    } else {
        // Hover: the cursor tells what a press would do.
        int handle = -1;
        Qt::CursorShape shape = Qt::ArrowCursor;
        if (selected && selected->handleAt(p, handle)) {
            if (selected->typeId() == 2) {
                shape = Qt::SizeFDiagCursor;
            } else {
                // Opposite handles share a cursor: 0 and 7 lie on one diagonal, 2 and 5 on the
                // other, 3 and 4 resize sideways, 1 and 6 up and down.
                switch (handle) {
                case 0: case 7: shape = Qt::SizeFDiagCursor; break;
                case 2: case 5: shape = Qt::SizeBDiagCursor; break;
                case 3: case 4: shape = Qt::SizeHorCursor; break;
                case 1: case 6: shape = Qt::SizeVerCursor; break;
                default: break;
                }
            }
        } else if (hitTest(p) >= 0) {
            shape = Qt::SizeAllCursor;
        }
        setCursor(shape);
    }
    update();
}

void CammerWidget::mouseReleaseEvent(QMouseEvent *event)
{
    Q_UNUSED(event);
    RegionEditSession *session = m_editSession;
    if (!session || !session->editing() || !editSingleton) {
        touchDown = false;
        return;
    }
    const int g = editGroup();
    if (shapeDragging) {
        if (editState == 1) {
            // The tool must be read before the session is put back to Select, because the test
            // below still needs to know what was being drawn.
            const RegionEditSession::DrawTool tool = session->drawTool();
            const QRect box = newShape ? newShape->rect().normalized() : QRect();
            session->setDrawTool(RegionEditSession::Select);
            editState = 0;
            // Both sides must be at least 11 pixels. QRect counts both end pixels, so a rectangle
            // drawn from x = 20 to x = 30 is 11 wide and is kept, while one ending at 29 is
            // dropped. The full-group test comes last, so its warning appears only for a shape
            // that would otherwise be stored.
            if ((tool == RegionEditSession::Rectangle || tool == RegionEditSession::Circle) && newShape && box.width() >= 11 && box.height() >= 11
                && !warnWhenGroupFull(g)) {
                SaveNewROI();
            } else {
                // Too small, refused or no longer drawing: the shape is not kept.
                delete newShape;
                newShape = nullptr;
            }
        } else if (editState == 5) {
            session->setDrawTool(RegionEditSession::Select);
            editState = 0;
            delete newShape;
            newShape = nullptr;
        }
        shapeDragging = false;
    }
    if (editState == 2 || editState == 3) {
        // The masks and the panel position are renewed once here, at the end of the drag, and not
        // at each move.
        shapeChanged(selectedRoi);
        polygonActive = false;
        editState = 0;
    } else if (polygonActive && editState == 1 && session->freehandDraw()
               && session->drawTool() == RegionEditSession::Polygon) {
        // A freehand trace of fewer than 6 points is taken as a slip and thrown away. The tool
        // goes back to Select just as after a finished polygon.
        if (polygonCount < 6) {
            polygonActive = false;
            editState = 0;
            session->setDrawTool(RegionEditSession::Select);
            polygonCount = 0;
        } else {
            SavePolygon();
        }
    }
    RefreshRegionControls();
    touchDown = false;
    update();
}

void CammerWidget::mouseDoubleClickEvent(QMouseEvent *event)
{
    QWidget::mouseDoubleClickEvent(event);
}

// The new shape, stored by the session, is the selected region of the view.
void CammerWidget::storeNewRegion(ROIInterface *shape)
{
    if (!m_editSession) {
        delete shape;
        return;
    }
    // A negative result means no region was added, and the selection and the panel then stay as
    // they were.
    const int n = m_editSession->addRegion(*this, shape, defaultFuncType(), editParams());
    if (n < 0)
        return;
    panelAnchor = QPoint(shape->x(), shape->y() - 26);
    selectedRoi = n;
}

void CammerWidget::SaveNewROI()
{
    if (!newShape || !editSingleton)
        return;
    ensureEditLists();
    const int g = editGroup();
    ROIInterface *shape = newShape;
    // The member is cleared before anything else happens, so from here on only the local pointer
    // owns the shape and ClearEditState cannot delete it a second time.
    newShape = nullptr;
    if (editSingleton->shapes[g].size() >= kPerGroup) {
        delete shape;
        showWarning(this, messageText(MSG_AREA_COUNT_LIMIT_REACHED));
        return;
    }
    QRect &box = *shape;
    // A shape dragged up or to the left has its corners swapped. Normalizing through the QRect
    // base puts them in order inside the shape itself, before the session takes it.
    box = box.normalized();
    storeNewRegion(shape);
}

void CammerWidget::SavePolygon()
{
    RegionEditSession *session = m_editSession;
    if (!session || !editSingleton || editState != 1 || session->drawTool() != RegionEditSession::Polygon)
        return;
    polygonActive = false;
    editState = 0;
    session->setDrawTool(RegionEditSession::Select);
    ensureEditLists();
    const int g = editGroup();
    if (warnWhenGroupFull(g))
        return;
    // Fewer than 3 points enclose no area, so no region is made.
    if (polygonCount < 3)
        return;
    const int count = std::min(polygonCount, kFreehandLimit);
    auto *shape = new RePolygon(count, polygonPoints.data());
    storeNewRegion(shape);
    polygonCount = 0;
    RefreshRegionControls();
    update();
}

void CammerWidget::SlotCopyArea(QPoint point)
{
    if (!editSingleton || pixelCount <= 0)
        return;
    ensureEditLists();
    const int g = editGroup();
    CammerSingleton &set = *editSingleton;
    const int count = set.shapes[g].size();
    if (count == 0)
        return;
    tipbox confirm(2, this, 600, 420);
    confirm.setText(messageText(MSG_CONFIRM_COPY_SELECTED_AREA));
    if (confirm.exec() != 1)
        return;
    // A 51st region would land in the next group's first slot (or past the
    // arrays for the last group).
    if (warnWhenGroupFull(g))
        return;
    int source = selectedRoi;
    // The source is the selected region, else the one selected last, else the newest in the group.
    // Both remembered indexes are checked against the current count, as regions may have been
    // deleted since.
    if (source < 0 || source >= count)
        source = lastSelectedRoi >= 0 && lastSelectedRoi < count ? lastSelectedRoi : count - 1;
    const ROIInterface *from = set.shapes[g][source];
    ROIInterface *copy = createROIShape(from->typeId());
    // Going through JSON gives the copy data of its own, so editing it later leaves the source as
    // it was.
    QJsonObject json;
    from->toJson(json);
    copy->fromJson(json);
    copy->updateGeometry();
    const QPoint centre = from->rect().center();
    // The copy is shifted so that its centre lands on the pressed point: from centre (100, 80) to
    // point (150, 60) is a move of 50 and -20. The frame size is passed along to keep it inside.
    RegionEditing::moveShapeInside(*copy, point.x() - centre.x(), point.y() - centre.y(), imageWidth, imageHeight);

    // Flat slots of source and copy. At 50 regions per group, region 3 of group 2 has slot 103.
    // The copy takes slot `count`, the first one after the group's present regions.
    const int S = g * kPerGroup + source;
    const int G = g * kPerGroup + count;
    editMasks[size_t(G)] = copy->mask();
    set.shapeType[G] = set.shapeType[S];
    set.paramA[G] = set.paramA[S];
    set.lowerLimit[G] = set.lowerLimit[S];
    set.upperLimit[G] = set.upperLimit[S];
    set.funcType[G] = set.funcType[S];
    set.outputNo[G] = set.outputNo[S];
    // The settings are taken over but the measured value is not, so the copy does not show a
    // result that belongs to the source or to an earlier user of the slot.
    roiValues[G] = 0;
    set.shapes[g].append(copy);
    set.regionCount[g] = set.shapes[g].size();
    selectRegion(count);
    panelAnchor = QPoint(copy->x(), copy->y() - 26);
    RefreshRegionControls();
    update();
}

void CammerWidget::SlotNextROI()
{
    if (!editSingleton)
        return;
    ensureEditLists();
    const int g = editGroup();
    const QList<ROIInterface *> &list = editSingleton->shapes[g];
    const int n = list.size();
    QVector<int> under;
    for (int i = 0; i < n; ++i) {
        int handle = -1;
        if (list[i] && (list[i]->contains(pressPoint) || list[i]->handleAt(pressPoint, handle)))
            under.append(i);
    }
    if (under.isEmpty())
        return;
    // The next region is the first one under the point with a higher index than the selected one,
    // else the lowest. With 1, 4 and 6 under the point, 4 leads to 6 and 6 leads back to 1. It
    // must be found before ClearEditState, which sets selectedRoi to -1.
    int next = under.first();
    for (int i : under)
        if (i > selectedRoi) {
            next = i;
            break;
        }
    ClearEditState();
    selectRegion(next);
    panelAnchor = QPoint(list[next]->anchor().x(), list[next]->anchor().y() - 26);
    RefreshRegionControls();
    update();
}

void CammerWidget::DeleteRoi(int region)
{
    if (!editSingleton)
        return;
    ensureEditLists();
    const int g = editGroup();
    const QRect box = RegionEditing::removeRegion(*editSingleton, editMasks, g, region);
    // A null box means that nothing was removed, so the ignore mask and the indexes must stay
    // untouched.
    if (box.isNull())
        return;
    RegionEditing::clearMaskInRect(ignoreMasks[g], imageWidth, imageHeight, box);
    SaveIgnoreMask(g);
    // The indexes after the removed region moved down by one.
    auto follow = [region](int &index) {
        if (index == region)
            index = -1;
        else if (index > region)
            --index;
    };
    // With region 2 removed, a selection of 4 becomes 3, 2 becomes -1 and 1 stays. The remembered
    // index needs the same shift, or a later copy would take the wrong region.
    follow(selectedRoi);
    follow(lastSelectedRoi);
    RefreshRegionControls();
    update();
}

void CammerWidget::ClearEditState()
{
    polygonActive = false;
    touchDown = false;
    shapeDragging = false;
    editState = 0;
    delete newShape;
    newShape = nullptr;
    if (m_editSession)
        m_editSession->setDrawTool(RegionEditSession::Select);
    polygonCount = 0;
    // The flag is cleared while selectedRoi still names the region; after the next step it could
    // no longer be found.
    if (ROIInterface *selected = findSelectedRoi())
        selected->setSelected(false);
    selectedRoi = -1;
    RefreshRegionControls();
}

void CammerWidget::ResetEditMasks()
{
    RegionEditing::resetEditMasks(editMasks, liveMasks, g_detectGroupCount);
}

void CammerWidget::CommitEditMasks()
{
    RegionEditing::commitEditMasks(liveMasks, editMasks, editParams(), g_detectGroupCount);
}

// Works on the live set and the live masks directly; the edit set takes no part.
void CammerWidget::CopyPara()
{
    if (!liveSingleton)
        return;
    RegionEditing::copyStationRegions(*liveSingleton, liveMasks, editParams().machineType);
}
