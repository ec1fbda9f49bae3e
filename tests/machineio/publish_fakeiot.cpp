// Stands in for the local IoT program's executable: it only waits, and ends
// by itself after a while so that no test leaves it behind.
#include <chrono>
#include <thread>

int main()
{
    std::this_thread::sleep_for(std::chrono::seconds(30));
    return 0;
}
