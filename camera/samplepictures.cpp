// Draws the sample pictures that the simulated cameras serve on a first run
// without cameras: for each of the two simulated devices a mould with its
// moulded parts (template0.bmp) and the same mould with defects
// (template1.bmp: a short shot, a part left missing and a stray fragment).
// 8-bit grey BMP files of 1920 x 1080, the format the camera views write.
// Usage: samplepictures <program folder>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <cmath>
#include <cstdio>
#include <string>
#include <sys/stat.h>

namespace {

const int kWidth = 1920;
const int kHeight = 1080;

// Brushed steel: a slow gradient with fine deterministic streaks.
void drawPlate(cv::Mat &img, int base)
{
    for (int y = 0; y < img.rows; ++y) {
        uchar *row = img.ptr<uchar>(y);
        for (int x = 0; x < img.cols; ++x) {
            const double streak = 4.0 * std::sin(y * 0.9 + std::sin(x * 0.013) * 3.0);
            const double shade = 14.0 * x / img.cols - 7.0 * y / img.rows;
            row[x] = cv::saturate_cast<uchar>(base + streak + shade);
        }
    }
}

void drawBolt(cv::Mat &img, cv::Point c)
{
    cv::circle(img, c, 26, cv::Scalar(150), cv::FILLED, cv::LINE_AA);
    cv::circle(img, c, 18, cv::Scalar(35), cv::FILLED, cv::LINE_AA);
    cv::circle(img, c, 8, cv::Scalar(110), cv::FILLED, cv::LINE_AA);
}

void roundedRect(cv::Mat &img, cv::Rect r, int radius, int value)
{
    const cv::Scalar s(value);
    cv::rectangle(img, cv::Rect(r.x + radius, r.y, r.width - 2 * radius, r.height), s, cv::FILLED);
    cv::rectangle(img, cv::Rect(r.x, r.y + radius, r.width, r.height - 2 * radius), s, cv::FILLED);
    for (cv::Point c : {cv::Point(r.x + radius, r.y + radius), cv::Point(r.br().x - radius - 1, r.y + radius),
                        cv::Point(r.x + radius, r.br().y - radius - 1),
                        cv::Point(r.br().x - radius - 1, r.br().y - radius - 1)})
        cv::circle(img, c, radius, s, cv::FILLED, cv::LINE_AA);
}

// Mould of device 0: six rectangular cavities, each holding a lidded box part.
void drawBoxPart(cv::Mat &img, cv::Rect cavity, bool shortShot)
{
    const cv::Rect part(cavity.x + 22, cavity.y + 22, cavity.width - 44, cavity.height - 44);
    roundedRect(img, part, 18, 205);
    roundedRect(img, cv::Rect(part.x + 20, part.y + 20, part.width - 40, part.height - 40), 12, 170);
    cv::line(img, cv::Point(part.x + 30, part.y + part.height / 2), cv::Point(part.br().x - 30, part.y + part.height / 2),
             cv::Scalar(225), 6, cv::LINE_AA);
    cv::circle(img, cv::Point(part.x + part.width / 2, part.y + part.height / 2), 22, cv::Scalar(235), cv::FILLED,
               cv::LINE_AA);
    if (shortShot) {
        // The melt did not fill the far corner of the part.
        std::vector<cv::Point> gap{{part.br().x - 140, part.br().y}, {part.br().x, part.br().y - 110},
                                   {part.br().x, part.br().y}};
        cv::fillConvexPoly(img, gap, cv::Scalar(40), cv::LINE_AA);
    }
}

// Mould of device 1: four round cavities, each holding a gear-like part.
void drawGearPart(cv::Mat &img, cv::Point c, int radius, bool shortShot)
{
    for (int t = 0; t < 16; ++t) {
        const double a = t * CV_PI / 8.0;
        const cv::Point tip(int(c.x + std::cos(a) * (radius + 18)), int(c.y + std::sin(a) * (radius + 18)));
        cv::line(img, c, tip, cv::Scalar(200), 22, cv::LINE_AA);
    }
    cv::circle(img, c, radius, cv::Scalar(210), cv::FILLED, cv::LINE_AA);
    cv::circle(img, c, radius * 2 / 3, cv::Scalar(175), 10, cv::LINE_AA);
    cv::circle(img, c, radius / 4, cv::Scalar(45), cv::FILLED, cv::LINE_AA);
    if (shortShot)
        cv::ellipse(img, c, cv::Size(radius + 20, radius + 20), 0, 20, 75, cv::Scalar(40), cv::FILLED, cv::LINE_AA);
}

cv::Mat drawMould(int device, bool defects)
{
    cv::Mat img(kHeight, kWidth, CV_8UC1);
    drawPlate(img, device == 0 ? 92 : 84);
    const cv::Rect insert(260, 120, 1400, 840);
    roundedRect(img, insert, 30, 62);
    cv::rectangle(img, insert, cv::Scalar(130), 4, cv::LINE_AA);
    for (cv::Point b : {cv::Point(170, 90), cv::Point(1750, 90), cv::Point(170, 990), cv::Point(1750, 990),
                        cv::Point(960, 60), cv::Point(960, 1020)})
        drawBolt(img, b);
    // Guide pillars at the insert's corners.
    for (cv::Point g : {cv::Point(320, 180), cv::Point(1600, 180), cv::Point(320, 900), cv::Point(1600, 900)}) {
        cv::circle(img, g, 34, cv::Scalar(180), cv::FILLED, cv::LINE_AA);
        cv::circle(img, g, 24, cv::Scalar(120), 3, cv::LINE_AA);
    }

    if (device == 0) {
        // Runner from the sprue along the cavity rows.
        cv::line(img, cv::Point(360, 530), cv::Point(1560, 530), cv::Scalar(150), 12, cv::LINE_AA);
        int n = 0;
        for (int row = 0; row < 2; ++row) {
            for (int col = 0; col < 3; ++col, ++n) {
                const cv::Rect cavity(400 + col * 390, 230 + row * 330, 340, 280);
                roundedRect(img, cavity, 24, 38);
                // Ejector pins show at the cavity floor.
                for (int p = 0; p < 4; ++p)
                    cv::circle(img, cv::Point(cavity.x + 40 + p * 86, cavity.br().y - 12), 7, cv::Scalar(140),
                               cv::FILLED, cv::LINE_AA);
                if (defects && n == 4)
                    continue;  // the part stayed on the other half
                drawBoxPart(img, cavity, defects && n == 1);
            }
        }
    } else {
        int n = 0;
        for (int row = 0; row < 2; ++row) {
            for (int col = 0; col < 2; ++col, ++n) {
                const cv::Point c(650 + col * 620, 340 + row * 400);
                cv::circle(img, c, 165, cv::Scalar(36), cv::FILLED, cv::LINE_AA);
                cv::circle(img, c, 165, cv::Scalar(120), 3, cv::LINE_AA);
                if (defects && n == 3)
                    continue;
                drawGearPart(img, c, 110, defects && n == 0);
            }
        }
        cv::line(img, cv::Point(650, 540), cv::Point(1270, 540), cv::Scalar(150), 12, cv::LINE_AA);
    }
    if (defects) {
        // A stray fragment on the parting face.
        std::vector<cv::Point> chip{{1450, 700}, {1490, 688}, {1512, 716}, {1478, 742}, {1446, 730}};
        cv::fillPoly(img, std::vector<std::vector<cv::Point>>{chip}, cv::Scalar(230), cv::LINE_AA);
    }
    return img;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <program folder>\n", argv[0]);
        return 2;
    }
    const std::string root = argv[1];
    ::mkdir(root.c_str(), 0755);
    for (int device = 0; device < 2; ++device) {
        // The folder the simulated camera of this device reads.
        const std::string folder = root + "/cammer" + std::to_string(10 * device + 15);
        ::mkdir(folder.c_str(), 0755);
        for (int n = 0; n < 2; ++n) {
            const std::string path = folder + "/template" + std::to_string(n) + ".bmp";
            if (!cv::imwrite(path, drawMould(device, n == 1))) {
                std::fprintf(stderr, "cannot write %s\n", path.c_str());
                return 1;
            }
        }
    }
    return 0;
}
