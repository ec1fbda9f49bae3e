// The month calendar, the date-range strip and dialog, and the clock
// dialogs, driven by clicks on days, fields and buttons.

#include "app/messagetable.h"
#include "app/params/sysparams.h"
#include "tests/common/testsupport.h"
#include "tests/uikit/calendarhelper.h"
#include "tests/uikit/modalhelper.h"
#include "tests/uikit/touchkitfixture.h"
#include "uikit/buttons.h"
#include "uikit/calendar.h"
#include "uikit/clockdialogs.h"
#include "uikit/edit.h"
#include "uikit/frontwindows.h"
#include "uikit/timeroller.h"
#include "uikit/uikitresources.h"

#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QSignalSpy>
#include <QTableView>
#include <QToolButton>

namespace {
// The fixed "now" that initTestCase hands to DateTimeWidget. The default range of the date-range
// dialog is therefore exactly 2024-03-04 07:30:00 to 2024-03-05 07:30:00 and can be compared to
// the second. The modifyTimeWidget tests do not use it and go by the computer's date.
const QDateTime kNow(QDate(2024, 3, 5), QTime(7, 30, 0));

// Searches all descendants for an exact text and returns the first match, hidden buttons included,
// where ModalHelper::button takes only visible ones. The callers click the result unchecked, so a
// text given here has to match the caption the widget shows.
QPushButton *buttonWithText(QWidget *parent, const QString &text)
{
    for (QPushButton *b : parent->findChildren<QPushButton *>())
        if (b->text() == text)
            return b;
    return nullptr;
}
} // namespace

// Each test builds its own widgets, clicks them and reads their public members back. What outlives
// a test is global: the language index, the pointers to the open dialog and roller, and the
// dialog's clock. A test that changes the language or the dialog pointer has to leave it as it
// was. Where a click opens a modal box, the ModalHelper call comes first, because the click
// returns only after the box has closed.
class CalendarTest : public QObject
{
    Q_OBJECT

    TouchKitFixture *m_kit = nullptr;

private slots:
    void initTestCase()
    {
        // Made before the first test and deleted after the last one, so the widgets of the tests
        // are built and destroyed while the fixture exists.
        m_kit = new TouchKitFixture;
        // The clock is a static member, so this one assignment serves each DateTimeWidget of the
        // run, including those a strip opens by itself.
        DateTimeWidget::clock = [] { return kNow; };
    }
    void cleanupTestCase()
    {
        delete m_kit;
        m_kit = nullptr;
    }

    // The day is kept where the target month has it and otherwise cut to that month's last day: 31
    // January gives 29 February in 2024, a leap year, but 28 February in 2023.
    void pagedDate_data()
    {
        QTest::addColumn<QDate>("shown");
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<QDate>("expected");
        QTest::newRow("31 Jan to leap Feb") << QDate(2024, 1, 31) << 2024 << 2 << QDate(2024, 2, 29);
        QTest::newRow("31 Jan to Feb") << QDate(2023, 1, 31) << 2023 << 2 << QDate(2023, 2, 28);
        QTest::newRow("31 to a 30-day month") << QDate(2024, 3, 31) << 2024 << 4 << QDate(2024, 4, 30);
        QTest::newRow("day kept") << QDate(2024, 1, 15) << 2024 << 2 << QDate(2024, 2, 15);
        QTest::newRow("back a year") << QDate(2024, 1, 31) << 2023 << 12 << QDate(2023, 12, 31);
        // The day comes from the date shown now, not from an earlier one: from 29 February the
        // next page gives 29 March, even if the paging began on a 31st.
        QTest::newRow("day carries over 30 days") << QDate(2024, 2, 29) << 2024 << 3 << QDate(2024, 3, 29);
    }
    void pagedDate()
    {
        QFETCH(QDate, shown);
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(QDate, expected);
        // The leading :: picks the free function. Without it the name would mean this slot, which
        // takes no arguments.
        QCOMPARE(::pagedDate(shown, year, month), expected);
    }

    // The title and the day names follow the screens' language: an English
    // monitor shows no Chinese date (the computer's own language aside).
    void titleFollowsLanguage_data()
    {
        // The number is the value put into g_languageIndex. Chinese and Japanese share the same
        // title format, so only the short name of Sunday tells those two rows apart.
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("sunday");
        QTest::newRow("en") << 1 << "December 17, 2026" << "Sun";
        QTest::newRow("zh") << 0 << "2026年12月17日" << QStringLiteral("周日");
        QTest::newRow("ja") << 3 << "2026年12月17日" << QStringLiteral("日");
    }
    void titleFollowsLanguage()
    {
        QFETCH(int, language);
        QFETCH(QString, title);
        QFETCH(QString, sunday);
        g_languageIndex = language;
        // A failing QCOMPARE returns from the slot at once, so the way back to Chinese sits in a
        // guard. It resets the index first and then loads the resources again, in the same order
        // as the test. Declared before the calendar, it runs after the calendar is destroyed.
        auto restore = qScopeGuard([] {
            g_languageIndex = 0;
            initUikitResources();
        });
        // Has to follow the change of the index and come before the calendar is built, so that the
        // calendar is made under the chosen language.
        initUikitResources();
        CalendarWidget calendar;
        // The grid marks the day selected, whatever the week's first day of
        // the language.
        auto *view = calendar.findChild<QTableView *>(QStringLiteral("qt_calendar_calendarview"));
        QVERIFY(view && view->selectionModel());
        const QModelIndexList marked = view->selectionModel()->selectedIndexes();
        QCOMPARE(marked.size(), 1);
        // The marked cell's text is read as a number and compared with the selected day, so a mark
        // that is off by a column shows up as another day number.
        QCOMPARE(marked.first().data().toInt(), calendar.selectedDate().day());
        calendar.setSelectedDate(QDate(2026, 12, 17));
        QCOMPARE(calendar.dateLabel->text(), title);
        if (!sunday.isEmpty())
            QCOMPARE(calendar.locale().dayName(Qt::Sunday, QLocale::ShortFormat), sunday);
    }

    // The title shows the day selected, also one the program selects on
    // the page already shown (the range dialog presets yesterday).
    void titleShowsTheSelectedDay_data()
    {
        // The rows are worked out from today because a new calendar opens on the current month.
        // The first two days lie on the page already shown, so selecting them turns no page, while
        // the day two months back does turn it.
        QTest::addColumn<QDate>("day");
        const QDate today = QDate::currentDate();
        QTest::newRow("first of this month") << QDate(today.year(), today.month(), 1);
        QTest::newRow("last of this month") << QDate(today.year(), today.month(), today.daysInMonth());
        QTest::newRow("another month") << today.addMonths(-2);
    }
    void titleShowsTheSelectedDay()
    {
        QFETCH(QDate, day);
        CalendarWidget calendar;
        calendar.setSelectedDate(day);
        QCOMPARE(calendar.shownDate, day);
        // The expected text is the Chinese form, which relies on the language index being 0; the
        // guard in titleFollowsLanguage returns it to that.
        QCOMPARE(calendar.dateLabel->text(), day.toString(QStringLiteral("yyyy年MM月dd日")));
    }

    // A date-range dialog below a strip near the right edge of the screen
    // is moved left so that its last column, OK and close stay on it.
    void dialogStaysOnScreen_data()
    {
        // Each axis is corrected on its own for a dialog of 860 x 540. At x 1300 the right edge
        // would be 2160, past 1920, so x becomes 1060 while y stays 160. At y 700 the bottom would
        // be 1240, past 1080, so y becomes 540. A negative x becomes 0.
        QTest::addColumn<QPoint>("wanted");
        QTest::addColumn<QPoint>("placed");
        QTest::newRow("fits") << QPoint(300, 200) << QPoint(300, 200);
        QTest::newRow("past the right edge") << QPoint(1300, 160) << QPoint(1920 - 860, 160);
        QTest::newRow("past the bottom") << QPoint(100, 700) << QPoint(100, 1080 - 540);
        QTest::newRow("left of the screen") << QPoint(-40, 10) << QPoint(0, 10);
    }
    void dialogStaysOnScreen()
    {
        QFETCH(QPoint, wanted);
        QFETCH(QPoint, placed);
        QCOMPARE(placeOnScreen(wanted, QSize(860, 540), QRect(0, 0, 1920, 1080)), placed);
    }

    // Follows the selected day through the page buttons: 31 January, 29 February, 29 March, then
    // back over 29 February to 29 January. The 31 does not return, since each step starts from the
    // day selected just before it.
    void calendarPagesFrom31January()
    {
        CalendarWidget calendar;
        calendar.resize(400, 400);
        calendar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&calendar));
        QVERIFY(calendar.prevButton && calendar.nextButton);
        QCOMPARE(calendar.nextButton->objectName(), QString("nextBtn"));
        QCOMPARE(calendar.nextButton->parentWidget()->objectName(), QString("CalendarTopWidget"));
        QVERIFY(calendar.nextButton->isVisible());
        // Paging goes through the kit's own two buttons, so Qt's navigation bar has to stay
        // hidden.
        QVERIFY(!calendar.isNavigationBarVisible());
        // clickDay turns the calendar to January 2024 if another month is shown, then clicks the
        // cell. It returns false if the grid or the day is not found.
        QVERIFY(clickDay(&calendar, QDate(2024, 1, 31)));
        QCOMPARE(calendar.shownDate, QDate(2024, 1, 31));
        QCOMPARE(calendar.dateLabel->text(), QString("2024年01月31日"));
        QTest::mouseClick(calendar.nextButton, Qt::LeftButton);
        QCOMPARE(calendar.selectedDate(), QDate(2024, 2, 29));
        QCOMPARE(calendar.dateLabel->text(), QString("2024年02月29日"));
        QTest::mouseClick(calendar.nextButton, Qt::LeftButton);
        QCOMPARE(calendar.selectedDate(), QDate(2024, 3, 29));   // the day carried is 29 now
        QTest::mouseClick(calendar.prevButton, Qt::LeftButton);
        QTest::mouseClick(calendar.prevButton, Qt::LeftButton);
        QCOMPARE(calendar.selectedDate(), QDate(2024, 1, 29));
        // a date set by the program on another page stays selected
        calendar.setSelectedDate(QDate(2023, 7, 4));
        // Setting this date also turns the page, yet the day must stay 4 and not become the 29
        // that was selected before.
        QCOMPARE(calendar.selectedDate(), QDate(2023, 7, 4));
        QCOMPARE(calendar.dateLabel->text(), QString("2023年07月04日"));
        QCOMPARE(calendar.firstDayOfWeek(), Qt::Sunday);
        QCOMPARE(calendar.weekdayTextFormat(Qt::Sunday).foreground().color(), QColor(51, 51, 51));
    }

    void freshRangeIsYesterdayToNow()
    {
        DateTimeWidget dialog;
        QSignalSpy sent(&dialog, &DateTimeWidget::sendDateTime);
        // Set by hand, so that the last check can show that OK clears the pointer.
        g_openDateRangeDialog = &dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QTest::mouseClick(buttonWithText(&dialog, "确定"), Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.start, kNow.addDays(-1));
        QCOMPARE(dialog.end, kNow);
        QCOMPARE(sent.count(), 1);
        // QSignalSpy keeps each argument as a QVariant, so dayTime has to be known to Qt's
        // meta-type system for value() to give the range back.
        QCOMPARE(sent.at(0).at(0).value<dayTime>().start, kNow.addDays(-1));
        QVERIFY(!g_openDateRangeDialog);
    }

    // Equal times already count as a wrong range: both ends are 2024-02-10 08:00:00. The question
    // is asked twice, once for each answer.
    void startNotBeforeEndAsks()
    {
        DateTimeWidget dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QVERIFY(clickDay(dialog.startCalendar, QDate(2024, 2, 10)));
        QVERIFY(clickDay(dialog.endCalendar, QDate(2024, 2, 10)));
        QCOMPARE(dialog.startDateEdit->text(), QString("2024-02-10"));
        dialog.startTimeEdit->addTime(QTime(8, 0, 0));
        dialog.endTimeEdit->addTime(QTime(8, 0, 0));
        QString question;
        // This only starts a timer. The click on OK below then waits inside the question box,
        // whose event loop lets the timer fire. For the same reason the reference to question
        // stays valid: the slot cannot go on before the box is answered.
        ModalHelper::whenModal([&question](QWidget *modal) {
            question = static_cast<tipbox *>(modal)->text();
            QTest::mouseClick(ModalHelper::button(modal, "确定"), Qt::LeftButton);
        });
        QTest::mouseClick(buttonWithText(&dialog, "确定"), Qt::LeftButton);
        QCOMPARE(question, QString("日期检索错误!\n是否重新检索"));
        QVERIFY(dialog.isVisible());          // OK: choose again
        // 0 is also the value of QDialog::Rejected, so it is the visibility check above that tells
        // an open dialog from a rejected one.
        QCOMPARE(dialog.result(), 0);
        ModalHelper::answer("取消");
        QTest::mouseClick(buttonWithText(&dialog, "确定"), Qt::LeftButton);
        QVERIFY(!dialog.isVisible());         // Cancel: yesterday to now
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.start, kNow.addDays(-1));
        QCOMPARE(dialog.end, kNow);
    }

    // Clear empties the texts but not the range behind them. OK afterwards still gives 1 March
    // 08:00:00 to 4 March 18:30:00, not the default of yesterday to now.
    void clearKeepsTheChosenRange()
    {
        DateTimeWidget dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QVERIFY(clickDay(dialog.startCalendar, QDate(2024, 3, 1)));
        QVERIFY(clickDay(dialog.endCalendar, QDate(2024, 3, 4)));
        dialog.startTimeEdit->addTime(QTime(8, 0, 0));
        dialog.endTimeEdit->addTime(QTime(18, 30, 0));
        QTest::mouseClick(buttonWithText(&dialog, "清空"), Qt::LeftButton);
        QCOMPARE(dialog.startDateEdit->text(), QString());
        QCOMPARE(dialog.endTimeEdit->text(), QString());
        QTest::mouseClick(buttonWithText(&dialog, "确定"), Qt::LeftButton);
        QCOMPARE(dialog.start, QDateTime(QDate(2024, 3, 1), QTime(8, 0, 0)));
        QCOMPARE(dialog.end, QDateTime(QDate(2024, 3, 4), QTime(18, 30, 0)));
    }

    void pressOnTheDialogClosesTheRoller()
    {
        DateTimeWidget dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QTest::mouseClick(dialog.startTimeEdit, Qt::LeftButton);
        // A QPointer turns null when its object is destroyed, so it can tell that the roller is
        // really gone and not just hidden. The check after the press uses QTRY_VERIFY, which keeps
        // the event loop running and so allows for a delayed deletion.
        QPointer<_RollingTime> roller = g_openTimeRoller.data();
        QVERIFY(roller);
        QTest::mousePress(&dialog, Qt::LeftButton, Qt::NoModifier, QPoint(430, 520));
        QTRY_VERIFY(!roller);
        QVERIFY(!g_openTimeRoller);
        auto *close = dialog.findChild<QPushButton *>("cancelbtn");
        QCOMPARE(close->geometry(), QRect(835, 5, 20, 20));
        // The close button has to clear this pointer just as OK does in
        // freshRangeIsYesterdayToNow.
        g_openDateRangeDialog = &dialog;
        QTest::mouseClick(close, Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QVERIFY(!g_openDateRangeDialog);
    }

    // The strip sits two levels deep, in a panel on a page, because the dialog's place is summed
    // up from the positions of all three.
    void stripOpensTheDialog()
    {
        QWidget page;
        page.setGeometry(50, 60, 800, 600);
        auto *panel = new QWidget(&page);
        panel->setGeometry(20, 30, 600, 200);
        auto *strip = new FromTimeToTime(panel);
        strip->move(10, 40);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QCOMPARE(strip->size(), QSize(420, 40));
        QCOMPARE(strip->startEdit->text(), QString());
        QCOMPARE(strip->startEdit->placeholderText(), QString("开始日期"));
        QCOMPARE(strip->endEdit->placeholderText(), QString("结束日期"));
        QPoint placed;
        QSize size;
        // Place and size are noted inside the action, while the dialog is still open; the click on
        // OK ends it.
        ModalHelper::whenModal([&placed, &size](QWidget *modal) {
            placed = modal->pos();
            size = modal->size();
            QCOMPARE(modal, static_cast<QWidget *>(g_openDateRangeDialog.data()));
            QTest::mouseClick(buttonWithText(modal, "确定"), Qt::LeftButton);
        });
        QTest::mouseClick(strip, Qt::LeftButton, Qt::NoModifier, QPoint(200, 20));
        QCOMPARE(strip->pressCount, 1);
        // the strip's place plus its parent's and grandparent's, below the
        // strip, as far as the (800 x 600 offscreen) screen lets it
        const QPoint below(strip->x() + panel->x() + page.x(), strip->y() + panel->y() + page.y() + 40);
        // With the page at (50, 60) the wanted point is x 10 + 20 + 50 = 80 and y 40 + 30 + 60 +
        // 40 = 170, the last 40 being the strip's height. placeOnScreen is applied with the real
        // dialog size and screen, so the check is not tied to one screen size.
        QCOMPARE(placed, placeOnScreen(below, size, QGuiApplication::primaryScreen()->geometry()));
        QCOMPARE(strip->startTime, kNow.addDays(-1));
        QCOMPARE(strip->endTime, kNow);
        QCOMPARE(strip->startEdit->text(), QString("2024-03-04 07:30:00"));
        QCOMPARE(strip->endEdit->text(), QString("2024-03-05 07:30:00"));
        QVERIFY(!g_openDateRangeDialog);
    }

    void stripPresetsTheDialog()
    {
        QWidget page;
        auto *strip = new FromTimeToTime(&page);
        strip->setStartTime(QDateTime(QDate(2024, 2, 1), QTime(6, 0, 0)));
        strip->setEndTime(QDateTime(QDate(2024, 2, 3), QTime(20, 15, 10)));
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QString startTimeText;
        QDate startSelected;
        ModalHelper::whenModal([&](QWidget *modal) {
            auto *dialog = static_cast<DateTimeWidget *>(modal);
            startTimeText = dialog->startTimeEdit->text();
            startSelected = dialog->startCalendar->selectedDate();
            // Only the end day is changed. The preset end time stays with it, so the strip ends at
            // 9 February 20:15:10, and its start remains as set.
            QVERIFY(clickDay(dialog->endCalendar, QDate(2024, 2, 9)));
            QTest::mouseClick(buttonWithText(modal, "确定"), Qt::LeftButton);
        });
        QTest::mouseClick(strip, Qt::LeftButton, Qt::NoModifier, QPoint(200, 20));
        QCOMPARE(startTimeText, QString("06:00:00"));
        QCOMPARE(startSelected, QDate(2024, 2, 1));
        QCOMPARE(strip->startTime, QDateTime(QDate(2024, 2, 1), QTime(6, 0, 0)));
        QCOMPARE(strip->endTime, QDateTime(QDate(2024, 2, 9), QTime(20, 15, 10)));
        // Empties the strip's texts only; the chosen times stay in startTime and endTime.
        strip->clearFields();
        QCOMPARE(strip->endEdit->text(), QString());
        QCOMPARE(strip->endTime, QDateTime(QDate(2024, 2, 9), QTime(20, 15, 10)));
    }

    void pressWhileADialogIsOpenOnlyCounts()
    {
        QWidget page;
        auto *strip = new FromTimeToTime(&page);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        // This dialog is never shown: the pointer being set is enough to keep the strip from
        // opening another one.
        DateTimeWidget open;
        g_openDateRangeDialog = &open;
        QTest::mouseClick(strip, Qt::LeftButton, Qt::NoModifier, QPoint(200, 20));   // would block if it opened one
        QCOMPARE(strip->pressCount, 1);
        QCOMPARE(g_openDateRangeDialog.data(), &open);
        // Put back by hand, since no click on OK or close does it here.
        g_openDateRangeDialog = nullptr;
    }

    void clockDialogHandsOutTheTime()
    {
        modifyTimeWidget dialog;
        // The time is read from the field, not from the clock, because seconds may pass before OK
        // is clicked. The signal has to carry the time the field shows.
        const QDateTime built(QDate::currentDate(), QTime::fromString(dialog.timeEdit->text(), "hh:mm:ss"));
        QCOMPARE(dialog.dateEdit->text(), QDate::currentDate().toString("yyyy-MM-dd"));
        QVERIFY(dialog.dateEdit->isReadOnly());
        QSignalSpy sent(&dialog, &modifyTimeWidget::sendModifyTime);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QTest::mouseClick(buttonWithText(&dialog, "确定"), Qt::LeftButton);
        QCOMPARE(sent.count(), 1);
        QCOMPARE(sent.at(0).at(0).toDateTime(), built);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }

    void clockDialogWaitsForATimeAfterClear()
    {
        modifyTimeWidget dialog;
        QSignalSpy sent(&dialog, &modifyTimeWidget::sendModifyTime);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.calendar->setCurrentPage(2024, 6);
        QVERIFY(clickDay(dialog.calendar, QDate(2024, 6, 12)));
        const QString timeBefore = dialog.timeEdit->text();
        QCOMPARE(dialog.dateEdit->text(), QString("2024-06-12"));
        QCOMPARE(dialog.timeEdit->text(), timeBefore);   // a day changes only the date
        // Clear holds back OK in this dialog until a time is chosen again, unlike in the
        // date-range dialog. The chosen day survives it: picking only a time afterwards sends
        // 2024-06-12 14:03:09.
        QTest::mouseClick(buttonWithText(&dialog, "清空"), Qt::LeftButton);
        QTest::mouseClick(buttonWithText(&dialog, "确定"), Qt::LeftButton);
        QCOMPARE(sent.count(), 0);            // midnight is not handed on
        QVERIFY(dialog.isVisible());
        // a time chosen on the roller, then OK
        QTest::mouseClick(dialog.timeEdit, Qt::LeftButton);
        QVERIFY(g_openTimeRoller);
        g_openTimeRoller->hourRoller->setValue(14);
        g_openTimeRoller->minuteRoller->setValue(3);
        g_openTimeRoller->secondRoller->setValue(9);
        QTest::mouseClick(buttonWithText(g_openTimeRoller, "确定"), Qt::LeftButton);
        QCOMPARE(dialog.timeEdit->text(), QString("14:03:09"));
        QTest::mouseClick(buttonWithText(&dialog, "确定"), Qt::LeftButton);
        QCOMPARE(sent.count(), 1);
        QCOMPARE(sent.at(0).at(0).toDateTime(), QDateTime(QDate(2024, 6, 12), QTime(14, 3, 9)));
    }

    // ModifyTimeWidget and modifyTimeWidget are two different classes whose names differ only in
    // the first letter. This one takes its button texts from the message table.
    void pagedClockDialogAndCalibrationChoice()
    {
        ModifyTimeWidget clock;
        QCOMPARE(clock.size(), QSize(750, 370));
        QCOMPARE(clock.yesButton->text(), messageText(MSG_OK));
        QCOMPARE(clock.noButton->text(), messageText(MSG_CANCEL));
        QVERIFY(clock.dateTimeEdit);
        QCOMPARE(clock.dateTimeEdit->pos(), QPoint(0, 50));
        ModalHelper::whenModal([](QWidget *modal) { QTest::mouseClick(static_cast<ChooseBox *>(modal)->noButton, Qt::LeftButton); });
        QCOMPARE(clock.exec(), 0);

        ChooseCaliNumWidget points;
        QCOMPARE(points.pointCount->geometry(), QRect(275, 122, 200, 50));
        QCOMPARE(points.pointCount->count(), 3);
        // The item texts carry a space on both sides, and the comparison is exact.
        QCOMPARE(points.pointCount->itemText(0), QString(" 4 "));
        QCOMPARE(points.pointCount->itemText(2), QString(" 25 "));
        QCOMPARE(points.pointCount->font().pointSize(), 33);
        QVERIFY(points.pointCount->styleSheet().contains("height:50px"));
        // Building the widget must not show it by itself.
        QVERIFY(points.isHidden());
    }
};

// The class is declared in a .cpp file, so the moc output has to be included here; without it the
// Q_OBJECT parts are not defined and the test does not link.
RUVO_TEST_MAIN(CalendarTest)
#include "test_calendar.moc"
