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
#include "mainwindow/mojuwizard.h"
#include "uikit/messagebox.h"

#include <QJsonObject>
#include <QMouseEvent>

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int kPerGroup = CammerSingleton::kRegionsPerGroup;
// The freehand trace keeps one slot of the store free.
constexpr int kFreehandLimit = CammerWidget::kPolygonCapacity - 1;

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

void CammerWidget::ensureEditLists()
{
    // A set made empty has no group lists until the panel copies the live
    // set into it.
    if (editSingleton)
        while (editSingleton->shapes.size() < CammerSingleton::kGroups)
            editSingleton->shapes.append(QList<ROIInterface *>());
}

int CammerWidget::editGroup() const
{
    return g_mainWindow ? std::clamp(g_mainWindow->editDetect, 0, CammerSingleton::kGroups - 1) : 0;
}

bool CammerWidget::shownAlone() const
{
    return g_mainWindow && g_mainWindow->selectedCamera == cameraIndex;
}

bool CammerWidget::thermalOrSimulated() const
{
    return isThermal || isSimulated;
}

QPoint CammerWidget::imagePointAt(const QPoint &widgetPos) const
{
    // Only the camera shown alone is painted zoomed.
    if (shownAlone())
        return RegionEditing::imagePoint(widgetPos, g_mainWindow->zoomOffset[0], g_mainWindow->zoomOffset[1],
                                         g_mainWindow->zoomFactor, scaleX, scaleY);
    return RegionEditing::imagePoint(widgetPos, 0.0, 0.0, 1.0, scaleX, scaleY);
}

void CammerWidget::mapToZoomCentre(int x, int y)
{
    if (!g_mainWindow)
        return;
    g_mainWindow->zoomCentre = RegionEditing::zoomCentre(x, y, g_mainWindow->zoomOffset[0],
                                                         g_mainWindow->zoomOffset[1], g_mainWindow->zoomFactor,
                                                         imageWidth, imageHeight, width(), height());
}

ROIInterface *CammerWidget::findSelectedRoi() const
{
    if (!editSingleton)
        return nullptr;
    const int g = editGroup();
    if (g >= editSingleton->shapes.size() || selectedRoi < 0 || selectedRoi >= editSingleton->shapes[g].size())
        return nullptr;
    return editSingleton->shapes[g][selectedRoi];
}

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
    MoJuWizard *window = g_mainWindow;
    const QPoint pos = event->pos();
    if (shownAlone()) {
        window->lastPanPoint[0] = pos.x();
        window->lastPanPoint[1] = pos.y();
        mapToZoomCentre(pos.x(), pos.y());
    }
    if (window && window->selectedCamera == g_cameraCount) {
        emit click(cameraIndex);
        return;
    }
    if (g_imageSource != 0 || !window || !editSingleton || pixelCount <= 0) {
        setCursor(Qt::ArrowCursor);
        return;
    }
    ensureEditLists();
    editState = 0;
    touchDown = true;
    const QPoint p = imagePointAt(pos);

    if (window->copyAreaPending) {
        window->copyAreaPending = false;
        SlotCopyArea(p);
        return;
    }

    const int g = editGroup();
    switch (window->drawTool) {
    case 0: {
        ROIInterface *selected = findSelectedRoi();
        if (selected) {
            int handle = -1;
            const bool onHandle = selected->handleAt(p, handle);
            if (onHandle || selected->contains(p)) {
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
    case 2:
        setCursor(Qt::CrossCursor);
        dragStart = dragCurrent = p;
        editState = 1;
        polygonActive = true;
        if (!window->freehandDraw) {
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
    case 1:
    case 4:
        setCursor(Qt::CrossCursor);
        dragStart = dragCurrent = p;
        delete newShape;
        newShape = createROIShape(window->drawTool == 4 ? 4 : 1);
        newShape->setTopLeft(p);
        newShape->setBottomRight(p);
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
    MoJuWizard *window = g_mainWindow;
    const QPoint pos = event->pos();
    if (!window)
        return;
    if (g_imageSource != 0) {
        // Outside region editing a finger drag pans the zoomed camera.
        if (shownAlone() && (event->buttons() & Qt::LeftButton))
            window->panBy(pos.x(), pos.y());
        return;
    }
    if (!editSingleton || pixelCount <= 0)
        return;
    if (shownAlone())
        mapToZoomCentre(pos.x(), pos.y());
    QPoint p = imagePointAt(pos);
    dragCurrent = p;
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
                clampCoordToImage(x, true, w, h);
                clampCoordToImage(y, false, w, h);
                newShape->setBottomRight(QPoint(x, y));
                newShape->updateGeometry();
            }
            break;
        case 2:
            if (selected) {
                const QPoint d = p - dragStart;
                if (std::abs(d.x()) < 3 && std::abs(d.y()) < 3)
                    break;
                RegionEditing::moveShapeInside(*selected, d.x(), d.y(), w, h);
                dragStart = p;
            }
            break;
        case 3:
            if (selected) {
                selected->dragHandle(handleIndex, dragStart, p);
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
                if (RegionEditing::polygonMoveAllowed(selected->rect(), d.x(), d.y(), w, h)) {
                    selected->moveBy(d.x(), d.y(), w, h);
                    dragStart = p;
                }
            }
        } else if (editState == 3 && touchDown && selected) {
            selected->dragHandle(handleIndex, dragStart, p);
            dragStart = p;
        } else if (editState == 1 && window->freehandDraw && touchDown) {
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
    MoJuWizard *window = g_mainWindow;
    if (g_imageSource != 0 || !window || !editSingleton) {
        touchDown = false;
        return;
    }
    const int g = editGroup();
    if (shapeDragging) {
        if (editState == 1) {
            const int tool = window->drawTool;
            const QRect box = newShape ? newShape->rect().normalized() : QRect();
            window->drawTool = 0;
            editState = 0;
            if ((tool == 1 || tool == 4) && newShape && box.width() >= 11 && box.height() >= 11
                && !warnWhenGroupFull(g)) {
                SaveNewROI();
            } else {
                // Too small, refused or no longer drawing: the shape is not kept.
                delete newShape;
                newShape = nullptr;
            }
        } else if (editState == 5) {
            window->drawTool = 0;
            editState = 0;
            delete newShape;
            newShape = nullptr;
        }
        shapeDragging = false;
    }
    if (editState == 2 || editState == 3) {
        shapeChanged(selectedRoi);
        polygonActive = false;
        editState = 0;
    } else if (polygonActive && editState == 1 && window->freehandDraw && window->drawTool == 2) {
        if (polygonCount < 6) {
            polygonActive = false;
            editState = 0;
            window->drawTool = 0;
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

// The new shape becomes the last region of the edit group, selected, with
// the check of defaultFuncType and the parameters of the region before it
// (or the check's defaults).
static void storeNewRegion(CammerWidget &view, CammerSingleton &set, int g, ROIInterface *shape, int funcType)
{
    const int n = set.shapes[g].size();
    const int G = g * kPerGroup + n;
    shape->updateGeometry();
    view.editMasks[size_t(G)] = shape->mask();
    view.panelAnchor = QPoint(shape->x(), shape->y() - 26);
    set.shapeType[G] = shape->typeId();
    for (ROIInterface *other : set.shapes[g])
        if (other)
            other->setSelected(false);
    shape->setSelected(true);
    set.funcType[G] = funcType;
    set.shapes[g].append(shape);
    if (n > 0) {
        set.paramA[G] = set.paramA[G - 1];
        set.lowerLimit[G] = set.lowerLimit[G - 1];
        set.upperLimit[G] = set.upperLimit[G - 1];
    } else {
        const RegionEditing::RegionParams d = RegionEditing::newRegionDefaults(
            funcType, editParams(), {set.paramA[G], set.lowerLimit[G], set.upperLimit[G]});
        set.paramA[G] = d.paramA;
        set.lowerLimit[G] = d.lower;
        set.upperLimit[G] = d.upper;
    }
    view.roiValues[G] = 0;
    set.outputNo[G] = 0;
    set.regionCount[g] = set.shapes[g].size();
    view.selectedRoi = set.regionCount[g] - 1;
}

void CammerWidget::SaveNewROI()
{
    if (!newShape || !editSingleton)
        return;
    ensureEditLists();
    const int g = editGroup();
    ROIInterface *shape = newShape;
    newShape = nullptr;
    if (editSingleton->shapes[g].size() >= kPerGroup) {
        delete shape;
        showWarning(this, messageText(MSG_AREA_COUNT_LIMIT_REACHED));
        return;
    }
    QRect &box = *shape;
    box = box.normalized();
    storeNewRegion(*this, *editSingleton, g, shape, defaultFuncType());
}

void CammerWidget::SavePolygon()
{
    MoJuWizard *window = g_mainWindow;
    if (!window || !editSingleton || editState != 1 || window->drawTool != 2)
        return;
    polygonActive = false;
    editState = 0;
    window->drawTool = 0;
    ensureEditLists();
    const int g = editGroup();
    if (warnWhenGroupFull(g))
        return;
    if (polygonCount < 3)
        return;
    const int count = std::min(polygonCount, kFreehandLimit);
    auto *shape = new RePolygon(count, polygonPoints.data());
    storeNewRegion(*this, *editSingleton, g, shape, defaultFuncType());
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
    if (source < 0 || source >= count)
        source = lastSelectedRoi >= 0 && lastSelectedRoi < count ? lastSelectedRoi : count - 1;
    const ROIInterface *from = set.shapes[g][source];
    ROIInterface *copy = createROIShape(from->typeId());
    QJsonObject json;
    from->toJson(json);
    copy->fromJson(json);
    copy->updateGeometry();
    const QPoint centre = from->rect().center();
    RegionEditing::moveShapeInside(*copy, point.x() - centre.x(), point.y() - centre.y(), imageWidth, imageHeight);

    const int S = g * kPerGroup + source;
    const int G = g * kPerGroup + count;
    editMasks[size_t(G)] = copy->mask();
    set.shapeType[G] = set.shapeType[S];
    set.paramA[G] = set.paramA[S];
    set.lowerLimit[G] = set.lowerLimit[S];
    set.upperLimit[G] = set.upperLimit[S];
    set.funcType[G] = set.funcType[S];
    set.outputNo[G] = set.outputNo[S];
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
    if (g_mainWindow)
        g_mainWindow->drawTool = 0;
    polygonCount = 0;
    if (ROIInterface *selected = findSelectedRoi())
        selected->setSelected(false);
    selectedRoi = -1;
    RefreshRegionControls();
}

void CammerWidget::ResetEditMasks()
{
    const int groups = std::clamp(g_detectGroupCount, 0, CammerSingleton::kGroups);
    for (int g = 0; g < groups; ++g)
        for (int i = 0; i < kPerGroup; ++i)
            editMasks[size_t(g * kPerGroup + i)] = liveMasks[size_t(g * kPerGroup + i)];
}

void CammerWidget::CommitEditMasks()
{
    const SysParams &p = editParams();
    const int groups = std::clamp(g_detectGroupCount, 0, CammerSingleton::kGroups);
    for (int g = 0; g < groups; ++g) {
        if (p.syncCavityWithProduct) {
            // Groups the station copy derives from their source group.
            if (p.machineType == 0 && p.detectGroupEnabled[0] && g % 2 == 1)
                continue;
            if ((p.machineType == 1 || p.machineType == 2) && g >= 2)
                continue;
        }
        for (int i = 0; i < kPerGroup; ++i)
            liveMasks[size_t(g * kPerGroup + i)] = editMasks[size_t(g * kPerGroup + i)];
    }
}

void CammerWidget::CopyPara()
{
    if (!liveSingleton)
        return;
    RegionEditing::copyStationRegions(*liveSingleton, liveMasks, editParams().machineType);
}
