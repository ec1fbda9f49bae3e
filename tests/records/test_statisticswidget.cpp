// The statistics dialog drawn offscreen: which half each bin lands in, that a
// single cycle beside a thousand still shows, the totals and the filters.

#include "tests/uikit/modalhelper.h"
#include "tests/common/testsupport.h"

#include "app/appglobals.h"
#include "app/messagetable.h"
#include "app/params/sysparams.h"
#include "records/recordclock.h"
#include "records/statisticswidget.h"
#include "records/temperaturechartdata.h"
#include "uikit/buttons.h"
#include "uikit/calendar.h"
#include "uikit/messagebox.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QtTest>

namespace {

// The three tests exclude each other. The axis grey, 112 in each channel, passes none of them, so
// axes are never taken for bars or numbers.
bool isGreen(QRgb p) { return qGreen(p) > 150 && qRed(p) < 100 && qBlue(p) < 100; }
bool isRed(QRgb p) { return qRed(p) > 150 && qGreen(p) < 100 && qBlue(p) < 100; }
bool isWhite(QRgb p) { return qRed(p) > 160 && qGreen(p) > 160 && qBlue(p) > 160; }

// Separate runs of pixels on row y that satisfy pred.
int runsOnRow(const QImage &img, int y, bool (*pred)(QRgb))
{
    // Counts the changes from a miss to a hit, so a bar several pixels wide counts once. Two bars
    // of one colour that touch would count as one, which is why a gap between them matters.
    int runs = 0;
    bool inside = false;
    for (int x = 0; x < img.width(); ++x) {
        const bool hit = pred(img.pixel(x, y));
        if (hit && !inside)
            ++runs;
        inside = hit;
    }
    return runs;
}

bool anyIn(const QImage &img, const QRect &r, bool (*pred)(QRgb))
{
    // Clipping keeps pixel() within the image. An area wholly outside becomes empty, the loops do
    // not run and the answer is false. QRect's right and bottom are the last pixels inside, hence
    // the <=.
    const QRect area = r.intersected(img.rect());
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (pred(img.pixel(x, y)))
                return true;
    return false;
}

// A histogram on black, so white numbers and the grey axes stand out.
QImage render(Histogram &h)
{
    // The pixel positions in the tests follow from this size: H is 760 and W is 1400, and half the
    // height is 380.
    h.setFixedSize(1400, 760);
    // Without this the widget would not paint its palette's window colour, and the black set below
    // would have no effect.
    h.setAutoFillBackground(true);
    QPalette pal = h.palette();
    pal.setColor(QPalette::Window, Qt::black);
    h.setPalette(pal);
    // This format has full alpha in each pixel, so a pixel can be compared directly with a qRgb()
    // value.
    return h.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

QStringList labels(int n, const QString &prefix)
{
    QStringList out;
    for (int i = 0; i < n; ++i)
        out << QStringLiteral("%1%2").arg(prefix).arg(i);
    return out;
}

} // namespace

// Tests of the Histogram by its pixels and of the StatisticsWidget by its child widgets. The tests
// share one chart data object, created in initTestCase and deleted at the end, so counts, query
// and result mode left by one test are still there in the next; each test sets what it relies on.
class TestStatisticsWidget : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        loadMessageTable();
        g_languageIndex = 0;
        g_screenWidth = 1753;
        g_screenHeight = 1017;
        // Four cameras and two groups decide the lengths of the filter lists checked in
        // comboBoxesFollowCamerasAndGroups.
        g_cameraCount = 4;
        g_detectGroupCount = 2;
        setRecordsClock([] { return QDateTime(QDate(2026, 3, 4), QTime(15, 0)); });
        // Builds the shared object up front, since the tests reach it through
        // g_temperatureChartData.
        TemperatureChartData::instance();
    }
    void cleanupTestCase()
    {
        delete g_temperatureChartData;
        setRecordsClock({});
    }

    void binsSplitIntoHalves_data()
    {
        QTest::addColumn<int>("bins");
        QTest::addColumn<int>("upper");
        QTest::addColumn<int>("lower");
        QTest::newRow("24 hourly bins") << 24 << 12 << 12;
        // The upper half takes half the bins rounded down and the lower half the rest, so 5 gives
        // 2 and 3, and a single bin lands below.
        QTest::newRow("5 bins") << 5 << 2 << 3;
        QTest::newRow("1 bin") << 1 << 0 << 1;
        QTest::newRow("no bins") << 0 << 0 << 0;
    }
    void binsSplitIntoHalves()
    {
        QFETCH(int, bins);
        QFETCH(int, upper);
        QFETCH(int, lower);
        // Each bin gets an OK and an NG count above zero, so each one has to draw a green and a
        // red bar, and the runs of a colour equal the bins of that half.
        const QList<int> ones = QVector<int>(bins, 1).toList();
        const QList<int> twos = QVector<int>(bins, 2).toList();
        Histogram h(nullptr, labels(bins, "s"), labels(bins, "e"), ones, twos);
        QCOMPARE(h.barCount, bins);
        const QImage img = render(h);
        // The axes lie at rows 340 and 720. The rows examined, 335 and 715, are five pixels above
        // them, low enough to cut through the shorter OK bars too.
        const int H = img.height(), W = img.width();
        // Rows inside both halves' bar areas, below the legend.
        QCOMPARE(runsOnRow(img, H / 2 - 45, isGreen), upper);
        QCOMPARE(runsOnRow(img, H / 2 - 45, isRed), upper);
        QCOMPARE(runsOnRow(img, H - 45, isGreen), lower);
        QCOMPARE(runsOnRow(img, H - 45, isRed), lower);
        // The axes are always there.
        const QRgb axis = qRgb(0x70, 0x70, 0x70);
        QCOMPARE(img.pixel(W / 2, (H - 40) / 2 - 20), axis);
        QCOMPARE(img.pixel(W / 2, H - 40), axis);
        QCOMPARE(img.pixel(20, H - 100), axis);
        // The legend's colour swatches too.
        QVERIFY(isGreen(img.pixel(W - 180, 15)));
        QVERIFY(isRed(img.pixel(W - 350, 15)));
    }

    void singleCycleBesideThousandStillShows()
    {
        // Bin 0 (upper half): 1 OK, 0 NG; bin 1 (lower half): 1000 OK.
        Histogram h(nullptr, labels(2, "s"), labels(2, "e"), {1, 1000}, {0, 0});
        // The largest count of both lists sets the scale for both halves.
        QCOMPARE(h.maxCount, 1000);
        const QImage img = render(h);
        // The OK bar lies to the left of the bin's x and the NG bar to the right, so the areas
        // below extend 40 pixels to one side or the other.
        const Histogram::BinPlace small = h.binPlace(0);
        QCOMPARE(small.baseY, img.height() / 2 - 40);
        // One pixel high, right above the axis, with its number over it.
        const QRect barArea(small.x - 40, small.baseY - 2, 40, 2);
        QVERIFY(anyIn(img, barArea, isGreen));
        // Rows 330 to 336 must hold no green, which keeps the small bar to a few pixels at the
        // foot.
        QVERIFY(!anyIn(img, QRect(small.x - 40, small.baseY - 10, 40, 7), isGreen));
        QVERIFY(anyIn(img, QRect(small.x - 40, small.baseY - 22, 40, 20), isWhite));
        // The empty NG bin: no bar, no number.
        QVERIFY(!anyIn(img, QRect(small.x, small.baseY - 40, 40, 39), isRed));
        QVERIFY(!anyIn(img, QRect(small.x, small.baseY - 40, 40, 38), isWhite));
        // The large bin fills its half.
        const Histogram::BinPlace large = h.binPlace(1);
        // The tallest bar is 380 - 120 = 260 pixels. On that scale a count of 1 out of 1000 is
        // 0.26 pixels and would vanish without a minimum height. The two probes below lie three
        // pixels inside and outside the top edge.
        const int full = img.height() / 2 - 120;
        QVERIFY(isGreen(img.pixel(large.x - 20, large.baseY - full + 3)));
        QVERIFY(!isGreen(img.pixel(large.x - 20, large.baseY - full - 3)));
    }

    void noCyclesDrawsNoBars()
    {
        Histogram h(nullptr, labels(3, "s"), labels(3, "e"), {0, 0, 0}, {0, 0, 0});
        // With a largest count of 0 there is nothing to scale by, so this is the edge case for the
        // bar heights.
        QCOMPARE(h.maxCount, 0);
        const QImage img = render(h);
        // The areas start at row 40, below the coloured legend swatches, and end at rows 337 and
        // 717, just above the axes.
        QVERIFY(!anyIn(img, QRect(0, 40, img.width(), img.height() / 2 - 82), isGreen));
        QVERIFY(!anyIn(img, QRect(0, img.height() / 2 + 40, img.width(), img.height() / 2 - 82), isGreen));
        QVERIFY(!anyIn(img, QRect(0, 40, img.width(), img.height() - 82), isRed));
    }

    // The legend texts fit their 100 px boxes (down to the scale lines' top)
    // in every language: a text cut off by its box would run through the
    // box's outer columns or its last row.
    void legendStaysInItsBoxes_data()
    {
        QTest::addColumn<int>("language");
        QTest::newRow("Chinese") << 0;
        QTest::newRow("English") << 1;
    }
    void legendStaysInItsBoxes()
    {
        QFETCH(int, language);
        g_languageIndex = language;
        // A failed QVERIFY returns from the function at once, so the language is put back by a
        // guard and not by a last line.
        auto restore = qScopeGuard([] { g_languageIndex = 0; });
        // The legend is drawn without bins too, so no other white text gets into the areas
        // examined.
        Histogram h(nullptr, {}, {}, {}, {});
        const QImage img = render(h);
        const int W = img.width();
        // Checks first that there is text in both boxes; otherwise the empty border columns below
        // would prove nothing.
        QVERIFY(anyIn(img, QRect(W - 140, 0, 100, 40), isWhite));
        QVERIFY(anyIn(img, QRect(W - 308, 0, 100, 40), isWhite));
        for (const int left : {W - 140, W - 308}) {
            QVERIFY(!anyIn(img, QRect(left, 0, 1, 40), isWhite));
            QVERIFY(!anyIn(img, QRect(left + 99, 0, 1, 40), isWhite));
            QVERIFY(!anyIn(img, QRect(left, 39, 100, 1), isWhite));
        }
    }

    void setValuesEmitsFinishDraw()
    {
        Histogram h(nullptr, {}, {}, {}, {});
        QSignalSpy spy(&h, &Histogram::finishDraw);
        // The lists differ in length on purpose. The maximum is taken over both, so the 3 of the
        // shorter list wins.
        h.setValues({1, 2}, {3});
        QCOMPARE(spy.count(), 1);
        QCOMPARE(h.barCount, 0);   // no labels yet
        QCOMPARE(h.maxCount, 3);
    }

    void totalsAndRate_data()
    {
        QTest::addColumn<int>("rounds");
        QTest::addColumn<int>("ng");
        QTest::addColumn<double>("rate");
        QTest::addColumn<QString>("shown");
        // The rate is shown with at most two decimals and without trailing zeros: 33.333...
        // becomes 33.33%, 12.5 stays 12.5% and 0 has no decimals.
        QTest::newRow("one third") << 3 << 1 << 100.0 / 3 << "33.33%";
        QTest::newRow("one eighth") << 8 << 1 << 12.5 << "12.5%";
        QTest::newRow("none") << 0 << 0 << 0.0 << "0%";
    }
    void totalsAndRate()
    {
        QFETCH(int, rounds);
        QFETCH(int, ng);
        QFETCH(double, rate);
        QFETCH(QString, shown);
        StatisticsWidget w;
        TemperatureChartData *data = g_temperatureChartData;
        // The totals are set by hand, so the test covers only how changeLeftInfo shows them and
        // needs no query.
        data->roundCount = rounds;
        data->ngRoundCount = ng;
        data->ngRate = rate;
        w.changeLeftInfo();
        QCOMPARE(w.statisticsPage->findChild<QLabel *>("totalCount")->text(), QString::number(rounds));
        QCOMPARE(w.statisticsPage->findChild<QLabel *>("totalNGCount")->text(), QString::number(ng));
        QCOMPARE(w.statisticsPage->findChild<QLabel *>("totalNGRate")->text(), shown);
    }

    void comboBoxesFollowCamerasAndGroups()
    {
        StatisticsWidget w;
        // Wider than the 1753 the dialogs centre on: not past the left edge.
        QCOMPARE(w.pos(), QPoint(0, 33));
        // Each list has one entry in front of the numbered ones: four cameras make 5, two groups 3
        // and ten regions 11. Entry 4 is therefore camera 4.
        QCOMPARE(w.cameraCombo->count(), 5);
        QCOMPARE(w.groupCombo->count(), 3);
        QCOMPARE(w.regionCombo->count(), 11);
        QCOMPARE(w.cameraCombo->itemText(4), messageText(MSG_CAMERA_N).arg(4));
        QCOMPARE(w.groupCombo->itemText(2), messageText(MSG_DETECTION_NO_N).arg(2));
        QCOMPARE(w.regionCombo->itemText(10), messageText(MSG_ROI_NO_N).arg(10));
    }

    void resetToTodayCountsTodaysWindow()
    {
        StatisticsWidget w;
        // Moves the filter away from its first entry, so that the reset has something to undo.
        w.cameraCombo->setCurrentIndex(2);
        w.resetToToday();
        TemperatureChartData *data = g_temperatureChartData;
        QCOMPARE(w.cameraCombo->currentIndex(), 0);
        QCOMPARE(data->resultMode, 0);
        // The first entry means no filter and becomes -1 in the query.
        QCOMPARE(data->query.camera, -1);
        QCOMPARE(data->query.from, QDateTime(QDate(2026, 3, 4), QTime(0, 0)));
        QCOMPARE(data->query.to, QDateTime(QDate(2026, 3, 4), QTime(23, 59, 59, 999)));
        // A whole day gives 24 hourly bins, so bin 15 starts at 15:00.
        QCOMPARE(w.statisticsPage->histogram->barCount, 24);
        QCOMPARE(w.statisticsPage->histogram->startLabels.value(15), QStringLiteral("03-04 15:00:00"));
    }

    void comboChangeRecountsOnlyToday()
    {
        StatisticsWidget w;
        w.resetToToday();
        TemperatureChartData *data = g_temperatureChartData;
        w.cameraCombo->setCurrentIndex(2);
        // Entry 2 is camera index 1, because the query counts cameras from 0 and the first entry
        // is taken by "no filter".
        QCOMPARE(data->query.camera, 1);
        // After a search the filter waits for the next search.
        data->resultMode = 1;
        // In today's mode this entry would have set the group to 0. That the query still holds -1
        // shows the change was not applied.
        w.groupCombo->setCurrentIndex(1);
        QCOMPARE(data->query.group, -1);
        w.closeStatistics();
        QCOMPARE(data->resultMode, 0);
    }

    void searchWithoutWindowWarns()
    {
        StatisticsWidget w;
        w.resetToToday();
        // Two invalid times stand for a range that was not chosen.
        w.rangeField->startTime = QDateTime();
        w.rangeField->endTime = QDateTime();
        QString shown;
        // Has to be registered before search(), which does not return until the warning is closed.
        ModalHelper::whenModal([&shown](QWidget *modal) {
            if (auto *box = qobject_cast<Warnbox *>(modal))
                shown = box->text();
            modal->close();
        });
        w.search();
        QCOMPARE(shown, QStringLiteral("时间检索不能为空"));
        // The refusal comes before the switch to search mode, so the dialog still shows today.
        QCOMPARE(g_temperatureChartData->resultMode, 0);
        QVERIFY(!w.loadingBox->isVisible());
        // The export is refused the same way, before any folder is asked for.
        shown.clear();
        ModalHelper::whenModal([&shown](QWidget *modal) {
            // Keeps the class name first, so that a folder dialog opening instead of the warning
            // shows up in the comparison by its name.
            shown = QLatin1String(modal->metaObject()->className());
            if (auto *box = qobject_cast<Warnbox *>(modal))
                shown = box->text();
            modal->close();
        });
        w.exportData();
        QCOMPARE(shown, QStringLiteral("时间检索不能为空"));
        QVERIFY(!g_temperatureChartData->exportBusy);
    }

    // Captions in Chinese as written, in English from the compiled
    // translation and the message table; nothing Chinese left in English.
    void captionsFollowLanguage_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("total");
        QTest::newRow("Chinese") << 0 << "生产统计" << "确定" << "总数";
        QTest::newRow("English") << 1 << "Production statistics" << "OK" << "Total";
    }
    void captionsFollowLanguage()
    {
        QFETCH(int, language);
        QFETCH(QString, title);
        QFETCH(QString, search);
        QFETCH(QString, total);
        g_languageIndex = language;
        auto restore = qScopeGuard([] { g_languageIndex = 0; });
        // Built only after the language is set, because the captions are read from the finished
        // dialog as it stands.
        StatisticsWidget w;
        QStringList captions;
        for (QLabel *label : w.findChildren<QLabel *>())
            captions << label->text();
        for (QAbstractButton *button : w.findChildren<QAbstractButton *>())
            captions << button->text();
        // Takes only the first entry of each list; the numbered entries are not looked at here.
        for (QComboBox *combo : w.findChildren<QComboBox *>())
            captions << combo->itemText(0);
        captions.removeAll(QString());
        for (const QString &expected : {title, search, total})
            QVERIFY2(captions.contains(expected), qPrintable(captions.join('|')));
        if (language == 1) {
            // The range is the Unicode block of the common Chinese characters, so one of them left
            // in any caption collected above fails the English run.
            const QRegularExpression chinese(QStringLiteral("[\\x{4e00}-\\x{9fff}]"));
            for (const QString &caption : captions)
                QVERIFY2(!caption.contains(chinese), qPrintable(caption));
        }
    }

    void searchReportsBackAndClosesLoadingBox()
    {
        StatisticsWidget w;
        w.resetToToday();
        // A window of days with no database: the thread still reports.
        w.rangeField->startTime = QDateTime(QDate(2020, 1, 1), QTime(8, 0));
        w.rangeField->endTime = QDateTime(QDate(2020, 1, 1), QTime(13, 0));
        // Connected before the search starts, since the thread may report before the test begins
        // to wait.
        TestSupport::QueuedSignalCount done(g_temperatureChartData->queryThread, &dataThread::readResFinished);
        w.search();
        QVERIFY(w.loadingBox->isVisible());
        QCOMPARE(g_temperatureChartData->resultMode, 1);
        QVERIFY(done.wait(5000));
        // Tried repeatedly, because the box may close a little after the signal has been counted.
        QTRY_VERIFY(!w.loadingBox->isVisible());
        // From 08:00 to 13:00 makes five hourly bins, drawn even though no day in the range has
        // data.
        QCOMPARE(w.statisticsPage->histogram->barCount, 5);
        QCOMPARE(w.statisticsPage->findChild<QLabel *>("totalCount")->text(), QStringLiteral("0"));
        // Leaves search mode, which would otherwise stay set in the shared chart data.
        w.closeStatistics();
    }
};

QTEST_MAIN(TestStatisticsWidget)
#include "test_statisticswidget.moc"
