// The matched-argument arrays shared by the matchers, checkers and folders
// of the intrinsics (intrinsics/arg_checks.h), the test of a null actual
// argument that every matcher applies, the simplest matcher: the pairing
// of a reference's actuals with an actuals table, and the actuals tables
// themselves.
#include "intrinsics/arg_checks.h"
#include "intrinsics/fold_support.h"

#include <cstring>

#include "core/generic_numbers.h"
#include "core/node_types.h"
#include "core/parse_tree.h"
#include "core/string_table.h"
#include "core/type_codes.h"
#include "diagnostics/diagnostics.h"
#include "symbols/symbols.h"
#include "types/kinds.h"
#include "types/type_descriptions.h"

int32_t arg[matched_argument_slots];
int32_t arg_present[matched_argument_slots];

namespace {

using fold_support::names_null;

}  // namespace

int32_t is_null_actual(Inode actual)
{
    const Tree_node *p = tree_node(actual);
    if ((p->flags & (NODE_FLAG_POINTER | NODE_FLAG_ALLOCATABLE)) == 0) return 0;
    if (p->flags & NODE_FLAG_CONSTANT) return 1;
    Inode first = p->down > 0 ? Inode(p->down) : 0;
    switch (p->ntype) {
    case N_COMPONENT: return first != 0 && (tree_node(first)->flags & NODE_FLAG_CONSTANT) ? 1 : 0;
    case N_FUNCTION_REFERENCE:
    case N_FUNCTION_REFERENCE_2:
    case N_DEFINED_OPERATION: return first != 0 && names_null(first) ? 1 : 0;
    default: return 0;
    }
}

// ---------------------------------------------------------------------------
// get_actuals and check_for_argument.

namespace {

// The first daughter of a node, 0 for none (or for a leaf).
Inode first_daughter(Inode n)
{
    int64_t d = DOWN(n);
    return d > 0 ? Inode(d) : 0;
}

// The keyword text of a keyword-argument node.
const char *keyword_text(Inode keyword_argument)
{
    return strptr_to_charp(Stringptr(SYMPTR(first_daughter(keyword_argument))));
}

// The value node of a keyword-argument node (its keyword leaf's sibling).
Inode keyword_value(Inode keyword_argument) { return NEXT(first_daughter(keyword_argument)); }

bool is_keyword_argument(Inode n) { return tree_node(n)->ntype == N_KEYWORD_ARGUMENT; }

// 1 when the type word is accepted by the type code of an actuals entry.
// A derived type's word is a Symptr, never one of the small type classes.
bool type_accepted(int32_t code, uint32_t type)
{
    switch (code) {
    case ATC_ANY: return true;
    case ATC_INTEGER: return type == DT_INTEGER || type == DT_BOZ;
    case ATC_REAL: return type == DT_REAL || type == DT_DOUBLE;
    case ATC_NUMERIC: return type == DT_INTEGER || type == DT_REAL || type == DT_COMPLEX || type == DT_DOUBLE;
    case ATC_INTEGER_OR_REAL: return type == DT_INTEGER || type == DT_REAL || type == DT_DOUBLE || type == DT_BOZ;
    case ATC_NUMERIC_OR_LOGICAL:
        return type == DT_INTEGER || type == DT_REAL || type == DT_LOGICAL || type == DT_COMPLEX || type == DT_DOUBLE;
    default: return type == uint32_t(code);  // CHARACTER, LOGICAL, COMPLEX: the class itself
    }
}

// The message for an actual whose type the entry's code refuses.
void report_type_mismatch(const Actuals_entry &entry, Inode actual, Symbol *intrinsic)
{
    switch (entry.type_code) {
    case ATC_NUMERIC: display_error_message(MC_ERROR, 3905, entry.keyword, find_symptr(intrinsic)); return;
    case ATC_NUMERIC_OR_LOGICAL:
        display_error_message(MC_ERROR, 3906, entry.keyword, find_symptr(intrinsic));
        return;
    case ATC_INTEGER_OR_REAL:
        display_error_message(MC_ERROR, 4316, entry.keyword, describe_type_and_kind_of_node(actual), intrinsic->name);
        return;
    case ATC_INTEGER:
        display_error_message(MC_ERROR, 4318, entry.keyword, describe_type_and_kind_of_node(actual), intrinsic->name);
        return;
    default:
        display_error_message(MC_ERROR, 4319, entry.keyword, describe_type_and_kind_of_node(actual),
                              cdtype_name(resolve_kind(uint32_t(entry.type_code), 0)), intrinsic->name);
        return;
    }
}

// The checks of a positional actual matched to an entry: a procedure, and
// a null actual (a disassociated pointer or unallocated allocatable known
// as such).  ASSOCIATED and NULL take procedures; ASSOCIATED takes null
// actuals, NULL takes them silently, and KIND takes them with a note given
// once per reference.  1 to go on, 0 after the message.
int32_t check_positional(Inode reference, Inode actual, const Actuals_entry &entry, const Actuals_entry *table,
                         Symbol *intrinsic, int32_t final_flag)
{
    int32_t generic = intrinsic->len;
    uint32_t flags = tree_node(actual)->flags;
    if ((flags & NODE_FLAG_PROCEDURE) && generic != GENERIC_ASSOCIATED && generic != GENERIC_NULL) {
        if (final_flag) display_error_message(MC_ERROR, 3874, entry.keyword, intrinsic);
        return 0;
    }
    if (table == associated_actuals || !is_null_actual(actual)) return 1;
    if (generic == GENERIC_NULL) return 1;
    // The message names what the actual is; a null allocatable given to
    // KIND is noted as an unallocated allocatable, not as a pointer.
    int32_t number = (flags & NODE_FLAG_POINTER) ? 3875 : 3876;
    if (generic == GENERIC_KIND) {
        if (final_flag && (tree_node(reference)->flags & NODE_FLAG_INTRINSIC_DONE) == 0)
            display_error_message(MC_EXTENSION_F2003, number, entry.keyword, intrinsic);
        return 1;
    }
    if (final_flag) display_error_message(MC_ERROR, number, entry.keyword, intrinsic);
    return 0;
}

}  // namespace

int32_t get_actuals(Inode reference, int32_t n, const Actuals_entry *table, int32_t final_flag)
{
    if (n < 0 || n > matched_argument_slots) semerr("P: Bad actuals table count $I", n);
    Inode name = first_daughter(reference);
    if (name != 0 && tree_node(name)->ntype == N_LABEL) name = NEXT(name);
    if (name == 0 || SYMPTR(name) == 0) semerr("P: Intrinsic reference without its name");
    Symbol *intrinsic = symptr_to_symbolptr(SYMPTR(name));

    // Positional actuals, up to the first keyword actual.  Any actual
    // beyond the n-th, a keyword one included, is one too many.
    Inode actual = NEXT(name);
    int32_t i = 0;
    for (; actual != 0; actual = NEXT(actual), ++i) {
        if (i < n && is_keyword_argument(actual)) break;
        if (i == n) {
            if (final_flag) display_error_message(MC_ERROR, 3871, intrinsic);
            return 0;
        }
        arg[i] = int32_t(actual);
        arg_present[i] = 1;
        if (!check_positional(reference, actual, table[i], table, intrinsic, final_flag)) return 0;
    }
    for (int32_t k = i; k < n; ++k) arg_present[k] = 0;

    // Keyword actuals.  Each takes one entry, so at most n of them pass.
    for (; actual != 0; actual = NEXT(actual)) {
        if (!is_keyword_argument(actual)) semerr("P: Positional argument after a keyword argument");
        const char *text = keyword_text(actual);
        int32_t j = 0;
        while (j < n && std::strcmp(text, table[j].keyword) != 0) ++j;
        Stringptr keyword = Stringptr(SYMPTR(first_daughter(actual)));
        if (j == n) {
            if (final_flag) display_error_message(MC_ERROR, 3872, keyword, intrinsic);
            return 0;
        }
        if (arg_present[j]) {
            if (final_flag) display_error_message(MC_ERROR, 3891, keyword, intrinsic);
            return 0;
        }
        arg[j] = int32_t(keyword_value(actual));
        arg_present[j] = 1;
    }

    // Presence and type, in table order.
    for (int32_t j = 0; j < n; ++j) {
        if (!arg_present[j]) {
            if (table[j].required) {
                if (final_flag) display_error_message(MC_ERROR, 3892, table[j].keyword, intrinsic);
                return 0;
            }
            continue;
        }
        Inode value = Inode(arg[j]);
        if (!type_accepted(table[j].type_code, tree_node(value)->type)) {
            if (final_flag) report_type_mismatch(table[j], value, intrinsic);
            return 0;
        }
    }
    return 1;
}

int32_t check_for_argument(Inode first_actual, const char *keyword, Symbol *intrinsic, int32_t final_flag)
{
    if (first_actual != 0) {
        if (!is_keyword_argument(first_actual)) return 1;
        for (Inode a = first_actual; a != 0; a = NEXT(a))
            if (is_keyword_argument(a) && std::strcmp(keyword_text(a), keyword) == 0) return 1;
    }
    if (final_flag) display_error_message(MC_ERROR, 4134, keyword, int32_t(1), intrinsic);
    return 0;
}

// ---------------------------------------------------------------------------
// The actuals tables: keyword, required, type code.  The count a caller
// passes is the table's length.

namespace {
constexpr int32_t REQ = 1;
constexpr int32_t OPT = 0;
}  // namespace

const Actuals_entry associated_actuals[] = {{"POINTER", REQ, ATC_ANY}, {"TARGET", OPT, ATC_ANY}};
const Actuals_entry atan2_actuals[] = {{"Y", REQ, ATC_REAL}, {"X", REQ, ATC_REAL}};
const Actuals_entry bessel_jyn_elemental_actuals[] = {{"N", REQ, ATC_INTEGER}, {"X", REQ, ATC_REAL}};
const Actuals_entry bit_size_actuals[] = {{"I", REQ, ATC_INTEGER}};
const Actuals_entry btest_actuals[] = {{"I", REQ, ATC_INTEGER}, {"POS", REQ, ATC_INTEGER}};
const Actuals_entry coshape_actuals[] = {{"COARRAY", REQ, ATC_ANY}, {"KIND", OPT, ATC_INTEGER}};
const Actuals_entry cselect_actuals[] = {{"NAME", REQ, ATC_CHARACTER}};
const Actuals_entry dim_actuals[] = {{"X", REQ, ATC_INTEGER_OR_REAL}, {"Y", REQ, ATC_INTEGER_OR_REAL}};
const Actuals_entry endeor_actuals[] = {{"I", REQ, ATC_INTEGER}};
const Actuals_entry extends_type_of_actuals[] = {{"A", REQ, ATC_ANY}, {"MOLD", REQ, ATC_ANY}};
const Actuals_entry failed_images_actuals[] = {{"TEAM", OPT, ATC_ANY}, {"KIND", OPT, ATC_INTEGER}};
const Actuals_entry get_team_actuals[] = {{"LEVEL", OPT, ATC_INTEGER}};
const Actuals_entry image_index_actuals[] = {{"COARRAY", REQ, ATC_ANY}, {"SUB", REQ, ATC_INTEGER}};
const Actuals_entry image_status_actuals[] = {{"IMAGE", REQ, ATC_INTEGER}, {"TEAM", OPT, ATC_ANY}};
const Actuals_entry is_contiguous_actuals[] = {{"ARRAY", REQ, ATC_ANY}};
const Actuals_entry iselect_actuals[] = {{"R", REQ, ATC_INTEGER}};
const Actuals_entry kind_actuals[] = {{"X", REQ, ATC_ANY}};
const Actuals_entry lbound_actuals[] = {{"ARRAY", REQ, ATC_ANY}, {"DIM", OPT, ATC_INTEGER}, {"KIND", OPT, ATC_INTEGER}};
const Actuals_entry lcobound_actuals[] = {
    {"COARRAY", REQ, ATC_ANY}, {"DIM", OPT, ATC_INTEGER}, {"KIND", OPT, ATC_INTEGER}};
const Actuals_entry matmul_actuals[] = {{"MATRIX_A", REQ, ATC_NUMERIC_OR_LOGICAL},
                                        {"MATRIX_B", REQ, ATC_NUMERIC_OR_LOGICAL}};
const Actuals_entry mod_actuals[] = {{"A", REQ, ATC_INTEGER_OR_REAL}, {"P", REQ, ATC_INTEGER_OR_REAL}};
const Actuals_entry move_alloc_actuals[] = {
    {"FROM", REQ, ATC_ANY}, {"TO", REQ, ATC_ANY}, {"STAT", OPT, ATC_INTEGER}, {"ERRMSG", OPT, ATC_CHARACTER}};
const Actuals_entry mvbits_actuals[] = {{"FROM", REQ, ATC_INTEGER},
                                        {"FROMPOS", REQ, ATC_INTEGER},
                                        {"LEN", REQ, ATC_INTEGER},
                                        {"TO", REQ, ATC_INTEGER},
                                        {"TOPOS", REQ, ATC_INTEGER}};
const Actuals_entry new_line_actuals[] = {{"A", REQ, ATC_CHARACTER}};
const Actuals_entry not_actuals[] = {{"I", REQ, ATC_INTEGER}};
const Actuals_entry null_actuals[] = {{"MOLD", OPT, ATC_ANY}};
const Actuals_entry rank_actuals[] = {{"A", REQ, ATC_ANY}};
const Actuals_entry repeat_actuals[] = {{"STRING", REQ, ATC_CHARACTER}, {"NCOPIES", REQ, ATC_INTEGER}};
const Actuals_entry reshape_actuals[] = {
    {"SOURCE", REQ, ATC_ANY}, {"SHAPE", REQ, ATC_INTEGER}, {"PAD", OPT, ATC_ANY}, {"ORDER", OPT, ATC_INTEGER}};
const Actuals_entry rselect_actuals[] = {{"P", OPT, ATC_INTEGER}, {"R", OPT, ATC_INTEGER}, {"RADIX", OPT, ATC_INTEGER}};
const Actuals_entry same_type_as_actuals[] = {{"A", REQ, ATC_ANY}, {"B", REQ, ATC_ANY}};
const Actuals_entry set_exponent_actuals[] = {{"X", REQ, ATC_REAL}, {"I", REQ, ATC_INTEGER}};
const Actuals_entry shape_actuals[] = {{"SOURCE", REQ, ATC_ANY}, {"KIND", OPT, ATC_INTEGER}};
const Actuals_entry sign_actuals[] = {{"A", REQ, ATC_INTEGER_OR_REAL}, {"B", REQ, ATC_INTEGER_OR_REAL}};
const Actuals_entry team_number_actuals[] = {{"TEAM", OPT, ATC_ANY}};
const Actuals_entry transfer_actuals[] = {{"SOURCE", REQ, ATC_ANY}, {"MOLD", REQ, ATC_ANY}, {"SIZE", OPT, ATC_INTEGER}};
const Actuals_entry transpose_actuals[] = {{"MATRIX", REQ, ATC_ANY}};
