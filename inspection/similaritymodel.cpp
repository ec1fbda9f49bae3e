#include "inspection/similaritymodel.h"

#include <QDebug>

#include <algorithm>
#include <cfloat>
#include <cmath>

void SimilarityModel::init(int width, int height, const cv::Mat &regionMask)
{
    if (regionMask.cols != width || regionMask.rows != height)
        qWarning() << "相似度模型掩膜尺寸不符:" << regionMask.cols << regionMask.rows << width << height;
    mask = regionMask.clone();
}

void SimilarityModel::addTemplate(const cv::Mat &image, int)
{
    templates.push_back(image.clone());
}

void SimilarityModel::build(int)
{
    for (const cv::Mat &t : templates) {
        if (t.size() != mask.size() || t.type() != CV_8UC1 || mask.type() != CV_8UC1) {
            qWarning() << "相似度模板尺寸不符:" << t.cols << t.rows << mask.cols << mask.rows;
            continue;
        }
        pixelLists.push_back(pixelList(t));
    }
    templates.clear();
}

std::vector<float> SimilarityModel::pixelList(const cv::Mat &image) const
{
    std::vector<float> list;
    list.reserve(size_t(mask.total()));
    // Row by row, so that a sub-image works as well as a continuous copy.
    for (int y = 0; y < mask.rows; ++y) {
        const uint8_t *m = mask.ptr<uint8_t>(y);
        const uint8_t *p = image.ptr<uint8_t>(y);
        for (int x = 0; x < mask.cols; ++x)
            if (m[x])
                list.push_back(float(p[x]));
    }
    return list;
}

float SimilarityModel::score(const cv::Mat &image, cv::Mat &out) const
{
    if (!out.empty())
        out.setTo(0);
    if (image.size() != mask.size() || image.type() != CV_8UC1 || mask.type() != CV_8UC1)
        return 0.0f;
    const std::vector<float> v = pixelList(image);
    double best = 0;
    for (const std::vector<float> &list : pixelLists)
        best = std::max(best, pearsonCorrelation(list, v));
    return 100.0f * float(best);
}

void SimilarityModel::reset()
{
    pixelLists.clear();
}

double pearsonCorrelation(const std::vector<float> &a, const std::vector<float> &b)
{
    // The shorter list decides, so that neither is read past its end.
    const size_t n = std::min(a.size(), b.size());
    if (n == 0)
        return 0;
    double sa = 0, sb = 0, saa = 0, sbb = 0, sab = 0;
    for (size_t i = 0; i < n; ++i) {
        const double x = a[i], y = b[i];
        sa += x;
        sb += y;
        saa += x * x;
        sbb += y * y;
        sab += x * y;
    }
    const double dn = double(n);
    const double A = saa - sa * sa / dn;
    const double B = sbb - sb * sb / dn;
    if (std::abs(A * B) > DBL_EPSILON)
        return (sab - sa * sb / dn) / std::sqrt(A * B);
    return (std::abs(A) < DBL_EPSILON && std::abs(B) < DBL_EPSILON) ? 1.0 : 0.0;
}
