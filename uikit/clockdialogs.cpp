/*
 * Lets the user set a date and time or choose a number of calibration points. modifyTimeWidget
 * starts from the present moment, takes the date from calendar clicks and the time from its
 * field's text, and on OK hands the joined value on through a signal and its chosen member. The
 * two ChooseBox subclasses each add one input control to that box and paint it themselves over the
 * shared background picture.
 */
#include "uikit/clockdialogs.h"

#include "app/appglobals.h"
#include "app/messagetable.h"
#include "uikit/buttons.h"
#include "uikit/calendar.h"
#include "uikit/edit.h"
#include "uikit/timeroller.h"
#include "uikit/uikitresources.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Stretches the picture over the whole widget. With no picture, or an empty one, nothing is
// painted.
void paintBackground(QWidget *widget, QPainter &painter)
{
    if (g_pixmapBackground && !g_pixmapBackground->isNull())
        painter.drawPixmap(widget->rect(), *g_pixmapBackground);
}
} // namespace

// ---- modifyTimeWidget -------------------------------------------------------

modifyTimeWidget::modifyTimeWidget(QWidget *parent)
    : QDialog(parent)
{
    initUikitResources();
    const QFont font(QStringLiteral("SimHei"), 12);
    setFixedSize(420, 480);
    // Read once, so OK without any change gives the moment of opening, cut to whole seconds by the
    // time field's text.
    date = QDate::currentDate();
    time = QTime::currentTime();

    auto *topBar = new QWidget(this);
    topBar->setObjectName(QStringLiteral("topbar"));
    topBar->setFixedSize(400, 60);
    dateEdit = new _EditDateTime(topBar, 0);
    dateEdit->setFixedSize(135, 30);
    dateEdit->setPlaceholderText(tr("修改日期"));
    dateEdit->setText(date.toString(QStringLiteral("yyyy-MM-dd")));
    dateEdit->setFont(font);
    timeEdit = new _EditDateTime(topBar, 1);
    timeEdit->setFixedSize(135, 30);
    timeEdit->setPlaceholderText(tr("修改时间"));
    timeEdit->setText(time.toString(QStringLiteral("hh:mm:ss")));
    timeEdit->setFont(font);
    auto *top = new QHBoxLayout(topBar);
    top->addStretch();
    top->addWidget(dateEdit);
    top->addSpacing(40);
    top->addWidget(timeEdit);
    top->addStretch();
    top->setContentsMargins(10, 15, 10, 15);

    auto *dateArea = new QWidget(this);
    dateArea->setObjectName(QStringLiteral("dateWgt"));
    dateArea->setFixedSize(400, 320);
    calendar = new CalendarWidget(dateArea);
    auto *centre = new QHBoxLayout(dateArea);
    centre->addWidget(calendar, 0, Qt::AlignCenter);
    // Paging selects a day without a click, so the date stays as it is until a day is pressed.
    connect(calendar, &QCalendarWidget::clicked, this, &modifyTimeWidget::addDate);

    const ClearOkBar bottom = makeClearOkBar(this, QSize(400, 60), 0, font, tr("清空"), tr("确定"));
    QWidget *bottomBar = bottom.bar;
    connect(bottom.clear, &QPushButton::clicked, this, &modifyTimeWidget::clearAll);
    connect(bottom.ok, &QPushButton::clicked, this, &modifyTimeWidget::acceptDialog);

    auto *column = new QVBoxLayout(this);
    column->addWidget(topBar);
    column->addWidget(dateArea);
    column->addWidget(bottomBar);
    column->setSpacing(0);
    column->addStretch();

    setObjectName(QStringLiteral("modifyDateTimeWidget"));
    setStyleSheet(QStringLiteral(
        "QDialog#modifyDateTimeWidget{background-color: white;}QWidget#topbar{background-color: white;}"
        "QWidget#bottombar{background-color: white;}QWidget#dateWgt{background-color: white;border-top: 1px "
        "solid black;border-bottom: 1px solid black;}"));
    setWindowFlags((windowFlags() & Qt::WindowType_Mask) | Qt::CustomizeWindowHint | Qt::WindowStaysOnTopHint
                   | Qt::FramelessWindowHint);
}

// acceptDialog() takes the date from the member but the time from its field's text, so the member
// has to follow each click.
void modifyTimeWidget::addDate(QDate d)
{
    dateEdit->setText(d.toString(QStringLiteral("yyyy-MM-dd")));
    date = d;
}

void modifyTimeWidget::clearAll()
{
    dateEdit->clear();
    timeEdit->clear();
}

void modifyTimeWidget::acceptDialog()
{
    closeOpenTimeRoller();
    // The format wants two digits in each part: 09:05:00 parses, while an empty text gives an
    // invalid time.
    const QTime chosenTime = QTime::fromString(timeEdit->text(), QStringLiteral("hh:mm:ss"));
    // An emptied time field would hand on midnight (and set the clock to
    // it): the dialog waits until a time is chosen again.
    if (!chosenTime.isValid() || !date.isValid())
        return;
    // Stored before the signal and before accept(), so that a receiver and the caller of exec()
    // can both read it.
    chosen = QDateTime(date, chosenTime);
    emit sendModifyTime(chosen);
    accept();
}

bool modifyTimeWidget::event(QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress)
        closeOpenTimeRoller();
    return QDialog::event(event);
}

// ---- ModifyTimeWidget -------------------------------------------------------

ModifyTimeWidget::ModifyTimeWidget(QWidget *parent)
    : ChooseBox(parent, 750, 370)
{
    dateTimeEdit = new EditDateTime(QString(), this);
    dateTimeEdit->setGeometry(0, 50, 280, 60);
    yesButton->setText(messageText(MSG_OK));
    noButton->setText(messageText(MSG_CANCEL));
}

// The base class's paintEvent() is not called, so nothing that the box paints for itself appears
// here.
void ModifyTimeWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintBackground(this, painter);
}

// ---- ChooseCaliNumWidget ----------------------------------------------------

ChooseCaliNumWidget::ChooseCaliNumWidget(QWidget *parent)
    : ChooseBox(parent, 750, 370)
{
    pointCount = new ComboBox(this);
    pointCount->setFont(QFont(QStringLiteral("SimHei"), 33));
    // (750 - 200) / 2 = 275 centres the list across the box. 370 / 4 + 30 is 92 + 30 = 122 in
    // integers, just below the caption's rectangle, which ends at 100.
    pointCount->setGeometry((750 - 200) / 2, 370 / 4 + 30, 200, 50);
    pointCount->setFixedSize(200, 50);
    // Each entry has a space on both sides, so its text is not the bare number. The indexes 0, 1
    // and 2 stand for 4, 9 and 25 points.
    pointCount->addItems({QStringLiteral(" 4 "), QStringLiteral(" 9 "), QStringLiteral(" 25 ")});
    setComboBoxStyle(pointCount, 50);
}

void ChooseCaliNumWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintBackground(this, painter);
    painter.setPen(Qt::red);
    painter.setFont(QFont(QStringLiteral("SimHei"), 40));
    painter.drawText(QRect(50, 50, width(), 50), Qt::AlignCenter, caption);
    // Without a brush the rectangle does not fill over the background and caption. The 5 pixel pen
    // is centred on the outermost pixels, so its outer part is clipped and about 3 pixels stay
    // visible.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::white, 5));
    painter.drawRect(0, 0, width() - 1, height() - 1);
}
