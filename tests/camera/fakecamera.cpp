/*
 * Holds the one definition of the static state that all FakeCamera objects share.
 */
#include "tests/camera/fakecamera.h"

FakeCamera::Script FakeCamera::script;
QStringList FakeCamera::log;
int FakeCamera::liveDrivers = 0;
