/* Half-precision oracle for the differential tables of the constant folder:
 * C _Float16 conversions at run time, rounding to nearest.  Standard input,
 * one case a line:
 *   F bits   a single (8 hexadecimal digits) to half
 *   D bits   a double (16 digits) to half, through single and directly
 *   I value  a 64-bit integer (decimal) to half, through single
 *   H bits   a half (4 digits) to single
 * Output per line: the case number, the half bits (for D the through-single
 * bits, then the direct bits; for H the single bits), then the flags
 * raised: overflow, underflow, inexact (0 or 1). */
#include <fenv.h>
#include <inttypes.h>
#include <stdio.h>
#include <string.h>

static unsigned half_bits(_Float16 h)
{
    uint16_t b;
    memcpy(&b, &h, 2);
    return b;
}

static void flags(void)
{
    printf(" %d %d %d\n", fetestexcept(FE_OVERFLOW) != 0, fetestexcept(FE_UNDERFLOW) != 0,
           fetestexcept(FE_INEXACT) != 0);
}

int main(void)
{
    char cat[4];
    char text[64];
    int n = 0;
    while (scanf("%3s %63s", cat, text) == 2) {
        ++n;
        feclearexcept(FE_ALL_EXCEPT);
        if (cat[0] == 'F') {
            uint32_t b;
            float f;
            sscanf(text, "%" SCNx32, &b);
            memcpy(&f, &b, 4);
            volatile _Float16 h = (_Float16)f;
            printf("%d %04x", n, half_bits(h));
            flags();
        } else if (cat[0] == 'D') {
            uint64_t b;
            double d;
            sscanf(text, "%" SCNx64, &b);
            memcpy(&d, &b, 8);
            volatile float f = (float)d;
            feclearexcept(FE_ALL_EXCEPT);
            volatile _Float16 h = (_Float16)f;
            volatile _Float16 direct = (_Float16)d;
            printf("%d %04x %04x", n, half_bits(h), half_bits(direct));
            flags();
        } else if (cat[0] == 'I') {
            int64_t v;
            sscanf(text, "%" SCNd64, &v);
            volatile float f = (float)v;
            feclearexcept(FE_ALL_EXCEPT);
            volatile _Float16 h = (_Float16)f;
            printf("%d %04x", n, half_bits(h));
            flags();
        } else {
            unsigned b;
            sscanf(text, "%x", &b);
            uint16_t s = (uint16_t)b;
            _Float16 h;
            memcpy(&h, &s, 2);
            volatile float f = (float)h;
            uint32_t fb;
            memcpy(&fb, (const void *)&f, 4);
            printf("%d %08" PRIx32, n, fb);
            flags();
        }
    }
    return 0;
}
