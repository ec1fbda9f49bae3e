// The settings apply step: derived words and change-log texts as tables;
// refusals, decline, apply and a failed save against a real PARAM.db and
// RECORD.db with two camera views on recording drivers; the power flow with
// the recording runner; the advanced tabs; the settings button; a save
// killed half-way.

#include "app/messagetable.h"
#include "app/params/parametermanager.h"
#include "mainwindow/cammerwidget.h"
#include "mainwindow/mojuwizard.h"
#include "settings/paramapply.h"
#include "settings/systemparamdialog.h"
#include "tests/cycle/mouldcycleaccess.h"
#include "tests/common/testsupport.h"
#include "tests/mainwindow/fakedriver.h"
#include "tests/mainwindow/mainwindowaccess.h"
#include "uikit/inputbox.h"
#include "uikit/messagebox.h"

#include <QLabel>
#include <QProcess>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTabWidget>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>

namespace {

// Answers the modal boxes as they come up: a tipbox takes the next answer
// (true OK, false Cancel; Cancel when none is left), a warning is closed, a
// password box is refused, anything else goes to the hook. Notes what each
// box said and which box it was.
class BoxScript
{
public:
    // One entry per box handled, in the order they came up: the text of a tipbox or warning, a
    // fixed mark for a password box, the object name for anything else. It grows in step with
    // boxes.
    QStringList seen;
    // The tests only compare these pointers with the shared boxes, so an entry may outlive the
    // widget it points to.
    QList<const QWidget *> boxes;
    // Used up from the front, one per tipbox; warnings and password boxes take none.
    QList<bool> answers;
    // Runs inside the timer tick while the modal widget is still up, so it can inspect the widget
    // and must close it itself.
    std::function<void(QWidget *)> other;

    // A modal box runs its own event loop, which still delivers timer ticks, so a 10 ms poll can
    // answer it while the tested call is blocked. The script must therefore exist before the call
    // that opens the box.
    BoxScript()
    {
        timer.setInterval(10);
        // The timer is a member, so the connection ends with the script and the captured pointer
        // can't outlive it.
        QObject::connect(&timer, &QTimer::timeout, [this] { step(); });
        timer.start();
    }

private:
    // Handles the topmost modal widget once. The last pointer keeps later ticks from noting and
    // answering the same box again while it is still closing.
    void step()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible() || modal == last)
            return;
        // Set before the box is answered, because answering or the hook may spin the event loop
        // and let another tick in. As a QPointer it turns null when the box is deleted, so a new
        // box at the same address isn't skipped.
        last = modal;
        boxes << modal;
        if (auto *box = qobject_cast<tipbox *>(modal)) {
            seen << box->text();
            // The emptiness check comes first because takeFirst() must not be called on an empty
            // list; a missing answer thus becomes Cancel.
            const bool ok = !answers.isEmpty() && answers.takeFirst();
            // The same box may ask again after this answer.
            QTimer::singleShot(0, &timer, [this] { last = nullptr; });
            ok ? box->acceptDialog() : box->rejectDialog();
        } else if (auto *warn = qobject_cast<Warnbox *>(modal)) {
            seen << warn->text();
            // A shared box may come up again with the next note.
            QTimer::singleShot(0, &timer, [this] { last = nullptr; });
            warn->acceptDialog();
        } else if (qobject_cast<inputbox *>(modal)) {
            seen << QStringLiteral("<password box>");
            // Here last is not cleared, so the same input box shown again while it still exists
            // would be passed over. A test that expects several password boxes uses a new script
            // for each.
            modal->close();
        } else {
            seen << modal->objectName();
            if (other)
                other(modal);
        }
    }

    QTimer timer;
    QPointer<QWidget> last;
};

using TestSupport::fileBytes;

using TestSupport::recordRemarks;

// Reads a record through a connection of its own, so a test sees what is stored in the file and
// not what the program holds in memory.
SysParams loadFrom(const QString &path)
{
    SysParams p;
    // Gives every field a starting value before the load, so that a field the load doesn't set is
    // not left as stack garbage.
    initSysParamDefaults(&p);
    {
        // The handle and the query live in an inner scope: Qt wants every user of a connection
        // gone before removeDatabase(), or it warns that the connection is still in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("paramRead"));
        db.setDatabaseName(path);
        db.open();
        loadSysParams(&p, QSqlQuery(db));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("paramRead"));
    return p;
}

// Every stored row of a PARAM.db but the password (a save may store the
// empty one as a hash), as name = value lines.
QStringList paramRows(const QString &path)
{
    // Stays empty when the file can't be opened, so a caller has to check that its reference list
    // is not empty before comparing two of them.
    QStringList rows;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("rowsRead"));
        db.setDatabaseName(path);
        if (db.open()) {
            // The fixed order lets two files be compared as plain lists, whatever order their rows
            // were written in.
            QSqlQuery q(QStringLiteral("SELECT name, value FROM sysparam ORDER BY name"), db);
            while (q.next()) {
                if (q.value(0).toString() != QLatin1String("password"))
                    rows << q.value(0).toString() + QStringLiteral(" = ") + q.value(1).toString();
            }
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("rowsRead"));
    return rows;
}

// The child of killedSaveLeavesOneWholeRecord: saves two records in turn
// into the file until it is killed.
int saveForever(const QString &path)
{
    // The two records differ in every word the parent checks: 11/22 for the delays, 111/222 for
    // the gains and 1/2 for the angle. A mix of the two would show up as values from both sets.
    SysParams a, b;
    initSysParamDefaults(&a);
    initSysParamDefaults(&b);
    for (int i = 0; i < 8; ++i) {
        a.triggerDelay[i] = 11;
        b.triggerDelay[i] = 22;
        a.gain[i] = 111;
        b.gain[i] = 222;
    }
    a.maxAngle = 1;
    b.maxAngle = 2;
    std::strcpy(a.password, "pbkdf2-sha256$");   // taken as already stored
    std::strcpy(b.password, "pbkdf2-sha256$");
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("saver"));
    db.setDatabaseName(path);
    // On failure the child ends without printing, so the parent's wait for output fails instead of
    // killing a child that never saved.
    if (!db.open() || !saveSysParams(&b, QSqlQuery(db)))
        return 2;
    // One whole record is in the file before the parent may kill.
    std::fputs("ready\n", stdout);
    // Standard output to a pipe is fully buffered, so without the flush the parent would never see
    // the line while the loop below runs.
    std::fflush(stdout);
    // Never returns: the records alternate, so nearly every moment falls in or between saves that
    // change all the marked words, until SIGKILL ends the process.
    for (bool first = true;; first = !first)
        saveSysParams(first ? &a : &b, QSqlQuery(db));
}

// The two gains differ, so a setGain call shows which camera's live value was sent.
constexpr int kLiveGain0 = 40;
constexpr int kLiveGain1 = 41;

} // namespace

class ParamApplyTest : public QObject
{
    Q_OBJECT

    ScopedRecordingRunner m_runner;
    // Opened once in initTestCase() and shared by all tests, so what a test changes in it carries
    // over unless init() or the test puts it back.
    MoJuWizard *m_window = nullptr;
    FakeCameraViews<> m_cameras;
    // L is the live record and W the working one. Both point at the program's own globals, so
    // writing through them changes what the apply step sees.
    SysParams *L = nullptr;
    SysParams *W = nullptr;

    FakeDriver &driver(int c) { return *m_cameras.drivers[c]; }

    // What the apply step asked of camera c: the views' health check polls
    // the drivers on its own timer while a box waits, so its calls are left
    // out.
    QStringList pushed(int c)
    {
        // Keeps the order of the calls, so the tests compare both what was pushed and in which
        // sequence.
        QStringList out;
        for (const QString &call : driver(c).calls)
            if (call != QLatin1String("framesSince") && call != QLatin1String("isConnected"))
                out << call;
        return out;
    }

    // Saves the live record and makes the working one equal to it.
    void settle()
    {
        // After this the file, the live record and the working record agree, which is the starting
        // point the apply tests rely on. A failed QVERIFY here leaves only this helper, not the
        // test that called it.
        QVERIFY(saveSysParams(L, ParameterManager::instance()->paramQuery));
        // Copies the raw bytes, padding included, because tests compare the two records with
        // memcmp.
        std::memcpy(W, L, sizeof(SysParams));
        // Cleared last, so that pushed() reports only what the test itself caused.
        driver(0).calls.clear();
        driver(1).calls.clear();
    }

private slots:
    // Runs once. The parameters must be loaded before the global record pointers are taken, and
    // the live gains are set before the window opens on them.
    void initTestCase()
    {
        QVERIFY(m_cameras.loadParameters());
        L = g_liveParams;
        W = g_workingParams;
        L->gain[0] = kLiveGain0;
        L->gain[1] = kLiveGain1;
        QVERIFY(m_window = m_cameras.openWindow());
    }

    void cleanupTestCase()
    {
        // The runner is static and would otherwise stay installed after the window is gone.
        MoJuWizard::setSettingsDialogRunner({});
        m_cameras.deleteWithWindow(m_window);
    }

    // QtTest calls this before every test function and again before every data row, so each row
    // starts from the same values. Only the fields named here are reset; a test that changes other
    // live fields has to restore them itself.
    void init()
    {
        // The power flow closes both databases.
        ParameterManager::instance()->paramQuery = QSqlQuery(QSqlDatabase::database(QStringLiteral("dbIn")));
        L->gain[0] = kLiveGain0;
        L->gain[1] = kLiveGain1;
        // The old value in the expected log texts: tests that set 35 expect a change from 20 to
        // 35.
        L->triggerDelay[1] = 20;
        // With at least one detection function on and both opened cameras enabled, the apply step
        // gets past its refusals unless a test switches them off.
        L->defectDetectEnabled = 1;
        L->cameraEnabled[0] = L->cameraEnabled[1] = 1;
        L->passwordEnabled = 0;
        // The camera page stores its switches on every way out; with the spot
        // checks on it also turns the algorithm details on.
        L->showAlgorithmDetails = 1;
        MainWindowAccess::accessLevel(m_window) = 0;
        // The settings button does nothing in NG review, a mode one of the tests leaves set.
        testAccess(m_window->cycle()).setShowMode(ShowMonitoring);
        // Index 0 gives the Chinese texts that the expected strings use.
        g_languageIndex = 0;
        // Comes last, so that the values set above reach the file and the working record too.
        settle();
    }

    // ---- derived words ----------------------------------------------------

    void derivedWords_data()
    {
        // Each row gives four inputs and the words expected from them. A result still at its
        // starting value means the step must not touch that word for this machine type.
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("subMode");
        QTest::addColumn<int>("product");
        QTest::addColumn<int>("semiAuto");
        QTest::addColumn<QString>("groups");   // detectGroupEnabled[0..3]
        QTest::addColumn<int>("mode0");
        QTest::addColumn<int>("mode1");
        QTest::addColumn<int>("selector");     // 5: left as it was

        // Before: groups 9 9 9 9, modeCode 77 88, selector 5.
        QTest::newRow("standard") << 0 << 0 << 0 << 0 << "0 1 9 9" << 0 << 0 << 5;
        // Product detection decides group 0 and group 1 is on either way; groups 2 and 3 are not
        // touched for a standard machine.
        QTest::newRow("standard product") << 0 << 0 << 1 << 0 << "1 1 9 9" << 0 << 0 << 5;
        // Semi-auto alone moves the second mode word from 0 to 2.
        QTest::newRow("standard semi-auto") << 0 << 0 << 1 << 1 << "1 1 9 9" << 0 << 2 << 5;
        QTest::newRow("standard sub-mode ignored") << 0 << 2 << 0 << 1 << "0 1 9 9" << 0 << 2 << 5;
        // The first station uses groups 0 and 1 and clears 2 and 3. The second mode word is 2 even
        // without semi-auto, unlike on the standard machine.
        QTest::newRow("two-colour first station") << 1 << 0 << 1 << 0 << "1 1 0 0" << 0 << 2 << 1;
        QTest::newRow("two-colour first, semi-auto") << 1 << 0 << 0 << 1 << "0 1 0 0" << 0 << 2 << 1;
        // The second station mirrors the first: groups 0 and 1 are cleared, group 2 follows
        // product detection, group 3 is on and the selector becomes 0.
        QTest::newRow("two-colour second station") << 1 << 1 << 1 << 0 << "0 0 1 1" << 0 << 3 << 0;
        QTest::newRow("two-colour second, no product") << 1 << 1 << 0 << 1 << "0 0 0 1" << 0 << 3 << 0;
        // Sub-modes 2 and 3 both mean both stations: the product switch drives groups 0 and 2, and
        // the selector keeps its value.
        QTest::newRow("two-colour both stations") << 1 << 2 << 1 << 0 << "1 1 1 1" << 0 << 255 << 5;
        QTest::newRow("two-colour both, no product") << 1 << 3 << 0 << 1 << "0 1 0 1" << 0 << 255 << 5;
        QTest::newRow("turntable first station") << 2 << 0 << 1 << 0 << "1 1 0 0" << 0 << 0 << 1;
        QTest::newRow("turntable first, semi-auto") << 2 << 0 << 1 << 1 << "1 1 0 0" << 0 << 2 << 1;
        // On a turntable both mode words follow the station, here 3 and 3. Semi-auto overrides
        // only the second one, giving 3 and 2 in the next row.
        QTest::newRow("turntable second station") << 2 << 1 << 0 << 0 << "0 0 0 1" << 3 << 3 << 0;
        QTest::newRow("turntable second, semi-auto") << 2 << 1 << 1 << 1 << "0 0 1 1" << 3 << 2 << 0;
        QTest::newRow("turntable both stations") << 2 << 2 << 1 << 0 << "1 1 1 1" << 255 << 255 << 5;
        QTest::newRow("turntable both, semi-auto") << 2 << 3 << 0 << 1 << "0 1 0 1" << 255 << 2 << 5;
        // The type itself still comes into force, but no group, mode word or selector is derived
        // from it.
        QTest::newRow("unknown machine type") << 3 << 0 << 1 << 1 << "9 9 9 9" << 77 << 88 << 5;
    }

    void derivedWords()
    {
        QFETCH(int, type);
        QFETCH(int, subMode);
        QFETCH(int, product);
        QFETCH(int, semiAuto);
        QFETCH(QString, groups);
        QFETCH(int, mode0);
        QFETCH(int, mode1);
        QFETCH(int, selector);

        SysParams p;
        initSysParamDefaults(&p);
        // Starts from a type other than the chosen one (1 for type 0, otherwise 0), so the
        // comparison below fails if the chosen type isn't copied over.
        p.machineType = type == 0 ? 1 : 0;   // the chosen type comes into force
        p.machineTypeSelected = type;
        p.machineSubMode = subMode;
        p.productDetectEnabled = product;
        p.semiAuto = semiAuto;
        // No row derives a 9, so any 9 left afterwards proves the group was not written.
        for (int g = 0; g < 8; ++g)
            p.detectGroupEnabled[g] = 9;
        // Marker values again: 77 and 88 appear in no derived result, only in the row where
        // nothing is derived.
        p.modeCode[0] = 77;
        p.modeCode[1] = 88;
        // Passed by pointer and changed only for single-station sub-modes, so 5 survives in the
        // other rows.
        int side = 5;
        deriveApplyWords(&p, &side);

        QCOMPARE(p.machineType, type);
        QStringList got;
        for (int g = 0; g < 4; ++g)
            got << QString::number(p.detectGroupEnabled[g]);
        QCOMPARE(got.join(' '), groups);
        QCOMPARE(p.modeCode[0], mode0);
        QCOMPARE(p.modeCode[1], mode1);
        QCOMPARE(side, selector);
        // Groups 4 to 7 stay untouched for every machine type.
        for (int g = 4; g < 8; ++g)
            QCOMPARE(p.detectGroupEnabled[g], 9);
    }

    // The region outputs 5..7 of a standard machine idle low when an NG
    // product gives an ejector pulse.
    void standardMachineRegionOutputs()
    {
        // Both settings are checked: without the pulse the three outputs idle at 1, with it at 0.
        for (int pulse : {0, 1}) {
            SysParams p;
            initSysParamDefaults(&p);
            p.machineTypeSelected = 0;
            p.ejectorPulseOnProductNg = pulse;
            // The neighbours on both sides of the range hold 7, so a loop running one output too
            // far either way would be caught.
            p.outputInitialState[4] = p.outputInitialState[8] = 7;
            int side = 0;
            deriveApplyWords(&p, &side);
            for (int i = 5; i <= 7; ++i)
                QCOMPARE(p.outputInitialState[i], pulse ? 0 : 1);
            QCOMPARE(p.outputInitialState[4], 7);
            QCOMPARE(p.outputInitialState[8], 7);
        }
    }

    // ---- change log -------------------------------------------------------

    void changeLog_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("expected");

        QTest::newRow("cavity delay") << 0 << "cavity delay" << "修改了系统参数，模具延时从20改为35";
        QTest::newRow("cavity delay en") << 1 << "cavity delay"
                                         << "Modify the system parameters, The time delay for detection Moldis changed from 20 to 35";
        // For motion correction 0 means on and -1 means off, so going from -1 to 0 is logged as
        // active.
        QTest::newRow("motion correction on") << 0 << "motion on" << "修改了系统参数，运动校正 改为有效";
        QTest::newRow("motion correction off") << 0 << "motion off" << "修改了系统参数，运动校正 改为无效";
        QTest::newRow("stop-clamp on") << 0 << "stop clamp on" << "修改了系统参数，停止检测时不合模 改为禁止合模";
        QTest::newRow("stop-clamp off en") << 1 << "stop clamp off"
                                           << "Modify the system parameters, Stop clamping when stopping detection is changed to Allow to clamp";
        // The text counts cameras from one: index 5 is logged as camera 6. The change log covers
        // slots without an opened camera too.
        QTest::newRow("exposure of an unopened slot") << 0 << "exposure slot 6"
                                                      << "修改了系统参数，6号相机曝光时间从30改为45";
        QTest::newRow("password") << 0 << "password" << "修改了系统参数，密码已被修改";
        QTest::newRow("password en") << 1 << "password" << "Modify the system parameters, the password has been modified";
        // A change with no entry in the table still gives the leading sentence, not an empty text.
        QTest::newRow("unlogged setting") << 0 << "first delay" << "修改了系统参数";
        // The test sets the alarm area first, yet the delay is logged first: the order comes from
        // the table, not from the edits.
        QTest::newRow("two entries in table order") << 0 << "alarm area and delay"
                                                    << "修改了系统参数，模具延时从20改为35，报警面积从100改为250";
    }

    void changeLog()
    {
        QFETCH(int, language);
        QFETCH(QString, change);
        QFETCH(QString, expected);
        g_languageIndex = language;
        SysParams o;
        initSysParamDefaults(&o);
        o.triggerDelay[1] = 20;
        o.motionCorrection = -1;
        o.exposureTime[5] = 30;
        o.alarmArea = 100;
        std::strcpy(o.password, "1234");
        // The new record starts as a copy of the old one, so only the named change differs. The
        // cases that switch something off therefore change the old record after the copy.
        SysParams n = o;
        if (change == "cavity delay") {
            n.triggerDelay[1] = 35;
        } else if (change == "motion on") {
            n.motionCorrection = 0;
        } else if (change == "motion off") {
            o.motionCorrection = 0;
            n.motionCorrection = -1;
        } else if (change == "stop clamp on") {
            n.stopClampOnStop = 1;
        } else if (change == "stop clamp off") {
            o.stopClampOnStop = 1;
        } else if (change == "exposure slot 6") {
            n.exposureTime[5] = 45;
        } else if (change == "password") {
            std::strcpy(n.password, "987650");
        } else if (change == "first delay") {
            n.firstDelay = 15;
        } else if (change == "alarm area and delay") {
            n.alarmArea = 250;
            n.triggerDelay[1] = 35;
        }
        const QString log = paramChangeLog(o, n);
        QCOMPARE(log, expected);
        // Both passwords consist of digits only, so a log without any digit can't contain the old
        // or the new one.
        if (change == "password")
            QVERIFY(!log.contains(QRegularExpression(QStringLiteral("\\d"))));
        // A failed comparison returns before this line; init() then resets the language for the
        // next row.
        g_languageIndex = 0;
    }

    // ---- the step against the files -------------------------------------

    void refusalsChangeNothing_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("warning");
        QTest::newRow("no detection function") << "function" << messageText(MSG_WARN_NO_ALGORITHM_ENABLED);
        QTest::newRow("no opened camera enabled") << "camera" << QStringLiteral("所有相机均未启用，请重新确认要启用的相机");
    }

    void refusalsChangeNothing()
    {
        QFETCH(QString, kind);
        QFETCH(QString, warning);
        // Comparing the whole file byte for byte shows that nothing was written, not merely that
        // the values are still the same.
        const QByteArray before = fileBytes(QStringLiteral("PARAM.db"));
        const int records = recordRemarks().size();
        const SysParams live = *L;
        if (kind == "function") {
            // All seven switches have to be off for this refusal; init() had turned defect
            // detection on.
            W->defectDetectEnabled = W->spotDetectEnabled = W->whiteAreaEnabled = W->whiteCountEnabled = 0;
            W->blackAreaEnabled = W->similarityEnabled = W->temperatureAlarmEnabled = 0;
        } else {
            W->cameraEnabled[0] = W->cameraEnabled[1] = 0;
            // Enabling a camera that isn't opened doesn't count, so the step still refuses.
            W->cameraEnabled[2] = 1;   // not opened
        }
        // The driver has to be set back to the live gain of 40, which is why exactly one setGain
        // call is expected below. The delay is not a camera word and causes no push.
        W->gain[0] = 77;              // the camera page pushed it already
        W->triggerDelay[1] = 35;

        BoxScript script;
        const ApplyResult result = applyWorkingParams(m_window, nullptr);
        // The refusal comes before the save question: the script notes only the warning, and no
        // answer is queued for a question.
        QCOMPARE(int(result), int(kind == "function" ? ApplyResult::NoDetectionFunction : ApplyResult::NoCameraEnabled));
        QCOMPARE(script.seen, QStringList{warning});
        QCOMPARE(fileBytes(QStringLiteral("PARAM.db")), before);
        QCOMPARE(recordRemarks().size(), records);
        QVERIFY(std::memcmp(L, &live, sizeof(SysParams)) == 0);
        QCOMPARE(W->triggerDelay[1], 35);   // the edits stay until the next opening
        QCOMPARE(pushed(0), QStringList{QStringLiteral("setGain %1").arg(kLiveGain0)});
        QCOMPARE(pushed(1), QStringList());
    }

    void declineResetsOnlyTheChangedOpenedCamera()
    {
        const QByteArray before = fileBytes(QStringLiteral("PARAM.db"));
        const int records = recordRemarks().size();
        // Three kinds of edit: an opened camera, an unopened slot and a word no camera receives.
        // Declining resets all three in the working record, but only the first leads to a driver
        // call.
        W->gain[0] = 77;
        W->exposureTime[5] += 7;   // slot 6: not opened
        W->triggerDelay[1] = 35;

        BoxScript script;
        script.answers = {false};
        QCOMPARE(int(applyWorkingParams(m_window, nullptr)), int(ApplyResult::Declined));
        QCOMPARE(script.seen, QStringList{messageText(MSG_CONFIRM_SAVE_SYSTEM_PARAMS)});
        // The gain goes back from 77 to the live 40, and the unedited camera 1 gets no call at
        // all.
        QCOMPARE(pushed(0), QStringList{QStringLiteral("setGain %1").arg(kLiveGain0)});
        QCOMPARE(pushed(1), QStringList());
        // The whole record is compared, so the edit in the unopened slot must have been undone as
        // well.
        QVERIFY(std::memcmp(W, L, sizeof(SysParams)) == 0);
        QCOMPARE(L->triggerDelay[1], 20);
        QCOMPARE(fileBytes(QStringLiteral("PARAM.db")), before);
        QCOMPARE(recordRemarks().size(), records);
    }

    void applyLogsSavesAndCopies()
    {
        W->triggerDelay[1] = 35;
        BoxScript script;
        script.answers = {true};
        QCOMPARE(int(applyWorkingParams(m_window, nullptr)), int(ApplyResult::Applied));
        QCOMPARE(script.seen, QStringList{messageText(MSG_CONFIRM_SAVE_SYSTEM_PARAMS)});
        const QStringList remarks = recordRemarks();
        QVERIFY(!remarks.isEmpty());
        // The log text is the newest remark in RECORD.db, so only the last entry is compared.
        QCOMPARE(remarks.last(), QStringLiteral("修改了系统参数，模具延时从20改为35"));
        QCOMPARE(L->triggerDelay[1], 35);
        // Read from the file through a separate connection, which shows that the save reached
        // PARAM.db and not just the live record.
        QCOMPARE(loadFrom(QStringLiteral("PARAM.db")).triggerDelay[1], 35);
        // No camera word changed: nothing was pushed.
        QCOMPARE(pushed(0), QStringList());
        QCOMPARE(pushed(1), QStringList());
    }

    void unchangedAsksNothing()
    {
        // After settle() the working record equals the live one, so the step must end without a
        // question and without writing the file.
        const QByteArray before = fileBytes(QStringLiteral("PARAM.db"));
        BoxScript script;
        QCOMPARE(int(applyWorkingParams(m_window, nullptr)), int(ApplyResult::Unchanged));
        QCOMPARE(script.seen, QStringList());
        QCOMPARE(fileBytes(QStringLiteral("PARAM.db")), before);
    }

    void failedSaveIsReportedAndRecorded()
    {
        W->triggerDelay[1] = 35;
        // Makes the save fail while RECORD.db stays usable, so the failure can still be recorded.
        // init() fetches a new query before the next test.
        ParameterManager::instance()->closeParamDb();
        BoxScript script;
        script.answers = {true};
        QCOMPARE(int(applyWorkingParams(m_window, nullptr)), int(ApplyResult::Applied));
        const QString failure = QStringLiteral("参数保存失败，重启后将恢复原来的参数！");
        QCOMPARE(script.seen, QStringList({messageText(MSG_CONFIRM_SAVE_SYSTEM_PARAMS), failure}));
        const QStringList remarks = recordRemarks();
        QVERIFY(remarks.size() >= 2);
        // The change is recorded before the save is tried, so its remark stands ahead of the
        // failure remark.
        QCOMPARE(remarks.mid(remarks.size() - 2),
                 QStringList({QStringLiteral("修改了系统参数，模具延时从20改为35"), failure}));
        QCOMPARE(L->triggerDelay[1], 35);   // in force until the next start
        // The file still holds the old delay: live memory and file differ on purpose here, 35
        // against 20.
        QCOMPARE(loadFrom(QStringLiteral("PARAM.db")).triggerDelay[1], 20);
    }

    void machineTypeChangeNotesRestart()
    {
        // Only the selected type is edited. The apply step brings it into force as the live
        // machineType and then shows the restart note.
        W->machineTypeSelected = 1;
        BoxScript script;
        script.answers = {true};
        QCOMPARE(int(applyWorkingParams(m_window, nullptr)), int(ApplyResult::Applied));
        QCOMPARE(script.seen, QStringList({messageText(MSG_CONFIRM_SAVE_SYSTEM_PARAMS),
                                           messageText(MSG_NOTE_PARAMS_NEED_RESTART)}));
        QCOMPARE(L->machineType, 1);
        // init() resets neither the machine type nor the global group count, so later tests would
        // otherwise run with what this one left behind.
        L->machineType = L->machineTypeSelected = 0;
        g_detectGroupCount = 2;
    }

    // ---- the paged form ---------------------------------------------------

    void pagedChangeLog_data()
    {
        QTest::addColumn<int>("form");
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("expected");
        // The form travels through the table as an int, which needs no registered metatype, and is
        // cast back where it is used.
        const int dialog = int(ApplyForm::Dialog);
        const int paged = int(ApplyForm::Paged);

        QTest::newRow("colour on") << paged << 0 << "colour slot 3 on" << "修改了系统参数，彩色相机代替黑白相机 改为有效";
        QTest::newRow("colour on en") << paged << 1 << "colour slot 3 on"
                                      << "Modify the system parameters, Color camera instead of monochrome is changed to active";
        QTest::newRow("colour off") << paged << 0 << "colour slot 1 off" << "修改了系统参数，彩色相机代替黑白相机 改为无效";
        // Slot 2 goes off and slot 5 on, but the log has a single entry, and the lowest changed
        // slot decides its text: inactive.
        QTest::newRow("two slots: one entry, the first decides")
            << paged << 0 << "colour slot 2 off, slot 5 on" << "修改了系统参数，彩色相机代替黑白相机 改为无效";
        // The colour entry has a fixed place between acquisition speed and grey channel, even
        // though the change here is in the last slot.
        QTest::newRow("between speed and grey channel")
            << paged << 0 << "speed, colour, grey"
            << "修改了系统参数，采集速度从1改为2，彩色相机代替黑白相机 改为有效，灰度通道代替彩色 改为有效";
        // The two forms log different settings: colour cameras only on the paged screen, image
        // zoom only in the dialog.
        QTest::newRow("dialog: colour not logged") << dialog << 0 << "colour slot 3 on" << "修改了系统参数";
        QTest::newRow("zoom not logged") << paged << 0 << "zoom" << "修改了系统参数";
        QTest::newRow("dialog: zoom logged") << dialog << 0 << "zoom" << "修改了系统参数，图像放大缩小 改为有效";
    }

    void pagedChangeLog()
    {
        QFETCH(int, form);
        QFETCH(int, language);
        QFETCH(QString, change);
        QFETCH(QString, expected);
        g_languageIndex = language;
        // QCOMPARE returns from the test when it fails, so the language is put back by a guard and
        // not by a last line.
        auto restore = qScopeGuard([] { g_languageIndex = 0; });
        SysParams o;
        initSysParamDefaults(&o);
        o.acquisitionSpeed = 1;
        o.grayChannel = 0;
        o.imageZoom = 0;
        for (int c = 0; c < 8; ++c)
            o.colorCamera[c] = 0;
        SysParams n = o;
        if (change == "colour slot 3 on") {
            n.colorCamera[2] = 1;
        } else if (change == "colour slot 1 off") {
            // The new record was copied before this and keeps 0, which makes the change one from
            // on to off.
            o.colorCamera[0] = 1;
        } else if (change == "colour slot 2 off, slot 5 on") {
            o.colorCamera[1] = 1;
            n.colorCamera[4] = 1;
        } else if (change == "speed, colour, grey") {
            n.acquisitionSpeed = 2;
            n.colorCamera[7] = 1;
            n.grayChannel = 1;
        } else if (change == "zoom") {
            n.imageZoom = 1;
        }
        QCOMPARE(paramChangeLog(o, n, ApplyForm(form)), expected);
    }

    // The question in the shared box, the notes in the other shared box, and
    // a record with no opened camera enabled applied: the paged screen has
    // no camera-enable switches.
    void pagedAsksInTheSharedBoxes()
    {
        const SysParams saved = *L;
        // The test changes live fields that init() doesn't reset. The working record needs no
        // care, as settle() copies the live one over it.
        auto restore = qScopeGuard([&] { *L = saved; });
        W->cameraEnabled[0] = W->cameraEnabled[1] = 0;
        // Flips whatever value is loaded, so there is a change in either case; the log check below
        // picks its word from the new value.
        W->colorCamera[0] = L->colorCamera[0] ? 0 : 1;
        W->ngImageKeepCount = L->ngImageKeepCount + 5;

        BoxScript script;
        script.answers = {true};
        QCOMPARE(int(applyWorkingParams(m_window, nullptr, ApplyForm::Paged)), int(ApplyResult::Applied));
        QCOMPARE(script.seen, QStringList({messageText(MSG_CONFIRM_SAVE_SYSTEM_PARAMS),
                                           messageText(MSG_NOTE_MAX_IMAGES_NEED_RESTART),
                                           messageText(MSG_NOTE_HARDWARE_CHANGE_RESTART)}));
        // Both notes use the same box one after the other. The script can answer it twice because
        // it forgets the box after each answer.
        QCOMPARE(script.boxes, (QList<const QWidget *>{g_confirmBox, g_msgBox, g_msgBox}));
        // The expected text is built from the loaded values: a keep count of 100, for example,
        // would be logged as changing from 100 to 105.
        QCOMPARE(recordRemarks().last(),
                 QStringLiteral("修改了系统参数，彩色相机代替黑白相机 改为%1，NG图记录从%2改为%3")
                     .arg(W->colorCamera[0] ? "有效" : "无效")
                     .arg(saved.ngImageKeepCount)
                     .arg(saved.ngImageKeepCount + 5));
        QCOMPARE(L->cameraEnabled[0], 0);
        QCOMPARE(loadFrom(QStringLiteral("PARAM.db")).ngImageKeepCount, saved.ngImageKeepCount + 5);
    }

    // Only the dialog edits the camera switches, so only it rebuilds the
    // camera panels (which shows every camera again).
    void cameraPanelsFollowOnlyTheDialog_data()
    {
        QTest::addColumn<int>("form");
        QTest::addColumn<int>("selectedAfter");
        // A selection of 2 stands for all cameras after the rebuild; the paged form leaves the
        // selected camera 0 alone.
        QTest::newRow("dialog") << int(ApplyForm::Dialog) << 2;
        QTest::newRow("paged") << int(ApplyForm::Paged) << 0;
    }

    void cameraPanelsFollowOnlyTheDialog()
    {
        QFETCH(int, form);
        QFETCH(int, selectedAfter);
        // Starts from a single camera, so that a rebuild of the panels shows up as a changed
        // selection.
        m_window->editSession().setSelectedCamera(0);
        W->cameraEnabled[1] = 0;
        BoxScript script;
        script.answers = {true};
        QCOMPARE(int(applyWorkingParams(m_window, nullptr, ApplyForm(form))), int(ApplyResult::Applied));
        QCOMPARE(L->cameraEnabled[1], 0);
        QCOMPARE(m_window->editSession().selectedCamera(), selectedAfter);
        // The selection belongs to the shared window and init() doesn't reset it.
        m_window->editSession().setSelectedCamera(0);
    }

    // Each form sets back what its camera page pushed while editing: the
    // paged screen has no mirrors and sends no automatic-exposure switch.
    void declineSetsBackWhatEachFormPushed_data()
    {
        QTest::addColumn<int>("form");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QStringList>("camera0");
        QTest::addColumn<QStringList>("camera1");
        const int dialog = int(ApplyForm::Dialog);
        const int paged = int(ApplyForm::Paged);

        // Camera 0 gets its live sharpness 10 and gamma 12 back, camera 1 its gain 41 and contrast
        // 21. The two automatic switches are single words for all cameras, so both cameras get
        // their exposure (300 and 301) and wide dynamic range calls.
        QTest::newRow("dialog, camera words")
            << dialog << "camera words"
            << QStringList{"setExposure 300", "setSharpness 10", "setGamma 12", "setWideDynamicRange 0", "setMirror 0 0"}
            << QStringList{"setExposure 301", "setGain 41", "setContrast 21", "setWideDynamicRange 0"};
        // The same edits without the exposure and mirror calls, which only the dialog's camera
        // page makes.
        QTest::newRow("paged, camera words")
            << paged << "camera words"
            << QStringList{"setSharpness 10", "setGamma 12", "setWideDynamicRange 0"}
            << QStringList{"setGain 41", "setContrast 21", "setWideDynamicRange 0"};
        QTest::newRow("dialog, automatic exposure alone")
            << dialog << "auto exposure" << QStringList{"setExposure 300"} << QStringList{"setExposure 301"};
        // The working record is still reset, but no driver is called, since the paged screen never
        // pushed this switch.
        QTest::newRow("paged, automatic exposure alone")
            << paged << "auto exposure" << QStringList() << QStringList();
    }

    void declineSetsBackWhatEachFormPushed()
    {
        QFETCH(int, form);
        QFETCH(QString, change);
        QFETCH(QStringList, camera0);
        QFETCH(QStringList, camera1);
        const SysParams saved = *L;
        // Restores both records even when a comparison fails, because most of the fields set below
        // are not covered by init().
        auto restore = qScopeGuard([&] {
            *L = saved;
            std::memcpy(W, L, sizeof(SysParams));
        });
        // The values differ per camera by its index, so a value sent to the wrong camera can't
        // pass.
        for (int c = 0; c < 2; ++c) {
            L->exposureTime[c] = 300 + c;
            L->sharpness[c] = 10 + c;
            L->contrast[c] = 20 + c;
            L->gamma[c] = 12 + c;
            L->mirrorHorizontal[c] = L->mirrorVertical[c] = 0;
        }
        L->autoShading = 0;
        L->autoExposure = 0;
        // Needed again after the live values above, so that the file and the working record match
        // them and the edits below are the only differences.
        settle();
        const QByteArray before = fileBytes(QStringLiteral("PARAM.db"));
        const int records = recordRemarks().size();

        if (change == "camera words") {
            W->sharpness[0] = 15;
            W->gamma[0] = 30;
            W->mirrorHorizontal[0] = 1;
            W->gain[1] = 77;
            W->contrast[1] = 40;
            W->exposureTime[5] += 7;   // slot 6: not opened
            W->autoShading = 1;
        }
        // Changed in both kinds of row; in the rows for automatic exposure alone it is the only
        // edit.
        W->autoExposure = 1;

        BoxScript script;
        script.answers = {false};
        QCOMPARE(int(applyWorkingParams(m_window, nullptr, ApplyForm(form))), int(ApplyResult::Declined));
        QCOMPARE(script.seen, QStringList{messageText(MSG_CONFIRM_SAVE_SYSTEM_PARAMS)});
        QCOMPARE(pushed(0), camera0);
        QCOMPARE(pushed(1), camera1);
        QVERIFY(std::memcmp(W, L, sizeof(SysParams)) == 0);
        QCOMPARE(L->autoExposure, 0);
        QCOMPARE(fileBytes(QStringLiteral("PARAM.db")), before);
        QCOMPARE(recordRemarks().size(), records);
    }

    // The paged screen stays open with the edits after the function check
    // refused them, so the cameras keep the edited values too.
    void pagedRefusalKeepsTheEdits()
    {
        const QByteArray before = fileBytes(QStringLiteral("PARAM.db"));
        const int records = recordRemarks().size();
        const SysParams live = *L;
        W->defectDetectEnabled = W->spotDetectEnabled = W->whiteAreaEnabled = W->whiteCountEnabled = 0;
        W->blackAreaEnabled = W->similarityEnabled = W->temperatureAlarmEnabled = 0;
        W->gain[0] = 77;

        BoxScript script;
        QCOMPARE(int(applyWorkingParams(m_window, nullptr, ApplyForm::Paged)), int(ApplyResult::NoDetectionFunction));
        QCOMPARE(script.seen, QStringList{messageText(MSG_WARN_NO_ALGORITHM_ENABLED)});
        QCOMPARE(script.boxes, QList<const QWidget *>{g_msgBox});
        // The dialog form sends the live gain back after this refusal; here the driver keeps the
        // edited 77, matching the working record.
        QCOMPARE(pushed(0), QStringList());
        QCOMPARE(W->gain[0], 77);
        QVERIFY(std::memcmp(L, &live, sizeof(SysParams)) == 0);
        QCOMPARE(fileBytes(QStringLiteral("PARAM.db")), before);
        QCOMPARE(recordRemarks().size(), records);
    }

    // ---- the dialog -------------------------------------------------------

    void powerFlow_data()
    {
        // The first answer confirms leaving, the second chooses between restart (OK) and power off
        // (Cancel). Cancelling the first box ends the flow, so the second is never asked.
        QTest::addColumn<QList<bool>>("answers");
        QTest::addColumn<QStringList>("commands");
        QTest::addColumn<bool>("recorded");
        QTest::newRow("cancel") << QList<bool>{false} << QStringList() << false;
        QTest::newRow("ok, cancel: power off") << QList<bool>{true, false} << QStringList{"poweroff"} << true;
        QTest::newRow("ok, ok: restart") << QList<bool>{true, true} << QStringList{"reboot"} << true;
    }

    void powerFlow()
    {
        QFETCH(QList<bool>, answers);
        QFETCH(QStringList, commands);
        QFETCH(bool, recorded);
        // The recording runner is shared by the whole test object, so commands from an earlier row
        // have to be dropped first.
        m_runner.runner.calls.clear();
        const int records = recordRemarks().size();
        SystemParamDialog dialog(m_window, nullptr);
        dialog.show();
        BoxScript script;
        script.answers = answers;
        // Returns only after the boxes are answered, so the results can be checked directly
        // afterwards.
        dialog.saveAndPowerOff();
        QCOMPARE(m_runner.runner.lines(), commands);
        // A cancelled flow leaves the dialog open, while both confirmed ways close it and write
        // one remark.
        QCOMPARE(dialog.isVisible(), !recorded);
        QStringList asked{messageText(MSG_CONFIRM_POWER_OFF)};
        if (recorded)
            asked << messageText(MSG_CONFIRM_RESTART_SYSTEM);
        QCOMPARE(script.seen, asked);
        const QStringList remarks = recordRemarks();
        QCOMPARE(remarks.size(), records + (recorded ? 1 : 0));
        if (recorded)
            QCOMPARE(remarks.last(), messageText(MSG_REC_POWER_OFF_MANUALLY));
    }

    void advancedTabsAskAndGoBack()
    {
        SystemParamDialog dialog(m_window, nullptr);
        dialog.show();
        QTabWidget *tabs = dialog.tabWidget;
        QCOMPARE(tabs->count(), 6);
        QCOMPARE(tabs->tabText(2), QStringLiteral("输入输出"));
        // Starts on tab 1, so a refused password can be seen to return to the previous tab and not
        // simply to the first.
        tabs->setCurrentIndex(1);
        // With access level 0 both of these tabs ask for the password, and the script refuses it.
        for (int tab : {2, 4}) {
            // A new script for each tab starts with an empty list and no remembered box.
            BoxScript script;
            tabs->setCurrentIndex(tab);
            QCOMPARE(script.seen, QStringList{"<password box>"});
            QCOMPARE(tabs->currentIndex(), 1);
        }
        {
            BoxScript script;
            tabs->setCurrentIndex(3);   // network: no question
            QCOMPARE(script.seen, QStringList());
            QCOMPARE(tabs->currentIndex(), 3);
        }
        // Level 2 opens the advanced tab without a password box.
        MainWindowAccess::accessLevel(m_window) = 2;
        BoxScript script;
        tabs->setCurrentIndex(4);
        QCOMPARE(script.seen, QStringList());
        QCOMPARE(tabs->currentIndex(), 4);
    }

    // The side menu's button: operator check, live copied over working, the
    // dialog run modally; OK with nothing changed asks nothing and closes.
    void settingsButtonOpensTheDialog()
    {
        installSettingsDialog();
        // The button must copy the live record over this, or the untouched dialog would find a
        // change and ask to save it.
        W->triggerDelay[1] = 99;   // left over from an earlier opening
        MainWindowAccess::accessLevel(m_window) = 2;
        // Removed first, so that finding the file afterwards proves this run wrote it.
        QFile::remove(QStringLiteral("ruvonet/config.json"));
        BoxScript script;
        bool pagesSized = false;
        // The captured variables stay valid because the button's call returns only after the
        // dialog has closed.
        script.other = [&](QWidget *modal) {
            auto *dialog = qobject_cast<SystemParamDialog *>(modal);
            if (!dialog)
                return;
            // Checked while the dialog is up, since it may no longer exist once the button's call
            // has returned.
            pagesSized = dialog->size() == QSize(1800, 950) && dialog->versionLabel->text() == "17.5.0.35";
            dialog->acceptDialog();
        };
        m_window->SlotSystemPara();
        QCOMPARE(script.seen, QStringList{"systemParamDialog"});
        QVERIFY(pagesSized);
        QCOMPARE(W->triggerDelay[1], 20);
        QCOMPARE(m_window->accessLevel(), 0);   // no password protection: dropped to 0
        QVERIFY(QFile::exists(QStringLiteral("ruvonet/config.json")));

        // In NG review the button does nothing.
        testAccess(m_window->cycle()).setShowMode(ShowNgReview);
        BoxScript again;
        m_window->SlotSystemPara();
        QCOMPARE(again.seen, QStringList());
    }

    // A new monitor's parameters taken through the dialog and OK untouched:
    // no page changes a word, so nothing is asked and PARAM.db stays as the
    // factory made it.
    void factoryParametersSurviveAnUnchangedSave()
    {
        const QString factory = TestSupport::factoryDir() + QStringLiteral("/PARAM.db");
        const QStringList factoryRows = paramRows(factory);
        // Two unreadable files would give two equal empty lists, so an empty reference is ruled
        // out first.
        QVERIFY(!factoryRows.isEmpty());
        const SysParams fresh = loadFrom(factory);
        std::memcpy(L, &fresh, sizeof(SysParams));
        settle();
        // Saving the loaded record must reproduce the factory rows before the dialog is involved;
        // otherwise a difference at the end couldn't be blamed on a page.
        QCOMPARE(paramRows(QStringLiteral("PARAM.db")), factoryRows);
        installSettingsDialog();
        MainWindowAccess::accessLevel(m_window) = 2;
        BoxScript script;
        // If a page did change a word, these answers would let the save go through, and both the
        // noted boxes and the stored rows would show it.
        script.answers = {true, true};
        script.other = [](QWidget *modal) {
            if (auto *dialog = qobject_cast<SystemParamDialog *>(modal))
                dialog->acceptDialog();
        };
        m_window->SlotSystemPara();
        QCOMPARE(script.seen, QStringList{"systemParamDialog"});
        QCOMPARE(std::memcmp(W, L, sizeof(SysParams)), 0);
        QCOMPARE(paramRows(QStringLiteral("PARAM.db")), factoryRows);
    }

    // ---- atomic save --------------------------------------------------------

    void killedSaveLeavesOneWholeRecord()
    {
        // Works on copies in a folder of its own, so the killed child can't touch the PARAM.db
        // this program has open.
        QDir().mkpath(QStringLiteral("killed"));
        QVERIFY(TestSupport::copyFactoryDatabases(QStringLiteral("killed")));
        const QString path = QStringLiteral("killed/PARAM.db");
        // The file is not copied anew between rounds, so each child starts from what the previous
        // kill left behind.
        for (int round = 0; round < 6; ++round) {
            QProcess child;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            // The child is this same program; the variable makes main() run the save loop instead
            // of the tests. The path is absolute, so it doesn't depend on the working directory.
            env.insert(QStringLiteral("PARAM_SAVE_FOREVER"), QFileInfo(path).absoluteFilePath());
            child.setProcessEnvironment(env);
            child.start(QCoreApplication::applicationFilePath(), QStringList());
            QVERIFY(child.waitForStarted(5000));
            // Waits for the ready line, which means one marked record is already stored. Without
            // it the kill could come first and the file would hold neither mark.
            QVERIFY(child.waitForReadyRead(10000));
            // Waits 30, 77, 124, 171, 218 and 265 ms, so the kills land at different points of the
            // save loop.
            QTest::qWait(30 + 47 * round);
            ::kill(pid_t(child.processId()), SIGKILL);
            // The child must be gone before the file is read, so that no save is still running.
            QVERIFY(child.waitForFinished(5000));

            const SysParams p = loadFrom(path);
            // The first delay tells which record survived. Either is fine, but all other marked
            // words must then belong to the same one: with 11, every gain has to be 111 and the
            // angle 1.
            const int mark = p.triggerDelay[0];
            QVERIFY2(mark == 11 || mark == 22, qPrintable(QString::number(mark)));
            const bool first = mark == 11;
            for (int i = 0; i < 8; ++i) {
                QCOMPARE(p.triggerDelay[i], first ? 11 : 22);
                QCOMPARE(p.gain[i], first ? 111 : 222);
            }
            QCOMPARE(p.maxAngle, first ? 1 : 2);
        }
    }
};

int main(int argc, char **argv)
{
    // Checked before the QApplication is created: the child needs no windows and gets by with a
    // QCoreApplication, which the Qt SQL driver plugin still requires.
    if (qEnvironmentVariableIsSet("PARAM_SAVE_FOREVER")) {
        QCoreApplication app(argc, argv);
        return saveForever(qEnvironmentVariable("PARAM_SAVE_FOREVER"));
    }
    QApplication app(argc, argv);
    ParamApplyTest tc;
    return TestSupport::runTests(&tc, argc, argv);
}

#include "test_paramapply.moc"
