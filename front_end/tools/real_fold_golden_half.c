/* Half oracle of the real operator golden tables: reads lines of "op a b"
   (op 1 + 2 - 3 * 4 /; a and b binary16 bits) and writes the bits of
   (_Float16)((float)a op (float)b), one line each. */
#include <stdio.h>
#include <string.h>

int main(void)
{
    int op;
    unsigned a, b;
    while (scanf("%d %u %u", &op, &a, &b) == 3) {
        unsigned short ha = (unsigned short)a, hb = (unsigned short)b, hr;
        _Float16 x, y, z;
        memcpy(&x, &ha, 2);
        memcpy(&y, &hb, 2);
        float fx = (float)x, fy = (float)y, fz;
        switch (op) {
        case 1: fz = fx + fy; break;
        case 2: fz = fx - fy; break;
        case 3: fz = fx * fy; break;
        default: fz = fx / fy; break;
        }
        z = (_Float16)fz;
        memcpy(&hr, &z, 2);
        printf("%u\n", (unsigned)hr);
    }
    return 0;
}
