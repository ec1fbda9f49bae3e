#pragma once
// One Fotric camera's connection: every request the monitor sends to it,
// the raw stream, and the camera's raw-code-to-temperature table.

#include "camera/fotricrest.h"
#include "camera/fotricstream.h"

#include <QString>

#include <memory>
#include <vector>

// Object folders of the camera's instrument.
enum FotricObjectKind : int {
    FOTRIC_POINT = 0,
    FOTRIC_REGION = 1,
    FOTRIC_LINE = 2,
};

class FotricSession
{
public:
    static constexpr int kTableSize = 65536;
    static constexpr int kAliveTimeoutMs = 500;

    // Sets the login, then asks the camera for its size (0 x 0 when it
    // does not answer within the alive time-out).
    FotricSession(const QString &address, const QString &user, const QString &password);
    ~FotricSession();
    FotricSession(const FotricSession &) = delete;
    FotricSession &operator=(const FotricSession &) = delete;

    bool isAlive();
    int getConfig(Json::Value &value);
    int putConfig(const Json::Value &value);
    int getObjectValue(Json::Value &value, int kind, const QString &label);
    // 404 without a request when the object has no text "label".
    int putObject(const Json::Value &object, int kind);
    int setCalibrationMode(bool manual);
    int calibrate();

    // Starts the raw stream once; frames go to callback on the reader's thread.
    void startStream(FotricStreamCallback callback, void *context);
    void stopStream();
    bool streaming() const { return m_stream != nullptr; }
    FotricStreamReader *streamReader() const { return m_stream.get(); }

    // Reads the factory table and the instrument configuration.
    void buildTemperatureTable();

    QString address() const { return m_address; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    int firstCode() const { return m_firstCode; }
    int lastCode() const { return m_lastCode; }
    const std::vector<float> &temperatureTable() const { return m_table; }
    // The temperature of a raw code; codes outside the factory table take
    // the nearest end's value.
    float temperatureOf(uint16_t code) const { return m_table[code]; }

private:
    QString m_address;
    QString m_user;
    QString m_password;
    int m_width = 0;
    int m_height = 0;
    std::vector<float> m_table;
    int m_firstCode = 0;
    int m_lastCode = 0;
    std::unique_ptr<FotricStreamReader> m_stream;
};

// The path of an object's value or the object itself.
QString fotricObjectPath(int kind, const QString &label);

// The factory table of a camera: points {"r": raw code, "t": degrees C}
// ascending in r, interpolated linearly into table (degrees C, 65536
// entries, zero-filled first). Points whose code lies outside 0..65535 are
// skipped; interpolation ends at the first point whose code does not rise.
// Entries below the first and above the last code take the end values.
void interpolateFactoryLut(const Json::Value &points, std::vector<float> &table, int *firstCode, int *lastCode);

// Corrects a table of blackbody temperatures (Kelvin) for the object's
// emissivity, the reflected and atmospheric temperatures, the distance and
// humidity and a protective window, entries first..last in place. A
// non-positive emissivity leaves the table as it is (false).
bool calculateFromFactoryLUT(float emissivity, float reflectedK, float atmosphereK, float distance, float humidity,
                             float windowTransmission, float windowK, float *table, int first, int last);
