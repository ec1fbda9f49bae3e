#pragma once
// The plain OpenCV baseline for the template locator (benchmarks and tests): a coarse-to-fine
// matchTemplate (TM_CCOEFF_NORMED) over the shape model's pyramid levels
// and, rotated, over the same angles, the template turned by warpAffine for
// every angle.

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <vector>

// The plain OpenCV search: coarse-to-fine matchTemplate over `levels`
// halvings; rotated, the angles -A..A by 0.1 x 2^level at the top and the
// ones within two coarser steps of the best below, the template turned
// about its centre for every angle: at the top level once, by init (as the
// locator prepares its coarse scan when taught), below per search.
struct PlainSearch {
    int levels = 1;
    double angleMax = 0;
    std::vector<cv::Mat> tpl;  // per level
    std::vector<cv::Mat> topTurned;  // per angle of the top level

    // The template at level i turned by a (degrees, the model's sense:
    // x' = x c - y s; getRotationMatrix2D turns the other way).
    void turn(int i, double a, cv::Mat *turned) const
    {
        const cv::Mat &t = tpl[size_t(i)];
        if (a == 0) {
            *turned = t;
            return;
        }
        const cv::Mat m = cv::getRotationMatrix2D(cv::Point2f((t.cols - 1) / 2.0f, (t.rows - 1) / 2.0f), -a, 1.0);
        cv::warpAffine(t, *turned, m, t.size(), cv::INTER_LINEAR, cv::BORDER_REPLICATE);
    }

    void init(const cv::Mat &templ, double A)
    {
        const int d = std::min(templ.rows, templ.cols);
        levels = 1;  // the shape model's level count
        while (15 * (1 << levels) <= d)
            ++levels;
        angleMax = A;
        tpl.assign(size_t(levels), cv::Mat());
        tpl[0] = templ.clone();
        for (int i = 1; i < levels; ++i)
            cv::pyrDown(tpl[size_t(i - 1)], tpl[size_t(i)]);
        topTurned.clear();
        const int top = levels - 1;
        const double step = 0.1 * (1 << top);
        for (double a = -angleMax; a <= angleMax + 1e-9; a += step) {
            topTurned.emplace_back();
            turn(top, angleMax == 0 ? 0.0 : a, &topTurned.back());
            if (angleMax == 0)
                break;
        }
    }
    // Centre of the best match in the window and its angle.
    void locate(const cv::Mat &window, cv::Point2f *centre, double *angle, double *score)
    {
        std::vector<cv::Mat> pyr(static_cast<size_t>(levels));
        pyr[0] = window;
        for (int i = 1; i < levels; ++i)
            cv::pyrDown(pyr[size_t(i - 1)], pyr[size_t(i)]);
        cv::Point best(0, 0);
        double bestAngle = 0, bestScore = -2;
        cv::Mat turned, result;
        for (int i = levels - 1; i >= 0; --i) {
            const cv::Mat &t = tpl[size_t(i)];
            const double step = 0.1 * (1 << i);
            double a0 = -angleMax, a1 = angleMax;
            cv::Rect area(0, 0, pyr[size_t(i)].cols, pyr[size_t(i)].rows);
            if (i != levels - 1) {
                const double coarse = 0.1 * (1 << (i + 1));
                a0 = bestAngle - 2 * coarse;
                a1 = bestAngle + 2 * coarse;
                area = cv::Rect(2 * best.x - 2, 2 * best.y - 2, t.cols + 4, t.rows + 4)
                       & cv::Rect(0, 0, pyr[size_t(i)].cols, pyr[size_t(i)].rows);
            }
            if (angleMax == 0)
                a0 = a1 = 0;
            const cv::Point keep = best;
            bestScore = -2;
            size_t k = 0;
            for (double a = a0; a <= a1 + 1e-9; a += step, ++k) {
                if (area.width < t.cols || area.height < t.rows)
                    break;
                if (i == levels - 1 && k < topTurned.size())
                    turned = topTurned[k];
                else
                    turn(i, a, &turned);
                cv::matchTemplate(pyr[size_t(i)](area), turned, result, cv::TM_CCOEFF_NORMED);
                double s;
                cv::Point at;
                cv::minMaxLoc(result, nullptr, &s, nullptr, &at);
                if (s > bestScore) {
                    bestScore = s;
                    bestAngle = a;
                    best = area.tl() + at;
                }
            }
            if (bestScore == -2)
                best = keep * 2;
        }
        *centre = cv::Point2f(float(best.x + tpl[0].cols / 2), float(best.y + tpl[0].rows / 2));
        *angle = bestAngle;
        *score = bestScore;
    }
};

// The correlation mode's pyramid done with plain OpenCV calls: the whole
// coarsest of `levels` halvings searched, then per finer level the doubled
// match's window of the template's size plus one pixel each side. Top-left
// corner of the best match and its score; false when a level's window is
// smaller than the template.
inline bool plainCorrelationPyramid(const cv::Mat &search, const cv::Mat &templ, int levels, cv::Point *corner,
                                    double *score)
{
    std::vector<cv::Mat> s{search}, t{templ};
    for (int i = 0; i < levels; ++i) {
        cv::Mat a, b;
        cv::pyrDown(s.back(), a);
        cv::pyrDown(t.back(), b);
        s.push_back(a);
        t.push_back(b);
    }
    cv::Point at(0, 0);
    double best = 0;
    cv::Mat result;
    for (int i = levels; i >= 0; --i) {
        const cv::Mat &img = s[size_t(i)], &tp = t[size_t(i)];
        cv::Rect area(0, 0, img.cols, img.rows);
        if (i != levels) {
            const int r0 = std::max(0, 2 * at.y - 1), c0 = std::max(0, 2 * at.x - 1);
            const int r1 = std::min(tp.rows + r0 + 1, img.rows - 1), c1 = std::min(tp.cols + c0 + 1, img.cols - 1);
            area = cv::Rect(c0, r0, c1 - c0 + 1, r1 - r0 + 1);
        }
        if (tp.empty() || area.width < tp.cols || area.height < tp.rows) {
            *corner = cv::Point(0, 0);
            *score = 0;
            return false;
        }
        cv::matchTemplate(img(area), tp, result, cv::TM_CCOEFF_NORMED);
        cv::Point p;
        cv::minMaxLoc(result, nullptr, &best, nullptr, &p);
        at = area.tl() + p;
    }
    *corner = at;
    *score = best;
    return true;
}
