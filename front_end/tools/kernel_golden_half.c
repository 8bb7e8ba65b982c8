/* Half oracle of the intrinsic kernel golden tables: reads the bits of
   binary32 values, one unsigned decimal a line, and writes the bits of each
   rounded to binary16 by C's _Float16 conversion (to nearest, ties to even),
   one line each. */
#include <stdio.h>
#include <string.h>

int main(void)
{
    unsigned bits;
    while (scanf("%u", &bits) == 1) {
        float x;
        memcpy(&x, &bits, 4);
        _Float16 h = (_Float16)x;
        unsigned short hb;
        memcpy(&hb, &h, 2);
        printf("%u\n", (unsigned)hb);
    }
    return 0;
}
