#pragma once
// The 60-pixel title bars of a camera panel: the normal title (camera
// caption or camera buttons, frame rate and counters, run status, OK/NG
// field) and the picture-information title of NG review and area adjusting.

#include <QString>
#include <QWidget>

class CameraWgt_DataWidget;
class MultipleBtnGroup;
class QBoxLayout;
class QLabel;

// Modification time "yyyy-MM-dd hh.mm.ss" of the template file named by the
// last updateTemplateTimeText call; empty when that file did not exist.
extern QString g_templateTimeText;
// Sets g_templateTimeText for "./cammer<c+1><d+1>/template<n>.bmp" (the work
// of the editing panel's GetTempTIme).
void updateTemplateTimeText(int camera, int group, int templateNumber);

class CameraWgt_DataWidget_Title : public QWidget
{
    Q_OBJECT
public:
    // Builds nothing unless the parent is a camera panel.
    explicit CameraWgt_DataWidget_Title(QWidget *parent);

    CameraWgt_DataWidget *panel = nullptr;
    QLabel *cameraLabel = nullptr;
    MultipleBtnGroup *cameraButtons = nullptr;
    QLabel *runStatusLabel = nullptr;
    int cameraIndex = -1;

    // Recomputes the texts from the main screen's state.
    virtual void refresh();
    // True shows the camera buttons instead of the caption.
    virtual void setCompact(bool compact);
    virtual QString styleSheet() const;

protected:
    // The label beside the run status and the run status, side by side on a
    // wide title, one above the other in a smaller font on a narrow one.
    QBoxLayout *makeTextColumn(QLabel *first);
    void resizeEvent(QResizeEvent *event) override;

private slots:
    void onCameraButton(int id);

private:
    QBoxLayout *textColumn = nullptr;
    QLabel *textFirst = nullptr;
    bool stacked = false;
};

class CameraWgt_DataWidget_Title_Normal : public CameraWgt_DataWidget_Title
{
    Q_OBJECT
public:
    explicit CameraWgt_DataWidget_Title_Normal(QWidget *parent);

    QLabel *counterLabel = nullptr;
    QLabel *resultLabel = nullptr;
    // The field has shown a verdict since construction.
    bool resultShown = false;
    // The field shows the skip wording rather than a verdict.
    bool skipShown = false;

    void refresh() override;
    QString styleSheet() const override;
};

class CameraWgt_DataWidget_Title_SetROI : public CameraWgt_DataWidget_Title
{
    Q_OBJECT
public:
    explicit CameraWgt_DataWidget_Title_SetROI(QWidget *parent);

    QLabel *infoLabel = nullptr;

    void setInfoText(const QString &text);
    void refresh() override;
    // Always the caption; the camera buttons are not offered here.
    void setCompact(bool compact) override;

protected:
    // A press on the caption opens or closes the image picker.
    bool eventFilter(QObject *watched, QEvent *event) override;
};
