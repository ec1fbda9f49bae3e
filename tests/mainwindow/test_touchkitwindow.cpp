// The main window as the touch kit's host: it keeps the field the keyboards
// deliver to, takes the access level a password box grants before the box
// returns, lights a dark screen for a warning, owns the shared boxes and
// keyboards and hides the keyboards on a press elsewhere.

#include "app/messagetable.h"
#include "app/params/parametermanager.h"
#include "app/params/sysparams.h"
#include "app/sysutils.h"
#include "mainwindow/mojuwizard.h"
#include "tests/common/testsupport.h"
#include "tests/mainwindow/mainwindowaccess.h"
#include "tests/uikit/modalhelper.h"
#include "tests/uikit/passwordentry.h"
#include "uikit/buttons.h"
#include "uikit/edit.h"
#include "uikit/inputbox.h"
#include "uikit/keypads.h"
#include "uikit/messagebox.h"

#include <QPushButton>

namespace {
// The password box's clock is fixed to this moment. The code typed in checkOperator() ends in
// month, day and hour, here 030507, and would otherwise depend on when the test runs.
const QDateTime kNow(QDate(2024, 3, 5), QTime(7, 30, 0));
} // namespace

// The tests share one window and reach its private state through MainWindowAccess. The kit's
// global boxes and keyboards exist as long as that window does, so the slot that deletes it must
// stay the last one; QtTest runs slots in the order they are declared.
class TouchKitWindowTest : public QObject
{
    Q_OBJECT

    MoJuWizard *m_window = nullptr;
    SysParams m_params {};
    QWidget *m_page = nullptr;

    static void touch(QWidget *field) { QTest::mouseClick(field, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5)); }

    // Replaces the page of the test before, and its fields with it. The page is a window of its
    // own and must be active before a click can give a field the focus; a failure to activate is
    // only logged, and the test's own checks then decide.
    QWidget *newPage()
    {
        delete m_page;
        m_page = new QWidget;
        m_page->setGeometry(0, 0, 1000, 700);
        m_page->show();
        m_page->activateWindow();
        if (!QTest::qWaitForWindowActive(m_page))
            qWarning("page not active");
        return m_page;
    }

private slots:
    void initTestCase()
    {
        loadMessageTable();
        g_languageIndex = 0;
        initSysParamDefaults(&m_params);
        g_liveParams = &m_params;
        m_window = new MoJuWizard;
        inputbox::clock = [] { return kNow; };
    }
    void cleanupTestCase()
    {
        // m_window is already null when the last test has run, and deleting null does nothing.
        delete m_page;
        delete m_window;
        g_liveParams = nullptr;
    }
    void init()
    {
        // Puts settings, protection and password back before each test or data row, so that a
        // row's outcome does not depend on the one before. The access level is not reset here; the
        // tests that need it set it themselves.
        TestSupport::writeSiteSettings("{}");
        m_params.passwordEnabled = 0;
        setStoredPassword(&m_params, QString());
    }
    void cleanup()
    {
        // Takes the focus away from a field of the page, so the next test does not start with one
        // still active.
        if (m_page)
            m_page->setFocus();
    }

    void windowKeepsTheActiveField()
    {
        QWidget *page = newPage();
        auto *field = new Edit(0, page, 1);
        field->setGeometry(100, 50, 200, 40);
        field->show();
        touch(field);
        QCOMPARE(MainWindowAccess::activeEdit(m_window), field);
        QCOMPARE(activeEdit(), field);
        // The window holds a plain pointer to the field, so it must be cleared when the field
        // dies; otherwise the next key would be delivered to freed memory.
        delete field;   // had the focus
        QCOMPARE(MainWindowAccess::activeEdit(m_window), nullptr);
    }

    void checkOperator_data()
    {
        QTest::addColumn<bool>("protection");
        QTest::addColumn<int>("before");
        QTest::addColumn<QString>("typed");   // empty: no box expected
        QTest::addColumn<int>("returned");
        // With protection off the operator gets level 2 at once, although the level before was 0.
        // With protection on, a level already granted is returned as it is, and level 0 leads to
        // the box.
        QTest::newRow("protection off") << false << 0 << "" << 2;
        QTest::newRow("level in force") << true << 1 << "" << 1;
        QTest::newRow("asks: user") << true << 0 << "2468" << 1;
        QTest::newRow("asks: code") << true << 0 << "6472" + kNow.toString("MMddhh") << 2;
    }
    void checkOperator()
    {
        QFETCH(bool, protection);
        QFETCH(int, before);
        QFETCH(QString, typed);
        QFETCH(int, returned);
        m_params.passwordEnabled = protection;
        // The password is stored for the rows without a box as well, so a missing password cannot
        // be the reason why they are not asked.
        setStoredPassword(&m_params, hashUserPassword("2468"));
        MainWindowAccess::accessLevel(m_window) = before;
        bool asked = false;
        if (!typed.isEmpty()) {
            // Registered before the call under test: CheckOperator() returns only after the box is
            // answered, so nothing written after it could type the password.
            ModalHelper::whenModal([&](QWidget *modal) {
                asked = true;
                auto *b = static_cast<inputbox *>(modal);
                typeOnPad(b, typed);
                QTest::mouseClick(ModalHelper::button(b, QStringLiteral("确定")), Qt::LeftButton);
            });
        }
        // The level is already the return value of the call that asked, so the caller needs no
        // second look once the box has closed.
        QCOMPARE(m_window->CheckOperator(), returned);
        QCOMPARE(asked, !typed.isEmpty());
    }

    void checkAdvancedUser()
    {
        // Protection stays off for the whole test, yet level 1 still gets the box. That differs
        // from CheckOperator(), which returns 2 without asking in this state.
        m_params.passwordEnabled = 0;
        MainWindowAccess::accessLevel(m_window) = 2;
        QVERIFY(m_window->CheckAdvancedUser());   // no box
        MainWindowAccess::accessLevel(m_window) = 1;
        ModalHelper::whenModal([](QWidget *modal) {
            auto *b = static_cast<inputbox *>(modal);
            typeOnPad(b, "6472");
            QTest::mouseClick(ModalHelper::button(b, QStringLiteral("确定")), Qt::LeftButton);
        });
        QVERIFY(m_window->CheckAdvancedUser());
        QCOMPARE(m_window->accessLevel(), 2);
        ModalHelper::answer(QStringLiteral("取消"));
        // The accepted box has raised the level to 2, which would pass without a box, so it is
        // lowered again to make the cancelled case ask. Cancelling must leave it at 1.
        MainWindowAccess::accessLevel(m_window) = 1;
        QVERIFY(!m_window->CheckAdvancedUser());
        QCOMPARE(m_window->accessLevel(), 1);
    }

    void warnBoxWakesTheScreen_data()
    {
        QTest::addColumn<int>("backlightOff");
        QTest::addColumn<int>("screenOffSeconds");
        QTest::addColumn<bool>("written");
        QTest::addColumn<int>("timerMs");   // -1: not started
        // A dark screen is lit in both of the first rows, but the countdown starts only with a
        // time above 0. On a lit screen the warning neither writes nor starts the timer, even with
        // 60 s set.
        QTest::newRow("off, 60 s") << 1 << 60 << true << 60000;
        QTest::newRow("off, never") << 1 << 0 << true << -1;
        QTest::newRow("on") << 0 << 60 << false << -1;
    }
    void warnBoxWakesTheScreen()
    {
        QFETCH(int, backlightOff);
        QFETCH(int, screenOffSeconds);
        QFETCH(bool, written);
        QFETCH(int, timerMs);
        // A new recorder for each row, so that the writes counted below belong to this warning
        // alone.
        ScopedRecordingRunner recorder;
        m_params.screenOffSeconds = screenOffSeconds;
        MainWindowAccess::backlightOff(m_window) = backlightOff;
        MainWindowAccess::backlightTimer(m_window)->stop();
        WarnBox box;
        box.setText(QStringLiteral("NG"));
        // exec() blocks until the box is closed, so the click on its button has to be arranged
        // beforehand.
        ModalHelper::whenModal([](QWidget *modal) { ModalHelper::click(static_cast<WarnBox *>(modal)->okButton); });
        QCOMPARE(box.exec(), 1);
        QCOMPARE(recorder.runner.fileWrites.size(), written ? 1 : 0);
        if (written) {
            QCOMPARE(recorder.runner.fileWrites[0].second, QByteArray("0\n"));
            QCOMPARE(MainWindowAccess::backlightOff(m_window), 0);
        }
        // Folds two facts into one number for the table: the interval when the timer runs, -1 when
        // it does not. A setting of 60 s gives 60000.
        QCOMPARE(MainWindowAccess::backlightTimer(m_window)->isActive() ? MainWindowAccess::backlightTimer(m_window)->interval() : -1, timerMs);
        MainWindowAccess::backlightTimer(m_window)->stop();
    }

    void screenGoesDarkOnItsTimer()
    {
        ScopedRecordingRunner recorder;
        MainWindowAccess::backlightOff(m_window) = 0;
        // Started only to have a running timer that TimerLCD() can be seen to stop. The slot is
        // called by hand, so the test does not wait the minute.
        MainWindowAccess::backlightTimer(m_window)->start(60000);
        m_window->TimerLCD();
        QVERIFY(!MainWindowAccess::backlightTimer(m_window)->isActive());
        QCOMPARE(MainWindowAccess::backlightOff(m_window), 1);
        QCOMPARE(recorder.runner.fileWrites.size(), 1);
        QCOMPARE(recorder.runner.fileWrites[0].second, QByteArray("1\n"));
        // Set directly, so the next test finds a lit screen without a further write.
        MainWindowAccess::backlightOff(m_window) = 0;
    }

    void mainWindowSharedBoxes()
    {
        QVERIFY(g_msgBox);
        QCOMPARE(g_msgBox->text(), QStringLiteral("系统正在初始化，请稍后......"));
        QVERIFY(g_msgBox->windowFlags() & Qt::FramelessWindowHint);
        QVERIFY(!(g_msgBox->windowFlags() & Qt::WindowStaysOnTopHint));
        QVERIFY(g_confirmBox);
        QVERIFY(g_passwordBox);
        // As children of the window, the password box and both keyboards are deleted with it; the
        // last test relies on this for the keyboards.
        QCOMPARE(g_passwordBox->parentWidget(), m_window);
        QCOMPARE(gpNumberInput->parentWidget(), m_window);
        QCOMPARE(gpNumCharInput->parentWidget(), m_window);
    }

    void mainWindowHidesKeyboardsOnPressElsewhere()
    {
        QWidget *page = newPage();
        auto *field = new Edit(2, page, 1);
        field->show();
        field->setGeometry(100, 50, 300, 40);
        auto *button = new QPushButton("x", page);
        button->setGeometry(600, 600, 80, 40);
        button->show();
        touch(field);
        QVERIFY(gpNumCharInput->isVisible());
        // A press on the keyboard itself must not count as a press elsewhere, or the keyboard
        // would vanish before the key is released. The keys are counted from 0 here, and keys[3]
        // types "4".
        QTest::mousePress(gpNumCharInput->keys[3], Qt::LeftButton);
        QTest::mouseRelease(gpNumCharInput->keys[3], Qt::LeftButton);
        QVERIFY(gpNumCharInput->isVisible());
        QCOMPARE(field->text(), QString("4"));
        // The press alone hides the keyboard, before the release, so the check stands between the
        // two.
        QTest::mousePress(button, Qt::LeftButton);
        QVERIFY(!gpNumCharInput->isVisible());
        QTest::mouseRelease(button, Qt::LeftButton);
    }

    // Last: the window goes.
    void keyboardsGoWithTheWindow()
    {
        QCOMPARE(gpNumberInput->parentWidget(), m_window);
        delete m_window;
        // Cleared so that cleanupTestCase() does not delete the window a second time.
        m_window = nullptr;
        QCOMPARE(gpNumberInput, nullptr);   // not renewed once the window goes
        QCOMPARE(touchKitHost(), nullptr);
    }
};

RUVO_TEST_MAIN(TouchKitWindowTest)
#include "test_touchkitwindow.moc"
