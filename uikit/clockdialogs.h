#pragma once
// The clock dialogs of the maintenance pages and the calibration-point
// choice.

#include "uikit/messagebox.h"

#include <QDate>
#include <QDateTime>
#include <QDialog>
#include <QTime>

class CalendarWidget;
class ComboBox;
class EditDateTime;
class _EditDateTime;

// Date field, time field (opens the roller), calendar, "清空" and "确定".
class modifyTimeWidget : public QDialog
{
    Q_OBJECT
public:
    explicit modifyTimeWidget(QWidget *parent = nullptr);

    CalendarWidget *calendar = nullptr;
    _EditDateTime *dateEdit = nullptr;
    _EditDateTime *timeEdit = nullptr;
    QDate date;
    QTime time;
    QDateTime chosen;

signals:
    void sendModifyTime(QDateTime dateTime);

public slots:
    void addDate(QDate date);
    void clearAll();
    void acceptDialog();

protected:
    bool event(QEvent *event) override;
};

// A ChooseBox holding one date-and-time editor; YES reads OK, NO Cancel.
class ModifyTimeWidget : public ChooseBox
{
public:
    explicit ModifyTimeWidget(QWidget *parent = nullptr);

    EditDateTime *dateTimeEdit = nullptr;

protected:
    void paintEvent(QPaintEvent *event) override;
};

// A ChooseBox with the touch-calibration point counts 4, 9 and 25.
class ChooseCaliNumWidget : public ChooseBox
{
public:
    explicit ChooseCaliNumWidget(QWidget *parent = nullptr);

    ComboBox *pointCount = nullptr;

protected:
    void paintEvent(QPaintEvent *event) override;
};
