// Line edits, labelled fields and the on-screen keyboards, touched the way
// a finger does (press and release on the field, clicks on the keys).

#include "app/messagetable.h"
#include "app/params/sysparams.h"
#include "tests/common/testsupport.h"
#include "tests/uikit/touchkitfixture.h"
#include "uikit/buttons.h"
#include "uikit/dialogframe.h"
#include "uikit/edit.h"
#include "uikit/keypads.h"
#include "uikit/messagebox.h"

#include <limits>

#include <QButtonGroup>
#include <QDateEdit>
#include <QLabel>
#include <QScreen>
#include <QSignalSpy>
#include <QTimeEdit>

// Each test puts fields on a page, touches them to bring up a number pad or the shared character
// keyboard, clicks keys and compares the field's text, value and signals. The page matters because
// keyboards become children of the container a field lives in and are destroyed with it. The open
// keyboards are reached through globals, and the fixture's host records which field is active.
// cleanup() takes the focus away after each test, so the next one starts with no pad open.
class FieldTest : public QObject
{
    Q_OBJECT

    TouchKitFixture *m_kit = nullptr;
    // Owned by the class, not by a test: newPage() deletes the previous page, and the last one
    // goes in cleanupTestCase().
    QWidget *m_page = nullptr;   // the container the fields live in

    // Gives null when no pad is open, so tests check the result before using it. Tests that close
    // the pad keep their own pointer, because the global is cleared then.
    static NumberKeyPad *pad() { return qobject_cast<NumberKeyPad *>(gpNumKeyPad); }
    // The digit doubles as the button's id in the group, so press(p, 7) clicks the key for 7.
    static void press(NumberKeyPad *p, int digit) { QTest::mouseClick(p->buttonGroup->button(digit), Qt::LeftButton); }
    static void touch(QWidget *field) { QTest::mouseClick(field, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5)); }
    static void pressChar(int index) { QTest::mouseClick(gpNumCharInput->keys[index], Qt::LeftButton); }
    // Joins the captions of the keys from first to last, both included, so 11 to 36 gives 26
    // characters.
    static QString keyTexts(int first, int last)
    {
        QString s;
        for (int i = first; i <= last; ++i)
            s += gpNumCharInput->keys[i]->text();
        return s;
    }

    // A fresh page of 1000 x 700 for each test, shown and active.
    QWidget *newPage()
    {
        // Deletes the old page with everything on it, including pads and the character keyboard if
        // they are its children. Pointers to them from an earlier test are invalid from here on.
        delete m_page;
        m_page = new QWidget;
        m_page->setGeometry(0, 0, 1000, 700);
        m_page->show();
        // A widget reports hasFocus() only in the active window, so the focus checks depend on
        // this.
        m_page->activateWindow();
        // Warns instead of using QVERIFY, which contains a plain return and so does not compile in
        // a function that returns a value.
        if (!QTest::qWaitForWindowActive(m_page))
            qWarning("page not active");
        return m_page;
    }

private slots:
    void initTestCase()
    {
        m_kit = new TouchKitFixture;
        // The tests dereference these globals directly, so stop here if the fixture did not create
        // them.
        QVERIFY(gpNumberInput && gpNumCharInput);
    }
    void cleanupTestCase()
    {
        // The page goes before the fixture, so its fields and keyboards are destroyed while the
        // host they report to still exists.
        delete m_page;
        delete m_kit;
        m_kit = nullptr;
    }
    void cleanup()
    {
        // Undoes the language change of characterKeyboardLanguage() even if that test stops at a
        // failed check, since cleanup() runs in either case.
        g_languageIndex = 0;
        // Null until the first test calls newPage(), as the keyboardPlace() rows run without a
        // page.
        if (m_page)
            m_page->setFocus();   // any field loses its focus, its pad closes
    }

    void keyboardPlace_data()
    {
        QTest::addColumn<QRect>("field");       // left, top, (unused width), height
        QTest::addColumn<QSize>("keyboard");
        QTest::addColumn<QSize>("container");
        QTest::addColumn<QPoint>("expected");
        const QSize padSize(427, 230);
        // The normal place is the field's left edge and 5 pixels under it: 10 + 30 + 5 = 45.
        QTest::newRow("below") << QRect(10, 10, 100, 30) << padSize << QSize(800, 600) << QPoint(10, 45);
        // At x 500 the pad would end at 927, past the container's 800, so it is pushed left to 800
        // - 427 = 373.
        QTest::newRow("right edge flush") << QRect(500, 10, 100, 30) << padSize << QSize(800, 600) << QPoint(373, 45);
        // Below would start at 435 and end at 665, past 600, so the pad goes 5 pixels above the
        // field.
        QTest::newRow("container bottom: above") << QRect(10, 400, 100, 30) << padSize << QSize(800, 600)
                                                 << QPoint(10, 400 - 230 - 5);
        // 335 + 30 + 5 + 230 is exactly 600, and touching the bottom already counts as no room.
        // One pixel higher, in the next row, it ends at 599 and stays below.
        QTest::newRow("exactly at the bottom: above") << QRect(10, 335, 100, 30) << padSize << QSize(800, 600)
                                                      << QPoint(10, 335 - 230 - 5);
        QTest::newRow("one pixel short: below") << QRect(10, 334, 100, 30) << padSize << QSize(800, 600)
                                                << QPoint(10, 369);
        // Here the end at 1065 also passes the limit of 1017 given as the last argument. The
        // result is 560, not the 565 that the rule for the container's bottom would give, so the
        // two rules can be told apart.
        QTest::newRow("screen bottom moves it up") << QRect(10, 800, 100, 30) << padSize << QSize(1753, 1017)
                                                   << QPoint(10, 835 - 230 - 45);
        // The wider keyboard follows the same rule: 1000 - 785 = 215 for x, and 100 + 40 + 5 = 145
        // for y.
        QTest::newRow("character keyboard") << QRect(300, 100, 200, 40) << QSize(785, 295) << QSize(1000, 700)
                                            << QPoint(215, 145);
    }
    void keyboardPlace()
    {
        QFETCH(QRect, field);
        QFETCH(QSize, keyboard);
        QFETCH(QSize, container);
        QFETCH(QPoint, expected);
        // The leading :: is needed because this slot has the same name as the function under test
        // and would hide it.
        QCOMPARE(::keyboardPlace(field.x(), field.y(), field.height(), keyboard, container, 1017), expected);
    }

    void keyboardsComeBack()
    {
        // Runs before any other test shows the character keyboard, so the
        // first shared instance is the one a dialog takes down.
        QWidget *page = newPage();
        auto *dialog = new QWidget(page);
        dialog->resize(900, 600);
        dialog->show();
        // The first argument picks the input: 2 brings up the character keyboard, while the tests
        // that pass 0, 1 or 9 get a number pad.
        auto *field = new Edit(2, dialog, 1);
        // A child added to a parent that is already visible stays hidden until it is shown itself.
        field->show();
        field->setGeometry(10, 10, 300, 40);
        touch(field);
        QCOMPARE(gpNumCharInput->parentWidget(), dialog);
        // The touch made the shared keyboard a child of this dialog, so it is destroyed here too.
        // The global must then point to a new, hidden instance and not to the dead one.
        delete dialog;
        QVERIFY(gpNumCharInput);   // renewed at once
        QVERIFY(!gpNumCharInput->isVisible());
        delete gpNumCharInput;     // the later instance is not renewed ...
        QCOMPARE(gpNumCharInput, nullptr);
        auto *other = new Edit(2, page, 1);
        other->show();
        other->setGeometry(10, 10, 300, 40);
        touch(other);              // ... until a field sees an event
        QVERIFY(gpNumCharInput);
        QVERIFY(gpNumCharInput->isVisible());
        QCOMPARE(gpNumCharInput->parentWidget(), page);
    }

    void digitFieldPadFlow()
    {
        QWidget *page = newPage();
        auto *field = new Edit(0, page, 1);
        field->show();
        field->setGeometry(100, 50, 200, 40);
        field->setText("77");
        field->show();
        touch(field);
        // The host learns of the field when it is touched, before any key is pressed.
        QCOMPARE(m_kit->host.field, field);
        QVERIFY(pad());
        QCOMPARE(pad()->parentWidget(), page);
        QCOMPARE(pad()->pos(), QPoint(100, 95));
        QVERIFY(pad()->isVisible());
        QCOMPARE(field->text(), QString());   // touched: starts empty
        NumberKeyPad *first = pad();
        press(first, 1);
        QCOMPARE(field->text(), QString("1"));
        press(first, 2);
        QCOMPARE(field->text(), QString("12"));
        // Two backspaces take "12" back to empty. That also sets firstKey again, so the next digit
        // starts a new number.
        QTest::mouseClick(first->backspaceButton, Qt::LeftButton);
        QTest::mouseClick(first->backspaceButton, Qt::LeftButton);
        QCOMPARE(field->text(), QString());
        QVERIFY(first->firstKey);
        press(first, 3);
        QCOMPARE(field->text(), QString("3"));
        // touched again while open: emptied, same pad in the same place
        touch(field);
        QCOMPARE(pad(), first);
        QCOMPARE(field->text(), QString());
        QVERIFY(field->hasFocus());
    }

    void padOkClosesAndTakesFocus()
    {
        QWidget *page = newPage();
        auto *field = new Edit(0, page, 1);
        field->show();
        field->setGeometry(100, 50, 200, 40);
        touch(field);
        NumberKeyPad *p = pad();
        QVERIFY(p);
        // Created after the touch, so it counts just the focus change caused by OK.
        QSignalSpy focusOut(field, &Edit::focusOut);
        QTest::mouseClick(p->okButton, Qt::LeftButton);
        QVERIFY(!p->isVisible());
        QVERIFY(!field->hasFocus());
        // Closing by OK clears both the global pad pointer and the host's field. The pad object
        // itself still exists, which is why p can be asked for its visibility above.
        QCOMPARE(gpNumKeyPad, nullptr);
        QCOMPARE(m_kit->host.field, nullptr);
        QCOMPARE(focusOut.count(), 1);
    }

    void padIsReusedAndNeverDangles()
    {
        QWidget *page = newPage();
        auto *dialog = new QWidget(page);
        dialog->setGeometry(0, 0, 900, 600);
        dialog->show();
        auto *field = new Edit(0, dialog, 1);
        field->show();
        field->setGeometry(10, 10, 200, 40);
        auto *other = new Edit(0, dialog, 1);
        other->show();
        other->setGeometry(10, 300, 200, 40);
        field->show();
        other->show();
        touch(field);
        NumberKeyPad *first = pad();
        touch(other);
        touch(field);
        QCOMPARE(pad(), first);   // the field's own pad again, not a new one
        // Three touches on two fields leave two pads: each field keeps its own and gets it back
        // when touched again.
        QCOMPARE(dialog->findChildren<NumberKeyPad *>().size(), 2);
        QVERIFY(pad()->firstKey);
        delete dialog;   // pads go with their container
        QCOMPARE(gpNumKeyPad, nullptr);
        QCOMPARE(m_kit->host.field, nullptr);
    }

    void rangeClampsTyping()
    {
        QWidget *page = newPage();
        auto *field = new Edit(1, page, 1);
        field->show();
        field->setGeometry(100, 50, 200, 40);
        field->rangeMin = 1;
        field->rangeMax = 8000;
        touch(field);
        NumberKeyPad *p = pad();
        QVERIFY(p);
        QStringList shown;
        for (int d : {9, 0, 0, 0, 0}) {
            press(p, d);
            shown << field->text();
        }
        // The fourth key would make 9000, which is cut to the maximum 8000. The fifth would make
        // 80000 and is cut the same way, so extra digits change nothing.
        QCOMPARE(shown, QStringList({"9", "90", "900", "8000", "8000"}));
        // Setting a text from code passes through the same range step as typing and comes back as
        // a plain number, which drops the leading zeros.
        field->setText("007");
        QCOMPARE(field->text(), QString("7"));
        field->setText("abc");   // not a whole number: left alone
        QCOMPARE(field->text(), QString("abc"));
        QCOMPARE(field->intValue(), 0);
    }

    // A validator with a range of its own holds it at entry: the pad never
    // sets a text the validator refuses, a number past the range stays at
    // its end. The plain integer validator (the password fields) takes
    // every digit string, as stored passwords may have any length.
    void validatorRangeHoldsTyping_data()
    {
        QTest::addColumn<int>("bottom");
        QTest::addColumn<int>("top");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("shown");
        // The third key would make 500, so the text becomes 100.
        QTest::newRow("0..100: 500 stops at 100") << 0 << 100 << "500" << "5 50 100";
        QTest::newRow("0..100: 1000") << 0 << 100 << "1000" << "1 10 100 100";
        QTest::newRow("0..100: 45") << 0 << 100 << "45" << "4 45";
        // The 7 is below the minimum but stays, since further digits could still bring the number
        // into range. The 5 then makes 75, which is cut to 60.
        QTest::newRow("10..60: 75 stops at 60") << 10 << 60 << "75" << "7 60";
        // From the tenth digit on the number no longer fits an int (9876543210 against
        // 2147483647), so the text must not pass through an int on its way.
        QTest::newRow("plain validator: eleven digits") << std::numeric_limits<int>::min()
                                                        << std::numeric_limits<int>::max() << "98765432109"
                                                        << "9 98 987 9876 98765 987654 9876543 98765432 987654321 "
                                                           "9876543210 98765432109";
    }

    void validatorRangeHoldsTyping()
    {
        QFETCH(int, bottom);
        QFETCH(int, top);
        QFETCH(QString, keys);
        QWidget *page = newPage();
        auto *field = new Edit(9, page, 1);
        // The range belongs to the validator here; rangeMin and rangeMax of the field are left
        // alone.
        field->validator->setRange(bottom, top);
        field->setGeometry(100, 50, 200, 40);
        field->show();
        touch(field);
        NumberKeyPad *p = pad();
        QVERIFY(p);
        QStringList shown;
        for (QChar k : keys) {
            press(p, k.digitValue());
            shown << field->text();
        }
        // QTEST compares with the data column named "shown". It is not fetched above, because the
        // local list already uses that name.
        QTEST(shown.join(' '), "shown");
        // Left out for the plain validator, whose eleven digit text lies outside the int range and
        // would not be Acceptable.
        if (bottom != std::numeric_limits<int>::min()) {
            QString text = field->text();
            int pos = 0;
            QCOMPARE(field->validator->validate(text, pos), QValidator::Acceptable);
        }
    }

    void rangeGivenBackwardsIsSwapped()
    {
        Edit field(0, nullptr, 1);
        field.rangeMin = 10;
        field.rangeMax = 2;
        // The bounds are plain fields that can be set in any order, so setText() has to sort them
        // out: 10 and 2 become 2 and 10, and 50 is cut to 10. The swap is stored, not just applied
        // to this text.
        field.setText("50");
        QCOMPARE(field.text(), QString("10"));
        QCOMPARE(field.rangeMin, 2);
        QCOMPARE(field.rangeMax, 10);
        field.setText("0");
        QCOMPARE(field.text(), QString("2"));
    }

    void editBoxShows_data()
    {
        QTest::addColumn<int>("min");
        QTest::addColumn<int>("max");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("scale");
        QTest::addColumn<bool>("allowZero");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("stored");
        QTest::addColumn<QString>("text");
        QTest::newRow("tenths 25") << 0 << 1000 << 2 << 10 << false << 25 << 25 << "2.5";
        // A whole number of tenths is shown without a decimal part, so 120 gives "12" and not
        // "12.0".
        QTest::newRow("tenths 120") << 0 << 1000 << 2 << 10 << false << 120 << 120 << "12";
        // The range applies to the raw value, not to the text: raw 10 is within 5 to 100, although
        // the shown "1" looks smaller than 5.
        QTest::newRow("tenths whole below min") << 5 << 100 << 2 << 10 << false << 10 << 10 << "1";
        QTest::newRow("raw 15") << 1 << 8000 << 0 << 1 << false << 15 << 15 << "15";
        QTest::newRow("raw above max") << 1 << 8000 << 0 << 1 << false << 9000 << 8000 << "8000";
        QTest::newRow("below min") << 30 << 100 << 0 << 1 << false << 5 << 30 << "30";
        // With zero allowed, exactly 0 passes although the minimum is 30. The next row shows that
        // 5 gets no such exception and is raised to 30.
        QTest::newRow("zero allowed") << 30 << 100 << 0 << 1 << true << 0 << 0 << "0";
        QTest::newRow("zero allowed, 5") << 30 << 100 << 0 << 1 << true << 5 << 30 << "30";
        // With type 1 the value is stored and reported as usual, but the edit stays empty.
        QTest::newRow("other type shows nothing") << 0 << 100 << 1 << 1 << false << 40 << 40 << "";
    }
    void editBoxShows()
    {
        QFETCH(int, min);
        QFETCH(int, max);
        QFETCH(int, type);
        QFETCH(int, scale);
        QFETCH(bool, allowZero);
        QFETCH(int, value);
        QFETCH(int, stored);
        QFETCH(QString, text);
        EditBox box(min, max, nullptr, "延时", QString(), type, scale);
        box.setAllowZero(allowZero);
        QSignalSpy changed(&box, &EditBox::valueChanged);
        box.setValue(value);
        QCOMPARE(box.value(), stored);
        QCOMPARE(box.edit->text(), text);
        // One call gives one signal, and it carries the value after limiting: setting 9000 with a
        // maximum of 8000 reports 8000.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).toInt(), stored);
    }

    void editBoxStepCaptions_data()
    {
        QTest::addColumn<int>("scale");
        QTest::addColumn<QStringList>("captions");   // -5, -1, +1, +5
        QTest::newRow("1") << 1 << QStringList({"- 5", "- 1", "+ 1", "+ 5"});
        // The captions show the step divided by the scale, so with scale 10 the steps 5 and 1 read
        // 0.5 and 0.1.
        QTest::newRow("10") << 10 << QStringList({"- 0.5", "- 0.1", "+ 0.1", "+ 0.5"});
    }
    void editBoxStepCaptions()
    {
        QFETCH(int, scale);
        QFETCH(QStringList, captions);
        EditBox box(0, 100, nullptr, "x", QString(), 2, scale);
        QCOMPARE(QStringList({box.subFiveButton->text(), box.subOneButton->text(), box.addOneButton->text(),
                              box.addFiveButton->text()}),
                 captions);
    }

    void editBoxStepsAndLimits()
    {
        EditBox box(30, 100, nullptr, "x", QString(), 0, 1);
        box.setAllowZero(true);
        box.setValue(30);
        QTest::mouseClick(box.subOneButton, Qt::LeftButton);
        QCOMPARE(box.value(), 30);   // 29 raised to the minimum
        QTest::mouseClick(box.addFiveButton, Qt::LeftButton);
        QTest::mouseClick(box.addOneButton, Qt::LeftButton);
        // 30 + 5 + 1 = 36, and the next click takes 5 off to give 31.
        QCOMPARE(box.value(), 36);
        QTest::mouseClick(box.subFiveButton, Qt::LeftButton);
        QCOMPARE(box.value(), 31);
        QCOMPARE(box.edit->text(), QString("31"));
        QVERIFY(box.addOneButton->autoRepeat());
        // A held button starts repeating after 300 ms and then steps every 50 ms, about 20 steps a
        // second.
        QCOMPARE(box.addOneButton->autoRepeatDelay(), 300);
        QCOMPARE(box.addOneButton->autoRepeatInterval(), 50);
    }

    void editBoxPadBuildsRawNumber()
    {
        QWidget *page = newPage();
        auto *box = new EditBox(1, 8000, page, "面积", QString(), 0, 1);
        box->move(0, 100);
        box->show();
        touch(box->edit);
        NumberKeyPad *p = pad();
        QVERIFY(p);
        QCOMPARE(p->parentWidget(), page);   // the box's parent holds the pad
        // The pad is placed in the page's coordinates, so the box's own offset of 100 has to be
        // added to the edit's position inside the box.
        QCOMPARE(p->pos().y(), 100 + box->edit->y() + box->edit->height() + 5);
        press(p, 0);
        QCOMPARE(box->value(), 1);   // first key replaces, raised to the minimum
        press(p, 5);
        // The raised value is what the next key builds on: 1 * 10 + 5 = 15, not 5. Backspace then
        // drops the last digit and leaves 1.
        QCOMPARE(box->value(), 15);
        QTest::mouseClick(p->backspaceButton, Qt::LeftButton);
        QCOMPARE(box->value(), 1);
    }

    void labelledTenthsFieldPad()
    {
        QWidget *page = newPage();
        auto *box = new EditBox(0, 1000, page, "延时", "s", 2, 10);
        box->move(0, 100);
        box->show();
        box->setValue(125);
        QCOMPARE(box->edit->text(), QString("12.5"));
        touch(box->edit);
        NumberKeyPad *p = pad();
        QVERIFY(p);
        // The first key replaces the old 125, and the digits build the raw number: 3 is shown as
        // 0.3, then 35 as 3.5.
        press(p, 3);
        QCOMPARE(box->value(), 3);
        QCOMPARE(box->edit->text(), QString("0.3"));
        press(p, 5);
        QCOMPARE(box->value(), 35);
        QCOMPARE(box->edit->text(), QString("3.5"));
        // touched again while the pad is open: emptied, but the next key extends
        touch(box->edit);
        QCOMPARE(pad(), p);
        QCOMPARE(box->edit->text(), QString());
        QVERIFY(!p->firstKey);
        press(p, 7);
        // The second touch emptied just the text. The stored 35 remained, so 7 makes 35 * 10 + 7 =
        // 357.
        QCOMPARE(box->value(), 357);
        // OK on the pad: the field loses the focus and reports its value twice
        QSignalSpy changed(box, &EditBox::valueChanged);
        QTest::mouseClick(p->okButton, Qt::LeftButton);
        QVERIFY(!p->isVisible());
        QCOMPARE(changed.count(), 2);
        QCOMPARE(changed.last().at(0).toInt(), 357);
    }

    void editBoxHardwareDigits()
    {
        QWidget *page = newPage();
        auto *box = new EditBox(0, 8000, page, "x", QString(), 0, 1);
        box->show();
        touch(box->edit);
        QList<int> values;
        for (char c : {'1', '0', '3'}) {
            // Keys of a real keyboard build the same number as the pad: 1, 10, 103, and Backspace
            // takes it back to 10.
            QTest::keyClick(box->edit, c);
            values << box->value();
        }
        QTest::keyClick(box->edit, Qt::Key_Backspace);
        values << box->value();
        QCOMPARE(values, QList<int>({1, 10, 103, 10}));
        QCOMPARE(box->edit->text(), QString("10"));
    }

    void setInputValueIsSilent()
    {
        EditBox box(1, 8000, nullptr, "x", QString(), 0, 1);
        box.setValue(5);
        QSignalSpy changed(&box, &EditBox::valueChanged);
        // Stores the value without touching the text, sending a signal or applying the range. The
        // 9000 stays past the maximum of 8000, whereas setValue(9000) would cut it.
        box.setInputValue(9000);
        QCOMPARE(box.edit->text(), QString("5"));
        QCOMPARE(changed.count(), 0);
        // Without an argument setValue() just shows the stored value, again without limiting it or
        // sending a signal.
        box.setValue();
        QCOMPARE(box.edit->text(), QString("9000"));
        QCOMPARE(box.value(), 9000);
        QCOMPARE(changed.count(), 0);
        box.setSampleShow();
        // Uses isHidden() because the box was not shown: isVisible() would be false for its
        // buttons in any case.
        QVERIFY(box.addOneButton->isHidden() && box.subFiveButton->isHidden());
    }

    void unitLabelFollowsText()
    {
        EditBox box(0, 1000, nullptr, "x", "ms", 0, 1);
        QVERIFY(box.edit->unitLabel);
        // The label's width follows the unit's length: two characters give 2 * 16 + 10 = 42. The
        // text margin on the right is the same 42, which keeps the number clear of the unit.
        QCOMPARE(box.edit->unitLabel->size(), QSize(2 * 16 + 10, 35));
        QCOMPARE(box.edit->textMargins().right(), 42);
        box.setValue(123);
        // Three digits give int(40.5) = 40, so the label moves to (40 + 150 - 42) / 2 = 74. Its y
        // is 15 / 2 = 7 in whole numbers.
        QCOMPARE(box.edit->unitLabelX, (int(3 * 27 * 0.5) + 150 - 42) / 2);
        QCOMPARE(box.edit->unitLabel->y(), (50 - 35) / 2);
    }

    void passwordFieldGivesFocusBack()
    {
        QWidget *page = newPage();
        auto *field = new Edit(1, page, 1);
        field->show();
        field->setEchoMode(QLineEdit::Password);
        field->setGeometry(100, 50, 200, 40);
        field->setText("999");
        // Getting the focus is enough to start the entry, without a touch: the field clears its
        // text, shows the prompt, registers with the host and hands the focus back at once.
        field->setFocus();
        QVERIFY(!field->hasFocus());
        QCOMPARE(field->text(), QString());
        QCOMPARE(field->placeholderText(), messageText(MSG_PASSWORD_PROMPT));
        QCOMPARE(m_kit->host.field, field);
    }

    void hardwareKeysWithTypedDigits()
    {
        QWidget *page = newPage();
        auto *field = new Edit(1, page, 1);
        field->show();
        field->appendTypedDigits = true;
        field->setGeometry(100, 50, 200, 40);
        touch(field);
        QTest::keyClicks(field, "12a3");
        QCOMPARE(field->text(), QString("123"));   // digits only
        // Typing on a real keyboard counts as having started the number, so a following pad key
        // would extend it and not replace it.
        QVERIFY(!pad()->firstKey);
        QTest::keyClick(field, Qt::Key_Backspace);
        QCOMPARE(field->text(), QString("12"));
        QSignalSpy dot(field, &Edit::sig_Dot);
        QTest::keyClick(field, Qt::Key_Period);
        // The period does not go into the text but is reported through its own signal.
        QCOMPARE(dot.count(), 1);
    }

    void characterKeyboardStates()
    {
        QWidget *page = newPage();
        auto *field = new Edit(2, page, 1);
        field->show();
        field->setGeometry(100, 600, 300, 40);
        touch(field);
        QVERIFY(gpNumCharInput->isVisible());
        QCOMPARE(gpNumCharInput->parentWidget(), page);
        // Below, the keyboard would end at 600 + 40 + 5 + 295 = 940 on a page 700 high, so it goes
        // above, at y 300.
        QCOMPARE(gpNumCharInput->pos(), QPoint(100, 600 - 295 - 5));   // above: no room below
        QCOMPARE(keyTexts(11, 36), QString("qwertyuiopasdfghjklzxcvbnm"));
        // The caption names the current state, not what a press would switch to: it reads lower
        // while the letters are lower case.
        QCOMPARE(gpNumCharInput->keys[NumCharInput::CapitalsKey]->text(), messageText(MSG_KEY_LOWER));

        QTest::mouseClick(gpNumCharInput->keys[NumCharInput::CapitalsKey], Qt::LeftButton);
        QCOMPARE(keyTexts(11, 36), QString("QWERTYUIOPASDFGHJKLZXCVBNM"));
        QTest::mouseClick(gpNumCharInput->keys[NumCharInput::SymbolKey], Qt::LeftButton);
        // Without the C++ escapes these are 26 characters, one for each letter key.
        QCOMPARE(keyTexts(11, 36), QString("-=[]\\;',./@#$%^?*()`~!{}:\""));
        QCOMPARE(gpNumCharInput->keys[NumCharInput::SymbolKey]->text(), messageText(MSG_KEY_CHARACTER));
        // Pressed while symbols are shown, this key leads back to capital letters, and the symbol
        // key gets its first caption again.
        QTest::mouseClick(gpNumCharInput->keys[NumCharInput::CapitalsKey], Qt::LeftButton);
        QCOMPARE(keyTexts(11, 36), QString("QWERTYUIOPASDFGHJKLZXCVBNM"));
        QCOMPARE(gpNumCharInput->keys[NumCharInput::SymbolKey]->text(), messageText(MSG_KEY_SYMBOL));
        // Keys 0 to 10 keep their digits and the underscore through the changes of case and
        // symbols. The 0 sits at index 9, after the 9.
        QCOMPARE(keyTexts(0, 10), QString("1234567890_"));

        // OK only hides it; the field keeps its focus and shows it again
        QTest::mouseClick(gpNumCharInput->keys[NumCharInput::OkKey], Qt::LeftButton);
        QVERIFY(!gpNumCharInput->isVisible());
        QVERIFY(field->hasFocus());
        touch(field);
        QVERIFY(gpNumCharInput->isVisible());
        QCOMPARE(keyTexts(11, 36), QString("qwertyuiopasdfghjklzxcvbnm"));   // back to lower case
    }

    void characterKeyboardTyping()
    {
        QWidget *page = newPage();
        auto *field = new Edit(2, page, 1);
        field->show();
        field->setGeometry(100, 50, 300, 40);
        field->setText("x");
        touch(field);
        QCOMPARE(field->text(), QString("x"));   // a text field is not emptied
        pressChar(NumCharInput::BackspaceKey);
        // The letter keys follow the rows of the keyboard: q to p are 11 to 20, a to l are 21 to
        // 29, and z starts at 30, so c is 32.
        for (int key : {21, 22, 30 + 2})   // a, s, c
            pressChar(key);
        QCOMPARE(field->text(), QString("asc"));
        pressChar(NumCharInput::BackspaceKey);
        QCOMPARE(field->text(), QString("as"));
        QCOMPARE(field->cursorPosition(), 1);
        QTest::mouseClick(gpNumCharInput->keys[NumCharInput::SymbolKey], Qt::LeftButton);
        // In the symbol set key 11 is the minus sign, so 15 is the fifth symbol, the backslash.
        pressChar(15);   // backslash
        pressChar(10);   // underscore
        // Both characters land at the end of the text, although the cursor stood at 1 after the
        // backspace.
        QCOMPARE(field->text(), QString("as\\_"));
    }

    void characterKeyboardLanguage()
    {
        // Set before the field is touched, so the keyboard opens with the captions of this
        // language.
        g_languageIndex = 1;
        QWidget *page = newPage();
        auto *field = new Edit(2, page, 1);
        field->show();
        field->setGeometry(100, 50, 300, 40);
        touch(field);
        QCOMPARE(gpNumCharInput->keys[NumCharInput::CapitalsKey]->text(), QString("Lower"));
        QTest::mouseClick(gpNumCharInput->keys[NumCharInput::CapitalsKey], Qt::LeftButton);
        QCOMPARE(gpNumCharInput->keys[NumCharInput::CapitalsKey]->text(), QString("Capital"));
        QCOMPARE(gpNumCharInput->keys[NumCharInput::SymbolKey]->text(), QString("symbol"));
    }

    void keyboardsWorkWithoutAHost()
    {
        // With the host taken away, the fields and keyboards must still find each other;
        // activeEdit() then tells which field receives the keys.
        setTouchKitHost(nullptr);
        QWidget *page = newPage();
        auto *field = new Edit(0, page, 1);
        field->show();
        field->setGeometry(100, 50, 200, 40);
        auto *text = new Edit(2, page, 1);
        text->show();
        text->setGeometry(100, 300, 300, 40);
        touch(field);
        QCOMPARE(activeEdit(), field);
        press(pad(), 4);
        QCOMPARE(field->text(), QString("4"));
        touch(text);
        QCOMPARE(activeEdit(), text);
        pressChar(21);   // a
        QCOMPARE(text->text(), QString("a"));
        // The touched field is destroyed while it is active, so the pointer behind activeEdit()
        // has to be cleared with it.
        delete text;     // had the focus: no dangling field
        QCOMPARE(activeEdit(), nullptr);
        QCOMPARE(m_kit->host.field, nullptr);
        // Puts the fixture's host back for the tests that follow.
        setTouchKitHost(&m_kit->host);
    }

    void checkBoxStates()
    {
        CheckBox box(nullptr, "启用");
        box.setTristate(true);
        box.setCheckedState(true);
        QVERIFY(box.isCheckedState());
        box.setCheckState(Qt::PartiallyChecked);
        // Half checked does not count as checked. QCheckBox::isChecked() would answer true here,
        // so the two cannot be swapped for each other.
        QVERIFY(!box.isCheckedState());
        box.setCheckedState(false);
        QCOMPARE(box.checkState(), Qt::Unchecked);
        QCOMPARE(box.font().pointSize(), 28);
    }

    void editDateTimeSetsTheClock()
    {
        // Must be in place before setSystemTime(), whose commands are read back from this
        // recorder.
        ScopedRecordingRunner recorder;
        EditDateTime editor(QString(), nullptr);
        QCOMPARE(editor.dateEdit->displayFormat(), QString("yyyy-MM-dd"));
        QCOMPARE(editor.timeEdit->displayFormat(), QString("HH:mm:ss"));
        editor.dateEdit->setDate(QDate(2024, 3, 5));
        // Single digits on purpose: the command must carry them padded, as 07:08:09.
        editor.timeEdit->setTime(QTime(7, 8, 9));
        editor.setSystemTime();
        QCOMPARE(recorder.runner.calls.size(), 2);
        QCOMPARE(recorder.runner.calls[0].program, QString("date"));
        QCOMPARE(recorder.runner.calls[0].arguments, QStringList({"-s", "2024-03-05 07:08:09"}));
        // The order matters: hwclock --systohc copies the system time to the hardware clock, so
        // date has to set the system time first.
        QCOMPARE(recorder.runner.calls[1].program, QString("hwclock"));
        QCOMPARE(recorder.runner.calls[1].arguments, QStringList({"--systohc"}));
        QCOMPARE(editor.dateTime, QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9)));
        editor.showCurrentDateTime();
        QCOMPARE(editor.dateEdit->date(), QDate::currentDate());
    }

    // A page with a question box, a labelled field with its pad open and
    // the character keyboard, for a look by eye (only when asked for; under
    // Xvfb run with QT_QPA_PLATFORM=xcb to capture the screen itself).
    void screenshotPage()
    {
        const QString dir = qEnvironmentVariable("RUVO_SCREENSHOT_DIR");
        if (dir.isEmpty())
            QSKIP("RUVO_SCREENSHOT_DIR not set");
        delete m_page;
        // Built by hand rather than with newPage(), as the style sheet, the larger size and the
        // children should be there before the page is first shown. Children present at that moment
        // become visible with it, without a show() of their own.
        m_page = new QWidget;
        setDarkStyleSheet(m_page, QString());
        m_page->setGeometry(0, 0, 1753, 1017);
        auto *title = new QLabel(messageText(MSG_SENSITIVITY) + " / " + messageText(MSG_ALARM_AREA), m_page);
        title->setGeometry(40, 20, 800, 40);
        auto *box = new EditBox(0, 1000, m_page, "延时", "s", 2, 10);
        box->move(0, 80);
        auto *name = new Edit(2, m_page, 1);
        name->setGeometry(1000, 80, 400, 50);
        name->setText("Mould-A7");
        m_page->show();
        m_page->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_page));
        box->setValue(125);
        touch(box->edit);
        QVERIFY(pad() && pad()->isVisible());
        // Both keyboards at once only for the picture: normally the second
        // field's touch would close the pad.
        gpNumCharInput->setParent(m_page);
        gpNumCharInput->move(900, 600);
        gpNumCharInput->show();
        // Has no parent and is a window of its own, so the grab of the page does not contain it.
        // The capture of the whole screen does.
        tipbox question(2, nullptr, 600, 420);
        question.setText(messageText(MSG_CONFIRM_COPY_SELECTED_AREA));
        question.move(1100, 100);
        question.show();
        QVERIFY(QTest::qWaitForWindowExposed(&question));
        QTest::qWait(300);
        m_page->grab().save(dir + "/fields-page.png");
        if (QGuiApplication::platformName() == QLatin1String("xcb"))
            QGuiApplication::primaryScreen()->grabWindow(0).save(dir + "/fields-screen.png");
        // Puts the shared keyboard out of sight again, as this picture opened it without a field
        // being touched.
        gpNumCharInput->hide();
    }
};

RUVO_TEST_MAIN(FieldTest)
#include "test_fields.moc"
