#pragma once
// Test and benchmark frames moved as a camera moves them: turned about a
// centre and shifted.

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <cmath>

// The map p -> R (p - centre) + centre + shift, where R turns by `angle`
// degrees in the shape model's sense (x' = x c - y s, y' = x s + y c);
// cv::getRotationMatrix2D turns the other way.
inline cv::Mat rotateShiftMatrix(cv::Point2f centre, double angle, cv::Point2f shift)
{
    const double a = angle * CV_PI / 180.0, c = std::cos(a), s = std::sin(a);
    return (cv::Mat_<double>(2, 3) << c, -s, centre.x - c * centre.x + s * centre.y + shift.x,
            s, c, centre.y - s * centre.x - c * centre.y + shift.y);
}

// The picture moved by that map, interpolated linearly.
inline cv::Mat rotatedShifted(const cv::Mat &src, cv::Point2f centre, double angle, cv::Point2f shift,
                              int border = cv::BORDER_REFLECT)
{
    cv::Mat out;
    cv::warpAffine(src, out, rotateShiftMatrix(centre, angle, shift), src.size(), cv::INTER_LINEAR, border);
    return out;
}
