/*
 * Shows a month calendar under its own title bar and lets the user pick a start and an end with
 * it. A press on the FromTimeToTime strip builds a DateTimeWidget, fills it with the strip's range
 * and runs it modally. The dialog collects dates from calendar clicks and times from its fields;
 * OK checks them, emits the range and accepts, after which the strip copies start and end back and
 * deletes the dialog. Both classes share g_openDateRangeDialog, which keeps a second range dialog
 * from opening. CalendarWidget keeps title, selection and page in step through its base class's
 * signals.
 */
#include "uikit/calendar.h"

#include "app/params/sysparams.h"
#include "uikit/frontwindows.h"
#include "uikit/messagebox.h"
#include "uikit/timeroller.h"
#include "uikit/uikitresources.h"

#include <QEventTransition>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QState>
#include <QStateMachine>
#include <QTextCharFormat>
#include <QToolButton>
#include <QVBoxLayout>

// A QPointer, so it turns null by itself once the dialog is deleted. It owns nothing: the strip
// that opened the dialog deletes it.
QPointer<DateTimeWidget> g_openDateRangeDialog;

std::function<QDateTime()> DateTimeWidget::clock = [] { return QDateTime::currentDateTime(); };

// Paging from 31 January 2023 to February takes qMin(31, 28) and gives 28 February. The caller
// keeps the lowered day, so going on to March shows the 28th, not the 31st. A month outside 1 to
// 12 gives a null date; an unset shown date counts as day 1.
QDate pagedDate(QDate shown, int year, int month)
{
    const QDate first(year, month, 1);
    if (!first.isValid())
        return QDate();
    const int day = shown.isValid() ? shown.day() : 1;
    return QDate(year, month, qMin(day, first.daysInMonth()));
}

namespace {
// The title's date form, translated with the captions.
const char kDateLabelFormat[] = QT_TRANSLATE_NOOP("CalendarWidget", "yyyy年MM月dd日");

QPushButton *flatButton(const QString &text, const char *colour, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setStyleSheet(
        QStringLiteral("color:%1;border: none;background-color: transparent;").arg(QLatin1String(colour)));
    button->setFixedHeight(30);
    return button;
}
} // namespace

ClearOkBar makeClearOkBar(QWidget *parent, const QSize &size, int topMargin, const QFont &font,
                          const QString &clearText, const QString &okText)
{
    // The struct only lends its pointers: parent owns the bar and the bar owns both buttons.
    // Nothing is connected here, that is left to the caller.
    ClearOkBar b;
    b.bar = new QWidget(parent);
    b.bar->setObjectName(QStringLiteral("bottombar"));
    b.bar->setFixedSize(size);
    b.clear = flatButton(clearText, "#2687F2", b.bar);
    b.ok = flatButton(okText, "black", b.bar);
    b.clear->setFont(font);
    b.ok->setFont(font);
    auto *row = new QHBoxLayout(b.bar);
    row->addStretch();
    row->addWidget(b.clear);
    row->addWidget(b.ok);
    row->setSpacing(20);
    row->setContentsMargins(0, topMargin, 20, 0);
    return b;
}

// ---- CalendarWidget ---------------------------------------------------------

CalendarWidget::CalendarWidget(QWidget *parent)
    : QCalendarWidget(parent)
{
    initUikitResources();
    // Sunday first before any locale: a locale that moves the first day
    // moves the grid's columns but leaves the selection's mark in its old
    // cell, a day off.
    setFirstDayOfWeek(Qt::Sunday);
    // Day and month names in the screens' language rather than the
    // computer's.
    static const QLocale::Language kLanguages[] = {QLocale::Chinese, QLocale::English, QLocale::Chinese,
                                                  QLocale::Japanese};
    static const QLocale::Script kScripts[] = {QLocale::SimplifiedChineseScript, QLocale::LatinScript,
                                              QLocale::TraditionalChineseScript, QLocale::JapaneseScript};
    static const QLocale::Country kCountries[] = {QLocale::China, QLocale::UnitedStates, QLocale::Taiwan,
                                                 QLocale::Japan};
    // An index outside 0 to 3 falls back to entry 0, Chinese. The three tables run in parallel, so
    // a new language needs an entry in each and a wider range here.
    const int language = g_languageIndex >= 0 && g_languageIndex <= 3 ? g_languageIndex : 0;
    setLocale(QLocale(kLanguages[language], kScripts[language], kCountries[language]));
    setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    setFirstDayOfWeek(Qt::Sunday);
    setHorizontalHeaderFormat(QCalendarWidget::ShortDayNames);
    // Must come before buildTitleBar(), which writes this date into the label. A new
    // QCalendarWidget has today selected.
    shownDate = selectedDate();

    // Qt creates these buttons under private object names, so they must be looked up before the
    // renaming below. If the names are not found the pointers stay null, hence the checks at each
    // later use.
    prevButton = findChild<QToolButton *>(QStringLiteral("qt_calendar_prevmonth"));
    nextButton = findChild<QToolButton *>(QStringLiteral("qt_calendar_nextmonth"));
    if (prevButton)
        prevButton->setObjectName(QStringLiteral("prevBtn"));
    if (nextButton)
        nextButton->setObjectName(QStringLiteral("nextBtn"));
    connect(this, &QCalendarWidget::clicked, this, &CalendarWidget::setDate);
    // A date the program selects on the page shown moves no page.
    connect(this, &QCalendarWidget::selectionChanged, this, &CalendarWidget::setDate);
    connect(this, &QCalendarWidget::currentPageChanged, this, &CalendarWidget::setNextDate);

    // Weekends look like weekdays.
    QTextCharFormat format;
    format.setForeground(QColor(51, 51, 51));
    format.setBackground(Qt::white);
    QFont font(QStringLiteral("SimHei"), 12);
    font.setWeight(57);
    format.setFont(font);
    setHeaderTextFormat(format);
    for (int day = Qt::Monday; day <= Qt::Sunday; ++day)
        setWeekdayTextFormat(Qt::DayOfWeek(day), format);

    buildTitleBar();
    setObjectName(QStringLiteral("CalendarWidget"));
    setupArrowIcons();
    // The selectors go by object name, so the names given above and in buildTitleBar() must match
    // those in styleSheetText().
    setStyleSheet(styleSheetText());
    setNavigationBarVisible(false);
    setWindowFlags(Qt::CustomizeWindowHint | Qt::FramelessWindowHint);
}

void CalendarWidget::buildTitleBar()
{
    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("CalendarTopWidget"));
    bar->setFixedHeight(50);
    bar->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    dateLabel = new QLabel(bar);
    dateLabel->setObjectName(QStringLiteral("dateLabel"));
    auto *row = new QHBoxLayout(bar);
    row->addStretch();
    // Adding the button here also makes bar its parent instead of Qt's navigation bar. Its click
    // connection is untouched, so it still turns the page.
    if (prevButton)
        row->addWidget(prevButton);
    row->addSpacing(40);
    row->addWidget(dateLabel);
    row->addSpacing(40);
    if (nextButton)
        row->addWidget(nextButton);
    row->addStretch();
    row->setSpacing(4);
    row->setContentsMargins(5, 5, 5, 5);
    showDateInLabel();
    // QCalendarWidget stacks its parts in a vertical layout; index 0 puts the bar above the grid.
    if (auto *column = qobject_cast<QVBoxLayout *>(layout()))
        column->insertWidget(0, bar);
    // They left the hidden navigation bar for the title bar.
    if (prevButton)
        prevButton->show();
    if (nextButton)
        nextButton->show();
}

// Each arrow gets a two-state machine: Enter leads from normal to hovered, Leave leads back, and
// entering a state assigns its icon. The calendar owns the machines, and they own their states.
void CalendarWidget::setupArrowIcons()
{
    const struct {
        QToolButton *button;
        const char *normal;
        const char *hovered;
    } arrows[2] = {{prevButton, ":/Arrow2Left.png", ":/Arrow2Left_hovered.png"},
                   {nextButton, ":/Arrow2Right.png", ":/Arrow2Right_hovered.png"}};
    for (const auto &arrow : arrows) {
        if (!arrow.button)
            continue;
        auto *machine = new QStateMachine(this);
        auto *normal = new QState(machine);
        auto *hovered = new QState(machine);
        normal->assignProperty(arrow.button, "icon", QIcon(QLatin1String(arrow.normal)));
        hovered->assignProperty(arrow.button, "icon", QIcon(QLatin1String(arrow.hovered)));
        auto *enter = new QEventTransition(arrow.button, QEvent::Enter);
        enter->setTargetState(hovered);
        normal->addTransition(enter);
        auto *leave = new QEventTransition(arrow.button, QEvent::Leave);
        leave->setTargetState(normal);
        hovered->addTransition(leave);
        machine->setInitialState(normal);
        // The machine starts once control returns to the event loop, so the first icon is set then
        // and not inside the constructor.
        machine->start();
    }
}

QString CalendarWidget::styleSheetText()
{
    // The template holds %1 twice, and a single arg() fills both places.
    const QString button = QStringLiteral(
        "QToolButton#%1{border: none;background-color: white;}QToolButton#%1:hover{border: none;background-color: white;}");
    return button.arg(QStringLiteral("prevBtn")) + button.arg(QStringLiteral("nextBtn"))
        + QStringLiteral("QLabel#%1{color:black;background-color: transparent;font-size: 18px;font-family: SimHei}")
              .arg(QStringLiteral("dateLabel"))
        + QStringLiteral("QCalendarView{background-color: white;}QWidget#CalendarTopWidget{background-color: white;}");
}

void CalendarWidget::showDateInLabel()
{
    if (dateLabel)
        dateLabel->setText(locale().toString(shownDate, tr(kDateLabelFormat)));
}

// A click on a new day gets here twice, through clicked and selectionChanged. The selection is
// read afresh, so the second run just repeats the first.
void CalendarWidget::setDate()
{
    shownDate = selectedDate();
    showDateInLabel();
}

// Runs after a page change, whether an arrow or a selection in another month caused it. After an
// arrow the selection is still in the old month and its day is carried over: with 31 March shown,
// paging to April selects 30 April.
void CalendarWidget::setNextDate()
{
    // A date selected by the program moves the page itself: it is already
    // the date to show (carrying the old day over would replace it).
    const QDate selected = selectedDate();
    // True when the selection already lies on the new page but the title does not show it yet.
    // With 15 March shown, a program selecting 2 June keeps 2 June, where carrying the day over
    // would give 15 June.
    if (selected.year() == yearShown() && selected.month() == monthShown() && selected != shownDate) {
        shownDate = selected;
        showDateInLabel();
        return;
    }
    const QDate date = pagedDate(shownDate, yearShown(), monthShown());
    if (!date.isValid())
        return;
    // The date lies on the page already shown, so this turns no page and does not re-enter this
    // slot. It does run setDate() through selectionChanged.
    setSelectedDate(date);
    shownDate = date;
    showDateInLabel();
}

// ---- DateTimeWidget ---------------------------------------------------------

DateTimeWidget::DateTimeWidget(QWidget *parent)
    : QDialog(parent)
{
    initUikitResources();
    const QFont font(QStringLiteral("SimHei"), 13);
    setFixedSize(860, 540);

    auto *topBar = new QWidget(this);
    topBar->setObjectName(QStringLiteral("topbar"));
    topBar->setFixedSize(840, 60);
    startDateEdit = new _EditDateTime(topBar, 0);
    startTimeEdit = new _EditDateTime(topBar, 1);
    auto *arrow = new QLabel(QStringLiteral(">"), topBar);
    arrow->setFixedSize(20, 30);
    arrow->setAlignment(Qt::AlignCenter);
    arrow->setFont(font);
    endDateEdit = new _EditDateTime(topBar, 0);
    endTimeEdit = new _EditDateTime(topBar, 1);
    const QStringList placeholders{tr("开始日期"), tr("开始时间"), tr("结束日期"), tr("结束时间")};
    // Same order as the placeholders, because the loop pairs the two by index.
    _EditDateTime *fields[4] = {startDateEdit, startTimeEdit, endDateEdit, endTimeEdit};
    for (int i = 0; i < 4; ++i) {
        fields[i]->setFixedSize(150, 30);
        fields[i]->setPlaceholderText(placeholders[i]);
        fields[i]->setFont(font);
    }
    auto *top = new QHBoxLayout(topBar);
    top->addWidget(startDateEdit);
    top->addWidget(startTimeEdit);
    top->addWidget(arrow);
    top->addWidget(endDateEdit);
    top->addWidget(endTimeEdit);
    top->setSpacing(10);
    top->setContentsMargins(10, 15, 10, 15);

    auto *dateArea = new QWidget(this);
    dateArea->setObjectName(QStringLiteral("dateWgt"));
    dateArea->setFixedSize(840, 400);
    startCalendar = new CalendarWidget(dateArea);
    startCalendar->setFixedSize(400, 400);
    auto *line = new QFrame(dateArea);
    line->setFrameShape(QFrame::VLine);
    line->setStyleSheet(QStringLiteral("QFrame{color: rgba(0,0,0,0.5);width: 1px;}"));
    endCalendar = new CalendarWidget(dateArea);
    endCalendar->setFixedSize(400, 400);
    auto *dates = new QHBoxLayout(dateArea);
    dates->addWidget(startCalendar);
    dates->addWidget(line);
    dates->addWidget(endCalendar);
    dates->setSpacing(5);
    dates->setContentsMargins(5, 0, 0, 0);
    // clicked rather than selectionChanged: paging moves the calendar's selection too, and the
    // chosen date should change only when a day is pressed.
    connect(startCalendar, &QCalendarWidget::clicked, this, &DateTimeWidget::addFromDate);
    connect(endCalendar, &QCalendarWidget::clicked, this, &DateTimeWidget::addToDate);

    const ClearOkBar bottom = makeClearOkBar(this, QSize(840, 50), 20, font, tr("清空"), tr("确定"));
    QWidget *bottomBar = bottom.bar;
    connect(bottom.clear, &QPushButton::clicked, this, &DateTimeWidget::clearAll);
    connect(bottom.ok, &QPushButton::clicked, this, &DateTimeWidget::setDateTime);

    auto *column = new QVBoxLayout(this);
    column->addWidget(topBar);
    column->addWidget(dateArea);
    column->addWidget(bottomBar);
    column->setSpacing(0);
    column->addStretch();

    auto *close = new QPushButton(this);
    close->setObjectName(QStringLiteral("cancelbtn"));
    // In no layout, so placed by hand: 835 + 20 = 855 leaves 5 pixels to the edge of the 860 wide
    // dialog. raise() keeps it above the other children.
    close->setGeometry(835, 5, 20, 20);
    close->raise();
    connect(close, &QPushButton::clicked, this, &DateTimeWidget::rejectDialog);

    setObjectName(QStringLiteral("dateTimeWidget"));
    setStyleSheet(QStringLiteral(
        "QWidget#dateTimeWidget{background-color: white;}QWidget#topbar{border-bottom: 1px solid "
        "rgba(0,0,0,0.5);}QWidget#bottombar{border-top: 1px solid rgba(0,0,0,0.5);}"
        "QPushButton#cancelbtn{background-color: red;border-radius: 10px;border-image: url(:/Close.png)}"));
    // The mask keeps the window type and drops the default hints. Without the type bits, a dialog
    // that has a parent would become a child widget embedded in it.
    setWindowFlags((windowFlags() & Qt::WindowType_Mask) | Qt::CustomizeWindowHint | Qt::WindowStaysOnTopHint
                   | Qt::FramelessWindowHint);
}

// setDateTime() reads startDate and not the text, so both have to change together.
void DateTimeWidget::addFromDate(QDate date)
{
    startDateEdit->setText(date.toString(QStringLiteral("yyyy-MM-dd")));
    startDate = date;
}

void DateTimeWidget::addToDate(QDate date)
{
    endDateEdit->setText(date.toString(QStringLiteral("yyyy-MM-dd")));
    endDate = date;
}

void DateTimeWidget::clearAll()
{
    // Only the texts: the kept dates and times still count for OK.
    for (_EditDateTime *field : {startDateEdit, startTimeEdit, endDateEdit, endTimeEdit})
        field->clear();
}

// Joins the kept dates with the times held by the fields; the texts shown are not parsed. The
// result leaves by two ways, the signal and the members start and end, which the strip reads after
// exec() returns.
void DateTimeWidget::setDateTime()
{
    // A null date makes the whole value invalid, which the defaults below catch. A valid date with
    // a null time counts from midnight.
    start = QDateTime(startDate, startTimeEdit->time);
    end = QDateTime(endDate, endTimeEdit->time);
    const QDateTime now = clock();
    // With no dates chosen, OK at 10:00 on 5 March gives 4 March 10:00 to 5 March 10:00. The clock
    // is read once so that both ends rest on the same instant.
    if (!end.isValid())
        end = now;
    if (!start.isValid())
        start = now.addDays(-1);
    // The test is strict, so equal ends are refused too. An answer of 1 leaves the dialog open;
    // any other drops both chosen ends and takes the last day.
    if (!(start < end)) {
        tipbox question(2, nullptr, 600, 420);
        question.setText(tr("日期检索错误!\n是否重新检索"));
        if (question.exec() == 1)
            return;   // choose again
        end = now;
        start = now.addDays(-1);
    }
    emit sendDateTime(dayTime{start, end});
    closeOpenTimeRoller();
    // Clears the shared pointer only. The dialog itself lives on until the strip has read the
    // range.
    g_openDateRangeDialog = nullptr;
    accept();
}

void DateTimeWidget::rejectDialog()
{
    g_openDateRangeDialog = nullptr;
    reject();
}

// Sees presses on the dialog's bare areas and those its children ignore, since these propagate to
// the parent.
bool DateTimeWidget::event(QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress)
        closeOpenTimeRoller();
    return QDialog::event(event);
}

// ---- FromTimeToTime ---------------------------------------------------------

namespace {
const char kRangeFormat[] = "yyyy-MM-dd hh:mm:ss";
}

FromTimeToTime::FromTimeToTime(QWidget *parent)
    : QWidget(parent)
{
    initUikitResources();
    setFixedSize(420, 40);
    startEdit = new _EditDateTime(this, 2);
    endEdit = new _EditDateTime(this, 2);
    startEdit->setPlaceholderText(tr("开始日期"));
    endEdit->setPlaceholderText(tr("结束日期"));
    for (_EditDateTime *field : {startEdit, endEdit}) {
        field->setFixedSize(180, 40);
        field->setAlignment(Qt::AlignCenter);
        field->setEnabled(false);   // presses reach the strip
    }
    auto *dash = new QLabel(QStringLiteral("-"), this);
    dash->setFixedSize(10, 40);
    auto *row = new QHBoxLayout(this);
    row->addWidget(startEdit);
    row->addWidget(dash);
    row->addWidget(endEdit);
    row->setContentsMargins(0, 0, 0, 0);
    setObjectName(QStringLiteral("fromtimetotime"));
    // Without this attribute a plain QWidget subclass does not paint the background and border of
    // its style sheet.
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral(
        "QWidget#fromtimetotime{background-color: white;border-radius: 4px;}QLabel{background-color: white;color: black;}"));
}

void FromTimeToTime::setStartTime(const QDateTime &time)
{
    startTime = time;
    startEdit->setText(time.toString(QLatin1String(kRangeFormat)));
}

void FromTimeToTime::setEndTime(const QDateTime &time)
{
    endTime = time;
    endEdit->setText(time.toString(QLatin1String(kRangeFormat)));
}

// Empties the texts but keeps startTime and endTime, so the next press still opens the dialog with
// that range.
void FromTimeToTime::clearFields()
{
    startEdit->clear();
    endEdit->clear();
}

bool FromTimeToTime::event(QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        pressCount += 1;
        // Adds up the offsets of the strip, its parent and its grandparent. A strip at (10, 20) in
        // a parent at (100, 50) in a window at (200, 100) gives (310, 170), and its height of 40
        // lowers that to (310, 210).
        int x = this->x();
        int y = this->y();
        if (QWidget *p = parentWidget()) {
            x += p->x();
            y += p->y();
            if (QWidget *g = p->parentWidget()) {
                x += g->x();
                y += g->y();
            }
        }
        y += height();
        if (!g_openDateRangeDialog) {
            auto *dialog = new DateTimeWidget(nullptr);
            // setSelectedDate() does not emit clicked, so addFromDate() and addToDate() do not
            // run. Field text and kept date are therefore set by hand.
            dialog->startCalendar->setSelectedDate(startTime.date());
            dialog->startDateEdit->setText(startTime.date().toString(QStringLiteral("yyyy-MM-dd")));
            dialog->startDate = startTime.date();
            dialog->startTimeEdit->addTime(startTime.time());
            dialog->endCalendar->setSelectedDate(endTime.date());
            dialog->endDateEdit->setText(endTime.date().toString(QStringLiteral("yyyy-MM-dd")));
            dialog->endDate = endTime.date();
            dialog->endTimeEdit->addTime(endTime.time());
            g_openDateRangeDialog = dialog;
            // Below the strip, but never past the screen's edge.
            const QScreen *screen = QGuiApplication::screenAt(mapToGlobal(rect().center()));
            // screenAt() gives null when the strip's centre lies on no screen.
            if (!screen)
                screen = QGuiApplication::primaryScreen();
            dialog->move(screen ? placeOnScreen(QPoint(x, y), dialog->size(), screen->geometry()) : QPoint(x, y));
            // exec() runs its own event loop, so this handler does not return until the dialog has
            // closed. Any result other than 1 leaves the strip's range as it was.
            if (dialog->exec() == 1) {
                setStartTime(dialog->start);
                setEndTime(dialog->end);
            }
            // OK and the close button have cleared the pointer already; Escape ends the dialog
            // without them.
            if (g_openDateRangeDialog == dialog)
                g_openDateRangeDialog = nullptr;
            delete dialog;
        }
    }
    return QWidget::event(event);
}

void FromTimeToTime::closePopupsOnPress()
{
    // event() raises the same count. From 0, the strip press that opens the dialog makes it 1, the
    // next call here 2, which leaves the dialog open, and the one after that 3, which closes it
    // and starts again at 0.
    pressCount += 1;
    if (g_openDateRangeDialog && pressCount % 2 == 1) {
        g_openDateRangeDialog->close();
        g_openDateRangeDialog = nullptr;
        pressCount = 0;
    }
    if (g_openTimeRoller) {
        g_openTimeRoller->close();
        g_openTimeRoller = nullptr;
    }
}
