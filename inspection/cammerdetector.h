#pragma once
// The inspection engine of one camera, owned by its view. Per detection
// group: a mask of the pixels that count, a frame aligner, a template
// locator and the brightness reference; per region (group * 50 + region) a
// template model and a similarity model. It wraps the camera's buffers
// (CameraFrames) with matrix headers and never owns them. GUI thread only,
// except for buildReferences and the evaluation's steps on a worker.

#include "inspection/groupreferences.h"
#include "inspection/similaritymodel.h"
#include "inspection/templatemodel.h"

#include <QString>

#include <opencv2/core.hpp>

#include <functional>
#include <memory>
#include <vector>

class CammerSingleton;
struct CameraFrames;
class InspectionSink;
class FrameAligner;
class TemplateLocator;

class CammerDetector
{
public:
    // Builds the engine and, with TrainNow, builds the references of every
    // group enabled in the live parameters; with TrainLater every group is
    // left without them until its references are built and installed. The
    // buffers must already be allocated. repaint shows the region editor's
    // preview (the view's repaint); it may be empty.
    enum Training { TrainNow, TrainLater };
    CammerDetector(CammerSingleton *regions, CameraFrames *view, std::function<void()> repaint = {},
                   Training training = TrainNow);
    ~CammerDetector();
    CammerDetector(const CammerDetector &) = delete;
    CammerDetector &operator=(const CammerDetector &) = delete;

    // Rebuilds the group mask and the models of the group's defect and
    // similarity regions from the view's templates and ignore image.
    void trainGroup(int group);

    // The same steps built apart (steps: ReferenceStep bits; see
    // groupreferences.h): a copy of what they are built from (GUI thread),
    // the build (any thread: it reads nothing but the copy), and the result
    // put in force (GUI thread, while no evaluation of the engine runs).
    std::shared_ptr<GroupReferences> prepareReferences(int group, unsigned steps);
    static void buildReferences(GroupReferences &references);
    void installReferences(GroupReferences &references);

    // Alignment and position compensation.
    void buildAlignReference(int group);
    // Raw frame -> aligned frame buffer when the group's frames are
    // registered; otherwise the frame stays in the raw buffer (the view's
    // alignedIn tells). Always true.
    bool alignFrame(int group);
    // True when alignFrame registers the group's frames (not a plain copy).
    bool alignsFrames(int group) const;
    void initLocator(int group);
    // Aligned frame -> compensated frame buffer when the sink's current
    // group's target is found; otherwise the frame stays where alignFrame
    // left it (the view's inspectedIn tells).
    void compensatePosition();

    // Evaluates every region of the group on the view's inspected frame, writes
    // values, boxes and flags into the view and hands the results on.
    void inspectGroup(int group);
    // Live value of one region of the edit set on the shown template, for
    // the region editor; repaints the view.
    void previewROI(int group, int region);

    CammerSingleton *regions = nullptr;
    CameraFrames *view = nullptr;
    std::function<void()> repaint;
    // Where this engine hands its results and reads the current group; null
    // means InspectionSink::instance(). An evaluation on a worker thread gets
    // a sink of its own (see DeferredInspectionSink).
    InspectionSink *sink = nullptr;
    InspectionSink *resultSink() const;
    cv::Mat rawImage;
    cv::Mat compensatedImage;
    cv::Mat groupMasks[8];
    std::vector<TemplateModel> templateModels;      // 400
    std::vector<SimilarityModel> similarityModels;  // 400
    FrameAligner *aligners[8] = {};
    double groupNorms[8] = {};
    TemplateLocator *locators[8] = {};
    int locatorCentreX[8] = {};
    int locatorCentreY[8] = {};
    cv::Rect locatorSearch[8];

private:
    // The per-group aligners and locators (made and released with the
    // alignment code).
    void createAlignmentObjects();
    void releaseAlignmentObjects();
    // prepareReferences, buildReferences and installReferences of each step.
    void prepareAlignment(GroupReferences &r);
    static void buildAlignment(GroupReferences &r);
    void installAlignment(GroupReferences &r);
    void prepareLocator(GroupReferences &r);
    static void buildLocator(GroupReferences &r);
    void installLocator(GroupReferences &r);
    void prepareTraining(GroupReferences &r);
    static void buildTraining(GroupReferences &r);
    void installTraining(GroupReferences &r);

    // The region's bounding rectangle when it lies inside the image and its
    // mask has the rectangle's size; false otherwise (logged).
    bool regionGeometry(int group, int region, cv::Rect *rect, const char *what) const;
    // Template slot s of the group as an 8-bit image of the view's size (a
    // colour slot is converted into the view's grey buffer); empty when the
    // slot cannot be used.
    cv::Mat templateAsGrey(int group, int slot) const;

    // Working memory of the region checks, kept between calls so that an
    // evaluation allocates nothing for its images: byte buffers of the
    // largest region seen so far (headers of each region's size are put over
    // them), the opening kernels by size, and the contour lists.
    enum { BufMask, BufWindow, BufOpened, BufScaled, BufCount };
    std::vector<uint8_t> m_buffers[BufCount];
    cv::Mat regionBuffer(int which, cv::Size size);
    std::vector<cv::Mat> m_kernels;  // up to 255
    cv::Mat m_otherKernel;
    const cv::Mat &kernel(int size);
    // A region's grey window over source (where mask is set, all of it when
    // empty) into W, closed for a white count; whether any pixel is set.
    bool windowPixels(int kind, int paramA, int lowerLimit, const cv::Mat &source, const cv::Mat &mask, cv::Mat &W);
    std::vector<std::vector<cv::Point>> m_contours;

    // The rectangles pasted into the view's defect mask since it was last
    // cleared (only this engine writes it): clearing them is clearing the
    // mask, without a pass over the whole frame.
    void clearDefectMask(cv::Mat &defectMask);
    std::vector<cv::Rect> m_maskRects;
    std::vector<bool> m_maskRectZero;  // per rectangle: left all 0
    const uint8_t *m_maskData = nullptr;

    // The evaluated group's regions, checked before any is evaluated: the
    // box, the error (0 none), and whether it writes blobs into the defect
    // mask. The mask is then cleared only where no region writes again.
    struct RegionPlan {
        cv::Rect rect;
        int error = 0;
        bool evaluated = false;
        bool blobs = false;
        bool zeroBefore = false;  // its box of the defect mask is 0 before it runs
        int maskIndex = -1;       // its entry in m_maskRects
    };
    std::vector<RegionPlan> m_plan;
    void prepareDefectMask(cv::Mat &defectMask);
    // Region i leaves no blobs: where boxes written before it overlap its
    // own, the mask becomes 0, as a box of zeros pasted there would leave it.
    void clearWrittenOverlaps(cv::Mat &defectMask, int region);
    // Region i's box of the defect mask is still all 0: it was before the
    // evaluation, and no region before it wrote blobs over it.
    bool stillZero(int region) const;

    // Per region of the grey-window kinds: the group mask AND the region's
    // mask, made when the group is trained (again when the region's live
    // mask is replaced or its box moves), and whether it covers the whole box
    // (the AND is then left out).
    struct WindowMask {
        cv::Mat mask;
        cv::Mat source;  // holds the live mask's buffer: the same address is the same mask
        cv::Rect rect;
        bool full = false;
    };
    std::vector<WindowMask> m_windowMasks;  // 400
    const WindowMask &windowMask(int group, int region, const cv::Rect &rect);
    void makeWindowMasks(int group);

    // The published results' keys, "camera;group" (region -1) and
    // "camera;group;region", made once per camera index.
    const QString &resultKey(int group, int region);
    std::vector<QString> m_regionKeys;
    QString m_groupKeys[8];
    int m_keysCamera = -1;
};

// 255 where low <= source <= high, else 0 (8-bit single channel).
void inRangeMask(const cv::Mat &source, cv::Mat &destination, int low, int high);

// SysParams.grayChannel as it was at the first use (the program start):
// colour frames are inspected as grey when non-zero, else as hue.
int startGrayChannel();
// -1 until taken; tests may set it back.
extern int g_startGrayChannel;
