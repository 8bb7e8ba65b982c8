// The hooks the numeric run-time library calls while the constant folder
// runs it inside this program: memory, and errors turned into messages.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "core/alloc.h"
#include "diagnostics/diagnostics.h"
#include "zunf90.h"

extern "C" {

// Turns callbacks from the numeric library into the program's own diagnostics and heap calls.
// Three power errors are reported as ordinary error messages and control returns to the library
// with runtime_error set to 1; the other error hooks, and the remaining codes, end in Panic. No
// hook sets the flag back to 0, so code that tests it after a run must clear it beforehand.
unsigned char runtime_error = 0;

// The code decides how many further arguments exist and their types, so each case must read them
// exactly as the library passed them. The Panic cases have no break and call va_end themselves:
// they rely on Panic not returning, and so never reach the shared va_end below.
void __ZUNf90_rterr(int64_t context1, int32_t context2, int32_t code, ...)
{
    (void)context1;
    (void)context2;
    va_list ap;
    va_start(ap, code);
    switch (code) {
    case RTERR_ZERO_TO_NEGATIVE:
        display_error_message(MC_ERROR, 4019);
        break;
    case RTERR_ZERO_TO_ZERO:
        display_error_message(MC_ERROR, 4020);
        break;
    case RTERR_POWER_OVERFLOW: {
        // Read in separate statements because C++ leaves the evaluation order of call arguments
        // open; two va_arg calls inside the message call could swap base and exponent.
        int64_t base = va_arg(ap, int64_t);
        int64_t exponent = va_arg(ap, int64_t);
        display_error_message(MC_ERROR, 4021, base, exponent);
        break;
    }
    // The array kernels' errors end the run; their further values say
    // which check failed.  Integers come as 64-bit values.
    case RTERR_DIM_OUT_OF_RANGE: {
        const char *what = va_arg(ap, const char *);
        int64_t value = va_arg(ap, int64_t);
        int64_t low = va_arg(ap, int64_t);
        int64_t high = va_arg(ap, int64_t);
        const char *intrinsic = va_arg(ap, const char *);
        va_end(ap);
        Panic("Unhandled runtime error code $I: $C $V not in $V to $V ($C)", code, what, value, low,
              high, intrinsic);
    }
    case RTERR_EXTENT_MISMATCH: {
        // The dimension number arrives before the text, though the message prints the text first,
        // so these reads must keep the passed order.
        int64_t dimension = va_arg(ap, int64_t);
        const char *what = va_arg(ap, const char *);
        int64_t extent = va_arg(ap, int64_t);
        int64_t array_dimension = va_arg(ap, int64_t);
        int64_t array_extent = va_arg(ap, int64_t);
        const char *intrinsic = va_arg(ap, const char *);
        int64_t dim = va_arg(ap, int64_t);
        va_end(ap);
        Panic("Unhandled runtime error code $I: $C dimension $V extent $V, ARRAY dimension $V extent $V "
              "($C, DIM $V)",
              code, what, dimension, extent, array_dimension, array_extent, intrinsic, dim);
    }
    case RTERR_LENGTH_MISMATCH: {
        const char *what = va_arg(ap, const char *);
        const char *intrinsic = va_arg(ap, const char *);
        int64_t length = va_arg(ap, int64_t);
        const char *array = va_arg(ap, const char *);
        int64_t array_length = va_arg(ap, int64_t);
        va_end(ap);
        Panic("Unhandled runtime error code $I: $C length $V, $C length $V ($C)", code, what, length,
              array, array_length, intrinsic);
    }
    default:
        va_end(ap);
        Panic("Unhandled runtime error code $I", code);
    }
    va_end(ap);
    runtime_error = 1;
}

void __ZUNf90_ioerr(void *unit, int32_t code)
{
    (void)unit;
    Panic("Impossible i/o error $I", code);
}

void __ZUNf90_rtcrash(int32_t code, ...)
{
    Panic("Impossible runtime crash $I", code);
}

void __ZUNf90_crash(const char *format, ...)
{
    // Formatted here because the library uses printf formats while Panic uses $ items. Text beyond
    // 1023 characters is cut off, and passing the result as a $C value keeps it from being read as
    // a format.
    char text[1024];
    va_list ap;
    va_start(ap, format);
    vsnprintf(text, sizeof text, format, ap);
    va_end(ap);
    Panic("Runtime Error $C", text);
}

void *__ZUNf90_oAlloc(uint64_t size) { return malloc90(size); }

void *__ZUNf90_zoAlloc(uint64_t size) { return malloc90(size); }

void __ZUNf90_oDeAlloc(void *p, uint64_t size)
{
    (void)size;
    // The block goes straight to free, which needs no size and ignores null, so malloc90 must keep
    // returning pointers that free accepts.
    free(p);
}
}
