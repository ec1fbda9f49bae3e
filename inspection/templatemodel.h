#pragma once
// Reference of one defect region, trained from the region's part of the
// group's templates. Band mode keeps a lowest and highest grey value per
// pixel; nearest-frame mode keeps the templates and compares with each.

#include <opencv2/core.hpp>

#include <vector>

class TemplateModel
{
public:
    enum Mode { BandMode = 0, NearestFrameMode = 2 };

    // Images of height x width; sum, mean, spread, upper and lower start at 0.
    void init(int width, int height, const cv::Mat &mask, int mode);
    void addFrame(const cv::Mat &frame);
    // tolerance: the region's lower limit; k: the band width in standard
    // deviations (0: min/max of the frames, 4: nearest-frame mode).
    void learn(int tolerance, int k, int edgeThreshold1, int edgeThreshold2);
    bool isReady() const { return ready; }
    // 255 in out where a masked pixel lies outside what the templates allow.
    // out must be 8-bit of the model's size; a frame of another size is
    // treated as untrained (out left as it is). True when out was written;
    // then *anySet (when given) tells whether any pixel of out is 255.
    bool compare(const cv::Mat &frame, cv::Mat &out, bool *anySet = nullptr);
    void reset();

    bool ready = false;
    cv::Mat sum;
    cv::Mat mean;
    cv::Mat spread;
    cv::Mat upper;
    cv::Mat lower;
    cv::Mat mask;
    std::vector<cv::Mat> frames;
    std::vector<cv::Mat> frameDifferences;
    double edgeThreshold2 = 0;
    double edgeThreshold1 = 0;
    int mode = BandMode;
    int frameTolerance = 0;

private:
    // The pixels that count (mask non-zero, as 255), made by learn.
    cv::Mat m_counted;
};
