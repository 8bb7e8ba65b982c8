// References to procedures (see the header for the forms they take here).
#include "semantics/procedure_references.h"

#include "symbols/symbols.h"

int32_t recorded_argument_count(const Symbol *procedure)
{
    return int16_t(procedure->proc.n_dummies);
}

void set_recorded_argument_count(Symbol *procedure, int32_t count)
{
    procedure->proc.n_dummies = uint16_t(int16_t(count));
}

