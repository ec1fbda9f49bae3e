// The picture writer's work for one cycle of eight 5 MP cameras (2448 x
// 2048): per camera the slot copied out, the folder pruned (kept at 100
// pictures) and the picture written whole as JPEG; beside it plain OpenCV
// writing the same pictures (BGR, same quality, temporary name and rename).
// The pass must fit in the shortest cycle (3 s) to keep every picture.
// Usage: bench_pictures [runs]

#include "bench/loadavg.h"
#include "bench/median.h"
#include "app/picturefiles.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

const int kCameras = 8;
const int kWidth = 2448;
const int kHeight = 2048;
const int kKeep = 100;
const double kCycleMs = 3000;

// A grey camera frame as the views expand it (32-bit RGB): a lit plate with
// ribs and holes, and the sensor's noise, which is what JPEG spends most on.
std::vector<uint8_t> makePicture(int seed)
{
    cv::Mat grey(kHeight, kWidth, CV_8UC1);
    for (int y = 0; y < kHeight; ++y) {
        uint8_t *row = grey.ptr<uint8_t>(y);
        // The slope adds 0 to 99 and the blocks, 97 by 131 pixels, add 0, 25 or 50, so values stay
        // between 60 and 209 and fit a byte. The seed shifts the blocks, so neighbouring cameras
        // differ.
        for (int x = 0; x < kWidth; ++x)
            row[x] = uint8_t(60 + (x + y) * 100 / (kWidth + kHeight) + ((x / 97 + y / 131 + seed) % 3) * 25);
    }
    // Centres stay at least 100 pixels from the edges and radii run from 20 to 49, so every disc
    // lies wholly inside the picture.
    for (int i = 0; i < 40; ++i)
        cv::circle(grey, cv::Point(100 + (i * 331 + seed * 57) % (kWidth - 200), 100 + (i * 173) % (kHeight - 200)),
                   20 + i % 30, cv::Scalar(20), cv::FILLED);
    cv::Mat noise(grey.size(), CV_8UC1);
    // Draws below zero are saturated to 0 in an 8-bit matrix, so the noise only brightens pixels.
    cv::randn(noise, 0, 4);
    cv::Mat noisy;
    cv::add(grey, noise, noisy);
    cv::Mat rgb32;
    cv::cvtColor(noisy, rgb32, cv::COLOR_GRAY2BGRA);
    // The matrix is freshly allocated and so has no gaps between rows; it can be copied as one run
    // of 2448 x 2048 x 4 = 20054016 bytes.
    return std::vector<uint8_t>(rgb32.data, rgb32.data + rgb32.total() * 4);
}

// Fills the folder to its limit before timing starts. The names are 3 s apart, beginning a day
// back, so all 100 differ; the contents are filler, not JPEG data.
void fillFolder(const QString &folder)
{
    QDir().mkpath(folder);
    const QDateTime start = QDateTime::currentDateTime().addDays(-1);
    for (int i = 0; i < kKeep; ++i) {
        QFile f(QStringLiteral("%1/%2.jpg").arg(folder, start.addSecs(3 * i).toString("yyyy-MM-dd_hh.mm.ss")));
        f.open(QIODevice::WriteOnly);
        f.write(QByteArray(1000, 'x'));
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    QTemporaryDir root;
    std::vector<std::vector<uint8_t>> frames;
    std::vector<QString> folders, plainFolders;
    for (int c = 0; c < kCameras; ++c) {
        frames.push_back(makePicture(c));
        folders.push_back(QStringLiteral("%1/camera%2/NG").arg(root.path()).arg(c + 1));
        plainFolders.push_back(QStringLiteral("%1/plain%2").arg(root.path()).arg(c + 1));
        fillFolder(folders.back());
        QDir().mkpath(plainFolders.back());
    }

    int written = 0, failed = 0;
    qint64 bytes = 0;
    // Numbers the files of both passes. Several pictures can fall within one second, so the time
    // in the name would not keep them apart.
    int picture = 0;
    const double writerMs = medianMs(runs, [&] {
        for (int c = 0; c < kCameras; ++c) {
            QImage image(kWidth, kHeight, QImage::Format_RGB32);
            // RGB32 rows are width x 4 bytes without padding, so the frame fits the image exactly
            // in one copy. The allocation and copy are timed as part of the pass.
            std::memcpy(image.bits(), frames[size_t(c)].data(), frames[size_t(c)].size());
            pruneJpegFolder(folders[size_t(c)], kKeep);
            const QString path = QStringLiteral("%1/%2_%3.jpg")
                                     .arg(folders[size_t(c)])
                                     .arg(++picture)
                                     .arg(QDateTime::currentDateTime().toString("yyyy-MM-dd_hh.mm.ss"));
            QString error;
            if (writeJpegWhole(image, path, &error)) {
                ++written;
                bytes = QFileInfo(path).size();
            } else {
                // A failure does not stop the pass, but it makes the program return 1.
                ++failed;
                std::fprintf(stderr, "%s: %s\n", qPrintable(path), qPrintable(error));
            }
        }
    });
    const std::string writerLoad = loadAverage();

    // The plain folders start empty and are not pruned, so this pass measures only conversion,
    // encoding, writing and renaming.
    const double plainMs = medianMs(runs, [&] {
        for (int c = 0; c < kCameras; ++c) {
            // Wraps the frame's memory without copying it; the conversion writes to a separate
            // matrix, so the frame stays unchanged for the next run.
            const cv::Mat rgb32(kHeight, kWidth, CV_8UC4, frames[size_t(c)].data());
            cv::Mat bgr;
            cv::cvtColor(rgb32, bgr, cv::COLOR_BGRA2BGR);
            const std::string path = QStringLiteral("%1/%2.jpg").arg(plainFolders[size_t(c)]).arg(++picture).toStdString();
            // imwrite picks the encoder from the extension, so the temporary name must also end in
            // .jpg: "17.jpg" is first written as "17.jpg.tmp.jpg".
            const std::string tmp = path + ".tmp.jpg";
            cv::imwrite(tmp, bgr, {cv::IMWRITE_JPEG_QUALITY, 75});
            std::rename(tmp.c_str(), path.c_str());
        }
    });
    const std::string plainLoad = loadAverage();

    std::printf("eight %d x %d pictures, one per camera, folders kept at %d; %d written, %d failed, %lld bytes each\n",
                kWidth, kHeight, kKeep, written, failed, static_cast<long long>(bytes));
    std::printf("writer pass:        %7.1f ms (%s)\n", writerMs, writerLoad.c_str());
    std::printf("plain OpenCV pass:  %7.1f ms (%s)\n", plainMs, plainLoad.c_str());
    // Above 1 the writer takes longer than plain OpenCV.
    std::printf("ratio to plain:     %7.2f\n", writerMs / plainMs);
    // Calculated, not measured: eight pauses add 1600 ms, so a pass of 1500 ms would become 3100
    // ms, over the 3000 ms cycle.
    std::printf("with a 200 ms pause after each picture the pass would take %.1f ms\n", writerMs + kCameras * 200.0);
    std::printf("shortest cycle %.0f ms: %s\n", kCycleMs,
                writerMs <= kCycleMs ? "the writer keeps up" : "the writer falls behind");
    // Only failed writes and the median writer pass decide the exit code; the ratio and the pause
    // figure are for information.
    return failed == 0 && writerMs <= kCycleMs ? 0 : 1;
}
