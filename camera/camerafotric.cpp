/*
 * Runs a network thermal camera as a driver: it finds cameras by address, streams their 16-bit
 * codes and turns each frame into a picture and a temperature plane. enumerateDevices puts the
 * address into the serial, createInstance copies it to m_identity, and open() connects to it,
 * builds the temperature table and sizes the buffers before startGrab may deliver frames. onFrame
 * then fills the hand-over buffer and the planes together. Measuring rules and settings travel
 * separately as JSON, and the labels given to the rules are the ones queryMeasurement asks for
 * later.
 */
#include "camera/camerafotric.h"

#include "app/params/sysparams.h"
#include "app/picturesize.h"
#include "app/sitesettings.h"
#include "inspection/cammersingleton.h"
#include "inspection/imageutils.h"
#include "inspection/roishapes.h"

#include <QDebug>
#include <QThread>

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cstring>

// Dark blue over purple, red, orange and yellow to near white.
const unsigned char g_fotricPalette[256][3] = {
    {0, 15, 20}, {1, 14, 25}, {2, 13, 30}, {3, 12, 35}, {4, 11, 40}, {6, 10, 46}, {7, 9, 51}, {8, 8, 56},
    {9, 8, 61}, {10, 7, 66}, {11, 6, 71}, {12, 5, 76}, {14, 4, 82}, {15, 3, 87}, {16, 2, 92}, {17, 1, 97},
    {18, 0, 102}, {22, 0, 105}, {25, 0, 107}, {28, 0, 110}, {32, 0, 113}, {36, 0, 115}, {39, 0, 118}, {42, 0, 121},
    {46, 0, 124}, {50, 0, 126}, {53, 0, 129}, {56, 0, 132}, {60, 0, 134}, {64, 0, 137}, {67, 0, 140}, {70, 0, 142},
    {74, 0, 145}, {77, 0, 146}, {80, 0, 147}, {83, 0, 148}, {86, 0, 149}, {89, 0, 150}, {92, 0, 151}, {95, 0, 152},
    {98, 0, 154}, {102, 0, 155}, {105, 0, 156}, {108, 0, 157}, {111, 0, 158}, {114, 0, 159}, {117, 0, 160}, {120, 0, 161},
    {123, 0, 162}, {125, 0, 162}, {128, 0, 161}, {130, 0, 160}, {132, 0, 160}, {135, 1, 160}, {137, 1, 159}, {140, 1, 158},
    {142, 1, 158}, {144, 2, 158}, {147, 3, 157}, {149, 4, 156}, {152, 4, 156}, {154, 5, 156}, {156, 6, 155}, {159, 7, 154},
    {161, 8, 154}, {163, 9, 152}, {165, 10, 151}, {167, 12, 149}, {169, 13, 148}, {171, 14, 146}, {173, 16, 145}, {175, 17, 143},
    {177, 18, 142}, {179, 19, 140}, {181, 20, 138}, {183, 22, 137}, {185, 23, 135}, {187, 24, 134}, {189, 26, 132}, {191, 27, 131},
    {193, 28, 129}, {194, 30, 127}, {196, 31, 124}, {197, 33, 122}, {198, 34, 120}, {200, 36, 118}, {201, 38, 116}, {203, 39, 113},
    {204, 41, 111}, {205, 43, 109}, {207, 44, 106}, {208, 46, 104}, {210, 48, 102}, {211, 49, 100}, {212, 51, 98}, {214, 52, 95},
    {215, 54, 93}, {216, 56, 91}, {218, 58, 88}, {219, 59, 86}, {220, 61, 84}, {220, 63, 82}, {220, 65, 80}, {220, 67, 77},
    {220, 68, 75}, {220, 70, 73}, {220, 72, 70}, {220, 74, 68}, {220, 76, 66}, {220, 78, 64}, {220, 79, 62}, {220, 81, 59},
    {220, 83, 57}, {220, 85, 55}, {220, 87, 53}, {220, 89, 50}, {220, 91, 48}, {220, 93, 46}, {220, 95, 44}, {220, 97, 42},
    {220, 98, 40}, {220, 100, 37}, {220, 102, 35}, {220, 104, 33}, {220, 106, 31}, {220, 108, 29}, {220, 110, 26}, {220, 112, 24},
    {220, 114, 22}, {220, 116, 20}, {220, 118, 19}, {220, 120, 17}, {220, 122, 16}, {220, 124, 14}, {220, 126, 13}, {220, 128, 11},
    {220, 130, 9}, {220, 131, 8}, {220, 133, 6}, {220, 135, 5}, {220, 137, 3}, {220, 139, 2}, {220, 141, 0}, {220, 143, 0},
    {220, 145, 0}, {220, 147, 0}, {220, 149, 0}, {220, 151, 0}, {220, 153, 0}, {220, 155, 0}, {220, 157, 0}, {220, 159, 0},
    {220, 162, 0}, {220, 164, 0}, {220, 166, 0}, {220, 168, 0}, {220, 170, 0}, {220, 172, 0}, {220, 174, 0}, {220, 176, 0},
    {220, 178, 0}, {220, 180, 1}, {220, 182, 2}, {220, 183, 3}, {220, 185, 4}, {220, 187, 4}, {220, 188, 5}, {220, 190, 6},
    {220, 192, 7}, {220, 194, 8}, {220, 196, 9}, {220, 197, 10}, {220, 199, 10}, {220, 201, 11}, {220, 202, 12}, {220, 204, 13},
    {220, 206, 14}, {220, 208, 17}, {220, 209, 20}, {220, 210, 24}, {220, 212, 27}, {220, 214, 30}, {220, 215, 33}, {220, 216, 36},
    {220, 218, 40}, {220, 220, 43}, {220, 221, 46}, {220, 222, 49}, {220, 224, 52}, {220, 226, 55}, {220, 227, 59}, {220, 228, 62},
    {220, 230, 65}, {220, 230, 71}, {220, 230, 76}, {220, 230, 82}, {220, 230, 88}, {220, 230, 94}, {220, 230, 100}, {220, 230, 105},
    {220, 230, 111}, {220, 230, 117}, {220, 230, 122}, {220, 230, 128}, {220, 230, 134}, {220, 230, 140}, {220, 230, 146}, {220, 230, 151},
    {220, 230, 157}, {220, 230, 159}, {220, 230, 161}, {220, 230, 163}, {220, 230, 165}, {220, 230, 167}, {220, 230, 169}, {220, 230, 171},
    {220, 230, 173}, {220, 230, 175}, {220, 230, 177}, {220, 230, 179}, {220, 230, 181}, {220, 230, 183}, {220, 230, 185}, {220, 230, 187},
    {220, 230, 189}, {220, 230, 190}, {220, 230, 191}, {220, 230, 192}, {220, 230, 193}, {220, 230, 194}, {220, 230, 195}, {220, 230, 196},
    {220, 230, 197}, {220, 230, 198}, {220, 230, 199}, {220, 230, 200}, {220, 230, 201}, {220, 230, 202}, {220, 230, 203}, {220, 230, 204},
    {220, 230, 205}, {220, 230, 206}, {220, 230, 207}, {220, 230, 208}, {220, 230, 209}, {220, 230, 210}, {220, 230, 211}, {220, 230, 212},
    {220, 230, 213}, {220, 230, 214}, {220, 230, 215}, {220, 230, 216}, {220, 230, 217}, {220, 230, 218}, {220, 230, 219}, {220, 230, 220},
};

namespace {

// Stride of the flat per-region arrays, where an entry sits at group * 50 + region: region 3 of
// group 1 is entry 53.
constexpr int kRegionsPerGroup = 50;
constexpr int kTemperatureAlarm = 9;
constexpr int kRectangleShape = 1;

QStringList defaultFotricAddresses()
{
    return {QStringLiteral("192.168.1.100"), QStringLiteral("192.168.2.100"), QStringLiteral("192.168.3.100"),
            QStringLiteral("192.168.4.100")};
}

// The range is checked while the value is still an int, since narrowing first would turn 65537
// into port 1. A value outside 1 to 65535 is logged and replaced by the default.
uint16_t portSetting(const char *key, uint16_t defaultValue)
{
    const int port = SiteSettings::instance().intValue(QLatin1String(key), defaultValue);
    if (port <= 0 || port > 65535) {
        qWarning().noquote() << "site setting" << key << "=" << port << "is no port: using" << defaultValue;
        return defaultValue;
    }
    return uint16_t(port);
}

// Takes the upper half of a packed word as a signed number: 0xFFFE0003 gives -2. The shift is done
// unsigned so that the sign enters only with the final conversion.
int16_t high16(int value)
{
    return int16_t(uint32_t(value) >> 16);
}

} // namespace

// The ports go into globals and so apply to all sessions, whereas addresses and login are returned
// for the driver to keep. The constructor calls this, so each new driver object reads the settings
// again.
FotricSiteSettings loadFotricSiteSettings()
{
    const SiteSettings &site = SiteSettings::instance();
    g_fotricRestPort = portSetting("fotricRestPort", 10080);
    g_fotricStreamPort = portSetting("fotricStreamPort", 10081);
    FotricSiteSettings s;
    s.addresses = site.stringList(QStringLiteral("fotricAddresses"), defaultFotricAddresses());
    s.user = site.stringValue(QStringLiteral("fotricUser"), QString());
    s.password = site.stringValue(QStringLiteral("fotricPassword"), QString());
    return s;
}

// Stretches the frame's own lowest to highest code over the 256 palette entries, so a code's
// colour depends on the rest of its frame. With codes from 1000 to 3000, code 2000 gets entry 1000
// * 255 / 2000 = 127. The caller provides 4 bytes per pixel in bgra.
void fotricFalseColour(const uint16_t *codes, int pixels, const unsigned char (*palette)[3], uchar *bgra)
{
    if (pixels <= 0)
        return;
    uint16_t low = 0xFFFF;
    uint16_t high = 0;
    for (int i = 0; i < pixels; ++i) {
        low = std::min(low, codes[i]);
        high = std::max(high, codes[i]);
    }
    // A frame of one single code would otherwise divide by zero; with a range of 1 all its pixels
    // get entry 0.
    const int range = std::max(1, int(high) - int(low));
    for (int i = 0; i < pixels; ++i) {
        const int k = (int(codes[i]) - int(low)) * 255 / range;
        const unsigned char *rgb = palette[k];
        // The palette is stored red first, the picture blue first, hence the swapped indices.
        bgra[0] = rgb[2];
        bgra[1] = rgb[1];
        bgra[2] = rgb[0];
        bgra[3] = 0;
        bgra += 4;
    }
}

// Builds the camera's JSON description of one region: a point at the rectangle's centre for group
// 0, a four-cornered area for group 1. A null value means there is nothing to send: another group,
// an index out of range, no shape or a shape that is no rectangle. The P and R labels must stay in
// step with queryMeasurement, which looks the objects up by them.
Json::Value fotricObject(const CammerSingleton &regions, int group, int region, int distance)
{
    if ((group != 0 && group != 1) || region < 0 || region >= kRegionsPerGroup || group >= regions.shapes.size()
        || region >= regions.shapes[group].size() || !regions.shapes[group][region])
        return Json::Value();
    const int idx = group * kRegionsPerGroup + region;
    if (regions.shapeType[idx] != kRectangleShape)
        return Json::Value();
    const QRect rect = *regions.shapes[group][region];
    Json::Value o(Json::objectValue);
    o["alarm-t"] = 100;
    o["api-visible"] = true;
    o["distance"] = distance;
    // paramA packs two values: the low half is the emissivity in hundredths, the high half the
    // signed offset. 0x0003005F gives 0.95 and 3.
    o["emissivity"] = double(uint32_t(regions.paramA[idx]) & 0xFFFFu) / 100.0;
    o["mb-slot"] = 0;
    o["osd-visible"] = true;
    o["offset"] = int(high16(regions.paramA[idx]));
    o["reflect-t"] = int(high16(regions.upperLimit[idx]));
    if (group == 1) {
        Json::Value polygon(Json::arrayValue);
        // The corners run round the outline, so the polygon's edges do not cross. QRect's right
        // and bottom are inclusive: a rectangle at (10, 20) of 100 x 50 ends at (109, 69).
        const QPoint corners[4] = {rect.topLeft(), rect.bottomLeft(), rect.bottomRight(), rect.topRight()};
        for (const QPoint &c : corners) {
            Json::Value p(Json::objectValue);
            p["x"] = double(c.x());
            p["y"] = double(c.y());
            polygon.append(p);
        }
        o["polygon"] = polygon;
        o["label"] = "R" + std::to_string(region);
        o["avg"] = true;
        o["layer"] = 0;
        o["max"] = true;
        o["min"] = true;
    } else {
        Json::Value pos(Json::objectValue);
        pos["x"] = rect.center().x();
        pos["y"] = rect.center().y();
        o["pos"] = pos;
        o["label"] = "P" + std::to_string(region);
    }
    return o;
}

CameraFotric::CameraFotric()
{
    m_site = loadFotricSiteSettings();
}

CameraFotric::~CameraFotric()
{
    // The stream stops before the session goes, because its callback holds a plain pointer to this
    // object.
    if (m_session) {
        m_session->stopStream();
        m_session.reset();
        QThread::msleep(200);
    }
}

// Tries each configured address with a short-lived session and lists those that answer. The
// entries are allocated here and pass to the caller.
QList<DeviceInfo *> CameraFotric::enumerateDevices()
{
    QList<DeviceInfo *> found;
    for (const QString &address : m_site.addresses) {
        if (address.trimmed().isEmpty())
            continue;
        FotricSession session(address, m_site.user, m_site.password);
        if (!session.isAlive())
            continue;
        auto *d = new DeviceInfo;
        // Counts the cameras found, not the addresses: if only the second and fourth answer, they
        // get 0 and 1.
        d->index = found.size();
        d->iid = iid();
        d->setSerial(address.toLocal8Bit());
        d->setAddress(address.toLocal8Bit());
        found.append(d);
        qInfo().noquote() << "thermal camera (Fotric) answers at" << address;
    }
    return found;
}

CameraInterface *CameraFotric::createInstance(DeviceInfo device)
{
    auto *camera = new CameraFotric;
    camera->m_device = device;
    // The length is bounded by the field's size, so a serial that fills it without a terminating
    // zero is not read past its end.
    camera->m_identity = QString::fromLocal8Bit(device.serial, int(qstrnlen(device.serial, sizeof(device.serial))));
    return camera;
}

// Each failing path drops the session again, which turns the methods that test m_session into
// no-ops until an open succeeds.
bool CameraFotric::open()
{
    // Ends the old session before the new one is constructed; the next line alone would have both
    // alive for a moment.
    m_session.reset();
    m_session.reset(new FotricSession(m_identity, m_site.user, m_site.password));
    if (!m_session->isAlive()) {
        qWarning().noquote() << "thermal camera" << m_identity << "does not answer";
        m_session.reset();
        return false;
    }
    if (m_session->width() <= 0 || m_session->height() <= 0) {
        qWarning().noquote() << "thermal camera" << m_identity << "gave no picture size";
        m_session.reset();
        return false;
    }
    // Checked before any buffer is sized from it: a camera (or anything on
    // its port) that reports a huge size would otherwise end the monitor.
    if (!pictureSizeAllowed(m_session->width(), m_session->height(), PictureKind::Thermal)) {
        qWarning().noquote() << "thermal camera" << m_identity << "not opened: it reports"
                             << pictureSizeRefusal(m_session->width(), m_session->height(), PictureKind::Thermal);
        m_session.reset();
        return false;
    }
    // Has to precede streaming, as onFrame looks up each pixel's temperature in this table.
    m_session->buildTemperatureTable();
    const int width = m_session->width();
    const int height = m_session->height();
    {
        // temperatureAt reads the plane under this lock, so it must not see it half resized. The
        // grey work buffer has 4 bytes per pixel because it first holds the false-colour picture.
        QMutexLocker lock(&m_planeMutex);
        const size_t pixels = size_t(width) * size_t(height);
        m_greyWork.assign(pixels * 4, 0);
        m_rawPlane.assign(pixels, 0);
        m_temperaturePlane.assign(pixels, 0.0f);
    }
    setFrameSize(width, height);
    std::memcpy(m_palette, g_fotricPalette, sizeof(m_palette));
    m_polls = 0;
    m_session->setCalibrationMode(false);
    qInfo().noquote() << "thermal camera" << m_identity << "open," << width << "x" << height << "codes"
                      << m_session->firstCode() << "to" << m_session->lastCode();
    return true;
}

void CameraFotric::close()
{
    m_session.reset();
    QThread::msleep(200);
}

bool CameraFotric::startGrab()
{
    if (m_session)
        m_session->startStream(&CameraFotric::streamCallback, this);
    return true;
}

void CameraFotric::stopGrab()
{
    if (m_session)
        m_session->stopStream();
}

// The plain function the session can call; context is the driver that startGrab passed as this.
// Statuses other than a frame are ignored.
void CameraFotric::streamCallback(int status, const FotricStreamFrame *frame, void *context)
{
    if (status != FOTRIC_STREAM_FRAME || !frame || !context)
        return;
    static_cast<CameraFotric *>(context)->onFrame(*frame);
}

// Drops a frame whose size differs from the one set in open(), since all buffers here are sized
// for that. A dropped frame does not reset the poll count, so a stream of nothing else ends up as
// a lost camera.
void CameraFotric::onFrame(const FotricStreamFrame &frame)
{
    const FotricSession *session = m_session.get();
    if (!session || frame.width != m_width || frame.height != m_height || !frame.codes)
        return;
    const int pixels = m_width * m_height;
    const int expected = m_colorOutput ? pixels * 4 : pixels;
    // The writer below ignores the buffer length it is given, so the length must fit beforehand.
    // It stops fitting when the colour setting changes after open(): a grey buffer has only a
    // quarter of the bytes a colour picture needs.
    if (m_frames.length() != expected) {
        if (!m_sizeMismatchLogged.exchange(true))
            qWarning().noquote() << "thermal camera" << m_identity << "frame buffer of" << m_frames.length()
                                 << "bytes does not fit" << expected;
        return;
    }
    // Lock order: publishWith already holds the hand-over mutex when the plane mutex is taken, so
    // code holding the plane mutex must not call into m_frames.
    m_frames.publishWith([&](uchar *buffer, int) {
        QMutexLocker lock(&m_planeMutex);
        if (m_colorOutput) {
            fotricFalseColour(frame.codes, pixels, m_palette, buffer);
        } else {
            // Grey is derived from the false colours, not from the codes directly, so brightness
            // follows the palette. Once converted, the colour picture is no longer needed and its
            // memory takes the median's result.
            fotricFalseColour(frame.codes, pixels, m_palette, m_greyWork.data());
            rgb32ToGray(buffer, m_greyWork.data(), m_width, m_height);
            cv::Mat grey(m_height, m_width, CV_8UC1, buffer);
            cv::Mat median(m_height, m_width, CV_8UC1, m_greyWork.data());
            cv::medianBlur(grey, median, 3);
            // The bilateral filter cannot work in place, so the median goes to the work buffer and
            // this step brings the picture back. Both Mats wrap existing memory of the right size
            // and type, so the result lands in the hand-over buffer itself.
            cv::bilateralFilter(median, grey, 3, 50, 25);
        }
        // The raw code is itself the index into the table built by open().
        const float *table = session->temperatureTable().data();
        for (int i = 0; i < pixels; ++i) {
            const uint16_t v = frame.codes[i];
            m_rawPlane[size_t(i)] = v;
            m_temperaturePlane[size_t(i)] = table[v];
        }
    });
    m_polls = 0;
}

// The plane is stored row by row: at a width of 384, point (10, 2) is element 2 * 384 + 10 = 778.
// Points outside the picture, and calls before the plane is sized, give 0.
float CameraFotric::temperatureAt(int x, int y)
{
    QMutexLocker lock(&m_planeMutex);
    if (x < 0 || y < 0 || x >= m_width || y >= m_height || m_temperaturePlane.empty())
        return 0.0f;
    return m_temperaturePlane[size_t(y) * size_t(m_width) + size_t(x)];
}

// Each call counts as one poll and onFrame sets the count back, so the loss limit is measured in
// calls, not in time. Below the limit the answer is whether a frame waits, which is false too when
// the last one has just been taken.
bool CameraFotric::isConnected()
{
    if (++m_polls >= kLossPolls) {
        // Forgets the old frame so that reconnect() cannot mistake it for a sign that the camera
        // is back.
        m_frames.clearNewFrame();
        return false;
    }
    return m_frames.newFrameWaiting();
}

// Opens nothing anew: the camera counts as back once the running stream has delivered a frame.
// That frame stays waiting for grabFrame.
bool CameraFotric::reconnect()
{
    const bool fresh = m_frames.newFrameWaiting();
    if (fresh)
        m_polls = 0;
    return fresh;
}

QJsonObject CameraFotric::autoExpose(bool start)
{
    if (start && m_session)
        m_session->calibrate();
    return QJsonObject();
}

// Reads the whole configuration, replaces one member and writes it all back, so the other members
// keep the values just read.
void CameraFotric::setInstrument(const char *key, const Json::Value &value)
{
    if (!m_session)
        return;
    Json::Value config;
    m_session->getConfig(config);
    // Null may pass, as jsoncpp turns it into an object with the first member set. Setting a named
    // member on an array, text or number is an error there.
    if (!config.isObject() && !config.isNull()) {
        qWarning().noquote() << "thermal camera" << m_identity << "configuration is no object:" << key << "not set";
        return;
    }
    config[key] = value;
    m_session->putConfig(config);
}

// The general camera controls carry thermal settings here. Exposure is the emissivity in
// hundredths, so 95 is sent as 0.95; gain and sharpness go out unscaled as temperatures.
void CameraFotric::setExposure(int value)
{
    setInstrument("emissivity", Json::Value(value / 100.0));
}

void CameraFotric::setGain(int value)
{
    setInstrument("reflect-t", Json::Value(value));
}

void CameraFotric::setSharpness(int value)
{
    setInstrument("ambient-t", Json::Value(value));
}

// Also in hundredths: 150 is sent as a distance of 1.5.
void CameraFotric::setGamma(int value)
{
    setInstrument("distance", Json::Value(value / 100.0));
}

void CameraFotric::setMeasureObjects(QVariant objects, int flag)
{
    if (flag != 0 || !objects.canConvert<CammerSingleton *>())
        return;
    CammerSingleton *regions = objects.value<CammerSingleton *>();
    if (!regions || !m_session)
        return;
    // Regions that no longer qualify must not keep the mode of an earlier call.
    std::fill(std::begin(m_modes), std::end(m_modes), 0);
    const int camera = regions->cameraIndex;
    const int distance = (g_liveParams && camera >= 0 && camera < 8) ? g_liveParams->gamma[camera] : 0;
    for (int group = 0; group <= 1; ++group) {
        // The limit keeps the index inside its group: region 50 of group 0 would be entry 50,
        // which is region 0 of group 1.
        const int count = std::min(regions->regionCount[group], kRegionsPerGroup);
        for (int j = 0; j < count; ++j) {
            const int idx = group * kRegionsPerGroup + j;
            if (regions->funcType[idx] != kTemperatureAlarm || regions->shapeType[idx] != kRectangleShape)
                continue;
            // The upper half of lowerLimit chooses which value queryMeasurement reports:
            // 0x00020000 stores 2, the maximum.
            m_modes[idx] = high16(regions->lowerLimit[idx]);
            const Json::Value object = fotricObject(*regions, group, j, distance);
            if (object.isNull())
                continue;
            m_session->putObject(object, group == 1 ? FOTRIC_REGION : FOTRIC_POINT);
        }
    }
}

// An unsupported flag or an unreadable request leaves the reply as it was, while a valid request
// without a session is answered with 0.
void CameraFotric::queryMeasurement(QVariant request, QVariant *reply, int flag)
{
    if (flag != 0 || !reply)
        return;
    int group = 0;
    int region = 0;
    if (!parseMeasurementRequest(request, &group, &region))
        return;
    double t = 0.0;
    if (m_session) {
        Json::Value answer;
        if (group == 0) {
            m_session->getObjectValue(answer, FOTRIC_POINT, QStringLiteral("P%1").arg(region));
            t = jsonDouble(answer, "t");
        } else {
            m_session->getObjectValue(answer, FOTRIC_REGION, QStringLiteral("R%1").arg(region));
            const int idx = group * kRegionsPerGroup + region;
            const int mode = (group > 0 && group < 8 && region >= 0 && region < kRegionsPerGroup) ? m_modes[idx] : 0;
            // Mode 0, as left by the clearing in setMeasureObjects, falls to the minimum like any
            // value other than 1 and 2.
            const char *member = mode == 1 ? "avg" : mode == 2 ? "max" : "min";
            t = jsonDouble(jsonMember(answer, member), "t");
        }
    }
    setMeasurementReply(reply, t);
}

// The object has no session yet; enumerateDevices and createInstance need none. The caller owns
// it.
CameraInterface *createFotricCameraPrototype()
{
    return new CameraFotric;
}
