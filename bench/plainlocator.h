#pragma once
// The benchmarks reach the locator baseline here.
#include "tests/common/plainlocator.h"
