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
    // modes 1 and 2 write nothing and report not found. Mode 4 takes the
    // edge search's candidates and settles the pose of the one whose grey
    // values match best (edges alone cannot place a target along a straight
    // edge, nor turn it on blurred ones). Found: the edge search's own
    // position lies in the window (where the whole template fits, to the
    // pixel it rounds to) and the edge score of the pose reported, which
    // is kept within the window, reaches the minimum score.
    bool locate(const cv::Mat &search, int *dx, int *dy, double *score, double *angle);

private:
    // Mode 4: the pose of a candidate from the grey values of the template,
    // read back from the search image turned by the candidate's angle.
    struct Pose {
        float x = 0.0f, y = 0.0f, angle = 0.0f;
        double correlation = -2.0;
        float origin = 0.0f;  // the angle a turn started from
    };
    // The template's grey values at one level.
    struct Grey {
        cv::Mat templ;     // CV_8UC1
        cv::Mat mask;      // empty when every pixel counts
        cv::Mat zeroMean;  // CV_32F, 0 outside the mask
        cv::Mat weights;   // CV_32F 1 / 0; empty without a mask
        double energy = 0.0;
        double count = 0.0;
        void prepare(const cv::Mat &templ, const cv::Mat &mask);
        cv::Mat correlations(const cv::Mat &back, int reach) const;
    };
    cv::Mat readBack(int level, const cv::Mat &image, float x, float y, float angle, int reach) const;
    Pose correlateAround(int level, const cv::Mat &image, float x, float y, float angle, int reach) const;
    Pose place(const cv::Mat &search, float x, float y, float angle) const;
    Pose climbAngle(int level, const cv::Mat &image, Pose best, float step, float origin, Pose *before,
                    Pose *after) const;
    Pose turnHalved(Pose pose) const;
    Pose turnFull(const cv::Mat &search, Pose pose, float origin) const;
    double correlationAt(int level, const cv::Mat &image, float x, float y, float angle) const;
    Pose settleAt(const cv::Mat &search, float x, float y, float angle) const;
    // The finest level's edge points moved onto the ridge of the template's
    // gradient magnitude (sub-pixel), with their unit gradients; the chosen
    // pose is refined against them.
    void buildEdgePoints(const cv::Mat &filteredTemplate);
    void refineRotated(const cv::Mat &search, float *x, float *y, float *angle) const;

    std::vector<cv::Mat> m_searchPyramid;
    // Mode 4; the template as taught (not median-filtered): full size,
    // halved, and every other pixel of the full size (a cheaper exact pose).
    Grey m_grey[3];
    cv::Mat m_halfSearch;  // per locate
    double m_fill = 0.0;   // grey beyond the search image, per locate
    std::vector<float> m_edgeX, m_edgeY, m_edgeGX, m_edgeGY;
};
