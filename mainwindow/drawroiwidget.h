#pragma once
// The region editing panel: page 1 of the side menu while the main window is
// in NG review (show mode 2) or area adjusting (show mode 3). It chooses what
// the selected camera view shows (templates, the live picture, the latest NG
// frames, saved OK or NG pictures), the camera and the group, and carries
// the region tools and the template management, all of them kept by the
// region-editing session. Edits stay in the views' edit copies until
// SlotSaveData.

#include <QImage>
#include <QString>
#include <QWidget>

class ComboBox;
class CammerWidget;
class QPushButton;
class RegionEditSession;
struct SysParams;

// The group the panel edits when editing starts on `current`: a group the
// operator may edit under the machine type, the station mode and the
// groups that follow other groups. `reviewMode` (NG review) keeps the group.
int editableGroup(const SysParams &params, int current, int detectGroupCount, bool reviewMode);

// The note on groups that follow other groups is still to be shown (once
// per run).
extern bool g_syncNoteDue;

class DrawROIWidget : public QWidget
{
    Q_OBJECT
public:
    explicit DrawROIWidget(RegionEditSession &session, QWidget *parent = nullptr);
    RegionEditSession &editSession() const { return m_session; }

    // Prepares the panel when the main window enters area adjusting or NG
    // review; the caller sets the show mode afterwards.
    void openPanel();
    // An evaluation in NG review came out OK: the panel closes, nothing saved.
    void closeReview();
    void SetSourceIndex(int index);

    ComboBox *sourceCombo = nullptr;
    ComboBox *cameraCombo = nullptr;
    ComboBox *detectCombo = nullptr;
    QPushButton *returnButton = nullptr;
    QPushButton *noCheckCurButton = nullptr;
    QPushButton *addTempButton = nullptr;
    QPushButton *autoChangeButton = nullptr;
    QPushButton *drawRectButton = nullptr;
    QPushButton *drawCircleButton = nullptr;
    QPushButton *drawPolygonButton = nullptr;
    QPushButton *drawHandButton = nullptr;
    QPushButton *copyAreaButton = nullptr;
    QPushButton *deleteRoiButton = nullptr;
    QPushButton *deleteAllRoiButton = nullptr;
    QPushButton *tempLastButton = nullptr;
    QPushButton *tempNextButton = nullptr;
    QPushButton *tempDeleteCurButton = nullptr;
    QPushButton *reCheckButton = nullptr;

    // Saved OK or NG pictures on display (the record paging fills them).
    QString recordFileName;
    QImage recordImage;
    int recordCamera = 0;
    int recordGroup = 0;
    int recordCount = 0;
    // 0 NG pictures, 1 OK pictures.
    int recordKind = 0;
    // 0 = newest.
    int recordIndex = 0;

signals:
    void recentNgImg(QString imgInfo);

public slots:
    void SlotShowHide();
    void SlotReturn();
    void SlotChangeSource(int source);
    void SlotChangeCamera(int camera);
    void SlotChangeDetect(int group);
    void SlotChangeOp();
    void SlotCopyArea();
    void SlotDrawHand();
    void SlotDrawRect();
    void SlotDrawCircle();
    void SlotDrawPloygn();
    void SlotDeleteROI();
    void SlotDeleteAllROI();
    void SlotTempLast();
    void SlotTempNext();
    void SlotTempList(int n);
    void SlotTempDeleteCur();
    void SlotTempDeleteAll();
    void SlotNoCheckCur();
    void SlotAddTemp();
    void SlotReCheck();
    void privateSlotReCheck();
    // After the re-check's evaluation: the selection moves to a camera
    // still NG, or the review has ended.
    void followRecheck();
    void SlotHelp();
    void SlotAutoChange();
    void SlotTimerAutoC();
    void SlotChangePage();
    void SlotSaveData();
    void LoadPic();
    void GetTempTIme(int c, int d, int n);

private:
    RegionEditSession &m_session;
    // The view of the selected camera when one single valid camera is
    // selected, else null.
    CammerWidget *selectedView() const;
    bool startDrawing(int tool);
    // Shows template templateIndex of the edit group on the selected view.
    void showTemplate();
    // Steps from the slot on display to the next used slot (step +1 or -1).
    void stepTemplate(int step);
    // The latest NG frame recentFrameIndex of the edit group on the
    // selected view; the caption only when the source was just chosen.
    void showRecentFrame(bool announce);
    void stepRecentFrame(int step);
    // "NG记录共…" / "OK记录共…" of the saved pictures on display.
    QString recordCaption() const;
    // Pages the saved pictures (wrapping) or jumps to one; nothing while
    // the folder is empty.
    void stepRecord(int step);
    void showRecord(int index);
    bool confirm(const QString &text);
    void warn(const QString &text);
};
