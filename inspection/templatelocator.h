#pragma once
// Finds a detection group's target-location template in a search image and
// reports how far (reference minus found position) and at which angle it
// lies. Modes, chosen once by init from the angle range and the method:
// 0 grey-value correlation pyramid, 1 and 2 no search, 3 shape model
// without rotation, 4 shape model over -angleMax..+angleMax.

#include "inspection/shapemodel.h"

#include <opencv2/core.hpp>

#include <vector>

class TemplateLocator
{
public:
    bool ready = false;
    int angleMin = 0;
    int angleMax = 0;
    int pyramidLevels = 5;
    int refX = 0;
    int refY = 0;
    int mode = 0;
    int method = 0;
    double similarity = 0.0;
    std::vector<cv::Mat> templatePyramid;
    ShapeModel shapeModel;

    // The template and the mask are copied. Returns ready.
    bool init(const cv::Mat &templ, double similarityPercent, int angleMin, int angleMax, int referenceX,
              int referenceY, int method, const cv::Mat &mask, int levels);
    // dx, dy = reference - found position (search-image coordinates). Modes
    // 0, 3 and 4 write the outputs whether or not the template was found;
    // modes 1 and 2 write nothing and report not found. Mode 4 fits
    // position and angle together on the grey values from the edge
    // search's candidates and a coarse grey-value scan over the range
    // (edges alone cannot place a target along a straight edge, and miss
    // one of little contrast), tries from the best the shifts and turns at
    // which the template resembles itself (stripes, gear teeth), and
    // reports the whole-pixel position and angle that match best over the
    // window's own pixels, up to a pixel past the window's edge (where
    // the whole template no longer fits) as it lies. Found: the edge
    // search's own position lies within a pixel of the window (where the
    // whole template fits) or the place reported lies clear of the
    // window's edge; the refined position lies no further than a pixel
    // (and the fit's own error) past the edge; and the edge score there
    // reaches the minimum score.
    bool locate(const cv::Mat &search, int *dx, int *dy, double *score, double *angle);

private:
    // Mode 4: a pose of the target (centre in the search image, angle in
    // degrees) and how well its grey values match.
    struct Pose {
        float x = 0.0f, y = 0.0f, angle = 0.0f;
        double correlation = -2.0;
        float past = 0.0f;  // how far the fit placed it past the window (px)
    };
    // Template pixels a fit or a weighing uses: offsets from the template's
    // centre and grey values.
    struct FitSet {
        std::vector<float> u, v, t;
        void pick(const cv::Mat &templ, const std::vector<std::vector<cv::Point>> &ranked, int count);
        void every(const cv::Mat &templ, const cv::Mat &mask, double share);
    };
    static std::vector<std::vector<cv::Point>> strongestPixels(const cv::Mat &templ, const cv::Mat &mask, int most,
                                                               int margin);
    void findAlikeShifts(const cv::Mat &templ);
    void prepareSearch(const cv::Mat &search);
    void prepareFields(const cv::Mat &search, const std::vector<Pose> &starts);
    bool inFields(const Pose &q) const;
    std::vector<Pose> greyScan() const;
    bool fitPose(int stage, const FitSet &set, bool angleOnly, Pose *pose, bool robust = false) const;
    Pose weigh(Pose q, float highX, float highY) const;
    static bool bestFirst(const Pose &l, const Pose &r);
    static bool nearAny(const std::vector<Pose> &poses, const Pose &q);
    void fitBoth(const Pose &start, float highX, float highY, std::vector<Pose> *fitted) const;
    void jumpFromBest(float highX, float highY, std::vector<Pose> *fitted) const;
    void sweepAngles(float highX, float highY, std::vector<Pose> *fitted) const;
    double windowCorrelation(const FitSet &set, float x, float y, float angle) const;
    Pose settle(const Pose &fitted, float highX, float highY) const;

    std::vector<cv::Mat> m_searchPyramid;
    // Mode 4, from the template as taught (not median-filtered).
    cv::Size m_templateSize;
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
    // Shifts (template frame) and turns (degrees) at which the template
    // resembles itself.
    std::vector<cv::Point3f> m_alike;
    // Per locate: the search image at the scan's level, and blurred twice
    // with its gradients (CV_32FC3) and as given (CV_32FC1).
    cv::Mat m_coarseSearch;
    cv::Size m_searchSize;
    cv::Rect m_fieldArea;  // the part of the search image the fields cover
    cv::Mat m_field[3];
};
