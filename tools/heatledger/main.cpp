// The temperature export tool; its exporter is built in its own step.
#include <cstdio>

int main()
{
    std::fputs("heatledger: exporter not built yet\n", stderr);
    return 1;
}
