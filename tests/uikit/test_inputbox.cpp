// The password box and the access levels it grants, typed on its digit pad
// and confirmed with its OK button.

#include "app/messagetable.h"
#include "app/params/parametermanager.h"
#include "app/params/sysparams.h"
#include "tests/common/testsupport.h"
#include "tests/uikit/modalhelper.h"
#include "tests/uikit/passwordentry.h"
#include "tests/uikit/touchkitfixture.h"
#include "uikit/edit.h"
#include "uikit/inputbox.h"
#include "uikit/keypads.h"
#include "uikit/messagebox.h"

#include <QButtonGroup>
#include <QSignalSpy>

namespace {

// Drives the password box through its digit pad and its OK and Cancel buttons, then checks the
// access level left in the host, the result of exec(), the placeholder and the emptied field. The
// tests share one fixture, a clock fixed at this moment so that entries ending in the hour are
// repeatable, and a message handler that collects what is logged. init() resets the site settings,
// the protection switch and the stored password before each test but leaves the host's access
// level alone, so a test that depends on the level sets it first.
const QDateTime kNow(QDate(2024, 3, 5), QTime(7, 30, 0));

// Grows for the whole run; accessLevels() empties it before each attempt, so a match belongs to
// the row being tested.
QStringList g_logLines;
QtMessageHandler g_previousHandler = nullptr;
// Passes every message on after storing it, so the test output still appears. g_previousHandler is
// still null between the installing of this handler and the assignment of its result, hence the
// null check.
void captureLog(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    g_logLines << message;
    if (g_previousHandler)
        g_previousHandler(type, context, message);
}

} // namespace

class InputBoxTest : public QObject
{
    Q_OBJECT

    TouchKitFixture *m_kit = nullptr;

    // Runs a kind-1 box: types, presses OK; a refused entry is answered by
    // Cancel after the placeholder was read. Returns exec()'s result.
    int attempt(const QString &typed, QString *placeholder, QString *textAfter)
    {
        inputbox box(1, nullptr);
        // Has to be arranged before exec(), which blocks until the box closes. The captured
        // references stay good because the lambda runs while attempt() is still waiting in exec().
        ModalHelper::whenModal([&](QWidget *modal) {
            auto *b = qobject_cast<inputbox *>(modal);
            QVERIFY(b);
            typeOnPad(b, typed);
            QTest::mouseClick(ModalHelper::button(b, QStringLiteral("确定")), Qt::LeftButton);
            *placeholder = b->passwordEdit->placeholderText();
            *textAfter = b->passwordEdit->text();
            // An accepted entry has already closed the box. A refused one leaves it open, and
            // exec() would not return without this Cancel, which makes the result 0.
            if (b->isVisible())
                QTest::mouseClick(ModalHelper::button(b, QStringLiteral("取消")), Qt::LeftButton);
        });
        return box.exec();
    }

private slots:
    void initTestCase()
    {
        m_kit = new TouchKitFixture;
        inputbox::clock = [] { return kNow; };
        g_previousHandler = qInstallMessageHandler(captureLog);
    }
    void cleanupTestCase()
    {
        qInstallMessageHandler(g_previousHandler);
        delete m_kit;
        m_kit = nullptr;
    }
    void init()
    {
        // An empty object takes away any site code that siteAccessCode() or
        // emptySiteCodeGrantsNothing() wrote, so the built-in code counts again.
        TestSupport::writeSiteSettings("{}");
        m_kit->params.passwordEnabled = 0;
        setStoredPassword(&m_kit->params, QString());
    }

    // With protection off the code alone gives level 2; with it on the code must be followed by
    // the current month, day and hour. kNow gives 030507, and an hour earlier gives 030506, which
    // is already refused. A refused entry ends at level 0 whatever the level was before.
    void accessLevels_data()
    {
        QTest::addColumn<bool>("protection");
        QTest::addColumn<QString>("stored");      // SysParams.password
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("after");
        QTest::addColumn<int>("result");
        const QString hashed = hashUserPassword("2468");
        const QString hour = kNow.toString("MMddhh");
        const QString previousHour = kNow.addSecs(-3600).toString("MMddhh");
        QTest::newRow("off: code") << false << "" << "6472" << 0 << 2 << 1;
        QTest::newRow("off: code with hour") << false << "" << "6472" + hour << 1 << 0 << 0;
        QTest::newRow("on: code alone") << true << "" << "6472" << 0 << 0 << 0;
        QTest::newRow("on: code and this hour") << true << "" << "6472" + hour << 0 << 2 << 1;
        QTest::newRow("on: code and previous hour") << true << "" << "6472" + previousHour << 2 << 0 << 0;
        QTest::newRow("on: hour alone") << true << "" << hour << 0 << 0 << 0;
        QTest::newRow("plain user password") << false << "2468" << "2468" << 0 << 1 << 1;
        QTest::newRow("hashed user password") << false << hashed << "2468" << 0 << 1 << 1;
        QTest::newRow("on: hashed user password") << true << hashed << "2468" << 0 << 1 << 1;
        // An entry that matches both the user password and the code gets the higher level, 2 and
        // not 1.
        QTest::newRow("user password is the code") << false << "6472" << "6472" << 0 << 2 << 1;
        QTest::newRow("wrong drops level 1") << false << hashed << "1357" << 1 << 0 << 0;
        QTest::newRow("wrong drops level 2") << true << hashed << "6472" + previousHour << 2 << 0 << 0;
        // An empty entry must not count as equal to an empty stored password: level 1 falls to 0.
        QTest::newRow("empty entry, no user password") << false << "" << "" << 1 << 0 << 0;
        QTest::newRow("empty entry, user password") << false << hashed << "" << 0 << 0 << 0;
    }
    void accessLevels()
    {
        QFETCH(bool, protection);
        QFETCH(QString, stored);
        QFETCH(QString, typed);
        QFETCH(int, before);
        QFETCH(int, after);
        QFETCH(int, result);
        m_kit->params.passwordEnabled = protection ? 1 : 0;
        setStoredPassword(&m_kit->params, stored);
        m_kit->host.accessLevel = before;
        g_logLines.clear();
        // Created before the attempt, since the signal comes while exec() is running.
        QSignalSpy entered(TouchKitEvents::instance(), &TouchKitEvents::accessLevelEntered);
        QString placeholder, textAfter;
        QCOMPARE(attempt(typed, &placeholder, &textAfter), result);
        QCOMPARE(entered.count(), 1);   // the OK; a Cancel after it tells nothing
        QCOMPARE(m_kit->host.accessLevel, after);
        QCOMPARE(placeholder, messageText(after > 0 ? MSG_PASSWORD_PROMPT : MSG_WRONG_PASSWORD));
        QCOMPARE(textAfter, QString());   // the secret is gone from the field either way
        // Every string contains the empty string, so the rows with an empty entry would fail this
        // check on any logged line.
        if (!typed.isEmpty())
            for (const QString &line : qAsConst(g_logLines))
                QVERIFY2(!line.contains(typed), qPrintable(line));
    }

    void siteAccessCode_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("after");
        QTest::newRow("site code") << "9031" << 2;
        // A site code replaces the built-in one and is not accepted beside it.
        QTest::newRow("factory code no longer") << "6472" << 0;
    }
    void siteAccessCode()
    {
        QFETCH(QString, typed);
        QFETCH(int, after);
        // The settings hold the hash of the site code, while levelFor() is given the plain digits.
        TestSupport::writeSiteSettings(QStringLiteral("{\"advancedAccessCode\": \"%1\"}")
                                           .arg(hashUserPassword("9031"))
                                           .toLatin1());
        m_kit->host.accessLevel = 0;
        QCOMPARE(inputbox::levelFor(typed), after);
    }

    // The key being present is enough to switch off the built-in code, even with an empty value,
    // and the empty value does not match an empty entry either.
    void emptySiteCodeGrantsNothing()
    {
        TestSupport::writeSiteSettings("{\"advancedAccessCode\": \"\"}");
        QCOMPARE(inputbox::levelFor(""), 0);
        QCOMPARE(inputbox::levelFor("6472"), 0);
    }

    // Cancel differs from a wrong entry: the level stays at 1, though the typed digits are cleared
    // all the same.
    void cancelKeepsTheLevel()
    {
        m_kit->host.accessLevel = 1;
        inputbox box(1, nullptr);
        ModalHelper::whenModal([](QWidget *modal) {
            auto *b = static_cast<inputbox *>(modal);
            typeOnPad(b, "99");
            QTest::mouseClick(ModalHelper::button(b, QStringLiteral("取消")), Qt::LeftButton);
        });
        QCOMPARE(box.exec(), 0);
        QCOMPARE(m_kit->host.accessLevel, 1);
        QCOMPARE(box.passwordEdit->text(), QString());
    }

    void secondTryAfterWrongEntry()
    {
        m_kit->host.accessLevel = 0;
        inputbox box(1, nullptr);
        ModalHelper::whenModal([](QWidget *modal) {
            auto *b = static_cast<inputbox *>(modal);
            typeOnPad(b, "1111");
            QTest::mouseClick(ModalHelper::button(b, QStringLiteral("确定")), Qt::LeftButton);
            // The box must stay open for the second try. The refusal must also have emptied the
            // field, or the next digits would be read as 11116472.
            QVERIFY(b->isVisible());
            typeOnPad(b, "6472");
            QTest::mouseClick(ModalHelper::button(b, QStringLiteral("确定")), Qt::LeftButton);
        });
        QCOMPARE(box.exec(), 1);
        QCOMPARE(m_kit->host.accessLevel, 2);
    }

    void levelIsToldWithoutAHost()
    {
        setTouchKitHost(nullptr);
        QSignalSpy entered(TouchKitEvents::instance(), &TouchKitEvents::accessLevelEntered);
        QString placeholder, textAfter;
        const int result = attempt("6472", &placeholder, &textAfter);
        // The host is put back before the first comparison, because a failing QCOMPARE returns at
        // once and would leave the later tests without a host.
        setTouchKitHost(&m_kit->host);
        QCOMPARE(result, 1);
        QCOMPARE(entered.count(), 1);
        QCOMPARE(entered.at(0).at(0).toInt(), 2);
    }

    void geometryAndDigitsOnly()
    {
        inputbox box(1, nullptr);
        // Integer halves of the 1753 x 1017 screen are 876 and 508, so the box sits at (501, 233).
        QCOMPARE(box.geometry(), QRect(1753 / 2 - 375, 1017 / 2 - 275, 750, 550));
        QCOMPARE(box.passwordEdit->geometry(), QRect(100, 230, 550, 60));
        QCOMPARE(box.passwordEdit->echoMode(), QLineEdit::Password);
        QCOMPARE(ModalHelper::button(&box, "取消"), nullptr);   // hidden until shown
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        // The two buttons are centred as a pair: 135 + 30 + 135 = 300 wide, which leaves 225 on
        // each side of the 750.
        QCOMPARE(ModalHelper::button(&box, "取消")->geometry(), QRect(225, 395, 135, 60));
        QCOMPARE(ModalHelper::button(&box, "确定")->geometry(), QRect(390, 395, 135, 60));
        QCOMPARE(box.objectName(), QString("inputbox"));
        QVERIFY(!(box.windowFlags() & Qt::WindowStaysOnTopHint));
        QVERIFY(box.windowFlags() & Qt::FramelessWindowHint);
        // a hardware keyboard can add digits, nothing else
        QTest::keyClicks(box.passwordEdit, "12a3");
        QCOMPARE(box.passwordEdit->text(), QString("123"));
        box.hide();
    }

    void sharedPasswordBox()
    {
        QVERIFY(g_passwordBox);
        QVERIFY(g_passwordBox->isHidden());
        // Tests the lowest bit alone; other bits of kind may be set.
        QVERIFY(!(g_passwordBox->passwordEdit->kind & 1));
    }
};

RUVO_TEST_MAIN(InputBoxTest)
#include "test_inputbox.moc"
