// The temperature plot and its dialog offscreen: placeholder and live
// graphs, colours and names, filters, the history search, the recording
// interval saved to PARAM.db and the export boxes.
#include "tests/common/testsupport.h"

#include "app/appglobals.h"
#include "app/messagetable.h"
#include "app/params/parametermanager.h"
#include "records/mcustomplot.h"
#include "records/temperaturechartdata.h"
#include "records/temperaturechartwidget.h"
#include "uikit/buttons.h"
#include "uikit/calendar.h"
#include "uikit/edit.h"
#include "uikit/keypads.h"
#include "uikit/messagebox.h"

#include <QAbstractButton>
#include <QLabel>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlQuery>
#include <qcustomplot.h>

#include <limits>
#include <memory>

// The tests work on the one shared TemperatureChartData: they put series into it, call the plot's
// timer slot by hand and read back the graphs. No message box opens, because a runner set in
// initTestCase() notes the texts in boxTexts instead. init() clears what a test may have left in
// the shared object.
class ChartTest : public QObject
{
    Q_OBJECT

    TemperatureChartData *data = nullptr;
    QStringList boxTexts;

    // Both containers are changed under one lock. newPoints is emptied too, or the next live tick
    // would deliver points of a series that has just been replaced.
    void setToday(const QMap<QString, QList<QPointF>> &series)
    {
        QMutexLocker lock(&data->seriesMutex);
        data->todaySeries = series;
        data->newPoints.clear();
    }

    // A live point belongs in both places: todaySeries is what a rebuild draws from, newPoints
    // what the next tick picks up.
    void addLivePoint(const QString &key, QPointF p)
    {
        QMutexLocker lock(&data->seriesMutex);
        data->todaySeries[key].append(p);
        data->newPoints[key].append(p);
    }

    // Points one second apart with rising values: line(100, 3) gives (100, 40), (101, 41), (102,
    // 42).
    static QList<QPointF> line(double t0, int n)
    {
        QList<QPointF> points;
        for (int i = 0; i < n; ++i)
            points << QPointF(t0 + i, 40 + i);
        return points;
    }

private slots:
    void initTestCase()
    {
        loadMessageTable();
        g_languageIndex = 0;
        // The tests save the recording interval, so they run on copies of the databases.
        QVERIFY(TestSupport::copyFactoryDatabases());
        ParameterManager::instance()->loadParams();
        g_liveParams = ParameterManager::instance()->liveParams;
        // These counts fix the length of the choice lists checked in dialogBoxes().
        g_cameraCount = 3;
        g_detectGroupCount = 4;
        data = TemperatureChartData::instance();
        data->start();
        // Loading of today's series has to be over before the tests put their own series in its
        // place.
        QTRY_VERIFY(data->todayLoaded.load());
        // Takes the place of running the box and answers 1 for it. The texts of the two box kinds
        // named here are kept for the checks; another kind would be answered without a trace.
        TemperatureChartWidget::setBoxRunner([this](QDialog *box) {
            if (auto *t = qobject_cast<tipbox *>(box))
                boxTexts << t->text();
            else if (auto *w = qobject_cast<Warnbox *>(box))
                boxTexts << w->text();
            return 1;
        });
    }

    void cleanupTestCase()
    {
        // A search may still be running. It is waited for, and the runner, which captures this
        // object, is taken out before the object goes.
        data->waitForHistory();
        TemperatureChartWidget::setBoxRunner({});
        TemperatureChartWidget::setFolderChooser({});
    }

    void init()
    {
        boxTexts.clear();
        data->temperatureMode = 0;
        data->exportBusy = false;
        setToday({});
    }

    void placeholderThenFirstLivePoint()
    {
        mCustomPlot plot;
        plot.clearGraphs();
        // Without a series the plot still gets one graph, the placeholder named below. hasSeries
        // is what tells it from a real one, since the graph count is 1 in both cases.
        plot.rebuildGraphs();
        plot.updateLegend();
        QCOMPARE(plot.plot->graphCount(), 1);
        QCOMPARE(plot.plot->graph(0)->name(), QStringLiteral("相机:0_没有检测_区域:0"));
        QVERIFY(!plot.plot->legend->visible());
        QVERIFY(!plot.hasSeries);

        const double now = QDateTime::currentSecsSinceEpoch();
        addLivePoint(QStringLiteral("C:0_D:0_F:0"), QPointF(now, 55.5));
        // The first live point takes the placeholder's place, so the count stays at 1. Its key
        // C:0_D:0_F:0 counts from 0, while the caption shows camera 1 and region 1.
        plot.realTimeDataSlot();
        QCOMPARE(plot.plot->graphCount(), 1);
        QCOMPARE(plot.plot->graph(0)->name(), QStringLiteral("相机:1_成品检测_区域:1"));
        QCOMPARE(plot.plot->graph(0)->pen().color(), QColor(255, 0, 0));
        QCOMPARE(plot.plot->graph(0)->dataCount(), 1);
        QVERIFY(plot.plot->legend->visible());
        QCOMPARE(plot.seriesIndex.value(QStringLiteral("C:0_D:0_F:0")), 0);
        // Taken once: the next tick adds nothing new.
        plot.realTimeDataSlot();
        QCOMPARE(plot.plot->graph(0)->dataCount(), 1);

        // A later point of the same key goes to the same graph; a new key
        // gets the next colour.
        addLivePoint(QStringLiteral("C:0_D:0_F:0"), QPointF(now + 1, 56));
        addLivePoint(QStringLiteral("C:1_D:1_F:2"), QPointF(now + 1, 60));
        plot.realTimeDataSlot();
        QCOMPARE(plot.plot->graphCount(), 2);
        QCOMPARE(plot.plot->graph(0)->dataCount(), 2);
        QCOMPARE(plot.plot->graph(1)->pen().color(), QColor(0, 255, 0));
        QCOMPARE(plot.plot->graph(1)->name(), QStringLiteral("相机:2_模腔检测_区域:3"));
        // Live graphs wait for the next load before the label works on them.
        QVERIFY(plot.visibleGraphs.isEmpty());
    }

    void tableColours_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QColor>("colour");
        // The order counts: a series gets the colour at its own position, and the eleventh finds
        // no entry.
        const QList<QColor> table = {{255, 0, 0},   {0, 255, 0},  {0, 0, 255},   {255, 255, 0}, {255, 0, 255},
                                     {0, 255, 255}, {255, 69, 0}, {128, 0, 128}, {165, 42, 42}, {255, 128, 193}};
        for (int i = 0; i < table.size(); ++i)
            QTest::addRow("%d", i) << i << table[i];
    }
    void tableColours()
    {
        QFETCH(int, index);
        QFETCH(QColor, colour);
        QCOMPARE(seriesColor(index), colour);
    }

    void eleventhSeriesIsRandom()
    {
        QSet<QRgb> seen;
        // Index 10 is the first past the ten fixed colours. The colour must be opaque with each
        // channel below 255, and twenty draws must not all agree, which a fixed fallback colour
        // would fail.
        for (int i = 0; i < 20; ++i) {
            const QColor c = seriesColor(10);
            QCOMPARE(c.alpha(), 255);
            QVERIFY(c.red() < 255 && c.green() < 255 && c.blue() < 255);
            seen.insert(c.rgb());
        }
        QVERIFY(seen.size() > 1);

        // Loaded in key order, eleven series give the table then a random one.
        QMap<QString, QList<QPointF>> series;
        // The region number is padded to two digits because the keys sort as text. Unpadded, 10
        // would come before 2, and graph 9, checked below for the last table colour, would be a
        // different series.
        for (int r = 0; r < 11; ++r)
            series.insert(QStringLiteral("C:0_D:0_F:%1").arg(r, 2, 10, QLatin1Char('0')), line(1000 + r, 3));
        setToday(series);
        mCustomPlot plot;
        plot.clearGraphs();
        plot.rebuildGraphs();
        QCOMPARE(plot.plot->graphCount(), 11);
        QCOMPARE(plot.plot->graph(9)->pen().color(), QColor(255, 128, 193));
        QCOMPARE(plot.visibleGraphs.size(), 11);
        QVERIFY(plot.hasSeries);
    }

    void names_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("name");
        // D:0 is the finished part and D:3 a cavity check. Camera and region are shown one higher
        // than in the key: C:1 and F:12 become 2 and 13.
        QTest::newRow("finished part") << "C:1_D:0_F:12" << "相机:2_成品检测_区域:13";
        QTest::newRow("cavity") << "C:0_D:3_F:0" << "相机:1_模腔检测_区域:1";
    }
    void names()
    {
        QFETCH(QString, key);
        QFETCH(QString, name);
        QCOMPARE(seriesName(key), name);
    }

    void filters_data()
    {
        QTest::addColumn<int>("camera");
        QTest::addColumn<int>("group");
        QTest::addColumn<int>("region");
        QTest::addColumn<QStringList>("visible");
        // -1 leaves a criterion open; other values count from 0 as in the keys. The expected keys
        // stand in text order, so F:12 comes before F:2.
        QTest::newRow("all") << -1 << -1 << -1 << QStringList{"C:0_D:1_F:0", "C:1_D:0_F:12", "C:1_D:0_F:2"};
        QTest::newRow("region 12") << -1 << -1 << 12 << QStringList{"C:1_D:0_F:12"};
        QTest::newRow("camera 1") << 1 << -1 << -1 << QStringList{"C:1_D:0_F:12", "C:1_D:0_F:2"};
        QTest::newRow("group 1") << -1 << 1 << -1 << QStringList{"C:0_D:1_F:0"};
        QTest::newRow("none") << 2 << -1 << -1 << QStringList{};
    }
    void filters()
    {
        QFETCH(int, camera);
        QFETCH(int, group);
        QFETCH(int, region);
        QFETCH(QStringList, visible);
        setToday({{"C:1_D:0_F:12", line(100, 2)}, {"C:1_D:0_F:2", line(100, 2)}, {"C:0_D:1_F:0", line(100, 2)}});
        mCustomPlot plot;
        plot.rebuildGraphs();
        ChartQuery f;
        // The three criteria apply together, and a filter that fits no series, as in the last row,
        // leaves the graphs in place but hidden.
        f.camera = camera;
        f.group = group;
        f.region = region;
        plot.setFilter(f);
        plot.applyFilter();
        QStringList shown;
        for (auto it = plot.seriesIndex.cbegin(); it != plot.seriesIndex.cend(); ++it) {
            // Visibility is kept twice, in the graph and in visibleGraphs, and the two must agree
            // for hidden graphs as well.
            QCOMPARE(plot.plot->graph(it.value())->visible(), plot.visibleGraphs.contains(it.value()));
            if (plot.plot->graph(it.value())->visible())
                shown << it.key();
        }
        QCOMPARE(shown, visible);
    }

    void realTimeButtonTwiceReloads()
    {
        setToday({{"C:0_D:0_F:0", line(100, 3)}});
        mCustomPlot plot;
        plot.rebuildGraphs();
        plot.startLiveTimer();
        // The first press pauses: mode 1, the timer stopped and the caption changed.
        plot.toggleRealTime();
        QCOMPARE(data->temperatureMode, 1);
        QVERIFY(!plot.realTimeTimer.isActive());
        QCOMPARE(plot.realTimeButton->text(), QStringLiteral("暂停"));
        // A second series arrives during the pause. The two graphs found after the next press show
        // that going live again reloads the data and does not merely restart the timer.
        setToday({{"C:0_D:0_F:0", line(100, 3)}, {"C:0_D:0_F:1", line(100, 4)}});
        plot.toggleRealTime();
        QCOMPARE(data->temperatureMode, 0);
        QVERIFY(plot.realTimeTimer.isActive());
        QCOMPARE(plot.realTimeTimer.interval(), 1000);
        QCOMPARE(plot.plot->graphCount(), 2);
        QCOMPARE(plot.realTimeButton->text(), QStringLiteral("实时"));
    }

    void hideAndShowSelected()
    {
        setToday({{"C:0_D:0_F:0", line(100, 3)}, {"C:0_D:0_F:1", line(100, 3)}});
        mCustomPlot plot;
        plot.rebuildGraphs();
        QCPGraph *g = plot.plot->graph(1);
        // Just the first point is selected. selectedShow() notes the graph's index and widens the
        // selection to its 3 points.
        g->setSelection(QCPDataSelection(QCPDataRange(0, 1)));
        plot.selectedShow();
        QCOMPARE(plot.selectedGraph, 1);
        QCOMPARE(g->selection().dataRange().size(), 3);
        // Hides the graph noted by selectedShow() and no other; showGraph() brings the same one
        // back, so it must still be remembered while hidden.
        plot.hideGraph();
        QVERIFY(!g->visible());
        QVERIFY(plot.plot->graph(0)->visible());
        plot.showGraph();
        QVERIFY(g->visible());
    }

    void dialogBoxes()
    {
        g_screenWidth = 1753;
        g_screenHeight = 1017;
        TemperatureChartWidget page;
        // Wider than the 1753 the dialogs centre on: not past the left edge.
        QCOMPARE(page.pos(), QPoint(0, 33));
        // Each list starts with an entry for no restriction: 3 cameras make 4 entries, 4 groups 5,
        // and ten regions 11. Entry 10 is therefore region 10 as the user counts.
        QCOMPARE(page.cameraBox->count(), 4);
        QCOMPARE(page.groupBox->count(), 5);
        QCOMPARE(page.regionBox->count(), 11);
        QCOMPARE(page.cameraBox->itemText(0), QStringLiteral("全部"));
        QCOMPARE(page.regionBox->itemText(10), messageText(MSG_ROI_NO_N).arg(10));
    }

    void filterInHistoryModeWaits()
    {
        setToday({{"C:0_D:0_F:0", line(100, 2)}, {"C:1_D:0_F:0", line(100, 2)}});
        TemperatureChartWidget page;
        page.startRealTime();
        // In history mode a new choice must not touch the plot; the filter stays at -1 and both
        // graphs remain until a search is made.
        data->temperatureMode = 2;
        page.cameraBox->setCurrentIndex(2);
        QCOMPARE(page.plot->cameraFilter, -1);
        QCOMPARE(page.plot->visibleGraphs.size(), 2);
        data->temperatureMode = 0;
        // In live mode the choice takes effect at once. List entry 1 is camera 0, since entry 0
        // stands for no restriction.
        page.cameraBox->setCurrentIndex(1);
        QCOMPARE(page.plot->cameraFilter, 0);
        QCOMPARE(page.plot->visibleGraphs, QList<int>{0});
    }

    void minutesSavedAndTimed_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("interval");   // -1: no timer running
        // Minutes x 60000: 45 give 2700000 ms and 100 give 6000000 ms. With 0 the timer must be
        // stopped, even if the row before left it running.
        QTest::newRow("45 minutes") << "45" << 45 << 2700000;
        QTest::newRow("0 minutes, no timer") << "0" << 0 << -1;
        QTest::newRow("100 minutes") << "100" << 100 << 6000000;
    }
    void minutesSavedAndTimed()
    {
        QFETCH(QString, typed);
        QFETCH(int, stored);
        QFETCH(int, interval);
        TemperatureChartWidget page;
        page.minutesEdit->setText(typed);
        page.applyRecordMinutes();
        QCOMPARE(g_liveParams->temperatureRecordMinutes, stored);
        SysParams fresh = *g_liveParams;
        // Starts from a value that cannot have been stored, so the number found afterwards was
        // read from the database and not carried over by the copy.
        fresh.temperatureRecordMinutes = -7;
        loadSysParams(&fresh, QSqlQuery(QSqlDatabase::database(QStringLiteral("dbIn"))));
        QCOMPARE(fresh.temperatureRecordMinutes, stored);
        QCOMPARE(data->regularTimer.isActive(), interval >= 0);
        if (interval >= 0)
            QCOMPARE(data->regularTimer.interval(), interval);
    }

    // Typed on the field's digit pad, the minutes stay within 0..100: the
    // field, the live record and the record read back agree.
    void minutesTypedOnThePad_data()
    {
        // The upper limit is 100, and a longer entry ends there instead of being cut to its first
        // digits: 500 gives 100, not 50.
        QTest::addColumn<QString>("keys");
        QTest::addColumn<int>("minutes");
        QTest::newRow("500 stops at 100") << "500" << 100;
        QTest::newRow("2000 stops at 100") << "2000" << 100;
        QTest::newRow("75") << "75" << 75;
    }
    void minutesTypedOnThePad()
    {
        QFETCH(QString, keys);
        QFETCH(int, minutes);
        TemperatureChartWidget page;
        NumberKeyPad pad;
        pad.edit = page.minutesEdit;
        // The field already shows the present minutes. With firstKey set, the first digit replaces
        // that text instead of being added to it.
        pad.firstKey = true;
        for (QChar k : keys)
            QTest::mouseClick(pad.buttonGroup->button(k.digitValue()), Qt::LeftButton);
        page.applyRecordMinutes();
        QCOMPARE(page.minutesEdit->text(), QString::number(minutes));
        QCOMPARE(g_liveParams->temperatureRecordMinutes, minutes);
        SysParams fresh = *g_liveParams;
        fresh.temperatureRecordMinutes = -7;
        loadSysParams(&fresh, QSqlQuery(QSqlDatabase::database(QStringLiteral("dbIn"))));
        QCOMPARE(fresh.temperatureRecordMinutes, minutes);
    }

    // A stored interval beyond the field's range (a damaged PARAM.db) must
    // not wrap minutes x 60000 into a negative or tiny timer.
    void hugeStoredIntervalIsCapped()
    {
        // 40000 minutes are 2400000000 ms, more than the 2147483647 an int can hold, so the
        // largest int is expected.
        data->setRegularInterval(40000);
        QVERIFY(data->regularTimer.isActive());
        QCOMPARE(data->regularTimer.interval(), std::numeric_limits<int>::max());
        // An ordinary value afterwards gives 30 x 60000 = 1800000 again; the cap leaves nothing
        // behind.
        data->setRegularInterval(30);
        QCOMPARE(data->regularTimer.interval(), 1800000);
    }

    void emptyMinutesKeepsInterval()
    {
        g_liveParams->temperatureRecordMinutes = 30;
        TemperatureChartWidget page;
        // An empty field must not be read as 0, which would switch the recording off. The old
        // value stays and is written back into the field.
        page.minutesEdit->clear();
        page.applyRecordMinutes();
        QCOMPARE(g_liveParams->temperatureRecordMinutes, 30);
        QCOMPARE(page.minutesEdit->text(), QStringLiteral("30"));
    }

    void searchGoesToHistory()
    {
        TemperatureChartWidget page;
        page.startRealTime();
        QVERIFY(page.plot->realTimeTimer.isActive());
        const QDateTime now = QDateTime::currentDateTime();
        page.rangeField->setStartTime(now.addDays(-1));
        page.rangeField->setEndTime(now);
        // Entry 3 is region 2 in the keys, because entry 0 stands for no restriction. The search
        // hands that number both to the query and to the plot's own filter.
        page.regionBox->setCurrentIndex(3);
        page.search();
        QCOMPARE(data->temperatureMode, 2);
        // The live timer must stop, or its next tick would add today's points to the history
        // graphs.
        QVERIFY(!page.plot->realTimeTimer.isActive());
        QCOMPARE(page.plot->realTimeButton->text(), QStringLiteral("暂停"));
        QVERIFY(!page.plot->realTimeButton->isChecked());
        QCOMPARE(data->query.region, 2);
        QCOMPARE(page.plot->regionFilter, 2);
        // search() returns while the history is still being read. The box is up at this point and
        // closes when the answer arrives, which the next check waits for.
        QVERIFY(page.loadingBox->isVisible());
        // Nothing found still ends in an empty plot and a closed box.
        QTRY_VERIFY(!page.loadingBox->isVisible());
        QCOMPARE(page.plot->plot->graph(0)->name(), QStringLiteral("相机:0_没有检测_区域:0"));
        QVERIFY(boxTexts.isEmpty());
    }

    void searchAndExportRefuseNoRange()
    {
        TemperatureChartWidget page;
        page.rangeField->clearFields();
        // clearFields() is followed by setting both times to invalid values, so the page finds
        // neither a start nor an end.
        page.rangeField->startTime = QDateTime();
        page.rangeField->endTime = QDateTime();
        bool asked = false;
        // Notes whether the page got as far as asking for a folder. The range has to be checked
        // before that.
        TemperatureChartWidget::setFolderChooser([&](QWidget *) { asked = true; return QStringLiteral("/tmp"); });
        page.search();
        QCOMPARE(data->temperatureMode, 0);
        page.exportData();
        QVERIFY(!asked);
        // One text from search() and one from exportData(); both refuse with the same words.
        QCOMPARE(boxTexts, (QStringList{"时间检索不能为空", "时间检索不能为空"}));
        // The chooser holds a reference to the local variable asked, so it is taken out before the
        // function returns.
        TemperatureChartWidget::setFolderChooser({});
    }

    void exportBusyAndNoFolder()
    {
        TemperatureChartWidget page;
        const QDateTime now = QDateTime::currentDateTime();
        page.rangeField->setStartTime(now.addDays(-1));
        page.rangeField->setEndTime(now);
        // Set by hand to look like a running export. The page must refuse before it asks for a
        // folder.
        data->exportBusy = true;
        page.exportData();
        QCOMPARE(boxTexts, QStringList{"上一个导出任务未完成"});
        data->exportBusy = false;
        // An empty path stands for a chooser closed without a choice. exportBusy must stay false
        // then, or each later export would be refused.
        TemperatureChartWidget::setFolderChooser([](QWidget *) { return QString(); });
        page.exportData();
        QCOMPARE(boxTexts.last(), QStringLiteral("请先选择导出路径"));
        QVERIFY(!data->exportBusy);
        TemperatureChartWidget::setFolderChooser({});
    }

    // The page's captions in Chinese as written and in English from the
    // compiled translation; no Chinese caption is left over in English.
    void captionsFollowLanguage_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("axis");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("placeholder");
        QTest::newRow("Chinese") << 0 << "温度波形图" << "温度°C" << "相机:2_成品检测_区域:13" << "相机:0_没有检测_区域:0";
        QTest::newRow("English") << 1 << "Temperature chart" << "Temperature °C" << "Camera:2_Product_Region:13"
                                 << "Camera:0_No detection_Region:0";
    }
    void captionsFollowLanguage()
    {
        QFETCH(int, language);
        QFETCH(QString, title);
        QFETCH(QString, axis);
        QFETCH(QString, name);
        QFETCH(QString, placeholder);
        g_languageIndex = language;
        // Puts the language back even when a failed check leaves the function early; the other
        // tests expect Chinese captions.
        auto restore = qScopeGuard([] { g_languageIndex = 0; });
        // Built after the language is set, because the captions are taken from the page as
        // constructed.
        TemperatureChartWidget page;
        page.startRealTime();
        // The loading box's own button belongs to the message-box kit.
        QStringList captions;
        for (QLabel *label : page.findChildren<QLabel *>())
            captions << label->text();
        for (QAbstractButton *button : page.findChildren<QAbstractButton *>())
            if (!page.loadingBox->isAncestorOf(button))
                captions << button->text();
        // Labels and buttons without text would add nothing to the list shown when a check fails.
        captions.removeAll(QString());
        QVERIFY2(captions.contains(title), qPrintable(captions.join('|')));
        QCOMPARE(page.plot->plot->yAxis->label(), axis);
        QCOMPARE(seriesName(QStringLiteral("C:1_D:0_F:12")), name);
        QCOMPARE(page.plot->plot->graph(0)->name(), placeholder);
        if (language == 1) {
            // Covers the block of common Chinese characters, so one caption left untranslated is
            // enough to fail, and the message names it.
            const QRegularExpression chinese(QStringLiteral("[\\x{4e00}-\\x{9fff}]"));
            for (const QString &caption : captions)
                QVERIFY2(!caption.contains(chinese), qPrintable(caption));
            QCOMPARE(page.loadingBox->text(), QStringLiteral("Loading data"));
        }
    }

    void finishBoxTellsOutcome_data()
    {
        QTest::addColumn<bool>("succeeded");
        QTest::addColumn<QString>("text");
        QTest::newRow("finished") << true << "数据导出完成";
        QTest::newRow("failed") << false << "数据导出失败";
    }
    void finishBoxTellsOutcome()
    {
        QFETCH(bool, succeeded);
        QFETCH(QString, text);
        TemperatureChartWidget page;
        // Sent by hand, so both outcomes are tested without an export being written.
        emit data->exportFinish(succeeded);
        QVERIFY(page.lastFinishBox);
        QCOMPARE(page.lastFinishBox->text(), text);
        QVERIFY(page.lastFinishBox->isVisible());
        // The box must not block the page, as an export can end while the user is working there.
        QVERIFY(!page.lastFinishBox->isModal());
        page.lastFinishBox->close();
        // The pointer becomes null only after the event loop has run, so the check is repeated for
        // a while instead of made once.
        QTRY_VERIFY(!page.lastFinishBox);
    }
};

RUVO_TEST_MAIN(ChartTest)
#include "test_chart.moc"
