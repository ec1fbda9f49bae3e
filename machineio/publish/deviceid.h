#pragma once
// The device id that names this computer in the published messages: a short
// hash of the processor id and the main-board serial number, and its
// encrypted form for the local IoT program.
//
// The two hardware ids are asked for by the WMI query that names them on
// Windows; on this host the same kind of value comes from the kernel:
// the processor id as CPUID leaf 1 (feature word then signature, the way
// WMI writes it) rebuilt from /proc/cpuinfo, or the board's "Serial" line
// where the processor has no such signature; the board serial from
// /sys/class/dmi/id/board_serial.

#include <QByteArray>
#include <QString>

namespace DeviceIdentity {

// Folder that stands for "/" when the hardware files are read; tests point
// it at a fixture. Empty (the default) reads the machine itself.
void setHardwareRoot(const QString &root);
QString hardwareRoot();

// The processor id in WMI's form ("BFEBFBFF000906EA") from the text of
// /proc/cpuinfo; empty when it tells neither signature nor serial.
QString processorIdFromCpuInfo(const QByteArray &cpuInfo);

// 16 upper-case hex digits of SHA-256 over both ids, or "UNKNOWN_DEVICE"
// when both are empty.
QString deviceIdFrom(const QString &processorId, const QString &boardSerial);

// Both hardware ids of this machine, hashed.
QString computeDeviceId();

// AES-128 in ECB mode with PKCS#7 padding; empty unless the key is 16 bytes.
QByteArray aes128EcbEncrypt(const QByteArray &plain, const QByteArray &key);

// The site setting deviceIdKey (16 bytes; the receiving side holds the same).
QString deviceIdKey();

} // namespace DeviceIdentity

// The property of the first object the query returns, trimmed; empty on any
// failure. Knows the two hardware queries of the device id.
QString queryWmiProperty(const QString &query, const QString &property);

// Base64 of the AES-128 encryption of "zuvraiot_" + the device id; empty,
// with a warning, when the key is not exactly 16 bytes in UTF-8.
QString encryptDeviceId(const QString &deviceId, const QString &key);
// The same for a caller that repeats it at every connect of a link: the
// warning is logged at most once a minute.
QString encryptDeviceIdForLink(const QString &deviceId, const QString &key);
