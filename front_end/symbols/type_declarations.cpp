// Type declarations.
#include "symbols/type_declarations.h"
#include "core/parse_tree.h"

#include <cstdlib>
#include <string_view>

#include "core/type_codes.h"
#include "core/alloc.h"
#include "core/cycle_check.h"
#include "diagnostics/diagnostics.h"
#include "diagnostics/error_location.h"
#include "symbols/host_association.h"
#include "symbols/implicit.h"
#include "symbols/intrinsic_names.h"
#include "types/kinds.h"
#include "symbols/scopes.h"
#include "core/settings.h"
#include "symbols/symbol_classes.h"
#include "core/string_table.h"
#include "symbols/symbol_attributes.h"
#include "symbols/symbols.h"

namespace {


// KIND words equal, or both meaning the default KIND of the type class.
bool same_kind(uint32_t type, int64_t a, int64_t b)
{
    // Zero stands for an omitted KIND. With a default INTEGER kind of 4, the words 0 and 4 match
    // either way round, while 0 and 8 do not.
    if (a == b) return true;
    int64_t d;
    switch (type) {
    case DT_INTEGER: d = default_integer_kind; break;
    case DT_LOGICAL: d = default_logical_kind; break;
    case DT_REAL:
    case DT_COMPLEX: d = default_real_kind; break;
    // Type classes without a default KIND here match only when their words are identical, which
    // the first test has already settled.
    default: return false;
    }
    return (a == 0 && b == d) || (b == 0 && a == d);
}

// The REAL side must carry the default double kind in its KIND word. The KIND of the DOUBLE side
// is not looked at.
bool double_versus_real(uint32_t t1, int64_t k1, uint32_t t2, int64_t k2)
{
    return (t1 == DT_DOUBLE && t2 == DT_REAL && k2 == default_double_kind) ||
           (t1 == DT_REAL && k1 == default_double_kind && t2 == DT_DOUBLE);
}

bool same_type(const Symbol *r, const Type_spec &spec)
{
    // The symbol holds encoded length and KIND words, while the spec holds plain values, so the
    // symbol's words are decoded before comparing.
    int64_t len = len_value(r->len), kind = kind_value(r->kind);
    if (r->type == spec.type && len == spec.len && same_kind(r->type, kind, spec.kind)) return true;
    // Lengths must agree here too; only the DOUBLE and REAL spellings may differ.
    return len == spec.len && double_versus_real(r->type, kind, spec.type, spec.kind);
}

// Zero counts as a constant length; negative values are left for lengths that are not constants.
bool constant_len(int64_t len) { return len >= 0; }

// An implicit type that a declaration may still refine: same type class,
// compatible lengths, and an expression somewhere in the words.
bool refines_implicit_type(const Symbol *r, const Type_spec &spec)
{
    int64_t len = len_value(r->len), kind = kind_value(r->kind);
    // Derived types are shut out even when equal, because one derived type cannot refine another.
    // DOUBLE and REAL count as one class whatever their KINDs.
    bool classes = (r->type == spec.type && !type_is_derived(r->type)) ||
                   (r->type == DT_DOUBLE && spec.type == DT_REAL) ||
                   (r->type == DT_REAL && spec.type == DT_DOUBLE);
    // Two constant lengths must be equal. A constant against an expression is let through, since
    // the two cannot be compared yet.
    bool lens = len == spec.len || (len_is_expression(len) && constant_len(spec.len)) ||
                (len_is_expression(spec.len) && constant_len(len));
    // Without an expression on either side the words are all constants, so a difference is a real
    // conflict. Implicit REAL with KIND 0 against a declared constant KIND of 8 therefore fails
    // here.
    bool expression = len_is_expression(len) || len_is_expression(spec.len) ||
                      kind_is_expression(kind) || kind_is_expression(spec.kind);
    return classes && lens && expression;
}


// Runs from yydtype after the type has been stored. It only reports; the symbol keeps its type and
// its place in the block.
void check_common_type(Symbol *r, const Type_spec &spec)
{
    Symptr rp = find_symptr(r);
    Symbol *block = r->target;
    if (spec.type == DT_CLASS_STAR) {
        // The block is named in the message only when it has a name of its own; "$common" marks
        // blank COMMON, which gets the shorter message.
        if (block != nullptr && block->sclass == S_COMMON &&
            std::string_view(strptr_to_charp(block->name)) != "$common")
            display_error_message(MC_ERROR, 1875, r, block);
        else
            display_error_message(MC_ERROR, 1876, r);
        return;
    }
    if (!type_is_derived(spec.type)) return;
    // The flags are read from the symbol at the end of the association chain, not from the local
    // one that leads to it.
    Symbol *t = ultimate_target(symptr_to_symbolptr(spec.type));
    if (t->sclass != S_TYPE) return;
    Symptr tp = find_symptr(t);
    uint32_t tf = t->dt.type_flags;
    // The chain gives at most one message: a type with neither SEQUENCE nor BIND(C) is not also
    // reported for default initialization or allocatable components.
    if ((tf & (TF_SEQUENCE | TF_BIND_C)) == 0)
        display_error_message(MC_ERROR, f2003_option ? 1665 : 1219, rp, tp);
    else if (tf & TF_DEFAULT_INIT)
        display_error_message(MC_ERROR, 1220, rp, tp);
    else if (has_an_allocatable_component(t))
        display_error_message(MC_ERROR, 1221, rp, tp);
}

} // namespace

// The steps depend on their order. Steps 1 to 4 settle which symbol is meant and what type earlier
// uses gave it, steps 5 to 7 deal with a symbol that already has a type, and only one whose type
// is still 0 reaches the store in step 9.
void yydtype(Symptr sp, const Type_spec &spec)
{
    Symbol *r = symptr_to_symbolptr(sp);
    bool sub = spec.type == DT_SUBROUTINE;

    // 1. The symbol that takes the type.
    if (r->sclass == S_GENERIC) {
        // For a generic name the declaration applies to the specific procedure of an implicit
        // external. Both r and sp are switched, since the later messages are given sp.
        Symbol *p = r->gen.specific;
        if (p == nullptr || p->sclass != S_PROCEDURE || p->pkind != PK_IMPLICIT_EXTERNAL) return;
        r = p;
        sp = find_symptr(r);
    } else if (r->sclass == S_MODPROC) {
        return;
    } else if (r->sclass == S_PROCEDURE && r->pkind == PK_INTRINSIC && sub) {
        return;
    } else if (r->sclass < S_NAME) {
        // This relies on the order of the symbol class enumerators: classes placed before S_NAME
        // cannot take a type.
        display_error_message(MC_ERROR, 1208, sp);
        return;
    }

    // 2. Typing from earlier uses.
    if (!sub && r->type == 0 && (r->flags & ATTR_EXPLICIT_TYPE) == 0) {
        if (r->sclass == S_NAME && (r->flags & ATTR_ACTUAL_ARG)) {
            if (r->flags & ATTR_DUMMY) r->type = 9;
            else maybe_implicit_type(r);
        } else if ((r->flags & ATTR_INVOKED) && r->sclass == S_PROCEDURE) {
            // The intrinsic lookup goes first, and implicit typing follows only if the type is
            // still 0 afterwards, so a type found by the lookup is not overwritten.
            if (r->pkind == PK_UNKNOWN || (r->pkind == PK_INTRINSIC && r->proc.intrinsic_index == 0))
                lookup_intrinsic(r, nullptr);
            if (r->type == 0 && (r->pkind == PK_DUMMY || r->pkind == PK_IMPLICIT_EXTERNAL)) implicit_type(r, nullptr);
        }
    }

    // 3. An implicit type that a procedure passed as an actual argument
    // cannot keep.
    if (r->type != 0 && (r->flags & ATTR_EXPLICIT_TYPE) == 0 && (r->flags & ATTR_ACTUAL_ARG) &&
        ((r->sclass == S_PROCEDURE && (r->pkind == PK_INTERNAL || r->pkind == PK_MODULE)) ||
         (r->sclass == S_ENTRY && r->entry.procedure != nullptr && r->entry.procedure->pkind != PK_INTERNAL))) {
        // Type, length and KIND are cleared together, so that no old length or KIND is left beside
        // a type set by a later step.
        r->type = 0;
        r->len = 0;
        r->kind = 0;
    }

    // 4. The implicit type at the place of first use.
    uint64_t place = symbol_location(r);
    if (r->type == 0 && place != 0 && (r->flags & ATTR_EXPLICIT_TYPE) == 0 &&
        (r->eflags & EATTR_ERROR_REPORTED) == 0) {
        // Failure of implicit_type is detected by comparing the error count before and after. A
        // new error ends the declaration, so the same symbol does not draw further messages below.
        int32_t errors = total_errors;
        // The pushed location makes messages from implicit_type point at the first use instead of
        // this declaration. The pop must come before the early return, or the context would stay
        // pushed.
        push_error_location_if_set(place);
        implicit_type(r, nullptr);
        pop_error_context_if_location_set(place);
        if (total_errors > errors) return;
    }

    // 5.
    if (r->type == DT_SUBROUTINE_2 && sub) return;
    // A scope_id of 0 means no scope is recorded; own_scope is then null and the next test treats
    // the symbol as not belonging to the current scope.
    Scope *own_scope = r->scope_id != 0 ? get_scope(r->scope_id) : nullptr;
    // A symbol typed in another scope keeps that type without a message. The current scope's own
    // symbol and subroutine types go on to the checks below.
    if (r->type != 0 && own_scope != current_scope && current_scope->own_symbol != r &&
        r->sclass != S_MODPROC && !is_subroutine_type(r->type) && !sub)
        return;

    // 6. The same type again.
    if (r->type != 0 && same_type(r, spec)) {
        if (sub) return;
        if ((r->flags & ATTR_EXPLICIT_TYPE) == 0) r->flags |= ATTR_EXPLICIT_TYPE;
        else display_error_message(MC_ERROR, 1209, sp);
        return;
    }

    // 7. A different type.
    if (r->type != 0) {
        uint32_t t = r->type;
        if (t == DT_SUBROUTINE && r->sclass == S_PROCEDURE) {
            display_error_message(MC_ERROR, r->pkind == PK_MAIN ? 1210 : 1211, sp);
        } else if (r->sclass == S_PROCEDURE && r->pkind == PK_INTRINSIC && r->proc.intrinsic_index != 0) {
            // The tests run from narrow to wide: same type without a KIND, then an intrinsic with
            // a length, then a differing KIND within the same or the REAL/DOUBLE pair. Only a
            // truly different type reaches the error.
            if (spec.type == t && spec.kind == 0)
                display_error_message(MC_WARNING, 1103, r);
            else if (r->len != 0)
                display_error_message(MC_WARNING, 1104, r);
            else if (spec.kind != 0 &&
                     (spec.type == t || (spec.type == DT_REAL && t == DT_DOUBLE) ||
                      (spec.type == DT_DOUBLE && t == DT_REAL)))
                display_error_message(MC_WARNING, 1102, r);
            else
                display_error_message(MC_ERROR_U, 1105, r);
        } else if ((r->flags & ATTR_EXPLICIT_TYPE) == 0) {
            // A refining declaration passes silently, and so does a symbol whose error has already
            // been reported.
            if (!refines_implicit_type(r, spec) && (r->eflags & EATTR_ERROR_REPORTED) == 0)
                display_error_message(MC_ERROR, 1212, sp);
        } else {
            display_error_message(MC_ERROR, sub ? 1213 : 1214, sp);
        }
        // Whichever branch ran, the type already recorded stands and nothing from the spec is
        // stored.
        return;
    }

    // 8. A function or ENTRY with a RESULT variable is typed through it.
    Symbol *result = result_variable(r);
    if (result != nullptr) {
        // The RESULT variable is the one to be declared; step 10 then copies its type to the
        // function.
        display_error_message(MC_ERROR, r->sclass == S_PROCEDURE ? 1215 : 1216, sp, result->name);
        return;
    }

    // 9. The type.
    r->type = spec.type;
    // Stored in encoded form, the counterpart of the len_value and kind_value calls in same_type.
    r->len = len_word(spec.len);
    r->kind = kind_word(spec.kind);
    if (type_is_derived(spec.type)) {
        Symbol *t = symptr_to_symbolptr(spec.type);
        // A generic may share its name with a derived type. The symbol must then refer to the type
        // itself, so r->type is replaced by the type's own index.
        if (t->sclass == S_GENERIC && t->gen.dtype != nullptr) {
            t = t->gen.dtype;
            r->type = find_symptr(t);
        }
        // An abstract type is accepted only for a symbol with the CLASS attribute. The type stays
        // stored after the message.
        if (t->sclass == S_TYPE && (t->dt.type_flags & TF_ABSTRACT) &&
            (r->eeflags & EEATTR_CLASS) == 0)
            display_error_message(MC_ERROR, 1664, r, t);
    }
    if (!sub) {
        r->flags |= ATTR_EXPLICIT_TYPE;
        // The location is filled in only when none is recorded, so an earlier one is kept.
        if (r->loc_file == 0 && r->loc_line == 0) {
            // The place word holds the file index in its high 12 bits and
            // the line in its low 20 bits.
            uint32_t place = get_place();
            r->loc_file = place_file(place);
            r->loc_line = place_line(place);
        }
    }

    // 10. A function result variable passes its type to its function.
    if (r->result_of != nullptr) {
        // The function's words are overwritten whatever they held, keeping it equal to its result
        // variable.
        Symbol *f = r->result_of;
        f->type = r->type;
        f->len = r->len;
        f->kind = r->kind;
        if (!sub) f->flags |= ATTR_EXPLICIT_TYPE;
        return;
    }

    // 11. A variable in COMMON.
    if (r->sclass == S_VARIABLE && r->storage_class == STG_COMMON) check_common_type(r, spec);
}

// ---------------------------------------------------------------------------
// Statement-function dummies.

void sf_dummy(Symptr fp, Symptr dp)
{
    Symbol *f = symptr_to_symbolptr(fp);
    Symbol *d = symptr_to_symbolptr(dp);
    // The dummy is marked and typed before the check on the function, so this happens even when
    // the function turns out not to be a statement function.
    d->flags |= ATTR_SF_DUMMY;
    if (d->type == 0) implicit_type(d, nullptr);
    if (f->sclass != S_PROCEDURE || f->pkind != PK_STMT_FN) return;
    int seen = 0;
    // Walking by the address of each link leaves at pointing to the final null link, so appending
    // works the same for an empty list.
    Symbol_cell **at = &f->proc.dummies;
    Cycle_check<Symbol_cell> check;
    for (; *at != nullptr; at = &(*at)->next) {
        // A damaged list that loops back would otherwise keep this walk from ending.
        if (check.circle(*at)) Panic("Dummy arguments of $X run in a circle", f);
        if ((*at)->sym == d) ++seen;
    }
    // Repeats are reported but still appended. For F(X,X,X) the second X finds one match and gives
    // 1060, the third finds two and gives 1061, and the list holds three cells.
    if (seen == 1) display_error_message(MC_ERROR, 1060, d->name);
    else if (seen > 1) display_error_message(MC_ERROR, 1061, d->name);
    // Both fields are set by hand before the cell is linked in, so the list stays null-terminated.
    Symbol_cell *cell = static_cast<Symbol_cell *>(malloc90(sizeof(Symbol_cell)));
    cell->sym = d;
    cell->next = nullptr;
    *at = cell;
    // The count must change together with the list, repeats included.
    ++f->proc.n_dummies;
}

void not_a_stmt_fn(Symptr sp, uint32_t place)
{
    Symbol *s = symptr_to_symbolptr(sp);
    if (s->sclass != S_PROCEDURE || s->proc.stmtfn_defn == nullptr) return;
    // The flag limits this to one message per symbol; the records below are still tidied on later
    // calls.
    if ((s->eflags & EATTR_ERROR_REPORTED) == 0) {
        display_error_message(MC_ERROR, 1469, sp);
        s->eflags |= EATTR_ERROR_REPORTED;
    }
    Place_cell *first = s->proc.stmtfn_defn;
    if (first->file == place) {
        // The whole list goes.
        while (first != nullptr) {
            // The link is read before its cell is freed.
            Place_cell *next = first->next;
            std::free(first);
            first = next;
        }
        // With the head cleared, a later call returns at the first test instead of touching freed
        // cells.
        s->proc.stmtfn_defn = nullptr;
        return;
    }
    if (first->next == nullptr) return;
    // The list is singly linked, so the walk stops at the last cell but one, whose link must be
    // cut. The test above ensures that there are at least two cells.
    Place_cell *prev = first;
    while (prev->next->next != nullptr) prev = prev->next;
    Place_cell *last = prev->next;
    // The cells hold the place word split as it was recorded: file index
    // (high 12 bits) and line (low 20 bits).
    uint32_t here = get_place();
    // The last cell goes only if it was recorded at the current place; the head is untouched, so
    // stmtfn_defn remains valid.
    if (last->file == place_file(here) && last->line == place_line(here)) {
        std::free(last);
        prev->next = nullptr;
    }
}

// ---------------------------------------------------------------------------
// BIND(C) binding names.

void set_bind_c_name(Symptr sp, Stringptr name)
{
    Symbol *s = symptr_to_symbolptr(sp);
    // The class is tested afresh below, because a symbol that did not become a variable must end
    // at message 1672.
    if (s->sclass != S_COMMON) symbol_set_type(s, S_VARIABLE);
    // COMMON blocks are exempt from this scope rule; a variable must be declared in a module or
    // submodule.
    if (s->sclass == S_VARIABLE && current_scope->kind != SCOPE_MODULE &&
        current_scope->kind != SCOPE_SUBMODULE) {
        display_error_message(MC_ERROR, 1667, sp, current_scope);
        return;
    }
    if (s->sclass == S_COMMON) {
        // A name of 0 means none has been set. The first name is kept and a second one is only
        // reported.
        if (s->common.bind_name != 0) display_error_message(MC_ERROR, 1668, sp);
        else s->common.bind_name = name;
    } else if (s->sclass == S_VARIABLE) {
        // The name is stored only when all three checks pass, and just the first failure is
        // reported.
        if (s->var.bind_name != 0) display_error_message(MC_ERROR, 1669, sp);
        else if (s->storage_class == STG_COMMON) display_error_message(MC_ERROR, 1670, sp, s->target);
        else if (s->flags & ATTR_EQUIVALENCE) display_error_message(MC_ERROR, 1671, sp);
        else s->var.bind_name = name;
    } else {
        display_error_message(MC_ERROR, 1672, sp);
    }
}

void set_proc_bind_c_name(Symptr sp, Stringptr name)
{
    Symbol *s = symptr_to_symbolptr(sp);
    // Separates a name written out in the source from the default one; the procedure kind
    // restrictions below apply only to the former.
    bool named = name != BIND_C_DEFAULT_NAME;
    if (s->sclass == S_ENTRY) {
        s->entry.bind_name = name;
        Symbol *p = s->entry.procedure;
        if (!named && p != nullptr && p->sclass == S_PROCEDURE && p->pkind == PK_EXTERNAL) {
            undefer_pu_name(sp);
            // The symbol is resolved again after undefer_pu_name, and its procedure reread, so
            // that the ELEMENTAL check uses the current target.
            s = ultimate_target(s);
            p = s->sclass == S_ENTRY ? s->entry.procedure : nullptr;
        }
        if (p != nullptr && (p->eflags & EATTR_ELEMENTAL))
            display_error_message(MC_EXTENSION_ZUN, 1771, s);
        return;
    }
    if (s->sclass != S_PROCEDURE) return;
    int n = 0;
    if (named) {
        if (s->pkind == PK_INTERNAL) n = 1673;
        else if (s->pkind == PK_DUMMY) n = 1674;
        // An abstract interface: as declared (10 with the abstract bit) or
        // as module information records it (11).
        else if ((s->pkind == PK_INTERFACE && (s->eeflags & EEATTR_ABSTRACT)) ||
                 s->pkind == PK_ABSTRACT)
            n = 1675;
    }
    // A forbidden explicit name gives this one message in place of the two extension checks.
    if (n != 0) {
        display_error_message(MC_ERROR, n, s);
    } else {
        // ELEMENTAL and internal are separate faults: an internal ELEMENTAL
        // procedure hears of both.
        if (s->eflags & EATTR_ELEMENTAL) display_error_message(MC_EXTENSION_ZUN, 1771, s);
        if (s->pkind == PK_INTERNAL) display_error_message(MC_EXTENSION_F2008, 1894, s);
    }
    // The name is recorded even after an error message.
    s->proc.bind_name = name;
    // Only a default name on a symbol with no scope recorded is passed on, after bind_name has
    // been set.
    if (!named && s->scope_id == 0) undefer_pu_name(sp);
}
