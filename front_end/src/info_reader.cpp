#include "info_reader.h"

int32_t w_option = 0;
