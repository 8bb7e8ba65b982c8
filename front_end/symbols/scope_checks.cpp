// The end-of-scope use checks and the recording of USE rename and ONLY
// items.
#include "symbols/scope_checks.h"

#include <cstdlib>
#include <cstring>
#include <unordered_map>

#include "core/type_codes.h"
#include "core/alloc.h"
#include "core/cycle_check.h"
#include "diagnostics/diagnostics.h"
#include "symbols/implicit.h"
#include "core/parse_tree.h"
#include "symbols/scope_messages.h"
#include "symbols/scopes.h"
#include "core/settings.h"
#include "core/string_table.h"
#include "symbols/symbol_classes.h"
#include "symbols/symbol_lookup.h"
#include "symbols/symbol_attributes.h"
#include "symbols/symbols.h"
#include "symbols/use_index.h"
#include "core/node_types.h"
#include "core/type_spec.h"

namespace {

// The code compares intent with this by equality, so a dummy with no intent (0) or any other
// intent value does not match.
constexpr uint8_t INTENT_OUT = 2;

// Gives 0 when the type is not derived, so callers can mask the result without first testing what
// the type is.
uint32_t type_flags_of(const Symbol *s)
{
    const Symbol *t = derived_type_of(s->type);
    return t != nullptr ? t->dt.type_flags : 0;
}

bool default_initialised_type(const Symbol *s) { return (type_flags_of(s) & TF_DEFAULT_INIT) != 0; }

// Callers use this to hold back decisions on entities whose type has LEN parameters: they get no
// storage class from local_storage_class, and check_namesym gives them no never-set warning in its
// first step.
bool has_len_type_params(const Symbol *s)
{
    const Symbol *t = derived_type_of(s->type);
    return t != nullptr && t->dt.n_len_params > 0;
}


// False for a scope without an own symbol and for one owned by something other than a procedure,
// so callers need no null test. Callers that pass plain numbers depend on the numbering of the
// Procedure_kind values.
bool own_proc_kind(const Scope *s, int k)
{
    const Symbol *o = own_of(s);
    return o != nullptr && o->sclass == S_PROCEDURE && o->pkind == k;
}

bool is_module(const Scope *s) { return s->kind == SCOPE_MODULE; }
bool is_submodule(const Scope *s) { return s->kind == SCOPE_SUBMODULE; }

// The module flags of the module or submodule a scope belongs to.
uint8_t module_flags(const Scope *s)
{
    const Symbol *o = own_of(s);
    if (o == nullptr) return 0;
    if (o->sclass == S_MODULE) return o->mod.module_flags;
    if (o->sclass == S_SUBMODULE) return o->submod.module_flags;
    return 0;
}

bool module_not_present(const Scope *s) { return (module_flags(s) & MODULE_NOT_PRESENT) != 0; }

// Looks at S_MODULE only, so a submodule scope gives false whatever the default access of its
// ancestor module.
bool module_default_private(const Scope *s)
{
    const Symbol *o = own_of(s);
    return o != nullptr && o->sclass == S_MODULE && o->mod.default_access == ACCESS_PRIVATE;
}

bool is_main_program_scope(const Scope *s) { return own_proc_kind(s, 1); }

// Owned by the scope being ended (and, in a module, PRIVATE).
bool local_to_scope(const Symbol *v, const Scope *s)
{
    // The test is for an explicit ACCESS_PRIVATE. A module entity with ACCESS_NONE is not local
    // here, even where the module's default is private.
    if (is_module(s) && v->access != ACCESS_PRIVATE) return false;
    return v->scope_id == s->id;
}

// The comparison is signed: limit 1 accepts zero and negative lengths, while limit 0 accepts only
// negative ones. Non-character types give false for every limit.
bool is_character_len_below(const Symbol *v, int32_t limit)
{
    return v->type == DT_CHARACTER && v->len < limit;
}

// Storage class 1 (static) or 2 (automatic) of a local entity.
uint8_t local_storage_class(const Scope *s)
{
    // The whole || chain is the condition of the ?:, so any one of module scope, main program or a
    // scope-wide save is enough for static storage.
    return is_module(s) || is_main_program_scope(s) || s->save_all != 0 ? STG_STATIC : STG_AUTOMATIC;
}

[[noreturn]] void dummy_outside_subprogram(Symbol *v)
{
    semerr("P: Dummy argument $X in non-subprogram", v);
    std::abort();  // not reached: an internal error ends the program
}

void add_msg_block(Queued_message **queue, Symbol *sym, Message_printer printer, void *block,
                   int number, int msg_class)
{
    add_new_msg(queue, new_queued_message(sym, printer, block, number, msg_class));
}

bool procedure_pointer(const Symbol *p) { return (p->eeflags & EEATTR_PROC_POINTER) != 0; }

// The symbol a reference chain in a type word leads to: its end, or a
// generic met on the way (its same-named derived type when it has one).
Symbol *resolved_type_symbol(Symbol *s)
{
    // A chain longer than the store passes some symbol twice.
    uint32_t steps = 0;
    // A reference with a null target ends the walk and is itself returned, so the result can still
    // be an S_REFERENCE.
    while (s->sclass == S_REFERENCE && s->target != nullptr) {
        s = s->target;
        // Without this test the loop would also stop at the generic, but would return the generic
        // itself and miss the derived type that shares its name.
        if (s->sclass == S_GENERIC) return s->gen.dtype != nullptr ? s->gen.dtype : s;
        if (++steps > n_symbols) Panic("Reference chain of $X runs in a circle", s);
    }
    return s;
}

// The unused-dummy-procedure message of kinds 3 and 10.
void unused_dummy_procedure(Symbol *p, Queued_message **queue)
{
    if (current_scope->kind != SCOPE_PROGRAM_UNIT) {
        semerr("P: Dummy argument $X in non-procedure", p);
        return;
    }
    // Procedures of these two kinds are skipped silently. check_namesym leaves out the same two
    // kinds before it looks for unused dummies.
    if (own_proc_kind(current_scope, 10) || own_proc_kind(current_scope, 14)) return;
    if (!wuda_option) add_msg(queue, p, 1112, MC_WARNING);
}

// Null for other symbol classes, which callers see as an empty list.
Symbol_cell *dummy_list(const Symbol *p)
{
    if (p->sclass == S_PROCEDURE) return p->proc.dummies;
    if (p->sclass == S_ENTRY) return p->entry.dummies;
    return nullptr;
}

} // namespace

// ---------------------------------------------------------------------------

void check_varsym(Symbol *v, Queued_message **queue)
{
    // Both flag words are copied once here, so the tests below see the state on entry.
    // storage_class is changed on the way and is therefore read from the symbol each time.
    Scope *s = current_scope;
    uint32_t a = v->flags;
    uint32_t ee = v->eeflags;
    bool dummy = (a & ATTR_DUMMY) != 0;

    // The steps in this block form a priority chain: the first one that reports or settles
    // something sets ended, and the rest are skipped. A COMMON variable bypasses the chain but
    // still reaches the checks at the end of the function.
    if (v->storage_class != STG_COMMON) {
        bool ended = false;

        // Referenced but never set.
        if ((a & ATTR_REFERENCED) || (ee & EEATTR_DECL_REFERENCED)) {
            if (local_to_scope(v, s) && (a & ATTR_EXEMPT_NEVER_SET) == 0 &&
                !((ee & EEATTR_DECL_REFERENCED) && (a & ATTR_TARGET)) && v->ai == nullptr &&
                !is_character_len_below(v, 1) && v->eflags == 0 &&
                (type_flags_of(v) & (TF_DEFAULT_INIT | TF_ALLOCATABLE_COMPONENT)) == 0 && !syntax_error) {
                // An allocatable has its own message number, 3276. Having reported here keeps the
                // pointer, storage and never-referenced steps from adding a second finding for the
                // same variable.
                add_msg(queue, v, (a & ATTR_ALLOCATABLE) ? 3276 : 1796, MC_WARNING);
                ended = true;
            }
        }

        // Pointer used but never associated.
        if (!ended && (a & (ATTR_VALUE_SET | ATTR_REFERENCED | ATTR_ASSIGN_TARGET)) &&
            local_to_scope(v, s) && !((s->flags & SCOPE_HAS_ASSIGNMENT) && (a & ATTR_VALUE_SET)) &&
            (a & ATTR_POINTER_ASSOCIATION) == ATTR_POINTER && (ee & (EEATTR_ALLOCATED | EEATTR_DECL_REFERENCED)) == 0) {
            // The mask comparison above means that, of the bits in ATTR_POINTER_ASSOCIATION, only
            // ATTR_POINTER is on, so nothing has associated the pointer. An initialiser normally
            // rules the message out; the exception is one whose tree node is a function reference,
            // which leaves the pointer open to the report.
            bool initial_ok = true;
            if (a & ATTR_INITIALISED)
                initial_ok = (a & ATTR_HAS_INIT_NODE) && v->var.init != 0 &&
                             tree_node(v->var.init)->ntype == N_FUNCTION_REFERENCE;
            if (initial_ok) {
                add_msg(queue, v, 1108, (a & ATTR_DECL_BIT_6) ? MC_WARNING : MC_ERROR);
                ended = true;
            }
        }

        // Storage class of a variable never used.
        if (!ended && v->storage_class == STG_UNDECIDED && (a & ATTR_STORAGE_SETTLED) == 0 &&
            (ee & (EEATTR_ALLOCATED | EEATTR_DEALLOCATED | EEATTR_NULLIFIED)) == 0) {
            // A dummy takes its storage from the caller, so it is settled before the local static
            // or automatic choice. Outside a program unit a dummy is an internal error and
            // compilation stops.
            if (dummy) {
                if (s->kind != SCOPE_PROGRAM_UNIT) dummy_outside_subprogram(v);
                v->storage_class = STG_DUMMY;
                ended = true;
            } else if (v->ai == nullptr && !is_character_len_below(v, 0) && !has_len_type_params(v)) {
                // Variables failing this condition stay undecided and leave ended false, so the
                // set-but-never-referenced step can still look at them.
                v->storage_class = local_storage_class(s);
                ended = true;
            }
        }

        // Set but never referenced.
        if (!ended && !wunref_option && (a & (ATTR_VALUE_SET | ATTR_ASSIGN_TARGET)) &&
            !is_submodule(s) && local_to_scope(v, s) && v->result_of == nullptr &&
            (a & ATTR_EXEMPT_NEVER_REFERENCED) == 0 && (ee & (EEATTR_VOLATILE | EEATTR_DECL_BIT_11 | EEATTR_DECL_REFERENCED)) == 0 &&
            (type_flags_of(v) & TF_EXEMPT_NEVER_REFERENCED) == 0 && !syntax_error &&
            (v->eflags & EATTR_ERROR_REPORTED) == 0) {
            // Submodules are left out by the condition, and so are function results, since
            // v->result_of must be null: a result is read by the caller, not by the function body.
            add_msg(queue, v, 1820, MC_QUESTIONABLE);
            ended = true;
        }

        // Catches dummies that the storage step passed over, for example because
        // ATTR_STORAGE_SETTLED was already on or the dummy had been allocated.
        if (!ended && dummy && v->storage_class == STG_UNDECIDED) v->storage_class = STG_DUMMY;
    }

    // A precondition on the caller: modules that are not present and procedures of kind 10 must be
    // filtered out before this function is called.
    if (in_notpresent_module || own_proc_kind(s, 10)) semerr("P: Should not have called check_varsym!");
    if (is_submodule(s)) return;
    if (is_module(s)) {
        const Symbol *m = own_of(s);
        // Separate module procedures still awaiting a definition will be defined in a submodule,
        // which reaches the module's private entities by host association. While any remain, even
        // a PRIVATE entity cannot be called unused.
        bool separate = m != nullptr && m->sclass == S_MODULE && m->mod.n_undefined_smp != 0;
        if (v->access != ACCESS_PRIVATE || separate) return;
    }
    check_for_unused_var(v, queue);
}

// Works in two parts. An entity with no sign of use gets one message chosen by its sort and
// returns; a pointer that gets past that part is then judged by which of allocation, deallocation
// and assignment it has seen. Callers settle storage_class first, because it is read here.
void check_for_unused_var(Symbol *v, Queued_message **queue)
{
    uint32_t a = v->flags;
    uint32_t ee = v->eeflags;
    uint8_t sc = v->storage_class;
    // Storage of these classes is shared with something outside the variable itself, so lack of
    // use under this name proves nothing and both parts skip it.
    bool kept_storage = sc == STG_RESULT || sc == STG_COMMON || sc == STG_INNER_REF;

    if ((a & ATTR_EXEMPT_UNUSED) == 0 && (v->eflags & EATTR_ERROR_REPORTED) == 0 &&
        (ee & (EEATTR_ALLOCATED | EEATTR_DEALLOCATED | EEATTR_DECL_REFERENCED | EEATTR_NULLIFIED)) == 0 &&
        !kept_storage) {
        if ((a & ATTR_DUMMY) == 0) {
            // A variable with a binding name can be used from C, out of sight of this scope, so it
            // is not reported.
            bool bind_c = v->sclass == S_VARIABLE && v->var.bind_name != 0;
            if (wulv_option || bind_c || syntax_error) return;
            // An explicit initialiser takes precedence over default initialisation of the type. A
            // pointer or allocatable of such a type gets the plain 1119, since the default
            // initialisation applies to a target that does not exist yet.
            if (a & ATTR_INITIALISED)
                add_msg(queue, v, 1117, MC_WARNING);
            else if (default_initialised_type(v) && (a & (ATTR_POINTER | ATTR_ALLOCATABLE)) == 0)
                add_msg(queue, v, 1118, MC_WARNING);
            else
                add_msg(queue, v, 1119, MC_WARNING);
            return;
        }
        if (wuda_option || syntax_error) return;
        const Symbol *t = derived_type_of(v->type);
        if (v->intent == INTENT_OUT && t != nullptr && (a & (ATTR_POINTER | ATTR_ALLOCATABLE)) == 0) {
            // Entering the procedure already gives an INTENT(OUT) dummy's allocatable and
            // default-initialised components a defined state, so the dummy can be useful without
            // being mentioned. With one allocatable and two plain components the counts are 1 and
            // 2, giving 1638; with no plain ones it is 1639. If initialised stays 0, control falls
            // to the ordinary 1116.
            int plain = 0, initialised = 0;
            uint32_t steps = 0;
            for (const Symbol *c = t->dt.first_component; c != nullptr; c = c->comp.next_component) {
                // A list without repeats cannot hold more components than there are symbols, so
                // passing that count proves a cycle.
                if (++steps > n_symbols) Panic("Component list of $X runs in a circle", t);
                if ((c->flags & ATTR_ALLOCATABLE) || c->comp.default_init != 0) ++initialised;
                else ++plain;
            }
            if (initialised > 0) {
                add_msg(queue, v, plain > 0 ? 1638 : 1639, MC_WARNING);
                return;
            }
        }
        add_msg(queue, v, 1116, MC_WARNING);
        return;
    }

    if ((a & ATTR_POINTER) && (a & (ATTR_POINTER_OTHER_USES & ~ATTR_POINTER)) == 0 &&
        (ee & EEATTR_DECL_REFERENCED) == 0 && !kept_storage && !syntax_error) {
        // Allocated but not deallocated gives 1120, even if the pointer was also assigned.
        // Deallocated alone gives 1121, but with an assignment it gives nothing, since the target
        // may have come from there. Both together are also silent. With neither, an assigned
        // pointer gets 1109 and one that was, say, only nullified gets 1122.
        bool allocated = (ee & EEATTR_ALLOCATED) != 0, deallocated = (ee & EEATTR_DEALLOCATED) != 0;
        bool assigned = (a & ATTR_POINTER_ASSIGNED) != 0;
        if (allocated && !deallocated)
            add_msg(queue, v, 1120, MC_WARNING);
        else if (deallocated && !allocated && !assigned)
            add_msg(queue, v, 1121, MC_WARNING);
        else if (allocated || deallocated)
            return;
        else
            add_msg(queue, v, assigned ? 1109 : 1122, MC_WARNING);
    }
}

// A procedure pointer is judged by what was done to it, any other procedure by its kind. A value
// set or a reference ends the check at once for both.
void check_unused_proc(Symbol *p, Queued_message **queue)
{
    uint32_t a = p->flags;
    if (a & (ATTR_VALUE_SET | ATTR_REFERENCED)) return;
    bool assigned = (a & ATTR_POINTER_ASSIGNED) != 0;
    bool nullified = (p->eeflags & EEATTR_NULLIFIED) != 0;

    if (procedure_pointer(p)) {
        if (a & ATTR_PTR_INIT_TARGET) return;
        if (a & ATTR_DUMMY) {
            if (!wuda_option && !assigned && !nullified) add_msg(queue, p, 1795, MC_WARNING);
            return;
        }
        if (wuep_option) return;
        // The order sets the priority when several apply: a pointer both initialised and later
        // assigned gets 1791, and one both initialised and nullified gets 1792.
        int n = assigned ? 1791 : (a & ATTR_INITIALISED) ? 1792 : nullified ? 1793 : 1794;
        add_msg(queue, p, n, MC_WARNING);
        return;
    }

    if ((a & (ATTR_INITIALISED | ATTR_PTR_INIT_TARGET)) || assigned || nullified) return;
    switch (p->pkind) {
    case PK_DUMMY: unused_dummy_procedure(p, queue); break;
    case PK_IMPLICIT_EXTERNAL:
        // Only a name with a function type is reported. With type 0 or the subroutine type nothing
        // is said.
        if (!wuep_option && p->type != 0 && p->type != DT_SUBROUTINE) add_msg(queue, p, 1110, MC_WARNING);
        break;
    case PK_INTRINSIC:
        if (!wuip_option) add_msg(queue, p, 1111, MC_WARNING);
        break;
    case PK_STMT_FN:
        if (!wusf_option) add_msg(queue, p, 1113, MC_WARNING);
        break;
    case PK_INTERFACE:
        // A dummy described by an interface body is still a dummy, so it follows the dummy rules
        // and wuda_option rather than wuep_option.
        if (a & ATTR_DUMMY) unused_dummy_procedure(p, queue);
        else if (!wuep_option) add_msg(queue, p, 1115, MC_WARNING);
        break;
    default: break;
    }
}

void consistency_check(Symbol *x, Queued_message **queue)
{
    Scope *s = current_scope;
    Symbol *own = own_of(s);

    // 1. A type word naming a reference is re-resolved to its target.
    if (type_is_derived(x->type)) {
        // This comes before the return for symbols already in error, so their type word is
        // re-resolved too. derived_type_of is used on x->type by later steps.
        Symbol *t = symptr_to_symbolptr(x->type);
        if (t->sclass == S_REFERENCE) {
            Symptr h = find_symptr(resolved_type_symbol(t));
            x->type = h;
            // Zero in cdtype is kept as it is; only a value already present follows the new type.
            if (x->cdtype != 0) x->cdtype = h;
        }
    }

    // 2.
    if (x->eflags & EATTR_ERROR_REPORTED) return;

    uint32_t a = x->flags;
    uint32_t ee = x->eeflags;
    bool is_proc = x->sclass == S_PROCEDURE;
    bool dummy = (a & ATTR_DUMMY) != 0;

    // 3. A procedure-pointer function result.
    if (is_proc && own != nullptr && x->result_of == own &&
        (a & (ATTR_POINTER_ASSIGNED | ATTR_ACTUAL_ARG)) == 0 && (ee & EEATTR_NULLIFIED) == 0)
        yperr("W: Result $X of function $X has not been pointer-assigned or nullified", x, own);

    // 4.
    if (is_proc && x != own && (x->pkind == PK_INTERNAL || x->pkind == PK_MODULE || x->pkind == PK_INTERFACE)) return;

    // 5. Assumed length.
    if (x->type == DT_CHARACTER && x->len == int32_t(LEN_ASSUMED) && x->sclass != S_PARAMETER && !dummy &&
        !(x->sclass == S_VARIABLE && x->storage_class == STG_DECLARED_19)) {
        // A result variable is judged through its function, and the message names the function.
        // For result R of an internal function F, y becomes F and the number is 1124.
        Symbol *y = x->sclass >= S_NAME && x->result_of != nullptr ? x->result_of : x;
        int n = 0;
        // The entity is neither a dummy nor a function, so there is nothing from which an assumed
        // length could be taken.
        if ((y->sclass == S_VARIABLE && y->storage_class != STG_DUMMY) ||
            (y->sclass != S_VARIABLE && y->sclass != S_ENTRY && y->sclass != S_PROCEDURE)) {
            n = 1130;
        } else if (y->sclass == S_PROCEDURE) {
            // The first match wins, so a recursive module function gets 1125, not 1129. The last
            // three tests matter only for the remaining kinds, where assumed length is refused
            // because of another property.
            if (y->eeflags & (EEATTR_RETURNS_PROC_PTR | EEATTR_PROC_POINTER)) n = 5653;
            else if (y->pkind == PK_IMPLICIT_EXTERNAL || (y->pkind == PK_INTERFACE && (y->flags & ATTR_DUMMY) == 0)) n = 4842;
            else if (y->pkind == PK_INTERNAL) n = 1124;
            else if (y->pkind == PK_INTRINSIC) n = 1126;
            else if (y->pkind == PK_MODULE) n = 1125;
            else if (y->ai != nullptr || x->ai != nullptr) n = 1127;
            else if ((y->flags | x->flags) & ATTR_POINTER) n = 1128;
            else if (y->flags & ATTR_RECURSIVE) n = 1129;
        }
        // n is still 0 for an ENTRY, and for a function of a remaining kind that has none of the
        // refused properties; neither is reported.
        if (n != 0) add_msg(queue, y, n, MC_ERROR);
    }

    // 6.
    if ((a & ATTR_ALLOCATABLE) && x->ai == nullptr) add_msg(queue, x, 1131, MC_EXTENSION_F2003);

    // 7. Never ALLOCATEd.
    if (!is_proc && (a & ATTR_ALLOCATABLE) && (a & (ATTR_SF_DUMMY | ATTR_ACTUAL_ARG)) == 0 &&
        (ee & (EEATTR_ALLOCATED | EEATTR_DECL_REFERENCED)) == 0 && (a & ATTR_ALLOCATABLE_USED) &&
        (!dummy || x->intent == INTENT_OUT) &&
        (!is_module(s) || x->access == ACCESS_PRIVATE ||
         (x->access == ACCESS_NONE && module_default_private(s))) &&
        !in_notpresent_module && !syntax_error && (a & ATTR_VALUE_SET) == 0 &&
        x->sclass != S_PARAMETER)
        add_msg(queue, x, x->ai != nullptr ? 1132 : 1133, MC_ERROR_U);

    // 8. The function value; neither it nor a result variable is looked
    // at in the scope of a procedure completed from its interface, which
    // has no body to set them.
    bool bodiless = s != nullptr && (s->flags & SCOPE_WITHOUT_BODY) != 0;
    // The < test relies on the order of the Procedure_kind values: it drops PK_SEPARATE_INTERFACE
    // and each kind numbered above it.
    if (!bodiless && x == own && is_proc && x->pkind != PK_INTRINSIC && x->pkind != PK_INTERFACE && x->pkind < PK_SEPARATE_INTERFACE &&
        !(x->pkind == PK_IMPLICIT_EXTERNAL && x->access != ACCESS_NONE) && x->type != DT_SUBROUTINE && x->type != DT_SUBROUTINE_2 &&
        !in_notpresent_module) {
        if ((ee & EEATTR_RETURNS_PROC_PTR) == 0) {
            // A pointer result needs an association, an allocatable one an allocation and any
            // other a value, so at most one of the three is reported. A function whose type has
            // default initialisation already returns something defined and is exempt from 1135.
            if ((a & ATTR_FUNCTION_POINTER) == ATTR_POINTER && (ee & (EEATTR_ALLOCATED | EEATTR_NULLIFIED)) == 0)
                add_msg(queue, x, 1134, MC_WARNING);
            else if ((a & ATTR_ALLOCATABLE) && (a & ATTR_FUNCTION_ALLOCATABLE_SET) == 0 && (ee & EEATTR_ALLOCATED) == 0)
                add_msg(queue, x, 1780, MC_WARNING);
            else if ((a & ATTR_FUNCTION_VALUE_SET) == 0 && !default_initialised_type(x))
                add_msg(queue, x, 1135, MC_WARNING);
        } else if ((a & (ATTR_POINTER_ASSIGNED | ATTR_ACTUAL_ARG)) == 0 && (ee & EEATTR_NULLIFIED) == 0) {
            yperr("W: Function $X has not been pointer-assigned or nullified", x);
        }
    } else if (!bodiless && own != nullptr && own->sclass == S_PROCEDURE && own->target == x && !in_notpresent_module) {
        // 9. The result variable.
        bool given = false;
        // With ENTRY statements the value may be set through the result of an entry, since Fortran
        // associates the results of a function's entries. Neither result message is therefore
        // given.
        bool entries = (own->flags & ATTR_HAS_ENTRIES) != 0;
        if (own->pkind != PK_INTERFACE && own->pkind != PK_SEPARATE_INTERFACE && (a & ATTR_RESULT_VALUE_SET) == 0 && !entries &&
            !default_initialised_type(x)) {
            add_msg2(queue, x, own, 1136, MC_WARNING);
            given = true;
        }
        // given keeps a pointer result that already drew 1136 from drawing 1137 as well.
        if (!given && own->pkind != PK_INTERFACE && !entries && (a & ATTR_FUNCTION_POINTER) == ATTR_POINTER &&
            (ee & (EEATTR_ALLOCATED | EEATTR_NULLIFIED)) == 0)
            add_msg2(queue, x, own, 1137, MC_WARNING);
    }

    // 10. Attributes only a dummy may have.
    if (!dummy) {
        // These are independent tests, so one entity can collect up to three errors here.
        if (a & ATTR_OPTIONAL) add_msg(queue, x, 1138, MC_ERROR);
        if (x->eflags & EATTR_VALUE) add_msg(queue, x, 1139, MC_ERROR);
        if (x->intent != 0) add_msg(queue, x, 1140, MC_ERROR);
    }

    // 11.
    if (is_proc && (a & ATTR_SAVE) && !procedure_pointer(x)) add_msg(queue, x, 1640, MC_ERROR);

    // 12. Polymorphic entities.
    if (ee & EEATTR_CLASS) {
        // A CLASS entity takes its dynamic type from a pointer target, an allocation or an actual
        // argument, and must be one of these. VALUE is looked at only when that rule is met.
        if ((a & (ATTR_POINTER | ATTR_ALLOCATABLE | ATTR_DUMMY)) == 0)
            add_msg(queue, x, 1141, MC_ERROR);
        else if (x->eflags & EATTR_VALUE)
            add_msg(queue, x, 1142, MC_ERROR);
    }

    // 13. INTENT(OUT) never set.
    if (!wuda_option && own != nullptr && own->sclass == S_PROCEDURE && own->pkind != PK_INTERFACE &&
        own->pkind != PK_SEPARATE_INTERFACE && !in_notpresent_module && x->sclass == S_VARIABLE &&
        x->intent == INTENT_OUT && (a & ATTR_INTENT_OUT_SET) == 0 &&
        (ee & (EEATTR_ALLOCATED | EEATTR_DEALLOCATED | EEATTR_NULLIFIED)) == 0 &&
        (type_flags_of(x) & (TF_DEFAULT_INIT | TF_ALLOCATABLE_COMPONENT)) == 0 && !syntax_error)
        add_msg(queue, x, 1143, MC_WARNING);
}

// Stops at the first dummy of a private derived type, so a procedure gives at most one message
// however many such dummies it has. g is the generic through which the procedure is exposed, or
// null when it is exposed under its own name.
void check_proc_for_private_args(Symbol *p, Symbol *g, Queued_message **queue)
{
    bool default_private = module_default_private(current_scope);
    Symbol *d = nullptr, *t = nullptr;
    Cycle_check<Symbol_cell> check;
    for (Symbol_cell *c = dummy_list(p); c != nullptr; c = c->next) {
        if (check.circle(c)) Panic("Dummy list of $X runs in a circle", p);
        if (c->sym == nullptr) continue;  // an alternate return
        Symbol *dt = derived_type_of(c->sym->type);
        if (dt == nullptr) continue;
        // ACCESS_NONE means the type has no access of its own, so the module default decides. In a
        // module that is private by default, S(A, B) with B of a type T without an access
        // statement yields d = B and t = T.
        if (dt->dt.type_access == ACCESS_PRIVATE ||
            (dt->dt.type_access == ACCESS_NONE && default_private)) {
            d = c->sym;
            t = dt;
            break;
        }
    }
    if (d == nullptr) return;
    // Under the Fortran 90 option this is an error shown at once. Otherwise it is queued as a
    // Fortran 2003 extension, because that standard dropped the restriction.
    if (f90_option) {
        if (g == nullptr)
            display_error_message(MC_ERROR, 1155, p->name, d->name, find_symptr(t));
        else
            display_error_message(MC_ERROR, 1154, p->name, g->name, d->name, find_symptr(t));
        return;
    }
    if (g == nullptr) {
        // The printer takes three symbols but the block holds two: the first is d, passed
        // separately as the symbol of the message. The three-symbol block in the other branch
        // pairs with a four-symbol printer in the same way.
        Msg_block_2X *b = static_cast<Msg_block_2X *>(malloc90(sizeof(Msg_block_2X)));
        *b = Msg_block_2X{p, t};
        add_msg_block(queue, d, message_1X_2X_3X, b, 1650, MC_EXTENSION_F2003);
    } else {
        Msg_block_3X *b = static_cast<Msg_block_3X *>(malloc90(sizeof(Msg_block_3X)));
        *b = Msg_block_3X{p, g, t};
        add_msg_block(queue, d, message_1X_2X_3X_4X, b, 1649, MC_EXTENSION_F2003);
    }
}

namespace {

// In a module: whether an imported entity is to be reported, as decided by
// the first reference of the module's table that leads to it.
// The access of the first reference of each entity, read once for all the
// items of one scope.
struct First_references {
    // Kept apart from the map because a scope without references leaves the map empty, and an
    // empty map must not cause another scan.
    bool built = false;
    std::unordered_map<const Symbol *, uint8_t> access;
};

bool module_reports_import(const Scope *s, const Symbol *e, First_references &first)
{
    if (!first.built) {
        for (uint32_t i = 0; i < s->hash_size; ++i) {
            Symbol *r = s->hash[i];
            if (r == nullptr || r->sclass != S_REFERENCE) continue;
            // emplace leaves an existing entry alone, so the first reference in table order
            // decides. Keying by the ultimate target lets several references to one entity meet in
            // one entry.
            first.access.emplace(ultimate_target(r), r->access);
        }
        first.built = true;
    }
    // An explicit access settles the matter: a public import is re-exported and may be used
    // elsewhere, a private one cannot be. ACCESS_NONE, or no reference found, falls through to the
    // module default.
    if (auto it = first.access.find(e); it != first.access.end()) {
        if (it->second == ACCESS_PUBLIC) return false;
        if (it->second == ACCESS_PRIVATE) return true;
    }
    return module_default_private(s);
}

} // namespace

void check_use_list(Scope *s, Queued_message **queue)
{
    if (is_module(s) && module_not_present(s)) return;
    Symbol *own = own_of(s);
    bool block = s->kind == SCOPE_BLOCK;
    // Lives for this call only, so the symbol table is scanned at most once however many items the
    // USE statements have.
    First_references first;
    Cycle_check<Use_node> nodes;
    for (Use_node *u = s->use_list; u != nullptr; u = u->next) {
        if (nodes.circle(u)) Panic("USE list of $P runs in a circle", s);
        Cycle_check<Rename> renames;
        for (Rename *r = u->renames; r != nullptr; r = r->next) {
            if (renames.circle(r)) Panic("Rename list of $P runs in a circle", s);
            Symbol *e = r->entity != nullptr ? ultimate_target(r->entity) : nullptr;
            if (e == nullptr) continue;
            // The hash test guards the table scan inside module_reports_import. A module without a
            // table skips this filter, and its items go on to the tests below.
            if (is_module(s) && s->hash != nullptr && !module_reports_import(s, e, first)) continue;
            if (e->sclass >= S_NAME && (e->eflags & EATTR_IEEE_FEATURE)) continue;
            if (r->used) continue;
            bool renaming = r->local_name != r->use_name;
            // Such a rename moves a module name out of the way of the unit's own name, as in
            // subroutine SOLVE with USE M, MSOLVE => SOLVE. It does its job without being
            // referenced, so it is not reported.
            if (renaming && !u->only && own != nullptr && r->use_name == own->name) continue;
            if (!renaming) {
                if (block) add_msg(queue, e, 4845, MC_WARNING);
                else if (own != nullptr) add_msg2(queue, e, own, 1146, MC_WARNING);
                continue;
            }
            if (!block && own == nullptr) continue;  // no unit to name
            // At this point own can be null only for a BLOCK construct, which uses a fixed text,
            // so own->name below is reached only with a real owner.
            Msg_block_CT *b = static_cast<Msg_block_CT *>(malloc90(sizeof(Msg_block_CT)));
            *b = Msg_block_CT{block ? "BLOCK construct" : strptr_to_charp(own->name), r->local_name};
            add_msg_block(queue, e, message_1X_2C_3T, b, 1145, MC_WARNING);
        }
    }
}

namespace {

// Intrinsic procedures with an index count as generic because several imports of one generic name
// may be merged instead of clashing.
bool generic_like(const Symbol *e)
{
    return e->sclass == S_GENERIC ||
           (e->sclass == S_PROCEDURE && e->pkind == PK_INTRINSIC && e->proc.intrinsic_index != 0);
}

Symbol *same_entity(Symbol *e) { return e != nullptr ? ultimate_target(e) : nullptr; }

} // namespace

void use_list(Symptr mp, Stringptr use_name, Stringptr local_name)
{
    Symbol *m = symptr_to_symbolptr(mp);
    Scope *cur = current_scope;

    // 1. The use node made by the USE statement being completed.
    Use_node *node = use_node_of(cur, m);
    // The USE statement must already have made its node before its items are recorded; a missing
    // node is an internal error.
    if (node == nullptr) Panic("use_list - no USE of module $X in this scope", m);

    // 2. The local name.
    Stringptr local = local_name != 0 ? local_name : use_name;
    size_t length = std::strlen(strptr_to_charp(local));
    // The fixed limit comes first, so a name of 200 characters gives only the error, quoting 199.
    // Shorter names beyond std_name_length are an extension, left unmentioned in a module that is
    // not present. Neither message stops the item from being recorded.
    if (length >= 200) {
        display_error_message(MC_ERROR, 1171, local, int32_t(199));
    } else if (length > size_t(std_name_length) && !(is_module(cur) && module_not_present(cur))) {
        display_error_message(MC_EXTENSION_ZUN, 1171, local, std_name_length);
    }

    // 3. The entity it names in the module, or in the module's hosts.
    Symbol *entity = node->module != nullptr ? find_symbol(use_name, S_NAME, node->module) : nullptr;
    // Nothing is recorded for a name that is not found, so the clash test below runs only with a
    // real entity.
    if (entity == nullptr) return;

    // 4.
    Rename *r = static_cast<Rename *>(malloc90(sizeof(Rename)));
    *r = Rename{local, use_name, entity, 0, node->renames};
    // Items go on at the head, so the list runs from newest to oldest.
    node->renames = r;
    note_rename_name(local);

    // 5. Another item of the scope making the same local name refer to
    // something else: only the items of that local name, each node's in
    // list order.
    Symbol *mine = same_entity(entity);
    Cycle_check<Use_node> nodes;
    for (Use_node *u = cur->use_list; u != nullptr; u = u->next) {
        if (nodes.circle(u)) Panic("USE list of $P runs in a circle", cur);
        // Only explicit items are compared. A name that arrives through a plain USE without being
        // listed has no Rename and takes no part in this test.
        const Rename_index &ix = renames_of(u, cur);
        auto same_local = ix.by_local.find(local);
        if (same_local == ix.by_local.end()) continue;
        for (auto at = same_local->second.rbegin(); at != same_local->second.rend(); ++at) {
            Rename *o = *at;
            if (o == r) continue;
            Symbol *other = same_entity(o->entity);
            // Reaching one entity by two routes is legal, which is why ultimate targets are
            // compared and not the symbols found in each module.
            if (other == mine) continue;
            // Two generics under one local name are combined in Fortran, so they do not clash.
            if (other != nullptr && generic_like(mine) && generic_like(other)) continue;
            const char *word = node->only ? "ONLY:" : "";
            Symbol *om = u->module != nullptr ? u->module->own_symbol : nullptr;
            Stringptr module_name = om != nullptr ? om->name : addchs_("UNKNOWN", 7);
            // With USE A, ONLY: X followed by USE B, ONLY: X for two different variables, the
            // second item meets the first and gives 1175. The other message also carries use_name,
            // which differs from the local name there.
            if (local == use_name)
                display_error_message(MC_ERROR, 1175, mp, word, local, o->use_name, module_name);
            else
                display_error_message(MC_ERROR, 1174, mp, word, local, use_name, o->use_name,
                                      module_name);
            // One clash is enough for an item, even if several earlier items conflict with it.
            return;
        }
    }
}

// ---------------------------------------------------------------------------
// Of the type-declaration family.

void check_namesym(Symbol *r, Queued_message **list)
{
    Scope *s = current_scope;
    uint32_t a = r->flags;
    uint32_t ee = r->eeflags;
    bool local = local_to_scope(r, s);
    bool dummy = (a & ATTR_DUMMY) != 0;
    Symbol *dt = derived_type_of(r->type);

    // 1. Referenced but never set.
    if ((a & ATTR_REFERENCED) && local && (a & ATTR_REFERENCE_NEVER_SET) == 0 && r->ai == nullptr &&
        !is_character_len_below(r, 1) && r->eflags == 0 &&
        (dt == nullptr || ((dt->dt.type_flags & TF_DEFAULT_INIT) == 0 && !has_an_allocatable_component(dt)))) {
        // The name becomes a variable whether or not the warning is given; suppressing a message
        // must not change how the symbol is classified.
        symbol_set_type(r, S_VARIABLE);
        if (!syntax_error && !has_len_type_params(r)) add_msg(list, r, 1107, MC_WARNING);
        return;
    }

    // 2. Pointer used but never associated.
    if ((a & (ATTR_VALUE_SET | ATTR_REFERENCED | ATTR_ASSIGN_TARGET)) && local &&
        (a & ATTR_POINTER_ASSOCIATION) == ATTR_POINTER && (ee & (EEATTR_ALLOCATED | EEATTR_DECL_REFERENCED)) == 0) {
        add_msg(list, r, 1108, MC_ERROR);
        return;
    }

    bool inner_unit = own_proc_kind(s, 5) || own_proc_kind(s, 8);

    // 3. Never used.
    if ((a & ATTR_STORAGE_SETTLED) == 0 && (ee & EEATTR_ALLOCATION_STATE) == 0) {
        if (dummy) {
            if (s->kind != SCOPE_PROGRAM_UNIT) dummy_outside_subprogram(r);
            symbol_set_type(r, S_VARIABLE);
            // Set before the call below, which reads storage_class to decide whether the storage
            // is its own.
            r->storage_class = STG_DUMMY;
            if (!own_proc_kind(s, 10) && !own_proc_kind(s, 14) && !in_notpresent_module)
                check_for_unused_var(r, list);
            return;
        }
        symbol_set_type(r, S_VARIABLE);
        if (r->ai == nullptr && !(r->type == DT_CHARACTER && r->len == int32_t(LEN_ASSUMED)) &&
            !has_len_type_params(r))
            r->storage_class = local_storage_class(s);
        // A module entity is checked only if explicitly PRIVATE, since others may be used by
        // importing units. Modules and submodules that are not present are skipped.
        bool check = is_module(s)      ? r->access == ACCESS_PRIVATE && !module_not_present(s)
                     : is_submodule(s) ? !module_not_present(s)
                                       : true;
        if (check) check_for_unused_var(r, list);
        return;
    }

    // 4. Marked only by the declaration analysis.
    if ((ee & EEATTR_DECL_REFERENCED) && (a & ATTR_REFERENCE_DECLARED) == 0 && r->ai == nullptr) {
        // Inside an internal or module procedure the name may belong to the host, so it is left
        // undecided rather than made a local variable.
        if (inner_unit) return;
        symbol_set_type(r, S_VARIABLE);
        // An implicit type is supplied before the test below, which looks at the type for default
        // initialisation.
        if (r->type == 0) implicit_type(r, list);
        if ((r->flags & ATTR_TARGET) == 0 && !default_initialised_type(r) && !syntax_error)
            add_msg(list, r, 1107, MC_WARNING);
        return;
    }

    // 5. Passed on, inside an internal or module procedure.
    bool passed = ((a & ATTR_ACTUAL_ARG) && !dummy) ||
                  ((a & ATTR_PTR_INIT_TARGET) && (a & (ATTR_TARGET | ATTR_POINTER)) == 0);
    // An argument or initialisation target may be a host name or a procedure. Only an explicit
    // type or the POINTER attribute ties it to this scope, so without them an inner procedure
    // leaves it unclassified.
    if (passed && (a & (ATTR_EXPLICIT_TYPE | ATTR_POINTER)) == 0 && inner_unit) return;

    // 6.
    symbol_set_type(r, S_VARIABLE);
    if (dummy) r->storage_class = STG_DUMMY;
    check_for_unused_var(r, list);
}
