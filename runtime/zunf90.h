// The numeric run-time library's C interface (names with the __ZUNf90_
// prefix) and the hooks it calls in the program that links it.
#pragma once

#include <cstdint>

extern "C" {

// Shift_JIS and UCS-4.
uint32_t __ZUNf90_sjis2_to_ucs4(uint32_t code, uint32_t *second);

// Hooks the library calls; the program linking it provides them.
void __ZUNf90_rterr(int64_t context1, int32_t context2, int32_t code, ...);
void __ZUNf90_ioerr(void *unit, int32_t code);
void __ZUNf90_rtcrash(int32_t code, ...);
void __ZUNf90_crash(const char *format, ...);
void *__ZUNf90_oAlloc(uint64_t size);
void *__ZUNf90_zoAlloc(uint64_t size);
void __ZUNf90_oDeAlloc(void *p, uint64_t size);
}
