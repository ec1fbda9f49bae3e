#pragma once
// The data of one camera that the inspection engine works on: the frame
// buffers a frame travels through, the templates and ignore masks, the live
// and edit region sets with their masks, and the results of the last
// evaluation. The camera view derives from it; tools and tests use it on its
// own. Group-and-region arrays are indexed by G = group * 50 + region
// (0..399).

#include "app/appglobals.h"

#include <opencv2/core.hpp>

#include <array>
#include <cstdint>
#include <vector>

class CammerSingleton;

// Gives the pages of a buffer that holds only zeros back to the system; the
// buffer keeps its size and still reads as zeros, and a page takes memory
// again only when something is written to it. For the frame-sized buffers
// that may never be written in a run (unused template slots, ignore masks
// without a file, rings and picture slots of groups that never fail).
void releaseZeroPages(std::vector<uint8_t> &buffer);

struct CameraFrames {
    explicit CameraFrames(int cameraIndex = 0);
    virtual ~CameraFrames();

    // Sizes every frame-sized buffer once; template slots (g_maxTemplateCount
    // each) for the first templateGroups groups.
    virtual void allocateBuffers(int width, int height, bool colour, int templateGroups = 8);

    int cameraIndex = 0;
    bool isSimulated = false;
    bool colorOutput = false;
    int imageWidth = 0;
    int imageHeight = 0;
    int pixelCount = 0;
    int frameBytes = 0;

    std::vector<uint8_t> rawFrame;
    std::vector<uint8_t> alignedFrame;
    std::vector<uint8_t> compensatedFrame;

    // The buffer that holds the evaluated frame after alignment and after
    // compensation. A step that is off, or finds nothing, writes nothing:
    // the frame stays in the buffer the step read, and the next step reads
    // it there (with both off, the inspection reads the grabbed frame).
    enum FrameBuffer { RawBuffer, AlignedBuffer, CompensatedBuffer };
    FrameBuffer alignedIn = AlignedBuffer;
    FrameBuffer inspectedIn = CompensatedBuffer;
    std::vector<uint8_t> &frameBuffer(FrameBuffer which);
    // The frame the last evaluation inspected.
    std::vector<uint8_t> &inspectedFrame() { return frameBuffer(inspectedIn); }
    // Before a new frame is grabbed: an inspected frame still in the raw
    // buffer is copied into the compensated one, so that the result pictures
    // and a template taken from the live view still get it later.
    void keepInspectedFrame();
    std::vector<uint8_t> grayFrame;      // colour cameras only
    std::vector<uint8_t> resultMask;

    std::vector<cv::Mat> liveMasks;      // 400
    std::vector<cv::Mat> editMasks;      // 400

    std::vector<std::vector<uint8_t>> templates[8];  // g_maxTemplateCount per group
    std::vector<int> templateValid[8];
    int templateCount[8] = {};
    int templateIndex = 0;
    std::vector<uint8_t> ignoreMasks[8];

    CammerSingleton *liveSingleton = nullptr;
    CammerSingleton *editSingleton = nullptr;

    bool cameraOk = true;
    bool inspectionOk = true;
    bool temperatureOk = true;
    bool roiOk[400] = {};
    int roiValues[400] = {};
    // Per region 100 blocks of 4 ints: block 0 int 0 the box count (for a
    // temperature region ints 0 and 1 the measured point, -1 when not
    // reported); blocks 1..99 the boxes left, top, right, bottom.
    std::vector<std::array<int, 400>> roiFindings;  // 400
    // The region editor's preview has written values to show.
    bool previewShown = false;
};
