#pragma once
// The load average at the time a figure is measured: the benchmarks print it
// beside every figure, since the machine may be busy with other work.

#include <cstdio>
#include <string>

inline std::string loadAverage()
{
    char text[64] = "?";
    if (FILE *f = std::fopen("/proc/loadavg", "r")) {
        double a = 0, b = 0, c = 0;
        if (std::fscanf(f, "%lf %lf %lf", &a, &b, &c) == 3)
            std::snprintf(text, sizeof text, "load %.2f %.2f %.2f", a, b, c);
        std::fclose(f);
    }
    return text;
}
