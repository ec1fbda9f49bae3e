// The start-up warning that holds detection, on a real X display with no
// window manager as the panel runs: the monitor started on a damaged
// PARAM.db (the factory copy taken) opens the warning before its full-screen
// window is shown; the warning is still the top of the X stack once the
// window is up, a touch on its close button reaches it, and closing it by
// that touch starts detection. The test starts an Xvfb of its own; without
// Xvfb, xwininfo or xdotool it skips.

#include "mainwindow/mapplication.h"
#include "tests/common/xdisplay.h"
#include "tests/mainwindow/modbusclient.h"
#include "tests/mainwindow/monitorfixture.h"

namespace {

QString g_skipReason;

} // namespace

class NoticesInFrontTest : public QObject
{
    Q_OBJECT
    MonitorFixture monitor;

    MoJuWizard *w() { return monitor.window; }

private slots:
    void initTestCase()
    {
        if (!g_skipReason.isEmpty())
            QSKIP(qPrintable(g_skipReason));
        monitor.prepareFolder();
        TestSupport::writeFile(QStringLiteral("PARAM.db"), QByteArray(3000, '\x5A'));
        monitor.loadParameters();
        QVERIFY(!ParameterManager::instance()->paramKeptAs.isEmpty());
        monitor.start();
        QVERIFY(w());
        QVERIFY(QTest::qWaitForWindowExposed(w()));
        QCOMPARE(w()->size(), QSize(1920, 1080));
    }

    void cleanupTestCase()
    {
        if (g_skipReason.isEmpty())
            monitor.stop();
    }

    void damagedParamWarningInFrontAndClosedByTouch()
    {
        Warnbox *box = nullptr;
        QVERIFY(QTest::qWaitFor([&box] {
            box = qobject_cast<Warnbox *>(QApplication::activeModalWidget());
            return box && box->isVisible();
        }, 10000));
        QCOMPARE(box->text(), messageText(MSG_PARAM_FACTORY_COPY_IN_USE).arg(ParameterManager::instance()->paramKeptAs));
        QTest::qWait(500);   // mapped and drawn, the main window too
        QVERIFY2(XDisplay::onTop(box), "the warning is not on top of the X stack");
        const QPoint close = XDisplay::centreOf(box->closeButton);
        QVERIFY2(XDisplay::windowAt(close) == box->winId(), "a touch on the close button does not reach the warning");
        QCOMPARE(w()->cycle()->runState(), 3);
        ModbusClient client(monitor.modbusPort);
        QCOMPARE(client.read(0), 0);

        XDisplay::touch(close);
        QTRY_COMPARE_WITH_TIMEOUT(w()->cycle()->runState(), 1, 5000);
        QVERIFY(!QApplication::activeModalWidget());
        QCOMPARE(client.read(0), 1);
        QCOMPARE(MainWindowAccess::sideMenu(w())->mainButtons->findChild<QPushButton *>(QStringLiteral("pBtnStartStop"))->text(),
                 QStringLiteral("停止检测"));
    }
};

int main(int argc, char **argv)
{
    // As the program: the application object raises each window shown.
    return XDisplay::runOnOwnDisplay<MApplication, NoticesInFrontTest>(argc, argv, &g_skipReason);
}

#include "test_noticesinfront.moc"
