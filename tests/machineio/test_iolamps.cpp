// The I/O lamps: colour, captions, which lamps show, that they follow
// ControlPort's words and ignore touches; and the whole chain from a board
// simulator on a pseudo-terminal through the I/O thread to the lamps.

#include "app/appglobals.h"
#include "app/messagetable.h"
#include "app/params/parametermanager.h"
#include "app/params/sysparams.h"
#include "machineio/controlport.h"
#include "machineio/iolamps.h"
#include "machineio/openingguard.h"
#include "tests/common/testsupport.h"
#include "tests/machineio/boardsimulator.h"

#include <QMutex>
#include <QSerialPort>
#include <QSignalSpy>

#include <cstring>
#include <memory>

namespace {

constexpr int kPatienceMs = 20000;

QColor lampColour(IOWidget_Item *lamp)
{
    return lamp->grab().toImage().pixelColor(30, 18);
}

} // namespace

// Stands in for the main window's detection pass: it takes the inputs over
// and tells the port so, as the cycle's pass does.
class MainLoop : public QObject
{
    Q_OBJECT
public slots:
    void Run()
    {
        for (int i = 0; i < 10; ++i)
            g_controlPort->CheckInputEdge(i);
        g_controlPort->publishOpeningGuard(0, false, -1);
    }
};

class IOLampsTest : public QObject
{
    Q_OBJECT
    SysParams params;
    std::unique_ptr<ControlPort> control;

    // The words as the I/O thread leaves them for a board that reports.
    void setInputs(int word)
    {
        QMutexLocker lock(g_ioMutex);
        g_sharedInputWord = word;
        g_sharedBoardAnswering = true;
        g_sharedBoardAnsweringSince = 0;
    }

private slots:
    void initTestCase()
    {
        if (!g_ioMutex)
            g_ioMutex = new QMutex;
        loadMessageTable();
    }

    void init()
    {
        std::memset(&params, 0, sizeof params);
        for (int &idle : params.outputInitialState)
            idle = 1;
        g_liveParams = &params;
        g_sharedInputWord = g_sharedOutputWord = g_signalledOutputWord = 0;
        fillIoCaptions(&params);
        TestSupport::writeSiteSettings("{\"serialPort\": \"/nonexistent/ttyIO\"}");
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("cannot open serial port"));
        control.reset(new ControlPort);
        g_controlPort = control.get();
    }

    void cleanup()
    {
        g_controlPort = nullptr;
        control.reset();
    }

    void lampColourFollowsItsBit()
    {
        IOWidget_Item lamp(0, true);
        QCOMPARE(lampColour(&lamp), QColor(Qt::red));
        lamp.on = true;
        QCOMPARE(lampColour(&lamp), QColor(Qt::green));
        QCOMPARE(lamp.size(), QSize(60, 60));
    }

    void captionsAndVisibleLamps_data()
    {
        QTest::addColumn<int>("extraOutputs"); // SysParams.ejectorPulseOnProductNg
        QTest::addColumn<int>("visibleOutputs");
        QTest::newRow("option off: five output lamps") << 0 << 5;
        QTest::newRow("option on: ten output lamps") << 1 << 10;
    }

    void captionsAndVisibleLamps()
    {
        QFETCH(int, extraOutputs);
        QFETCH(int, visibleOutputs);
        params.ejectorPulseOnProductNg = extraOutputs;
        IOStatusWidget_2 row;
        row.show();
        for (int i = 0; i < 10; ++i) {
            QCOMPARE(row.inputLamps[i]->isVisible(), i < 5);
            QCOMPARE(row.outputLamps[i]->isVisible(), i < visibleOutputs);
            QCOMPARE(row.inputLamps[i]->isInput, true);
            QCOMPARE(row.outputLamps[i]->index, i);
        }
        QCOMPARE(row.inputLamps[0]->text(), messageText(MSG_SIGNAL_MOLD_OPEN));
        QCOMPARE(row.inputLamps[1]->text(), messageText(MSG_SIGNAL_SAFETY_DOOR));
        QCOMPARE(row.outputLamps[2]->text(), messageText(MSG_SIGNAL_ALARM));
        QCOMPARE(row.outputLamps[3]->text(), QStringLiteral(" N4 "));
        QCOMPARE(row.inputLamps[5]->text(), QStringLiteral("I-6"));
        QCOMPARE(row.outputLamps[9]->text(), QStringLiteral("O-10"));
    }

    void lampsFollowControlPort()
    {
        params.inputInvert[4] = 1;
        IOStatusWidget_2 row;
        // Idle outputs are level 1 (green); inputs start inactive except
        // the inverted one, and grey until a board has reported them.
        QTRY_VERIFY(row.outputLamps[0]->on);
        QVERIFY(!row.inputLamps[0]->on);
        QVERIFY(row.inputLamps[4]->on);
        QVERIFY(row.inputLamps[0]->unknown && !row.outputLamps[0]->unknown);
        QCOMPARE(lampColour(row.inputLamps[4]), QColor(Qt::gray));
        QCOMPARE(lampColour(row.outputLamps[0]), QColor(Qt::green));

        // An output set but not applied shows at the next poll.
        control->SetOutput(2, true);
        QTRY_VERIFY(!row.outputLamps[2]->on);
        QCOMPARE(lampColour(row.outputLamps[2]), QColor(Qt::red));
        QVERIFY(row.outputLamps[1]->on);

        // Inputs show as the main loop last took them over, hidden ones too.
        setInputs(0x091);
        QTest::qWait(50);
        QVERIFY(!row.inputLamps[0]->on);
        control->CheckInputEdge(0);
        control->publishOpeningGuard(0, false, -1);
        QTRY_VERIFY(row.inputLamps[0]->on);
        QTRY_VERIFY(!row.inputLamps[0]->unknown);
        QCOMPARE(lampColour(row.inputLamps[0]), QColor(Qt::green));
        QVERIFY(!row.inputLamps[4]->on); // inverted input at level 1
        QVERIFY(row.inputLamps[7]->on);
        QVERIFY(!row.inputLamps[7]->isVisibleTo(&row));

        if (qEnvironmentVariableIsSet("RUVO_SHOT_DIR")) {
            row.show();
            row.grab().save(qEnvironmentVariable("RUVO_SHOT_DIR") + QStringLiteral("/iolamps.png"));
        }
    }

    void touchingALampDoesNothing()
    {
        IOStatusWidget_2 row;
        row.show();
        IOWidget_Item *lamp = row.outputLamps[0];
        QSignalSpy clicked(lamp, &QPushButton::clicked);
        QSignalSpy pressed(lamp, &QPushButton::pressed);
        QTest::mousePress(lamp, Qt::LeftButton, {}, QPoint(30, 18));
        QVERIFY(!lamp->isDown());
        QTest::mouseMove(lamp, QPoint(40, 30));
        QTest::mouseRelease(lamp, Qt::LeftButton, {}, QPoint(40, 30));
        QCOMPARE(clicked.count(), 0);
        QCOMPARE(pressed.count(), 0);
        QVERIFY(!lamp->isDown());
    }

    // The board reports inputs and takes outputs; the lamps show both.
    void boardToLamps()
    {
        cleanup();
        BoardSimulator board;
        QVERIFY(board.isOpen());
        TestSupport::writeSiteSettings("{\"serialPort\": \"" + board.slaveName.toUtf8() + "\"}");
        control.reset(new ControlPort);
        g_controlPort = control.get();
        QVERIFY(control->port->isOpen());
        MainLoop mainLoop;
        QTimer heartbeat;
        connect(&heartbeat, &QTimer::timeout, control.get(), &ControlPort::Heartbeat);
        heartbeat.start(500);
        // The pass also runs every 100 ms without an input change.
        QTimer pass;
        connect(&pass, &QTimer::timeout, &mainLoop, &MainLoop::Run);
        pass.start(100);
        control->StartIOThread(&mainLoop, &MainLoop::Run);
        IOStatusWidget_2 row;
        row.show();

        board.inputs = 0x003;
        QTRY_VERIFY_WITH_TIMEOUT(row.inputLamps[0]->on && row.inputLamps[1]->on, kPatienceMs);
        QCOMPARE(lampColour(row.inputLamps[1]), QColor(Qt::green));
        QVERIFY(!row.inputLamps[2]->on);
        board.inputs = 0x002;
        QTRY_VERIFY_WITH_TIMEOUT(!row.inputLamps[0]->on, kPatienceMs);
        QCOMPARE(lampColour(row.inputLamps[0]), QColor(Qt::red));

        // A board that stops reporting leaves the inputs unknown; once it
        // reports again and the loop has taken that, they show again.
        board.answerPolls = false;
        QTRY_VERIFY_WITH_TIMEOUT(row.inputLamps[1]->unknown, kPatienceMs);
        QCOMPARE(lampColour(row.inputLamps[1]), QColor(Qt::gray));
        QVERIFY(!control->boardWatched());
        board.answerPolls = true;
        QTRY_VERIFY_WITH_TIMEOUT(!row.inputLamps[1]->unknown, kPatienceMs);
        QCOMPARE(lampColour(row.inputLamps[1]), QColor(Qt::green));

        control->SetOutput(1, true);
        control->ApplyOutputs();
        QTRY_COMPARE_WITH_TIMEOUT(board.outputs(), 0xFFFD, kPatienceMs);
        // The lamps poll, so the lamp may follow the board by one poll.
        QTRY_VERIFY_WITH_TIMEOUT(!row.outputLamps[1]->on, kPatienceMs);
        QCOMPARE(lampColour(row.outputLamps[1]), QColor(Qt::red));
        heartbeat.stop();
        g_controlPort = nullptr;
        control.reset();
    }
};

RUVO_TEST_MAIN(IOLampsTest)
#include "test_iolamps.moc"
