#pragma once
// Finds a taught template in a grey image by the direction of its edges,
// optionally over a range of angles. A model keeps, per pyramid level, the
// template's edge points as offsets from the template centre with the unit
// gradient at each; a candidate scores the mean dot product of those
// gradients with the image's unit gradients at the shifted points.
//
// The search walks the pyramid from the coarsest level down; a rotated
// search carries its few best candidates (position and angle) from the
// coarsest level down and keeps the best of them at the finest. Each score is
// the plain float sum over the points in model order divided by the point
// count; the fast paths below keep that order for every candidate and only
// skip candidates that provably cannot become the reported best, so the
// result is the one of the straightforward search.

#include <opencv2/core.hpp>

#include <vector>

struct ShapeSearchParameters {
    float minScore = 0.0f;
    float angleStart = 0.0f;  // degrees
    float angleEnd = 0.0f;    // degrees
    float angleStep = 0.1f;   // degrees, at level 0
};

struct ShapeMatch {
    cv::Point2f position;  // template centre in the image
    float angle = 0.0f;
    float score = 0.0f;
    int level = 0;  // the pyramid level of position's coordinates
};

class ShapeModel
{
public:
    int levels = 0;  // 0: no model
    // Per level (0 = full resolution).
    std::vector<int> cols;
    std::vector<int> rows;
    std::vector<int> pointCount;
    std::vector<std::vector<float>> xOffsets;  // column - 0.5 * cols
    std::vector<std::vector<float>> yOffsets;  // row - 0.5 * rows
    std::vector<std::vector<float>> gradX;     // unit gradient at the point
    std::vector<std::vector<float>> gradY;

    void clear();

    // Builds the model; the template is median-filtered in place (pass a
    // copy). The mask may be empty; one of another size is not used.
    static void create(cv::Mat &templ, const cv::Mat &mask, ShapeModel &model);
    // True when the best score reaches minScore and the best position lies
    // where the whole template fits in the image (a best the finer levels
    // took past that border is a target beyond the search window: not
    // found): position = the template centre in the
    // image, angle = the best angle (0 unrotated); otherwise position (0, 0)
    // and angle 0.
    static bool find(const cv::Mat &image, const ShapeModel &model, ShapeSearchParameters params, bool rotate,
                     float position[2], float *angle);
    static void match(const cv::Mat &image, const ShapeModel &model, ShapeSearchParameters params,
                      cv::Point2f *position, float *angle, float *score);
    static void matchRotated(const cv::Mat &image, const ShapeModel &model, ShapeSearchParameters params,
                             cv::Point2f *position, float *angle, float *score);
    // The rotated search's candidates refined to the finest level, the one
    // the coarsest level ranked first first; matchRotated reports the best.
    // Stopped at level finest (or the top level when that is coarser),
    // the candidates' positions are that level's.
    static std::vector<ShapeMatch> matchRotatedCandidates(const cv::Mat &image, const ShapeModel &model,
                                                          ShapeSearchParameters params, int finest = 0);
    // One such candidate refined on down to the finest level, as the
    // search would have.
    static ShapeMatch refineRotatedCandidate(const cv::Mat &image, const ShapeModel &model,
                                             ShapeSearchParameters params, const ShapeMatch &candidate);
    // The finest level's score of one pose (rotated integer offsets).
    static float scoreAt(const cv::Mat &image, const ShapeModel &model, cv::Point position, float angle);
};

// 3 x 3 Sobel of an 8-bit image (mirrored borders without repeating the
// edge, corners 0), normalised: x and y components and the magnitude, three
// CV_32F images of the image size (0 where the magnitude is 0).
void unitGradients(const cv::Mat &image, cv::Mat &gx, cv::Mat &gy, cv::Mat &magnitude);
// Edge image (255 / 0) of the coarsest model level: Sobel magnitude,
// four-direction non-maximum suppression, region hysteresis.
void shapeEdges(const cv::Mat &image, cv::Mat &edges, float high, float low);
// dst(x, y) = truncated mean of the 2 x 2 block at (2x, 2y); dst must have
// half the rows and columns (rounded down) of src.
void halveImage(const cv::Mat &src, cv::Mat &dst);

// Unit gradients of a level over a rectangle of level coordinates; outside
// the image everything is 0, so points there add nothing to a score.
struct ShapeGradientField {
    int x0 = 0, y0 = 0;  // level coordinates of the first element
    int width = 0, height = 0;
    std::vector<float> ux, uy;
    // area may reach outside the image. zeroColumn0 / zeroRow0 blank the
    // first image column / row (an unrotated model of odd width or height
    // rounds x.5 offsets away from zero, so it never reads them).
    void build(const cv::Mat &level, cv::Rect area, bool zeroColumn0 = false, bool zeroRow0 = false);
};

// Model points of one level with integer offsets (already rounded).
struct ShapeLevelPoints {
    std::vector<int> dx, dy;
    std::vector<float> mx, my;
    int size() const { return int(dx.size()); }
};

struct ShapeCandidate {
    int x = 0, y = 0;
    float score = 0.0f;
};

// Best candidate over the inclusive window, visited row by row; the best
// is the first one strictly above the best so far, starting from score 0 at
// (0, 0). greedy: candidates abandoned with score 0 once n * threshold >
// (n - j) + sum after point j, and a window without any score above 0 gives
// its first position (the top level of a rotated search). threshold only
// matters for greedy.
ShapeCandidate scoreShapeCandidates(const ShapeLevelPoints &points, const ShapeGradientField &field,
                                    cv::Rect window, bool greedy, float threshold);
// The unrotated form: offsets are half-integers for odd sizes, rounded
// per candidate (half away from zero); the field must be built with
// zeroColumn0 / zeroRow0 for odd columns / rows.
ShapeCandidate scoreShapePositions(const ShapeModel &model, int level, const ShapeGradientField &field,
                                   cv::Rect window);
