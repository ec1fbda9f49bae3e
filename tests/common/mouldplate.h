#pragma once
// A synthetic mould plate for the alignment and locator tests and
// benchmarks: one feature (disc, bar or stroke) in every cell on a shaded
// ground, reproducible from its seed.

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <cmath>

struct MouldPlateStyle
{
    int cell;                   // cell side in pixels
    int offsetLow, offsetHigh;  // feature centre inside its cell
    int radiusLow, radiusHigh;
    int strokeWidth;
    double waveStep;            // vertical shading frequency
    int noise;                  // uniform noise amplitude, 0 none
};

// The tests' plate: 40-pixel cells, no noise.
constexpr MouldPlateStyle kTestPlate{40, 10, 30, 5, 18, 3, 0.02, 0};
// The benchmarks' plate: 48-pixel cells with noise.
constexpr MouldPlateStyle kBenchPlate{48, 12, 36, 6, 22, 4, 0.01, 8};

inline cv::Mat mouldPlate(int w, int h, uint64 seed, const MouldPlateStyle &s)
{
    cv::RNG rng(seed);
    cv::Mat img(h, w, CV_8UC1);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.at<uchar>(y, x) = uchar(80 + 30.0 * x / w + 10 * std::sin(y * s.waveStep));
    for (int cy = 0; cy < h; cy += s.cell)
        for (int cx = 0; cx < w; cx += s.cell) {
            const cv::Point c(cx + rng.uniform(s.offsetLow, s.offsetHigh), cy + rng.uniform(s.offsetLow, s.offsetHigh));
            const int r = rng.uniform(s.radiusLow, s.radiusHigh);
            const int v = rng.uniform(0, 2) ? rng.uniform(170, 240) : rng.uniform(15, 55);
            switch (rng.uniform(0, 3)) {
            case 0: cv::circle(img, c, r, cv::Scalar(v), cv::FILLED, cv::LINE_AA); break;
            case 1: cv::rectangle(img, cv::Rect(c.x - r, c.y - r / 2, 2 * r, r), cv::Scalar(v), cv::FILLED); break;
            default: cv::line(img, c, c + cv::Point(2 * r, r / 2), cv::Scalar(v), s.strokeWidth, cv::LINE_AA); break;
            }
        }
    if (s.noise <= 0)
        return img;
    cv::Mat noise(img.size(), CV_8UC1);
    rng.fill(noise, cv::RNG::UNIFORM, 0, s.noise);
    return img + noise;
}
