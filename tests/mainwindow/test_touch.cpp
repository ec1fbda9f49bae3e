// The application object sees every touch first: the logout and screen-off
// timers restart on a press, the first press on a dark screen only wakes it,
// and everything else (timers above all) goes on while the screen is dark.

#include "app/messagetable.h"
#include "app/params/sysparams.h"
#include "mainwindow/mapplication.h"
#include "mainwindow/mojuwizard.h"
#include "tests/common/testsupport.h"
#include "tests/mainwindow/mainwindowaccess.h"

#include <QPushButton>
#include <QSignalSpy>

namespace {
// Counts over the whole run, so a test that reads it sets it to 0 first: the earlier tests touch
// the window too.
int g_touchLines = 0;
QtMessageHandler g_previous = nullptr;
// Counts on the side and hands the message on to the handler that was in place before, so other
// output still appears.
void countTouchLines(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (text.startsWith(QLatin1String("MApplication::notify touch once!")))
        ++g_touchLines;
    g_previous(type, context, text);
}
} // namespace

// One window, one recorder and one parameter record serve the whole run. The backlight flag and
// the timers carry over from test to test, so the tests stop the timers or put the flag back
// before they end.
class TouchTest : public QObject
{
    Q_OBJECT
    SysParams m_params;
    MoJuWizard *m_window = nullptr;
    ScopedRecordingRunner *m_recorder = nullptr;

private slots:
    void initTestCase()
    {
        loadMessageTable();
        initSysParamDefaults(&m_params);
        g_liveParams = &m_params;
        // Created before the window and deleted after it, so it is in place for the window's whole
        // life.
        m_recorder = new ScopedRecordingRunner;
        m_window = new MoJuWizard;
        g_previous = qInstallMessageHandler(countTouchLines);
    }
    void cleanupTestCase()
    {
        qInstallMessageHandler(g_previous);
        delete m_window;
        delete m_recorder;
        g_liveParams = nullptr;
    }

    void darkScreenWakesWithoutPressing()
    {
        QPushButton button(m_window);
        button.setGeometry(10, 10, 100, 50);
        m_window->show();
        QSignalSpy clicked(&button, &QPushButton::clicked);
        m_params.screenOffSeconds = 30;
        // The flag is set directly and the recorder is emptied next, so the one write counted
        // below comes from the touch.
        MainWindowAccess::backlightOff(m_window) = 1;
        m_recorder->runner.fileWrites.clear();

        QTest::mouseClick(&button, Qt::LeftButton);
        // A QPushButton emits clicked() on a release that follows a press it received. The press
        // went into waking the screen, so the release alone has no effect.
        QCOMPARE(clicked.count(), 0);
        QCOMPARE(MainWindowAccess::backlightOff(m_window), 0);
        QCOMPARE(m_recorder->runner.fileWrites.size(), 1);
        QCOMPARE(m_recorder->runner.fileWrites[0].second, QByteArray("0\n"));
        QVERIFY(MainWindowAccess::backlightTimer(m_window)->isActive());
        // Waking also starts the countdown to the next dark screen: 30 s become 30000 ms.
        QCOMPARE(MainWindowAccess::backlightTimer(m_window)->interval(), 30000);

        // Lit again: the next touch presses the button.
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(clicked.count(), 1);
        MainWindowAccess::backlightTimer(m_window)->stop();
    }

    void timersRunWhileTheScreenIsDark()
    {
        MainWindowAccess::backlightOff(m_window) = 1;
        int ticks = 0;
        QTimer timer;
        connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
        timer.start(5);
        // Three ticks of 5 ms need about 15 ms; 2000 ms is the limit for a slow machine.
        // qWaitFor() runs the event loop, without which the timer could not fire.
        QVERIFY(QTest::qWaitFor([&ticks] { return ticks >= 3; }, 2000));
        QCOMPARE(MainWindowAccess::backlightOff(m_window), 1);
        MainWindowAccess::backlightOff(m_window) = 0;
    }

    void timersRestartOnAPress_data()
    {
        QTest::addColumn<int>("logoutSeconds");
        QTest::addColumn<int>("screenOffSeconds");
        QTest::newRow("both") << 60 << 300;
        QTest::newRow("no logout") << 0 << 300;
        QTest::newRow("screen never off") << 60 << 0;
    }
    void timersRestartOnAPress()
    {
        QFETCH(int, logoutSeconds);
        QFETCH(int, screenOffSeconds);
        m_params.autoLogoutSeconds = logoutSeconds;
        m_params.screenOffSeconds = screenOffSeconds;
        // Both timers are stopped first, so one found active afterwards was started by this press.
        // A setting of 0 must leave its timer stopped.
        MainWindowAccess::logoutTimer(m_window)->stop();
        MainWindowAccess::backlightTimer(m_window)->stop();
        QTest::mousePress(m_window, Qt::LeftButton, {}, QPoint(500, 500));
        QTest::mouseRelease(m_window, Qt::LeftButton, {}, QPoint(500, 500));
        QCOMPARE(MainWindowAccess::logoutTimer(m_window)->isActive(), logoutSeconds > 0);
        if (logoutSeconds > 0)
            QCOMPARE(MainWindowAccess::logoutTimer(m_window)->interval(), logoutSeconds * 1000);
        QCOMPARE(MainWindowAccess::backlightTimer(m_window)->isActive(), screenOffSeconds > 0);
        if (screenOffSeconds > 0)
            QCOMPARE(MainWindowAccess::backlightTimer(m_window)->interval(), screenOffSeconds * 1000);
        MainWindowAccess::logoutTimer(m_window)->stop();
        MainWindowAccess::backlightTimer(m_window)->stop();
    }

    void tenTouchesInOneSecondLogOnce()
    {
        // Touches of the earlier tests may have logged within the last second and could hold back
        // the line expected here, so that second is let pass.
        QTest::qWait(1100);
        g_touchLines = 0;
        for (int i = 0; i < 10; ++i) {
            QTest::mousePress(m_window, Qt::LeftButton, {}, QPoint(400, 400));
            QTest::mouseRelease(m_window, Qt::LeftButton, {}, QPoint(400, 400));
        }
        QCOMPARE(g_touchLines, 1);
        MainWindowAccess::logoutTimer(m_window)->stop();
        MainWindowAccess::backlightTimer(m_window)->stop();
    }

    void panNeedsAZoom()
    {
        RegionEditSession &session = m_window->editSession();
        session.resetZoom();
        session.pressAt(QPoint(0, 0));
        m_window->panBy(30, 40);
        QCOMPARE(session.zoomOffset().x(), 0.0);
        QCOMPARE(session.lastPanPoint().x(), 0);
        session.setZoom(2.0, session.zoomOffset());
        m_window->panBy(30, 40);
        // panBy() takes positions, not steps: after the press at (0, 0), calls with (30, 40) and
        // (35, 30) end at offset (35, 30), not at the sum (65, 70).
        m_window->panBy(35, 30);
        QCOMPARE(session.zoomOffset().x(), 35.0);
        QCOMPARE(session.zoomOffset().y(), 30.0);
        session.resetZoom();
    }
};

int main(int argc, char **argv)
{
    g_application = new MApplication(argc, argv);
    int rc = 0;
    {
        // The inner block destroys the test object before the application object is deleted.
        TouchTest tc;
        rc = TestSupport::runTests(&tc, argc, argv);
    }
    delete g_application;
    return rc;
}
#include "test_touch.moc"
