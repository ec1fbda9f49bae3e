#include "mainwindow/savefialimagethread.h"

#include "app/appglobals.h"
#include "app/filesafety.h"
#include "app/picturefiles.h"
#include "app/params/sysparams.h"
#include "machineio/publish/communicatemanager.h"
#include "mainwindow/cammerwidget.h"
#include "mainwindow/mojuwizard.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMutexLocker>

#include <cstring>

std::vector<uint8_t> g_alarmImages[8][16];
bool g_alarmPending[8][16] = {};
int g_alarmFirstRoi[8][8] = {};
SaveFialImageThread *g_saveImageThread = nullptr;

void allocateAlarmImages(int camera, int pixelCount)
{
    if (camera < 0 || camera >= 8)
        return;
    QMutexLocker lock(g_alarmImageMutex);
    for (int s = 0; s < 16; ++s) {
        g_alarmImages[camera][s].assign(size_t(4) * size_t(pixelCount), 0);
        // A slot takes memory once a picture is drawn into it.
        releaseZeroPages(g_alarmImages[camera][s]);
        g_alarmPending[camera][s] = false;
    }
}

void SaveFialImageThread::writePending()
{
    // The window's camera views size the pictures; it keeps their folders.
    MoJuWizard *window = g_mainWindow;
    if (!window)
        return;
    for (int i = 0; i < g_cameraCount && i < 8; ++i) {
        CammerWidget *view = window->cameraView(i);
        if (!view)
            continue;
        // Made when the first picture of the camera is taken.
        QImage image;
        const size_t bytes = size_t(4) * size_t(view->pixelCount);
        for (int j = 0; j < g_detectGroupCount && j < 8; ++j) {
            bool ngPending, okPending;
            int firstRoi;
            {
                QMutexLocker lock(g_alarmImageMutex);
                ngPending = g_alarmPending[i][2 * j];
                okPending = g_alarmPending[i][2 * j + 1];
                firstRoi = g_alarmFirstRoi[i][j];
            }
            for (int k = 0; k < 2; ++k) {
                {
                    QMutexLocker lock(g_alarmImageMutex);
                    if (!g_alarmPending[i][2 * j + k])
                        continue;
                    const std::vector<uint8_t> &slot = g_alarmImages[i][2 * j + k];
                    if (image.isNull())
                        image = QImage(view->imageWidth, view->imageHeight, QImage::Format_RGB32);
                    if (slot.size() >= bytes && size_t(image.sizeInBytes()) >= bytes)
                        std::memcpy(image.bits(), slot.data(), bytes);
                    g_alarmPending[i][2 * j + k] = false;
                }
                // A re-detected pair stays together in the NG folder.
                const bool toNgFolder = k == 0 || ngPending;
                const QDir folder = window->pictureFolder(i, j, toNgFolder);
                pruneJpegFolder(folder.absolutePath(), toNgFolder ? g_ngImageKeepCount : g_okImageKeepCount);
                QString name = QDateTime::currentDateTime().toString(kPictureTimeFormat);
                // The region number belongs to a pending NG picture (and its
                // re-detected pair); an OK picture alone never carries one.
                if (firstRoi > 0 && ngPending)
                    name = QStringLiteral("%1_%2").arg(firstRoi).arg(name);
                const QString path = QStringLiteral("%1/%2.jpg").arg(folder.absolutePath(), name);
                QString error;
                const bool written = writeJpegWhole(image, path, &error);
                if (!written)
                    reportWriteFailure(folder.absolutePath(), name + QStringLiteral(".jpg: ") + error);
                // A re-detected pair gets two time stamps. No pause after
                // other pictures: eight cameras' pictures of one cycle must be
                // written before the next cycle's replace them.
                if (k == 0 && ngPending && okPending)
                    QThread::msleep(1000);
                // Peers are told only of pictures that exist.
                if (written)
                    CommunicateManager::instance()->onDetectPicture(quint32(i), quint32(j), k == 1 && okPending, path);
            }
            if (ngPending) {
                QMutexLocker lock(g_alarmImageMutex);
                g_alarmFirstRoi[i][j] = 0;
            }
        }
    }
}

void SaveFialImageThread::run()
{
    // What a write cut short by the last run's end left, also in folders
    // that get no picture for a long time (the next save clears its own).
    // The window keeps the picture folders.
    if (MoJuWizard *window = g_mainWindow)
        for (int i = 0; i < g_cameraCount && i < 8; ++i)
            for (int j = 0; j < 8; ++j)
                for (const bool ng : {true, false})
                    removeLeftoverPictureFiles(window->pictureFolder(i, j, ng).absolutePath());
    while (!isInterruptionRequested()) {
        writePending();
        QThread::msleep(100);
    }
}
