#pragma once
// The references of one detection group of an engine, built apart from it:
// what they are built from is copied from the view on the GUI thread
// (CammerDetector::prepareReferences), they are built on any thread
// (CammerDetector::buildReferences) and put in force on the GUI thread
// (CammerDetector::installReferences). So a build may take seconds on a
// worker while the view's templates and regions change and evaluations read
// the group's references in force, never half-built ones.

#include "inspection/similaritymodel.h"
#include "inspection/templatemodel.h"

#include <opencv2/core.hpp>

#include <memory>
#include <utility>
#include <vector>

class FrameAligner;
class TemplateLocator;

enum ReferenceStep : unsigned {
    LocatorStep = 1u,
    AlignStep = 2u,
    TrainStep = 4u,
    AllReferenceSteps = 7u,
};

struct GroupReferences {
    GroupReferences();
    ~GroupReferences();
    GroupReferences(const GroupReferences &) = delete;
    GroupReferences &operator=(const GroupReferences &) = delete;

    int group = -1;
    // The steps this build carries out; a step left out (or off in the
    // parameters) leaves the group's references of that kind as they are.
    unsigned steps = 0;
    // The build threw: nothing of it is put in force.
    bool failed = false;

    // The group's first template, copied once for the steps that read it.
    cv::Mat firstTemplate;

    // A region's box and its live mask, copied.
    using BoxMask = std::pair<cv::Rect, cv::Mat>;

    struct Aligning {
        // No first template: the group's aligner goes.
        bool none = false;
        cv::Mat reference;
        int width = 0, height = 0;
        std::vector<BoxMask> regions;
        bool lowerRight = false;
        std::unique_ptr<FrameAligner> aligner;  // built
    } align;

    struct Locating {
        bool none = false;
        // A window of the whole copy: the locator reads the pixels around
        // it as it would read them in the template.
        cv::Mat target;
        cv::Mat mask;
        int angle = 0;
        int centreX = 0, centreY = 0;
        cv::Rect search;
        std::unique_ptr<TemplateLocator> locator;  // built
    } locate;

    struct Training {
        // The ignore mask could not be used: the group is left untrained.
        bool untrained = false;
        // The ignore mask copied; built: the group mask.
        cv::Mat groupMask;
        std::vector<BoxMask> ignoreRegions;
        struct Region {
            int index = 0;
            int kind = 0;
            cv::Rect rect;
            cv::Mat mask;
            int lowerLimit = 0;
            std::vector<cv::Mat> templates;  // the box of each template used
        };
        std::vector<Region> regions;
        int diffMultiple = 0;
        bool hasNorm = false;
        double norm = 0.0;
        std::vector<TemplateModel> templateModels;      // 50, built
        std::vector<SimilarityModel> similarityModels;  // 50, built
    } train;
};
