/*
 * init chooses a mode from the angle range and the method and prepares only what that mode needs:
 * a grey-value pyramid, a shape model, or a shape model with a rotated search. locate then follows
 * the stored mode, so init has to run first. The pyramid search finds the template on the coarsest
 * level and corrects the place level by level; the other two searching modes hand the work to
 * ShapeModel and RotatedSearch.
 */
#include "inspection/templatelocator.h"

#include <opencv2/core/utility.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>

bool TemplateLocator::init(const cv::Mat &templ, double similarityPercent, int angleMinIn, int angleMaxIn,
                           int referenceX, int referenceY, int methodIn, const cv::Mat &mask, int levels)
{
    templatePyramid.clear();
    m_searchPyramid.clear();
    m_rotated.clear();
    angleMin = angleMinIn;
    angleMax = angleMaxIn;
    refX = referenceX;
    refY = referenceY;
    method = methodIn;
    similarity = similarityPercent / 100.0;
    pyramidLevels = levels > 0 ? levels : 5;

    // Equal non-zero limits, or a minimum above the maximum, are neither still nor a range, so
    // init returns false for them.
    const bool still = angleMin == 0 && angleMax == 0;
    const bool range = angleMin < angleMax;
    const bool search = methodIn >= 1 && methodIn <= 254;
    if (still && methodIn == 0) {
        mode = 0;
        // matchTemplate reports the template's top-left corner, so the reference moves by half the
        // template: 200 with a template 51 wide becomes 175.
        refX -= templ.cols / 2;
        refY -= templ.rows / 2;
        templatePyramid.push_back(templ.clone());
        // The full-size copy plus one halving per level: 5 levels make 6 images, and a width of 64
        // shrinks to 2.
        for (int i = 0; i < pyramidLevels; ++i) {
            cv::Mat down;
            cv::pyrDown(templatePyramid.back(), down);
            templatePyramid.push_back(down);
        }
    } else if (still && search) {
        mode = 1;
    } else if (range && search) {
        mode = 2;
    } else if (still) {
        mode = 3;
        cv::Mat t = templ.clone();
        ShapeModel::create(t, mask.clone(), shapeModel);
    } else if (range) {
        mode = 4;
        cv::Mat t = templ.clone();
        // A mask that leaves every pixel in changes nothing but the cost.
        cv::Mat greyMask;
        if (!mask.empty() && mask.size() == templ.size() && mask.type() == CV_8UC1
            && cv::countNonZero(mask) < mask.rows * mask.cols)
            greyMask = mask.clone();
        m_rotated.teach(templ, greyMask, angleMax);
        ShapeModel::create(t, mask.clone(), shapeModel);
    } else {
        ready = false;
        return false;
    }
    ready = true;
    return true;
}

bool TemplateLocator::locate(const cv::Mat &search, int *dx, int *dy, double *score, double *angle)
{
    switch (mode) {
    case 0: {
        const int levels = int(templatePyramid.size()) - 1;
        m_searchPyramid.assign(1, search);
        for (int i = 0; i < levels; ++i) {
            cv::Mat down;
            if (!m_searchPyramid.back().empty())
                cv::pyrDown(m_searchPyramid.back(), down);
            m_searchPyramid.push_back(down);
        }
        int x = 0, y = 0;
        double best = 0.0;
        bool usable = levels >= 0 && !search.empty() && search.type() == CV_8UC1;
        for (int i = levels; i >= 0 && usable; --i) {
            const cv::Mat &img = m_searchPyramid[size_t(i)];
            const cv::Mat &tpl = templatePyramid[size_t(i)];
            cv::Rect area(0, 0, img.cols, img.rows);
            // The place found one level up doubles, give or take a pixel. For x = 10 and a
            // template 32 wide, columns 19 to 52 leave the three positions 19, 20 and 21; the
            // image border may cut this down.
            if (i != levels) {
                const int r0 = std::max(0, 2 * y - 1);
                const int r1 = std::min(tpl.rows + r0 + 1, img.rows - 1);
                const int c0 = std::max(0, 2 * x - 1);
                const int c1 = std::min(tpl.cols + c0 + 1, img.cols - 1);
                area = cv::Rect(c0, r0, c1 - c0 + 1, r1 - r0 + 1);
            }
            // An area smaller than the template has no position to test.
            if (tpl.empty() || area.width < tpl.cols || area.height < tpl.rows) {
                usable = false;
                break;
            }
            cv::Mat result;
            cv::matchTemplate(img(area), tpl, result, cv::TM_CCOEFF_NORMED);
            cv::Point at;
            // Each level overwrites best, so the score returned comes from the full-size level.
            cv::minMaxLoc(result, nullptr, &best, nullptr, &at);
            x = area.x + at.x;
            y = area.y + at.y;
        }
        if (!usable) {
            x = y = 0;
            best = 0.0;
        }
        *dx = -(x - refX);
        *dy = -(y - refY);
        *score = best;
        *angle = 0.0;
        return usable && best >= similarity;
    }
    case 3: {
        ShapeSearchParameters p;
        p.minScore = 0.1f;
        p.angleStep = 0.1f;
        float pos[2] = {0.0f, 0.0f};
        float a = 0.0f;
        // Position differences lose their fraction towards zero: 100 - 97.4 gives 2. The score
        // stays 0 here, so success shows in the return value alone.
        const bool found = ShapeModel::find(search, shapeModel, p, false, pos, &a);
        *dx = int(float(refX) - pos[0]);
        *dy = int(float(refY) - pos[1]);
        *angle = 0.0;
        *score = 0.0;
        return found;
    }
    case 4: {
        cv::Point2f at(0.0f, 0.0f);
        float a = 0.0f;
        const bool found = m_rotated.locate(search, shapeModel, &at, &a);
        *dx = int(float(refX) - at.x);
        *dy = int(float(refY) - at.y);
        *angle = double(a);
        *score = 0.0;
        return found;
    }
    default:
        return false;
    }
}
