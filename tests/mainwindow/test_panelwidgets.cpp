// The report table, the title bars' texts and result field, the bottom
// dock's cycle text and lamps, and the side menu.

#include "app/appglobals.h"
#include "app/messagetable.h"
#include "app/params/parametermanager.h"
#include "app/params/sysparams.h"
#include "inspection/cammersingleton.h"
#include "machineio/controlport.h"
#include "machineio/iolamps.h"
#include "mainwindow/camerareportform.h"
#include "mainwindow/cameratitle.h"
#include "mainwindow/camerawgtbox.h"
#include "mainwindow/cammerwidget.h"
#include "mainwindow/dottomdockwidget.h"
#include "mainwindow/mainscreenstate.h"
#include "mainwindow/menubtnwidget.h"
#include "mainwindow/mojuwizard.h"
#include "tests/common/testsupport.h"
#include "uikit/dialogframe.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMutex>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTableView>

#include <cstring>
#include <memory>

// Runs the widgets around the camera pictures against hand-set data and checks what they show,
// with no real camera or board behind them. The widgets read globals and a shared state struct, so
// a test writes the parameters, the run state or a view's result arrays, then builds or refreshes
// a widget and compares texts, colours and layout. Those globals have to be in place before the
// widgets are built and outlive them, which is why setup, teardown and the tests that rebuild the
// grid keep a strict order. Slots ending in _data supply rows, and the slot of the same name runs
// once per row.
Q_DECLARE_METATYPE(QList<ReportRow>)

namespace {

// A stored limit with the given low 16 bits and other bits above them.
int withHighBits(int low16, int high)
{
    // The mask drops the sign extension of a negative value before the upper half is added. For
    // -20 and 7 the low half is 0xFFEC and the result 0x0007FFEC, which is 524268 when read as a
    // whole int. Only a reader that takes the low 16 bits as signed gets -20 back.
    return int((uint32_t(high) << 16) | (uint32_t(low16) & 0xFFFFu));
}

// Gives the text a cell would show on screen, not the raw model value. It goes through Qt's
// standard delegate, so a number held as a double is formatted the way a table view formats it.
QString shown(const QAbstractItemModel &model, int row, int column)
{
    QStyledItemDelegate delegate;
    return delegate.displayText(model.data(model.index(row, column)), QLocale());
}

} // namespace

// Qt Test calls init() before and cleanup() after every test function and every data row, so
// changes to params, state or the globals do not reach the next row. A failed QCOMPARE or QVERIFY
// returns from the test function at once, but cleanup() still runs.
class PanelWidgetsTest : public QObject
{
    Q_OBJECT
    SysParams params;
    // The widgets get this struct by address through setMainScreenState(). A test can therefore
    // change a field and call refresh() without handing the state over again.
    MainScreenValues state;
    std::unique_ptr<CameraWgtBox> grid;

    // Page 0 of a panel's title stack is the normal title and page 1 the one for setting regions.
    // The cast gives null if page 0 is of another type.
    CameraWgt_DataWidget_Title_Normal *normalTitle(int camera = 0)
    {
        return qobject_cast<CameraWgt_DataWidget_Title_Normal *>(grid->panel(camera)->titleStack->widget(0));
    }

private slots:
    void initTestCase()
    {
        loadMessageTable();
        // Made only when none exists, so a mutex that other code already holds a pointer to is not
        // replaced.
        if (!g_ioMutex)
            g_ioMutex = new QMutex;
    }

    void init()
    {
        // All zero means machine type 0, the standard machine, for the tests that set nothing
        // else.
        std::memset(&params, 0, sizeof params);
        g_liveParams = &params;
        g_detectGroupCount = 4;
        // The assignment resets the fields while the address stays the same. Left untouched, the
        // state reads as running and waiting for the current group 0, which
        // firstRunningDelayCounts() relies on.
        state = MainScreenValues();
        setMainScreenState(&state);
        g_cameraCount = 2;
        // Comes last, once the parameters, the state and the camera count are set, because
        // building the panels may read them. The list has as many entries as g_cameraCount; the
        // null entries mean that no camera stands behind either panel.
        grid = std::make_unique<CameraWgtBox>(QList<CameraInterface *>{nullptr, nullptr});
    }

    void cleanup()
    {
        // The widgets go first, while the state and the parameters they point to are still set.
        grid.reset();
        setMainScreenState(nullptr);
        g_liveParams = nullptr;
        // captionsFollowTheLanguage() can leave at a failed check with another language set; later
        // tests expect the Chinese texts of index 0.
        g_languageIndex = 0;
    }

    // ---- captions in the language of the parameters ----

    void captionsFollowTheLanguage_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("startStop");
        QTest::addColumn<QString>("header");
        // The English row has two blanks after "Cycle": one belongs to the caption, the other pads
        // the number, as 7 tenths become " 0.7".
        QTest::addColumn<QString>("cycle");
        QTest::addColumn<QString>("camera");
        QTest::addColumn<QString>("camera2");
        QTest::addColumn<QString>("tool");
        QTest::newRow("Chinese") << 0 << "停止检测" << "检测工具" << "周期 0.7秒" << "相机1" << "相机2" << "相似度";
        QTest::newRow("English") << 1 << "Stop" << "Tool" << "Cycle  0.7 s" << "Cam1" << "Cam2" << "Similarity";
        // Indexes 2 and 3 have no texts of their own here and must fall back to the same strings
        // as index 0, not to English or to empty captions.
        QTest::newRow("language 2 keeps the source texts") << 2 << "停止检测" << "检测工具" << "周期 0.7秒" << "相机1"
                                                           << "相机2" << "相似度";
        QTest::newRow("language 3 keeps the source texts") << 3 << "停止检测" << "检测工具" << "周期 0.7秒" << "相机1"
                                                           << "相机2" << "相似度";
    }

    void captionsFollowTheLanguage()
    {
        QFETCH(int, language);
        QFETCH(QString, startStop);
        QFETCH(QString, header);
        QFETCH(QString, cycle);
        QFETCH(QString, camera);
        QFETCH(QString, camera2);
        QFETCH(QString, tool);
        state.cycle = 7;
        // Nothing but g_languageIndex, whichever language widgets were
        // built in before: the program installs no translation for them.
        for (int before : {1, 0}) {
            // A menu is built and destroyed in this language before the real one is set. A caption
            // kept from the first build, in a static for example, would then show up in the wrong
            // language in one of the two passes.
            g_languageIndex = before;
            { MenuBtnWidget earlier; }
            g_languageIndex = language;
            MenuBtnWidget menu;
            QCOMPARE(menu.mainButtons->startStopButton->text(), startStop);
            CameraReportForm form;
            QCOMPARE(form.model->headerData(1, Qt::Horizontal).toString(), header);
            // The check names the table shows.
            QCOMPARE(funcTypeName(FUNC_SIMILARITY), tool);
            DottomDock_Describe_part1 part;
            QCOMPARE(part.cycleText(), cycle);
            CameraWgtBox box(QList<CameraInterface *>{nullptr, nullptr});
            // Panel 0 belongs to the first camera, so its label reads camera 1 while button1,
            // checked below, leads to the second camera.
            CameraWgt_DataWidget_Title *title = box.panel(0)->currentTitle();
            QCOMPARE(title->cameraLabel->text(), camera);
            // The title's camera buttons come from the touch kit; their
            // captions travel with the title.
            QCOMPARE(title->cameraButtons->findChild<QPushButton *>(QStringLiteral("button1"))->text(), camera2);
        }
    }

    // ---- report table ----

    void reportRowsByCheck_data()
    {
        QTest::addColumn<int>("func");
        // The stored values are the raw ints of the region set; lower and upper are what the row
        // must show. They differ where a check uses one limit only or keeps its limits in 16 bits.
        QTest::addColumn<int>("storedLower");
        QTest::addColumn<int>("storedUpper");
        QTest::addColumn<double>("lower");
        QTest::addColumn<double>("upper");
        // Temperature limits count only in their low 16 bits, read as signed. The upper limit is
        // stored as 0x00030055, and its low half 0x0055 is 85.
        QTest::newRow("temperature -20 .. 85, other high bits") << int(FUNC_TEMPERATURE) << withHighBits(-20, 7)
                                                                << withHighBits(85, 3) << -20.0 << 85.0;
        // The extremes of a signed 16-bit value: 0x8000 must come out as -32768 and 0x7FFF as
        // 32767, whatever the upper half holds.
        QTest::newRow("temperature limits at the 16-bit edges") << int(FUNC_TEMPERATURE) << withHighBits(-32768, 1)
                                                                << withHighBits(32767, 0x7FFF) << -32768.0 << 32767.0;
        // Similarity has a lower limit only. The stored 90 must not reach the table, where 0
        // stands in the upper column.
        QTest::newRow("similarity: upper 0") << int(FUNC_SIMILARITY) << 70 << 90 << 70.0 << 0.0;
        QTest::newRow("blob: both limits") << int(FUNC_BLOB) << 20 << 180 << 20.0 << 180.0;
        // Defect, white count and ignore area are the reverse case: only the upper limit counts,
        // and the stored lower one is shown as 0.
        QTest::newRow("defect: lower 0") << int(FUNC_DEFECT) << 5 << 300 << 0.0 << 300.0;
        QTest::newRow("white count: lower 0") << int(FUNC_WHITE_COUNT) << 5 << 3 << 0.0 << 3.0;
        QTest::newRow("ignore area listed too") << int(FUNC_IGNORE) << 1 << 2 << 0.0 << 2.0;
    }

    void reportRowsByCheck()
    {
        QFETCH(int, func);
        QFETCH(int, storedLower);
        QFETCH(int, storedUpper);
        QFETCH(double, lower);
        QFETCH(double, upper);
        CammerWidget view(nullptr, 0, nullptr);
        CammerSingleton set(0);
        CammerSingleton *const own = view.liveSingleton;
        // Lent to the view for the one call below. The set is a local object, so the view must
        // have its own pointer back before any check can return.
        view.liveSingleton = &set;
        set.regionCount[1] = 2;
        // Region 1 of group 1 is the one under test; region 0 a plain defect.
        const int g = 1 * 50 + 1;
        // A region's slot is group * 50 + region, so region 1 of group 1 sits at 51. The row
        // number counts from 1, which makes it row 2 of the report.
        set.funcType[g] = func;
        set.lowerLimit[g] = storedLower;
        set.upperLimit[g] = storedUpper;
        // The value and the verdict differ from those of region 0, so a row filled from the wrong
        // slot fails the checks below.
        view.roiValues[g] = -7;
        view.roiOk[g] = false;
        view.roiOk[50] = true;
        const QList<ReportRow> rows = reportRowsFor(view, 1);
        view.liveSingleton = own;
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[1].number, 2);
        QCOMPARE(rows[1].tool, funcTypeName(func));
        QCOMPARE(rows[1].lower, lower);
        QCOMPARE(rows[1].upper, upper);
        QCOMPARE(rows[1].value, -7.0);
        QCOMPARE(rows[1].ok, false);
        QCOMPARE(rows[0].number, 1);
        QCOMPARE(rows[0].ok, true);
    }

    void reportRowsOfEmptyOrMissingGroups()
    {
        CammerWidget view(nullptr, 0, nullptr);
        // A view that has just been built, still with its own region set, must give an empty list.
        QVERIFY(reportRowsFor(view, 0).isEmpty());  // no region set yet
        CammerSingleton set(0);
        CammerSingleton *const own = view.liveSingleton;
        view.liveSingleton = &set;
        set.regionCount[0] = 0;
        set.regionCount[2] = 3;
        const bool emptyGroup = reportRowsFor(view, 0).isEmpty();
        const int threeRegions = reportRowsFor(view, 2).size();
        // Groups 8 and -1 are out of range. With slots at group * 50 + region, group -1 would
        // index in front of the arrays, so the answer has to be an empty list before anything is
        // read.
        const bool beyond = reportRowsFor(view, 8).isEmpty();
        const bool negative = reportRowsFor(view, -1).isEmpty();
        // The view's own regions back before a failed check leaves: the view
        // deletes them.
        view.liveSingleton = own;
        QVERIFY(emptyGroup);
        QCOMPARE(threeRegions, 3);
        QVERIFY(beyond);
        QVERIFY(negative);
    }

    void reportTableShowsTheRows()
    {
        CameraReportForm form;
        // The form itself stays unnamed and only its table carries a name.
        QCOMPARE(form.objectName(), QString());
        QCOMPARE(form.tableView->objectName(), QStringLiteral("_tableView"));
        QCOMPARE(form.model->rowCount(), 0);
        QCOMPARE(form.model->columnCount(), 6);

        CammerWidget view(nullptr, 0, nullptr);
        CammerSingleton set(0);
        CammerSingleton *const own = view.liveSingleton;
        view.liveSingleton = &set;
        set.regionCount[0] = 2;
        set.funcType[0] = FUNC_TEMPERATURE;
        set.lowerLimit[0] = withHighBits(-20, 2);
        set.upperLimit[0] = withHighBits(60, 2);
        view.roiValues[0] = 23;
        view.roiOk[0] = true;
        set.funcType[1] = FUNC_WHITE_AREA;
        // Unlike a temperature, an area uses the whole int. Cut to 16 bits, 2500000 would show as
        // 9632.
        set.upperLimit[1] = 2500000;
        view.roiValues[1] = 1234567;
        view.roiOk[1] = false;
        // The model is read only after the view's own regions are back, so the rows must carry
        // their values and not refer back to the region set.
        form.setRows(reportRowsFor(view, 0));
        view.liveSingleton = own;

        const CameraReportForm_Model &m = *form.model;
        QCOMPARE(m.rowCount(), 2);
        QCOMPARE(shown(m, 0, 0), QStringLiteral("1"));
        QCOMPARE(shown(m, 0, 1), funcTypeName(FUNC_TEMPERATURE));
        QCOMPARE(shown(m, 0, 2), QStringLiteral("-20"));
        QCOMPARE(shown(m, 0, 3), QStringLiteral("60"));
        QCOMPARE(shown(m, 0, 4), QStringLiteral("23"));
        QCOMPARE(shown(m, 0, 5), QStringLiteral("OK"));
        // Large numbers appear with six significant digits: 2500000 becomes 2.5e+06 and 1234567
        // becomes 1.23457e+06.
        QCOMPARE(shown(m, 1, 3), QStringLiteral("2.5e+06"));
        QCOMPARE(shown(m, 1, 4), QStringLiteral("1.23457e+06"));
        QCOMPARE(shown(m, 1, 5), QStringLiteral("NG"));

        QCOMPARE(m.data(m.index(0, 5), Qt::ForegroundRole).value<QColor>(), QColor(Qt::green));
        QCOMPARE(m.data(m.index(1, 5), Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
        // Row 1 is the NG row, so this also shows that the red stays in the result column.
        for (int c = 0; c < 5; ++c) {
            QCOMPARE(m.data(m.index(1, c), Qt::ForegroundRole).value<QColor>(), QColor(Qt::white));
            QCOMPARE(m.data(m.index(1, c), Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
        }
        // The table is for reading only. A row or column past the end and a role the model does
        // not serve each give an invalid QVariant, which a view treats as nothing to show.
        QVERIFY(!(m.flags(m.index(0, 1)) & Qt::ItemIsEditable));
        QVERIFY(!m.data(m.index(2, 0)).isValid());
        QVERIFY(!m.data(m.index(0, 6)).isValid());
        QVERIFY(!m.data(m.index(0, 0), Qt::ToolTipRole).isValid());

        const QStringList headers{"序号", "检测工具", "下限", "上限", "检测值", "结果"};
        for (int c = 0; c < 6; ++c)
            QCOMPARE(m.headerData(c, Qt::Horizontal).toString(), headers[c]);
        QVERIFY(!m.headerData(6, Qt::Horizontal).isValid());
        // The vertical header returns the section number itself. Qt's default would count from 1
        // and give 4 here.
        QCOMPARE(m.headerData(3, Qt::Vertical).toInt(), 3);

        // A group without regions empties the table.
        form.setRows({});
        QCOMPARE(m.rowCount(), 0);
    }

    void reportColumnsShareTheWidth()
    {
        CameraReportForm form;
        form.resize(600, 300);
        form.show();
        // The column widths are checked only once the window is on screen, when the resize has
        // reached the table.
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // Six equal shares of 600 pixels make 100 each. The sixth column is not measured, because
        // it stretches over whatever is left.
        for (int c = 0; c < 5; ++c)
            QCOMPARE(form.tableView->columnWidth(c), 100);
        QVERIFY(form.tableView->horizontalHeader()->stretchLastSection());
        QCOMPARE(form.tableView->verticalHeader()->isVisible(), false);
        QCOMPARE(form.tableView->selectionMode(), QAbstractItemView::NoSelection);
    }

    // ---- title bars ----

    void runStatusText_data()
    {
        QTest::addColumn<int>("machineType");
        QTest::addColumn<int>("run");
        QTest::addColumn<int>("detect");
        QTest::addColumn<int>("group");
        // A row with -1 starts no timer, so its countdown value goes unused.
        QTest::addColumn<int>("runningGroup");  // -1 no delay running
        QTest::addColumn<float>("countdown");
        QTest::addColumn<QString>("colour");
        QTest::addColumn<QString>("text");
        // The run state comes before the detect state: 2 always reads as sampling and 3 as
        // stopped, whatever the detect column holds. Only run state 1 lets the detect state choose
        // the text.
        QTest::newRow("re-sampling, cyan") << 0 << 2 << 3 << 0 << -1 << 0.0f << "#00ffff" << "1号相机 成品 取样中";
        QTest::newRow("stopped, red") << 0 << 3 << 1 << 1 << -1 << 0.0f << "#FF0000" << "1号相机 模腔 停止中";
        QTest::newRow("delay running") << 0 << 1 << 1 << 0 << -1 << 0.0f << "#00FF00" << "1号相机 成品 检测中";
        QTest::newRow("evaluated") << 0 << 1 << 2 << 0 << -1 << 0.0f << "#00FF00" << "1号相机 成品 检测完";
        QTest::newRow("waiting") << 0 << 1 << 3 << 1 << -1 << 0.0f << "#00FF00" << "1号相机 模腔 等待中";
        // An unknown detect state leaves its part empty but keeps the blank in front of it, so the
        // text ends in a space.
        QTest::newRow("unknown detect state") << 0 << 1 << 0 << 0 << -1 << 0.0f << "#00FF00" << "1号相机 成品 ";
        // The standard machine names only groups 0 and 1. Group 2 gets an empty name, which leaves
        // two blanks in a row.
        QTest::newRow("standard machine, group 2") << 0 << 1 << 3 << 2 << -1 << 0.0f << "#00FF00" << "1号相机  等待中";
        // Machine types 1 and 2 put a side in front of the name: groups 0 and 1 are left product
        // and left cavity, 2 and 3 the right ones.
        QTest::newRow("two-colour, group 3") << 1 << 1 << 3 << 3 << -1 << 0.0f << "#00FF00" << "1号相机 右模腔 等待中";
        QTest::newRow("turntable, group 0") << 2 << 1 << 3 << 0 << -1 << 0.0f << "#00FF00" << "1号相机 左成品 等待中";
        QTest::newRow("two-colour, group 1") << 1 << 3 << 3 << 1 << -1 << 0.0f << "#FF0000" << "1号相机 左模腔 停止中";
        QTest::newRow("two-colour, group 2") << 1 << 1 << 3 << 2 << -1 << 0.0f << "#00FF00" << "1号相机 右成品 等待中";
        // The number has at most one decimal and no trailing zero: 1.5 stays 1.5, 10 shows as "10"
        // and 12.34 as "12.3".
        QTest::newRow("countdown 1.5 s") << 0 << 1 << 1 << 1 << 1 << 1.5f << "#00FF00" << "1号相机 模腔 检测中 1.5";
        QTest::newRow("countdown 10 s") << 0 << 1 << 1 << 0 << 0 << 10.0f << "#00FF00" << "1号相机 成品 检测中 10";
        QTest::newRow("countdown 12.34 s") << 0 << 1 << 1 << 0 << 0 << 12.34f << "#00FF00" << "1号相机 成品 检测中 12.3";
        QTest::newRow("countdown 0.1 s") << 0 << 1 << 1 << 0 << 0 << 0.1f << "#00FF00" << "1号相机 成品 检测中 0.1";
        // A rest this small shows neither a number nor the blank before it, so the text equals
        // that of the row without a timer.
        QTest::newRow("countdown 0.02 s: none") << 0 << 1 << 1 << 0 << 0 << 0.02f << "#00FF00" << "1号相机 成品 检测中";
    }

    void runStatusText()
    {
        QFETCH(int, machineType);
        QFETCH(int, run);
        QFETCH(int, detect);
        QFETCH(int, group);
        QFETCH(int, runningGroup);
        QFETCH(float, countdown);
        QFETCH(QString, colour);
        QFETCH(QString, text);
        params.machineType = machineType;
        state.run = run;
        state.detect = detect;
        state.current = group;
        if (runningGroup >= 0) {
            state.delayRunning[runningGroup] = true;
            state.countdown[runningGroup] = countdown;
        }
        // A stopped timer's value is not shown.
        state.countdown[3] = 7.5f;
        CameraWgt_DataWidget_Title_Normal *title = normalTitle();
        // The labels change only on refresh(); setting the state alone repaints nothing.
        title->refresh();
        QCOMPARE(title->runStatusLabel->text(), QStringLiteral("<font style='color:%1;'>%2</font>").arg(colour, text));
        // The picture title shows the same status.
        auto *setRoi = grid->panel(0)->showSetRoiTitle();
        setRoi->refresh();
        QCOMPARE(setRoi->runStatusLabel->text(), title->runStatusLabel->text());
    }

    void firstRunningDelayCounts()
    {
        // Groups 1 and 2 both run and the lower index wins, so 2.5 is shown and not 4.0. The name
        // still comes from the current group 0: the countdown need not belong to the group named.
        state.delayRunning[1] = true;
        state.countdown[1] = 2.5f;
        state.delayRunning[2] = true;
        state.countdown[2] = 4.0f;
        CameraWgt_DataWidget_Title_Normal *title = normalTitle(1);
        title->refresh();
        QCOMPARE(title->runStatusLabel->text(), QStringLiteral("<font style='color:#00FF00;'>2号相机 成品 等待中 2.5</font>"));
        // Groups beyond the groups in use are not looked at.
        g_detectGroupCount = 2;
        // Group 2 is still running with 4.0 s left but now lies past the two groups in use, and
        // group 1 has stopped, so no number remains.
        state.delayRunning[1] = false;
        title->refresh();
        QCOMPARE(title->runStatusLabel->text(), QStringLiteral("<font style='color:#00FF00;'>2号相机 成品 等待中</font>"));
    }

    void counterText()
    {
        CammerWidget *view = grid->panel(1)->cammerWidget;
        // The frame rate comes from the panel's own view, while the NG and total counts come from
        // the shared state by camera index. The 99 set for camera 0 below must not appear in
        // camera 1's title.
        view->framesPerSecond = 12;
        state.ng[1] = 3;
        state.total[1] = 40;
        state.ng[0] = 99;
        CameraWgt_DataWidget_Title_Normal *title = normalTitle(1);
        title->refresh();
        QCOMPARE(title->counterLabel->text(),
                 QStringLiteral("<font style='color:#ffffff;'>帧率 </font><font style='color:#00ffff;'>12</font> "
                                "<font style='color:#ffffff;'>NG数 </font><font style='color:#00ffff;'>3</font> "
                                "<font style='color:#ffffff;'>总数 </font><font style='color:#00ffff;'>40</font> "));
    }

    void resultFieldSwitchesOnlyOnAChange()
    {
        CameraWgt_DataWidget_Title_Normal *title = normalTitle();
        QLabel *field = title->resultLabel;
        QCOMPARE(field->objectName(), QStringLiteral("_lab_result"));
        QCOMPARE(field->text(), QString());
        // The property remembers the last verdict shown. It starts as false while the view starts
        // OK, so the first refresh finds a difference and fills the field.
        QCOMPARE(field->property("isok").toBool(), false);
        CammerWidget *view = grid->panel(0)->cammerWidget;
        QVERIFY(view->cameraOk);

        // The view starts OK: the first refresh shows it.
        title->refresh();
        QCOMPARE(field->text(), QStringLiteral("OK"));
        QVERIFY(field->styleSheet().contains(QStringLiteral("background-color:#4CAF50")));
        QCOMPARE(field->property("isok").toBool(), true);

        // Unchanged verdict: the field is left alone.
        field->setText(QStringLiteral("kept"));
        title->refresh();
        QCOMPARE(field->text(), QStringLiteral("kept"));

        view->cameraOk = false;
        title->refresh();
        QCOMPARE(field->text(), QStringLiteral("NG"));
        QCOMPARE(field->styleSheet(),
                 QStringLiteral("QLabel#_lab_result{color:white;background-color:#F44336;font-size:45px;text-align:center;}"));
        QCOMPARE(field->property("isok").toBool(), false);
        field->setText(QStringLiteral("kept"));
        title->refresh();
        QCOMPARE(field->text(), QStringLiteral("kept"));

        view->cameraOk = true;
        title->refresh();
        QCOMPARE(field->text(), QStringLiteral("OK"));
        QCOMPARE(field->styleSheet(),
                 QStringLiteral("QLabel#_lab_result{color:white;background-color:#4CAF50;font-size:45px;text-align:center;}"));
    }

    void resultFieldOfAViewNgBeforeTheFirstRefresh()
    {
        // A panel hidden while its camera went NG is refreshed only later.
        grid->panel(1)->cammerWidget->cameraOk = false;
        // Here the property already reads false, the same as the NG verdict, while the field is
        // still empty. Comparing the two alone would leave it blank, so the first refresh has to
        // write the field in any case.
        CameraWgt_DataWidget_Title_Normal *title = normalTitle(1);
        title->refresh();
        QCOMPARE(title->resultLabel->text(), QStringLiteral("NG"));
        QVERIFY(title->resultLabel->styleSheet().contains(QStringLiteral("background-color:#F44336")));
        QCOMPARE(title->resultLabel->property("isok").toBool(), false);
    }

    void titleParts()
    {
        CameraWgt_DataWidget_Title_Normal *title = normalTitle(1);
        QCOMPARE(title->height(), 60);
        QCOMPARE(title->cameraLabel->objectName(), QStringLiteral("cameraLabel"));
        QCOMPARE(title->cameraLabel->text(), QStringLiteral("相机2"));
        QCOMPARE(title->cameraButtons->objectName(), QStringLiteral("_pBtnGroup"));
        QCOMPARE(title->runStatusLabel->objectName(), QStringLiteral("_lab_runstatus"));
        QCOMPARE(title->counterLabel->objectName(), QStringLiteral("_lab_detectreport"));
        // The button of the camera on show is disabled and the other one leads away from it.
        QVERIFY(!title->cameraButtons->findChild<QPushButton *>(QStringLiteral("button1"))->isEnabled());
        QVERIFY(title->cameraButtons->findChild<QPushButton *>(QStringLiteral("button0"))->isEnabled());
        QVERIFY(title->styleSheet().endsWith(QStringLiteral("QLabel#_lab_result[isok = false]{color:white;"
                                                            "background-color:#F44336;font-size:45px;text-align:center;}")));
        auto *setRoi = qobject_cast<CameraWgt_DataWidget_Title_SetROI *>(grid->panel(1)->titleStack->widget(1));
        QCOMPARE(setRoi->styleSheet(), QStringLiteral("QWidget{background-color:#353D45;outline:0px;border:none;}"));
    }

    void singleCameraHasNoAllCamerasButton()
    {
        // The old grid goes before the count changes, and the new one is built after it, so no
        // panel lives with a camera count other than its own.
        grid.reset();
        g_cameraCount = 1;
        grid = std::make_unique<CameraWgtBox>(QList<CameraInterface *>{nullptr});
        CameraWgt_DataWidget_Title_Normal *title = normalTitle();
        // The one button left is the camera's own, and it is disabled as there is nothing to
        // switch to.
        QCOMPARE(title->cameraButtons->findChildren<QPushButton *>().size(), 1);
        QVERIFY(!title->cameraButtons->findChild<QPushButton *>(QStringLiteral("button0"))->isEnabled());
    }

    void titleWithoutPanelBuildsNothing()
    {
        QWidget parent;
        // The parent is a plain widget, not a camera panel, so the title makes no labels and its
        // camera index stays -1. refresh() and setCompact() must cope with the null pointers.
        CameraWgt_DataWidget_Title_Normal title(&parent);
        QVERIFY(!title.cameraLabel);
        QVERIFY(!title.resultLabel);
        title.refresh();
        title.setCompact(true);
        QCOMPARE(title.cameraIndex, -1);
    }

    void templateTimeText()
    {
        // The path is relative to the working directory. The call below passes 2, 3 and 12: the
        // first two count from 0 and become "34" in the folder name, while 12 goes into the file
        // name unchanged.
        QDir().mkpath(QStringLiteral("cammer34"));
        QFile file(QStringLiteral("cammer34/template12.bmp"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        // setFileTime() needs an open file. Opening it again for reading only means that no later
        // write can replace the time set here.
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.setFileTime(QDateTime(QDate(2023, 11, 30), QTime(8, 5, 0)), QFileDevice::FileModificationTime));
        file.close();
        updateTemplateTimeText(2, 3, 12);
        QCOMPARE(g_templateTimeText, QStringLiteral("2023-11-30 08.05.00"));
        // There is no such file, so the text must be cleared and not keep the time of the template
        // before.
        updateTemplateTimeText(2, 3, 1);
        QCOMPARE(g_templateTimeText, QString());
    }

    // ---- bottom dock ----

    void cycleSeconds_data()
    {
        // The cycle is kept as a whole number of tenths. The text has one decimal and is padded on
        // the left to four characters; 1234 gives "123.4", which is longer and is not cut.
        QTest::addColumn<int>("tenths");
        QTest::addColumn<QString>("text");
        QTest::newRow("start-up") << 0 << " 0.0";
        QTest::newRow("0.7 s") << 7 << " 0.7";
        QTest::newRow("12.5 s") << 125 << "12.5";
        QTest::newRow("123.4 s") << 1234 << "123.4";
        QTest::newRow("10.0 s") << 100 << "10.0";
    }

    void cycleSeconds()
    {
        QFETCH(int, tenths);
        QFETCH(QString, text);
        QCOMPARE(cycleSecondsText(tenths), text);
        state.cycle = tenths;
        DottomDock_Describe_part1 part;
        QCOMPARE(part.cycleText(), QStringLiteral("周期%1秒").arg(text));
    }

    void dockParts()
    {
        QWidget window;
        // The window owns the dock and deletes it with its parts at the end of the test.
        auto *dock = new DottomDockWidget(&window);
        auto *layout = qobject_cast<QHBoxLayout *>(dock->layout());
        QVERIFY(layout);
        QCOMPARE(layout->spacing(), 1);
        QCOMPARE(layout->count(), 4);
        QCOMPARE(layout->itemAt(0)->widget(), static_cast<QWidget *>(dock->ioLamps));
        QCOMPARE(dock->ioLamps->objectName(), QStringLiteral("IOStatusWidget_2"));
        QVERIFY(layout->itemAt(1)->spacerItem());
        QCOMPARE(layout->itemAt(2)->widget(), static_cast<QWidget *>(dock->describe));
        QCOMPARE(layout->itemAt(2)->alignment(), Qt::Alignment(Qt::AlignCenter));
        QCOMPARE(dock->describe->minimumWidth(), 500);
        // The last item is as wide as the side menu, 165 pixels.
        QCOMPARE(layout->itemAt(3)->widget()->width(), 165);
        // The repaint ticker finds the text block by its name.
        auto *part = window.findChild<QWidget *>(QStringLiteral("DottomDock_Describe_part1"));
        QCOMPARE(part, static_cast<QWidget *>(dock->describe->part1));
        QCOMPARE(part->height(), 60);
    }

    void outputChangeRepaintsTheLampsAtOnce()
    {
        // Idle level 0: an active output reads level 1.
        TestSupport::writeSiteSettings("{\"serialPort\": \"/nonexistent/ttyIO\"}");
        // The port name does not exist, so opening it logs a warning. It has to be announced
        // before the port is built, and the test fails if the warning does not come.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("cannot open serial port"));
        ControlPort port;
        // The port is set while the dock is built, so that the lamps can connect to it, and taken
        // away again while the pending events run.
        g_controlPort = &port;
        DottomDockWidget dock;
        g_controlPort = nullptr;
        // Without the lamps' own polling only the signal can repaint them.
        for (QTimer *timer : dock.ioLamps->findChildren<QTimer *>())
            timer->stop();
        QCoreApplication::processEvents();
        // Taken as the reference after the queue has been emptied, so a difference later on can
        // only come from the output change below.
        const bool before = dock.ioLamps->outputLamps[2]->on;
        g_controlPort = &port;
        port.SetOutput(2, true);
        port.ApplyOutputs();
        QCOMPARE(dock.ioLamps->outputLamps[2]->on, before);  // queued
        QCoreApplication::processEvents();
        // The lamp must match the level the port reports, and the next check makes sure that this
        // level really is a new one.
        QCOMPARE(dock.ioLamps->outputLamps[2]->on, port.GetIO(true, 2));
        QVERIFY(dock.ioLamps->outputLamps[2]->on != before);
        g_controlPort = nullptr;
    }

    // ---- side menu ----

    void menuButtons_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("signal");
        // -1 marks a signal without an argument. The two capture buttons share one signal and
        // differ only in its value: 1 for the cavity, 0 for the product.
        QTest::addColumn<int>("argument");
        QTest::newRow("start/stop") << "pBtnStartStop" << "停止检测" << SIGNAL(startStopClicked()) << -1;
        QTest::newRow("settings") << "pBtnSetSystem" << "系统参数" << SIGNAL(systemParaClicked()) << -1;
        QTest::newRow("re-sampling") << "pBtnRetrain" << "重新取样" << SIGNAL(reTrainClicked()) << -1;
        QTest::newRow("area adjusting") << "pBtnSetROI" << "区域设置" << SIGNAL(adjustAreaClicked()) << -1;
        QTest::newRow("statistics") << "pBtnStatistics" << "生产统计" << SIGNAL(statisticsClicked()) << -1;
        QTest::newRow("temperature chart") << "pBtnTemperatureChart" << "温度波形图" << SIGNAL(temperatureChartClicked()) << -1;
        QTest::newRow("cavity capture") << "pBtnCavityManual" << "模腔手动抓拍" << SIGNAL(manualTrigClicked(int)) << 1;
        QTest::newRow("product capture") << "pBtnProductManual" << "成品手动抓拍" << SIGNAL(manualTrigClicked(int)) << 0;
    }

    void menuButtons()
    {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QString, signal);
        QFETCH(int, argument);
        MenuBtnWidget menu;
        QCOMPARE(menu.width(), 165);
        auto *page = menu.findChild<Main_MenuBtnWidget *>(QStringLiteral("_Main_MenuBtn"));
        QVERIFY(page);
        auto *button = page->findChild<QPushButton *>(name);
        QVERIFY(button);
        QCOMPARE(button->text(), caption);
        QCOMPARE(button->minimumHeight(), 72);
        // Every press reaches exactly its own signal.
        QList<QSignalSpy *> spies;
        // Eight buttons share these seven signals. A spy on each of them shows that a press sends
        // its own signal once and none of the others.
        const QStringList all{SIGNAL(startStopClicked()),  SIGNAL(systemParaClicked()),
                              SIGNAL(reTrainClicked()),    SIGNAL(adjustAreaClicked()),
                              SIGNAL(statisticsClicked()), SIGNAL(temperatureChartClicked()),
                              SIGNAL(manualTrigClicked(int))};
        for (const QString &s : all)
            spies << new QSignalSpy(page, s.toLatin1().constData());
        QTest::mouseClick(button, Qt::LeftButton);
        for (int i = 0; i < all.size(); ++i) {
            QCOMPARE(spies[i]->count(), all[i] == signal ? 1 : 0);
            if (all[i] == signal && argument >= 0)
                QCOMPARE(spies[i]->at(0).at(0).toInt(), argument);
        }
        qDeleteAll(spies);
    }

    void menuColumnOrder()
    {
        Main_MenuBtnWidget page;
        QStringList names;
        auto *layout = page.layout();
        // Spacers have no widget and are left out of the names, so the list gives the order of the
        // visible parts only.
        for (int i = 0; i < layout->count(); ++i)
            if (QWidget *w = layout->itemAt(i)->widget())
                names << w->objectName();
        QCOMPARE(names, (QStringList{"pBtnLogo", "pBtnStartStop", "pBtnSetSystem", "pBtnRetrain", "pBtnSetROI",
                                     "pBtnStatistics", "pBtnTemperatureChart", "pBtnCavityManual",
                                     "pBtnProductManual"}));
        QVERIFY(layout->itemAt(layout->count() - 1)->spacerItem());
        QCOMPARE(page.logoButton->height(), 80);
    }

    void startStopCaptionFollowsThePress()
    {
        // Run state 3 means stopped. It is set before the page is built because the button takes
        // its first caption from it.
        state.run = 3;
        Main_MenuBtnWidget page;
        QCOMPARE(page.startStopButton->text(), QStringLiteral("开始检测"));
        QCOMPARE(page.startStopButton->property("is_running").toBool(), false);
        // The slot the main window connects changes the run state.
        connect(&page, &Main_MenuBtnWidget::startStopClicked, this, [this] { state.run = state.run == 3 ? 1 : 3; });
        // The press first runs the connected slot, which turns 3 into 1, and the caption is then
        // read from the new state. Setting the caption before the signal would show the old state.
        QTest::mouseClick(page.startStopButton, Qt::LeftButton);
        QCOMPARE(page.startStopButton->text(), QStringLiteral("停止检测"));
        QCOMPARE(page.startStopButton->property("is_running").toBool(), true);
        // An NG stop elsewhere does not change the caption ...
        state.run = 3;
        QCoreApplication::processEvents();
        QCOMPARE(page.startStopButton->text(), QStringLiteral("停止检测"));
        // ... the next press does (the slot starts detection again).
        QTest::mouseClick(page.startStopButton, Qt::LeftButton);
        QCOMPARE(state.run, 1);
        QCOMPARE(page.startStopButton->text(), QStringLiteral("停止检测"));
        // This press turns 1 back into 3, so the caption offers the start again.
        QTest::mouseClick(page.startStopButton, Qt::LeftButton);
        QCOMPARE(page.startStopButton->text(), QStringLiteral("开始检测"));
        QCOMPARE(page.startStopButton->property("is_running").toBool(), false);
    }

    void menuPagesFollowTheShowMode()
    {
        MenuBtnWidget menu;
        QWidget *panel = new QWidget;
        // Without an editing panel there is no second page, so the request leaves the buttons on
        // show.
        menu.SetShowMode(2);
        QCOMPARE(menu.pages->currentIndex(), 0);  // no editing panel yet
        // The panel is made without a parent. The page stack takes it over as page 1 and deletes
        // it along with the menu.
        menu.setEditPanel(panel);
        QCOMPARE(panel->objectName(), QStringLiteral("_DrawROI_MenuBtn"));
        QCOMPARE(menu.pages->indexOf(panel), 1);
        menu.SetShowMode(2);
        QCOMPARE(menu.pages->currentWidget(), panel);
        menu.SetShowMode(1);
        QCOMPARE(menu.pages->currentWidget(), panel);
        menu.SetShowMode(0);
        QCOMPARE(menu.pages->currentIndex(), 0);
        // The step through mode 0 put the buttons back, so this shows that mode 3 really switches
        // to the panel.
        menu.SetShowMode(3);
        QCOMPARE(menu.pages->currentWidget(), panel);
        menu.SetShowMode(9);
        QCOMPARE(menu.pages->currentWidget(), panel);
    }

    void logoFromTheProgramFolder()
    {
        {
            // Without a logo file the button keeps a null icon. The block destroys this menu
            // before the file is written, and the second menu is built only once the file exists.
            MenuBtnWidget menu;
            menu.show();
            QVERIFY(QTest::qWaitForWindowExposed(&menu));
            QVERIFY(menu.mainButtons->logoButton->icon().isNull());
        }
        QDir().mkpath(QStringLiteral("logo"));
        QImage logo(40, 20, QImage::Format_RGB32);
        logo.fill(Qt::yellow);
        QVERIFY(logo.save(QStringLiteral("logo/logo.png")));
        MenuBtnWidget menu;
        menu.show();
        // The button has its final size only when shown, and the icon is fitted to that size. The
        // 40 x 20 picture is made to fill the whole button, whatever its proportions.
        QVERIFY(QTest::qWaitForWindowExposed(&menu));
        QPushButton *button = menu.mainButtons->logoButton;
        QVERIFY(!button->icon().isNull());
        QCOMPARE(button->iconSize(), button->size());
        QCOMPARE(button->icon().availableSizes().value(0), button->size());
        // Removed so that another run in the same folder finds no logo in its first half.
        QFile::remove(QStringLiteral("logo/logo.png"));
    }
};

// Supplies main() for the test program. The moc file is included after it because a class with
// Q_OBJECT in a .cpp file needs its generated code in the same translation unit.
RUVO_TEST_MAIN(PanelWidgetsTest)
#include "test_panelwidgets.moc"
