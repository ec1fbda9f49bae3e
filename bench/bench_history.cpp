// Times the history queries of the statistics and chart dialogs over 30
// archived day databases of 20,000 rows each (one row every 4.3 s; a
// temperature region and a spot region per row, two cameras): the result
// history, the temperature history, the counting, and one whole run of the
// history thread with both modes. Prints the median of the runs per case.
// Usage: bench_history [runs] [zone, e.g. Asia/Shanghai]

#include "records/recordclock.h"
#include "records/temperaturechartdata.h"
#include "tests/records/daydatabase.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <vector>

namespace {

const QDate kFirstDay(2024, 4, 1);
const int kDays = 30;
const int kRowsPerDay = 20000;

void makeArchives()
{
    for (int d = 0; d < kDays; ++d) {
        const QDate day = kFirstDay.addDays(d);
        QList<DayDatabase::Row> rows;
        rows.reserve(kRowsPerDay);
        const QString dayText = day.toString(QStringLiteral("yyyy-MM-dd "));
        for (int i = 0; i < kRowsPerDay; ++i) {
            DayDatabase::Row r;
            // Wall-clock texts made directly: the fixture is not what is timed.
            r.roundStart = dayText + QTime::fromMSecsSinceStartOfDay(i * 4320).toString(QStringLiteral("hh:mm:ss.zzz"));
            r.detectStart = dayText + QTime::fromMSecsSinceStartOfDay(i * 4320 + 45).toString(QStringLiteral("hh:mm:ss.zzz"));
            r.camera = i % 2;
            r.detail = QStringLiteral("[[9,%1,20,60,0],[]]").arg(30 + i % 40);
            r.result = i % 97 == 0 ? QStringLiteral("[1,0]") : QStringLiteral("[1,1]");
            rows.append(r);
        }
        QString error;
        if (!DayDatabase::write(QStringLiteral("ResStatistics/%1.db").arg(day.toString("yyyy-MM-dd")), rows, &error)) {
            std::fprintf(stderr, "fixture: %s\n", qPrintable(error));
            std::exit(1);
        }
    }
}

double cpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// Median wall time of the runs; cpu gets the median processor time, which
// a loaded machine disturbs less.
double medianMs(int runs, const std::function<void()> &work, double *cpu = nullptr)
{
    std::vector<double> t, c;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        const double c0 = cpuMs();
        timer.start();
        work();
        t.push_back(timer.nsecsElapsed() / 1e6);
        c.push_back(cpuMs() - c0);
    }
    std::sort(t.begin(), t.end());
    std::sort(c.begin(), c.end());
    if (cpu)
        *cpu = c[c.size() / 2];
    return t[t.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 2)
        qputenv("TZ", argv[2]);
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    QTemporaryDir folder;
    QDir::setCurrent(folder.path());
    setRecordsClock([] { return QDateTime(kFirstDay.addDays(kDays), QTime(10, 0)); });

    QElapsedTimer fixture;
    fixture.start();
    makeArchives();
    std::printf("fixture: %d days x %d rows in %.0f ms\n", kDays, kRowsPerDay, fixture.nsecsElapsed() / 1e6);

    ChartQuery q;
    q.from = QDateTime(kFirstDay, QTime(0, 0));
    q.to = QDateTime(kFirstDay.addDays(kDays - 1), QTime(23, 59, 59, 999));

    int results = 0, points = 0;
    double resultCpu = 0, tempCpu = 0, countCpu = 0, runCpu = 0;
    const double resultMs = medianMs(runs, [&] { results = TemperatureChartData::queryResultHistory(q).size(); },
                                     &resultCpu);
    const double tempMs = medianMs(runs, [&] {
        points = 0;
        for (const QList<QPointF> &s : TemperatureChartData::queryTemperatureHistory(q))
            points += s.size();
    }, &tempCpu);

    TemperatureChartData data;
    data.setQuery(q);
    data.resultMode = 1;
    {
        QMutexLocker lock(&data.seriesMutex);
        data.historyResults = TemperatureChartData::queryResultHistory(q);
    }
    const double countMs = medianMs(runs, [&] {
        data.makeRangeLabels();
        data.countResults();
    }, &countCpu);

    data.temperatureMode = 2;
    const double runMs = medianMs(runs, [&] {
        data.startHistoryQuery();
        data.waitForHistory();
    }, &runCpu);

    std::printf("wall ms, cpu ms\n");
    std::printf("result history:      %8.1f %8.1f (%d region results)\n", resultMs, resultCpu, results);
    std::printf("temperature history: %8.1f %8.1f (%d points)\n", tempMs, tempCpu, points);
    std::printf("counting:            %8.1f %8.1f (%d cycles, %d NG)\n", countMs, countCpu, data.roundCount,
                data.ngRoundCount);
    std::printf("thread run, both:    %8.1f %8.1f\n", runMs, runCpu);
    return 0;
}
