/*
 * Sizes and zeroes one camera's frame, mask and template buffers and tracks which of them holds
 * the inspected frame. The constructor sizes just the per-region lists, so allocateBuffers has to
 * run before a frame is stored. Template slots and ignore masks are zeroed and their pages handed
 * back at once, so they cost memory when written.
 */
#include "inspection/cameraframes.h"

#include <algorithm>
#include <cstring>

#ifdef __linux__
#include <sys/mman.h>
#include <unistd.h>
#endif

void releaseZeroPages(std::vector<uint8_t> &buffer)
{
#ifdef __linux__
    static const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
    // Start rounds up and end rounds down, because the partial pages at either end may hold other
    // heap data that must not be zeroed. With 4096-byte pages, a buffer at 5000 of 10000 bytes
    // gives 8192 to 12288: one page. A buffer covering no whole page is left alone.
    const uintptr_t from = (uintptr_t(buffer.data()) + page - 1) & ~(page - 1);
    const uintptr_t to = (uintptr_t(buffer.data()) + buffer.size()) & ~(page - 1);
    // Private anonymous memory reads as zeros after this.
    if (to > from)
        madvise(reinterpret_cast<void *>(from), to - from, MADV_DONTNEED);
#else
    (void)buffer;
#endif
}

CameraFrames::CameraFrames(int index)
    : cameraIndex(index)
{
    liveMasks.resize(400);
    editMasks.resize(400);
    roiFindings.resize(400);
    for (auto &f : roiFindings)
        f.fill(0);
}

CameraFrames::~CameraFrames() = default;

void CameraFrames::allocateBuffers(int width, int height, bool colour, int templateGroups)
{
    imageWidth = width;
    imageHeight = height;
    pixelCount = width * height;
    colorOutput = colour;
    frameBytes = colour ? 4 * pixelCount : pixelCount;

    grayFrame.assign(colour ? size_t(pixelCount) : 0, 0);
    rawFrame.assign(size_t(frameBytes), 0);
    compensatedFrame.assign(size_t(frameBytes), 0);
    alignedFrame.assign(size_t(frameBytes), 0);
    resultMask.assign(size_t(pixelCount), 0);

    const int slotCount = std::max(1, g_maxTemplateCount);
    templateGroups = std::clamp(templateGroups, 0, 8);
    for (int g = 0; g < 8; ++g) {
        // Groups from templateGroups on keep empty slot lists, so code walking the slots must go
        // by the list size, not g_maxTemplateCount.
        templates[g].clear();
        templateValid[g].clear();
        if (g < templateGroups) {
            templates[g].resize(size_t(slotCount));
            for (auto &slot : templates[g]) {
                slot.assign(size_t(frameBytes), 0);
                releaseZeroPages(slot);
            }
            templateValid[g].assign(size_t(slotCount), 0);
        }
        templateCount[g] = 0;
        ignoreMasks[g].assign(size_t(pixelCount), 0);
        releaseZeroPages(ignoreMasks[g]);
    }
}

std::vector<uint8_t> &CameraFrames::frameBuffer(FrameBuffer which)
{
    switch (which) {
    case RawBuffer: return rawFrame;
    case AlignedBuffer: return alignedFrame;
    case CompensatedBuffer: break;
    }
    return compensatedFrame;
}

void CameraFrames::keepInspectedFrame()
{
    if (inspectedIn != RawBuffer)
        return;
    const size_t n = std::min({rawFrame.size(), compensatedFrame.size(), size_t(std::max(0, frameBytes))});
    if (n > 0)
        std::memcpy(compensatedFrame.data(), rawFrame.data(), n);
    // The copy is now the inspected frame; a second call before the next evaluation finds nothing
    // to do.
    inspectedIn = CompensatedBuffer;
}
