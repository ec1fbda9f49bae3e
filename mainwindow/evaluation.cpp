// One detection group on one camera: the raw-frame save, the completion of a
// re-sampling, or alignment, compensation and inspection, its results handed
// back to the cycle (which withholds what an NG camera must); then the
// report tables.

#include "mainwindow/mojuwizard.h"

#include "app/params/sysparams.h"
#include "inspection/cammerdetector.h"
#include "inspection/deferredinspectionsink.h"
#include "inspection/referencebuilds.h"
#include "inspection/cammersingleton.h"
#include "machineio/controlport.h"
#include "mainwindow/camerareportform.h"
#include "mainwindow/camerawgtbox.h"
#include "mainwindow/cammerwidget.h"
#include "records/temperaturechartdata.h"

#include <QDateTime>
#include <QDebug>
#include <QImage>

#include <cstring>
#include <exception>
#include <memory>
#include <utility>
#include <vector>

bool MoJuWizard::evaluateInOrder(int c, int g, CameraResult *result)
{
    CammerWidget *view = beginEvaluation(c, g);
    if (!view)
        return false;
    if (m_cycle->runState() == 2) {
        completeResampling(view, g);
    } else {
        // 4., 5.
        evaluateFront(view, g);
        showInspected(view);
        setResultCamera(c);
        if (view->detector)
            view->detector->inspectGroup(g);
        keepNgFrame(c, g);
    }
    finishEvaluation(view);
    cameraResult(c, g, result);
    return true;
}

CammerWidget *MoJuWizard::beginEvaluation(int c, int g)
{
    CammerWidget *view = cameraView(c);
    if (!view || g < 0 || g > 7)
        return nullptr;
    // The camera's own measurement replaces what a skip left shown.
    view->dropHeldResults();

    // 2. Raw frame kept when asked for.
    if (m_saveRawFrames) {
        const QImage image = frameImage(view->rawFrame.data(), view->imageWidth, view->imageHeight,
                                        view->colorOutput);
        image.save(QStringLiteral("./originalimage/cammer%1%2/template%3.bmp")
                       .arg(c + 1)
                       .arg(g + 1)
                       .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss-zzz"))),
                   "BMP");
    }
    return view;
}

void MoJuWizard::completeResampling(CammerWidget *view, int g)
{
    const SysParams *p = g_liveParams;
    // 3. Re-sampling: the current frame becomes the group's template.
    if (!view->resampled[g])
        return;
    if (p->detectGroupEnabled[g])
        view->SaveReTrainImage(g);
    view->resampled[g] = false;
    view->cameraOk = true;
    bool more = false;
    for (int k = 0; k < g_cameraCount && !more; ++k)
        for (int gg = 0; gg < g_detectGroupCount && gg < 8; ++gg)
            if (m_cameraViews[k] && p->detectGroupEnabled[gg] && m_cameraViews[k]->resampled[gg])
                more = true;
    if (!more) {
        m_cycle->resamplingEnded();
        // The operator checks the regions on the new templates in the
        // region editing panel; its return ends it.
        CheckArea(true);
    }
}

void MoJuWizard::evaluateFront(CammerWidget *view, int g)
{
    if (view->detector) {
        view->detector->alignFrame(g);
        view->detector->compensatePosition();
    }
}

void MoJuWizard::showInspected(CammerWidget *view)
{
    // 5. Display copy, on the GUI thread, which paints it (the inspected
    // frame: the compensated one, or where the frame stayed when a step was
    // off).
    const std::vector<uint8_t> &source = g_simulateMode ? view->inspectedFrame() : view->rawFrame;
    if (view->displayFrame.size() >= size_t(view->frameBytes) && source.size() >= size_t(view->frameBytes))
        std::memcpy(view->displayFrame.data(), source.data(), size_t(view->frameBytes));
}

void MoJuWizard::setResultCamera(int c)
{
    ResultRecord record = TemperatureChartData::instance()->currentRecord();
    record.camera = c;
    TemperatureChartData::instance()->setCurrentRecord(record);
}

void MoJuWizard::keepNgFrame(int c, int g)
{
    CammerWidget *view = m_cameraViews[c];
    const int parity = g % 2;
    if (view->cameraOk)
        return;
    // 8.3 The latest NG frames of the group (what an NG camera withholds is
    // the cycle's, once the results are back).
    if (m_cycle->pictureState(c, g) == PictureWanted && m_cycle->recheckLeft(parity) == 0 && view->recentFrames[g].size() == 3) {
        std::vector<uint8_t> &slot = view->recentFrames[g][size_t(view->recentFrameCount[g] % 3)];
        slot = view->inspectedFrame();
        ++view->recentFrameCount[g];
    }
}

void MoJuWizard::finishEvaluation(CammerWidget *view)
{
    if (m_editSession.showsLive())
        view->update();
}

namespace {

// A camera whose driver may be asked for temperatures in this group is
// evaluated on the GUI thread: the drivers answer there only.
bool asksDriver(const CammerWidget *view, int g)
{
    if (view->isThermal)
        return true;
    const CammerSingleton *regions = view->liveSingleton;
    if (!regions)
        return false;
    const int count = qMin(regions->regionCount[g], 50);
    for (int i = 0; i < count; ++i)
        if (regions->funcType[g * 50 + i] == FUNC_TEMPERATURE)
            return true;
    return false;
}

} // namespace

// Each engine hands its results to a sink of its own, which starts from the
// record step 6 would give it.
struct MoJuWizard::AsideRun {
    std::vector<CammerWidget *> views;
    std::vector<std::unique_ptr<DeferredInspectionSink>> sinks;
    ResultRecord base;
    int currentGroup = 0;
};

void MoJuWizard::groupStarting(const QList<int> &cameras, int)
{
    auto run = std::make_shared<AsideRun>();
    run->views.resize(size_t(cameras.size()), nullptr);
    run->sinks.resize(size_t(cameras.size()));
    // A nested evaluation (an event loop inside a driver call) has its own.
    m_outerAside.push_back(std::exchange(m_aside, run));
}

void MoJuWizard::groupFinished(int)
{
    m_aside = m_outerAside.back();
    m_outerAside.pop_back();
}

// 1., 2. in camera order.
bool MoJuWizard::beginAside(int slot, int camera, int group)
{
    CammerWidget *view = beginEvaluation(camera, group);
    m_aside->views[size_t(slot)] = view;
    return view != nullptr;
}

void MoJuWizard::startAside(int)
{
    startGrayChannel();  // taken once, before any worker reads it
    m_aside->currentGroup = InspectionSink::instance()->currentGroup();
    m_aside->base = TemperatureChartData::instance()->currentRecord();
}

bool MoJuWizard::needsCallingThread(int slot, int, int group)
{
    return asksDriver(m_aside->views[size_t(slot)], group);
}

bool MoJuWizard::alignsFrames(int slot, int, int group)
{
    const CammerWidget *view = m_aside->views[size_t(slot)];
    return view && view->detector && view->detector->alignsFrames(group);
}

void MoJuWizard::prepareAside(int slot, int camera, int, bool callingThread)
{
    ResultRecord start = m_aside->base;
    start.camera = camera;
    m_aside->sinks[size_t(slot)].reset(new DeferredInspectionSink(
        start, m_aside->currentGroup, callingThread ? InspectionSink::instance() : nullptr));
}

// 4. to 7. side by side.
void MoJuWizard::evaluateAside(int slot, int, int g)
{
    CammerWidget *view = m_aside->views[size_t(slot)];
    if (view->detector)
        view->detector->sink = m_aside->sinks[size_t(slot)].get();
    try {
        evaluateFront(view, g);
        if (view->detector)
            view->detector->inspectGroup(g);
    } catch (const std::exception &e) {
        qWarning() << "相机检测异常:" << view->cameraIndex << e.what();
    }
    if (view->detector)
        view->detector->sink = nullptr;
}

// 6. to 9. in camera order, with everything handed on as one evaluation
// after the other hands it.
CameraResult MoJuWizard::handOnAside(int slot, int camera, int g)
{
    CammerWidget *view = m_aside->views[size_t(slot)];
    showInspected(view);
    setResultCamera(camera);
    m_aside->sinks[size_t(slot)]->replay(InspectionSink::instance());
    keepNgFrame(camera, g);
    finishEvaluation(view);
    CameraResult result;
    cameraResult(camera, g, &result);
    return result;
}

void MoJuWizard::retrainStep(int camera, int group, RetrainStep step)
{
    switch (step) {
    case RetrainStep::Locator: requestReferences(camera, group, LocatorStep); break;
    case RetrainStep::AlignReference: requestReferences(camera, group, AlignStep); break;
    case RetrainStep::Train: requestReferences(camera, group, TrainStep); break;
    }
}

void MoJuWizard::requestReferences(int camera, int group, unsigned steps)
{
    CammerWidget *view = cameraView(camera);
    if (view && view->detector)
        m_references->request(camera, group, steps);
}

bool MoJuWizard::referencesPending(int camera, int group) const
{
    return m_references->pending(camera, group);
}

void MoJuWizard::requestAllReferences()
{
    for (int c = 0; c < g_cameraCount && c < 8; ++c)
        for (int g = 0; g < 8; ++g)
            if (g_liveParams->detectGroupEnabled[g])
                requestReferences(c, g, AllReferenceSteps);
}

void MoJuWizard::UpdateReportForms()
{
    const int g = m_cycle->currentDetect();
    for (int c = 0; c < g_cameraCount; ++c) {
        CammerWidget *view = m_cameraViews[c];
        if (!view || !view->liveSingleton || !m_cameraBox)
            continue;
        CameraWgt_DataWidget *panel = m_cameraBox->panel(c);
        auto *form = panel ? panel->findChild<CameraReportForm *>(QStringLiteral("CameraReportForm")) : nullptr;
        if (!form)
            continue;
        form->setRows(reportRowsFor(*view, g));
    }
}
