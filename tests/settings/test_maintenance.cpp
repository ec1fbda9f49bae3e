// The maintenance actions of the settings pages in the test's own program
// folder with the recording command runner: the parameter groups (names
// refused, backup, restore, delete and the selection they keep), the clock,
// the update and factory packages, the USB export's copy and the password.

#include "app/messagetable.h"
#include "app/params/parametermanager.h"
#include "app/params/sysparams.h"
#include "app/appglobals.h"
#include "mainwindow/mojuwizard.h"
#include "settings/advanceparamwidget.h"
#include "settings/maintenance.h"
#include "settings/paramgroups.h"
#include "settings/systemparamwidget.h"
#include "tests/common/testsupport.h"
#include "tests/uikit/boxscript.h"
#include "uikit/buttons.h"
#include "uikit/edit.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <cstring>

namespace {

using TestSupport::fileBytes;
using TestSupport::writeFile;

// Two cameras times two detection groups. The first digit is the camera (the export test uses
// cammer31 as a third camera), so the list must agree with the counts of 2 set in initTestCase and
// with the 2, 2 passed to the group and export calls.
const QStringList kCameraFolders{"cammer11", "cammer12", "cammer21", "cammer22"};

} // namespace

// One object serves all the tests, so its members and the globals pointing at them outlive each
// test. init() resets just the folder, the recorded calls, m_quits and the group index; a test
// that changes anything else has to set it up or put it back itself.
class TestMaintenance : public QObject
{
    Q_OBJECT

    ScopedRecordingRunner m_runner;
    // The pages reach these two through g_liveParams and g_workingParams, so a test can preset a
    // value before loadPage() and read the result straight from the member.
    SysParams m_live;
    SysParams m_working;
    // Counts calls of the quitForRestart hook, which is replaced so that a restore does not end
    // the test process.
    int m_quits = 0;

private slots:
    // Qt Test runs this once before all tests, while init() runs before each test and each data
    // row.
    void initTestCase()
    {
        loadMessageTable();
        g_languageIndex = 0;
        initSysParamDefaults(&m_live);
        initSysParamDefaults(&m_working);
        g_liveParams = &m_live;
        g_workingParams = &m_working;
        g_cameraCount = 2;
        g_detectGroupCount = 2;
        Maintenance::quitForRestart = [this] { ++m_quits; };
    }

    // A program folder with PARAM.db, four camera folders and the factory
    // group; nothing else.
    void init()
    {
        // Tests use relative paths and compare whole folder listings, so files left by an earlier
        // test would change their results.
        TestSupport::clearWorkDir();
        // This clears the recorded calls but not the exit codes a test may have set on the runner.
        m_runner.runner.calls.clear();
        m_quits = 0;
        m_live.paramGroupIndex = 0;
        writeFile("PARAM.db", "working params");
        // Each picture holds the name of its own folder, so a copy that mixed up two cameras would
        // show in the bytes.
        for (const QString &folder : kCameraFolders)
            writeFile(folder + "/temp/template0.png", folder.toLatin1());
        writeFile("paraGroup/default/PARAM.db", "factory params");
        writeFile("paraGroup/default/SN.db", "factory serials");
    }

    // A refused name must fail in both isValidGroupName() and groupPath(). The table covers path
    // separators, leading and doubled dots, control characters and both sides of the length limit.
    void groupNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("valid");
        QTest::newRow("plain") << "mould7" << true;
        QTest::newRow("chinese") << QString::fromUtf8("模具七") << true;
        QTest::newRow("inner dot") << "mould.7" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("slash") << "a/b" << false;
        QTest::newRow("backslash") << "a\\b" << false;
        QTest::newRow("parent") << ".." << false;
        QTest::newRow("climb") << "../x" << false;
        QTest::newRow("double dot inside") << "a..b" << false;
        QTest::newRow("leading dot") << ".hidden" << false;
        QTest::newRow("newline") << "a\nb" << false;
        QTest::newRow("tab") << "a\tb" << false;
        // The limit is inclusive: kMaxNameLength characters pass, one more is refused.
        QTest::newRow("longest") << QString(ParamGroups::kMaxNameLength, 'm') << true;
        QTest::newRow("too long") << QString(ParamGroups::kMaxNameLength + 1, 'm') << false;
    }

    void groupNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, valid);
        QCOMPARE(ParamGroups::isValidGroupName(name), valid);
        // groupPath() signals a refused name with an empty path. For a valid one the parent must
        // be paraGroup itself, so a name can lead neither upwards nor into a deeper folder.
        const QString path = ParamGroups::groupPath(QDir("paraGroup"), name);
        QCOMPARE(!path.isEmpty(), valid);
        if (valid)
            QCOMPARE(QFileInfo(path).dir().absolutePath(), QDir("paraGroup").absolutePath());
    }

    void backupCreatesTheGroupAndSelectsIt()
    {
        // zeta sorts behind mould7, so the new group lands in the middle: default 0, mould7 1,
        // zeta 2. Index 1 then differs both from the starting 0 and from the end of the list.
        QDir().mkpath("paraGroup/zeta");
        AdvanceParamWidget page(nullptr);
        page.loadPage();
        QCOMPARE(page.groupName->text(), QString());
        page.groupName->setText("mould7");
        // The script supplies the replies to the message boxes and records their texts in seen. It
        // has to exist before the slot that opens a box is called.
        BoxScript script;
        script.answers = {true};
        page.SlotParaGroupBackup();
        QCOMPARE(script.seen, QStringList{messageText(MSG_CONFIRM_PARAM_GROUP_BACKUP)});
        QCOMPARE(fileBytes("paraGroup/mould7/PARAM.db"), QByteArray("working params"));
        for (const QString &folder : kCameraFolders)
            QCOMPARE(fileBytes("paraGroup/mould7/" + folder + "/temp/template0.png"), folder.toLatin1());
        QCOMPARE(ParamGroups::groupNames(QDir("paraGroup")), (QStringList{"default", "mould7", "zeta"}));
        QCOMPARE(page.groupList->currentText(), QString("mould7"));
        // The selection is kept as a position in the sorted list, not as a name, and the same
        // number is written to sysadd.txt.
        QCOMPARE(m_live.paramGroupIndex, 1);
        QCOMPARE(fileBytes("sysadd.txt").trimmed(), QByteArray("1"));
        // Names are compared exactly: Mould7 is another group.
        page.groupName->setText("Mould7");
        script.answers = {true};
        page.SlotParaGroupBackup();
        // Sorting is case-sensitive too: the capital M comes before the lower-case d, so Mould7
        // moves ahead of default.
        QCOMPARE(ParamGroups::groupNames(QDir("paraGroup")), (QStringList{"Mould7", "default", "mould7", "zeta"}));
    }

    void backupOverExistingOnlyOnOk()
    {
        writeFile("paraGroup/mould7/PARAM.db", "old group");
        AdvanceParamWidget page(nullptr);
        page.loadPage();
        page.groupName->setText("mould7");
        BoxScript script;
        // Two questions are asked here: the general backup question, answered yes, and then the
        // one about the existing name, answered no.
        script.answers = {true, false};
        page.SlotParaGroupBackup();
        QCOMPARE(script.seen.last(), messageText(MSG_PARAM_GROUP_NAME_EXISTS));
        QCOMPARE(fileBytes("paraGroup/mould7/PARAM.db"), QByteArray("old group"));
        script.answers = {true, true};
        page.SlotParaGroupBackup();
        QCOMPARE(fileBytes("paraGroup/mould7/PARAM.db"), QByteArray("working params"));
        // The old group held nothing but PARAM.db, so this folder can only have come from the
        // second backup.
        QVERIFY(QFileInfo::exists("paraGroup/mould7/cammer22"));
        // No half-made copy is left beside it.
        QCOMPARE(QDir("paraGroup").entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot),
                 (QStringList{"default", "mould7"}));
    }

    void refusedNamesChangeNothing()
    {
        // Seen from paraGroup, "../x" is this folder, so a name that got through would delete or
        // overwrite the sentinel.
        writeFile("x/sentinel", "outside");
        AdvanceParamWidget page(nullptr);
        page.loadPage();
        for (const QString &name : {QString("../x"), QString("default")}) {
            page.groupName->setText(name);
            // A fresh script for each name, so the count of seen boxes starts at zero. The yes
            // answers make sure that a refusal does not come from a cancelled question.
            BoxScript script;
            script.answers = {true, true};
            page.SlotParaGroupBackup();
            QCOMPARE(script.seen.size(), 1);   // the warning, no question
            // Called directly, past the page, to show that the group functions refuse these names
            // themselves and do not rely on the page's check.
            QVERIFY(!ParamGroups::deleteGroup(QDir("paraGroup"), name, nullptr));
            QVERIFY(!ParamGroups::backupGroup(QDir::current(), QDir("paraGroup"), name, 2, 2, nullptr));
        }
        QCOMPARE(fileBytes("x/sentinel"), QByteArray("outside"));
        QCOMPARE(fileBytes("paraGroup/default/PARAM.db"), QByteArray("factory params"));
        // The factory group starts without camera folders, so one appearing here would betray a
        // partly done backup.
        QVERIFY(!QFileInfo::exists("paraGroup/default/cammer11"));
        // Nor can the factory group be deleted from the list.
        page.groupList->setCurrentIndex(page.groupList->findText("default"));
        BoxScript script;
        script.answers = {true};
        page.SlotParaGroupDelete();
        QVERIFY(QFileInfo::exists("paraGroup/default/PARAM.db"));
    }

    void restoreFlushesBeforeCopyingAndRestartsOnce()
    {
        writeFile("paraGroup/mould7/PARAM.db", "group params");
        writeFile("paraGroup/mould7/cammer11/temp/template0.png", "group picture");
        // Holds what PARAM.db contained at the moment of the callback. It must still be the old
        // content: a flush after the copy would write over the restored file.
        QByteArray atFlush;
        int flushes = 0;
        QVERIFY(ParamGroups::restoreGroup(QDir::current(), QDir("paraGroup"), "mould7", 2, 2, [&] {
            ++flushes;
            atFlush = fileBytes("PARAM.db");
        }, nullptr));
        QCOMPARE(flushes, 1);
        QCOMPARE(atFlush, QByteArray("working params"));
        QCOMPARE(fileBytes("PARAM.db"), QByteArray("group params"));
        QCOMPARE(fileBytes("cammer11/temp/template0.png"), QByteArray("group picture"));
        // The camera folders the group does not hold are gone, not mixed in.
        QVERIFY(!QFileInfo::exists("cammer22"));

        // Called by hand because the first half has replaced PARAM.db and removed camera folders.
        // Qt calls it between tests, not in the middle of one.
        init();
        writeFile("paraGroup/mould7/PARAM.db", "group params");
        AdvanceParamWidget page(nullptr);
        page.loadPage();
        page.groupList->setCurrentIndex(page.groupList->findText("mould7"));
        BoxScript script;
        script.answers = {true};
        page.SlotParaGroupRestore();
        QCOMPARE(fileBytes("PARAM.db"), QByteArray("group params"));
        // The single recorded command is the program's own path, the new instance. Together with
        // one quit this is the whole restart.
        QCOMPARE(m_runner.runner.calls.size(), 1);
        QCOMPARE(m_runner.runner.calls.first().program, QCoreApplication::applicationFilePath());
        QCOMPARE(m_quits, 1);
        // mould7 stands at 1, behind default, and the restore stores it as the selected group.
        QCOMPARE(fileBytes("sysadd.txt").trimmed(), QByteArray("1"));
    }

    void restoreRefusesAGroupWithoutParamDb()
    {
        // Has a camera picture but no PARAM.db, so the group looks usable until the file is looked
        // for.
        writeFile("paraGroup/broken/cammer11/temp/template0.png", "group picture");
        int flushes = 0;
        QVERIFY(!ParamGroups::restoreGroup(QDir::current(), QDir("paraGroup"), "broken", 2, 2, [&] { ++flushes; },
                                           nullptr));
        // The group is checked before the callback runs, so a refused restore has not even
        // flushed.
        QCOMPARE(flushes, 0);
        AdvanceParamWidget page(nullptr);
        page.loadPage();
        page.groupList->setCurrentIndex(page.groupList->findText("broken"));
        BoxScript script;
        script.answers = {true};
        page.SlotParaGroupRestore();
        QCOMPARE(script.seen.size(), 2);   // the question and the failure
        QCOMPARE(fileBytes("PARAM.db"), QByteArray("working params"));
        // The group's picture would read "group picture"; the folder name shows that no camera
        // folder was replaced before the refusal.
        QCOMPARE(fileBytes("cammer11/temp/template0.png"), QByteArray("cammer11"));
        QVERIFY(m_runner.runner.calls.isEmpty());
        QCOMPARE(m_quits, 0);
        QVERIFY(!QFileInfo::exists("sysadd.txt"));
    }

    // The selection is a position, so removing an entry in front of it must move it down. Deleting
    // a leaves b, c, default, and c goes from 2 to 1. Deleting c leaves a, b, default: the number
    // stays 2 but now means default.
    void deleteKeepsTheSelectedGroup_data()
    {
        QTest::addColumn<QString>("deleted");
        QTest::addColumn<int>("selectedAfter");
        // The list: a, b, c, default; c (2) selected.
        QTest::newRow("before the selected") << "a" << 1;
        QTest::newRow("after the selected") << "default" << 2;   // refused: stays
        QTest::newRow("the selected itself") << "c" << 2;        // default, now at 2
    }

    void deleteKeepsTheSelectedGroup()
    {
        QFETCH(QString, deleted);
        QFETCH(int, selectedAfter);
        for (const char *g : {"a", "b", "c"})
            writeFile(QString("paraGroup/%1/PARAM.db").arg(g), g);
        m_live.paramGroupIndex = 2;
        AdvanceParamWidget page(nullptr);
        page.loadPage();
        // Picking a row for deletion does not by itself change the group in use: with a picked at
        // row 0, the result is still counted from 2 and ends at 1.
        page.groupList->setCurrentIndex(page.groupList->findText(deleted));
        BoxScript script;
        script.answers = {true};
        page.SlotParaGroupDelete();
        QCOMPARE(QFileInfo::exists("paraGroup/" + deleted), deleted == "default");
        QCOMPARE(m_live.paramGroupIndex, selectedAfter);
        // The stored file is checked just for the row where the index changes; the other two rows
        // claim nothing about it.
        if (selectedAfter != 2)
            QCOMPARE(fileBytes("sysadd.txt").trimmed(), QByteArray::number(selectedAfter));
        // The three groups made here plus default from init() make four. Refusing to delete
        // default keeps all four.
        QCOMPARE(page.groupList->count(), deleted == "default" ? 4 : 3);
    }

    void choosingAGroupFillsTheName()
    {
        writeFile("paraGroup/mould7/PARAM.db", "x");
        AdvanceParamWidget page(nullptr);
        page.loadPage();
        QCOMPARE(page.groupName->text(), QString());
        // Loading the page leaves the name empty although a group is selected; it takes a change
        // of the list, here from default at 0 to mould7 at 1, to fill it.
        page.groupList->setCurrentIndex(1);
        QCOMPARE(page.groupName->text(), QString("mould7"));
    }

    void clockSetsThenReboots()
    {
        AdvanceParamWidget page(nullptr);
        BoxScript script;
        script.answers = {true};
        page.applyModifiedTime(QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5)));
        QCOMPARE(script.seen, QStringList{messageText(MSG_CONFIRM_MODIFY_TIME_RESTART)});
        // The order matters: hwclock copies the system time into the hardware clock, so it must
        // follow date and precede the reboot, or the new time would not outlast the restart.
        QCOMPARE(m_runner.runner.lines(),
                 (QStringList{"date -s \"2025-01-02 03:04:05\"", "hwclock --systohc", "reboot"}));
    }

    void clockCancelOrInvalidChangesNothing()
    {
        AdvanceParamWidget page(nullptr);
        BoxScript script;
        script.answers = {false};
        page.applyModifiedTime(QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5)));
        // An invalid time is dropped before the question, so the count below stays at the one box
        // from the cancelled call.
        page.applyModifiedTime(QDateTime());
        QCOMPARE(script.seen.size(), 1);
        QVERIFY(m_runner.runner.calls.isEmpty());
        // 30 February makes the QDate, and with it the QDateTime, invalid. setSystemClock()
        // refuses it by itself, without the page in front.
        QVERIFY(!Maintenance::setSystemClock(QDateTime(QDate(2025, 2, 30), QTime(1, 0))));
        QVERIFY(m_runner.runner.calls.isEmpty());
    }

    // The databases are closed for the reboot. With exit code 0 they stay closed; with any failure
    // such as 1 the program goes on running and needs them open again.
    void failedRebootReopensTheDatabases_data()
    {
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<bool>("openAfter");
        QTest::newRow("reboot taken") << 0 << false;
        QTest::newRow("reboot refused") << 1 << true;
    }

    void failedRebootReopensTheDatabases()
    {
        QFETCH(int, exitCode);
        QFETCH(bool, openAfter);
        {
            // The local handle lives in its own block, because QSqlDatabase::removeDatabase() at
            // the end expects no handle or query to be using the connection.
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "dbIn");
            db.setDatabaseName("live.db");
            QVERIFY(db.open());
            ParameterManager::instance()->paramQuery = QSqlQuery(db);
        }
        m_runner.runner.exitCodes["reboot"] = exitCode;
        AdvanceParamWidget page(nullptr);
        page.SlotCalibration();
        // Removed before the checks, since a failing QCOMPARE leaves the function at once and
        // init() does not reset exit codes. Left in place, it would make reboot fail in later
        // tests.
        m_runner.runner.exitCodes.remove("reboot");
        QCOMPARE(m_runner.runner.lines(), (QStringList{"./tsc", "reboot"}));
        // The false stops database() from opening the connection itself, which would make the
        // check succeed in both rows.
        QCOMPARE(QSqlDatabase::database("dbIn", false).isOpen(), openAfter);
        // An open connection is not enough: the shared query must also work on it again, so a real
        // statement is run.
        if (openAfter)
            QVERIFY(ParameterManager::instance()->paramQuery.exec("CREATE TABLE t (x INTEGER)"));
        // The query still refers to dbIn and has to be let go before the connection is removed.
        ParameterManager::instance()->paramQuery = QSqlQuery();
        QSqlDatabase::removeDatabase("dbIn");
    }

    // An empty target means the file is refused. The type is looked for in the last path
    // component, anywhere in the name and case-sensitively, and a trailing slash is ignored.
    void updateNames_data()
    {
        QTest::addColumn<QString>("picked");
        QTest::addColumn<QString>("target");
        QTest::newRow("tar.gz") << "/mnt/update_v2.tar.gz" << "newupdate.tar.gz";
        // The type need not end the name: .tar.gz followed by .old still counts.
        QTest::newRow("tar.gz inside") << "/mnt/backup.tar.gz.old" << "newupdate.tar.gz";
        QTest::newRow("tar.xz") << "/mnt/pkg/app.tar.xz" << "newupdate.tar.xz";
        QTest::newRow("rar") << "/mnt/app.rar" << "newupdate.rar";
        QTest::newRow("capital RAR") << "/mnt/UPDATE.RAR" << "";
        QTest::newRow("trailing slash") << "/mnt/app.tar.gz/" << "newupdate.tar.gz";
        QTest::newRow("zip") << "/mnt/app.zip" << "";
        QTest::newRow("only the folder says so") << "/mnt/x.tar.gz/readme" << "";
    }

    void updateNames()
    {
        QFETCH(QString, picked);
        QFETCH(QString, target);
        QCOMPARE(Maintenance::updateTargetName(picked), target);
    }

    void unsignedUpdatePackageIsNotPlaced()
    {
        writeFile("drive/update_v2.tar.gz", "package");
        writeFile("drive/update_v2.tar.gz.sig", "not a signature");
        // A package already waiting under the target name; a refused one must leave its bytes as
        // they are.
        writeFile("newupdate.tar.gz", "earlier");
        QString error;
        QVERIFY(!Maintenance::placeUpdatePackage("drive/update_v2.tar.gz", QDir::currentPath(), &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(fileBytes("newupdate.tar.gz"), QByteArray("earlier"));
    }

    void factoryPackageNeverReplaces()
    {
        writeFile("paraGroup/default/20clearsh.tar.gz", "factory package");
        QDir().mkpath("installed");
        // The first call succeeds because nothing waits in the target folder. The second finds
        // newupdate.tar.gz there and must fail without touching it.
        QVERIFY(Maintenance::placeFactoryPackage("paraGroup/default", "installed", nullptr));
        QCOMPARE(fileBytes("installed/newupdate.tar.gz"), QByteArray("factory package"));
        writeFile("installed/newupdate.tar.gz", "waiting update");
        QVERIFY(!Maintenance::placeFactoryPackage("paraGroup/default", "installed", nullptr));
        QCOMPARE(fileBytes("installed/newupdate.tar.gz"), QByteArray("waiting update"));
    }

    void exportEmptiesRawFramesOnlyAfterTheCopy()
    {
        const QString program = QDir::current().absoluteFilePath("bin-AOI");
        for (const QString &folder : kCameraFolders)
            writeFile(program + "/originalimage/" + folder + "/frame1.jpg", folder.toLatin1());
        // Lies outside the two cameras passed to the export, so its frame must survive the
        // emptying.
        writeFile(program + "/originalimage/cammer31/frame1.jpg", "third camera");
        writeFile(program + "/PARAM.db", "params");
        QDir().mkpath("drive");
        QString error;
        QVERIFY(Maintenance::exportToDrive(program, "drive", "2026-12-16_10.00.00", 2, 2, &error));
        // The copy goes below a folder named after the stamp and keeps the program folder's own
        // name.
        const QString copied = "drive/2026-12-16_10.00.00/bin-AOI/";
        QCOMPARE(fileBytes(copied + "PARAM.db"), QByteArray("params"));
        for (const QString &folder : kCameraFolders) {
            QCOMPARE(fileBytes(copied + "originalimage/" + folder + "/frame1.jpg"), folder.toLatin1());
            QVERIFY(QDir(program + "/originalimage/" + folder).isEmpty());
        }
        // Only the cameras and groups in use are emptied.
        QVERIFY(QFileInfo::exists(program + "/originalimage/cammer31/frame1.jpg"));

        // A drive that cannot take the copy: failed, and the frames stay.
        writeFile(program + "/originalimage/cammer11/frame2.jpg", "new frame");
        // A regular file cannot hold folders, so creating the stamp folder below it fails on any
        // system, without needing a full disk.
        writeFile("full", "a file where the drive folder would be");
        QVERIFY(!Maintenance::exportToDrive(program, "full", "stamp", 2, 2, &error));
        QCOMPARE(fileBytes(program + "/originalimage/cammer11/frame2.jpg"), QByteArray("new frame"));
    }

    void passwordIsStoredHashedAndFieldsCleared()
    {
        // Zeroed so that the first character shows whether the refused attempt below stored
        // anything.
        std::memset(m_working.password, 0, sizeof(m_working.password));
        AdvanceParamWidget page(nullptr);
        BoxScript script;
        page.newPassword->setText("1234");
        page.confirmPassword->setText("1235");
        page.ChangePwd();
        QCOMPARE(script.seen.last(), messageText(MSG_PASSWORDS_DIFFER));
        QCOMPARE(m_working.password[0], '\0');
        QCOMPARE(page.newPassword->echoMode(), QLineEdit::Password);

        // Just the second field is retyped, so the change succeeding also shows that a mismatch
        // leaves the first field filled.
        page.confirmPassword->setText("1234");
        page.ChangePwd();
        QCOMPARE(script.seen.last(), messageText(MSG_PASSWORD_CHANGED));
        // Read up to the terminating zero, so the stored hash has to fit the fixed array together
        // with its end mark.
        const QString stored = QString::fromLatin1(m_working.password);
        QVERIFY(isHashedPassword(stored));
        QVERIFY(!stored.contains("1234"));
        // The hash cannot be compared with a fixed text here, so it is proved by checking the
        // typed password against it.
        QVERIFY(checkUserPassword("1234", stored));
        QVERIFY(page.newPassword->text().isEmpty());
        QVERIFY(page.confirmPassword->text().isEmpty());
        // The live password is untouched until the dialog's apply step.
        QVERIFY(std::strncmp(m_live.password, m_working.password, sizeof(m_live.password)) != 0);
    }

    void languageChangeAsksSwitchesAndReboots()
    {
        g_languageIndex = 0;
        SystemParamWidget page(nullptr);
        // Created before loadPage(), so that a question raised merely by filling the list would be
        // recorded.
        BoxScript script;
        page.loadPage();   // showing the language in use asks nothing
        QVERIFY(script.seen.isEmpty());
        script.answers = {false};
        page.languageList->setCurrentIndex(1);
        QCOMPARE(script.seen, QStringList{messageText(MSG_CONFIRM_SWITCH_LANGUAGE)});
        QCOMPARE(g_languageIndex, 0);
        QVERIFY(m_runner.runner.calls.isEmpty());
        script.answers = {true};
        // The combo box signals a change of index, not a repeated one, so the list has to stand at
        // 0 again before 1 can be picked a second time.
        page.loadPage();   // back to the active language, unasked
        page.languageList->setCurrentIndex(1);
        QCOMPARE(g_languageIndex, 1);
        QCOMPARE(m_runner.runner.lines(), QStringList{"reboot"});
        // initTestCase() set this global once for all tests, so it is put back by hand; message
        // texts of later tests depend on it.
        g_languageIndex = 0;
    }

    void counterResetOnlyOnOk()
    {
        // The counters are the cycle's, shown by the window.
        MoJuWizard window;
        ProductionCounters counted;
        counted.cameraTotal[0] = counted.total = 12;
        counted.cameraNg[1] = counted.ng = 3;
        window.cycle()->setCounters(counted);
        // A reference to the cycle's own counters, so the same n shows 12 after the refused click
        // and zero after the confirmed one.
        const ProductionCounters &n = window.cycle()->counters();
        SystemParamWidget page(&window);
        BoxScript script;
        script.answers = {false};
        page.clearCountButton->click();
        QCOMPARE(n.total, 12);
        script.answers = {true};
        page.clearCountButton->click();
        QCOMPARE(script.seen.size(), 2);
        // Covers all four values set above, per camera and total: 12 + 12 + 3 + 3 before the
        // reset.
        QCOMPARE(n.cameraTotal[0] + n.total + n.cameraNg[1] + n.ng, 0);
    }

    void screenOffKeepsZeroAndRaisesSmallValues()
    {
        AdvanceParamWidget page(nullptr);
        // Zero is a value of its own and must pass through load and store without being raised to
        // the minimum.
        m_working.screenOffSeconds = 0;
        page.loadPage();
        page.storePage();
        QCOMPARE(m_working.screenOffSeconds, 0);
        page.screenOffBox->setValue(10);
        // The range check is called explicitly before storing; it lifts the 10 to 30.
        page.screenOffBox->CheckRange();
        page.storePage();
        QCOMPARE(m_working.screenOffSeconds, 30);
    }
};

// The moc include that follows is needed because the Q_OBJECT class is declared in this .cpp and
// not in a header.
RUVO_TEST_MAIN(TestMaintenance)
#include "test_maintenance.moc"
