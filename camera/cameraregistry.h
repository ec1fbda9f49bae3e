#pragma once
// Finds the cameras at start-up, binds them to camera slots by the serial
// numbers stored in SN.db, hands out opened drivers and writes the binding
// back. GUI thread only.

#include "camera/camerainterface.h"

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>

struct SysParams;

// Driver types by their mask bit.
enum CameraDriverBit : int {
    DRIVER_HIKIR = 0x10,
    DRIVER_FOTRIC = 0x100,
    DRIVER_HIK = 0x08,
    DRIVER_MIND = 0x04,
    DRIVER_DO3THINK = 0x200,
};

extern int g_cameraDriverMask;
// Every device found, bound ones first in slot order; the list owns the records.
extern QList<DeviceInfo *> g_cameraDevices;
// One prototype per registered driver type, under its driver key; never opened.
extern QMap<QString, CameraInterface *> g_cameraPrototypes;
// Driver key and device count of every type that found devices.
extern QList<QPair<QString, int>> g_cameraTypeCounts;
// For camera k (view order) the camera slot 0..7 chosen for it.
extern int g_cameraOrder[8];

// Makes a new prototype of one driver type.
typedef CameraInterface *(*CameraDriverFactory)();
// The factory of a driver type (null: the type is not available on this
// host, so its registration finds no device). Returns the previous one.
CameraDriverFactory setCameraDriverFactory(int driverBit, CameraDriverFactory factory);

// Registers every type enabled in g_cameraDriverMask, in the fixed order
// HikIR, Fotric, Hik, Mind, Do3think, then binds the devices to the slots.
// A second call starts from empty lists.
void enumerateCameras();
bool registerHikIRCamera();
bool registerFotricCamera();
bool registerHikCamera();
bool registerMindCamera();
bool registerDo3thinkCamera();

// The fallback when no camera opened: the simulated camera's devices
// replace the device list and its prototype is registered.
void registerSimulateCamera();

// One opened driver for a device, or null (unknown key, no instance, open
// failed). The caller owns the driver.
CameraInterface *createCamera(DeviceInfo device, bool colorOutput);

// The start-up walk over g_cameraDevices: opens up to 8 devices in list
// order, each with the colour output of the next camera number
// (SysParams.colorCamera). When none opens, the simulated cameras replace
// the devices and are opened with colour off; *simulated tells which.
QList<CameraInterface *> openCameras(const SysParams *params, bool *simulated);

// Sets all eight slots to "0", then (unless clearOnly) puts the serial of
// every camera the last openCameras opened (the first g_cameraCount, as the
// camera views keep it) into its slot from g_cameraOrder, and stores the
// eight rows of SN.db with an operator-record entry per camera.
void saveCameraSerials(bool clearOnly);
