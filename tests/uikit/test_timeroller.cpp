// The rolling time picker: its arithmetic as tables, the rollers and the
// popup driven by presses, drags and the wheel.

#include "tests/common/testsupport.h"
#include "uikit/timeroller.h"

#include <QPropertyAnimation>
#include <QPushButton>
#include <QSignalSpy>

using RollerMath::State;

namespace {
// Builds the state of a roller for the tables. The finger starts at y = 100 by default, the middle
// of a roller 200 high, so a row's y less 100 is the drag distance.
State makeState(int value, int minimum, int maximum, int deviation = 0, int pressY = 100)
{
    State s;
    s.value = value;
    s.minimum = minimum;
    s.maximum = maximum;
    s.deviation = deviation;
    s.pressY = pressY;
    return s;
}

// A drag step with the finger down (QTest's move only moves the cursor).
void dragTo(QWidget *widget, QPoint pos)
{
    // NoButton because a move is caused by no button; the held left button is passed next to it.
    // sendEvent returns after the roller has handled the move, so its value can be read at once.
    QMouseEvent move(QEvent::MouseMove, pos, widget->mapToGlobal(pos), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

// Finds a popup button by its caption, at whatever depth it is nested, and gives nullptr when none
// carries that text. The captions have to match the popup's own exactly.
QPushButton *popupButton(_RollingTime *popup, const QString &text)
{
    for (QPushButton *b : popup->findChildren<QPushButton *>())
        if (b->text() == text)
            return b;
    return nullptr;
}
} // namespace

// The first half feeds RollerMath alone with states for a height of 200; the second half drives
// real widgets of the same height, so the limits of 49 and 25 pixels apply there too.
// g_openTimeRoller is shared by the popup tests, so each has to leave it empty for the next.
class TimeRollerTest : public QObject
{
    Q_OBJECT

private slots:
    // Heights of 200 (a roller of the popup): q = 49, e = 25, rest = 24.
    void drag_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("y");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<int>("deviation");
        QTest::newRow("down") << 5 << 130 << true << 30;
        QTest::newRow("down clamped") << 5 << 200 << true << 49;
        QTest::newRow("up clamped") << 5 << 0 << true << -49;
        QTest::newRow("minimum, down") << 0 << 130 << false << 0;
        QTest::newRow("minimum, no move") << 0 << 100 << false << 0;
        QTest::newRow("minimum, up") << 0 << 70 << true << -30;
        QTest::newRow("maximum, up") << 23 << 70 << false << 0;
        QTest::newRow("maximum, down") << 23 << 130 << true << 30;
    }
    void drag()
    {
        QFETCH(int, value);
        QFETCH(int, y);
        QFETCH(bool, accepted);
        QFETCH(int, deviation);
        State s = makeState(value, 0, 23);
        QCOMPARE(RollerMath::drag(s, y, 200), accepted);
        QCOMPARE(s.deviation, deviation);
        QCOMPARE(s.value, value);
    }

    // Release decides by the eighth, 25 pixels, and has to pass it: 30 down turns 5 into 4, while
    // 25 leaves 5. After a step the slide starts on the other side of the centre, at 24 - 30 = -6;
    // without one it starts where the finger left the number. A step past either end keeps the
    // value and reports inRange as false.
    void settle_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("deviation");
        QTest::addColumn<int>("after");
        QTest::addColumn<bool>("inRange");
        QTest::addColumn<int>("from");   // lastFrom is 7
        QTest::newRow("past an eighth down") << 5 << 30 << 4 << true << 24 - 30;
        QTest::newRow("exactly an eighth down") << 5 << 25 << 5 << true << 25;
        QTest::newRow("small up") << 5 << -24 << 5 << true << -24;
        // Exactly -25 is neither a step nor a small move, so the start given as lastFrom, 7, comes
        // back unchanged.
        QTest::newRow("exactly an eighth up: old start") << 5 << -25 << 5 << true << 7;
        QTest::newRow("past an eighth up") << 5 << -30 << 6 << true << -24 + 30;
        QTest::newRow("below the minimum") << 0 << 30 << 0 << false << 24 - 30;
        QTest::newRow("above the maximum") << 23 << -30 << 23 << false << -24 + 30;
    }
    void settle()
    {
        QFETCH(int, value);
        QFETCH(int, deviation);
        QFETCH(int, after);
        QFETCH(bool, inRange);
        QFETCH(int, from);
        State s = makeState(value, 0, 23, deviation);
        // Passing 7, which no other row expects as its start, makes a returned old start
        // recognisable.
        const RollerMath::Settle out = RollerMath::settle(s, 200, 7);
        QCOMPARE(s.value, after);
        QCOMPARE(out.inRange, inRange);
        QCOMPARE(out.from, from);
    }

    // A full quarter, 49 pixels, steps during the drag. The press point moves by the same 49, from
    // 100 to 149, and the deviation returns to 0, so the next move is measured from the new place
    // and the same distance is not counted twice. At either end the deviation is cleared, but
    // value and press point stay.
    void stepWhilePainting_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("deviation");
        QTest::addColumn<int>("valueAfter");
        QTest::addColumn<int>("deviationAfter");
        QTest::addColumn<int>("pressYAfter");
        QTest::newRow("a quarter down") << 5 << 49 << 4 << 0 << 149;
        QTest::newRow("a quarter up") << 5 << -49 << 6 << 0 << 51;
        QTest::newRow("less than a quarter") << 5 << 30 << 5 << 30 << 100;
        QTest::newRow("quarter at the minimum") << 0 << 49 << 0 << 0 << 100;
        QTest::newRow("quarter at the maximum") << 23 << -49 << 23 << 0 << 100;
    }
    void stepWhilePainting()
    {
        QFETCH(int, value);
        QFETCH(int, deviation);
        QFETCH(int, valueAfter);
        QFETCH(int, deviationAfter);
        QFETCH(int, pressYAfter);
        State s = makeState(value, 0, 23, deviation);
        RollerMath::stepWhilePainting(s, 200);
        QCOMPARE(s.value, valueAfter);
        QCOMPARE(s.deviation, deviationAfter);
        QCOMPARE(s.pressY, pressYAfter);
    }

    // A number shrinks and fades with its distance from the centre. At 49 pixels 24990 / 199 cuts
    // to 125, so alpha is 130, and the height drops from 99 to 70. The top is 99 less half the
    // height plus d: 99 - 35 + 49 = 113 below, 15 above and 50 in the centre. Integer division
    // matters, as the expected values are cut the same way.
    void numberPlace_data()
    {
        QTest::addColumn<int>("d");
        QTest::addColumn<int>("alpha");
        QTest::addColumn<int>("textHeight");
        QTest::addColumn<int>("top");
        QTest::newRow("centre") << 0 << 255 << 99 << 50;
        QTest::newRow("a quarter below") << 49 << 255 - 24990 / 199 << 99 - 29 << 99 - 35 + 49;
        QTest::newRow("a quarter above") << -49 << 255 - 24990 / 199 << 70 << 99 - 35 - 49;
    }
    void numberPlace()
    {
        QFETCH(int, d);
        QFETCH(int, alpha);
        QFETCH(int, textHeight);
        QFETCH(int, top);
        const RollerMath::NumberPlace p = RollerMath::numberPlace(d, 200);
        QCOMPARE(p.alpha, alpha);
        QCOMPARE(p.textHeight, textHeight);
        QCOMPARE(p.top, top);
    }

    // The widget side of the refused drag: 50 pixels down at 0 would be more than a quarter, yet
    // neither the deviation nor the signal may move, and the release leaves 0 in place.
    void rollerAtMinimumRefusesDownwardDrag()
    {
        RollingBoxY roller(1, 0, 59);
        roller.setFixedSize(50, 200);
        roller.setValue(0);
        roller.show();
        QVERIFY(QTest::qWaitForWindowExposed(&roller));
        QSignalSpy offsets(&roller, &RollingBoxY::deviationChange);
        QTest::mousePress(&roller, Qt::LeftButton, Qt::NoModifier, QPoint(25, 100));
        dragTo(&roller, QPoint(25, 150));
        QCOMPARE(roller.deviation(), 0);
        QCOMPARE(offsets.count(), 0);
        QTest::mouseRelease(&roller, Qt::LeftButton, Qt::NoModifier, QPoint(25, 150));
        QCOMPARE(roller.readValue(), 0);
    }

    // Shows that one drag can pass several values while currentValueChanged waits for the release.
    // The press at y = 20 leaves room for two quarters within the height of 200.
    void longDragPassesSeveralValues()
    {
        RollingBoxY roller(0, 0, 23);
        roller.setFixedSize(50, 200);
        roller.setValue(10);
        roller.show();
        QVERIFY(QTest::qWaitForWindowExposed(&roller));
        QSignalSpy changed(&roller, &RollingBoxY::currentValueChanged);
        QSignalSpy offsets(&roller, &RollingBoxY::deviationChange);
        QTest::mousePress(&roller, Qt::LeftButton, Qt::NoModifier, QPoint(25, 20));
        // The value is read right after the event, without running the event loop, so the step has
        // to happen while the move is handled.
        dragTo(&roller, QPoint(25, 69));    // a quarter: steps at once
        QCOMPARE(roller.readValue(), 9);
        // Again 49 pixels, because the first step carried the press point along from 20 to 69.
        dragTo(&roller, QPoint(25, 118));   // another quarter
        QCOMPARE(roller.readValue(), 8);
        QCOMPARE(changed.count(), 0);                 // nothing reported while dragging
        // The first report carries the full 49 pixels as a ratio, so it is sent before the step
        // sets the deviation back to 0.
        QCOMPARE(offsets.first().at(0).toFloat(), 49.0f / 39.0f);
        dragTo(&roller, QPoint(25, 128));
        QTest::mouseRelease(&roller, Qt::LeftButton, Qt::NoModifier, QPoint(25, 128));
        QCOMPARE(roller.readValue(), 8);              // 10 pixels: slides back
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).toInt(), 8);
        QCOMPARE(roller.animation->state(), QAbstractAnimation::Running);
        // The slide starts from the 10 pixels left since the last step at y = 118, not from the
        // 108 of the whole drag.
        QCOMPARE(roller.animation->startValue().toInt(), 10);
        QCOMPARE(roller.animation->duration(), 300);
    }

    // Moving up by 30 pixels passes the eighth of 25 but not the quarter of 49, so the step to 31
    // comes from the release and not from the drag.
    void releasePastAnEighthSteps()
    {
        RollingBoxY roller(2, 0, 59);
        roller.setFixedSize(50, 200);
        roller.setValue(30);
        roller.show();
        QVERIFY(QTest::qWaitForWindowExposed(&roller));
        QSignalSpy changed(&roller, &RollingBoxY::currentValueChanged);
        QTest::mousePress(&roller, Qt::LeftButton, Qt::NoModifier, QPoint(25, 100));
        dragTo(&roller, QPoint(25, 70));
        QTest::mouseRelease(&roller, Qt::LeftButton, Qt::NoModifier, QPoint(25, 70));
        QCOMPARE(roller.readValue(), 31);
        QCOMPARE(changed.count(), 1);
        // the wheel steps one value (turned away: the next lower number)
        QWheelEvent wheel(QPointF(25, 100), QPointF(25, 100), QPoint(), QPoint(0, 120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&roller, &wheel);
        QCOMPARE(roller.readValue(), 30);
        QCOMPARE(changed.count(), 2);
    }

    // From 59 this turn would lead to 60. The value stays, and no signal goes out, so a listener
    // never hears of a change that did not happen. The roller need not be shown for the wheel to
    // work.
    void wheelPastTheEndReportsNothing()
    {
        RollingBoxY roller(2, 0, 59);
        roller.setFixedSize(50, 200);
        roller.setValue(59);
        QSignalSpy changed(&roller, &RollingBoxY::currentValueChanged);
        QWheelEvent wheel(QPointF(25, 100), QPointF(25, 100), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&roller, &wheel);
        QCOMPARE(roller.readValue(), 59);
        QCOMPARE(changed.count(), 0);
    }

    // Opens the popup from a nested field, accepts a time, then opens it again and cancels. The
    // bar between dialog and field makes sure that the offsets of both parents enter the popup's
    // position.
    void popupWritesTheTime()
    {
        QWidget dialog;
        dialog.setGeometry(100, 80, 500, 300);
        auto *bar = new QWidget(&dialog);
        bar->setGeometry(10, 20, 400, 60);
        auto *field = new _EditDateTime(bar, 1);
        field->setGeometry(30, 15, 150, 30);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QTest::mouseClick(field, Qt::LeftButton);
        QVERIFY(g_openTimeRoller);
        // The popup's place is the sum of the field's, the bar's and the dialog's positions, then
        // the field's height of 30 and a gap of 10 below. The dialog's real position is read back,
        // since a window manager may have moved it.
        QCOMPARE(g_openTimeRoller->pos(), QPoint(30 + 10 + dialog.x(), 15 + 20 + dialog.y() + 30 + 10));
        QCOMPARE(g_openTimeRoller->windowModality(), Qt::WindowModal);
        g_openTimeRoller->hourRoller->setValue(9);
        g_openTimeRoller->minuteRoller->setValue(5);
        g_openTimeRoller->secondRoller->setValue(0);
        // A guarded pointer of its own, because the test needs to see the popup object go away
        // after the field is done with it.
        QPointer<_RollingTime> popup = g_openTimeRoller.data();
        QTest::mouseClick(popupButton(popup, "确定"), Qt::LeftButton);
        QCOMPARE(field->text(), QString("09:05:00"));
        QCOMPARE(field->time, QTime(9, 5, 0));
        QTRY_VERIFY(!popup);   // a closed popup is discarded

        // the next popup starts from the field's time; Cancel leaves it
        QTest::mouseClick(field, Qt::LeftButton);
        QCOMPARE(g_openTimeRoller->hourRoller->readValue(), 9);
        QCOMPARE(g_openTimeRoller->minuteRoller->readValue(), 5);
        // Sets an hour that differs from the field's 9, so an unwanted write on Cancel would show.
        g_openTimeRoller->hourRoller->setValue(22);
        QTest::mouseClick(popupButton(g_openTimeRoller, "取消"), Qt::LeftButton);
        QCOMPARE(field->text(), QString("09:05:00"));
    }

    // At most one popup is open: touching a second field discards the first one's popup and opens
    // its own.
    void secondFieldClosesTheFirstPopup()
    {
        QWidget dialog;
        dialog.resize(500, 300);
        auto *first = new _EditDateTime(&dialog, 1);
        first->setGeometry(10, 10, 150, 30);
        auto *second = new _EditDateTime(&dialog, 1);
        second->setGeometry(200, 10, 150, 30);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QTest::mouseClick(first, Qt::LeftButton);
        // Taken before the second click, since g_openTimeRoller then points to the new popup.
        QPointer<_RollingTime> firstPopup = g_openTimeRoller.data();
        QVERIFY(firstPopup);
        QTest::mouseClick(second, Qt::LeftButton);
        // The old popup may be deleted later from the event loop, so this waits; after
        // closeOpenTimeRoller the global pointer has to be empty at once.
        QTRY_VERIFY(!firstPopup);
        QVERIFY(g_openTimeRoller);
        closeOpenTimeRoller();
        QVERIFY(!g_openTimeRoller);
    }

    // Mode 1 is the one that opens the popup. Mode 0 is read-only with a thin border, while mode 2
    // can be typed into and has no border. The check for no popup counts on the earlier tests
    // having closed theirs.
    void otherModesOpenNothing()
    {
        QWidget dialog;
        auto *date = new _EditDateTime(&dialog, 0);
        auto *range = new _EditDateTime(&dialog, 2);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QTest::mouseClick(date, Qt::LeftButton);
        QTest::mouseClick(range, Qt::LeftButton);
        QVERIFY(!g_openTimeRoller);
        QVERIFY(date->isReadOnly());
        QVERIFY(!range->isReadOnly());
        QVERIFY(range->styleSheet().contains("border: none;"));
        QVERIFY(date->styleSheet().contains("border: 1px solid rgba(0, 0, 0, 0.5);"));
    }
};

RUVO_TEST_MAIN(TimeRollerTest)
#include "test_timeroller.moc"
