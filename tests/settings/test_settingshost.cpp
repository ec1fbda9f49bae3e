// What the apply step asks of the main window, seen through a stand-in that
// notes every request: for each kind of change and each front end, which
// requests come, in which order, and the record entry they carry. Real
// PARAM.db; no window, no camera.

#include "app/appglobals.h"
#include "app/params/parametermanager.h"
#include "cycle/mouldcycle.h"
#include "mainwindow/settingshost.h"
#include "settings/paramapply.h"
#include "tests/common/testsupport.h"
#include "tests/uikit/boxscript.h"

#include <QSqlQuery>
#include <QtTest>

#include <cstring>

namespace {

// Stands in for the main window while settings are applied. Requests that would change the window
// or the record are appended to calls in arrival order, so one list comparison checks both which
// came and in what order. Plain queries answer with fixed values and leave no trace in calls.
class RecordingHost : public SettingsHost
{
public:
    QStringList calls;
    // Holds the entry texts apart from calls, so the expected call rows need only the bare name
    // InsertRecord and the wording is compared separately.
    QStringList records;

    QWidget *hostWidget() override { return &m_widget; }
    // There is no camera here, so each index yields null.
    CammerWidget *cameraView(int) const override { return nullptr; }
    int shownCamera() const override { return 0; }
    void showCamera(int camera) override { calls << QStringLiteral("showCamera %1").arg(camera); }
    void RefreshCameraPanels() override { calls << QStringLiteral("RefreshCameraPanels"); }
    void ApplyFrameRate() override { calls << QStringLiteral("ApplyFrameRate"); }
    bool lensOptimizedAtStart() const override { return true; }
    void InsertRecord(const QString &text) override
    {
        calls << QStringLiteral("InsertRecord");
        records << text;
    }
    void ClearRecord() override { calls << QStringLiteral("ClearRecord"); }
    QDir recordFolder() const override { return QDir(QStringLiteral("RECORD")); }
    QSqlDatabase todaysRecord() const override { return QSqlDatabase(); }
    // Access is granted without a prompt, but the request is still noted, so an unexpected check
    // would show up in the call list.
    bool CheckAdvancedUser() override
    {
        calls << QStringLiteral("CheckAdvancedUser");
        return true;
    }
    void endAdvancedAccess() override { calls << QStringLiteral("endAdvancedAccess"); }
    void releaseKeyboardField() override { calls << QStringLiteral("releaseKeyboardField"); }
    bool savesRawFrames() const override { return false; }
    void setSavesRawFrames(bool on) override { calls << QStringLiteral("setSavesRawFrames %1").arg(on); }
    // The cycle is a member, so the pointer is valid only as long as this host lives.
    MouldCycle *machineCycle() override { return &m_cycle; }
    void zeroCounters(const QString &, bool) override { calls << QStringLiteral("zeroCounters"); }
    void showCameraOrder() override { calls << QStringLiteral("showCameraOrder"); }
    void showIoNames() override { calls << QStringLiteral("showIoNames"); }
    void FLushAll() override { calls << QStringLiteral("FLushAll"); }
    QString shutDown() override
    {
        calls << QStringLiteral("shutDown");
        return QString();
    }

private:
    QWidget m_widget;
    MouldCycle m_cycle;
};

} // namespace

class SettingsHostTest : public QObject
{
    Q_OBJECT

    SysParams *L = nullptr;
    SysParams *W = nullptr;

private slots:
    void initTestCase()
    {
        QVERIFY(TestSupport::loadFactoryParameters());
        L = g_liveParams;
        W = g_workingParams;
        g_cameraCount = 2;
    }

    // Runs before each row. A confirmed row leaves its change in the live record, so the switches
    // are set back to 1 here; otherwise a later camera row would write 0 over 0 and change
    // nothing. Copying live over working also drops the edits a declined row left behind.
    void init()
    {
        L->defectDetectEnabled = 1;
        L->cameraEnabled[0] = L->cameraEnabled[1] = 1;
        QVERIFY(saveSysParams(L, ParameterManager::instance()->paramQuery));
        std::memcpy(W, L, sizeof(SysParams));
    }

    // Each row gives the front end, the field to edit, the answer to the confirmation and the
    // exact requests expected. An empty change name matches no branch in the test, so both records
    // stay equal.
    void applyTellsTheWindowWhatChanged_data()
    {
        QTest::addColumn<int>("form");
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<QStringList>("calls");
        const int dialog = int(ApplyForm::Dialog);
        const int paged = int(ApplyForm::Paged);
        const QStringList speed{"InsertRecord", "ApplyFrameRate"};
        QTest::newRow("dialog, speed") << dialog << "speed" << true << speed;
        QTest::newRow("paged, speed") << paged << "speed" << true << speed;
        // Only the dialog has camera switches, so only it rebuilds the panels.
        QTest::newRow("dialog, camera off")
            << dialog << "camera" << true << QStringList{"InsertRecord", "RefreshCameraPanels"};
        QTest::newRow("paged, camera off") << paged << "camera" << true << QStringList{"InsertRecord"};
        QTest::newRow("dialog, a delay") << dialog << "delay" << true << QStringList{"InsertRecord"};
        QTest::newRow("dialog, declined") << dialog << "speed" << false << QStringList{};
        QTest::newRow("paged, declined") << paged << "camera" << false << QStringList{};
        QTest::newRow("dialog, nothing changed") << dialog << "" << true << QStringList{};
    }

    void applyTellsTheWindowWhatChanged()
    {
        QFETCH(int, form);
        QFETCH(QString, change);
        QFETCH(bool, confirm);
        QFETCH(QStringList, calls);
        // Edits are relative to the live value because speed and delay are not reset between rows:
        // if the first speed row takes s to s+1, the next one takes s+1 to s+2 and is still a real
        // change.
        if (change == "speed")
            W->acquisitionSpeed = L->acquisitionSpeed + 1;
        else if (change == "camera")
            W->cameraEnabled[1] = 0;
        else if (change == "delay")
            W->triggerDelay[1] = L->triggerDelay[1] + 5;
        // Both records are copied before the apply step, which may overwrite the live one; the
        // change log and the final values are checked against these copies.
        const SysParams before = *L;
        const SysParams after = *W;

        RecordingHost host;
        BoxScript script;
        script.answers = {confirm};
        applyWorkingParams(&host, nullptr, ApplyForm(form));
        // List equality covers order and number too, so an extra or repeated request fails the
        // row.
        QCOMPARE(host.calls, calls);
        // The entry is the change log of the two records, in the form's words.
        const QStringList records = calls.contains("InsertRecord")
                                        ? QStringList{paramChangeLog(before, after, ApplyForm(form))}
                                        : QStringList{};
        QCOMPARE(host.records, records);
        // A declined row must leave the old values in force. With nothing changed, before and
        // after hold the same values, so either choice fits.
        const SysParams &inForce = confirm ? after : before;
        QCOMPARE(L->acquisitionSpeed, inForce.acquisitionSpeed);
        QCOMPARE(L->cameraEnabled[1], inForce.cameraEnabled[1]);
        QCOMPARE(L->triggerDelay[1], inForce.triggerDelay[1]);
    }
};

RUVO_TEST_MAIN(SettingsHostTest)
#include "test_settingshost.moc"
