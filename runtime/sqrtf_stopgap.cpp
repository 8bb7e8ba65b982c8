// The single square root until the real-functions family provides it.
#include <cmath>

#include "zunf90.h"

extern "C" float __ZUNf90_sqrtf(float x) { return std::sqrt(x); }
