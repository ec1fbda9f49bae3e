#pragma once
// The full-screen main window. It owns the detection cycle, the camera
// views and the operator-facing state that the other subsystems read.

#include <QDir>
#include <QList>
#include <QTimer>
#include <QWidget>

class Edit;
class CammerWidget;
class Warnbox;
class tipbox;
class inputbox;

class MoJuWizard : public QWidget
{
    Q_OBJECT
public:
    explicit MoJuWizard(QWidget *parent = nullptr);
    ~MoJuWizard() override;

    // Operator access level: 0 none, 1 user password, 2 advanced code.
    int accessLevel = 0;
    // The field the on-screen keyboards deliver to (null when none).
    Edit *activeEdit = nullptr;
    // 1 while the backlight is off.
    int backlightOff = 0;
    QTimer *backlightTimer = nullptr;
    QTimer *logoutTimer = nullptr;
    // Detection group in work (0..7).
    int currentDetect = 0;
    // Station selector of machine types 1 and 2 (1 first station, 0 second).
    int sideSelector = 0;
    // Folder of the archived statistics days.
    QDir statisticsDir;
    CammerWidget *cameraViews[8] = {};

    // Temperature values of the cycle (two Modbus registers each).
    QList<int> cycleTemperatures;

    // One operator-record entry: time, access-level text and the text.
    void InsertRecord(const QString &text);
    void AddTemperatureValue(int value);

    // The level in force, asking for a password when protection is on and
    // none was entered (0 = refused; 2 at once when protection is off).
    int CheckOperator();
    // Whether the advanced level is in force, asking for the code if not.
    bool CheckAdvancedUser();

public slots:
    void TimerLogout();
    void TimerLCD();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    // Hides the shared keyboards on a press anywhere else.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QMetaObject::Connection m_numberInputRenewal;
    QMetaObject::Connection m_numCharInputRenewal;
};

extern MoJuWizard *g_mainWindow;
extern int g_screenWidth;
extern int g_screenHeight;
extern int g_cameraCount;

// The shared boxes (uikit/messagebox.h, uikit/inputbox.h), made by the
// constructor.
extern Warnbox *g_msgBox;
extern tipbox *g_confirmBox;
extern inputbox *g_passwordBox;
