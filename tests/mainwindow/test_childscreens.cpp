// The main window's hidden child screens: the camera-order dialog (duplicate
// numbers, the serial binding written to a real SN.db for scripted opened
// cameras, the power-off questions without a settings dialog, its geometry)
// and the hardware summary read from conf.txt.

#include "app/appglobals.h"
#include "app/messagetable.h"
#include "app/operatorrecordhook.h"
#include "app/params/parametermanager.h"
#include "camera/cameraregistry.h"
#include "mainwindow/cammerwidget.h"
#include "mainwindow/hardwareconfigurationwidget.h"
#include "mainwindow/mojuwizard.h"
#include "mainwindow/widgetchangecamera.h"
#include "tests/camera/fakecamera.h"
#include "tests/uikit/boxscript.h"
#include "tests/common/testsupport.h"
#include "tests/mainwindow/mainwindowaccess.h"
#include "uikit/buttons.h"

#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QSqlQuery>

#include <cstring>
#include <memory>

namespace {

// Registered for DRIVER_HIK by openCameras() below, so what the registry creates for that driver
// is a scripted camera.
CameraInterface *makeFakeHik()
{
    return new FakeCamera(true);
}

// The serial rows as the file holds them, read through a connection of
// its own.
QMap<QString, QString> serialRows()
{
    QMap<QString, QString> rows;
    {
        // A named connection keeps this check apart from any connection the application code
        // holds. The inner block ends the life of the handle and the query before
        // removeDatabase(), which needs both gone; otherwise Qt warns that the connection is still
        // in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("check"));
        db.setDatabaseName(QStringLiteral("SN.db"));
        // A file that cannot be opened gives an empty map, not an error.
        if (db.open()) {
            QSqlQuery q(db);
            q.exec(QStringLiteral("SELECT name, value FROM sysparam WHERE name LIKE 'serialNB%'"));
            while (q.next())
                rows.insert(q.value(0).toString(), q.value(1).toString());
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("check"));
    return rows;
}

// Puts one value into all eight serial rows. UPDATE never inserts, so the rows must already exist
// in SN.db.
bool setSerialRows(const QString &value)
{
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("set"));
        db.setDatabaseName(QStringLiteral("SN.db"));
        if (db.open()) {
            QSqlQuery q(db);
            q.prepare(QStringLiteral("UPDATE sysparam SET value = ? WHERE name LIKE 'serialNB%'"));
            q.addBindValue(value);
            // SQLite counts matched rows even when the value stays the same, so writing "OLD" over
            // "OLD" still gives 8. Any other count means the table lacks the expected slots.
            ok = q.exec() && q.numRowsAffected() == 8;
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("set"));
    return ok;
}

// QVERIFY returns only from this helper: the test is marked as failed, but its caller runs on.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The QFile destructor flushes and closes on return, so a reader opened afterwards sees all
    // the bytes.
    f.write(bytes);
}

QString artefactDir()
{
    // Falls back to the working directory when the variable is not set. mkpath() also succeeds
    // when the directory already exists.
    const QString dir = qEnvironmentVariable("RUVO_BUILD_DIR", QDir::currentPath()) + QStringLiteral("/artefacts");
    QDir().mkpath(dir);
    return dir;
}

QColor textColour(const QLabel *label)
{
    return label->palette().color(QPalette::WindowText);
}

} // namespace

// Each test drives a real widget through its members and compares what it leaves behind: rows in
// SN.db, message boxes seen by BoxScript, commands kept by m_runner and texts in m_records. The
// tests share global state (language, camera count, camera order, the fake's script) and the files
// SN.db and conf.txt in the working directory. init() resets only part of this, so a test sets up
// the cameras and conf.txt it depends on itself.
class ChildScreensTest : public QObject
{
    Q_OBJECT

    ScopedRecordingRunner m_runner;
    // Owned here: deleted when the next set is opened and in cleanupTestCase().
    QList<CameraInterface *> m_cameras;
    QStringList m_records;

    // n scripted cameras opened through the registry, as at start-up.
    void openCameras(int n)
    {
        // The previous test's cameras go first; the dialogs that used them were locals of that
        // test and no longer exist.
        qDeleteAll(m_cameras);
        QList<QByteArray> serials;
        for (int i = 0; i < n; ++i)
            serials << QByteArray("CAM-SERIAL-") + QByteArray::number(i + 1);
        FakeCamera::Script s;
        s.key = QStringLiteral("hikcamera_IID");
        s.serials = serials;
        FakeCamera::script = s;
        // The registry works from global settings, so script, factory and mask are all in place
        // before enumerateCameras(), and opening follows the enumeration.
        setCameraDriverFactory(DRIVER_HIK, &makeFakeHik);
        g_cameraDriverMask = DRIVER_HIK;
        enumerateCameras();
        // The leading :: is needed: inside the class the plain name finds the member
        // openCameras(int), which does not take these arguments.
        m_cameras = ::openCameras(nullptr, nullptr);
        QCOMPARE(m_cameras.size(), n);
        g_cameraCount = n;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(TestSupport::loadFactoryParameters());
        // The lambda holds this, so cleanupTestCase() takes the hook out again before the test
        // object goes away.
        setOperatorRecordHook([this](const QString &text) { m_records << text; });
    }

    void cleanupTestCase()
    {
        setOperatorRecordHook(nullptr);
        qDeleteAll(m_cameras);
        m_cameras.clear();
        g_cameraCount = 0;
    }

    void init()
    {
        // Qt Test runs init() before every data row, not just every function. Index 0 selects the
        // Chinese texts that some tests compare literally.
        g_languageIndex = 0;
        m_records.clear();
        m_runner.runner.calls.clear();
        // "OLD" differs from anything the dialog writes ("CAM-SERIAL-n" or "0"), so a row that
        // still holds it was not touched.
        QVERIFY(setSerialRows(QStringLiteral("OLD")));
    }

    // ---- camera-order dialog ---------------------------------------------

    void duplicateNumberIsNamed_data()
    {
        QTest::addColumn<QList<int>>("numbers");   // 1-based choice per row
        QTest::addColumn<int>("named");
        QTest::newRow("2 2 1: rows 0 and 1") << QList<int>{2, 2, 1} << 2;
        QTest::newRow("1 3 3: rows 1 and 2") << QList<int>{1, 3, 3} << 3;
        QTest::newRow("3 1 3: rows 0 and 2") << QList<int>{3, 1, 3} << 3;
        // Rows are compared from the first one on: row 0 (number 1) matches row 3, and that is
        // reported before the pair of 2s in rows 1 and 2. The expected number is therefore 1.
        QTest::newRow("first pair wins") << QList<int>{1, 2, 2, 1} << 1;
    }

    void duplicateNumberIsNamed()
    {
        QFETCH(QList<int>, numbers);
        QFETCH(int, named);
        openCameras(numbers.size());
        WidgetChangeCamera dialog(nullptr);
        dialog.show();
        QCOMPARE(dialog.lists.size(), numbers.size());
        // The lists count from 0 and the numbers from 1, so number 2 is index 1.
        for (int i = 0; i < numbers.size(); ++i)
            dialog.lists[i]->setCurrentIndex(numbers[i] - 1);

        // Created before the click, so that it is in place when the click raises a box.
        BoxScript script;
        dialog.confirmButton->click();
        QCOMPARE(script.seen, QStringList{messageText(MSG_DUPLICATE_NUMBER).arg(named)});
        // The line above takes its text from the same table as the dialog; this literal pins the
        // wording itself. With named = 2 it begins with "2号".
        QCOMPARE(script.seen.first(), QStringLiteral("%1号重复设置，请重新修改！").arg(named));
        // Nothing saved, nothing asked, and the dialog waits for a new choice.
        for (const QString &v : serialRows())
            QCOMPARE(v, QStringLiteral("OLD"));
        QVERIFY(dialog.isVisible());
        QVERIFY(m_runner.runner.calls.isEmpty());
    }

    // Rows 0 and 1 swap numbers: each serial lands in the other's slot, and
    // declining the power-off keeps both the saved rows and the dialog.
    void swapWritesSerialsCrosswise()
    {
        openCameras(2);
        WidgetChangeCamera dialog(nullptr);
        dialog.show();
        dialog.lists[0]->setCurrentIndex(1);
        dialog.lists[1]->setCurrentIndex(0);
        // The map follows a list as soon as its choice changes, before anything is confirmed. Row
        // 0 with number 2 gives g_cameraOrder[0] = 1.
        QCOMPARE(g_cameraOrder[0], 1);
        QCOMPARE(g_cameraOrder[1], 0);

        BoxScript script;
        // One refusal is enough: the restart question comes only after a yes, so exactly one box
        // is seen.
        script.answers = {false};
        dialog.confirmButton->click();
        QCOMPARE(script.seen, QStringList{messageText(MSG_CONFIRM_POWER_OFF)});
        // The rows are written before the question is asked, so the refusal does not undo them.
        // Camera 0 (CAM-SERIAL-1) chose number 2 and lands in serialNB1; camera 1 lands in
        // serialNB0.
        const QMap<QString, QString> rows = serialRows();
        QCOMPARE(rows.value(QStringLiteral("serialNB0")), QStringLiteral("CAM-SERIAL-2"));
        QCOMPARE(rows.value(QStringLiteral("serialNB1")), QStringLiteral("CAM-SERIAL-1"));
        // Slots without an opened camera are overwritten with "0", so a serial from an earlier
        // set-up cannot remain there.
        for (int slot = 2; slot < 8; ++slot)
            QCOMPARE(rows.value(QStringLiteral("serialNB%1").arg(slot)), QStringLiteral("0"));
        QVERIFY(dialog.isVisible());
        QVERIFY(m_runner.runner.calls.isEmpty());
    }

    // Without a settings dialog: the two questions, the record entry, then
    // restart or power-off through the command runner; the dialog closes.
    void powerOffQuestionsWithoutSettingsDialog_data()
    {
        QTest::addColumn<bool>("restart");
        QTest::newRow("restart") << true;
        QTest::newRow("power off") << false;
    }

    void powerOffQuestionsWithoutSettingsDialog()
    {
        QFETCH(bool, restart);
        openCameras(1);
        WidgetChangeCamera dialog(nullptr);
        dialog.show();
        QCOMPARE(dialog.lists.size(), 1);
        // The list offers as many numbers as there are opened cameras, here only number 1.
        QCOMPARE(dialog.lists[0]->count(), 1);
        QCOMPARE(dialog.lists[0]->itemText(0), messageText(MSG_NUMBER_N).arg(1));

        BoxScript script;
        // Answers are used in the order of the questions: the first agrees to the power-off, the
        // second picks "reboot" (true) or "poweroff" (false).
        script.answers = {true, restart};
        dialog.confirmButton->click();
        QCOMPARE(script.seen, (QStringList{messageText(MSG_CONFIRM_POWER_OFF), messageText(MSG_CONFIRM_RESTART_SYSTEM)}));
        QCOMPARE(serialRows().value(QStringLiteral("serialNB0")), QStringLiteral("CAM-SERIAL-1"));
        QVERIFY(m_records.contains(messageText(MSG_REC_POWER_OFF_MANUALLY)));
        // Comparing the whole list also proves that just one command was issued.
        QCOMPARE(m_runner.runner.lines(), QStringList{restart ? QStringLiteral("reboot") : QStringLiteral("poweroff")});
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }

    void ownerFlowFollowsTheSave()
    {
        openCameras(2);
        int calls = 0;
        QString slotAtCall;
        // The callback captures calls and slotAtCall by reference, so both are declared before the
        // dialog and outlive it.
        WidgetChangeCamera dialog(nullptr, [&] {
            ++calls;
            // Read inside the callback to catch the file as it is at that moment; a read after the
            // click could not tell whether the save came before or after the call.
            slotAtCall = serialRows().value(QStringLiteral("serialNB0"));
            return false;   // the owner's question declined
        });
        dialog.show();
        BoxScript script;
        dialog.confirmButton->click();
        QCOMPARE(calls, 1);
        QCOMPARE(slotAtCall, QStringLiteral("CAM-SERIAL-1"));   // saved before
        QVERIFY(script.seen.isEmpty());                          // no own questions
        // A false result from the owner's callback leaves the dialog open, like a refused question
        // of its own.
        QVERIFY(dialog.isVisible());
    }

    // The title bar's button closes without saving; the choice stays in the map.
    void titleBarButtonSavesNothing()
    {
        openCameras(2);
        WidgetChangeCamera dialog(nullptr);
        dialog.show();
        // Row 0 now has the same number as row 1. Closing through the title bar raises no
        // objection to that, unlike the confirm button.
        dialog.lists[0]->setCurrentIndex(1);
        QTest::mouseClick(dialog.okButton, Qt::LeftButton);
        QVERIFY(!dialog.isVisible());
        for (const QString &v : serialRows())
            QCOMPARE(v, QStringLiteral("OLD"));
        QCOMPARE(g_cameraOrder[0], 1);
        // Construction alone resets the map; the dialog is never shown.
        WidgetChangeCamera again(nullptr);
        QCOMPARE(g_cameraOrder[0], 0);   // a new dialog starts from the opening order
    }

    void confirmButtonBelowTheRows_data()
    {
        QTest::addColumn<int>("cameras");
        QTest::addColumn<int>("language");
        QTest::addColumn<int>("width");
        // 1, 2 and 5 rows fit the basic height of 560, while 8 rows, one for each serial slot, may
        // make the dialog grow.
        for (int n : {1, 2, 5, 8})
            QTest::addRow("%d cameras", n) << n << 0 << 550;
        QTest::newRow("Japanese") << 3 << 3 << 750;
    }

    void confirmButtonBelowTheRows()
    {
        QFETCH(int, cameras);
        QFETCH(int, language);
        QFETCH(int, width);
        openCameras(cameras);
        // Set before the dialog is built, because its width depends on the language: 550 for index
        // 0, 750 for index 3.
        g_languageIndex = language;
        QWidget parent;
        parent.resize(1753, 1017);
        WidgetChangeCamera dialog(&parent);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.width(), width);
        QVERIFY(dialog.height() >= 560);
        if (cameras <= 6)
            QCOMPARE(dialog.height(), 560);
        // Button and list may sit in nested widgets, so both are mapped to dialog coordinates
        // before they are compared.
        const QRect button(dialog.confirmButton->mapTo(&dialog, QPoint()), dialog.confirmButton->size());
        const QComboBox *last = dialog.lists.last();
        const QRect row(last->mapTo(&dialog, QPoint()), last->size());
        // QRect::bottom() is the last pixel row inside the rectangle (top + height - 1), so a
        // strict comparison is enough to rule out any overlap.
        QVERIFY2(button.top() > row.bottom(), qPrintable(QStringLiteral("button at %1, last row ends at %2")
                                                              .arg(button.top()).arg(row.bottom())));
        QVERIFY(button.bottom() < dialog.height());
        // Centred in the parent with integer division: 876 - 275 = 601 for width 550, and 876 -
        // 375 = 501 for width 750.
        QCOMPARE(dialog.x(), 1753 / 2 - width / 2);
    }

    // ---- hardware summary -------------------------------------------------

    void readConf_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("rows");   // "name=value"
        QTest::newRow("underscores") << QByteArray("Camera_model\tMV_A\n") << QStringList{"Camera model=MV A"};
        QTest::newRow("heading") << QByteArray("Cameras\t\n") << QStringList{"Cameras="};
        QTest::newRow("no tab") << QByteArray("Plain_line\n") << QStringList{"Plain line="};
        QTest::newRow("more parts dropped") << QByteArray("a\tb\tc\n") << QStringList{"a=b"};
        // Lines that are empty or hold only a carriage return give no row, and the last line
        // counts even without a line end.
        QTest::newRow("empty lines, CRLF") << QByteArray("\r\nx\t1\r\n\r\n\ny\t2") << QStringList{"x=1", "y=2"};
        QTest::newRow("UTF-8") << QByteArray("相机\t海康_A\n") << QStringList{QStringLiteral("相机=海康 A")};
        // A null QByteArray stands for "no file"; readConf() tells it from an empty one with
        // isNull() and then writes nothing.
        QTest::newRow("missing file") << QByteArray() << QStringList();
    }

    void readConf()
    {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, rows);
        QFile::remove(QStringLiteral("conf.txt"));
        if (!file.isNull())
            writeFile(QStringLiteral("conf.txt"), file);
        // The stale row shows that readConf() replaces the list's content, even when there is no
        // file to read.
        HardwareConfigurationWidget::Rows got = {{"stale", "row"}};
        HardwareConfigurationWidget::readConf(got);
        QStringList texts;
        for (const auto &r : got)
            texts << r.first + QLatin1Char('=') + r.second;
        QCOMPARE(texts, rows);
    }

    void summaryRowsAndColours()
    {
        writeFile(QStringLiteral("conf.txt"), "Cameras\t\nCamera_model\tMV_A\ncount\t5\n");
        HardwareConfigurationWidget summary;
        QCOMPARE(summary.grid->rowCount(), 4);   // three rows and the button
        // The cell must be filled, since itemAtPosition() returns null for an empty one and the
        // result is used directly.
        auto label = [&](int r, int c) { return qobject_cast<QLabel *>(summary.grid->itemAtPosition(r, c)->widget()); };
        QCOMPARE(label(0, 0)->text(), QStringLiteral("Cameras"));
        // A row without a value is a heading and is drawn in cyan; values are yellow.
        QCOMPARE(textColour(label(0, 0)), QColor(Qt::cyan));
        QCOMPARE(label(1, 0)->text(), QStringLiteral("Camera model"));
        QCOMPARE(label(1, 1)->text(), QStringLiteral("MV A"));
        QCOMPARE(textColour(label(1, 1)), QColor(Qt::yellow));
        // Only "Count" itself shows the cameras.
        QCOMPARE(label(2, 1)->text(), QStringLiteral("5"));
        // The file spells it "count", and the match is case sensitive, so the 5 from the file
        // stays as ordinary text.
        QVERIFY(!summary.countLabel);
        // The cast gives both sides the same pointer type, which QCOMPARE needs.
        QCOMPARE(summary.grid->itemAtPosition(3, 0)->widget(), static_cast<QWidget *>(summary.confirmButton));
        QCOMPARE(summary.confirmButton->text(), messageText(MSG_OK));
    }

    void summaryWithoutFile()
    {
        QFile::remove(QStringLiteral("conf.txt"));
        HardwareConfigurationWidget summary;
        QCOMPARE(summary.findChildren<QLabel *>().size(), 0);
        // With no rows to show, the button is still created, so the screen can be left.
        QVERIFY(summary.confirmButton);
    }

    // The count at each showing: 0 on the simulated camera, else the opened
    // cameras; with two "Count" rows the last one is filled.
    void countAtShow_data()
    {
        QTest::addColumn<QString>("driverKey");
        QTest::addColumn<QString>("expected");
        QTest::newRow("simulated camera") << "simulatecamera_IID" << "0";
        QTest::newRow("real cameras") << "hikcamera_IID" << "3";
    }

    void countAtShow()
    {
        QFETCH(QString, driverKey);
        QFETCH(QString, expected);
        writeFile(QStringLiteral("conf.txt"), "Count\t9\nName\tx\nCount\t9\n");
        MoJuWizard window;
        CammerWidget view(nullptr, 0, nullptr);
        view.driverKey = driverKey;
        // The window only borrows the view, a local that is destroyed before it. The slot is
        // therefore set back to null at the end of the test.
        MainWindowAccess::cameraViews(&window)[0] = &view;
        g_cameraCount = 3;
        HardwareConfigurationWidget summary(&window);
        auto label = [&](int r) { return qobject_cast<QLabel *>(summary.grid->itemAtPosition(r, 1)->widget()); };
        // Rows 0 and 2 are both called "Count"; the pointer ends up on the later one.
        QCOMPARE(summary.countLabel, label(2));
        // A child becomes visible only when its parent is, so the window is shown first; otherwise
        // summary.show() would not yet trigger the refresh.
        window.show();
        summary.show();
        QCOMPARE(label(2)->text(), expected);
        // The earlier "Count" row stays blank: the 9 from the file is not displayed there either.
        QCOMPARE(label(0)->text(), QString());
        // Refreshed at every showing.
        summary.hide();
        g_cameraCount = 2;
        summary.show();
        QCOMPARE(label(2)->text(), driverKey == "simulatecamera_IID" ? QStringLiteral("0") : QStringLiteral("2"));
        MainWindowAccess::cameraViews(&window)[0] = nullptr;
    }

    void confirmLeadsToThePagedScreen()
    {
        QFile::remove(QStringLiteral("conf.txt"));
        MoJuWizard window;
        QWidget paged(&window);
        // The explicit hide matters: window.show() would otherwise show this child too, and the
        // check after the click would prove nothing.
        paged.hide();
        MainWindowAccess::wizardScreen(&window) = &paged;
        HardwareConfigurationWidget summary(&window);
        window.show();
        summary.show();
        summary.confirmButton->click();
        QVERIFY(!summary.isVisible());
        QVERIFY(paged.isVisible());
        // paged is destroyed before window, so the pointer is cleared while both still exist.
        MainWindowAccess::wizardScreen(&window) = nullptr;
    }

    // Both screens grabbed for a look (artefacts/cameraorder_<language>.png,
    // artefacts/hardwaresummary_<language>.png).
    void grabsForTheEye_data()
    {
        QTest::addColumn<int>("language");
        QTest::newRow("zh") << 0;
        QTest::newRow("en") << 1;
    }

    void grabsForTheEye()
    {
        QFETCH(int, language);
        g_languageIndex = language;
        openCameras(3);
        {
            WidgetChangeCamera dialog(nullptr);
            // The first two rows are swapped so that the picture shows an order other than the
            // initial one.
            dialog.lists[0]->setCurrentIndex(1);
            dialog.lists[1]->setCurrentIndex(0);
            dialog.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            QCOMPARE(dialog.titleLabel->text(), language == 1 ? QStringLiteral("Camera order") : QStringLiteral("相机排序"));
            QVERIFY(dialog.grab().save(artefactDir() + QStringLiteral("/cameraorder_%1.png").arg(language == 1 ? "en" : "zh")));
        }
        {
            // Two headings with rows below them, and underscores in names and values, so the
            // picture covers both colours and the replaced spaces.
            writeFile(QStringLiteral("conf.txt"), "Cameras\t\nCamera_model\tMV-CA050-10GM\nCount\t1\nLens\t12_mm\n"
                                                  "Computer\t\nBoard\tIO_board_10_in_10_out\n");
            MoJuWizard window;
            // A fixed window size keeps the pictures of the two languages comparable.
            window.resize(1920, 1080);
            HardwareConfigurationWidget summary(&window);
            window.show();
            summary.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            QVERIFY(summary.grab().save(artefactDir() + QStringLiteral("/hardwaresummary_%1.png").arg(language == 1 ? "en" : "zh")));
        }
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so the moc output has to be included here,
// after the class definition.
RUVO_TEST_MAIN(ChildScreensTest)
#include "test_childscreens.moc"
