// Stand-in until the information-file reader lands: every file "loads".
#include "reader/info_reader.h"

int read_stab(const char *, int)
{
    return 1;
}
