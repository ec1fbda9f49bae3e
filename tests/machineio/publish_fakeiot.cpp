// Stands in for the local IoT program's executable: it only waits, and ends
// by itself after a while so that no test leaves it behind. On SIGTERM it
// notes "TERM" in the file "signal" of its folder and ends, unless
// FAKE_IOT_IGNORE_TERM is set, when it goes on waiting.
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

namespace {

void onTerm(int)
{
    const int fd = ::open("signal", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) {
        (void)::write(fd, "TERM", 4);
        ::close(fd);
    }
    ::_exit(0);
}

} // namespace

int main()
{
    std::signal(SIGTERM, std::getenv("FAKE_IOT_IGNORE_TERM") ? SIG_IGN : onTerm);
    std::this_thread::sleep_for(std::chrono::seconds(30));
    return 0;
}
