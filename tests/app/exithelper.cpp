// Calls exitAfterDelay with the status given as the first argument.
#include "app/sysutils.h"

#include <cstdlib>

int main(int argc, char **argv)
{
    exitAfterDelay(argc > 1 ? std::atoi(argv[1]) : 0);
}
