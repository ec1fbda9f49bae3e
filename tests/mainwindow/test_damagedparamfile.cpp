// The monitor started on a PARAM.db that is no database, with the factory
// copy at hand: the damaged file is kept aside, the factory parameters are
// taken, and detection waits until the operator has closed the warning that
// names the kept file.

#include "mainwindow/menubtnwidget.h"
#include "tests/mainwindow/modbusclient.h"
#include "tests/mainwindow/monitorfixture.h"
#include "uikit/messagebox.h"

#include <QPushButton>

class DamagedParamFileTest : public QObject
{
    Q_OBJECT
    MonitorFixture monitor;

    MoJuWizard *w() { return monitor.window; }

private slots:
    void initTestCase()
    {
        monitor.prepareFolder();
        QFile f(QStringLiteral("PARAM.db"));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QByteArray(3000, '\x5A'));
        f.close();
        monitor.loadParameters();
        QVERIFY(!ParameterManager::instance()->paramFileError);
        monitor.start();
        QVERIFY(w());
    }

    void cleanupTestCase() { monitor.stop(); }

    void factoryCopyHoldsDetectionUntilTheWarningIsClosed()
    {
        const QStringList aside = QDir().entryList({QStringLiteral("PARAM.db.bad-*")}, QDir::Files);
        QCOMPARE(aside.size(), 1);
        QCOMPARE(w()->cycle()->runState(), 3);
        ModbusClient client(monitor.modbusPort);
        QCOMPARE(client.read(0), 0);

        // With the clamp cut after a cavity OK, closing the warning starts
        // detection as the start button does: the clamp withheld until the
        // first verdict.
        g_liveParams->cutClampAfterCavityOk = 1;
        g_liveParams->clampPulse = 5;
        g_liveParams->okNgOutputPulses = 0;
        const bool clampIdle = g_liveParams->outputInitialState[0] != 0;
        QString text;
        monitor.closeHoldingWarning(&text);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(g_controlPort->GetIO(true, 0), !clampIdle);
        QCOMPARE(text, messageText(MSG_PARAM_FACTORY_COPY_IN_USE).arg(aside[0]));
        QVERIFY(text.contains(aside[0]));
        QCOMPARE(client.read(0), 1);
        // The operator record names the kept file too, once.
        const QStringList rows = MonitorFixture::recordRows(QStringLiteral("SELECT remarks FROM RECORD"));
        QCOMPARE(rows.count(messageText(MSG_REC_FILE_MOVED_ASIDE).arg(QStringLiteral("PARAM.db"), aside[0])), 1);
        QVERIFY(!rows.contains(messageText(MSG_SYSTEM_PARAM_FILE_ERROR)));
    }
};

RUVO_TEST_MAIN(DamagedParamFileTest)
#include "test_damagedparamfile.moc"
