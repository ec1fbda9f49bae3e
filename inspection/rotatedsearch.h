#pragma once
// The template locator's search over angles (its mode 4), as its stages:
//  starts       the edge search's candidates and a coarse grey-value scan
//               over the range (edges alone cannot place a target along a
//               straight edge, and miss one of little contrast);
//  joint fit    place and angle fitted together on the grey values;
//  jumps        from the best, the shifts and turns at which the template
//               resembles itself (stripes, gear teeth);
//  round targets a target that turns on its place has the range read there;
//  weighing     the poses near the best weighed on every pixel;
//  settling     the best few settled to the whole pixel the frame is moved by;
//  final angle  the angle reported, fitted on every pixel;
//  found        the found rule.
// locate() runs them in that order; each can be run alone.

#include "inspection/shapemodel.h"

#include <opencv2/core.hpp>

#include <vector>

class RotatedSearch
{
public:
    static constexpr double kNoCorrelation = -2.0;
    // A pose of the target (centre in the search image, angle in degrees),
    // how well its grey values match, and how far the fit placed it past
    // the window (px).
    struct Pose {
        float x = 0.0f, y = 0.0f, angle = 0.0f;
        double correlation = kNoCorrelation;
        float past = 0.0f;
    };
    // Two poses this near (place in px each way, turn in degrees) count as
    // the same.
    struct Nearness {
        float place = 0.0f;
        float turn = 0.0f;
    };
    static bool samePlace(const Pose &a, const Pose &b, float place);
    static bool samePose(const Pose &a, const Pose &b, Nearness near);
    static bool bestFirst(const Pose &l, const Pose &r);

    // Template pixels a fit or a weighing uses: offsets from the template's
    // centre and grey values.
    struct FitSet {
        std::vector<float> u, v, t;
        void pick(const cv::Mat &templ, const std::vector<std::vector<cv::Point>> &ranked, int count);
        void every(const cv::Mat &templ, const cv::Mat &mask, double share);
    };

    void clear();
    // From the template as taught (not median-filtered) and the mask of its
    // pixels that count (empty: all), over -angleMax..+angleMax.
    void teach(const cv::Mat &templ, const cv::Mat &mask, int angleMax);
    // The stages in order. True when found: the whole-pixel centre in the
    // search image and the angle; else (0, 0) and 0.
    bool locate(const cv::Mat &search, const ShapeModel &model, cv::Point2f *centre, float *angle);

    // The stages.
    struct Starts {
        std::vector<Pose> poses;
        bool edgeInside = false;  // the edge search's own best within a pixel of the window
    };
    // Also prepares the search image's fields the later stages read.
    Starts starts(const cv::Mat &search, const ShapeModel &model);
    std::vector<Pose> jointFit(const std::vector<Pose> &starts) const;
    void jumps(std::vector<Pose> *fitted) const;
    void roundTargets(std::vector<Pose> *fitted) const;
    std::vector<Pose> weighing(const std::vector<Pose> &fitted) const;
    struct Settled {
        Pose pose;          // correlation kNoCorrelation: none
        bool clear = false;  // the pose it was settled from lies clear of the window's edge
    };
    Settled settling(const std::vector<Pose> &weighed, bool edgeInside) const;
    Pose finalAngle(Pose best) const;
    bool found(const cv::Mat &search, const ShapeModel &model, bool edgeInside, const Settled &settled,
               const Pose &best, cv::Point2f *centre, float *angle) const;

    // What the stages are made of.
    // Gauss-Newton on the grey values of the fits' fields (stage 0 blurred
    // much, 1 less): false, the pose untouched, when it fails.
    bool fitPose(int stage, const FitSet &set, bool angleOnly, Pose *pose, bool robust = false) const;
    double windowCorrelation(const FitSet &set, float x, float y, float angle) const;
    Pose weigh(Pose q) const;
    Pose settle(const Pose &fitted) const;
    std::vector<Pose> greyScan() const;
    // Shifts (template frame, px) and turns (degrees) at which the template
    // resembles itself.
    const std::vector<cv::Point3f> &alike() const { return m_alike; }
    // The pixels each pick of the fits' pixels takes from.
    static std::vector<std::vector<cv::Point>> strongestPixels(const cv::Mat &templ, const cv::Mat &mask, int most,
                                                               int margin);

private:
    void findAlikeShifts(const cv::Mat &templ);
    void prepareSearch(const cv::Mat &search);
    void prepareFields(const cv::Mat &search, const std::vector<Pose> &starts);
    bool inFields(const Pose &q) const;
    void fitBoth(const Pose &start, std::vector<Pose> *fitted) const;
    bool clearOfEdge(const Pose &q) const;
    ShapeSearchParameters edgeParameters() const;

    int m_angleMax = 0;
    // From the template as taught (not median-filtered).
    cv::Size m_templateSize;
    float m_halfX = 0.0f, m_halfY = 0.0f;  // the template's centre in it
    int m_footprint = 0;  // half the template's diagonal, rounded up
    // The scan's level and the template turned there for every angle.
    int m_coarseLevel = 1;
    std::vector<cv::Mat> m_coarseTurned, m_coarseTurnedMask;
    std::vector<float> m_coarseAngles;
    // The fits' pixels: blurred much, blurred less, more of the latter for
    // the angles settled and all of them for the angle reported; every
    // pixel as taught, and some drawn at random, for weighing.
    FitSet m_fit[3], m_final;
    FitSet m_every, m_rank;
    std::vector<cv::Point3f> m_alike;
    // Per search image: its size and the highest centres where the whole
    // template fits; the image at the scan's level, and blurred twice with
    // its gradients (CV_32FC3) and as given (CV_32FC1).
    cv::Size m_searchSize;
    float m_highX = 0.0f, m_highY = 0.0f;
    cv::Mat m_coarseSearch;
    cv::Rect m_fieldArea;  // the part of the search image the fields cover
    cv::Mat m_field[3];
};
