// STAND-IN for the information-file reader, to be deleted when the reader
// lands: a source path "loads" when the debug-information file its marker
// names (the path with its extension replaced by ".g90") exists; nothing is
// read from it.  Otherwise the reader's own message is given and 0
// returned.
#include <string>
#include <unistd.h>

#include "diagnostics/diagnostics.h"
#include "reader/info_reader.h"

int read_stab(const char *src, int)
{
    std::string path = src;
    size_t slash = path.rfind('/');
    size_t dot = path.rfind('.');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) path.resize(dot);
    path += ".g90";
    if (access(path.c_str(), R_OK) == 0) return 1;
    semerr("E: Cannot find debug info file \"$C\"", path.c_str());
    return 0;
}
