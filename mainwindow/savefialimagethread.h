#pragma once
// The result-picture slots shared by the camera views (which compose the
// pictures) and the picture writer thread (which saves them as JPEG files),
// all guarded by g_alarmImageMutex.

#include <QThread>

#include <cstdint>
#include <vector>

// Per camera 16 slots: 2 x group the NG picture, 2 x group + 1 the OK
// picture of that group, 4 x pixelCount bytes each (32-bit RGB).
extern std::vector<uint8_t> g_alarmImages[8][16];
extern bool g_alarmPending[8][16];
// 1-based number of the first NG region drawn into the pending NG picture.
extern int g_alarmFirstRoi[8][8];

// Sizes the slots of one camera (GUI thread, before the writer starts).
void allocateAlarmImages(int camera, int pixelCount);


// The one picture writer: polls the pending slots every 100 ms, writes each
// picture into its camera's and group's folder and announces it.
class SaveFialImageThread : public QThread
{
public:
    explicit SaveFialImageThread(QObject *parent = nullptr) : QThread(parent) {}
    // One pass over every camera and group (the loop of run calls it).
    void writePending();

protected:
    void run() override;
};

extern SaveFialImageThread *g_saveImageThread;
