#pragma once
// Month calendar with its own title bar, and the date-range picker of the
// statistics and chart dialogs: a strip showing the range and the dialog it
// opens.

#include <QCalendarWidget>
#include <QDate>
#include <QDateTime>
#include <QDialog>
#include <QPointer>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
class QToolButton;
class _EditDateTime;

// The date shown after paging to (year, month): the same day of the month,
// lowered to the month's last day.
QDate pagedDate(QDate shown, int year, int month);

// The bottom bar of the date dialogs: a blue clear and a black OK button,
// flat, at the right; named "bottombar".
struct ClearOkBar {
    QWidget *bar;
    QPushButton *clear;
    QPushButton *ok;
};
ClearOkBar makeClearOkBar(QWidget *parent, const QSize &size, int topMargin, const QFont &font,
                          const QString &clearText, const QString &okText);

class CalendarWidget : public QCalendarWidget
{
    Q_OBJECT
public:
    explicit CalendarWidget(QWidget *parent = nullptr);

    QLabel *dateLabel = nullptr;
    QToolButton *prevButton = nullptr;
    QToolButton *nextButton = nullptr;
    QDate shownDate;

    static QString styleSheetText();

public slots:
    void setDate();
    void setNextDate();

private:
    void buildTitleBar();
    void setupArrowIcons();
    void showDateInLabel();
};

// The range handed back by the date-range dialog.
struct dayTime {
    QDateTime start;
    QDateTime end;
};
Q_DECLARE_METATYPE(dayTime)

class DateTimeWidget : public QDialog
{
    Q_OBJECT
public:
    explicit DateTimeWidget(QWidget *parent = nullptr);

    _EditDateTime *startDateEdit = nullptr;
    _EditDateTime *startTimeEdit = nullptr;
    _EditDateTime *endDateEdit = nullptr;
    _EditDateTime *endTimeEdit = nullptr;
    CalendarWidget *startCalendar = nullptr;
    CalendarWidget *endCalendar = nullptr;
    QDate startDate;
    QDate endDate;
    QDateTime start;
    QDateTime end;

    // The clock of the defaults (now, now minus one day); tests replace it.
    static std::function<QDateTime()> clock;

signals:
    void sendDateTime(dayTime range);

public slots:
    void addFromDate(QDate date);
    void addToDate(QDate date);
    void clearAll();
    void setDateTime();
    void rejectDialog();

protected:
    bool event(QEvent *event) override;
};

// 420 x 40 strip with the chosen range; a press opens the range dialog.
class FromTimeToTime : public QWidget
{
    Q_OBJECT
public:
    explicit FromTimeToTime(QWidget *parent = nullptr);

    void setStartTime(const QDateTime &time);
    void setEndTime(const QDateTime &time);
    void clearFields();
    // For the window holding the strip, on each press inside it: every
    // second press closes the open range dialog, any press the time roller.
    void closePopupsOnPress();

    int pressCount = 0;
    _EditDateTime *startEdit = nullptr;
    _EditDateTime *endEdit = nullptr;
    QDateTime startTime;
    QDateTime endTime;

protected:
    bool event(QEvent *event) override;
};

// The date-range dialog open at the moment (null when none).
extern QPointer<DateTimeWidget> g_openDateRangeDialog;
