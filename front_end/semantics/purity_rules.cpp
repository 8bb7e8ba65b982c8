// Whether an expression designates a variable, and the check of a
// variable defined inside a pure unit (which accepts every variable for
// now: the rules on host, COMMON and INTENT(IN) variables are not built).
//
// The designator is followed to its base object (through elements,
// sections, substrings and component references); the base's symbol
// decides.  A procedure name is a variable only where it stands for the
// function's result: inside an external or internal function of its own
// (the name leaf evaluates there as the result when the function has no
// RESULT clause), and for a module procedure only inside its own body or
// one of its internal procedures.  Everything else, including a function
// reference whatever its result, is not a variable.
#include "semantics/purity_rules.h"

#include "core/node_types.h"
#include "core/parse_tree.h"
#include "core/type_codes.h"
#include "diagnostics/catalogues.h"
#include "semantics/program_units.h"
#include "symbols/scopes.h"
#include "symbols/symbol_lookup.h"
#include "symbols/symbols.h"

namespace {

// The rows of node_is_writable_condition this test gives.
enum : int {
    NOT_A_VARIABLE = 0,
    IS_A_SUBROUTINE = 3,
    IS_A_FUNCTION = 4,
    IS_A_MODULE_FUNCTION = 5,
    IS_AN_EXTERNAL_FUNCTION = 6,
};

int refuse(const char **why, int phrase)
{
    if (why) *why = node_is_writable_condition[phrase];
    return 0;
}

bool is_subroutine_type(uint32_t type) { return type == DT_SUBROUTINE || type == DT_SUBROUTINE_2; }

// A module procedure's name stands for its result inside its own body and
// inside the internal procedures of that body.
bool inside_module_procedure(const Symbol *proc)
{
    if (current_pu == nullptr) return false;
    if (current_pu == proc) return true;
    if (!is_proc_kind(current_pu, PK_INTERNAL)) return false;
    Scope *own = find_scope(current_pu);
    return own && own->parent && own->parent->own_symbol == proc;
}

// The procedure-kind test of a function name (or of the procedure an ENTRY
// belongs to).
int function_name_is_variable(const Symbol *proc, const char **why)
{
    switch (proc->pkind) {
    case PK_EXTERNAL:
    case PK_INTERNAL:
        return 1;
    case PK_MODULE:
    case PK_SEPARATE:
        if (inside_module_procedure(proc)) return 1;
        break;
    default:
        break;
    }
    return refuse(why, proc->pkind == PK_MODULE ? IS_A_MODULE_FUNCTION : IS_AN_EXTERNAL_FUNCTION);
}

} // namespace

int node_is_variable(Inode node, const char **why)
{
    for (;;) {
        uint32_t t = tree_node(node)->ntype;
        if (t != N_ARELM && t != N_COMPONENT && t != N_SECTION && t != N_SUBSTRING) break;
        node = Inode(DOWN(node));
    }
    uint32_t t = tree_node(node)->ntype;
    if (t == N_COINDEXED) return 1;
    if (t != N_NAME) return refuse(why, NOT_A_VARIABLE);

    const Symbol *s = ultimate_entity(symptr_to_symbolptr(SYMPTR(node)));
    if (s->sclass == S_VARIABLE) return 1;
    if (s->sclass != S_ENTRY && s->sclass != S_PROCEDURE) return refuse(why, NOT_A_VARIABLE);
    if (is_subroutine_type(s->type)) return refuse(why, IS_A_SUBROUTINE);
    if (s->target != nullptr) return refuse(why, IS_A_FUNCTION);
    const Symbol *proc = s->sclass == S_ENTRY ? s->entry.procedure : s;
    if (proc == nullptr) return refuse(why, IS_AN_EXTERNAL_FUNCTION);
    return function_name_is_variable(proc, why);
}

void check_pure_variable(Inode, int) {}
