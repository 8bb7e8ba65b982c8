// Argument association through an explicit interface.
//
// check_explicit_interface pairs the actuals of one reference with the
// dummies: positional actuals in order, then keyword actuals by name
// against the dummies that no positional actual took.  Each pair goes to
// check_argument, and the first rejection ends the association; only a
// reference whose every pair was accepted marks the names it passes.
//
// check_argument derives the facts of its pair once (what the actual
// designates, the procedure it stands for, whether it is an element of an
// array, the lengths, the text messages show it by) and runs the checks
// of the pair in one fixed order.  Each check answers go on, reject,
// accept, or go on at a later check; the order, and which answers end the
// checks, are the table at the end of this file; the checks themselves
// are declared in argument_checks.h, one file per family.

#include "semantics/argument_association.h"

#include <vector>

#include "core/cycle_check.h"
#include "core/node_types.h"
#include "core/parse_tree.h"
#include "core/type_spec.h"
#include "core/type_codes.h"
#include "diagnostics/diagnostics.h"
#include "intrinsics/specific_procargs.h"
#include "semantics/argument_checks.h"
#include "semantics/descriptions.h"
#include "semantics/designators.h"
#include "symbols/symbols.h"
#include "types/value_store.h"

namespace {

uint32_t ntype_of(Inode n) { return tree_node(n)->ntype; }
Inode first_daughter(Inode n)
{
    int64_t d = DOWN(n);
    return d > 0 ? Inode(d) : 0;
}
Symbol *leaf_symbol(Inode n) { return symptr_to_symbolptr(SYMPTR(n)); }

bool is_keyword_argument(Inode a) { return ntype_of(a) == N_KEYWORD_ARGUMENT; }
// The keyword leaf holds minus the keyword's Stringptr; its next sibling
// is the value.
Inode keyword_leaf(Inode a) { return first_daughter(a); }
Stringptr keyword_of(Inode a) { return Stringptr(SYMPTR(keyword_leaf(a))); }
Inode keyword_value(Inode a)
{
    Inode k = keyword_leaf(a);
    return k != 0 ? NEXT(k) : 0;
}
Inode value_of(Inode a) { return is_keyword_argument(a) ? keyword_value(a) : a; }

bool optional_dummy(const Symbol *d) { return (d->flags & ATTR_OPTIONAL) != 0; }
bool alternate_return_dummy(const Symbol *d) { return d->sclass == S_LABEL; }

// A dummy list cell by cell, ending with an internal error if the list
// runs in a circle (which only a damaged information file could make).
struct Dummy_walk {
    Symbol_cell *at;
    Cycle_check<Symbol_cell> check;
    explicit Dummy_walk(Symbol_cell *first) : at(first) { guard(); }
    void advance()
    {
        at = at->next;
        guard();
    }
    void guard()
    {
        if (at != nullptr && check.circle(at)) Panic("Dummy-argument list runs in a circle");
    }
};

// ---------------------------------------------------------------------------
// Association.

// The keyword actuals from `first_keyword` on against the dummies from
// `left` on, the first of which is at position p0.  Each dummy is looked
// for among those left alone, so a keyword naming a dummy taken by
// position is as unknown as one naming no dummy.
int associate_by_keyword(Stringptr name, Symbol_cell *left, int32_t p0, Inode first_keyword, int code)
{
    if (left == nullptr) {
        display_error_message(MC_ERROR, 3609, name);
        return 0;
    }
    std::vector<Symbol *> dummies;
    for (Dummy_walk d(left); d.at != nullptr; d.advance()) dummies.push_back(d.at->sym);
    std::vector<uint8_t> associated(dummies.size(), 0);
    for (Inode a = first_keyword; a != 0; a = NEXT(a)) {
        // The parser puts every positional actual before the first
        // keyword actual; only a damaged tree breaks that.
        if (!is_keyword_argument(a)) Panic("Positional argument follows keyword arguments in reference to $T", name);
        Stringptr keyword = keyword_of(a);
        size_t i = 0;
        while (i < dummies.size() && dummies[i]->name != keyword) ++i;
        if (i == dummies.size()) {
            display_error_message(MC_ERROR, 3612, keyword, name);
            return 0;
        }
        if (associated[i]) {
            display_error_message(MC_ERROR, 3613, keyword, name);
            return 0;
        }
        if (!check_argument(p0 + int32_t(i), dummies[i], keyword_value(a), name, code)) return 0;
        associated[i] = 1;
    }
    for (size_t i = 0; i < dummies.size(); ++i) {
        if (associated[i]) continue;
        if (alternate_return_dummy(dummies[i]) || !optional_dummy(dummies[i])) {
            display_error_message(MC_ERROR, 3614, dummies[i]->name, p0 + int32_t(i), name);
            return 0;
        }
    }
    return 1;
}

// Every name passed whole, positionally or as a keyword's value, is
// marked as passed; expressions and subobjects are not.
void mark_names_passed(Inode first_actual)
{
    for (Inode a = first_actual; a != 0; a = NEXT(a)) {
        Inode v = value_of(a);
        if (v != 0 && ntype_of(v) == N_NAME) leaf_symbol(v)->eeflags |= EEATTR_PASSED_AS_ARGUMENT;
    }
}

// ---------------------------------------------------------------------------
// Classification of a pair.

// The array of an element whose array is named: a(i) of a name leaf, or
// c(i) of a component-name leaf.
Symbol *element_array(Inode element, uint32_t leaf_type)
{
    if (ntype_of(element) != N_ARELM) return nullptr;
    Inode array = first_daughter(element);
    return array != 0 && ntype_of(array) == leaf_type ? leaf_symbol(array) : nullptr;
}

// The selected part of a component reference (its second daughter).
Inode component_part(Inode reference)
{
    Inode base = first_daughter(reference);
    return base != 0 ? NEXT(base) : 0;
}

// The array component of x%c(i), or of x%c(i)(j:k) with the substring
// inside the component part.
Symbol *component_element_array(Inode reference)
{
    Inode part = component_part(reference);
    if (part == 0) return nullptr;
    if (ntype_of(part) == N_SUBSTRING) part = first_daughter(part);
    return part != 0 ? element_array(part, N_COMPONENT_NAME) : nullptr;
}

Symbol *designated_symbol(Inode actual, bool designates_procedure)
{
    switch (ntype_of(actual)) {
    case N_NAME:
        return leaf_symbol(actual);
    case N_ARELM:
        return element_array(actual, N_NAME);
    case N_SUBSTRING: {
        Inode of = first_daughter(actual);
        if (of == 0) return nullptr;
        if (ntype_of(of) == N_COMPONENT) return component_element_array(of);
        return element_array(of, N_NAME);
    }
    case N_COMPONENT: {
        if (!designates_procedure) return component_element_array(actual);
        Inode part = component_part(actual);
        return part != 0 && ntype_of(part) == N_COMPONENT_NAME ? leaf_symbol(part) : nullptr;
    }
    default:
        return nullptr;
    }
}

// NULL(MOLD) standing for a procedure pointer: a constant procedure
// pointer that is a reference with an argument.
bool is_procedure_null_with_mold(Inode actual)
{
    const Tree_node *n = tree_node(actual);
    constexpr uint32_t wanted = NODE_FLAG_PROCEDURE | NODE_FLAG_POINTER | NODE_FLAG_CONSTANT;
    if ((n->flags & wanted) != wanted) return false;
    Inode f = first_daughter(actual);
    return f != 0 && NEXT(f) != 0;
}

// The procedure pointer that the MOLD of NULL(MOLD) names: a name, or the
// component part of a component reference.
Symbol *mold_symbol(Inode reference)
{
    Inode mold = value_of(NEXT(first_daughter(reference)));
    if (mold != 0 && ntype_of(mold) == N_NAME) return leaf_symbol(mold);
    if (mold != 0 && ntype_of(mold) == N_COMPONENT) {
        Inode part = component_part(mold);
        if (part != 0 && ntype_of(part) == N_COMPONENT_NAME) return leaf_symbol(part);
    }
    Panic("Unexpected NULL proc arg");
}

// The procedure whose interface a procedure actual stands for.  A binding
// stands for none: passing one is refused by the first check.
Symbol *procedure_of_actual(Symbol *base)
{
    if (base == nullptr || base->sclass == S_TBP) return nullptr;
    if (base->sclass == S_PROC_COMPONENT && base->comp.interface != nullptr) return base->comp.interface;
    return base;
}

bool assumed_shape(const Symbol *s)
{
    return s->ai != nullptr && (s->ai->shape_kind == SHAPE_ASSUMED || s->ai->shape_kind == SHAPE_ASSUMED_VARIABLE);
}

// ---------------------------------------------------------------------------
// The checks, in the order of the table below.

Check_outcome go_on() { return {Check_answer::go_on, 0}; }
Check_outcome reject() { return {Check_answer::reject, 0}; }
Check_outcome finish(int result) { return {result ? Check_answer::accept : Check_answer::reject, 0}; }


bool designates_procedure(const Argument_pair &p) { return (tree_node(p.actual)->flags & NODE_FLAG_PROCEDURE) != 0; }

// A binding x%b passed as an actual.
Check_outcome binding_as_actual(Argument_pair &p)
{
    if (!designates_procedure(p) || p.base == nullptr || p.base->sclass != S_TBP) return go_on();
    display_error_message(MC_ERROR, 4425, p.actual_text != 0 ? p.actual_text : p.base->name);
    return reject();
}

// Procedure actuals for dummy procedures.  Of its rules only the end for
// a specific intrinsic stands yet: passed for a dummy procedure with an
// interface body, a specific intrinsic is judged by its own argument list
// alone, and nothing after it is checked.
Check_outcome dummy_procedure(Argument_pair &p)
{
    if (p.dummy->sclass != S_PROCEDURE) return go_on();
    if (p.base == nullptr || !is_intrinsic_proc(p.base) || p.dummy->pkind != PK_INTERFACE) return go_on();
    return finish(check_specific_intrinsic_procarg(p.dummy, p.base));
}

struct Argument_check_row {
    int32_t row;
    const char *group;
    Check_outcome (*check)(Argument_pair &);
};

// The row numbers are those of the resume answers.
const Argument_check_row argument_check_rows[ARGUMENT_CHECK_COUNT] = {
    {1, "type-bound procedure as actual", binding_as_actual},
    {2, "coindexed actual with a polymorphic allocatable subcomponent", check_coindexed_polymorphic_subcomponent},
    {3, "assumed-type actual; argumentless NULL()", check_assumed_type_or_null},
    {4, "alternate returns", check_alternate_returns},
    {5, "procedure pointer dummy with a non-pointer procedure", check_procedure_pointer_dummy},
    {6, "Hollerith constant for CLASS(*)", check_hollerith_for_unlimited},
    {7, "data type and kind", check_data_type_and_kind},
    {8, "character length too short", check_character_length_too_short},
    {9, "assumed-rank dummies and actuals", check_assumed_rank},
    {10, "rank and shape", check_rank_and_shape},
    {11, "coarray dummies", check_coarray_dummy},
    {12, "explicit-shape array too small", check_explicit_shape_too_small},
    {13, "procedure expected or unexpected", check_procedure_expected},
    {14, "POINTER and polymorphic dummies, polymorphic and coindexed actuals", check_pointer_and_polymorphic},
    {15, "ALLOCATABLE dummies", check_allocatable_dummy},
    {16, "POINTER dummy with a non-pointer actual", check_pointer_dummy_target},
    {17, "CONTIGUOUS pointer dummy", check_contiguous_pointer_dummy},
    {18, "kinds of function actuals", check_function_actual_kinds},
    {19, "character lengths of functions and data", check_function_and_data_lengths},
    {20, "deferred character length", check_deferred_length},
    {21, "known-disassociated actual for an OPTIONAL dummy", check_disassociated_for_optional},
    {22, "NULL() for a non-pointer dummy", check_null_for_non_pointer},
    {23, "disassociated or unallocated actual", check_disassociated_or_unallocated},
    {24, "definability for INTENT(OUT) and INTENT(INOUT)", check_definability_for_intent},
    {25, "active DO variable for INTENT(OUT)", check_active_do_variable},
    {26, "purity inside a PURE procedure", check_purity_in_pure_unit},
    {27, "dummy procedures", dummy_procedure},
    {28, "sequence association: array too small", check_sequence_association_size},
    {29, "length type parameters of POINTER and ALLOCATABLE dummies", check_length_type_parameters},
    {30, "ASYNCHRONOUS and VOLATILE dummies", check_asynchronous_volatile},
    {31, "coindexed actuals", check_coindexed_actual},
    {32, "impure finalisation through INTENT(OUT)", check_impure_finalisation_intent_out},
    {33, "scalar CHARACTER actual for an array dummy", check_scalar_character_for_array},
    {34, "argument of C_LOC", check_c_loc_argument},
    {35, "BIND(C) procedure for C_FUNLOC", check_c_funloc_argument},
    {36, "pointer argument of C_F_POINTER", check_c_f_pointer_argument},
    {37, "pointer function reference for INTENT(OUT) or INTENT(INOUT)", check_pointer_function_for_intent},
};

// The check after which the lengths are taken: it may give an
// argumentless NULL() its dummy's characteristics.
constexpr int32_t LENGTHS_AFTER_ROW = 3;

} // namespace

void classify_argument_pair(Argument_pair *p)
{
    bool procedure = designates_procedure(*p);
    p->base = designated_symbol(p->actual, procedure);
    if (is_procedure_null_with_mold(p->actual)) p->base = mold_symbol(p->actual);
    p->actual_procedure = procedure ? procedure_of_actual(p->base) : nullptr;
    // Every designator that has a base symbol and is no name is an
    // element of that array, or a substring of one.
    p->subobject = !procedure && p->base != nullptr && ntype_of(p->actual) != N_NAME;
    p->subobject_of_pointer_or_assumed_shape =
        p->subobject && (assumed_shape(p->base) || (p->base->flags & ATTR_POINTER));
    p->actual_text = describable(p->actual) ? description_of(p->actual) : 0;
}

void set_argument_lengths(Argument_pair *p)
{
    p->actual_length = int32_t(tree_node(p->actual)->length);
    p->dummy_length = 0;
    const Symbol *d = p->dummy;
    // A variable or procedure (no label) of type CHARACTER.
    if (d->sclass >= S_NAME && d->type == DT_CHARACTER) {
        p->dummy_length = d->len;
        if (len_is_expression(d->len)) {
            // Its value when the length expression is a constant INTEGER
            // scalar.
            Inode e = expression_of(d->len);
            const Tree_node *n = tree_node(e);
            if ((n->flags & NODE_FLAG_CONSTANT) && !(n->flags & NODE_FLAG_PROCEDURE) && n->rank == 0 &&
                n->type == DT_INTEGER)
                p->dummy_length = int32_t(get_iscalar(e));
        }
    }
    p->lengths_set = true;
}

int run_argument_checks(Argument_pair *p)
{
    int32_t k = 0;
    while (k < ARGUMENT_CHECK_COUNT) {
        const Argument_check_row &row = argument_check_rows[k];
        if (row.row > LENGTHS_AFTER_ROW && !p->lengths_set) set_argument_lengths(p);
        Check_outcome o = row.check(*p);
        switch (o.answer) {
        case Check_answer::go_on:
            ++k;
            break;
        case Check_answer::reject:
            p->ended_at = row.row;
            return 0;
        case Check_answer::accept:
            p->ended_at = row.row;
            return 1;
        case Check_answer::resume:
            // Only forward, so the checks of a pair always end.
            if (o.resume_at <= row.row || o.resume_at > ARGUMENT_CHECK_COUNT)
                Panic("Check $I of an argument resumes at check $I", row.row, o.resume_at);
            k = o.resume_at - 1;
            break;
        }
    }
    return 1;
}

int check_explicit_interface(Stringptr name, Symbol_cell *dummies, Inode first_actual, int code)
{
    Dummy_walk d(dummies);
    int32_t p = 1;
    Inode a = first_actual;
    for (; a != 0 && !is_keyword_argument(a); a = NEXT(a), d.advance(), ++p) {
        if (d.at == nullptr) {
            display_error_message(MC_ERROR, 3609, name);
            return 0;
        }
        if (!check_argument(p, d.at->sym, a, name, code)) return 0;
    }
    if (a != 0) {
        if (!associate_by_keyword(name, d.at, p, a, code)) return 0;
    } else {
        for (; d.at != nullptr; d.advance()) {
            if (!optional_dummy(d.at->sym)) {
                display_error_message(MC_ERROR, 3611, name);
                return 0;
            }
        }
    }
    mark_names_passed(first_actual);
    return 1;
}

int check_argument(int32_t position, Symbol *dummy, Inode actual, Stringptr name, int code)
{
    Argument_pair pair;
    pair.position = position;
    pair.dummy = dummy;
    pair.actual = actual;
    pair.function_name = name;
    pair.module_procedure_code = code;
    classify_argument_pair(&pair);
    return run_argument_checks(&pair);
}
