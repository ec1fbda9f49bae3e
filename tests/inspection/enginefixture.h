#pragma once
// A camera for engine tests: its frames (or a camera view's, when a test
// hands one in), its live region set and the parameters the engine reads;
// regions are added in memory with their masks, templates written as
// picture files and read back.

#include "app/params/sysparams.h"
#include "inspection/cameraframes.h"
#include "inspection/cammerdetector.h"
#include "inspection/cammersingleton.h"
#include "inspection/roishapes.h"

#include <QDir>
#include <QJsonObject>
#include <QtTest>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <cstring>
#include <memory>

namespace EngineFixture {

inline cv::Mat randomImage(int w, int h, uint64 seed, int type = CV_8UC1)
{
    cv::Mat m(h, w, type);
    cv::RNG rng(seed);
    rng.fill(m, cv::RNG::UNIFORM, 40, 200);
    return m;
}

inline ClustomRect *rect(int l, int t, int r, int b)
{
    auto *shape = new ClustomRect;
    shape->setCoords(l, t, r, b);
    return shape;
}

inline Circle *ring(int cx, int cy, int r, int inner = 0)
{
    auto *shape = new Circle;
    shape->fromJson(QJsonObject{{"xc", cx}, {"yc", cy}, {"r", r}, {"rn", inner}});
    return shape;
}

inline cv::Rect box(const ROIInterface *s)
{
    return cv::Rect(s->x(), s->y(), s->width(), s->height());
}

struct Camera {
    SysParams params{};
    int width;
    int height;
    std::unique_ptr<CameraFrames> view;
    std::unique_ptr<CammerSingleton> regions;

    // frames: camera 0's, owned from here on; null makes plain ones.
    explicit Camera(bool colour = false, int slotCount = 3, int w = 64, int h = 48,
                    CameraFrames *frames = nullptr)
        : width(w)
        , height(h)
        , view(frames)
    {
        initSysParamDefaults(&params);
        for (int &e : params.detectGroupEnabled)
            e = 0;
        params.detectGroupEnabled[0] = 1;
        params.detectGroupEnabled[1] = 1;
        params.diffMultiple = 2;
        g_liveParams = &params;
        g_maxTemplateCount = slotCount;
        if (!view)
            view.reset(new CameraFrames(0));
        view->allocateBuffers(w, h, colour);
        regions.reset(new CammerSingleton(0));
        for (int g = 0; g < 8; ++g)
            regions->shapes.append(QList<ROIInterface *>());
    }

    // Appends a region to the group; returns its index G.
    int addRegion(int group, int kind, ROIInterface *shape, int lower = 25, int upper = 100, int paramA = 3)
    {
        const int k = regions->regionCount[group]++;
        const int G = group * 50 + k;
        regions->funcType[G] = kind;
        regions->lowerLimit[G] = lower;
        regions->upperLimit[G] = upper;
        regions->paramA[G] = paramA;
        regions->shapeType[G] = shape->typeId();
        regions->shapes[group].append(shape);
        view->liveMasks[size_t(G)] = shape->mask();
        return G;
    }

    // Writes the picture as the template file of the slot, then reads it
    // into the view as the view's template loading does.
    void putTemplate(int group, int slot, const cv::Mat &image)
    {
        const QString dir = QStringLiteral("cammer%1%2").arg(1).arg(group + 1);
        QDir().mkpath(dir);
        const QString file = QStringLiteral("%1/template%2.bmp").arg(dir).arg(slot + 1);
        QVERIFY(cv::imwrite(file.toStdString(), image));
        cv::Mat read = cv::imread(file.toStdString(), image.channels() == 1 ? cv::IMREAD_GRAYSCALE
                                                                             : cv::IMREAD_UNCHANGED);
        QCOMPARE(read.channels(), image.channels());
        if (read.channels() == 3) {
            cv::cvtColor(read, read, cv::COLOR_BGR2BGRA);
            read.forEach<cv::Vec4b>([](cv::Vec4b &p, const int *) { p[3] = 0; });
        }
        std::vector<uint8_t> &buffer = view->templates[group][size_t(slot)];
        QCOMPARE(buffer.size(), size_t(read.total() * read.elemSize()));
        std::memcpy(buffer.data(), read.data, buffer.size());
        view->templateValid[group][size_t(slot)] = 1;
        ++view->templateCount[group];
    }

    // The frame the inspection reads (grey cameras).
    cv::Mat compensated()
    {
        return cv::Mat(height, width, CV_8UC1, view->compensatedFrame.data());
    }

    std::unique_ptr<CammerDetector> engine()
    {
        return std::unique_ptr<CammerDetector>(new CammerDetector(regions.get(), view.get()));
    }
};

// Camera 0, group 1 (enabled), grey 160 x 120, background 100, a flat
// template; the parameters of the decisions set plainly.
struct Scene : Camera {
    explicit Scene(CameraFrames *frames = nullptr)
        : Camera(false, 3, 160, 120, frames)
    {
        params.cameraEnabled[0] = 1;
        params.minSpotSize = 1;
        params.filterSize = 1;
        params.alarmArea = 100;
        params.showAlgorithmDetails = 0;
        params.templateIsNgImage = 0;
        params.matchTemplateBrightness = 0;
        params.temperatureAlarmNoStop = 0;
        tmpl = cv::Mat(height, width, CV_8UC1, cv::Scalar(100));
    }
    cv::Mat tmpl;
    cv::Mat frame() { return compensated(); }
    // Template into slot 0 of group 1, the frame starts as the template.
    std::unique_ptr<CammerDetector> build()
    {
        putTemplate(1, 0, tmpl);
        tmpl.copyTo(frame());
        return engine();
    }
};

inline int findings(Scene &s, int G, int i)
{
    return s.view->roiFindings[size_t(G)][size_t(i)];
}

} // namespace EngineFixture
