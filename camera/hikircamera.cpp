/*
 * Drives network thermal cameras through two libraries bound at run time, one for the device and
 * one for decoding. A prototype finds cameras and makes instances; open() must log in and pick the
 * channel before startGrab() can start the stream. Stream data goes through onStream() into a
 * decoder port, and displayCallback() uses g_hikIRPortMap to copy each decoded picture into its
 * driver. HKHotCameraThread then converts the picture to gray or colour and publishes it.
 * Temperatures take a separate path: setMeasureObjects() writes rules, the camera uploads results
 * by rule number, and queryMeasurement() answers from the stored results.
 */
#include "camera/hikircamera.h"

#include "app/params/parametermanager.h"
#include "app/params/sysparams.h"
#include "app/sitesettings.h"
#include "camera/vendorsdk.h"
#include "inspection/cammersingleton.h"
#include "inspection/roishapes.h"

#include <QDebug>
#include <QHash>
#include <QLibrary>
#include <QSet>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <type_traits>

using namespace HikIRSdk;

// The list macro that declares the members here is expanded again in bindTable() to fill them, so
// a function added to the list is both declared and looked up.
struct HikIRNet {
    HIKIR_NET_FUNCTIONS(RUVO_SDK_MEMBER)
};
struct HikIRPlay {
    HIKIR_PLAY_FUNCTIONS(RUVO_SDK_MEMBER)
};

HikIRLocalAddresses g_hikIRLocalAddresses;
// Maps a resolution code to width and height. enumerateDevices() fills it and open() reads it, so
// a driver opened without an enumeration before it falls back to the default size.
QMap<int, QPair<int, int>> g_hikIRResolutions;
// Maps a decoder port to the driver that shows its pictures, since the display callback gets only
// the port. Inserts, lookups and removals hold g_hikIRPortMutex.
QMap<int, HikIRCamera *> g_hikIRPortMap;
QMutex g_hikIRPortMutex;

namespace {

const QString kNetLibrary = QStringLiteral("libhcnetsdk.so");
const QString kPlayLibrary = QStringLiteral("libPlayCtrl.so");
// The region arrays hold 50 entries for each group, so region 3 of group 1 is entry 53. The rule
// slots on the camera use a smaller stride, kRegionsWithRule.
constexpr int kRegionsPerGroup = 50;

// The drivers alive, for the exception messages: the SDK takes one
// callback for all devices, so a message finds its driver by the login it
// names, and a message for a driver already gone reaches nobody.
QMutex g_liveMutex;
// The constructor adds each driver and the destructor removes it. g_liveMutex stays locked while a
// message is handed over, so a driver cannot finish its destruction in the middle of one.
QSet<HikIRCamera *> g_live;

// Loads the library, looks up every function in the list and keeps the table for later calls. A
// missing library or function gives null. A failed table is deleted and not remembered, so the
// next call tries again.
template <typename Table>
const Table *bindTable(const QString &settingKey, const QString &windowsName)
{
    QLibrary *library = VendorSdk::load(settingKey, windowsName);
    if (!library)
        return nullptr;
    // A static inside a template exists once per Table type, so a pointer found here is known to
    // be of that type and the cast from void * holds.
    static auto &tables = *new QHash<QLibrary *, void *>;  // one per library file, never destroyed
    if (void *t = tables.value(library, nullptr))
        return static_cast<const Table *>(t);
    auto *table = new Table;
    bool ok = true;
    if constexpr (std::is_same_v<Table, HikIRNet>) {
        HIKIR_NET_FUNCTIONS(RUVO_SDK_RESOLVE)
    } else {
        HIKIR_PLAY_FUNCTIONS(RUVO_SDK_RESOLVE)
    }
    if (!ok) {
        delete table;
        return nullptr;
    }
    tables.insert(library, table);
    return table;
}

// Cuts off the fraction before clamping: 237.07 becomes 237, -0.5 becomes 0 and 300 becomes 255.
uchar clampByte(double v)
{
    const int i = int(v);  // truncation toward zero, then the clamp
    return uchar(i < 0 ? 0 : i > 255 ? 255 : i);
}

struct Bgr {
    uchar b, g, r;
};

// Reads one pixel of a YV12 picture: a full Y plane, then V, then U, each of these a quarter of
// the size. One V and U pair serves a block of 2 x 2 pixels. In a 4 x 4 picture V starts at byte
// 16 and U at byte 20; row 2, column 3 takes Y from byte 11 and k = 1 * 2 + 1 = 3, so V from byte
// 19 and U from byte 23.
inline Bgr yuvPixel(const uchar *source, int width, int height, int r, int c)
{
    const int pixels = width * height;
    const uchar *vPlane = source + pixels;
    const uchar *uPlane = vPlane + pixels / 4;
    const int y = source[r * width + c];
    const int k = (r / 2) * (width / 2) + c / 2;
    const int d = int(uPlane[k]) - 128;
    const int e = int(vPlane[k]) - 128;
    // With Y 100, U 128 and V 228, d is 0 and e is 100: blue stays 100, green is 29.69 and becomes
    // 29, red is 237.07 and becomes 237.
    return {clampByte(y + 1.732446 * d), clampByte(y - 0.698001 * d - 0.703125 * e), clampByte(y + 1.370705 * e)};
}

// Checks the pointers and dimensions only, not the buffer lengths. The caller must supply width *
// height * 3 / 2 source bytes and enough room at the destination, as convertDecoded() does.
bool yv12Usable(const uchar *source, const uchar *destination, int width, int height)
{
    return source && destination && width > 1 && height > 0 && qint64(width) * height > 0;
}

// The mask has a fixed length, so the log does not show how long the secret is. An empty result
// shows that none is set.
QString masked(const QString &secret)
{
    return secret.isEmpty() ? QString() : QStringLiteral("********");
}

// Copies at most N - 1 bytes into a cleared field, so the text always ends in a zero and nothing
// of an earlier text remains. "ID:5" in a field of 8 gives four characters and four zeros; a
// longer text is cut without notice.
template <size_t N>
void putText(char (&field)[N], const QByteArray &text)
{
    std::memset(field, 0, N);
    std::memcpy(field, text.constData(), size_t(qMin(int(text.size()), int(N) - 1)));
}

// A record of the SDK, zero-filled, its leading size field set.
template <typename Record>
Record sizedRecord()
{
    Record r;
    // Clearing the whole record also zeroes its padding and any field the caller does not set, so
    // no stray memory reaches the SDK.
    std::memset(&r, 0, sizeof(r));
    r.size = uint32_t(sizeof(Record));
    return r;
}

// A Qt log line of the SDK's printf-style texts, without their final line end.
QString sdkLine(const QString &text)
{
    // qInfo() ends each message with a line break of its own, so one left in the text would add an
    // empty line to the log.
    QString t = text;
    while (t.endsWith(QLatin1Char('\n')))
        t.chop(1);
    return t;
}

} // namespace

// Computes gray from the clamped colour values instead of copying the Y plane, so the two can
// differ. Y 100, U 128, V 228 gives blue 100, green 29 and red 237, and the weighted sum 99.29 is
// stored as 99.
bool yv12ToGray(const uchar *source, uchar *destination, int width, int height)
{
    if (!yv12Usable(source, destination, width, height))
        return false;
    for (int r = 0; r < height; ++r) {
        for (int c = 0; c < width; ++c) {
            const Bgr p = yuvPixel(source, width, height, r, c);
            destination[r * width + c] = uchar(int(p.g * 0.587 + p.r * 0.299 + p.b * 0.114));
        }
    }
    return true;
}

// Writes four bytes per pixel in the order blue, green, red, zero, with no padding between rows.
// The destination needs width * height * 4 bytes.
bool yv12ToRgb32(const uchar *source, uchar *destination, int width, int height)
{
    if (!yv12Usable(source, destination, width, height))
        return false;
    for (int r = 0; r < height; ++r) {
        for (int c = 0; c < width; ++c) {
            const Bgr p = yuvPixel(source, width, height, r, c);
            uchar *out = destination + 4 * (r * width + c);
            out[0] = p.b;
            out[1] = p.g;
            out[2] = p.r;
            out[3] = 0;
        }
    }
    return true;
}

// Area centroid of a polygon by the cross products of neighbouring corners; the last corner joins
// the first. The area keeps its sign, which cancels in the division, so the direction of the
// outline does not matter. For the unit square the cross products sum to 2, the area is 1, cx is
// 3, and 3 / 6 gives 0.5. Fewer than three points give (0, 0).
QPointF hikIRCentroid(const QList<QPointF> &points)
{
    const int n = points.size();
    if (n < 3)
        return QPointF(0, 0);
    double area = 0, cx = 0, cy = 0;
    for (int k = 0; k < n; ++k) {
        const QPointF &a = points[k];
        const QPointF &b = points[(k + 1) % n];
        const double cross = a.x() * b.y() - b.x() * a.y();
        area += cross;
        cx += (a.x() + b.x()) * cross;
        cy += (a.y() + b.y()) * cross;
    }
    area /= 2;
    // Points on one line, or all in one place, enclose no area, and the division below would have
    // a divisor of zero or close to it.
    if (std::fabs(area) <= 1e-12)
        return QPointF(0, 0);
    return QPointF(cx / (6 * area), cy / (6 * area));
}

HikIRSiteSettings loadHikIRSiteSettings()
{
    const SiteSettings &site = SiteSettings::instance();
    HikIRSiteSettings s;
    // The limit of 63 counts characters. putText() cuts again by bytes, since one character can
    // take several bytes in UTF-8.
    s.user = site.stringValue(QStringLiteral("hikIRUser"), QStringLiteral("admin")).left(63);
    s.password = site.stringValue(QStringLiteral("hikIRPassword"), QStringLiteral("qrst7095")).left(63);
    s.pattern = site.stringValue(QStringLiteral("hikIRAddressPattern"), QStringLiteral("192.168.%1.64"));
    return s;
}

// Puts the third number of the local address in place of %1, so the camera is sought in the subnet
// of that network port. An address without four parts, or with a third number outside 0 to 255,
// gives an empty string, which the enumeration skips. A pattern without %1 comes back unchanged.
QString hikIRCameraAddress(const QString &pattern, const QString &localAddress)
{
    const QStringList parts = localAddress.trimmed().split(QLatin1Char('.'));
    bool ok = false;
    const int subnet = parts.size() == 4 ? parts[2].toInt(&ok) : -1;
    if (!ok || subnet < 0 || subnet > 255)
        return QString();
    return QString(pattern).replace(QLatin1String("%1"), QString::number(subnet));
}

// ---- HKHotCameraThread ----------------------------------------------------

HKHotCameraThread::HKHotCameraThread(HikIRCamera *driver)
    : QThread(driver)
    , m_driver(driver)
{
}

void HKHotCameraThread::run()
{
    // The decoder needs a moment after the stream starts; a stop during the
    // delay ends the thread at once.
    for (int waited = 0; waited < 300 && running; waited += 10)
        msleep(10);
    // Polls for a new picture instead of waiting for a signal. A stop is noticed after at most the
    // conversion in progress and one pause of 30 ms, which bounds the wait in stopThread().
    while (running) {
        m_driver->convertDecoded();
        msleep(30);
    }
}

// ---- HikIRCamera ----------------------------------------------------------

HikIRCamera::HikIRCamera(const HikIRNet *net, const HikIRPlay *play)
    : m_net(net)
    , m_play(play)
{
    m_site = loadHikIRSiteSettings();
    // One status buffer per driver, reused by each stdConfig() call.
    m_status.assign(size_t(kStatusBufferSize), 0);
    QMutexLocker lock(&g_liveMutex);
    g_live.insert(this);
}

// close() stops the callbacks and the thread while the object is still whole. It runs before
// g_liveMutex is taken, because an exception message may be waiting for that mutex while the SDK
// is being stopped.
HikIRCamera::~HikIRCamera()
{
    close();
    QMutexLocker lock(&g_liveMutex);
    g_live.remove(this);
}

// Returns the user id of the session, or a negative value on failure, in which case the serial is
// left untouched. The caller owns the session and must log out: the enumeration does so at once,
// open() leaves it to close().
int32_t HikIRCamera::login(const QString &address, QByteArray *serial)
{
    HikIRLoginInfo info;
    std::memset(&info, 0, sizeof(info));
    putText(info.deviceAddress, address.toLatin1());
    info.port = kLoginPort;
    putText(info.userName, m_site.user.toUtf8());
    putText(info.password, m_site.password.toUtf8());
    info.asyncLogin = 0;
    HikIRDeviceInfo device;
    std::memset(&device, 0, sizeof(device));
    const int32_t id = m_net->NET_DVR_Login_V40(&info, &device);
    // The password does not outlive the call in our memory.
    std::memset(info.password, 0, sizeof(info.password));
    if (id >= 0 && serial)
        *serial = VendorSdk::fieldText(device.serialNumber, 0, int(sizeof(device.serialNumber)));
    return id;
}

// Returns 0 when the configuration cannot be read. Callers compare only with 2, so a failed read
// is handled like a camera with a single channel.
int HikIRCamera::channelCount(int32_t userId)
{
    HikIRDeviceConfig config = sizedRecord<HikIRDeviceConfig>();
    uint32_t returned = 0;
    if (!m_net->NET_DVR_GetDVRConfig(userId, kGetDeviceConfig, 1, &config, sizeof(config), &returned))
        return 0;
    return config.channelCount;
}

// Tries one camera address per local network address, and each login that succeeds yields entries
// for the list. The records are allocated here and not kept, so they pass to the caller. A camera
// with two channels gives two records with the same serial and address, told apart by name. If it
// comes first, they get global indexes 0 and 1 and the next camera gets 2.
QList<DeviceInfo *> HikIRCamera::enumerateDevices()
{
    QList<DeviceInfo *> out;
    {
        QMutexLocker lock(&g_hikIRPortMutex);
        g_hikIRPortMap.clear();
    }
    if (!m_net)
        return out;
    m_net->NET_DVR_Init();
    char table[16][16] = {};
    uint32_t count = 0;
    int bind = 0;
    const bool haveAddresses = m_net->NET_DVR_GetLocalIP(table, &count, &bind) != 0;
    if (!haveAddresses) {
        qInfo().noquote() << "NET_DVR_GET_THERMOMETRY_BASICPARAM failed, error code:" << m_net->NET_DVR_GetLastError();
    } else {
        std::memcpy(g_hikIRLocalAddresses.text, table, sizeof(table));
        // The table has 16 rows, so a larger count from the SDK must not carry the loop past it.
        g_hikIRLocalAddresses.count = int(qMin<uint32_t>(count, 16));
        qInfo().noquote() << QStringLiteral("海康热像相机登录用户 %1，密码 %2").arg(m_site.user, masked(m_site.password));
        int global = 0;
        for (int i = 0; i < g_hikIRLocalAddresses.count; ++i) {
            // Selects the local address for the login that follows, so the camera is reached
            // through the network port its address was derived from.
            m_net->NET_DVR_SetValidIP(uint32_t(i), 0);
            const QString local = QString::fromLatin1(VendorSdk::fieldText(table[i], 0, 16));
            const QString address = hikIRCameraAddress(m_site.pattern, local);
            if (address.isEmpty()) {
                qInfo().noquote() << "local address" << local << "has no subnet number";
                continue;
            }
            QByteArray serial;
            const int32_t id = login(address, &serial);
            if (id < 0) {
                qInfo().noquote() << "Login DVR failed ..., error code:" << m_net->NET_DVR_GetLastError() << address;
                continue;
            }
            auto *d = new DeviceInfo;
            d->iid = iid();
            d->name = QStringLiteral("IRCamera");
            d->setSerial(serial);
            d->setAddress(address.toLatin1());
            d->index = -1;
            d->globalIndex = global++;
            out.append(d);
            // The second record copies the first, so only name and globalIndex differ. open() uses
            // exactly this name to choose the visible channel.
            if (channelCount(id) == 2) {
                auto *visible = new DeviceInfo(*d);
                visible->name = QStringLiteral("RGBCamera");
                visible->globalIndex = global++;
                out.append(visible);
            }
            // This session served only to identify the camera; open() logs in again for itself.
            m_net->NET_DVR_Logout(id);
        }
    }
    // The SDK stays initialised when a camera was found, because the drivers made from this list
    // still need it.
    if (out.isEmpty())
        m_net->NET_DVR_Cleanup();
    if (haveAddresses) {
        g_hikIRResolutions.clear();
        const int resolutions[][3] = {{1, 352, 288},   {3, 704, 576},    {12, 384, 288},  {16, 640, 480},
                                 {17, 1600, 1200}, {18, 800, 600},  {19, 1280, 720}, {20, 1280, 960},
                                 {76, 640, 512},  {98, 2688, 1520}};
        for (const auto &r : resolutions)
            g_hikIRResolutions.insert(r[0], qMakePair(r[1], r[2]));
    }
    m_net->NET_DVR_SetLogToFile(0, "./sdkLog1", 0);
    m_net->NET_DVR_SetLogPrint(0);
    return out;
}

// The new driver shares the prototype's function tables, which are never freed once bound, and
// keeps its own copy of the device record. It makes no connection until open() is called.
CameraInterface *HikIRCamera::createInstance(DeviceInfo device)
{
    auto *d = new HikIRCamera(m_net, m_play);
    d->m_device = device;
    d->m_identity = device.serialText();
    d->m_deviceIndex = device.index;
    return d;
}

// Logs in, chooses the channel, writes the camera settings, starts the temperature upload and
// sizes the picture buffers. Only a failed login makes it return false; later settings that fail
// leave the camera open. The channel must be known first, since the steps after it use m_channel.
bool HikIRCamera::open()
{
    // An open driver reports success without a second login. Without the function tables there can
    // be no login, so the same expression gives false.
    if (!m_net || !m_play || m_userId >= 0)
        return m_userId >= 0;
    m_net->NET_DVR_SetConnectTime(3000, 3);
    m_net->NET_DVR_SetReconnect(10000, 1);

    // The length is bounded by the field, so an address that fills it without a closing zero is
    // not read beyond its end.
    const QString address = QString::fromLatin1(m_device.address, int(qstrnlen(m_device.address, sizeof(m_device.address))));
    m_userId = login(address, nullptr);
    if (m_userId < 0) {
        qInfo().noquote() << QStringLiteral("Login DVR failed ... LastError[%1]").arg(m_net->NET_DVR_GetLastError());
        m_userId = -2;
        return false;
    }

    // With two channels, 1 is the visible one and 2 the thermal one, and the device name decides.
    // With any other count, including the 0 of a failed read, channel 1 is used as thermal.
    if (channelCount(m_userId) == 2) {
        const bool visible = m_device.name == QLatin1String("RGBCamera");
        m_channel = visible ? 1 : 2;
        m_kind = visible ? CAMERA_VISIBLE : CAMERA_THERMAL;
    } else {
        m_channel = 1;
        m_kind = CAMERA_THERMAL;
    }

    // Camera parameters: written back with byte 28 cleared, at most the
    // size of our record whatever the camera's size field says.
    HikIRCameraParams params = sizedRecord<HikIRCameraParams>();
    uint32_t returned = 0;
    m_net->NET_DVR_GetDVRConfig(m_userId, kGetCameraParams, m_channel, &params, sizeof(params), &returned);
    params.exposureMode = 0;
    uint32_t size = params.size;
    if (size == 0 || size > sizeof(params))
        size = sizeof(params);
    m_net->NET_DVR_SetDVRConfig(m_userId, kSetCameraParams, m_channel, &params, size);

    startThermometry();
    // The driver passed as the user value here is ignored by the callback, which looks up the
    // login among the living drivers instead.
    m_net->NET_DVR_SetExceptionCallBack_V30(0, HikIRWindow(), &HikIRCamera::exceptionCallback, this);

    HikIRCompressionQuery query = sizedRecord<HikIRCompressionQuery>();
    query.stream.size = sizeof(query.stream);
    query.stream.channel = uint32_t(m_channel);
    query.streamType = 0;
    HikIRCompressionResult compression;
    std::memset(&compression, 0, sizeof(compression));
    uint32_t status = 0;
    m_net->NET_DVR_GetDeviceConfig(m_userId, kGetCompression, 1, &query, sizeof(query), &status, &compression,
                                   sizeof(compression));
    const uint32_t word = compression.resolution;
    // The 32-bit word is used as the code when it is 255 or more, otherwise the resolution field
    // of the stream parameters is used. Code 19 gives 1280 x 720. A code not in the table, such as
    // the 0 of a record left empty, keeps 1920 x 1080.
    const int code = word >= 255 ? int(word) : int(compression.params.resolution);
    int width = 1920;
    int height = 1080;
    if (g_hikIRResolutions.contains(code)) {
        width = g_hikIRResolutions.value(code).first;
        height = g_hikIRResolutions.value(code).second;
    }
    qDebug().noquote() << "thermal camera" << m_identity << "resolution code" << code << width << "x" << height;

    // The thread object is made once and reused by later starts, until close() deletes it.
    if (!m_thread)
        m_thread = new HKHotCameraThread(this);
    setFrameSize(width, height);
    {
        QMutexLocker lock(&m_decodedMutex);
        // Four bytes per pixel are more than a YV12 picture needs: 1280 x 720 gets 3,686,400 bytes
        // where the picture takes 1,382,400. The lock keeps the decoder callback and the
        // conversion thread away while the buffer moves, and the cleared flag keeps the blank
        // buffer from being published.
        m_decoded.assign(size_t(width) * size_t(height) * 4, 0);
        m_decodedFlag = 0;
    }
    if (m_kind == CAMERA_THERMAL)
        thermalSetup();
    m_connected = true;
    return true;
}

// Starts the continuous upload of results, which runs until close() stops it. A failure is only
// printed, and the negative handle tells close() that there is nothing to stop.
void HikIRCamera::startThermometry()
{
    HikIRRealtimeCondition condition = sizedRecord<HikIRRealtimeCondition>();
    condition.channel = uint32_t(m_channel);
    condition.ruleId = 0;  // every rule
    m_remoteHandle = m_net->NET_DVR_StartRemoteConfig(m_userId, kRealtimeThermometry, &condition, sizeof(condition),
                                                      &HikIRCamera::thermometryCallback, this);
    if (m_remoteHandle < 0)
        std::printf("NET_DVR_GET_REALTIME_THERMOMETRY failed, error code: %d\n", int(m_net->NET_DVR_GetLastError()));
    else
        std::printf("NET_DVR_GET_REALTIME_THERMOMETRY is successful!\n");
    // Standard output may be buffered; the flush makes the line appear at once.
    std::fflush(stdout);
}

// Common path for the SDK's structured configuration calls. The buffer is the input when setting
// and the output when getting, and the condition names what is addressed, such as the channel. The
// status buffer belongs to the driver and has no lock, so two calls on one driver must not
// overlap.
bool HikIRCamera::stdConfig(bool set, uint32_t command, void *condition, uint32_t conditionSize, void *buffer,
                            uint32_t size)
{
    HikIRStdConfig config{};
    config.condition = condition;
    config.conditionSize = conditionSize;
    if (set) {
        config.input = buffer;
        config.inputSize = size;
    } else {
        config.output = buffer;
        config.outputSize = size;
    }
    // Cleared before the call so that no status text of an earlier call can be taken for this
    // one's.
    std::fill(m_status.begin(), m_status.end(), 0);
    config.status = m_status.data();
    config.statusSize = uint32_t(m_status.size());
    return set ? m_net->NET_DVR_SetSTDConfig(m_userId, command, &config) != 0
               : m_net->NET_DVR_GetSTDConfig(m_userId, command, &config) != 0;
}

// Callers carry on after a failed read and write the record back, so they must pass it in already
// zeroed and with its size set.
bool HikIRCamera::readBasicParameters(HikIRBasicParams *record)
{
    uint32_t channel = uint32_t(m_channel);
    const bool ok = stdConfig(false, kGetBasicParams, &channel, 4, record, sizeof(*record));
    if (ok)
        qInfo().noquote() << QStringLiteral("测温基本参数配置 get is successful!");
    else
        qInfo().noquote() << sdkLine(QString::asprintf("测温基本参数配置 get failed, error code: %d\n",
                                                       int(m_net->NET_DVR_GetLastError())));
    return ok;
}

void HikIRCamera::writeBasicParameters(HikIRBasicParams *record)
{
    uint32_t channel = uint32_t(m_channel);
    if (stdConfig(true, kSetBasicParams, &channel, 4, record, sizeof(*record)))
        qInfo().noquote() << QStringLiteral("测温基本参数配置 set is successful!");
    else
        qInfo().noquote() << sdkLine(QString::asprintf("测温基本参数配置 set failed, error code: %d\n",
                                                       int(m_net->NET_DVR_GetLastError())));
}

int HikIRCamera::rangeAtOpen() const
{
    // The driver is not told its camera slot: the slot bound to its serial,
    // else the first. The camera view sets the range again right after open.
    int slot = 0;
    const QByteArray serial = m_identity.toLatin1();
    for (int s = 0; s < 8; ++s)
        if (!serial.isEmpty() && qstrncmp(g_cameraSerials[s], serial.constData(), sizeof(g_cameraSerials[s])) == 0)
            slot = s;
    // The measuring range is stored in the contrast parameter of the slot. Values outside 0 to 2
    // are clamped: 5 becomes 2, and without live parameters the range is 0.
    const int range = g_liveParams ? g_liveParams->contrast[slot] : 0;
    return qBound(0, range, 2);
}

// Sets the expert mode, basic parameters, focus and overlays of the thermal channel. It needs the
// login and channel from open(). Failures are not reported to the caller, so open() succeeds
// without these settings.
void HikIRCamera::thermalSetup()
{
    uint32_t channel = uint32_t(m_channel);
    HikIRThermometryMode expert = sizedRecord<HikIRThermometryMode>();
    expert.mode = 1;
    if (!stdConfig(true, kSetExpertMode, &channel, 4, &expert, sizeof(expert)))
        qInfo().noquote() << "测温基本参数配置 set failed, error code:" << m_net->NET_DVR_GetLastError();

    HikIRBasicParams basic = sizedRecord<HikIRBasicParams>();
    // Read first, so that fields not set below go back with the values the camera already had.
    readBasicParameters(&basic);
    basic.enabled = 1;
    basic.streamOverlay = 0;
    basic.range = uint8_t(rangeAtOpen());
    basic.unit = 0;
    basic.showTemperatureStrip = 0;
    basic.emissivity = 0.2f;
    basic.distanceUnit = 2;
    basic.environmentTemperature = 28;
    basic.reflectiveEnabled = 1;
    basic.distance = 1;
    basic.reflectiveTemperature = 26.0f;
    basic.displayMax = basic.displayMin = basic.displayAverage = basic.displayPosition = 1;
    basic.emissivityMode = 255;
    writeBasicParameters(&basic);

    // Semi-automatic focus; the camera keeps its auto-focus mode and
    // shortest focus distance.
    uint32_t returned = 0;
    HikIRFocusMode focus = sizedRecord<HikIRFocusMode>();
    m_net->NET_DVR_GetDVRConfig(m_userId, kGetImageRecord, m_channel, &focus, sizeof(focus), &returned);
    focus.focusMode = 2;
    m_net->NET_DVR_SetDVRConfig(m_userId, kSetImageRecord, m_channel, &focus, sizeof(focus));

    auto picture = std::make_unique<HikIRPictureConfig>(sizedRecord<HikIRPictureConfig>());
    m_net->NET_DVR_GetDVRConfig(m_userId, kGetPictureRecord, m_channel, picture.get(), sizeof(*picture), &returned);
    // Channel name and on-screen text would be drawn into the picture itself, so both are turned
    // off.
    picture->showChannelName = 0;
    picture->showOsd = 0;
    m_net->NET_DVR_SetDVRConfig(m_userId, kSetPictureRecord, m_channel, picture.get(), sizeof(*picture));
}

// Only parameter 3, the measuring range, changes a value, limited to 0 to 2; any other number
// writes the record back as it was read. A visible channel gets no write at all.
void HikIRCamera::setBasicParameter(int parameter, int value)
{
    if (!m_net || m_userId < 0)
        return;
    if (m_kind == CAMERA_VISIBLE) {
        HikIRCameraParams params = sizedRecord<HikIRCameraParams>();
        uint32_t returned = 0;
        m_net->NET_DVR_GetDVRConfig(m_userId, kGetCameraParams, m_channel, &params, sizeof(params), &returned);
        return;
    }
    HikIRBasicParams basic = sizedRecord<HikIRBasicParams>();
    readBasicParameters(&basic);
    if (parameter == 3)
        basic.range = uint8_t(qBound(0, value, 2));
    writeBasicParameters(&basic);
}

// Colour takes four bytes per pixel and gray one, so the frame size is set again although width
// and height stay the same. convertDecoded() skips a buffer that is too small for the format in
// use.
void HikIRCamera::setColorOutput(bool on)
{
    m_colorOutput = on;
    setFrameSize(m_width, m_height);
}

void HikIRCamera::setDisplayWindow(QWidget *view)
{
    m_view = view;
    // Kept only; asking for the effective id creates no native window.
    m_windowId = view ? view->effectiveWinId() : 0;
}

// Returns true at once when the stream already runs, and false when not logged in or when the SDK
// refuses the stream. The decoder is not opened here but by onStream(), when the stream header
// arrives.
bool HikIRCamera::startGrab()
{
    if (!m_net || m_userId < 0)
        return false;
    if (m_playHandle < 0) {
        HikIRPreviewInfo preview;
        std::memset(&preview, 0, sizeof(preview));
        preview.channel = m_channel;
        preview.streamType = 0;  // main stream
        preview.linkMode = 0;
        preview.playWindow = HikIRWindow();  // no play window: frames come through the decoder's callback
        preview.blocked = 0;
        const int32_t handle = m_net->NET_DVR_RealPlay_V40(m_userId, &preview, &HikIRCamera::dataCallback, this);
        if (handle < 0) {
            qInfo().noquote() << QStringLiteral("Login DVR failed ... LastError[%1]").arg(m_net->NET_DVR_GetLastError());
            return false;
        }
        m_playHandle = handle;
        if (m_thread) {
            // A thread told to stop that has not ended yet is let finish,
            // so that the new start is not lost on it.
            if (m_thread->isRunning() && !m_thread->running)
                m_thread->wait();
            // Must be set before start(), because run() tests it right away and would end at once.
            m_thread->running = true;
            m_thread->start();
            m_threadStarted = true;
        }
    }
    return true;
}

// The exchange takes the port away in one step, so a second call finds -1 and does nothing, and
// onStream() stops feeding this port.
void HikIRCamera::releaseDecoder()
{
    const int32_t port = m_port.exchange(-1);
    if (port < 0 || !m_play)
        return;
    {
        // Out of the map first: a frame the decoder still shows reaches nobody.
        QMutexLocker lock(&g_hikIRPortMutex);
        if (g_hikIRPortMap.value(port, nullptr) == this)
            g_hikIRPortMap.remove(port);
    }
    // The map lock is released by now. displayCallback() takes the same lock, so a stop that
    // waited for a running callback would hang if it were still held.
    m_play->PlayM4_Stop(port);
    m_play->PlayM4_CloseStream(port);
    m_play->PlayM4_FreePort(port);
}

// The network stream stops before the decoder is released, so no new data is meant for a freed
// port. The thread is only told to stop; the next startGrab() or stopThread() waits for its end.
void HikIRCamera::stopGrab()
{
    if (m_playHandle < 0)
        return;
    m_net->NET_DVR_StopRealPlay(m_playHandle.exchange(-1));
    releaseDecoder();
    if (m_thread)
        m_thread->running = false;
}

// A QThread must not be deleted while it runs, so a thread that was started is waited for first.
void HikIRCamera::stopThread()
{
    if (!m_thread)
        return;
    m_thread->running = false;
    if (m_threadStarted)
        m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
    m_threadStarted = false;
}

// Undoes startGrab() and open(): stream, decoder and temperature upload end before the logout,
// since they depend on the session. The thread goes last. Each step checks its own handle, so
// repeated calls, or a call on a driver never opened, do nothing more.
void HikIRCamera::close()
{
    if (m_net) {
        if (m_playHandle >= 0)
            m_net->NET_DVR_StopRealPlay(m_playHandle.exchange(-1));
        releaseDecoder();
        if (m_remoteHandle >= 0) {
            m_net->NET_DVR_StopRemoteConfig(m_remoteHandle);
            m_remoteHandle = -1;
        }
        if (m_userId >= 0) {
            m_net->NET_DVR_Logout(m_userId);
            m_userId = -2;
        }
    }
    stopThread();
    m_connected = false;
}

// Starts a single focus run on the channel rather than an exposure run. Stopping has no effect,
// and the result is always empty.
QJsonObject HikIRCamera::autoExpose(bool start)
{
    if (start && m_net && m_userId >= 0)
        m_net->NET_DVR_FocusOnePush(m_userId, m_channel);
    return QJsonObject();
}

void HikIRCamera::dataCallback(int32_t, uint32_t type, unsigned char *data, uint32_t length, void *user)
{
    // The stream stops (NET_DVR_StopRealPlay) before its driver goes.
    if (user)
        static_cast<HikIRCamera *>(user)->onStream(type, data, length);
}

// The stream header sets up a decoder port, and the data packets after it are fed into that port.
// Data arriving before a header is dropped.
void HikIRCamera::onStream(uint32_t type, unsigned char *data, uint32_t length)
{
    if (type == kStreamSystemHeader) {
        // The decoder is already set up; a repeated header must not take a second port.
        if (m_port >= 0)
            return;
        int32_t port = -1;
        if (!m_play->PlayM4_GetPort(&port))
            return;
        // Stored before the remaining steps, so releaseDecoder() frees the port even if one of
        // them fails. A failed setup is not tried again until the port has been released.
        m_port = port;
        // Each step runs only if all before it succeeded, in the order the decoder needs: mode,
        // stream, callback, buffer, play.
        bool ok = length > 0 && data;
        ok = ok && m_play->PlayM4_SetStreamOpenMode(port, 0);
        ok = ok && m_play->PlayM4_OpenStream(port, data, length, kDecoderStreamBuffer);
        // The user value is not used: the port finds the driver.
        ok = ok && m_play->PlayM4_SetDisplayCallBackEx(port, &HikIRCamera::displayCallback, reinterpret_cast<void *>(intptr_t(-1)));
        ok = ok && m_play->PlayM4_SetDisplayBuf(port, 1);
        if (ok && m_play->PlayM4_Play(port, HikIRWindow())) {
            QMutexLocker lock(&g_hikIRPortMutex);
            // Entered only after playback has started; a picture shown before this line finds no
            // driver and is dropped.
            g_hikIRPortMap.insert(port, this);
        } else {
            qInfo().noquote() << "PlayCtrl error" << m_play->PlayM4_GetLastError(port) << "camera" << m_identity;
        }
        return;
    }
    if (type == kStreamData && length > 0 && data) {
        const int32_t port = m_port;
        if (port < 0)
            return;
        if (!m_play->PlayM4_InputData(port, data, length) && m_play->PlayM4_GetLastError(port) == kDecoderBufferFull)
            QThread::msleep(2);  // the data is dropped either way
    }
}

void HikIRCamera::displayCallback(HikIRDisplayInfo *displayInfo)
{
    if (!displayInfo)
        return;
    const int32_t port = displayInfo->port;
    const unsigned char *data = reinterpret_cast<const unsigned char *>(displayInfo->data);
    // A negative length becomes 0 instead of a huge unsigned number.
    const uint32_t length = uint32_t(qMax(0, displayInfo->length));
    // Held while copying: a driver leaves the map before it frees its buffers.
    QMutexLocker lock(&g_hikIRPortMutex);
    HikIRCamera *driver = g_hikIRPortMap.value(port, nullptr);
    // onDisplay() takes m_decodedMutex while the map lock is held. Code that holds m_decodedMutex
    // must therefore never take g_hikIRPortMutex, or the two could block each other.
    if (driver)
        driver->onDisplay(data, length);
}

// Keeps only the latest picture: one not yet converted is overwritten. A picture larger than the
// buffer is cut to fit.
void HikIRCamera::onDisplay(const unsigned char *data, uint32_t length)
{
    if (!data)
        return;
    QMutexLocker lock(&m_decodedMutex);
    const size_t n = qMin(size_t(length), m_decoded.size());
    std::memcpy(m_decoded.data(), data, n);
    m_decodedFlag = 1;
}

// Called by the thread to turn the latest decoded picture into a published frame; returns true
// only if one was converted. The lock is held throughout, so the decoder cannot overwrite the
// picture halfway, and onDisplay() waits until the work is done.
bool HikIRCamera::convertDecoded()
{
    QMutexLocker lock(&m_decodedMutex);
    if (!m_decodedFlag || m_decoded.empty())
        return false;
    const int width = m_width;
    const int height = m_height;
    // YV12 takes one and a half bytes per pixel. If the frame size no longer fits the buffer,
    // nothing is read.
    if (size_t(width) * size_t(height) * 3 / 2 > m_decoded.size())
        return false;
    const bool colour = m_colorOutput;
    bool converted = false;
    m_frames.publishWith([&](uchar *buffer, int size) {
        const qint64 needed = qint64(width) * height * (colour ? 4 : 1);
        if (size < needed)
            return;
        converted = colour ? yv12ToRgb32(m_decoded.data(), buffer, width, height)
                           : yv12ToGray(m_decoded.data(), buffer, width, height);
    });
    // Cleared even when the frame buffer was too small, so the same picture is not tried again
    // every 30 ms.
    m_decodedFlag = 0;
    return converted;
}

// Logs every message and passes on only the two preview reconnect types, to the driver whose login
// matches. g_liveMutex is held during the hand-over, so onException() must not create or delete a
// driver.
void HikIRCamera::exceptionCallback(uint32_t type, int32_t userId, int32_t, void *)
{
    switch (type) {
    case kExceptionExchange: qInfo().noquote() << QStringLiteral("用户交互时异常"); break;
    case kPreviewReconnect: qInfo().noquote() << QStringLiteral("预览时重连"); break;
    case kPreviewReconnected: qInfo().noquote() << QStringLiteral("预览时重连成功"); break;
    case kExchangeResumed: qInfo().noquote() << QStringLiteral("用户交互恢复"); break;
    case kRelogin: qInfo().noquote() << QStringLiteral("用户重登陆"); break;
    case kReloginSucceeded: qInfo().noquote() << QStringLiteral("用户重登陆成功"); break;
    default: qInfo().noquote() << QStringLiteral("事件：") + QString::number(type); return;
    }
    if (type != kPreviewReconnect && type != kPreviewReconnected)
        return;
    QMutexLocker lock(&g_liveMutex);
    for (HikIRCamera *d : qAsConst(g_live))
        if (d->m_userId >= 0 && d->m_userId == userId)
            d->onException(type);
}

void HikIRCamera::onException(uint32_t type)
{
    if (type == kPreviewReconnect) {
        // The exchange logs the disconnect once, however many reconnect attempts are reported
        // before the connection returns.
        if (m_connected.exchange(false))
            qInfo().noquote() << QStringLiteral("camera %1 disconnect").arg(m_identity);
    } else {
        m_connected = true;
        qInfo().noquote() << QStringLiteral("camera %1 reconnect").arg(m_identity);
    }
}

void HikIRCamera::thermometryCallback(uint32_t type, void *data, uint32_t length, void *user)
{
    // The upload stops (NET_DVR_StopRemoteConfig) before its driver goes.
    if (user)
        static_cast<HikIRCamera *>(user)->onThermometry(type, static_cast<const unsigned char *>(data), length);
}

// Handles two kinds of upload: a status, which is only logged, and a measurement, which is stored
// by rule number for queryMeasurement(). Field positions are byte offsets into the raw record,
// hence the length checks before reading.
void HikIRCamera::onThermometry(uint32_t type, const unsigned char *data, uint32_t length)
{
    if (!data)
        return;
    if (type == kRemoteStatus) {
        if (length < 4)
            return;
        const uint32_t status = field<uint32_t>(data, 0);
        if (status == kStatusSuccess)
            qInfo().noquote() << "dwStatus:NET_SDK_CALLBACK_STATUS_SUCCESS";
        else if (status == kStatusFailed)
            qInfo().noquote() << sdkLine(QString::asprintf("NET_DVR_GET_MANUALTHERM_INFO failed, Error code %d\n",
                                                           length >= 8 ? int(field<uint32_t>(data, 4)) : 0));
        // The error code sits in bytes 4 to 7, so a status of fewer than 8 bytes is logged with
        // code 0.
        return;
    }
    if (type != kRemoteData)
        return;
    // A short record would have its fields read past the delivered bytes.
    if (length < uint32_t(kUploadMinimumLength)) {
        qWarning().noquote() << "thermal camera" << m_identity << "upload of" << length << "bytes ignored, expected"
                             << kUploadMinimumLength;
        return;
    }
    const int ruleId = data[kUploadRuleId];
    const int calib = data[kUploadCalibType];
    // The time is packed into bits: years since 2000 from bit 26, month from 22, day from 17, hour
    // from 12, minute from 6, second from 0. A low part of 53575 is 13 * 4096 + 5 * 64 + 7 and
    // prints as 130507.
    const uint32_t t = field<uint32_t>(data, kUploadAbsTime);
    qInfo().noquote() << sdkLine(QString::asprintf(
        "实时测温结果:byRuleID[%d]wPresetNo[%d]byRuleCalibType[%d]byThermometryUnit[%d]byDataType[%d]"
        "dwAbsTime[%4.4d%2.2d%2.2d%2.2d%2.2d%2.2d]\n",
        ruleId, int(field<uint16_t>(data, kUploadPresetNo)), calib, int(data[kUploadUnit]), int(data[kUploadDataType]),
        int((t >> 26) + 2000), int((t >> 22) & 0xF), int((t >> 17) & 0x1F), int((t >> 12) & 0x1F), int((t >> 6) & 0x3F),
        int(t & 0x3F)));
    // Rule ids count from 1 while m_results counts from 0, so id 14 is stored at index 13. Ids
    // outside the array are logged above but not kept.
    if (ruleId < 1 || ruleId > kResultCount)
        return;
    if (calib == 1 || calib == 2) {
        const float maxT = field<float>(data, kUploadMax);
        const float minT = field<float>(data, kUploadMin);
        const float avgT = field<float>(data, kUploadAverage);
        {
            // One lock covers the whole update, so result() never returns values from two
            // different uploads.
            QMutexLocker lock(&m_resultMutex);
            RuleResult &r = m_results[ruleId - 1];
            r.minimum = minT;
            r.average = avgT;
            r.maximum = maxT;
            r.hotX = field<float>(data, kUploadHotX);
            r.hotY = field<float>(data, kUploadHotY);
            r.coldX = field<float>(data, kUploadColdX);
            r.coldY = field<float>(data, kUploadColdY);
        }
        qInfo().noquote() << sdkLine(QString::asprintf(
            "框/线测温信息:fMaxTemperature[%f]fMinTemperature[%f]fAverageTemperature[%f]fTemperatureDiff[%f]\n",
            double(maxT), double(minT), double(avgT), double(field<float>(data, kUploadDiff))));
    } else if (calib == 0) {
        const float v = field<float>(data, kUploadTemperature);
        {
            QMutexLocker lock(&m_resultMutex);
            RuleResult &r = m_results[ruleId - 1];
            // A point has one temperature, which serves as minimum, average and maximum, so every
            // measuring mode gives the same value. The hot and cold positions are left as they
            // were.
            r.minimum = r.average = r.maximum = v;
        }
        qInfo().noquote() << sdkLine(QString::asprintf("点测温信息:fTemperature[%f]\n", double(v)));
    }
}

// Returns a copy made under the lock, so the caller can use it while new uploads arrive. An index
// out of range gives a default result.
HikIRCamera::RuleResult HikIRCamera::result(int n)
{
    QMutexLocker lock(&m_resultMutex);
    return (n >= 0 && n < kResultCount) ? m_results[n] : RuleResult();
}

// Rebuilds the camera's measuring rules from the operator's regions: reads preset 1, resets the
// slots, fills one per temperature region and writes the preset back. A nonzero flag, another
// object type or a missing login leaves everything as it was.
void HikIRCamera::setMeasureObjects(QVariant objects, int flag)
{
    if (flag != 0 || !objects.canConvert<CammerSingleton *>())
        return;
    CammerSingleton *regions = objects.value<CammerSingleton *>();
    if (!regions || !m_net || m_userId < 0)
        return;

    HikIRPresetCondition condition = sizedRecord<HikIRPresetCondition>();
    condition.channel = uint32_t(m_channel);
    condition.presetNo = 1;
    auto info = std::make_unique<HikIRPresetInfo>(sizedRecord<HikIRPresetInfo>());
    if (stdConfig(false, kGetPreset, &condition, sizeof(condition), info.get(), sizeof(*info)))
        qInfo().noquote() << "NET_DVR_SET_THERMOMETRY_PRESETINFO is successful!";
    else
        qInfo().noquote() << sdkLine(QString::asprintf("NET_DVR_SET_THERMOMETRY_PRESETINFO failed, error code: %d\n",
                                                       int(m_net->NET_DVR_GetLastError())));
    // The read may have overwritten both fields, so they are set again before the record is
    // written.
    info->size = sizeof(*info);
    info->presetNo = 1;

    // Cleared first, so a region that is no longer measured keeps no mode or offset from an
    // earlier call.
    std::fill(std::begin(m_modes), std::end(m_modes), 0);
    std::fill(std::begin(m_offsets), std::end(m_offsets), 0);

    auto setName = [](HikIRRule &r, int id) { putText(r.name, QByteArray("ID:") + QByteArray::number(id)); };
    // Every slot the regions can use starts disabled with default values, so a region removed
    // since the last call leaves no active rule on the camera.
    for (int slot = 0; slot <= 20; ++slot) {
        HikIRRule &r = info->rules[slot];
        r.enabled = 0;
        r.ruleId = uint8_t(slot + 1);
        r.distanceUnit = 2;
        r.reflectiveEnabled = 0;
        r.emissivity = 0.9f;
        r.reflectiveTemperature = 20.0f;
        setName(r, slot + 1);
        r.emissivityMode = 255;
        r.type = 0;
        r.point = HikIRPoint{0.5f, 0.5f};
        r.pointCount = kRuleMaxPoints;
        std::memset(r.points, 0, sizeof(r.points));
    }

    const int camera = regions->cameraIndex;
    const int distance = (g_liveParams && camera >= 0 && camera < 8) ? g_liveParams->targetDistance[camera] : 0;
    for (int group = 0; group <= 1; ++group) {
        if (group >= regions->shapes.size())
            break;
        // Only regions 0 to 9 have a rule slot of their own (group x 10 + j);
        // a later region would overwrite the next group's rules or run past
        // the preset's 40 rules.
        const int count = qMin(qMin(regions->regionCount[group], kRegionsWithRule), int(regions->shapes[group].size()));
        for (int j = 0; j < count; ++j) {
            // G indexes the region arrays and slot the camera's rules. Region 3 of group 1 has G
            // 53 and slot 13; its rule id is 14, and its results arrive at m_results[13].
            const int G = group * kRegionsPerGroup + j;
            const int slot = group * kRegionsWithRule + j;
            ROIInterface *shape = regions->shapes[group][j];
            if (regions->funcType[G] != FUNC_TEMPERATURE || !shape
                || (regions->shapeType[G] != 1 && regions->shapeType[G] != 2))
                continue;
            // The upper half of lowerLimit holds the measuring mode, so 0x00020000 means mode 2.
            m_modes[G] = int(uint16_t(uint32_t(regions->lowerLimit[G]) >> 16));
            // The upper half of paramA is a signed offset and the lower half the emissivity in
            // hundredths. 0xFFFB005F gives an offset of -5 and, further down, an emissivity of 95
            // / 100 = 0.95. The cast to int16_t keeps the sign.
            m_offsets[G] = int(int16_t(uint16_t(uint32_t(regions->paramA[G]) >> 16)));
            QList<QPointF> points;
            // The camera takes positions as fractions of the picture, so x 320 in a width of 640
            // becomes 0.5. A frame size of 0 gives 0 instead of a division by zero.
            for (const QPoint &p : shape->outline())
                points << QPointF(m_width > 0 ? double(p.x()) / m_width : 0.0, m_height > 0 ? double(p.y()) / m_height : 0.0);
            HikIRRule &r = info->rules[slot];
            // Group 1 regions are measured over their outline, cut to the number of points a rule
            // can hold. Group 0 regions are measured at a single point, the centroid of the
            // outline.
            if (group == 1) {
                r.type = 1;
                const int n = qMin(int(points.size()), kRuleMaxPoints);
                r.pointCount = uint32_t(n);
                for (int k = 0; k < n; ++k)
                    r.points[k] = HikIRPoint{float(points[k].x()), float(points[k].y())};
            } else {
                r.type = 0;
                const QPointF c = hikIRCentroid(points);
                r.point = HikIRPoint{float(c.x()), float(c.y())};
            }
            r.enabled = 1;
            r.distance = uint16_t(distance);
            r.ruleId = uint8_t(slot + 1);
            r.emissivity = float((uint32_t(regions->paramA[G]) & 0xFFFFu) / 100.0);
            r.distanceUnit = 2;
            r.reflectiveEnabled = 1;
            r.emissivityMode = 255;
            // The reflected temperature is the upper half of upperLimit, read as unsigned, so it
            // cannot be negative.
            r.reflectiveTemperature = float(uint16_t(uint32_t(regions->upperLimit[G]) >> 16));
            setName(r, slot + 1);
        }
    }

    if (stdConfig(true, kSetPreset, &condition, sizeof(condition), info.get(), sizeof(*info)))
        qInfo().noquote() << QStringLiteral("预置点设置 is successful!");
    else
        qInfo().noquote() << sdkLine(QString::asprintf("预置点 failed, error code: %d\n", int(m_net->NET_DVR_GetLastError())));
}

// Answers from the last uploaded result without asking the camera. The reply stays untouched when
// the flag, request or region is not accepted.
void HikIRCamera::queryMeasurement(QVariant request, QVariant *reply, int flag)
{
    if (flag != 0 || !reply)
        return;
    int group = 0;
    int region = 0;
    if (!parseMeasurementRequest(request, &group, &region))
        return;
    // Regions without a rule slot of their own get no answer (their slot
    // would be another region's).
    if (group < 0 || group > 1 || region < 0 || region >= kRegionsWithRule) {
        qDebug().noquote() << "thermal camera" << m_identity << "has no rule for group" << group << "region" << region;
        return;
    }
    // Uses the same two index schemes as setMeasureObjects(), which must stay in step with this
    // method.
    const RuleResult r = result(group * kRegionsWithRule + region);
    const int G = group * kRegionsPerGroup + region;
    const int mode = m_modes[G];
    const double offset = m_offsets[G];
    // Mode 1 answers with the average and no position, mode 2 with the maximum and its place, any
    // other mode with the minimum and its place. The offset is added to the temperature: an
    // average of 36.5 with offset -5 gives 31.5.
    if (mode == 1)
        setMeasurementReply(reply, double(r.average) + offset);
    else if (mode == 2)
        setMeasurementReply(reply, double(r.maximum) + offset, r.hotX, r.hotY);
    else
        setMeasurementReply(reply, double(r.minimum) + offset, r.coldX, r.coldY);
    qDebug().noquote() << "thermal camera" << m_identity << "answer" << measurementReplyObject(*reply);
}

// Both libraries must bind, since streaming needs the decoder as well; otherwise the result is
// null. The object returned is not connected to a camera and serves to enumerate devices and
// create the real drivers.
CameraInterface *createHikIRPrototype()
{
    const HikIRNet *net = bindTable<HikIRNet>(QStringLiteral("hikIRNetLibrary"), kNetLibrary);
    if (!net)
        return nullptr;
    const HikIRPlay *play = bindTable<HikIRPlay>(QStringLiteral("hikIRPlayLibrary"), kPlayLibrary);
    if (!play)
        return nullptr;
    return new HikIRCamera(net, play);
}
