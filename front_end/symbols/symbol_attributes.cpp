// Symbol attribute setters and derived-type queries.
#include "symbols/symbol_attributes.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/alloc.h"
#include "diagnostics/diagnostics.h"
#include "symbols/host_association.h"
#include "symbols/scopes.h"
#include "core/settings.h"
#include "core/string_table.h"
#include "symbols/symbol_classes.h"
#include "symbols/symbol_lookup.h"
#include "symbols/symbols.h"

// Records attributes on symbols as declarations are read, and answers questions about derived
// types. A setter turns its Symptr into a Symbol record, tests the symbol's class and what is
// already set, and then stores the attribute or reports an error; several also depend on
// current_scope, so they must run while the declaring scope is still open. The recursive queries
// climb through parent_type_of and descend through derived_type_of over the component chains, with
// an In_progress stack that stops types containing themselves. The storage functions near the
// middle decide where a variable lives, first from its type and scope and later from its use by
// inner procedures.
const char *intent_word(int intent)
{
    return intent == 1 ? "IN" : intent == 2 ? "OUT" : "INOUT";
}

namespace {

const char *access_word(int access) { return access == ACCESS_PUBLIC ? "PUBLIC" : "PRIVATE"; }

// Looks only at the immediate parent, and a submodule parent does not count: its kind is
// SCOPE_SUBMODULE, not SCOPE_MODULE.
bool parent_is_module(const Scope *s)
{
    return s != nullptr && s->parent != nullptr && s->parent->kind == SCOPE_MODULE;
}

// A procedure pointer shows up either as a class of its own or as a flag on a component of another
// class, so both have to be tested.
bool is_proc_pointer_component(const Symbol *c)
{
    return c->sclass == S_PROC_COMPONENT || (c->eeflags & EEATTR_PROC_POINTER) != 0;
}

// The types a recursive query is inside of: a type that contains itself
// (through an ALLOCATABLE component of its own type, or a longer cycle) is
// not entered a second time.
struct In_progress {
    // Holds the path from the outermost type down to the one being searched, not every type seen
    // so far. A type reached through two sibling components is therefore searched twice, which is
    // harmless; only a type already on the path is refused.
    std::vector<const Symbol *> types;
    // When this returns false nothing was pushed, so the caller must return without calling
    // leave().
    bool enter(const Symbol *t)
    {
        if (std::find(types.begin(), types.end(), t) != types.end()) return false;
        types.push_back(t);
        return true;
    }
    // Drops the newest entry, so each successful enter() needs exactly one leave(), made after the
    // nested searches have made theirs.
    void leave() { types.pop_back(); }
};

// Puts the new cell at the head, so the list runs newest first. Duplicates are not looked for.
void push_cell(Symbol_cell **list, Symbol *s)
{
    Symbol_cell *c = static_cast<Symbol_cell *>(malloc90(sizeof(Symbol_cell)));
    c->sym = s;
    c->next = *list;
    *list = c;
}

} // namespace

// ---------------------------------------------------------------------------
// Setters.

void set_access(Symptr xp, int access)
{
    const char *word = access_word(access);
    Scope *c = current_scope;
    // Access can be given in a module itself or in a type defined directly in one. The two
    // messages differ only in whether there is a symbol to name.
    if (!(c->kind == SCOPE_MODULE || (c->kind == SCOPE_DERIVED_TYPE && parent_is_module(c)))) {
        if (xp != 0) display_error_message(MC_ERROR, 1227, word, xp);
        else display_error_message(MC_ERROR, 1228, word);
        return;
    }
    if (xp == 0) {
        // Without a symbol the call sets the module's default access. A derived-type scope passes
        // the test above but has no such default here, so reaching this point from one is an
        // internal error.
        if (c->kind != SCOPE_MODULE || c->own_symbol == nullptr)
            Panic("Unexpected scope type in SETACC");
        Symbol *m = c->own_symbol;
        // 0 means that no default was given yet. A second default is an error even when it repeats
        // the first, and the first one stays.
        if (m->mod.default_access != 0) display_error_message(MC_ERROR, 1231);
        else m->mod.default_access = uint8_t(access);
        return;
    }
    Symbol *x = symptr_to_symbolptr(xp);
    switch (x->sclass) {
    case S_LABEL:
    case S_COMMON:
    case S_CONSTRUCT:
    case S_MODULE: display_error_message(MC_ERROR, 1229, xp); return;
    default: break;
    }
    // The access field sits in a different part of the record for types, namelists, generics and
    // the classes from S_NAME up. This choice and the one that stores the value below must name
    // the same fields, or a repeated access would go unnoticed. A class with no such field counts
    // as not set, and nothing is stored for it.
    bool already = x->sclass == S_TYPE       ? x->dt.type_access != 0
                   : x->sclass == S_NAMELIST ? x->group.group_access != 0
                   : x->sclass == S_GENERIC  ? x->gen.gen_access != 0
                   : x->sclass >= S_NAME     ? x->access != 0
                                             : false;
    if (already) {
        display_error_message(MC_ERROR, 1230, xp);
        return;
    }
    // A binding that overrides a PUBLIC one may not be narrowed to PRIVATE.
    if (access == ACCESS_PRIVATE && x->sclass == S_TBP && x->tbp.overridden != nullptr &&
        x->tbp.overridden->access == ACCESS_PUBLIC) {
        display_error_message(MC_ERROR, 1666, x);
        return;
    }
    uint8_t a = uint8_t(access);
    if (x->sclass == S_TYPE) x->dt.type_access = a;
    else if (x->sclass == S_NAMELIST) x->group.group_access = a;
    else if (x->sclass == S_GENERIC) {
        x->gen.gen_access = a;
        // The specific held by the generic takes the same access, replacing what it had, so that
        // the answer does not depend on which of the two symbols is asked.
        if (x->gen.specific != nullptr && x->gen.specific->sclass >= S_NAME) x->gen.specific->access = a;
    } else if (x->sclass >= S_NAME) x->access = a;
}

// Settles the access of a type-bound generic in the type being defined. An access of 0 means that
// none was written, in which case the type's own default for bindings decides.
void set_generic_tb_access(Symptr gp, int access)
{
    Scope *c = current_scope;
    if (c->kind != SCOPE_DERIVED_TYPE || gp == 0) return;
    Symbol *g = symptr_to_symbolptr(gp);
    if (g->sclass != S_GENERIC) return;
    // Outside a module an explicit access is an error, and with none written there is nothing to
    // record; gen_access keeps its value either way.
    if (!parent_is_module(c)) {
        if (access != 0) display_error_message(MC_ERROR, 1227, access_word(access), gp);
        return;
    }
    Symbol *t = c->own_symbol;
    int eff = access;
    // For example, with access 0 in a type that has TF_PRIVATE_BINDINGS the result is
    // ACCESS_PRIVATE; without that flag it is ACCESS_PUBLIC.
    if (eff == 0)
        eff = t != nullptr && t->sclass == S_TYPE && (t->dt.type_flags & TF_PRIVATE_BINDINGS)
                  ? ACCESS_PRIVATE
                  : ACCESS_PUBLIC;
    const char *word = access_word(eff);
    // An access from an earlier declaration in this type is compared first; the inherited one
    // matters only when there is none. Each pair of message numbers separates an access that was
    // written from one that came from the default.
    if (g->gen.gen_access != 0 && g->gen.gen_access != eff)
        display_error_message(MC_ERROR, access != 0 ? 1813 : 1812, word, g, c,
                              access_word(g->gen.gen_access));
    else if (g->gen.gen_access == 0 && g->gen.inherited_access != 0 && g->gen.inherited_access != eff)
        display_error_message(MC_ERROR, access != 0 ? 1815 : 1814, word, g, c,
                              access_word(g->gen.inherited_access));
    // Stored even after a mismatch was reported, so a further declaration is compared with the
    // latest access and not with the first.
    g->gen.gen_access = uint8_t(eff);
}

void set_save(Symptr xp)
{
    Scope *c = current_scope;
    // Without a symbol the SAVE covers the whole scope. It only sets save_all, which
    // set_var_storage and check_for_iref consult later when they place the variables.
    if (xp == 0) {
        if (c->save_all != 0) display_error_message(MC_ERROR, 1246);
        else c->save_all = 1;
        return;
    }
    // Once everything in the scope is saved, naming a single entity as well is an error.
    if (c->save_all != 0) {
        display_error_message(MC_ERROR, 1237, xp);
        return;
    }
    Symbol *x = symptr_to_symbolptr(xp);
    switch (x->sclass) {
    case S_PROCEDURE:
        if (x->pkind == PK_BLOCK_DATA) display_error_message(MC_ERROR, 1642, x);
        else if (x->pkind == PK_EXTERNAL) display_error_message(MC_ERROR, 1640, x);
        else if (x->pkind == PK_MAIN) display_error_message(MC_ERROR, 1641, x);
        else if (x->flags & ATTR_SAVE) display_error_message(MC_ERROR, 1678, xp);
        else x->flags |= ATTR_SAVE;
        x->proc.status = 1;
        return;
    case S_COMMON:
        if (x->common.common_flags & COMMON_SAVE) display_error_message(MC_ERROR, 1238, xp);
        else x->common.common_flags |= COMMON_SAVE;
        return;
    case S_NAME:
    case S_VARIABLE:
        // An S_NAME symbol has no settled storage yet, so it gets just the flag; the storage tests
        // apply to variables. Function results and COMMON members are tested ahead of the range
        // test, which would otherwise report them with the general message 1244. What is left has
        // unknown or static storage and becomes static.
        if (x->flags & ATTR_SAVE) display_error_message(MC_ERROR, 1240, xp);
        else if (x->flags & ATTR_DUMMY) display_error_message(MC_ERROR, 1242, xp);
        else if (x->sclass == S_NAME) x->flags |= ATTR_SAVE;
        else if (x->storage_class == STG_RESULT) display_error_message(MC_ERROR, 1243, xp);
        else if (x->storage_class == STG_COMMON) display_error_message(MC_ERROR, 1241, xp);
        else if (x->storage_class >= STG_AUTOMATIC) display_error_message(MC_ERROR, 1244, xp);
        else {
            x->storage_class = STG_STATIC;
            x->flags |= ATTR_SAVE;
        }
        return;
    default: display_error_message(MC_ERROR, 1239, xp);
    }
}

// intent is 1 for IN, 2 for OUT and 3 for INOUT; 0 in the record means none was given. In the
// error cases the record keeps its old value.
void set_intent(Symptr xp, int intent)
{
    Symbol *x = symptr_to_symbolptr(xp);
    if (x->sclass != S_NAME && x->sclass != S_VARIABLE && x->sclass != S_PROCEDURE) {
        display_error_message(MC_ERROR, 1676, xp);
        return;
    }
    // A second INTENT is refused even when it agrees with the first; only the message differs,
    // 1234 for the same intent and 1233 for another.
    if (x->intent != 0) {
        display_error_message(MC_ERROR, x->intent == intent ? 1234 : 1233, xp);
        return;
    }
    if ((x->eeflags & EEATTR_VOLATILE) && intent == 1) {
        display_error_message(MC_ERROR, 1616, x, "VOLATILE");
        return;
    }
    bool pointer = (x->flags & ATTR_POINTER) != 0;
    // VALUE conflicts with OUT and INOUT because a copy cannot carry a result back. Pointers skip
    // this test and are handled next.
    if (!pointer && (x->eflags & EATTR_VALUE) && (intent == 2 || intent == 3)) {
        display_error_message(MC_ERROR, 1236, xp, intent_word(intent));
        return;
    }
    // INTENT on a pointer came with Fortran 2003. Under f90_option it is an error and nothing is
    // stored; otherwise the extension is reported and the intent is still recorded.
    if (pointer) {
        if (f90_option) {
            display_error_message(MC_ERROR, 1235, xp);
            return;
        }
        display_error_message(MC_EXTENSION_F2003, 1677, intent_word(intent), xp);
    }
    x->intent = uint8_t(intent);
}

// Sets one type_flags bit for a derived type; a symbol of another class is ignored. The PRIVATE
// bits are tested against current_scope and not against the type, so the call has to come while
// the type's definition is open.
void tflag(Symptr tp, uint32_t bit)
{
    Symbol *t = symptr_to_symbolptr(tp);
    if (t->sclass != S_TYPE) return;
    if ((bit == TF_PRIVATE_COMPONENTS || bit == TF_PRIVATE_BINDINGS) && !parent_is_module(current_scope)) {
        display_error_message(MC_ERROR, bit == TF_PRIVATE_COMPONENTS ? 1313 : 1314);
        return;
    }
    uint32_t &tf = t->dt.type_flags;
    // A repeated bit changes nothing. Only SEQUENCE and PRIVATE components are reported as
    // duplicates; other bits return silently.
    if (tf & bit) {
        if (bit == TF_SEQUENCE) display_error_message(MC_ERROR, 1316, tp);
        else if (bit == TF_PRIVATE_COMPONENTS) display_error_message(MC_ERROR, 1315, tp);
        return;
    }
    // SEQUENCE excludes extensible, BIND(C), abstract and parameterised types. The first conflict
    // in this order is the one reported, and the flag then stays clear.
    if (bit == TF_SEQUENCE) {
        int n = (tf & TF_EXTENSIBLE) ? 1317
                : (tf & TF_BIND_C)   ? 1689
                : (tf & TF_ABSTRACT) ? 1691
                : t->dt.type_params != nullptr ? 1843
                                               : 0;
        if (n != 0) {
            display_error_message(MC_ERROR, n, tp);
            return;
        }
    }
    tf |= bit;
}

// Bit 1 is reported when the type being defined is not abstract, and again when the overridden
// binding lacks that bit. The bits are stored despite either error, so later queries see what was
// declared.
void tbp_flag(Symptr bp, uint32_t bits)
{
    Symbol *own = current_scope->own_symbol;
    if (bits == 1 && bp != 0 && current_scope->kind == SCOPE_DERIVED_TYPE && own != nullptr &&
        own->sclass == S_TYPE && (own->dt.type_flags & TF_ABSTRACT) == 0)
        display_error_message(MC_ERROR, 1727, bp, own);
    if (bp == 0) return;
    Symbol *b = symptr_to_symbolptr(bp);
    if (b->sclass != S_TBP) return;
    b->tbp.binding_flags |= bits;
    if ((bits & 1) && b->tbp.overridden != nullptr && b->tbp.overridden->sclass == S_TBP &&
        (b->tbp.overridden->tbp.binding_flags & 1) == 0)
        display_error_message(MC_ERROR, 1728, bp);
}

void check_type_bound_procedure_part_allowed(Symptr tp)
{
    Symbol *t = symptr_to_symbolptr(tp);
    if (t->sclass != S_TYPE) return;
    // A type with both flags is reported as SEQUENCE. This only gives the message; the type is
    // left as it was.
    if (t->dt.type_flags & (TF_SEQUENCE | TF_BIND_C))
        display_error_message(MC_ERROR, 1692, (t->dt.type_flags & TF_SEQUENCE) ? "SEQUENCE" : "BIND(C)",
                              t);
}

// Counts the references to a construct name, those of kind 2 apart from the rest. A name that is
// no construct is reported and not counted.
void ref_construct(Symptr cp, int kind)
{
    Symbol *c = symptr_to_symbolptr(cp);
    if (c->sclass != S_CONSTRUCT) {
        display_error_message(MC_ERROR, 1359, cp);
        return;
    }
    if (kind == 2) ++c->construct.refs_kind2;
    else ++c->construct.refs;
}

void set_type_parameter(Symptr pp, int kind, const Type_spec &spec)
{
    Symbol *p = symptr_to_symbolptr(pp);
    if (p->sclass != S_TYPE_PARAM) return;
    if (p->tparam.param_kind != 0) display_error_message(MC_ERROR, 1838, p, current_scope);
    p->tparam.param_kind = uint8_t(kind);
    Symbol *t = current_scope->own_symbol;
    if (t != nullptr && t->sclass == S_TYPE) {
        // Kind 2 is a LEN parameter, any other a KIND parameter. The reference picks the counter
        // to raise, and a counter at 32767 gives an error instead of wrapping round. A type with
        // n_len_params above 0 keeps its variables from becoming automatic in set_var_storage.
        int16_t &count = kind == 2 ? t->dt.n_len_params : t->dt.n_kind_params;
        if (count == INT16_MAX)
            semerr(kind == 2 ? "F: Too many len type parameters" : "F: Too many kind type parameters");
        else ++count;
    }
    p->type = spec.type;
    p->len = len_word(spec.len);
    p->kind = kind_word(spec.kind);
}

void set_type_parameter_default_node(Symptr pp, Inode node)
{
    if (pp == 0) return;
    Symbol *p = symptr_to_symbolptr(pp);
    if (p->sclass == S_TYPE_PARAM) p->tparam.default_expr = node;
}

void set_tbp_proc(Symptr bp, Symptr procp)
{
    if (bp == 0) return;
    Symbol *b = symptr_to_symbolptr(bp);
    // A procp of 0 clears the binding's procedure.
    if (b->sclass == S_TBP) b->tbp.procedure = procp != 0 ? symptr_to_symbolptr(procp) : nullptr;
}

void set_pass(Symptr xp, Stringptr name)
{
    if (xp == 0) return;
    Symbol *x = symptr_to_symbolptr(xp);
    // Procedure components and bindings keep the passed-argument name in different fields. Any
    // other class is ignored.
    if (x->sclass == S_PROC_COMPONENT) x->comp.pass_name = name;
    else if (x->sclass == S_TBP) x->tbp.pass_name = name;
}

void set_known(Symptr xp, int code)
{
    // Known codes may be given only while the intrinsic modules themselves are being compiled.
    if (!compile_intrinsic_modules) {
        display_error_message(MC_ERROR, 1363);
        return;
    }
    Symbol *x = symptr_to_symbolptr(xp);
    // The code belongs to a module procedure, so a generic is replaced by the specific it holds.
    // Anything that is still not S_MODPROC is an internal error.
    if (x->sclass == S_GENERIC && x->gen.specific != nullptr) x = x->gen.specific;
    if (x->sclass != S_MODPROC) Panic("Unusual set_known symbol $X class $I", x, int32_t(x->sclass));
    x->ref.known_code = uint8_t(code);
}

void shared_chrlen(Symptr xp) { symptr_to_symbolptr(xp)->flags |= ATTR_SHARED_CHRLEN; }

namespace {

void mark_in_namelist(Symbol *t)
{
    // The flag doubles as the visited mark, and has to be set before the recursion. A type with an
    // ALLOCATABLE component of its own type comes back here, finds the flag and returns; set
    // afterwards, the recursion would never end.
    if (t == nullptr || (t->dt.type_flags & TF_IN_NAMELIST)) return;
    t->dt.type_flags |= TF_IN_NAMELIST;
    mark_in_namelist(parent_type_of(t));
    for (Symbol *c = t->dt.first_component; c != nullptr; c = c->comp.next_component)
        mark_in_namelist(derived_type_of(c->type));
}

} // namespace

void derived_in_namelist(Symptr tp)
{
    // References are followed first, so that the mark lands on the type itself and not on a
    // use-associated name for it.
    Symbol *t = ultimate_target(symptr_to_symbolptr(tp));
    if (t->sclass == S_TYPE) mark_in_namelist(t);
}

// Chooses the storage in two steps: a first class from the type alone, which the kind of scope and
// SAVE may then replace. The scope tests must stay last, since they override the first choice.
void set_var_storage(Symbol *v)
{
    Symbol *dt = derived_type_of(v->type);
    if (v->type == DT_INTEGER && (v->flags & ATTR_DECL_BIT_6) && (v->flags & ATTR_STORAGE_7_EXCLUDED) == 0)
        v->storage_class = STG_UNADDRESSED_INTEGER;
    else if (!((v->type == DT_CHARACTER && v->len < 0) || (dt != nullptr && dt->dt.n_len_params > 0)))
        v->storage_class = STG_AUTOMATIC;

    Scope *s = scope_of(v);
    // A symbol made without a scope is placed as if it were declared in the current one.
    if (s == nullptr) s = current_scope;
    Symbol *own = s->own_symbol;
    bool main_program = s->kind == SCOPE_PROGRAM_UNIT && own != nullptr &&
                        own->sclass == S_PROCEDURE && own->pkind == PK_MAIN;
    // This exception has to precede the general rule below, which would make every main-program
    // variable static.
    if (cosmp_option && v->coai != nullptr && (v->flags & ATTR_ALLOCATABLE) && main_program) {
        v->storage_class = STG_AUTOMATIC;
        return;
    }
    if (s->kind == SCOPE_MODULE || s->kind == SCOPE_SUBMODULE || main_program) {
        v->storage_class = STG_STATIC;
        return;
    }
    if (s->save_all != 0) {
        // SAVE makes only variables of fixed size static. For a character that means len >= 0, so
        // len 10 becomes static and len -1 does not; for other types len must be 0.
        if (v->type == DT_CHARACTER ? v->len >= 0 : v->len == 0) v->storage_class = STG_STATIC;
    }
}

namespace {

// The storage classes a variable can have before the end of its scope
// places it: unknown, static, automatic, dummy, function result and the 7
// of set_var_storage.  A variable read from an information file comes with
// the class it was finally given (11 and 14 static, 12, 13 and 15 in the
// host's frame, 8 in COMMON, 9 and 10 in an EQUIVALENCE set, ...), which
// the generated C relies on: such a class is kept.
bool storage_from_file(const Symbol *v)
{
    // One comparison covers the classes from unknown to function result, and 7 is the single
    // exception above them. So class 3 or 7 gives false, while 8 (COMMON) or 12 gives true.
    uint8_t c = v->storage_class;
    return !(c <= STG_RESULT || c == STG_UNADDRESSED_INTEGER);
}

} // namespace

// Enters a symbol that carries ATTR_INNER_REF on one of two lists of the current procedure:
// host_list1 for what is reached through the host's frame, host_list2 for what is static. The
// variable's storage class is changed to match. The tests run from the most certain placement to
// the least, and the first that applies decides.
void check_for_iref(Symbol *x)
{
    if ((x->flags & ATTR_INNER_REF) == 0) return;
    Symbol *own = current_scope->own_symbol;
    bool variable = x->sclass == S_VARIABLE;
    bool procedure = x->sclass == S_PROCEDURE;
    // Both classes are members of COMMON.
    bool in_common = variable && (x->storage_class == STG_COMMON || x->storage_class == STG_INNER_REF);
    // Three sorts of symbol go further: variables outside COMMON, the scope's own symbol, and
    // procedures that are dummies or procedure pointers.
    if (!((variable && !in_common) || x == own ||
          (procedure && ((x->flags & ATTR_DUMMY) || (x->eeflags & EEATTR_PROC_POINTER)))))
        return;
    // The lists are part of a procedure's record, so a scope named by anything else has nowhere to
    // record the symbol.
    if (own == nullptr || own->sclass != S_PROCEDURE) return;
    Symbol_cell **first = &own->proc.host_list1, **second = &own->proc.host_list2;
    // A class read from an information file still picks the list, but is not overwritten.
    bool kept = variable && storage_from_file(x);
    auto record = [&](Symbol_cell **list, uint8_t storage_class) {
        push_cell(list, x);
        if (variable && !kept) x->storage_class = storage_class;
    };

    // With cosmp_option everything goes through the frame list, static variables included, so this
    // must come before the tests on storage.
    if (cosmp_option) {
        record(first, STG_AUTOMATIC_REFERENCED);
        return;
    }
    if (current_scope->kind == SCOPE_SUBMODULE) return;
    uint8_t sc = x->storage_class;
    if (variable && (sc == STG_AUTOMATIC_REFERENCED || sc == STG_VARIABLE_REFERENCED || sc == STG_FRAME_15)) {
        record(first, STG_AUTOMATIC_REFERENCED);
        return;
    }
    // In a main program whatever has not been placed yet counts as static, in line with
    // set_var_storage, which makes its variables static.
    if ((variable && (sc == STG_STATIC || sc == STG_STATIC_REFERENCED || sc == STG_STATIC_14)) ||
        (procedure && (x->flags & (ATTR_INITIALISED | ATTR_SAVE))) || own->pkind == PK_MAIN) {
        record(second, STG_STATIC_REFERENCED);
        return;
    }
    bool save_all = current_scope->save_all != 0;
    // Without SAVE the frame list is the normal place. Dummies, function results and external or
    // module procedures go there even under SAVE, because SAVE does not make them static.
    if (!save_all || (x->flags & ATTR_DUMMY) || (variable && sc == STG_RESULT) ||
        (procedure && (x->pkind == PK_EXTERNAL || x->pkind == PK_MODULE))) {
        record(first, STG_AUTOMATIC_REFERENCED);
        return;
    }
    // Under SAVE, what cannot be static stays where it is.  Such a variable
    // comes from an information file with its class (an automatic array has
    // one), so a class here is no internal error.
    if (variable && ((x->type == DT_CHARACTER && x->len < 0) || (x->type != DT_CHARACTER && x->len != 0) || x->ai != nullptr))
        return;
    // What remains under SAVE is of fixed size, such as a scalar with len 0 or a character of
    // length 5, and is treated as static.
    record(second, STG_STATIC_REFERENCED);
}

// ---------------------------------------------------------------------------
// Queries.

namespace {

Symbol *private_subcomponent(Symbol *t, Scope *s, In_progress &p)
{
    if (t == nullptr || !p.enter(t)) return nullptr;
    // The parent type is searched before the type's own components, so an inherited hit is the one
    // returned.
    Symbol *hit = private_subcomponent(parent_type_of(t), s, p);
    if (hit == nullptr) {
        for (Symbol *c = t->dt.first_component; c != nullptr; c = c->comp.next_component) {
            // Whether access is denied depends on the scope and the type, not on the component, so
            // the first PRIVATE component answers for all of them and the loop stops there.
            if (c->access == ACCESS_PRIVATE) {
                if (cannot_access_private(s, t)) hit = c;
                break;
            }
        }
    }
    // Only data components that are not pointers are entered: what a pointer leads to is not part
    // of the object.
    for (Symbol *c = t->dt.first_component; hit == nullptr && c != nullptr; c = c->comp.next_component)
        if (c->sclass == S_COMPONENT && (c->flags & ATTR_POINTER) == 0)
            hit = private_subcomponent(derived_type_of(c->type), s, p);
    p.leave();
    return hit;
}

Symbol *polymorphic_allocatable(Symbol *t, In_progress &p)
{
    if (t == nullptr || !p.enter(t)) return nullptr;
    Symbol *hit = polymorphic_allocatable(parent_type_of(t), p);
    for (Symbol *c = t->dt.first_component; hit == nullptr && c != nullptr; c = c->comp.next_component) {
        // Pointers are passed over, but an ALLOCATABLE component that is not polymorphic is
        // entered. Since such a component may have the type being searched, the In_progress guard
        // is needed here.
        if (is_proc_pointer_component(c) || (c->flags & ATTR_POINTER)) continue;
        if ((c->flags & ATTR_ALLOCATABLE) && (c->eeflags & EEATTR_CLASS)) hit = c;
        else hit = polymorphic_allocatable(derived_type_of(c->type), p);
    }
    p.leave();
    return hit;
}

bool indirect_component(Symbol *t, In_progress &p)
{
    if (t == nullptr || !p.enter(t)) return false;
    bool hit = indirect_component(parent_type_of(t), p);
    for (Symbol *c = t->dt.first_component; !hit && c != nullptr; c = c->comp.next_component)
        hit = is_proc_pointer_component(c) || (c->flags & (ATTR_POINTER | ATTR_ALLOCATABLE)) ||
              indirect_component(derived_type_of(c->type), p);
    p.leave();
    return hit;
}

Symbol *pointer_component(Symbol *t, In_progress &p)
{
    if (t == nullptr || !p.enter(t)) return nullptr;
    Symbol *hit = pointer_component(parent_type_of(t), p);
    for (Symbol *c = t->dt.first_component; hit == nullptr && c != nullptr; c = c->comp.next_component) {
        if (is_proc_pointer_component(c) || (c->flags & ATTR_POINTER)) hit = c;
        else if ((c->flags & ATTR_ALLOCATABLE) == 0) hit = pointer_component(derived_type_of(c->type), p);
    }
    p.leave();
    return hit;
}

// Works as a filter: a type with the flag clear is skipped without reading its components, so the
// flag must be set on a type before these queries can find a pointer in it.
bool may_have_pointer(const Symbol *t)
{
    return t != nullptr && (t->dt.type_flags & TF_MAY_HAVE_POINTER) != 0;
}

Symbol *pointer_component_norecurse(Symbol *o, Symbol *t, In_progress &p)
{
    if (t == nullptr || !p.enter(t)) return nullptr;
    Symbol *hit = nullptr;
    Symbol *parent = parent_type_of(t);
    // The search of the parent starts afresh with the parent as the outer type.
    if (may_have_pointer(parent)) hit = pointer_component_norecurse(parent, parent, p);
    for (Symbol *c = t->dt.first_component; hit == nullptr && c != nullptr; c = c->comp.next_component) {
        if (is_proc_pointer_component(c) || (c->flags & ATTR_POINTER)) {
            hit = c;
        } else {
            Symbol *ct = derived_type_of(c->type);
            // A component of the outer type o is not entered, since o is already being searched; p
            // catches the longer cycles that do not pass through o.
            if (ct != nullptr && ct != o && may_have_pointer(ct)) hit = pointer_component_norecurse(o, ct, p);
        }
    }
    p.leave();
    return hit;
}

bool data_pointer_component(Symbol *t, In_progress &p)
{
    if (t == nullptr || !p.enter(t)) return false;
    bool hit = has_a_pointer_component(parent_type_of(t)) != nullptr;
    for (Symbol *c = t->dt.first_component; !hit && c != nullptr; c = c->comp.next_component)
        hit = c->sclass == S_COMPONENT &&
              ((c->flags & ATTR_POINTER) || data_pointer_component(derived_type_of(c->type), p));
    p.leave();
    return hit;
}

} // namespace

Symbol *inaccessible_private_subcomponent(Symbol *t, Scope *s)
{
    In_progress p;
    return private_subcomponent(t, s, p);
}

Symbol *has_a_polymorphic_allocatable_component(Symbol *t)
{
    In_progress p;
    return polymorphic_allocatable(t, p);
}

// Turns a type word into its type symbol, following references. The result is null for an
// intrinsic type and for a handle that does not lead to a type, which is why the recursive queries
// accept null.
Symbol *derived_type_of(uint32_t type)
{
    if (!type_is_derived(type)) return nullptr;
    Symbol *t = ultimate_target(symptr_to_symbolptr(type));
    // A type with a generic of its own name (a constructor interface)
    // reaches a using scope as a reference to the generic; until the end of
    // the scope re-resolves the type word, the generic stands for its type.
    if (t->sclass == S_GENERIC && t->gen.dtype != nullptr) t = ultimate_target(t->gen.dtype);
    return t->sclass == S_TYPE ? t : nullptr;
}

Symbol *parent_type_of(const Symbol *t)
{
    return t->dt.parent_type != 0 ? derived_type_of(t->dt.parent_type) : nullptr;
}

// Beyond the flag, only the type's own components are scanned. Allocatables that are nested or
// inherited count only if the flag records them.
bool has_an_allocatable_component(const Symbol *t)
{
    if (t->dt.type_flags & TF_ALLOCATABLE_COMPONENT) return true;
    for (const Symbol *c = t->dt.first_component; c != nullptr; c = c->comp.next_component)
        if (c->flags & ATTR_ALLOCATABLE) return true;
    return false;
}

int has_an_indirect_component(Symbol *t)
{
    In_progress p;
    return indirect_component(t, p) ? 1 : 0;
}

Symbol *ultimate_pointer_component(Symbol *t)
{
    In_progress p;
    return pointer_component(t, p);
}

Symbol *has_a_pointer_component(Symbol *t)
{
    // The flag test avoids the walk for most types. The type is passed as its own outer type, so a
    // component of that same type is not followed.
    if (!may_have_pointer(t)) return nullptr;
    return has_a_pointer_component_norecurse(t, t);
}

Symbol *has_a_pointer_component_norecurse(Symbol *outer, Symbol *t)
{
    In_progress p;
    return pointer_component_norecurse(outer, t, p);
}

int has_a_data_pointer_component(Symbol *t)
{
    In_progress p;
    return data_pointer_component(t, p) ? 1 : 0;
}

int isrecursive(Symptr xp)
{
    Symbol *x = symptr_to_symbolptr(xp);
    // The answer is 1 exactly when result_variable finds a result variable for the symbol; no
    // other attribute is consulted.
    return result_variable(x) != nullptr ? 1 : 0;
}

// Climbs from b through its parents looking for a, so a type counts as an extension of itself. If
// T3 extends T2 and T2 extends T1, then a = T1 and b = T3 gives 1 on the third comparison, and the
// reverse gives 0.
int is_extension_of(Symptr ap, Symptr bp)
{
    if (ap == 0 || bp == 0) Panic("is_extension_of failed");
    Symbol *a = symptr_to_symbolptr(ap), *b = symptr_to_symbolptr(bp);
    if (a->sclass != S_TYPE) display_error_message(MC_FATAL, 1084, a->name);
    if (b->sclass != S_TYPE) display_error_message(MC_FATAL, 1084, b->name);
    // A SEQUENCE type cannot be extended, so asking about one as the base is reported.
    if (a->dt.type_flags & TF_SEQUENCE) {
        display_error_message(MC_ERROR, 1320, ap);
        return 0;
    }
    // A chain of parents is never longer than the store; one that is runs
    // in a circle.
    uint32_t steps = 0;
    for (Symbol *t = b; t != nullptr; t = parent_type_of(t)) {
        if (t == a) return 1;
        if (++steps > n_symbols) Panic("Parent types of $X run in a circle", b);
    }
    return 0;
}

int type_is_interoperable(Symbol *t)
{
    if (t->dt.type_flags & TF_BIND_C) return 1;
    const char *name = strptr_to_charp(t->name);
    // Besides BIND(C) types, only these two names qualify, and only when their owner is the
    // intrinsic module ISO_C_BINDING. The owner is checked below so that a user's type called
    // C_PTR is not accepted.
    if (std::strcmp(name, "C_PTR") != 0 && std::strcmp(name, "C_FUNPTR") != 0) return 0;
    Scope *s = scope_of(t);
    Symbol *m = s != nullptr ? s->own_symbol : nullptr;
    return s != nullptr && s->kind == SCOPE_MODULE && m != nullptr && m->sclass == S_MODULE &&
                   (m->mod.naming_flags & MODULE_INTRINSIC) &&
                   std::strcmp(strptr_to_charp(m->name), "ISO_C_BINDING") == 0
               ? 1
               : 0;
}

// Looks for a name among the components of the type whose scope is s, then in its ancestors, and
// reports a clash in terms of mode. Returns the handle of what it found, or 0. The caller's mode
// applies to the first type only; from the parent on it is 1, since a hit there is inherited.
Symptr existing_component(Stringptr n, Scope *s, int mode)
{
    for (uint32_t steps = 0; s != nullptr; ++steps) {
        // Each type on the chain has a scope of its own, so more steps than there are scopes means
        // that the chain runs in a circle.
        if (steps > scope_number) Panic("Parent types of $P run in a circle", s);
        Symbol *t = s->own_symbol;
        Symbol *hit = find_in_scope(n, S_COMPONENT, s, 0, 0);
        // A PRIVATE component that the current scope cannot access is treated as absent, and the
        // search goes on to the parent.
        if (hit != nullptr && hit->access == ACCESS_PRIVATE && t != nullptr && t->sclass == S_TYPE &&
            cannot_access_private(current_scope, t))
            hit = nullptr;
        if (hit != nullptr) {
            if (mode == 1) {
                if (hit->sclass == S_TYPE_PARAM) display_error_message(MC_ERROR, 1840, n, scope_of(hit));
                else if (hit->sclass == S_TBP) display_error_message(MC_ERROR, 1783, n);
                else display_error_message(MC_ERROR, 1081, n);
            } else if (mode == 2) {
                display_error_message(MC_ERROR,
                                      hit->sclass == S_TBP       ? 1809
                                      : hit->sclass == S_GENERIC ? 1810
                                                                 : 1811,
                                      n);
            } else if (hit->sclass == S_GENERIC) {
                display_error_message(MC_ERROR, 1784, n);
            } else if (hit->sclass == S_TYPE_PARAM) {
                display_error_message(MC_ERROR, 1839, n, current_scope);
                // Marks the parameter as already reported, in addition to giving the message.
                hit->eflags |= EATTR_ERROR_REPORTED;
            } else if (hit->sclass == S_COMPONENT) {
                display_error_message(MC_ERROR, 1082, n, current_scope);
            }
            return find_symptr(hit);
        }
        if (t == nullptr || t->sclass != S_TYPE) return 0;
        if ((t->dt.type_flags & TF_PRIVATE_COMPONENTS) && cannot_access_private(current_scope, t)) return 0;
        Symbol *parent = parent_type_of(t);
        if (parent == nullptr) return 0;
        // An extended type has a component named after its parent, so the parent's name clashes
        // too. The handle returned is then that of the parent type. Names are compared as
        // string-table handles, not character by character.
        if (parent->name == n) {
            if (parent->dt.type_access == ACCESS_PRIVATE && cannot_access_private(current_scope, parent))
                return 0;
            display_error_message(MC_ERROR, 1083, n);
            return find_symptr(parent);
        }
        s = parent->dt.own_scope;
        mode = 1;
    }
    return 0;
}

// ---------------------------------------------------------------------------
// Adjustments.

void maybe_adjust_function_result_after_use(Symbol *o, Symbol *n)
{
    // Replaces type o by type n in the current function's result, and takes o off the scope's list
    // of derived types. Nothing happens unless the function or its result variable has type o.
    Symbol *f = current_scope->own_symbol;
    if (f == nullptr) return;
    Symbol *r = result_variable(f);
    Symptr op = find_symptr(o);
    if (f->type != op && (r == nullptr || r->type != op)) return;

    Symbol *prev = nullptr;
    for (Symbol *t = current_scope->first_type; t != nullptr; prev = t, t = t->dt.next_type) {
        if (t != o) continue;
        // Unlinking has to keep both ends of the list right. If o was the only type, prev is null
        // and first_type and last_type both end up null.
        if (prev == nullptr) current_scope->first_type = t->dt.next_type;
        else prev->dt.next_type = t->dt.next_type;
        if (current_scope->last_type == t) current_scope->last_type = prev;
        t->dt.next_type = nullptr;
        break;
    }
    Symptr np = find_symptr(n);
    // The function and its result variable change together so that their types agree; an intrinsic
    // type word is left alone.
    if (type_is_derived(f->type)) f->type = np;
    if (r != nullptr && type_is_derived(r->type)) r->type = np;
}

// Turns an implicit reference record into an ordinary S_REFERENCE in place, so pointers to x stay
// valid. Returns the symbol at the end of the chain, or x itself when it has no target.
Symbol *resolve_impreference_as_reference(Symbol *x, Symptr *out)
{
    Symbol *target = x->target;
    // These values must be read out before the clear, because the record is then refilled for its
    // new class.
    uint32_t wanted = x->impref.wanted_class, tflags = x->impref.pending_type_flags;
    clear_entity_and_class_fields(x);
    x->sclass = S_REFERENCE;
    x->target = target;
    x->ref.asked_class = wanted;
    // With no target *out is not written, so a caller that reads it has to set it beforehand.
    if (target == nullptr) return x;
    Symbol *end = ultimate_target(target);
    // Flags collected while the type was known only by reference are now handed to the type
    // itself.
    if (end->sclass == S_TYPE && tflags != 0) end->dt.type_flags |= tflags;
    // The handle passed out is that of the direct target, while the return value is the end of the
    // chain; the two differ when the target is itself a reference.
    if (out != nullptr) *out = find_symptr(target);
    return end;
}
