#include "inspection/similaritymodel.h"

#include "inspection/regionpasses.h"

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
    m_maskedTemplates.clear();
    if (mask.type() == CV_8UC1) {
        cv::compare(mask, 0, m_mask255, cv::CMP_NE);
        m_count = size_t(cv::countNonZero(m_mask255));
        m_fullMask = m_count == mask.total();
    }
    for (const cv::Mat &t : templates) {
        if (t.size() != mask.size() || t.type() != CV_8UC1 || mask.type() != CV_8UC1) {
            qWarning() << "相似度模板尺寸不符:" << t.cols << t.rows << mask.cols << mask.rows;
            continue;
        }
        std::vector<float> list;
        gather(t, list);
        pixelLists.push_back(std::move(list));
        std::vector<uint8_t> bytes;
        gather(t, bytes);
        int64_t sum = 0, squares = 0;
        for (uint8_t v : bytes) {
            sum += v;
            squares += int64_t(v) * v;
        }
        m_bytes.push_back(std::move(bytes));
        m_sums.push_back(sum);
        m_squares.push_back(squares);
        cv::Mat masked;
        cv::bitwise_and(t, m_mask255, masked);
        m_maskedTemplates.push_back(masked);
    }
    templates.clear();
}

template <typename T>
void SimilarityModel::gather(const cv::Mat &image, std::vector<T> &list) const
{
    list.resize(size_t(mask.total()));
    size_t n = 0;
    // Row by row, so that a sub-image works as well as a continuous copy.
    for (int y = 0; y < mask.rows; ++y) {
        const uint8_t *m = mask.ptr<uint8_t>(y);
        const uint8_t *p = image.ptr<uint8_t>(y);
        for (int x = 0; x < mask.cols; ++x)
            if (m[x])
                list[n++] = T(p[x]);
    }
    list.resize(n);
}

namespace {

// Sum of products of two byte lists; 32-bit blocks cannot overflow
// (65536 x 255 x 255 < 2^32).
int64_t dotBytes(const uint8_t *a, const uint8_t *b, size_t n)
{
    // OpenCV's vectorised byte dot product, in blocks whose sums stay exact
    // (a double holds every integer below 2^53).
    int64_t total = 0;
    for (size_t start = 0; start < n; start += (size_t(1) << 24)) {
        const int len = int(std::min(n - start, size_t(1) << 24));
        const cv::Mat x(1, len, CV_8UC1, const_cast<uint8_t *>(a + start));
        const cv::Mat y(1, len, CV_8UC1, const_cast<uint8_t *>(b + start));
        total += int64_t(x.dot(y));
    }
    return total;
}

// The correlation from the five sums, as pearsonCorrelation forms it.
double correlationFromSums(double n, double sa, double sb, double saa, double sbb, double sab)
{
    if (n == 0)
        return 0;
    const double A = saa - sa * sa / n;
    const double B = sbb - sb * sb / n;
    if (std::abs(A * B) > DBL_EPSILON)
        return (sab - sa * sb / n) / std::sqrt(A * B);
    return (std::abs(A) < DBL_EPSILON && std::abs(B) < DBL_EPSILON) ? 1.0 : 0.0;
}

} // namespace

float SimilarityModel::score(const cv::Mat &image, cv::Mat &out) const
{
    if (!out.empty())
        out.setTo(0);
    if (image.size() != mask.size() || image.type() != CV_8UC1 || mask.type() != CV_8UC1)
        return 0.0f;
    if (m_maskedTemplates.size() == m_bytes.size() && m_mask255.size() == mask.size()) {
        // Pixels outside the mask are left out of the frame's sums and are 0
        // in the templates. Exact integers, as in the lists. One fused pass
        // over the frame, except with several templates where the frame is
        // (or is made, ANDed once) one continuous block: OpenCV's widest dot
        // products over it are faster then.
        const bool several = m_maskedTemplates.size() >= 2;
        if (!several || (m_fullMask && !image.isContinuous())) {
            RegionPasses::maskedSums(image, m_fullMask ? cv::Mat() : m_mask255, m_maskedTemplates, &m_frameSums);
        } else {
            if (!m_fullMask)
                cv::bitwise_and(image, m_mask255, m_maskedFrame);
            const cv::Mat &frame = m_fullMask ? image : m_maskedFrame;
            const size_t n = frame.total();
            m_frameSums.sum = int64_t(cv::sum(frame)[0]);
            m_frameSums.squares = dotBytes(frame.data, frame.data, n);
            m_frameSums.products.resize(m_maskedTemplates.size());
            for (size_t t = 0; t < m_maskedTemplates.size(); ++t)
                m_frameSums.products[t] = dotBytes(m_maskedTemplates[t].data, frame.data, n);
        }
        double best = 0;
        for (size_t t = 0; t < m_maskedTemplates.size(); ++t)
            best = std::max(best, correlationFromSums(double(m_count), double(m_sums[t]), double(m_frameSums.sum),
                                                      double(m_squares[t]), double(m_frameSums.squares),
                                                      double(m_frameSums.products[t])));
        return 100.0f * float(best);
    }
    gather(image, m_frame);
    // Grey values are integers: every sum is exact, in any order, and equals
    // the double sums of pearsonCorrelation over the float lists.
    int64_t sb = 0;
    for (uint8_t v : m_frame)
        sb += v;
    const int64_t sbb = dotBytes(m_frame.data(), m_frame.data(), m_frame.size());
    double best = 0;
    for (size_t t = 0; t < m_bytes.size(); ++t) {
        const std::vector<uint8_t> &a = m_bytes[t];
        const size_t n = std::min(a.size(), m_frame.size());
        const double sab = double(dotBytes(a.data(), m_frame.data(), n));
        double r;
        if (n == a.size() && n == m_frame.size()) {
            r = correlationFromSums(double(n), double(m_sums[t]), double(sb), double(m_squares[t]), double(sbb), sab);
        } else {
            r = pearsonCorrelation(pixelLists[t], std::vector<float>(m_frame.begin(), m_frame.end()));
        }
        best = std::max(best, r);
    }
    return 100.0f * float(best);
}

void SimilarityModel::reset()
{
    m_maskedTemplates.clear();
    pixelLists.clear();
    m_bytes.clear();
    m_sums.clear();
    m_squares.clear();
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
    return correlationFromSums(double(n), sa, sb, saa, sbb, sab);
}
