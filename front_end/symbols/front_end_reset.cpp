#include "symbols/front_end_reset.h"

#include "core/parse_tree.h"
#include "core/settings.h"
#include "diagnostics/diagnostics.h"
#include "semantics/do_control.h"
#include "semantics/forall_checks.h"
#include "semantics/program_units.h"
#include "statements/statement_context.h"
#include "semantics/tp_value_stack.h"
#include "semantics/type_rules.h"
#include "symbols/symbols.h"
#include "types/kinds.h"
#include "types/value_store.h"

void reset_front_end()
{
    // No instance is being laid out: an establishment left open by an
    // analysis that ended is popped, and the default values of the
    // instances of the old types are forgotten with them.
    while (tpvstack != nullptr) unestablish_type_param_values();
    forget_pdt_default_init_values();
    reset_symbol_store();
    init_treelib();
    re_init_values_table();
    init_values();
    reset_kinds();
    reset_pu_stack();
    reset_forall_indices();
    reset_do_and_association_stacks();
    where_shape = 0;
    syntax_error = 0;
    in_parser = 0;
    in_notpresent_module = 0;
    strange_scoping_kluge = 0;
    total_errors = total_warnings = total_info = 0;
}
