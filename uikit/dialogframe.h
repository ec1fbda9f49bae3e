#pragma once
// The frameless base of the full-size settings dialogs, the row of camera
// buttons and the shared style sheets.

#include <QDialog>
#include <QWidget>

class QHBoxLayout;
class QLabel;
class QPushButton;

class CComp_DialogFrame : public QDialog
{
    Q_OBJECT
public:
    CComp_DialogFrame(const QString &title, QWidget *parent = nullptr);

    QWidget *titleBar = nullptr;       // "titleBar"
    QLabel *titleLabel = nullptr;      // "labtitle"
    QWidget *contentWidget = nullptr;  // "contentWgt": subclasses fill it
    QHBoxLayout *titleLayout = nullptr;
    QPushButton *okButton = nullptr;   // "okBtn"

public slots:
    // Runs on press of the OK button; subclasses store and apply first.
    virtual void acceptDialog();

protected:
    void paintEvent(QPaintEvent *event) override;
};

// One button per camera ("button<i>", id i) and, for more than one camera,
// an all-cameras button reported with id -1, through the child button group
// "btnGroup".
class MultipleBtnGroup : public QWidget
{
    Q_OBJECT
public:
    MultipleBtnGroup(int cameraCount, QWidget *parent = nullptr);
    void disableButton(int index);
};

// The 34-rule dark theme followed by the addition.
void setDarkStyleSheet(QWidget *widget, const QString &addition = QString());
QString darkStyleSheet();
// See-through look of a settings dialog in its simple-display mode.
void setTransparentDialogStyle(QWidget *dialog, QWidget *tabWidget);
// "<font style='color:COLOUR;'>TEXT</font>"
QString toColorText(const QString &colour, const QString &text);
