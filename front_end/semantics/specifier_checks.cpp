// Statement specifier checks.
//
// Each check evaluates what it checks (STAT= and ERRMSG= variables,
// units, stop codes, QUIET=) and reports through the catalogue; a failed
// evaluation ends the check without a further message.
//
// Whether an input/output list transfers an item is decided on constant
// facts only: a scalar, an array of constant nonzero size, or an implied
// DO whose constant limits make it run at least once over such an item.
// Limits are taken in the DO variable's representation; a REAL limit that
// no 64-bit integer holds (1.0E30 for an INTEGER variable, a NaN) makes
// the implied DO count no more than a limit that is not constant.
#include "semantics/specifier_checks.h"

#include <cstring>

#include "core/node_types.h"
#include "core/parse_tree.h"
#include "core/settings.h"
#include "core/string_table.h"
#include "core/type_codes.h"
#include "diagnostics/diagnostics.h"
#include "expr/expr.h"
#include "semantics/definability.h"
#include "semantics/descriptions.h"
#include "semantics/designators.h"
#include "semantics/program_units.h"
#include "semantics/purity.h"
#include "declarations/image_control.h"
#include "symbols/symbols.h"
#include "types/kinds.h"
#include "types/shape_store.h"
#include "types/type_descriptions.h"
#include "types/value_store.h"

namespace {

// The two values of a dummy's intent field under which the subroutine can define the actual
// argument; check_elemental_subroutine_ref looks for them.
constexpr uint8_t INTENT_OUT = 2, INTENT_INOUT = 3;

Inode first_daughter(Inode n)
{
    // The link is read as a signed number, and zero or a negative value counts as no daughter. The
    // 0 returned then ends the sibling loops and the leftmost walk below.
    int64_t d = DOWN(n);
    return d > 0 ? Inode(d) : 0;
}

uint32_t ntype_of(Inode n) { return tree_node(n)->ntype; }
uint32_t flags_of(Inode n) { return tree_node(n)->flags; }
bool is_constant(Inode n) { return (flags_of(n) & NODE_FLAG_CONSTANT) != 0; }
// A node flagged both pointer and constant is taken as a null pointer, so the callers test for it
// before they treat a constant as an ordinary value.
bool null_pointer(Inode n) { return (flags_of(n) & NODE_FLAG_POINTER) && (flags_of(n) & NODE_FLAG_CONSTANT); }
bool is_function_reference(Inode n)
{
    uint32_t t = ntype_of(n);
    return t == N_FUNCTION_REFERENCE || t == N_FUNCTION_REFERENCE_2;
}

// A STAT= or ERRMSG= specifier that is a function reference: with a
// pointer result it is an extension, otherwise not a variable.
void function_reference_specifier(Inode x, const char *specifier, const char *statement)
{
    // Chooses between the message that quotes the expression and the one that does not;
    // description_of is called only after describable has agreed.
    bool text = describable(x) != 0;
    if (flags_of(x) & NODE_FLAG_POINTER) {
        if (text) display_error_message(MC_EXTENSION_F2008, 5529, specifier, statement, description_of(x));
        else display_error_message(MC_EXTENSION_F2008, 5530, specifier, statement);
    } else {
        if (text) display_error_message(MC_ERROR, 5527, specifier, description_of(x), statement);
        else display_error_message(MC_ERROR, 5528, specifier, statement);
    }
}

// The base object of the specifier: its leftmost leaf.  A leaf that names
// no symbol (a literal) gives none.
Symbol *base_symbol(Inode x)
{
    // For an element of a component the walk goes from the element to the component reference and
    // on to the object's name, so the symbol found is that of the whole object and not of the
    // component.
    Inode n = x;
    while (first_daughter(n)) n = first_daughter(n);
    // The symbol field may be read only for these leaves: in an integer literal the same field
    // holds a string index, as check_stop_code uses it.
    uint32_t t = ntype_of(n);
    if (t != N_NAME && t != N_COMPONENT_NAME && t != N_PROCEDURE_NAME) return nullptr;
    return symptr_to_symbolptr(SYMPTR(n));
}

// What differs between STAT= and ERRMSG=: the name and message numbers to report with, the type
// test, and whether the base variable may have its storage class changed.
struct Specifier_rules {
    const char *specifier;
    int not_scalar;
    int wrong_type;
    bool (*type_ok)(const Tree_node *);
    bool change_storage;
};

bool integer_type(const Tree_node *n) { return n->type == DT_INTEGER; }
// Tests the cdtype, so a character of another kind fails, whereas integer_type lets an integer of
// any kind through.
bool default_character_type(const Tree_node *n) { return n->cdtype == CD_CHARACTER; }

void check_specifier_variable(const Specifier_rules &r, Inode x, Inode *out, Symptr *symbol_out,
                              const char *statement, int forbid)
{
    // Stored before anything is checked, so the caller has the specifier even after an error. The
    // symbol is stored only once the checks have passed; on an earlier return *symbol_out keeps
    // its old value.
    if (out) *out = x;
    if (!expr(x, EXPR_ORDINARY, 0)) return;
    // The message does not end the check: a function reference goes on to the rank and type tests
    // and can draw a second message.
    if (is_function_reference(x)) function_reference_specifier(x, r.specifier, statement);
    const Tree_node *n = tree_node(x);
    if (n->rank != 0) {
        display_error_message(MC_ERROR, r.not_scalar, statement);
        return;
    }
    if (!r.type_ok(n)) {
        display_error_message(MC_ERROR, r.wrong_type, statement);
        return;
    }
    if (forbid && (n->flags & NODE_FLAG_COINDEXED)) {
        display_error_message(MC_ERROR, 5158, r.specifier, statement);
        return;
    }
    Symbol *s = base_symbol(x);
    // The caller gets the symbol as the leaf names it, while the storage class below is changed on
    // the ultimate entity, where the variable itself is described.
    if (symbol_out) *symbol_out = s ? find_symptr(s) : 0;
    if (s) s = ultimate_entity(s);
    if (r.change_storage && s && s->sclass == S_VARIABLE && s->storage_class == STG_UNADDRESSED_INTEGER)
        s->storage_class = STG_AUTOMATIC;
}

// Called by process_unit once the unit is known to be of type CHARACTER, and only for READ and
// WRITE. Whichever test fails leaves its phrase in `reason`, which message 3731 then quotes.
void internal_file_unit(Inode u, uint32_t statement)
{
    if (ntype_of(u) == N_AM) {
        display_error_message(MC_ERROR, 3728);
        return;
    }
    const char *reason = nullptr;
    // Only WRITE defines the internal file, so a READ may name one that is not writable.
    if (statement == N_WRITE_STMT && !node_is_writable(u, &reason, 0)) {
        display_error_message(MC_ERROR, 3731, reason);
        return;
    }
    // node_is_variable answers 0 for every function reference, so these bypass it and are reported
    // as an extension instead of an error.
    bool function = is_function_reference(u);
    if (!function && !node_is_variable(u, &reason)) {
        display_error_message(MC_ERROR, 3731, reason);
        return;
    }
    if (function) {
        if (describable(u)) display_error_message(MC_EXTENSION_F2008, 5521, description_of(u));
        else display_error_message(MC_EXTENSION_F2008, 5522);
    }
    // The sign of sp is tested first because sp indexes ispure; thread_safe asks for the check
    // even when sp is negative.
    if (statement == N_WRITE_STMT && ((sp >= 0 && ispure[sp]) || thread_safe)) check_pure_variable(u, 3842);
}

// The first check of a stop code that fails.
void check_stop_code(Inode c, int mode)
{
    if (!expr(c, mode, 0)) return;
    const Tree_node *n = tree_node(c);
    bool integer = n->type == DT_INTEGER, character = n->type == DT_CHARACTER;
    // The errors come before the extensions, so a code that is wrong outright is never called an
    // extension. The last test counts the characters of the literal's text: 12345 passes and
    // 123456 draws 3529. It may read the symbol field as a string only because the test before it
    // has caught every integer that is not a literal.
    if (!integer && !character) display_error_message(MC_ERROR, 4725, describe_type_and_kind_of_node(c));
    else if (character && int32_t(n->cdtype) != default_character) display_error_message(MC_ERROR, 3532);
    else if (integer && int32_t(n->cdtype) != default_integer) display_error_message(MC_ERROR, 5076);
    else if (n->rank != 0) display_error_message(MC_ERROR, 3531);
    else if (n->flags & NODE_FLAG_PROCEDURE) display_error_message(MC_ERROR, 5077);
    else if (null_pointer(c)) display_error_message(MC_ERROR, 5078);
    else if (!is_constant(c)) display_error_message(MC_EXTENSION_F2018, 5079);
    else if (integer ? n->ntype != N_INTEGER_LITERAL : n->ntype != N_CHARACTER_LITERAL && n->ntype != N_KIND_LITERAL)
        display_error_message(MC_EXTENSION_F2008, 3530);
    else if (integer && std::strlen(strptr_to_charp(Stringptr(SYMPTR(c)))) > 5)
        display_error_message(MC_EXTENSION_F2008, 3529);
}

void check_quiet(Inode spec)
{
    Inode q = first_daughter(spec);
    // A specifier without a value is passed over in silence, as is a value that fails to evaluate.
    if (q == 0 || !expr(q, EXPR_ORDINARY, 0)) return;
    const Tree_node *n = tree_node(q);
    if (n->type != DT_LOGICAL) display_error_message(MC_ERROR, 5080, describe_type_and_kind_of_node(q));
    else if (n->rank != 0) display_error_message(MC_ERROR, 5081, "QUIET=");
    else if (n->flags & NODE_FLAG_PROCEDURE) display_error_message(MC_ERROR, 5082);
    else if (null_pointer(q)) display_error_message(MC_ERROR, 5083, "QUIET=");
}

bool has_codimensions(const Symbol *s) { return s->coai != nullptr && s->coai->corank > 0; }

// The value of a constant limit in the DO variable's representation.
struct Limit {
    // Only one member is meaningful: i when the DO variable is an integer, r when it is SINGLE or
    // DOUBLE.
    int64_t i;
    double r;
};
enum class Repr { INTEGER, SINGLE, DOUBLE };

bool truncated(double d, int64_t *out)
{
    // Written as a negated range so that a NaN, for which both comparisons are false, is refused
    // too. The lower bound is included and the upper is not, since -2^63 fits in 64 bits and 2^63
    // does not; converting a value outside the range would be undefined. Inside it 2.9 gives 2 and
    // -2.9 gives -2.
    if (!(d >= -0x1p63 && d < 0x1p63)) return false;
    *out = int64_t(d);
    return true;
}

bool integer_limit(Inode x, int64_t *out)
{
    switch (tree_node(x)->cdtype) {
    case CD_REAL4: return truncated(get_fscalar(x), out);
    case CD_REAL8: return truncated(get_dscalar(x), out);
    case CD_HREAL: return truncated(get_hscalar(x), out);
    case CD_DDREAL: {
        // The halves are truncated apart and added as integers, because their sum may need more
        // digits than one double has: 2^60 and 3 give 2^60 + 3 exactly. Each half can fit while
        // the sum does not, hence the overflow test.
        DDReal v = get_ddscalar(x);
        int64_t hi = 0, lo = 0;
        return truncated(v.hi, &hi) && truncated(v.lo, &lo) && !__builtin_add_overflow(hi, lo, out);
    }
    default:
        if (tree_node(x)->type != DT_INTEGER) return false;
        *out = get_iscalar(x);
        return true;
    }
}

bool real_limit(Inode x, double *out)
{
    switch (tree_node(x)->cdtype) {
    case CD_REAL4: *out = get_fscalar(x); return true;
    case CD_REAL8: *out = get_dscalar(x); return true;
    case CD_HREAL: *out = get_hscalar(x); return true;
    case CD_DDREAL: {
        DDReal v = get_ddscalar(x);
        *out = v.hi + v.lo;
        return true;
    }
    default:
        if (tree_node(x)->type != DT_INTEGER) return false;
        *out = double(get_iscalar(x));
        return true;
    }
}

bool limit_value(Inode x, Repr repr, Limit *out)
{
    if (!is_constant(x)) return false;
    if (repr == Repr::INTEGER) return integer_limit(x, &out->i);
    if (!real_limit(x, &out->r)) return false;
    // Rounds the limit to what a SINGLE variable would hold. With a start of 0.1 and an end of
    // 0.1D0, the start is about 0.1000000015; unrounded, the end would lie below it and the loop
    // would seem not to run, while rounded the two are equal and it runs once.
    if (repr == Repr::SINGLE) out->r = float(out->r);
    return true;
}

// 1 when the implied DO's constant limits make it run at least once.
bool implied_do_runs(Inode spec)
{
    Inode v = first_daughter(spec);
    // The daughters are the variable, the start, the end and an optional step, in that order. Each
    // link is followed only from a node that exists, so a short list leaves zeros.
    Inode s = v ? NEXT(v) : 0, e = s ? NEXT(s) : 0, t = e ? NEXT(e) : 0;
    if (s == 0 || e == 0) return false;
    uint32_t code = tree_node(v)->cdtype;
    // A name whose node carries no cdtype yet takes it from its symbol.
    if (code == 0 && ntype_of(v) == N_NAME) code = symptr_to_symbolptr(SYMPTR(v))->cdtype;
    Repr repr = is_integer_cdtype(code) ? Repr::INTEGER
              : code == CD_REAL4        ? Repr::SINGLE
              : code == CD_REAL8        ? Repr::DOUBLE
                                        : (Panic("Bad cdtype"), Repr::INTEGER);
    // The step defaults to 1 in both members, so it serves whichever representation is chosen.
    Limit start{}, end{}, step{1, 1.0};
    if (!limit_value(s, repr, &start) || !limit_value(e, repr, &end)) return false;
    if (t && !limit_value(t, repr, &step)) return false;
    // Limits 1, 10 with step 3 run, 10, 1 with step 1 do not, and 10, 1 with step -2 do. A zero
    // step satisfies neither half and so counts as not running.
    if (repr == Repr::INTEGER)
        return (step.i > 0 && end.i >= start.i) || (step.i < 0 && end.i <= start.i);
    return (step.r > 0 && end.r >= start.r) || (step.r < 0 && end.r <= start.r);
}

// The DO control of an implied DO: its last daughter.
Inode implied_do_spec(Inode ido)
{
    Inode last = 0;
    for (Inode d = first_daughter(ido); d; d = NEXT(d)) last = d;
    return last != 0 && ntype_of(last) == N_IMPLIED_DO_CONTROL ? last : 0;
}

// The dummy argument of the subroutine named by a keyword.
Symbol *dummy_named(Symbol *sub, Stringptr keyword)
{
    // Names are compared as string table indices, not as text. The keyword must already have been
    // matched to a dummy, since a failed search ends in Panic; cells without a symbol are skipped.
    for (Symbol_cell *c = sub->proc.dummies; c; c = c->next)
        if (c->sym && c->sym->name == keyword) return c->sym;
    Panic("Could not find keyword argument");
}

} // namespace

void check_stat(Inode x, Inode *out, Symptr *symbol_out, const char *statement, int forbid)
{
    static const Specifier_rules stat{"STAT=", 3346, 3347, integer_type, true};
    check_specifier_variable(stat, x, out, symbol_out, statement, forbid);
}

void check_errmsg(Inode x, Inode *out, Symptr *symbol_out, const char *statement, int forbid)
{
    static const Specifier_rules errmsg{"ERRMSG=", 4146, 4147, default_character_type, false};
    check_specifier_variable(errmsg, x, out, symbol_out, statement, forbid);
}

void process_unit(Inode u, int32_t *internal, uint32_t statement)
{
    if (ntype_of(u) == N_TS_STAR) return;
    if (!expr(u, EXPR_ORDINARY, 0)) return;
    const Tree_node *n = tree_node(u);
    // Procedures and null pointers are refused before the type is looked at, since either could
    // carry an INTEGER or CHARACTER type and pass as a unit.
    if (n->flags & NODE_FLAG_PROCEDURE) {
        display_error_message(MC_ERROR, 3725);
        return;
    }
    if (null_pointer(u)) {
        display_error_message(MC_ERROR, 3726);
        return;
    }
    if (n->type == DT_INTEGER) {
        // A negative unit number can be recognised only when it is constant; any other scalar
        // integer is accepted here.
        if (n->rank != 0) display_error_message(MC_ERROR, 3727);
        else if (is_constant(u) && get_iscalar(u) < 0) display_error_message(MC_ERROR, 5144, get_iscalar(u));
        return;
    }
    if (n->type != DT_CHARACTER) {
        display_error_message(MC_ERROR, 3729);
        return;
    }
    // Set before the internal file is examined, so it stays 1 even if that examination reports an
    // error. A statement other than READ and WRITE gets the mark and no further check.
    if (internal) *internal = 1;
    if (statement == N_READ_STMT || statement == N_WRITE_STMT) internal_file_unit(u, statement);
}

void analyse_stop_pause(Inode c, int mode)
{
    if (c == 0) return;
    // When the first node is itself the QUIET= specifier there is no stop code to check; otherwise
    // the specifier, if present, is the next sibling.
    Inode quiet = c;
    if (ntype_of(c) != N_QUIET_SPEC) {
        check_stop_code(c, mode);
        quiet = NEXT(c);
    }
    if (quiet != 0 && ntype_of(quiet) == N_QUIET_SPEC) check_quiet(quiet);
}

int is_image_control_stmt(Inode s)
{
    uint32_t t = ntype_of(s);
    // The table has one entry per statement code, so the bound must be tested before indexing.
    if (t < uint32_t(STATEMENT_CODES) && always_image_control_stmt[t]) return 1;
    if (t == N_ALLOCATE) {
        for (Inode d = first_daughter(s); d; d = NEXT(d))
            if (ntype_of(d) == N_COARRAY_DECLARATOR) return 1;
        return 0;
    }
    if (t != N_DEALLOCATE) return 0;
    for (Inode d = first_daughter(s); d; d = NEXT(d)) {
        uint32_t k = ntype_of(d);
        // For a component reference the second daughter names the component, so deallocating a%b
        // asks whether b has codimensions, not a.
        Inode named = k == N_NAME ? d : k == N_COMPONENT ? NEXT(first_daughter(d)) : 0;
        // The first daughter that is neither a name nor a component reference ends the scan.
        if (named == 0) break;
        uint32_t nk = ntype_of(named);
        if (nk != N_NAME && nk != N_COMPONENT_NAME) continue;
        if (has_codimensions(ultimate_entity(symptr_to_symbolptr(SYMPTR(named))))) return 1;
    }
    return 0;
}

int has_effective_item(Inode x)
{
    for (; x != 0; x = NEXT(x)) {
        uint32_t t = ntype_of(x);
        // The recursive call below starts at an implied DO's first daughter and would otherwise
        // run on into its DO control, which is not an item.
        if (t == N_IMPLIED_DO_CONTROL) return 0;
        if (t == N_IMPLIED_DO) {
            Inode spec = implied_do_spec(x);
            // Both conditions are needed: a loop that runs over nothing but empty arrays transfers
            // nothing, and neither does an item in a loop that may not run. Nested loops are
            // settled by the recursion, so an inner loop from 1 to 0 cancels an outer one from 1
            // to 3.
            if (spec && implied_do_runs(spec) && has_effective_item(first_daughter(x))) return 1;
            continue;
        }
        const Tree_node *n = tree_node(x);
        if (n->rank == 0) return 1;
        // The element count is asked for only when the shape is constant; an array of unknown size
        // is not certain to be transferred, and the search moves on.
        if (constant_shapep(n->shape) && nelts_from_shape(n->shape) > 0) return 1;
    }
    return 0;
}

// Walks the actual arguments once, holding each array to the rank and shape of the first array met
// and remembering the first scalar passed to an OUT or INOUT dummy. A mismatch between arrays ends
// the check at once.
void check_elemental_subroutine_ref(Inode name, Symbol *sub)
{
    Symbol_cell *positional = sub->proc.dummies;
    bool array_seen = false;
    uint32_t rank = 0;
    Shapeptr shape = 0;
    Symbol *scalar_dummy = nullptr;
    for (Inode a = NEXT(name); a; a = NEXT(a)) {
        Inode value = a;
        Symbol *dummy = nullptr;
        if (ntype_of(a) == N_KEYWORD_ARGUMENT) {
            Inode keyword = first_daughter(a);
            // A keyword argument finds its dummy by name and leaves the positional cursor where it
            // is.
            dummy = dummy_named(sub, Stringptr(SYMPTR(keyword)));
            value = NEXT(keyword);
        } else if (positional) {
            dummy = positional->sym;
            positional = positional->next;
        }
        const Tree_node *v = tree_node(value);
        if (v->rank != 0) {
            if (!array_seen) {
                array_seen = true, rank = v->rank, shape = v->shape;
            } else if (v->rank != rank) {
                display_error_message(MC_ERROR, 3393, sub->name, int32_t(rank), int32_t(v->rank));
                return;
            } else if (neqshape(shape, v->shape, 0)) {
                display_error_message(MC_ERROR, 3394, sub->name);
                return;
            }
        } else if (scalar_dummy == nullptr && dummy && dummy->sclass == S_VARIABLE &&
                   (dummy->intent == INTENT_OUT || dummy->intent == INTENT_INOUT)) {
            // Only remembered here, because the array that makes it an error may come later: in
            // CALL S(X, A) the scalar X is seen before the array A. Later scalars of the kind are
            // not reported.
            scalar_dummy = dummy;
        }
    }
    if (array_seen && scalar_dummy)
        display_error_message(MC_ERROR, 3395, scalar_dummy->intent == INTENT_OUT ? "OUT" : "INOUT", scalar_dummy->name,
                              sub->name);
}

int check_procarg(Inode a)
{
    // Only a bare name can need rebinding or be refused here; any other expression passes.
    if (ntype_of(a) != N_NAME) return 1;
    Symbol *s = ultimate_entity(symptr_to_symbolptr(SYMPTR(a)));
    if (s->sclass == S_GENERIC) {
        Symbol *specific = s->gen.specific;
        if (specific == nullptr) {
            display_error_message(MC_ERROR, 1587, s);
            return 0;
        }
        // The tree node itself is changed to the specific and evaluated again, so that its
        // attributes follow the new symbol; the intrinsic test at the end then looks at the
        // specific too.
        PT_set_symptr(a, find_symptr(specific));
        if (!expr(a, EXPR_ORDINARY, 0)) return 0;
        s = specific;
    } else if (s->sclass == S_PROCEDURE && !(s->flags & ATTR_DECLARED_PROC)) {
        // Zero stands for a procedure kind that may be passed without a declaration.
        int number = s->pkind == PK_DUMMY ? 3404 : s->pkind == PK_IMPLICIT_EXTERNAL ? 3403 : s->pkind == PK_INTRINSIC ? 3405 : 0;
        if (number) {
            display_error_message(MC_ERROR, number, s);
            return 0;
        }
    }
    // This message does not refuse the argument: the result is still 1.
    if (is_intrinsic_proc(s) && s->len != 0) display_error_message(MC_OBSOLESCENT_2018, 5492, s);
    return 1;
}
