/*
 * Turns each call into one HTTP request through a RestClient made for it, and mostly hands back
 * the status as the result. The constructor fetches the picture size, which startStream() later
 * passes to the stream reader. buildTemperatureTable() downloads the factory points, spreads them
 * over all 65536 raw codes and corrects them with the instrument configuration; until it has run,
 * the table holds zeros. The free functions at the end do that arithmetic without network access.
 */
#include "camera/fotricsession.h"

#include <QDebug>

#include <algorithm>
#include <cmath>

namespace {

constexpr float kKelvin = 273.15f;

// The trailing slash belongs to the result because the label is appended straight after it. An
// unknown kind falls back to the regions folder instead of failing.
const char *kindFolder(int kind)
{
    switch (kind) {
    case FOTRIC_POINT: return "points/";
    case FOTRIC_REGION: return "regions/";
    case FOTRIC_LINE: return "lines/";
    default: return "regions/";
    }
}

} // namespace

// Kind FOTRIC_LINE with label "L1" gives /isp/instrument/objects/lines/L1.
QString fotricObjectPath(int kind, const QString &label)
{
    return QStringLiteral("/isp/instrument/objects/") + QLatin1String(kindFolder(kind)) + label;
}

// The table gets its full 65536 entries here, so temperatureOf() can index it with any 16-bit code
// before a factory table is read.
FotricSession::FotricSession(const QString &address, const QString &user, const QString &password)
    : m_address(address), m_user(user), m_password(password), m_table(kTableSize, 0.0f)
{
    // The login is process-wide and must be set before the first request, which would otherwise go
    // out with the login set before it.
    restSetAuthorization(m_user, m_password);
    RestClient client(m_address, g_fotricRestPort);
    client.setTimeout(kAliveTimeoutMs);
    Json::Value reply;
    int status = 0;
    client.get(QStringLiteral("/sensor/dimension"), reply, &status);
    if (status == 200) {
        // A missing or non-numeric side reads as 0 and a negative one is raised to 0, so the size
        // is never negative.
        m_width = std::max(0, jsonInt(reply, "w"));
        m_height = std::max(0, jsonInt(reply, "h"));
    }
}

FotricSession::~FotricSession()
{
    stopStream();
}

// Only the status counts, not the reply's content; a camera that answers but refuses the login is
// therefore reported as not alive.
bool FotricSession::isAlive()
{
    RestClient client(m_address, g_fotricRestPort);
    client.setTimeout(kAliveTimeoutMs);
    Json::Value reply;
    int status = 0;
    client.get(QStringLiteral("/admin/boot-id"), reply, &status);
    return status == 200;
}

int FotricSession::getConfig(Json::Value &value)
{
    RestClient client(m_address, g_fotricRestPort);
    int status = 0;
    client.get(QStringLiteral("/isp/instrument/jconfig"), value, &status);
    return status;
}

int FotricSession::putConfig(const Json::Value &value)
{
    RestClient client(m_address, g_fotricRestPort);
    int status = 200;
    client.put(QStringLiteral("/isp/instrument/jconfig"), value, nullptr, &status);
    return status;
}

int FotricSession::getObjectValue(Json::Value &value, int kind, const QString &label)
{
    RestClient client(m_address, g_fotricRestPort);
    int status = 0;
    client.get(fotricObjectPath(kind, label) + QStringLiteral("?value"), value, &status);
    return status;
}

// The label inside the JSON chooses the path, so body and address name the same object; the folder
// comes from kind alone.
int FotricSession::putObject(const Json::Value &object, int kind)
{
    const Json::Value &label = jsonMember(object, "label");
    // asString() would convert a number and throw on an array or object, so only real text is let
    // through.
    if (!label.isString())
        return 404;
    RestClient client(m_address, g_fotricRestPort);
    int status = 200;
    client.put(fotricObjectPath(kind, QString::fromStdString(label.asString())), object, nullptr, &status);
    return status;
}

int FotricSession::setCalibrationMode(bool manual)
{
    // Another session may have replaced the process-wide login since this one was constructed, so
    // it is set again.
    restSetAuthorization(m_user, m_password);
    RestClient client(m_address, g_fotricRestPort);
    int status = 200;
    client.put(QStringLiteral("/sensor/cali-mode"), Json::Value(manual ? "manual" : "auto"), nullptr, &status);
    return status;
}

int FotricSession::calibrate()
{
    RestClient client(m_address, g_fotricRestPort);
    int status = 200;
    client.post(QStringLiteral("/sensor/cali"), Json::Value(), nullptr, &status);
    return status;
}

// While a reader exists, further calls change nothing, not even the callback. The context must
// stay valid until stopStream() returns, because the reader's thread passes it to the callback.
void FotricSession::startStream(FotricStreamCallback callback, void *context)
{
    if (m_stream)
        return;
    RestClient client(m_address, g_fotricRestPort);
    Json::Value reply;
    int status = 0;
    client.get(QStringLiteral("/stream/video/raw"), reply, &status);
    // Without a usable reply this is 0, which is harmless: the reader raises its limit to at least
    // one whole frame, 614400 bytes for 640 x 480.
    const int packet = jsonInt(reply, "max-packet-size");
    m_stream.reset(new FotricStreamReader(m_address, g_fotricStreamPort, QStringLiteral("/video/raw"), m_width,
                                          m_height, packet, callback, context));
    m_stream->start();
}

void FotricSession::stopStream()
{
    if (!m_stream)
        return;
    // Waits for the reader's thread to end, so this must not be called from the stream callback,
    // which runs on that very thread.
    m_stream->stop();
    m_stream.reset();
}

// Makes three requests in turn and blocks for all of them. The table passes through Kelvin
// meanwhile, so temperatures must not be read from another thread during the call.
void FotricSession::buildTemperatureTable()
{
    Json::Value id;
    int status = 0;
    {
        RestClient client(m_address, g_fotricRestPort);
        client.get(QStringLiteral("/sensor/lut"), id, &status);
    }
    Json::Value points;
    {
        RestClient client(m_address, g_fotricRestPort);
        // An id that could not be read counts as 0, so the points of table 0 are requested then.
        client.get(QStringLiteral("/sensor/luts/%1?list").arg(jsonInt(id)), points, &status);
    }
    if (status != 200 || !points.isArray() || points.empty())
        qWarning().noquote() << "thermal camera" << m_address << "gave no factory table (status" << status
                             << "): temperatures read 0";
    interpolateFactoryLut(points, m_table, &m_firstCode, &m_lastCode);
    // The correction works on absolute temperatures; the last loop takes the offset off again
    // whether or not the correction was applied.
    for (float &t : m_table)
        t += kKelvin;

    Json::Value config;
    getConfig(config);
    // If the configuration cannot be read, these values are all 0. Emissivity 0 makes the
    // correction refuse, and the factory temperatures stay.
    const float rh = float(jsonDouble(config, "rh"));
    const float distance = float(jsonDouble(config, "distance"));
    const float ambient = float(jsonDouble(config, "ambient-t"));
    const float reflect = float(jsonDouble(config, "reflect-t"));
    const float emissivity = float(jsonDouble(config, "emissivity"));
    // A window transmission of 1 cancels the window term, so the 293.15 K passed with it has no
    // influence.
    if (!calculateFromFactoryLUT(emissivity, reflect + kKelvin, ambient + kKelvin, distance, rh, 1.0f, 293.15f,
                                 m_table.data(), 0, kTableSize - 1))
        qWarning().noquote() << "thermal camera" << m_address << "emissivity" << emissivity
                             << "unusable: factory temperatures uncorrected";
    for (float &t : m_table)
        t -= kKelvin;
}

// Points (100, 20) and (200, 30) give code 150 the value 50 * 10 / 100 + 20 = 25; codes below 100
// read 20 and codes above 200 read 30.
void interpolateFactoryLut(const Json::Value &points, std::vector<float> &table, int *firstCode, int *lastCode)
{
    table.assign(FotricSession::kTableSize, 0.0f);
    struct Point {
        int r;
        float t;
    };
    std::vector<Point> usable;
    if (points.isArray()) {
        for (Json::ArrayIndex i = 0; i < points.size(); ++i) {
            const Json::Value &p = points[i];
            const Json::Value &r = jsonMember(p, "r");
            // Without this check a point lacking its code would be read as code 0 and distort the
            // start of the table.
            if (!r.isNumeric())
                continue;
            const double code = r.asDouble();
            if (code < 0.0 || code > 65535.0)
                continue;  // no place in the table
            usable.push_back({int(code), float(jsonDouble(p, "t"))});
        }
    }
    int first = 0;
    int last = 0;
    if (!usable.empty()) {
        first = usable[0].r;
        last = first;
        table[size_t(first)] = usable[0].t;
        for (size_t i = 0; i + 1 < usable.size(); ++i) {
            const int r0 = usable[i].r;
            const int r1 = usable[i + 1].r;
            // This also keeps span above zero for the division below.
            if (r1 <= r0)
                break;
            const float t0 = usable[i].t;
            const float t1 = usable[i + 1].t;
            const float span = float(r1 - r0);
            for (int k = 0; k <= r1 - r0; ++k)
                table[size_t(r0 + k)] = float(k) * (t1 - t0) / span + t0;
            last = r1;
        }
        // With a single usable point first equals last, and the two fills give the whole table its
        // temperature.
        std::fill(table.begin(), table.begin() + first, table[size_t(first)]);
        std::fill(table.begin() + last + 1, table.end(), table[size_t(last)]);
    }
    if (firstCode)
        *firstCode = first;
    if (lastCode)
        *lastCode = last;
}

// Radiance is taken as proportional to T^4 over the camera's band; the
// scene reaches the sensor through the atmosphere (transmission from the
// distance and humidity) and the window. Solving for the object's radiance
// turns the blackbody temperature of each code into the object's.
bool calculateFromFactoryLUT(float emissivity, float reflectedK, float atmosphereK, float distance, float humidity,
                             float windowTransmission, float windowK, float *table, int first, int last)
{
    // The negated comparison also refuses a NaN, which a plain "<= 0" would let through.
    if (!table || !(emissivity > 0.0f) || emissivity > 1.5f)
        return false;
    first = std::max(0, first);
    last = std::min(FotricSession::kTableSize - 1, last);
    // Humidity may be a fraction or a percentage: 0.5 and 50 both give 0.5, and exactly 1 means
    // 100 percent.
    const double rh = humidity > 1.0f ? humidity / 100.0 : std::max(0.0, double(humidity));
    const double d = std::max(0.0, double(distance));
    // Distance 10 and humidity 0.5 give exp(-0.12), about 0.887; distance 0 gives 1, which removes
    // the atmosphere term.
    const double tauA = std::exp(-d * (0.006 + 0.012 * rh));
    // A transmission outside (0, 1] counts as no window, which also rules out a division by zero.
    const double tauW = windowTransmission > 0.0f && windowTransmission <= 1.0f ? windowTransmission : 1.0;
    const double eps = emissivity;
    auto w = [](double k) { return k * k * k * k; };
    const double wReflected = w(reflectedK);
    const double wAtmosphere = w(atmosphereK);
    const double wWindow = w(windowK);
    const double wFloor = 1.0;  // 1 K: the object cannot be colder than that
    for (int i = first; i <= last; ++i) {
        const double measured = w(double(table[i]));
        const double scene = (measured - (1.0 - tauW) * wWindow) / tauW;
        // Takes off the atmosphere's own radiation, then the reflected part. With both
        // transmissions 1, emissivity 0.5, 310 K measured and 300 K reflected, the object comes
        // out at about 319.1 K.
        const double object = ((scene - (1.0 - tauA) * wAtmosphere) / tauA - (1.0 - eps) * wReflected) / eps;
        // The floor matters because pow() of a negative radiance would give NaN.
        table[i] = float(std::pow(std::max(object, wFloor), 0.25));
    }
    return true;
}
