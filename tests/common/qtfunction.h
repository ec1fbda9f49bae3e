#pragma once
// Qt's own definition of a function the test support defines again (to
// look at or order the calls into it): the next one the loader finds.
// Missing, the test cannot run as built.

#include <dlfcn.h>

template <typename F>
F qtFunction(const char *name)
{
    void *f = dlsym(RTLD_NEXT, name);
    if (!f)
        __builtin_trap();
    return reinterpret_cast<F>(f);
}
