#pragma once
// Finds a detection group's target-location template in a search image and
// reports how far (reference minus found position) and at which angle it
// lies. Modes, chosen once by init from the angle range and the method:
// 0 grey-value correlation pyramid, 1 and 2 no search, 3 shape model
// without rotation, 4 shape model over -angleMax..+angleMax.

#include "inspection/rotatedsearch.h"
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
    std::vector<cv::Mat> m_searchPyramid;
    RotatedSearch m_rotated;
};
