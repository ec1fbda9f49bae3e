#pragma once
// The production counters: machine cycles in total and NG, and each
// camera's. The cycle counts; the window stores them in count.txt and
// publishes them (Modbus 50-55, 56+6c to 61+6c, the publishing link).

#include <QVector>

struct ProductionCounters {
    int cameraTotal[8] = {};
    int cameraNg[8] = {};
    int total = 0;
    int ng = 0;

    void clear() { *this = ProductionCounters(); }
    // One machine cycle; ngCameras[c]: camera c was NG in it.
    void count(const QVector<bool> &ngCameras)
    {
        bool anyNg = false;
        for (int c = 0; c < ngCameras.size() && c < 8; ++c) {
            cameraTotal[c] += 1;
            if (ngCameras[c]) {
                cameraNg[c] += 1;
                anyNg = true;
            }
        }
        if (anyNg)
            ng += 1;
        total += 1;
    }
};
