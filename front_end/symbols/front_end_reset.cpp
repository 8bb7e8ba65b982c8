#include "symbols/front_end_reset.h"

#include "core/parse_tree.h"
#include "core/settings.h"
#include "diagnostics/diagnostics.h"
#include "semantics/forall_checks.h"
#include "semantics/program_units.h"
#include "statements/statement_context.h"
#include "symbols/symbols.h"
#include "types/kinds.h"
#include "types/value_store.h"

void reset_front_end()
{
    reset_symbol_store();
    init_treelib();
    re_init_values_table();
    init_values();
    reset_kinds();
    reset_pu_stack();
    reset_forall_indices();
    where_shape = 0;
    syntax_error = 0;
    in_parser = 0;
    in_notpresent_module = 0;
    strange_scoping_kluge = 0;
    total_errors = total_warnings = total_info = 0;
}
