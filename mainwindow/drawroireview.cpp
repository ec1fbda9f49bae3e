// The editing panel's save of region edits and the NG review's actions:
// re-check, skip the mould, the live and template toggle, and the saved OK
// and NG pictures.

#include "mainwindow/drawroiwidget.h"

#include "app/appglobals.h"
#include "app/messagetable.h"
#include "app/params/parametermanager.h"
#include "app/params/sysparams.h"
#include "app/picturefiles.h"
#include "app/picturesize.h"
#include "inspection/cammersingleton.h"
#include "inspection/regionchangelog.h"
#include "inspection/regioneditsession.h"
#include "inspection/regionsave.h"
#include "machineio/controlport.h"
#include "machineio/publish/communicatemanager.h"
#include "mainwindow/cammerwidget.h"
#include "mainwindow/imagepickform.h"
#include "uikit/buttons.h"
#include "mainwindow/mojuwizard.h"
#include "uikit/inputbox.h"
#include "uikit/messagebox.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>

#include <memory>

namespace {

QString levelText(int level)
{
    return messageText(level == 2 ? MSG_USER_ADVANCED : level == 1 ? MSG_USER_PRIMARY : MSG_USER_NOT_LOGGED_IN);
}

CammerWidget *viewAt(MoJuWizard *w, int camera)
{
    if (!w || camera < 0 || camera >= g_cameraCount || camera >= 8)
        return nullptr;
    return w->cameraView(camera);
}

// A save held up by the file this long tells the operator it waits.
constexpr int kSaveWaitNoteMs = 1000;

// The notes of the region saves, shown without blocking: their answer
// comes while the operator goes on working. A save that waits or was not
// made is a warning; a save made is told in a notice box, never under the
// warning's triangle. One of the two at a time.
QPointer<Warnbox> g_regionSaveWarning;
QPointer<tipbox> g_regionSaveNotice;

void showRegionSaveWarning(const QString &text)
{
    if (g_regionSaveNotice)
        g_regionSaveNotice->hide();
    if (!g_regionSaveWarning)
        g_regionSaveWarning = new Warnbox(nullptr);
    g_regionSaveWarning->setText(text);
    g_regionSaveWarning->show();
    g_regionSaveWarning->raise();
}

void showRegionSaveDone()
{
    if (g_regionSaveWarning)
        g_regionSaveWarning->hide();
    if (!g_regionSaveNotice)
        g_regionSaveNotice = new tipbox(1, nullptr, 600, 420);
    g_regionSaveNotice->setText(messageText(MSG_REGION_SAVE_DONE));
    g_regionSaveNotice->show();
    g_regionSaveNotice->raise();
}

// What the operator is told of a save that was not made; empty when none
// of their changes was in it.
QString regionSaveFailure(const RegionSave::Result &result, const QMap<int, QVector<int>> &groups, int machineType)
{
    QStringList lines;
    if (result.outcome == SqlWriteQueue::Outcome::Refused) {
        for (auto it = result.changedGroups.cbegin(); it != result.changedGroups.cend(); ++it) {
            QStringList names;
            for (int g : it.value()) {
                const QString name = regionGroupName(machineType, g);
                names << (name.isEmpty() ? QString::number(g + 1) : name);
            }
            lines << messageText(MSG_REGION_SAVE_CHANGED_ELSEWHERE).arg(it.key() + 1).arg(names.join(QLatin1Char('/')));
        }
        return lines.join(QLatin1Char('\n'));
    }
    QStringList cameras;
    for (auto it = groups.cbegin(); it != groups.cend(); ++it)
        if (!it.value().isEmpty())
            cameras << QString::number(it.key() + 1);
    if (cameras.isEmpty())
        return QString();
    return messageText(MSG_REGION_SAVE_FAILED).arg(cameras.join(QLatin1Char('/')));
}

// What the operator hears of a queued save: that it waits for the file,
// that it was not made, or that it made one that was not (told before).
// The sets are in force already either way.
RegionEditSession::SaveDone regionSaveNotes(int machineType, std::shared_ptr<bool> outstanding,
                                            std::shared_ptr<bool> noted)
{
    return [outstanding, noted, machineType](const RegionSave::Result &result, const QMap<int, QVector<int>> &groups,
                                             bool savesAgain) {
        *outstanding = false;
        MoJuWizard *w = g_mainWindow;  // the operator record
        const QString text = result.written() ? QString() : regionSaveFailure(result, groups, machineType);
        if (!text.isEmpty()) {
            if (w)
                w->InsertRecord(text);
            showRegionSaveWarning(text);
        } else if (result.written() && savesAgain) {
            if (w)
                w->InsertRecord(messageText(MSG_REGION_SAVE_DONE));
            showRegionSaveDone();
        } else if (*noted && g_regionSaveWarning && g_regionSaveWarning->isVisible()) {
            showRegionSaveDone();
        }
    };
}

} // namespace

void DrawROIWidget::SlotSaveData()
{
    if (!g_liveParams)
        return;
    const SysParams &p = *g_liveParams;
    if (m_session.saveDue(g_cameraCount) && confirm(tr("是否保存参数的修改？"))) {
        auto outstanding = std::make_shared<bool>(true);
        auto noted = std::make_shared<bool>(false);
        if (m_session.save(p, g_cameraCount, g_detectGroupCount, ParameterManager::instance()->paramWriteQueue(),
                           regionSaveNotes(p.machineType, outstanding, noted)))
            QTimer::singleShot(kSaveWaitNoteMs, qApp, [outstanding, noted]() {
                if (*outstanding && ParameterManager::instance()->paramWriteQueue().waiting()) {
                    *noted = true;
                    showRegionSaveWarning(messageText(MSG_REGION_SAVE_WAITING));
                }
            });
    }
    m_session.retrainMarked(p, g_cameraCount, g_detectGroupCount);
}

void DrawROIWidget::privateSlotReCheck()
{
    // The re-check is the cycle's, which the window owns.
    MoJuWizard *w = g_mainWindow;
    if (!w || !g_liveParams)
        return;
    SlotSaveData();
    // A streaming camera's new frame may still be on its way; the pass that
    // evaluates it follows up then.
    if (w->cycle()->reviewRecheck())
        followRecheck();
}

void DrawROIWidget::followRecheck()
{
    // The review's show mode is the cycle's; the camera shown is switched by the window.
    MoJuWizard *w = g_mainWindow;
    if (!w)
        return;
    const int c0 = m_session.selectedCamera();
    if (c0 >= 0 && c0 < g_cameraCount && w->cycle()->showMode() == ShowNgReview
        && m_session.imageSource() == RegionEditSession::LiveSource) {
        int chosen = c0;
        for (int k = 0; k < g_cameraCount; ++k) {
            const int c = (c0 + k) % g_cameraCount;
            CammerWidget *v = viewAt(w, c);
            if (v && !v->cameraOk) {
                chosen = c;
                break;
            }
        }
        m_session.setSelectedCamera(chosen);
        w->ChangeCammer();
        const QSignalBlocker block(cameraCombo);
        cameraCombo->setCurrentIndex(chosen);
    }
    if (w->cycle()->showMode() != ShowNgReview)
        m_session.setImageSource(RegionEditSession::NoSource);
}

void DrawROIWidget::SlotReCheck()
{
    // The group under review and the operator's level are the window's.
    MoJuWizard *w = g_mainWindow;
    if (!w)
        return;
    privateSlotReCheck();
    CommunicateManager::instance()->onAlarmOperate(quint32(m_session.selectedCamera()), quint32(w->cycle()->currentDetect()), 2,
                                                   levelText(w->accessLevel()));
}

void DrawROIWidget::SlotNoCheckCur()
{
    // A skip asks the operator's login, tells the cycle and writes the operator record: all the window's.
    MoJuWizard *w = g_mainWindow;
    if (!w || !g_liveParams)
        return;
    const SysParams &p = *g_liveParams;
    const int c = m_session.selectedCamera();
    const int g = w->cycle()->currentDetect();
    if (w->imagePicker() && w->imagePicker()->isVisible())
        w->imagePicker()->hide();
    if (p.passwordForSkipShot && !p.passwordEnabled) {
        inputbox box(1, nullptr);
        if (box.exec() != 1 || w->accessLevel() <= 0)
            return;
    } else if (w->CheckOperator() <= 0) {
        return;
    }
    if (!g_input1Released && p.safetyDoorClearsAlarm) {
        warn(messageText(MSG_OPEN_DOOR_TO_CLEAR_ALARM));
        return;
    }
    if (g < 0 || g >= 8)
        return;
    if (c == g_cameraCount) {
        if (!confirm(messageText(MSG_CONFIRM_SKIP_MOLD_ALL_CAMERAS)))
            return;
        SlotSaveData();
        m_session.setImageSource(RegionEditSession::NoSource);
        // The reset clears the verdicts; the values stay, the NG ones marked
        // skipped.
        for (int i = 0; i < g_cameraCount && i < 8; ++i)
            if (CammerWidget *each = w->cameraView(i))
                each->holdResults(g, !each->cameraOk);
        w->cycle()->skipAllCameras();
        // The tables held the NG values of the evaluation just skipped.
        w->UpdateReportForms();
        w->InsertRecord(messageText(MSG_REC_MOLD_SKIPPED_ALL_CAMERAS));
        CommunicateManager::instance()->onAlarmOperate(quint32(-1), quint32(g), 0, levelText(w->accessLevel()));
        return;
    }
    CammerWidget *view = viewAt(w, c);
    if (!view)
        return;
    if (!view->cameraOk || !w->cycle()->lastCycleNg()) {
        if (!confirm(messageText(MSG_CONFIRM_SKIP_MOLD_CAMERA).arg(c + 1)))
            return;
        view->holdResults(g, true);
        w->cycle()->skipCamera(c);
        w->InsertRecord(messageText(MSG_REC_MOLD_SKIPPED_CAMERA).arg(c + 1));
        CommunicateManager::instance()->onAlarmOperate(quint32(c), quint32(g), 0, levelText(w->accessLevel()));
        privateSlotReCheck();
        // The re-check after a skip ends the review; the tables show its
        // results rather than the skipped NG ones.
        w->UpdateReportForms();
        return;
    }
    warn(messageText(MSG_SWITCH_TO_ALARM_CAMERA_FIRST));
}

void DrawROIWidget::SlotAutoChange()
{
    // Whether the review is still open is the cycle's, which the window owns.
    MoJuWizard *w = g_mainWindow;
    const RegionEditSession::ImageSource source = m_session.imageSource();
    if (!w || w->cycle()->showMode() != ShowNgReview
        || (source != RegionEditSession::TemplateSource && source != RegionEditSession::LiveSource) || !selectedView())
        return;
    if (source == RegionEditSession::LiveSource) {
        sourceCombo->setCurrentIndex(0);
        return;
    }
    sourceCombo->setCurrentIndex(1);
    for (int c = 0; c < g_cameraCount && c < 8; ++c) {
        CammerWidget *v = viewAt(w, c);
        if (v && !v->cameraOk) {
            v->blinkState = 0;
            if (v->alarmTimer)
                v->alarmTimer->start(1000);
        }
    }
}

void DrawROIWidget::LoadPic()
{
    // The picture folders are the window's.
    MoJuWizard *w = g_mainWindow;
    if (!w)
        return;
    const int camera = m_session.selectedCamera();
    const int group = m_session.editDetect();
    recordCamera = camera >= 0 && camera < g_cameraCount ? camera : 0;
    recordGroup = group >= 0 && group < g_detectGroupCount ? group : 0;
    QDir dir = w->pictureFolder(recordCamera, recordGroup, recordKind != 1);
    const QFileInfoList entries = picturesNewestFirst(dir.absolutePath());
    recordCount = entries.size();
    if (recordCount > 0) {
        recordIndex = std::clamp(recordIndex, 0, recordCount - 1);
        const QFileInfo &entry = entries.at(recordIndex);
        recordFileName = entry.completeBaseName();
        QString why;
        recordImage = loadStoredPicture(entry.absoluteFilePath(), PictureKind::Visible, &why);
        if (recordImage.isNull())
            qWarning("Saved picture %s cannot be read: %s", qPrintable(entry.absoluteFilePath()), qPrintable(why));
    } else {
        recordIndex = 0;
        recordFileName.clear();
        recordImage = QImage();
    }
}

// The caption of the saved pictures on display.
QString DrawROIWidget::recordCaption() const
{
    const QString kind = recordKind == 1 ? QStringLiteral("OK") : QStringLiteral("NG");
    if (recordCount == 0)
        return QStringLiteral("%1记录共0张图片").arg(kind);
    return QStringLiteral("%1记录共%2张图片 当前为第%3张 %4").arg(kind).arg(recordCount).arg(recordIndex + 1).arg(recordFileName);
}

void DrawROIWidget::stepRecord(int step)
{
    if (recordCount == 0)
        return;
    recordIndex = (recordIndex + step + recordCount) % recordCount;
    LoadPic();
    emit recentNgImg(recordCaption());
    if (CammerWidget *v = selectedView())
        v->update();
}

void DrawROIWidget::showRecord(int index)
{
    if (recordCount == 0)
        return;
    recordIndex = index;
    LoadPic();
    emit recentNgImg(recordCaption());
    if (CammerWidget *v = selectedView())
        v->update();
}
