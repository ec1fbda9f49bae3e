/* A stand-in for the status-lamp library, built in variants that lack one
 * function each. GPIO_Init answers FAKE_GPIO_INIT (default 0), GPIO_Write
 * answers FAKE_GPIO_WRITE (default 1) and appends "line level" to the file
 * FAKE_GPIO_LOG when set. */
#include <stdio.h>
#include <stdlib.h>

static short envShort(const char *name, short fallback)
{
    const char *v = getenv(name);
    return v ? (short)strtol(v, NULL, 0) : fallback;
}

#ifndef NO_GPIO_VER
short GPIO_Ver(void) { return 1; }
#endif
#ifndef NO_GPIO_INIT
short GPIO_Init(int mask) { (void)mask; return envShort("FAKE_GPIO_INIT", 0); }
#endif
#ifndef NO_GPIO_READ
short GPIO_Read(int line) { (void)line; return 0; }
#endif
#ifndef NO_GPIO_WRITE
short GPIO_Write(int line, int level)
{
    const char *path = getenv("FAKE_GPIO_LOG");
    if (path) {
        FILE *f = fopen(path, "a");
        if (f) {
            fprintf(f, "%d %d\n", line, level);
            fclose(f);
        }
    }
    return envShort("FAKE_GPIO_WRITE", 1);
}
#endif
