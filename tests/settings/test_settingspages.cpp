// The system, input and output, network and record pages: what they show
// for the working record (or the IoT bean) and what they store back, the
// link-state texts against the stand-in IoT program, the device QR code
// decoded by zbarimg, and the day list and rows of the record page over day
// databases of a record folder.

#include "app/appglobals.h"
#include "app/messagetable.h"
#include "app/params/sysparams.h"
#include "machineio/publish/communicatemanager.h"
#include "machineio/publish/deviceid.h"
#include "machineio/publish/iot2bean.h"
#include "machineio/publish/publishreactor.h"
#include "settings/inputoutputparamwidget.h"
#include "settings/networkparamwidget.h"
#include "settings/recordwidget.h"
#include "settings/settingsresources.h"
#include "settings/systemparamwidget.h"
#include "tests/machineio/publish_testutil.h"
#include "uikit/buttons.h"
#include "uikit/edit.h"

#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QSqlQuery>
#include <QSqlTableModel>
#include <QTableView>

#include <cstring>
#include <memory>

using namespace Iot2BeanNS;

namespace {

// Pasted unescaped into the JSON of the site settings, by initTestCase and again by noKeyNoCode,
// so it must hold no quote or backslash. A change to it changes the encrypted id and the QR code,
// but no expected text, because the tests ask the bean for the encrypted form.
const char kKey[] = "qwertyuiopasdfgh";
const char kDeviceId[] = "98E6FD9901FD0723";

// A day database as the monitor writes it: the automatic first row, then
// the given rows ("hh.mm.ss|user|text").
bool writeDay(const QString &path, const QStringList &rows)
{
    // Stays false when the database can't be opened, so the caller's QVERIFY reports it.
    bool ok = false;
    {
        // The inner block ends the life of both the query and this handle before removeDatabase
        // runs. Qt warns that the connection is still in use, and its queries stop working, if a
        // handle outlives the removal.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("dayWriter"));
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery q(db);
            // CREATE TABLE fails when the file already has a RECORD table, so this function only
            // makes new day files. Tests that reuse a day name clear the RECORD folder first.
            ok = q.exec(QStringLiteral("CREATE TABLE RECORD(recordtime VARCHAR(255),recordpassword VARCHAR(255),"
                                       "remarks VARCHAR(1024))"))
                 && q.exec(QStringLiteral("INSERT INTO RECORD VALUES ('00.00.00', 'auto', '自动条目,生成新的数据库')"));
            for (const QString &row : rows) {
                // A row with fewer than three fields binds null strings for the rest, since
                // value() gives a default string past the end. A '|' inside the text would cut it,
                // because the fourth part is ignored.
                const QStringList f = row.split(QLatin1Char('|'));
                q.prepare(QStringLiteral("INSERT INTO RECORD VALUES (?, ?, ?)"));
                q.addBindValue(f.value(0));
                q.addBindValue(f.value(1));
                q.addBindValue(f.value(2));
                // The short circuit stops inserting after the first failed row, and the false
                // result is kept to the end.
                ok = ok && q.exec();
            }
            db.close();
        }
    }
    // Frees the connection name, so the next call can register "dayWriter" again for another file.
    QSqlDatabase::removeDatabase(QStringLiteral("dayWriter"));
    return ok;
}

// The table's rows as "time|user|text", top to bottom.
QStringList shownRows(const RecordWidget &page)
{
    QStringList rows;
    // A view without a model gives the same empty list as a model without rows; callers can't tell
    // the two apart from the result.
    const QAbstractItemModel *m = page.table->model();
    if (!m)
        return rows;
    // An SQL model over SQLite may count only the rows fetched so far, which is enough for the few
    // rows these tests write. A day with hundreds of rows would need fetchMore first.
    for (int r = 0; r < m->rowCount(); ++r)
        rows << QStringLiteral("%1|%2|%3")
                    .arg(m->index(r, 0).data().toString(), m->index(r, 1).data().toString(),
                         m->index(r, 2).data().toString());
    return rows;
}

// Item texts from top to bottom, so that a comparison checks the order of the days as well as
// their names.
QStringList listed(const QListWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

using TestSupport::fileBytes;

} // namespace

// Every page test follows one path: put values into m_working or the bean's config, build a page,
// loadPage, compare the controls, change some, storePage, and compare what came back. The pages
// reach m_working through g_workingParams. The bean is shared by the whole run, so tests that
// depend on its state call resetBean first, and init refills the parameters before each test and
// data row.
class SettingsPagesTest : public QObject
{
    Q_OBJECT

    SysParams m_working{};
    // Made in initTestCase and held by the fixture, so it outlives cleanupTestCase and goes only
    // with the test object.
    std::unique_ptr<LockedRecorder> m_recorder;

    // Looks the bean up on each call and keeps no pointer. initTestCase checks once that there is
    // one; the tests then dereference the result without a check.
    Iot2Bean *bean() { return findIot2Bean(); }

    // The bean as the manager holds it, switched off, on a port of its own.
    void resetBean(quint16 port = 0)
    {
        // The link is switched off and stopped before its config is replaced, so the new port
        // isn't handed to a bean still working on the old one.
        Iot2Bean *b = bean();
        b->enable = false;
        b->stop();
        // A default config wipes what an earlier test stored, such as the picture choice, the
        // device name and the camera number.
        Iot2Config c;
        c.port = port ? port : freePort();
        b->setConfig(c);
        b->setDeviceId(QString::fromLatin1(kDeviceId));
    }

private slots:
    void initTestCase()
    {
        loadMessageTable();
        initSysParamDefaults(&m_working);
        // The pages work on the fixture's own member. init rewrites it in place, so this pointer
        // stays valid all through the run, and cleanupTestCase clears it before the member is
        // destroyed.
        g_workingParams = &m_working;
        g_languageIndex = 0;
        m_recorder = std::make_unique<LockedRecorder>();
        // The key has to be in the settings before a network page asks for the encrypted id;
        // without a usable one there is no QR code.
        TestSupport::writeSiteSettings(QByteArray("{\"deviceIdKey\": \"") + kKey + "\"}");
        QVERIFY(bean());
    }

    void cleanupTestCase()
    {
        // Leaves the link switched off and told to stop at the end of the run, whatever the last
        // network test did with it.
        resetBean();
        g_workingParams = nullptr;
    }

    void init()
    {
        initSysParamDefaults(&m_working);
        // As the parameter load leaves them: inside the pages' ranges.
        m_working.filterSize = 3;
        m_working.alarmArea = 100;
        // languageShownWithoutAChange and englishTexts leave another index behind when a check
        // fails early; this brings the Chinese texts back for the next test.
        g_languageIndex = 0;
    }

    // ---- system page --------------------------------------------------------

    void delaysShownInSecondsStoredInTenths_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<QString>("shown");
        // The words count tenths of a second: 35 / 10 is shown as 3.5, and 20 / 10 as 2 without a
        // trailing ".0".
        QTest::newRow("3.5 s") << 35 << "3.5";
        QTest::newRow("none") << 0 << "0";
        QTest::newRow("whole seconds") << 20 << "2";
        QTest::newRow("upper end") << 10000 << "1000";
        QTest::newRow("above the range") << 12000 << "1000";
    }
    void delaysShownInSecondsStoredInTenths()
    {
        QFETCH(int, stored);
        QFETCH(QString, shown);
        m_working.triggerDelay[0] = stored;
        m_working.triggerDelay[1] = stored;
        m_working.firstDelay = stored;
        m_working.secondDelay = stored;
        SystemParamWidget page(nullptr);
        page.loadPage();
        for (EditBox *box : {page.productDelayBox, page.cavityDelayBox, page.firstDelayBox, page.secondDelayBox})
            QCOMPARE(box->edit->text(), shown);
        page.storePage();
        // A value above the range is cut for good once the page is stored: 12000 loads as 1000 s
        // and comes back as 10000. The other rows return unchanged, so load and store lose nothing
        // inside the range.
        const int kept = qMin(stored, 10000);
        QCOMPARE(m_working.triggerDelay[0], kept);
        QCOMPARE(m_working.triggerDelay[1], kept);
        QCOMPARE(m_working.firstDelay, kept);
        QCOMPARE(m_working.secondDelay, kept);
    }

    // Typed on the digit pad: "3", "5" is 3.5 s, stored as 35.
    void typedDelayIsStoredInTenths()
    {
        // Starts from 0 and presses only digits; the box itself places the decimal point, as no
        // key for it is pressed here.
        m_working.triggerDelay[0] = 0;
        SystemParamWidget page(nullptr);
        page.loadPage();
        page.productDelayBox->keyBoardValue(3);
        page.productDelayBox->keyBoardValue(5);
        QCOMPARE(page.productDelayBox->edit->text(), QStringLiteral("3.5"));
        page.storePage();
        QCOMPARE(m_working.triggerDelay[0], 35);
    }

    void countsAndAreas()
    {
        m_working.cavityRecheckCount = 4;
        m_working.filterSize = 7;
        m_working.alarmArea = 250;
        SystemParamWidget page(nullptr);
        page.loadPage();
        QCOMPARE(page.cavityRecheckBox->edit->text(), QStringLiteral("4"));
        QCOMPARE(page.alarmAreaBox->edit->text(), QStringLiteral("250"));
        // These calls go past the digit pad and set values outside the range. What counts is the
        // stored result: 11 becomes 10, and each 0 becomes 1.
        page.cavityRecheckBox->setValue(11);   // beyond the page's 10
        page.filterSizeBox->setValue(0);       // below 1
        page.alarmAreaBox->setValue(0);        // the load would make it 100
        page.storePage();
        QCOMPARE(m_working.cavityRecheckCount, 10);
        QCOMPARE(m_working.filterSize, 1);
        QCOMPARE(m_working.alarmArea, 1);
    }

    void motionCorrectionIsCheckedForZero_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<bool>("checked");
        QTest::addColumn<bool>("toggle");
        QTest::addColumn<int>("storedAfter");
        // The word is coded the other way round from the usual switches: 0 means on and -1 means
        // off. The two rows without a toggle prove that a plain load and store keeps either value;
        // the other two cover both directions of a click.
        QTest::newRow("0 shows checked") << 0 << true << false << 0;
        QTest::newRow("-1 shows unchecked") << -1 << false << false << -1;
        QTest::newRow("unchecking stores -1") << 0 << true << true << -1;
        QTest::newRow("checking stores 0") << -1 << false << true << 0;
    }
    void motionCorrectionIsCheckedForZero()
    {
        QFETCH(int, stored);
        QFETCH(bool, checked);
        QFETCH(bool, toggle);
        QFETCH(int, storedAfter);
        m_working.motionCorrection = stored;
        SystemParamWidget page(nullptr);
        page.loadPage();
        QCOMPARE(page.motionCorrectionBox->isChecked(), checked);
        if (toggle)
            page.motionCorrectionBox->toggle();
        page.storePage();
        QCOMPARE(m_working.motionCorrection, storedAfter);
    }

    // Each switch reads and writes its own word.
    void switchesHaveTheirWords_data()
    {
        QTest::addColumn<int>("index");
        // One row for each switch, so a failure names the crossed pair by its index. newRow copies
        // the name, which is why the temporary string may go at once.
        for (int i = 0; i < 6; ++i)
            QTest::newRow(qPrintable(QString::number(i))) << i;
    }
    void switchesHaveTheirWords()
    {
        QFETCH(int, index);
        // The order must match the box array further down, entry by entry. Index 2 is the motion
        // correction, whose coding is inverted, and the code below treats it apart.
        int32_t *words[6] = {&m_working.productDetectEnabled, &m_working.semiAuto, &m_working.motionCorrection,
                             &m_working.syncCavityWithProduct, &m_working.passwordEnabled,
                             &m_working.templateAutoUpdate};
        // First everything is switched off, then the motion correction gets its own "off" of -1,
        // and last the tested switch is turned on. Exactly one box may then be checked after the
        // load.
        for (int32_t *w : words)
            *w = 0;
        m_working.motionCorrection = -1;
        *words[index] = index == 2 ? 0 : 1;
        SystemParamWidget page(nullptr);
        page.loadPage();
        CheckBox *all[6] = {page.productDetectBox, page.semiAutoBox, page.motionCorrectionBox,
                            page.syncCavityBox, page.passwordBox, page.templateUpdateBox};
        for (int i = 0; i < 6; ++i)
            QCOMPARE(all[i]->isChecked(), i == index);
        // After this the whole set is off, so each word must read 0, or -1 at index 2. A box wired
        // to a neighbour's word would leave its own word on.
        all[index]->setChecked(false);
        page.storePage();
        for (int i = 0; i < 6; ++i)
            QCOMPARE(*words[i], i == 2 ? -1 : 0);
    }

    // Loading shows the language in use and asks for no change.
    void languageShownWithoutAChange_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("shown");
        QTest::newRow("Chinese") << 0 << "简体中文";
        QTest::newRow("English") << 1 << "English";
        QTest::newRow("Japanese") << 3 << "日文";
    }
    void languageShownWithoutAChange()
    {
        QFETCH(int, language);
        QFETCH(QString, shown);
        g_languageIndex = language;
        SystemParamWidget page(nullptr);
        // Attached after the constructor and before loadPage, so it counts only signals the load
        // itself would send. One such signal could be taken for a user's choice of language.
        QSignalSpy changes(page.languageList, QOverload<int>::of(&QComboBox::currentIndexChanged));
        page.loadPage();
        QCOMPARE(page.languageList->currentText(), shown);
        // The language index travels as item data, so the test doesn't depend on which row of the
        // list a language has.
        QCOMPARE(page.languageList->currentData().toInt(), language);
        QCOMPARE(changes.count(), 0);
        const SysParams before = m_working;
        page.storePage();
        QCOMPARE(g_languageIndex, language);
        // Compares every byte of the parameters: storing an untouched page must alter nothing.
        // This is why init sets the filter size and alarm area to values inside the page's ranges;
        // a value outside them would be cut and show up here.
        QVERIFY(std::memcmp(&before, &m_working, sizeof(SysParams)) == 0);
    }

    // ---- input and output page -----------------------------------------------

    // One list for outputs 5 to 10: it shows output 5 and stores into all six.
    void idleLevelsOfOutputsFiveToTen()
    {
        // Index 4 is output 5, the one shown. Index 5 holds a different level on purpose, to show
        // that the store overwrites it.
        const int levels[10] = {0, 1, 0, 1, 1, 0, 1, 1, 1, 1};
        std::copy(std::begin(levels), std::end(levels), m_working.outputInitialState);
        InputOutputParamWidget page;
        page.loadPage();
        for (int i = 0; i < 5; ++i)
            QCOMPARE(page.idleLevelLists[i]->currentIndex(), levels[i]);
        QCOMPARE(page.idleLevelLists[0]->currentText(), messageText(MSG_CONTACT_BREAK));
        QCOMPARE(page.idleLevelLists[1]->currentText(), messageText(MSG_CONTACT_CLOSE));
        page.storePage();
        for (int i = 0; i < 4; ++i)
            QCOMPARE(m_working.outputInitialState[i], levels[i]);
        // The shown level 1 went into indices 4 to 9, including index 5, which was loaded as 0.
        for (int i = 4; i < 10; ++i)
            QCOMPARE(m_working.outputInitialState[i], 1);
        page.idleLevelLists[4]->setCurrentIndex(0);
        page.storePage();
        for (int i = 4; i < 10; ++i)
            QCOMPARE(m_working.outputInitialState[i], 0);
    }

    void stationListOnlyForTwoColourAndTurntable_data()
    {
        QTest::addColumn<int>("loaded");
        QTest::addColumn<bool>("shownAtLoad");
        QTest::newRow("standard") << 0 << false;
        QTest::newRow("two-colour") << 1 << true;
        QTest::newRow("turntable") << 2 << true;
    }
    void stationListOnlyForTwoColourAndTurntable()
    {
        QFETCH(int, loaded);
        QFETCH(bool, shownAtLoad);
        m_working.machineTypeSelected = loaded;
        m_working.machineSubMode = 1;
        InputOutputParamWidget page;
        page.loadPage();
        // isVisible is false for any child of a window that isn't shown, so the page must be on
        // screen before the list is checked.
        page.show();
        QCOMPARE(page.stationList->isVisible(), shownAtLoad);
        QCOMPARE(page.stationList->currentText(), messageText(MSG_RIGHT_MOLD));
        // Goes to each of the two special types from outside and back to the standard one, so both
        // appearing and disappearing are seen, not just the state at load.
        for (int type : {1, 0, 2, 0}) {
            page.machineTypeList->setCurrentIndex(type);
            QCOMPARE(page.stationList->isVisible(), type != 0);
        }
        page.machineTypeList->setCurrentIndex(2);
        page.stationList->setCurrentIndex(2);
        page.storePage();
        QCOMPARE(m_working.machineTypeSelected, 2);
        QCOMPARE(m_working.machineSubMode, 2);
    }

    void switchesTimesAndLists()
    {
        // The units differ by field: the input timeout shows 60 as "60", while the pulses and the
        // alarm duration are kept in tenths, so 15 shows as "1.5", 3 as "0.3" and 40 as "4".
        m_working.inputTimeout = 60;
        m_working.ejectorPulse = 15;
        m_working.clampPulse = 3;
        m_working.preCutClamp = 7;
        m_working.recheckCount = 2;
        m_working.debounceTime = 5;
        m_working.alarmDuration = 40;
        m_working.spareInputFunction = 2;
        m_working.spareOutputFunction = 3;
        m_working.ioComPort = 4;
        // The order must match page.switchBoxes, since word i is checked against box i below.
        int32_t *words[13] = {&m_working.stopClampOnStop,          &m_working.cutEjectorWhenClamping,
                              &m_working.noEjectorControlInProduct, &m_working.ejectorPulseOnProductNg,
                              &m_working.okNgOutputPulses,          &m_working.cutClampAfterCavityOk,
                              &m_working.cutEjectorAfterProductOk,  &m_working.safetyDoorTriggersDetect,
                              &m_working.safetyDoorClearsAlarm,     &m_working.cutEjectorOnProductAlarm,
                              &m_working.cutClampOnCavityAlarm,     &m_working.separateDetectSignals,
                              &m_working.temperatureAlarmNoStop};
        for (int i = 0; i < 13; ++i)
            *words[i] = i % 3 == 0 ? (i == 3 ? 5 : 1) : 0;   // any non-zero word shows checked
        InputOutputParamWidget page;
        page.loadPage();
        QCOMPARE(page.inputTimeoutBox->edit->text(), QStringLiteral("60"));
        QCOMPARE(page.ejectorPulseBox->edit->text(), QStringLiteral("1.5"));
        QCOMPARE(page.clampPulseBox->edit->text(), QStringLiteral("0.3"));
        QCOMPARE(page.recheckBox->edit->text(), QStringLiteral("2"));
        QCOMPARE(page.alarmDurationBox->edit->text(), QStringLiteral("4"));
        // The box is hidden, but its value still has to survive the store; the check for 7 further
        // down covers that.
        QVERIFY(page.preCutClampBox->isHidden());
        QCOMPARE(page.spareInputList->currentText(), messageText(MSG_SIGNAL_SAFETY_DOOR_PADDED));
        QCOMPARE(page.spareOutputList->currentText(), messageText(MSG_SIGNAL_ALARM_PADDED));
        // The stored port counts from 0, the shown name from 1: 4 is COM5.
        QCOMPARE(page.portList->currentText(), QStringLiteral("  COM5"));
        for (int i = 0; i < 13; ++i)
            QCOMPARE(page.switchBoxes[i]->isChecked(), i % 3 == 0);
        // Turns every box over. Words 0, 3, 6, 9 and 12 end as 0 and the others as 1; word 3 goes
        // from 5 to 0, so a non-zero word isn't kept by accident.
        for (int i = 0; i < 13; ++i)
            page.switchBoxes[i]->toggle();
        page.ejectorPulseBox->keyBoardValue(2);   // the pad's first key replaces
        page.storePage();
        for (int i = 0; i < 13; ++i)
            QCOMPARE(*words[i], i % 3 == 0 ? 0 : 1);
        QCOMPARE(m_working.preCutClamp, 7);
        QCOMPARE(m_working.inputTimeout, 60);
        QCOMPARE(m_working.alarmDuration, 40);
        QCOMPARE(m_working.spareInputFunction, 2);
        QCOMPARE(m_working.ioComPort, 4);
    }

    // A stored value the list has no item for is kept, not stored as -1.
    void valueWithoutAnItemIsKept()
    {
        m_working.machineTypeSelected = 1;
        m_working.machineSubMode = 3;   // both stations, as the load allows
        m_working.ioComPort = 20;
        InputOutputParamWidget page;
        page.loadPage();
        // QComboBox reports -1 when no item is selected. The store has to leave the word alone in
        // that case, which the last two checks prove with 3 and 20.
        QCOMPARE(page.stationList->currentIndex(), -1);
        QCOMPARE(page.portList->currentIndex(), -1);
        page.storePage();
        QCOMPARE(m_working.machineSubMode, 3);
        QCOMPARE(m_working.ioComPort, 20);
    }

    // ---- network page --------------------------------------------------------

    void linkStateTexts_data()
    {
        QTest::addColumn<QString>("mode");   // how the stand-in program answers; "none": not running
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("text");
        QTest::newRow("switched off") << "none" << false << "未启动";
        QTest::newRow("no program") << "none" << true << "启动失败";
        QTest::newRow("answering") << "fresh" << true << "连接成功, 未绑定";
        QTest::newRow("time off by 60 s") << "stale" << true << "设备离线";
        QTest::newRow("negative status") << "negative" << true << "设备离线";
    }
    void linkStateTexts()
    {
        QFETCH(QString, mode);
        QFETCH(bool, enabled);
        QFETCH(QString, text);
        const quint16 port = freePort();
        resetBean(port);
        IotServer server(port);
        // In mode "none" the server object exists but isn't started, so the enabled bean finds
        // nobody on its port.
        if (mode != "none")
            QVERIFY(server.start(mode));
        bean()->enable = enabled;
        NetworkParamWidget page;
        // The text from the constructor, read before loadPage; from then on the label follows the
        // bean.
        QCOMPARE(page.linkStateLabel->text(), QStringLiteral("未连接"));
        page.loadPage();
        QVERIFY(page.linkTimer->isActive());
        QCOMPARE(page.linkTimer->interval(), 1000);
        if (enabled)
            bean()->start();
        // Polls, because the link needs time to come up and the label is refreshed by a one-second
        // timer. The limit of 6 s leaves room for several refreshes.
        QTRY_COMPARE_WITH_TIMEOUT(page.linkStateLabel->text(), text, 6000);
        resetBean();
    }

    void iotSwitchActsAtOnceAndTheStoreStopsTheLink()
    {
        const quint16 port = freePort();
        resetBean(port);
        IotServer server(port);
        QVERIFY(server.start("fresh"));
        NetworkParamWidget page;
        page.loadPage();
        QVERIFY(!page.iotEnableBox->isChecked());
        // Holding the old reactor keeps its memory in use, so a new one can't get the same address
        // and the inequality below is meaningful.
        const std::shared_ptr<PublishReactor> before = bean()->reactor();
        page.iotEnableBox->setChecked(true);
        QVERIFY(bean()->enable);
        QVERIFY(bean()->reactor() && bean()->reactor() != before);
        QVERIFY(bean()->reactor()->isRunning());
        QTRY_COMPARE_WITH_TIMEOUT(bean()->linkStatus(), 0, 6000);
        page.iotEnableBox->setChecked(false);
        QVERIFY(!bean()->enable);
        QVERIFY(bean()->reactor()->isRunning());   // until OK stores the page
        page.storePage();
        // The stop isn't expected to be finished when storePage returns, so the test waits up to 5
        // s for it.
        QTRY_VERIFY_WITH_TIMEOUT(!bean()->reactor()->isRunning(), 5000);
        QCOMPARE(page.linkStateLabel->text().isEmpty(), false);
        resetBean();
    }

    void pictureChoice_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<bool>("none");
        QTest::addColumn<bool>("ng");
        // Only a stored 1 means NG pictures. Every other number, including 2 and -4, loads as
        // "none" and is written back as 0.
        QTest::newRow("NG pictures") << 1 << false << true;
        QTest::newRow("none") << 0 << true << false;
        QTest::newRow("2 edited by hand") << 2 << true << false;
        QTest::newRow("negative") << -4 << true << false;
    }
    void pictureChoice()
    {
        QFETCH(int, stored);
        QFETCH(bool, none);
        QFETCH(bool, ng);
        resetBean();
        Iot2Config c = bean()->config();
        c.sendPicture = stored;
        c.deviceName = QStringLiteral("Press 7");
        c.cameraNum = 5;
        bean()->setConfig(c);
        // Differs from the 5 in the config, so the check after the store shows that the count of
        // opened cameras replaces the configured number.
        g_cameraCount = 2;
        NetworkParamWidget page;
        page.loadPage();
        QCOMPARE(page.noPictureBox->isChecked(), none);
        QCOMPARE(page.ngPictureBox->isChecked(), ng);
        QCOMPARE(page.deviceNameEdit->text(), QStringLiteral("Press 7"));
        page.storePage();
        QCOMPARE(bean()->config().sendPicture, ng ? 1 : 0);
        QCOMPARE(bean()->config().cameraNum, 2);   // the opened cameras
        // One excludes the other; both may be off.
        page.ngPictureBox->setChecked(true);
        QVERIFY(!page.noPictureBox->isChecked());
        page.noPictureBox->setChecked(true);
        QVERIFY(!page.ngPictureBox->isChecked());
        page.noPictureBox->setChecked(false);
        QVERIFY(!page.ngPictureBox->isChecked());
        // Both picture boxes are off at this point; the store then writes 0, the same as for
        // "none".
        page.deviceNameEdit->setText(QStringLiteral("Line 2"));
        page.storePage();
        QCOMPARE(bean()->config().sendPicture, 0);
        QCOMPARE(bean()->config().deviceName, QStringLiteral("Line 2"));
    }

    // The QR code read back is the encrypted id; w modules give 6 (w + 8) pixels.
    void qrCodeDecodesToTheEncryptedId()
    {
        resetBean();
        const QString encrypted = bean()->deviceIdForServer();
        QCOMPARE(encrypted.size(), 44);
        NetworkParamWidget page;
        page.loadPage();
        const QPixmap shown = page.qrLabel->pixmap(Qt::ReturnByValue);
        QVERIFY(!shown.isNull());
        QCOMPARE(shown.width(), shown.height());
        QCOMPARE(shown.width() % 6, 0);
        // Undoes the formula: 6 pixels a module and 8 modules of margin in all. A version 6 code,
        // for example, has 41 modules and is 6 * (41 + 8) = 294 pixels wide.
        const int modules = shown.width() / 6 - 8;
        QCOMPARE((modules - 21) % 4, 0);   // a QR version's side
        // Version 6 with its 294 pixels still fits; version 7 with 45 modules would need 318. A
        // longer id could therefore break the layout even though the code could still be read.
        QVERIFY(shown.width() <= 300);
        QCOMPARE(page.qrLabel->alignment(), Qt::AlignCenter);
        QVERIFY(shown.save(QStringLiteral("qr.png")));
        QProcess zbar;
        // Raw output leaves out the symbology prefix and -q the status lines, so after trimming
        // the line end only the decoded text is left.
        zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), QStringLiteral("qr.png")});
        QVERIFY2(zbar.waitForStarted(5000), "zbarimg (zbar-tools) is needed");
        QVERIFY(zbar.waitForFinished(20000));
        QCOMPARE(zbar.exitCode(), 0);
        QCOMPARE(QString::fromUtf8(zbar.readAllStandardOutput()).trimmed(), encrypted);
    }

    void qrPixmapGeometry()
    {
        // The arguments are 3 pixels a module and a margin of 2 modules on each side, so the width
        // is 3 * (21 + 2 + 2) = 75.
        const QPixmap p = NetworkParamWidget::makeQrPixmap(QStringLiteral("A"), 3, 2);
        QCOMPARE(p.width(), 3 * (21 + 4));   // version 1: 21 modules
        const QImage img = p.toImage();
        QCOMPARE(img.pixelColor(0, 0), QColor(Qt::white));          // quiet zone
        // The margin covers 2 * 3 = 6 pixels, so (6, 6) is the first pixel of the code. The finder
        // pattern is 7 modules wide, which puts its white separator at 6 + 21 = 27.
        QCOMPARE(img.pixelColor(6, 6), QColor(Qt::black));          // finder corner
        QCOMPARE(img.pixelColor(6 + 3 * 7, 6), QColor(Qt::white));  // its separator
    }

    // Without a usable key there is no encrypted id and no code.
    void noKeyNoCode()
    {
        TestSupport::writeSiteSettings("{\"deviceIdKey\": \"short\"}");
        resetBean();
        NetworkParamWidget page;
        page.loadPage();
        QVERIFY(page.qrLabel->pixmap(Qt::ReturnByValue).isNull());
        // A missing code must not stop the rest of the page: the link state is still polled.
        QVERIFY(page.linkTimer->isActive());
        TestSupport::writeSiteSettings(QByteArray("{\"deviceIdKey\": \"") + kKey + "\"}");
    }

    void englishTexts()
    {
        g_languageIndex = 1;
        // Changing the index alone isn't enough for texts already prepared, so they are built
        // again here and once more after the switch back. init resets only the index, so later
        // tests rely on that second call.
        initSettingsResources();
        resetBean();
        NetworkParamWidget page;
        page.loadPage();
        QCOMPARE(page.iotEnableBox->text(), QStringLiteral("Enable IoT service"));
        QCOMPARE(NetworkParamWidget::linkStateText(bean()), QStringLiteral("Not started"));
        InputOutputParamWidget io;
        QCOMPARE(io.machineTypeList->itemText(1), QStringLiteral(" Two-colour"));
        QCOMPARE(io.inputTimeoutBox->labelText, messageText(MSG_INPUT_TIMEOUT));
        g_languageIndex = 0;
        initSettingsResources();
    }

    // ---- record page ---------------------------------------------------------

    void dayListTodayThenArchivesNewestFirst()
    {
        QDir().mkpath(QStringLiteral("RECORD"));
        // Created out of order, so the expected list can come only from sorting. Today,
        // 2025-03-06, has no file here and is still listed first; notes.txt must be left out.
        for (const char *day : {"2025-01-01", "2025-03-05", "2024-12-31"})
            QVERIFY(writeDay(QStringLiteral("RECORD/%1.db").arg(QLatin1String(day)), {}));
        QFile other(QStringLiteral("RECORD/notes.txt"));
        QVERIFY(other.open(QIODevice::WriteOnly));
        other.close();
        const QDate today(2025, 3, 6);
        QCOMPARE(RecordWidget::dayNames(QDir(QStringLiteral("RECORD")), today),
                 QStringList({"2025-03-06", "2025-03-05", "2025-01-01", "2024-12-31"}));
        // A folder that doesn't exist is no error; the list still offers today.
        QCOMPARE(RecordWidget::dayNames(QDir(QStringLiteral("no-such-folder")), today), QStringList{"2025-03-06"});
    }

    // Today from the main window's record, archives from their own files;
    // rows newest first, the automatic row last.
    void rowsOfTheSelectedDayNewestFirst()
    {
        // Removes the day files of earlier tests, which would add days to the list and make
        // writeDay fail on an existing table.
        QVERIFY(QDir(QStringLiteral("RECORD")).removeRecursively());
        QDir().mkpath(QStringLiteral("RECORD"));
        // The rows are written out of time order (08, 13, 09), so the order shown must come from
        // the recorded time and not from the order of insertion.
        QVERIFY(writeDay(QStringLiteral("RECORD/2025-03-05.db"),
                         {"08.15.00|高级用户|修改了系统参数", "13.02.09|未登录|开始检测", "09.59.59|auto|x"}));
        QVERIFY(writeDay(QStringLiteral("RECORD.db"), {"10.00.00|auto|今天"}));
        {
            // The page finds today's record by this connection name. The handle ends with the
            // block, but the connection stays registered and open until it is closed at the end of
            // the test.
            QSqlDatabase today = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("dbRecord"));
            today.setDatabaseName(QStringLiteral("RECORD.db"));
            QVERIFY(today.open());
        }
        RecordWidget page(nullptr);
        page.resize(1780, 800);
        page.show();
        QCOMPARE(listed(page.dayList), QStringList({QDate::currentDate().toString("yyyy-MM-dd"), "2025-03-05"}));
        QCOMPARE(page.dayList->currentRow(), 0);
        QCOMPARE(shownRows(page), QStringList({"10.00.00|auto|今天", "00.00.00|auto|自动条目,生成新的数据库"}));
        QCOMPARE(page.model->headerData(0, Qt::Horizontal).toString(), messageText(MSG_RECORD_TIME_COLUMN));
        QCOMPARE(page.model->headerData(2, Qt::Horizontal).toString(), messageText(MSG_RECORD_CONTENT_COLUMN));
        QCOMPARE(page.table->columnWidth(2), 1030);

        page.UpdateRecord(page.dayList->item(1));
        QCOMPARE(shownRows(page), QStringList({"13.02.09|未登录|开始检测", "09.59.59|auto|x",
                                               "08.15.00|高级用户|修改了系统参数",
                                               "00.00.00|auto|自动条目,生成新的数据库"}));
        // An archive opens under the page's own connection name, apart from "dbRecord", so that
        // picking an old day can't replace today's connection.
        QCOMPARE(page.dbList.connectionName(), QStringLiteral("recordPageDay"));
        QVERIFY(!QSqlDatabase::contains(QStringLiteral("dbList")));

        // Shown again after a day roll: the new archive is listed.
        page.hide();
        QVERIFY(writeDay(QStringLiteral("RECORD/2025-03-06.db"), {}));
        page.show();
        // Skips the first entry, today, whose name depends on the clock.
        QCOMPARE(listed(page.dayList).mid(1), QStringList({"2025-03-06", "2025-03-05"}));
        page.hide();
        QSqlDatabase::database(QStringLiteral("dbRecord")).close();
    }

    void fileThatIsNoDatabaseGivesAnEmptyTable()
    {
        QVERIFY(QDir(QStringLiteral("RECORD")).removeRecursively());
        QDir().mkpath(QStringLiteral("RECORD"));
        QFile junk(QStringLiteral("RECORD/2025-02-02.db"));
        QVERIFY(junk.open(QIODevice::WriteOnly));
        // The 34 bytes repeated 50 times give 1700, well over SQLite's 100-byte file header, so
        // the file is rejected as no database. An empty file would open as a new, empty one.
        junk.write(QByteArray("this is not a database, only text\n").repeated(50));
        junk.close();
        const QByteArray before = fileBytes(junk.fileName());
        QVERIFY(writeDay(QStringLiteral("RECORD/2025-02-01.db"), {"07.00.00|auto|older"}));
        RecordWidget page(nullptr);
        page.show();
        // Also a check: the test fails if this warning doesn't come.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("operator record: no rows for 2025-02-02")));
        page.UpdateRecord(page.dayList->item(1));
        QCOMPARE(page.dayList->item(1)->text(), QStringLiteral("2025-02-02"));
        QCOMPARE(shownRows(page), QStringList());
        // Opening a day for viewing must leave the file as it was, even one that can't be read.
        QCOMPARE(fileBytes(junk.fileName()), before);
        // The next day still opens.
        page.UpdateRecord(page.dayList->item(2));
        // The given row plus the automatic one. A failed day must not leave the page's connection
        // in a state that blocks the next.
        QCOMPARE(shownRows(page).size(), 2);
        page.hide();
    }
};

RUVO_TEST_MAIN(SettingsPagesTest)

#include "test_settingspages.moc"
