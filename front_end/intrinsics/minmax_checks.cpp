// MAX and MIN: any number of arguments A1, A2, ... up to A100, matched
// without a table, checked for one type and kind (mixed INTEGER or REAL
// kinds accepted as an extension), conforming shapes and character
// lengths, and the result's attributes written into the reference
// (intrinsics/arg_checks.h).
#include "intrinsics/arg_checks.h"
#include "intrinsics/fold_support.h"

#include <cstdio>
#include <cstring>

#include "core/generic_numbers.h"
#include "core/node_types.h"
#include "core/parse_tree.h"
#include "core/string_table.h"
#include "core/type_spec.h"
#include "core/type_codes.h"
#include "diagnostics/diagnostics.h"
#include "symbols/symbols.h"
#include "types/kinds.h"
#include "types/shape_store.h"

namespace {

constexpr int32_t minmax_slots = 100;

// The keywords A1 to A100, written once for every reference.
struct Keyword_table {
    char text[minmax_slots][6];
};

Keyword_table make_keyword_table()
{
    Keyword_table t{};
    for (int32_t i = 0; i < minmax_slots; ++i) std::snprintf(t.text[i], sizeof t.text[i], "A%d", int(i + 1));
    return t;
}

const Keyword_table &minmax_keywords()
{
    static const Keyword_table table = make_keyword_table();
    return table;
}

struct Minmax_call {
    Symbol *intrinsic;
    Inode reference;
    bool report;
    const char (*keywords)[6];
};

// The running result over the matched arguments.
struct Running_result {
    uint32_t cdtype = 0;  // 0 until the first argument
    int32_t type = 0;     // its type class
    int32_t kind = 0;
    bool from_boz = false;  // the cdtype came from BOZ arguments only
    int32_t length = 0;
    Shapeptr shape = 0;
    bool mixed_kind_noted = false;
};

bool is_function_reference(uint32_t ntype)
{
    return ntype == N_FUNCTION_REFERENCE || ntype == N_FUNCTION_REFERENCE_2 || ntype == N_DEFINED_OPERATION;
}

// 1 when the actual is flagged disassociated or unallocated and is a
// reference to the intrinsic NULL.  Constants and components of constants
// are not refused here.
bool is_null_reference(Inode actual)
{
    const Tree_node *p = tree_node(actual);
    if ((p->flags & (NODE_FLAG_POINTER | NODE_FLAG_ALLOCATABLE)) == 0 || !is_function_reference(p->ntype))
        return false;
    if (p->down <= 0) return false;
    return fold_support::names_null(Inode(p->down));
}

// Pairs the actuals with positions 0 to 99; 0 after a message.
bool match_arguments(Minmax_call &c)
{
    Inode name = Inode(DOWN(c.reference));
    Inode actual = name != 0 ? NEXT(name) : 0;
    int32_t count = 0;
    for (; actual != 0 && tree_node(actual)->ntype != N_KEYWORD_ARGUMENT; actual = NEXT(actual), ++count) {
        if (count == minmax_slots) {
            if (c.report) display_error_message(MC_ERROR, 3927);
            return false;
        }
        arg[count] = int32_t(actual);
        arg_present[count] = 1;
        if (tree_node(actual)->flags & NODE_FLAG_PROCEDURE) {
            if (c.report) display_error_message(MC_ERROR, 3925, count + 1, find_symptr(c.intrinsic));
            return false;
        }
        if (is_null_reference(actual)) {
            if (c.report) display_error_message(MC_ERROR, 3926, count + 1, find_symptr(c.intrinsic));
            return false;
        }
    }
    for (; actual != 0; actual = NEXT(actual), ++count) {
        if (count == minmax_slots) {
            if (c.report) display_error_message(MC_ERROR, 3927);
            return false;
        }
        // The parser puts positional actuals before keyword actuals.
        if (tree_node(actual)->ntype != N_KEYWORD_ARGUMENT)
            semerr("P: Positional argument after keyword argument to intrinsic $T", c.intrinsic->name);
        Inode leaf = Inode(DOWN(actual));
        Stringptr written = SYMPTR(leaf);
        const char *text = strptr_to_charp(written);
        int32_t j = 0;
        while (j < minmax_slots && std::strcmp(text, c.keywords[j]) != 0) ++j;
        if (j == minmax_slots) {
            if (c.report) display_error_message(MC_ERROR, 3872, written, c.intrinsic);
            return false;
        }
        if (arg_present[j]) {
            if (c.report) display_error_message(MC_ERROR, 3891, written, c.intrinsic);
            return false;
        }
        arg[j] = int32_t(NEXT(leaf));
        arg_present[j] = 1;
    }
    for (int32_t j = 0; j < 2; ++j)
        if (!arg_present[j]) {
            if (c.report) display_error_message(MC_ERROR, 3892, c.keywords[j], c.intrinsic);
            return false;
        }
    return true;
}

bool accepted_type(uint32_t type)
{
    return type == DT_INTEGER || type == DT_REAL || type == DT_DOUBLE || type == DT_BOZ || type == DT_CHARACTER;
}

void start_running(Running_result &r, uint32_t cdtype, bool boz)
{
    r.cdtype = cdtype;
    r.type = find_dtype(cdtype);
    r.kind = find_kind(cdtype);
    r.from_boz = boz;
}

// Folds argument i's cdtype into the running one; 0 after a message.  A
// BOZ constant takes the kind of the INTEGER or REAL arguments beside it:
// it is accepted against either, and a running cdtype that only BOZ
// constants gave is replaced by the first INTEGER or REAL argument's.
bool agree_in_type(Minmax_call &c, Running_result &r, int32_t i, const Tree_node *a)
{
    bool boz = a->type == DT_BOZ;
    if (r.cdtype == 0) {
        start_running(r, a->cdtype, boz);
        return true;
    }
    int32_t type = find_dtype(a->cdtype);
    bool numeric = type == DT_INTEGER || type == DT_REAL;
    bool extension = false;
    if (boz) {
        if (r.type == DT_INTEGER || r.type == DT_REAL) return true;
    } else if (r.from_boz) {
        if (numeric) {
            start_running(r, a->cdtype, false);
            return true;
        }
    } else if (a->cdtype == r.cdtype) {
        return true;
    } else if (numeric && type == r.type) {
        extension = true;
    }
    if (c.report && (!extension || !r.mixed_kind_noted))
        display_error_message(extension ? MC_EXTENSION_ZUN : MC_ERROR, 4320, c.keywords[i], i + 1,
                              cdtype_name(a->cdtype), cdtype_name(r.cdtype), c.intrinsic->name);
    if (!extension) return false;
    r.mixed_kind_noted = true;
    start_running(r, binary_op_result(r.cdtype, a->cdtype), false);
    return true;
}

bool agree_in_shape(Minmax_call &c, Running_result &r, const Tree_node *a)
{
    if (a->rank == 0 || a->shape == 0) return true;
    if (r.shape == 0) {
        r.shape = a->shape;
        return true;
    }
    if (neqshape(r.shape, a->shape, 0) == 0) return true;
    if (c.report) display_error_message(MC_ERROR, 3930, find_symptr(c.intrinsic));
    return false;
}

// The longest constant length; once one argument's length is not known,
// the result's is not either.  Every negative length word (assumed,
// deferred, or minus the node of a length expression) gives "not known",
// the first argument's included: the result is only as long as one of
// them when that one is the longest.
void take_length(Running_result &r, const Tree_node *a)
{
    int32_t length = int32_t(a->length);
    if (r.length < 0 || length == 0) return;
    if (length < 0) r.length = int32_t(LEN_NONE);
    else if (length > r.length) r.length = length;
}

}  // namespace

int32_t check_minmax(Symbol *intrinsic, Inode reference, int32_t final_flag)
{
    Minmax_call c{intrinsic, reference, final_flag == 1, minmax_keywords().text};
    for (int32_t i = 0; i < minmax_slots; ++i) arg_present[i] = 0;
    if (!match_arguments(c)) return 0;

    Running_result r;
    for (int32_t i = 0; i < minmax_slots; ++i) {
        if (!arg_present[i]) continue;
        const Tree_node *a = tree_node(Inode(arg[i]));
        if (!accepted_type(a->type)) {
            if (c.report) display_error_message(MC_ERROR, 3928, find_symptr(intrinsic));
            return 0;
        }
        if (i == 0 && a->type == DT_CHARACTER && c.report &&
            (tree_node(reference)->flags & NODE_FLAG_INTRINSIC_DONE) == 0)
            display_error_message(MC_EXTENSION_F2003, 4422, intrinsic);
        if (!agree_in_type(c, r, i, a) || !agree_in_shape(c, r, a)) return 0;
        take_length(r, a);
    }

    // A scalar result clears any shape an earlier match left on the node.
    SET_TYPE_INFO(reference, r.cdtype, uint32_t(r.type), uint32_t(r.kind), uint32_t(r.length),
                  r.shape == 0 ? 0 : uint32_t(rank_from_shape(r.shape)));
    tree_node(reference)->shape = r.shape;
    return 1;
}
