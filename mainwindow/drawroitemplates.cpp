// Template management of the region editing panel: showing and paging the
// templates of the edited group, deleting one or all of them, adding the
// NG frame on display as a new template.

#include "mainwindow/drawroiwidget.h"

#include "app/appglobals.h"
#include "app/messagetable.h"
#include "app/params/sysparams.h"
#include "inspection/cammerdetector.h"
#include "inspection/imageutils.h"
#include "inspection/regioneditsession.h"
#include "machineio/controlport.h"
#include "machineio/publish/communicatemanager.h"
#include "mainwindow/cameratitle.h"
#include "mainwindow/cammerwidget.h"
#include "mainwindow/imagepickform.h"
#include "mainwindow/mojuwizard.h"
#include "uikit/inputbox.h"

#include <QDir>
#include <QFile>

#include <cstring>

namespace {

using Session = RegionEditSession;

// The bounds test made before templates[g][n] and templateValid[g][n] are touched. It accepts an
// empty slot as well as a used one, so callers that need an image must also check that
// templateValid is 1.
bool slotUsable(const CammerWidget *view, int g, int n)
{
    return view && g >= 0 && g < g_detectGroupCount && g < 8 && n >= 0 && n < g_maxTemplateCount
           && size_t(n) < view->templates[g].size() && size_t(n) < view->templateValid[g].size();
}

} // namespace

void DrawROIWidget::GetTempTIme(int c, int d, int n)
{
    updateTemplateTimeText(c, d, n);
}

// Loads the slot at the view's templateIndex into the display frame, then brings the gray frame,
// the caption and the painted view into line with it. Callers set templateIndex first; with an
// unusable slot nothing changes.
void DrawROIWidget::showTemplate()
{
    CammerWidget *view = selectedView();
    if (!view)
        return;
    const int g = m_session.editDetect();
    const int n = view->templateIndex;
    if (!slotUsable(view, g, n))
        return;
    const std::vector<uint8_t> &image = view->templates[g][size_t(n)];
    // The display frame decides the length copied. A template shorter than that is not copied, as
    // reading it would run past its end, and the picture shown before stays.
    if (image.size() >= view->displayFrame.size() && !view->displayFrame.empty())
        std::memcpy(view->displayFrame.data(), image.data(), view->displayFrame.size());
    GetTempTIme(m_session.selectedCamera(), g, n);
    // The gray frame is computed from the display frame, so this has to follow the copy above;
    // done earlier, it would describe the previous picture.
    if (view->colorOutput && view->grayFrame.size() >= size_t(view->pixelCount) && view->pixelCount > 0) {
        if (g_grayChannel)
            rgb32ToGray(view->grayFrame.data(), view->displayFrame.data(), view->imageWidth, view->imageHeight);
        else
            rgb32ToHue(view->grayFrame.data(), view->displayFrame.data(), view->imageWidth, view->imageHeight);
    }
    // Without templates the caption reads 0 / 0, although templateIndex still names a slot.
    const int count = view->templateCount[g];
    emit recentNgImg(tr("模板数 %1 / %2   %3").arg(count > 0 ? n + 1 : 0).arg(count).arg(g_templateTimeText));
    view->update();
}

// Moves to the nearest used slot in the direction of the step, wrapping at both ends. With 5 slots
// of which 0 and 3 are used, +1 from 3 visits 4 and stops at 0, and -1 from 0 visits 4 and stops
// at 3. The circle ends on the starting slot, so a sole template is shown again; if no slot is
// used, index and picture stay.
void DrawROIWidget::stepTemplate(int step)
{
    CammerWidget *view = selectedView();
    const int g = m_session.editDetect();
    if (!view || !slotUsable(view, g, view->templateIndex))
        return;
    const int slotCount = std::min<int>(g_maxTemplateCount, int(view->templateValid[g].size()));
    int n = view->templateIndex;
    for (int visited = 0; visited < slotCount; ++visited) {
        // Adding slotCount keeps the sum from going negative at slot 0, where the remainder would
        // be negative too. slotCount is at least 1 here, because slotUsable has accepted a slot.
        n = (n + step + slotCount) % slotCount;
        if (view->templateValid[g][size_t(n)] == 1) {
            view->templateIndex = n;
            showTemplate();
            return;
        }
    }
}

void DrawROIWidget::showRecentFrame(bool announce)
{
    CammerWidget *view = selectedView();
    const int g = m_session.editDetect();
    if (!view || g < 0 || g >= 8)
        return;
    const int k = view->recentFrameIndex;
    // An index outside the kept frames, or a frame shorter than the display frame, leaves the
    // picture as it was; the caption and the repaint still follow.
    if (k >= 0 && size_t(k) < view->recentFrames[g].size()) {
        const std::vector<uint8_t> &frame = view->recentFrames[g][size_t(k)];
        if (frame.size() >= view->displayFrame.size() && !view->displayFrame.empty())
            std::memcpy(view->displayFrame.data(), frame.data(), view->displayFrame.size());
    }
    if (announce) {
        const int type = g_liveParams ? g_liveParams->machineType : 0;
        // Indexed by group, hence the g < 4 test below; groups beyond the named ones get an empty
        // name.
        static const int twoStation[] = {MSG_LEFT_PRODUCT, MSG_LEFT_MOLD_CAVITY, MSG_RIGHT_PRODUCT,
                                         MSG_RIGHT_MOLD_CAVITY};
        QString name;
        if (type == 1 || type == 2)
            name = g < 4 ? messageText(twoStation[g]) : QString();
        else
            name = g == 0 ? messageText(MSG_PRODUCT) : g == 1 ? messageText(MSG_MOLD) : QString();
        const int shown = std::min(view->recentFrameCount[g], 3);
        // The page number is fixed at 1 because the caption is asked for only by SlotChangeSource,
        // which has just set the frame index to 0. Paging passes announce as false and leaves the
        // caption alone.
        emit recentNgImg(messageText(MSG_RECENT_NG_PAGE).arg(name).arg(1).arg(shown));
    }
    view->update();
}

void DrawROIWidget::stepRecentFrame(int step)
{
    CammerWidget *view = selectedView();
    const int g = m_session.editDetect();
    if (!view || g < 0 || g >= 8)
        return;
    const int shown = std::min(view->recentFrameCount[g], 3);
    // Wraps within at most three frames: with 3 shown, -1 from index 0 gives (0 - 1 + 3) % 3 = 2.
    // With none shown the index is set to 0, which also avoids a remainder by zero.
    view->recentFrameIndex = shown <= 0 ? 0 : (view->recentFrameIndex + step + shown) % shown;
    showRecentFrame(false);
}

// What "previous" means follows from the source on display: a template slot, a recent NG frame or
// a saved picture. Under the live source or none the press does nothing.
void DrawROIWidget::SlotTempLast()
{
    const Session::ImageSource source = m_session.imageSource();
    if (source == Session::TemplateSource)
        stepTemplate(-1);
    else if (source == Session::LatestNgSource)
        stepRecentFrame(-1);
    else if (source == Session::SavedOkSource || source == Session::SavedNgSource)
        stepRecord(-1);
}

void DrawROIWidget::SlotTempNext()
{
    const Session::ImageSource source = m_session.imageSource();
    if (source == Session::TemplateSource)
        stepTemplate(+1);
    else if (source == Session::LatestNgSource)
        stepRecentFrame(+1);
    else if (source == Session::SavedOkSource || source == Session::SavedNgSource)
        stepRecord(+1);
}

void DrawROIWidget::SlotTempList(int n)
{
    CammerWidget *view = selectedView();
    const Session::ImageSource source = m_session.imageSource();
    if (source == Session::TemplateSource) {
        // The picker lists the templates in slot order and its rows carry
        // the slot numbers, so the row is the slot.
        if (!view || n < 0 || n >= g_maxTemplateCount)
            return;
        view->templateIndex = n;
        showTemplate();
    } else if (source == Session::SavedOkSource || source == Session::SavedNgSource) {
        // The row is not checked here: LoadPic lists the folder again and clamps the index to the
        // pictures it finds.
        showRecord(n);
    } else if (view) {
        view->update();
    }
}

void DrawROIWidget::SlotTempDeleteCur()
{
    // Deleting a template asks the operator's login and writes the operator record, the window's.
    MoJuWizard *w = g_mainWindow;
    CammerWidget *view = selectedView();
    if (!w || !view)
        return;
    // Slot 0 cannot be deleted singly; the operator is told to sample again instead.
    if (view->templateIndex == 0) {
        warn(messageText(MSG_FIRST_TEMPLATE_NEEDS_RESAMPLE));
        return;
    }
    if (!confirm(messageText(MSG_CONFIRM_DELETE_CURRENT_TEMPLATE)))
        return;
    // The confirm box runs its own event loop, in which the selected camera or slot can change.
    // View, group and slot are therefore read again and tested before anything is deleted.
    view = selectedView();
    const int g = m_session.editDetect();
    const int n = view ? view->templateIndex : -1;
    // Only a slot that holds an image is taken off, so the count stays the
    // number of used slots.
    if (!view || n <= 0 || !slotUsable(view, g, n) || view->templateValid[g][size_t(n)] != 1)
        return;
    view->templateValid[g][size_t(n)] = 0;
    view->templateCount[g] = std::max(0, view->templateCount[g] - 1);
    m_session.markRetrain(m_session.selectedCamera());
    QFile::remove(view->templateFileName(g, n));
    // Steps on only after the slot is marked empty, so the search cannot stop on it again. The
    // step moves templateIndex but not n, and the record below still names the deleted slot.
    stepTemplate(+1);
    w->InsertRecord(messageText(MSG_REC_TEMPLATE_DELETED).arg(m_session.selectedCamera() + 1).arg(n + 1));
}

void DrawROIWidget::SlotTempDeleteAll()
{
    // Deleting the templates asks the operator's login and writes the operator record, the window's.
    MoJuWizard *w = g_mainWindow;
    if (!w)
        return;
    for (int c = 0; c < g_cameraCount && c < 8; ++c) {
        CammerWidget *view = w->cameraView(c);
        if (!view)
            continue;
        // Empties each group of each camera in memory and on disk, and marks the camera so that
        // its references are trained again at the next retrainMarked.
        for (int g = 0; g < g_detectGroupCount && g < 8; ++g) {
            // Slot 0 stays in memory until re-sampling, if it held one.
            view->templateCount[g] = view->templateValid[g].empty() ? 0 : view->templateValid[g][0];
            view->templateIndex = 0;
            m_session.markRetrain(c);
            for (size_t n = 1; n < view->templateValid[g].size(); ++n)
                view->templateValid[g][n] = 0;
            // Folder names count camera and group from 1: camera 0 with group 1 is ./cammer12.
            // Files are chosen by the start of their name alone, whatever the valid flags say.
            QDir folder(QStringLiteral("./cammer%1%2").arg(c + 1).arg(g + 1));
            for (const QString &name : folder.entryList({QStringLiteral("template*")}, QDir::Files))
                folder.remove(name);
        }
    }
    w->InsertRecord(messageText(MSG_REC_ALL_TEMPLATES_DELETED));
}

// Adds the frame on display to the templates: checks and login first, then the confirmation, a
// second check of the state, and only then the new slot. In the live review the training and the
// re-check start at once; for a recent NG frame the camera is just marked for training.
void DrawROIWidget::SlotAddTemp()
{
    // The frame under review is the cycle's and its views the window's.
    MoJuWizard *w = g_mainWindow;
    if (!w || !g_liveParams)
        return;
    const SysParams &p = *g_liveParams;
    if (w->imagePicker() && w->imagePicker()->isVisible())
        w->imagePicker()->hide();
    const bool liveReview = w->cycle()->showMode() == ShowNgReview && m_session.imageSource() == Session::LiveSource;
    if (liveReview) {
        // selectedView gives null while all cameras are shown, so the operator must first pick one
        // camera, and one whose verdict is NG.
        CammerWidget *view = selectedView();
        if (!view || view->cameraOk) {
            warn(messageText(MSG_SWITCH_TO_ALARM_CAMERA_FIRST));
            return;
        }
        if (!g_input1Released && p.safetyDoorClearsAlarm) {
            warn(messageText(MSG_OPEN_DOOR_TO_CLEAR_ALARM));
            return;
        }
    }
    if (g_maxTemplateCount <= 1) {
        warn(messageText(MSG_WARN_MAX_TEMPLATES_ONE));
        return;
    }
    // With this password option set and passwordEnabled off, the login box is put up each time;
    // otherwise CheckOperator decides. Both ways need a level above 0.
    if (p.passwordForAddTemplate && !p.passwordEnabled) {
        inputbox box(1, nullptr);
        if (box.exec() != 1 || w->accessLevel() <= 0)
            return;
    } else if (w->CheckOperator() <= 0) {
        return;
    }
    // The live review picture belongs to the group the cycle is inspecting, which need not be the
    // group chosen for editing.
    const int g = liveReview ? w->cycle()->currentDetect() : m_session.editDetect();
    if (!confirm(messageText(MSG_CONFIRM_ADD_TO_TEMPLATES)))
        return;
    CammerWidget *view = selectedView();
    const Session::ImageSource shown = m_session.imageSource();
    // Tested after the login and confirm boxes, since mode and source can change while they are
    // open. The live picture counts only in the NG review, a recent NG frame there or during area
    // adjusting.
    const bool sourceFits = w->cycle()->showMode() == ShowNgReview
                                ? (shown == Session::LiveSource || shown == Session::LatestNgSource)
                                : (w->cycle()->showMode() == ShowAreaAdjusting && shown == Session::LatestNgSource);
    if (!view || !sourceFits || g < 0 || g >= g_detectGroupCount || g >= 8)
        return;
    const int camera = m_session.selectedCamera();
    w->InsertRecord(messageText(MSG_REC_TEMPLATE_ADDED).arg(camera + 1));
    const int level = w->accessLevel();
    const QString levelText = messageText(level == 2   ? MSG_USER_ADVANCED
                                          : level == 1 ? MSG_USER_PRIMARY
                                                       : MSG_USER_NOT_LOGGED_IN);
    // The third argument tells the operations apart: 1 for an added template, while SlotNoCheckCur
    // sends 0 and SlotReCheck 2.
    CommunicateManager::instance()->onAlarmOperate(quint32(camera), quint32(g), 1, levelText);

    const int n = view->TakeNewTemplateSlot(g);
    if (!slotUsable(view, g, n))
        return;
    const std::vector<uint8_t> *frame = nullptr;
    if (m_session.imageSource() == Session::LiveSource) {
        frame = &view->inspectedFrame();
    } else {
        const int e = m_session.editDetect();
        const int k = view->recentFrameIndex;
        if (e >= 0 && e < 8 && k >= 0 && size_t(k) < view->recentFrames[e].size())
            frame = &view->recentFrames[e][size_t(k)];
    }
    std::vector<uint8_t> &target = view->templates[g][size_t(n)];
    // Both buffers must hold frameBytes, otherwise the copy would read or write past an end. The
    // copy comes before SaveTemplateImage so that the new picture is in memory when the slot is
    // saved.
    if (frame && frame->size() >= size_t(view->frameBytes) && target.size() >= size_t(view->frameBytes))
        std::memcpy(target.data(), frame->data(), size_t(view->frameBytes));
    view->SaveTemplateImage(g, n);
    if (m_session.imageSource() == Session::LiveSource) {
        // Trained aside; the re-check below waits for it.
        w->requestReferences(camera, w->cycle()->currentDetect(), TrainStep);
        view->ngHandled[g] = true;
        w->cycle()->ngFrameAddedAsTemplate(camera);
        privateSlotReCheck();
    } else {
        // No training yet: SlotSaveData passes the marked cameras to retrainMarked, for instance
        // when the panel is closed.
        m_session.markRetrain(camera);
    }
}
