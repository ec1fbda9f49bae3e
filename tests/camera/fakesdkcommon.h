// Shared pieces of the fake camera SDK libraries: the call log, the
// command words of the control function, and the fake's own thread that
// delivers frames and events.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fakesdk {

// Records are read and written at the makers' byte offsets, whatever the
// alignment there.
template <typename T>
void put(void *record, size_t offset, T value)
{
    std::memcpy(static_cast<unsigned char *>(record) + offset, &value, sizeof(T));
}

template <typename T>
T get(const void *record, size_t offset)
{
    T value;
    std::memcpy(&value, static_cast<const unsigned char *>(record) + offset, sizeof(T));
    return value;
}

class CallLog
{
public:
    void add(const char *format, ...)
    {
        char line[512];
        va_list args;
        va_start(args, format);
        std::vsnprintf(line, sizeof(line), format, args);
        va_end(args);
        std::lock_guard<std::mutex> lock(m_mutex);
        m_lines.push_back(line);
    }
    std::string text()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::string out;
        for (const std::string &l : m_lines)
            out += l + "\n";
        return out;
    }
    void clear()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_lines.clear();
    }

private:
    std::mutex m_mutex;
    std::vector<std::string> m_lines;
};

inline std::vector<std::string> words(const char *command)
{
    std::vector<std::string> out;
    std::istringstream in(command ? command : "");
    std::string w;
    while (in >> w)
        out.push_back(w);
    return out;
}

inline std::string arg(const std::vector<std::string> &w, size_t i, const char *fallback = "")
{
    return i < w.size() ? w[i] : std::string(fallback);
}

inline double num(const std::vector<std::string> &w, size_t i, double fallback)
{
    return i < w.size() ? std::strtod(w[i].c_str(), nullptr) : fallback;
}

// Runs f on a thread of the fake's own and waits for it: the driver sees
// an SDK thread, the test a finished delivery.
inline void onOwnThread(const std::function<void()> &f)
{
    std::thread t(f);
    t.join();
}

// "A,B:640x480" style device lists of the environment, for starting the
// monitor on the fake: serial[:WIDTHxHEIGHT] separated by commas.
struct EnvDevice {
    std::string serial;
    int width = 1920;
    int height = 1080;
};

inline std::vector<EnvDevice> envDevices(const char *variable)
{
    std::vector<EnvDevice> out;
    const char *v = std::getenv(variable);
    if (!v)
        return out;
    std::stringstream in(v);
    std::string item;
    while (std::getline(in, item, ',')) {
        if (item.empty())
            continue;
        EnvDevice d;
        const size_t colon = item.find(':');
        d.serial = item.substr(0, colon);
        if (colon != std::string::npos)
            std::sscanf(item.c_str() + colon + 1, "%dx%d", &d.width, &d.height);
        out.push_back(d);
    }
    return out;
}

// A moving test picture: a grey ramp with a bright bar that walks with
// the frame number, so that a running camera shows motion.
inline void drawPicture(unsigned char *grey, int width, int height, int frame)
{
    const int bar = (frame * 8) % (width > 0 ? width : 1);
    for (int y = 0; y < height; ++y) {
        unsigned char *row = grey + size_t(y) * size_t(width);
        for (int x = 0; x < width; ++x)
            row[x] = (x >= bar && x < bar + 40) ? 240 : (unsigned char)(40 + (x + y) * 120 / (width + height));
    }
}

// The red square of the colour test pictures: the upper left quarter's
// middle, at least 2 x 2 pixels (so a Bayer cell lies wholly inside).
inline bool inRedSquare(int x, int y, int width, int height)
{
    const int size = std::max(2, std::min(width, height) / 4) & ~1;
    const int left = (width / 8) & ~1, top = (height / 8) & ~1;
    return x >= left && x < left + size && y >= top && y < top + size;
}

} // namespace fakesdk
