// The stand-in for stop conditions until the expression grammar provides
// them.
#include "commands/breakpoints.h"
#include "diagnostics/diagnostics.h"

namespace {

int conditions_not_built(char *, std::string &)
{
    semerr("E: $C is not yet built", "stop ... if");
    return 0;
}

} // namespace

Condition_parser condition_parser = conditions_not_built;
