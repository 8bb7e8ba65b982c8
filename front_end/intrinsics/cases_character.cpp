// The dispatcher cases of the character functions: ACHAR, CHAR, IACHAR,
// ICHAR, INDEX, SCAN, VERIFY, the lexical comparisons LGE, LGT, LLE and
// LLT, LEN and NEW_LINE.
//
// Every case but NEW_LINE matches with check_special_generic and its
// descriptor, which types the reference (INTEGER, CHARACTER of length one
// or default LOGICAL, of the KIND= or default kind, shaped as the
// elemental arguments).  The conversions, searches and comparisons then
// fold through the character folders, which read the matched arguments
// from `arg` and give their own messages (3933, 3938, 3936, 4396, 4402,
// 4405).  Every case but CHAR folds on a trial as well as on the final
// evaluation; CHAR folds only with the final flag.  LEN and NEW_LINE fold
// here.
//
// The Fortran 2003 notes 4396 and 4402 are given only while the
// reference's analysed bit is clear, so a reference evaluated again after
// its final evaluation does not repeat them.  A scalar search position
// that overflows a small result kind is refused, not stored (the
// folder's rule); a scalar LEN that overflows keeps its value and stays
// valid after 3936.
#include "intrinsics/cases.h"

#include "core/alloc.h"
#include "core/node_types.h"
#include "core/parse_tree.h"
#include "core/type_codes.h"
#include "diagnostics/diagnostics.h"
#include "intrinsics/arg_checks.h"
#include "intrinsics/array_folding.h"
#include "intrinsics/fold_support.h"
#include "intrinsics/folding.h"
#include "symbols/symbols.h"
#include "types/sizes.h"
#include "types/value_store.h"

namespace {

// Matched-argument slots of LEN and NEW_LINE.
enum : int32_t { LEN_STRING = 0, LEN_KIND = 1 };
enum : int32_t { NEW_LINE_A = 0 };

constexpr uint32_t LINE_FEED = 10;

bool analysed(Inode reference) { return (tree_node(reference)->flags & NODE_FLAG_INTRINSIC_DONE) != 0; }

bool small_integer(uint32_t cdtype) { return cdtype == CD_INTEGER1 || cdtype == CD_INTEGER2; }

int32_t conversion(const Intrinsic_call &call, const Special_descriptor &descriptor, int32_t achar)
{
    if (!check_special_generic(call.intrinsic, call.reference, call.final_flag, descriptor)) return 0;
    return evaluate_char(call.reference, achar) ? 1 : 0;
}

int32_t code_of(const Intrinsic_call &call, const Special_descriptor &descriptor, int32_t iachar)
{
    if (!check_special_generic(call.intrinsic, call.reference, call.final_flag, descriptor)) return 0;
    return evaluate_ichar(call.reference, iachar);
}

int32_t search(const Intrinsic_call &call, const Special_descriptor &descriptor, String_search_kernel kernel)
{
    if (!check_special_generic(call.intrinsic, call.reference, call.final_flag, descriptor)) return 0;
    return evaluate_scan_verify(call.reference, kernel, call.mode, call.intrinsic->name) ? 1 : 0;
}

// LGE, LGT, LLE and LLT: the relation of the generic folds both constant
// arguments; the reference is valid whatever the fold.
int32_t comparison(const Intrinsic_call &call, int32_t relation)
{
    if (!check_special_generic(call.intrinsic, call.reference, call.final_flag, special_string_compare)) return 0;
    evaluate_string_compare(call.reference, relation);
    return 1;
}

} // namespace

int32_t case_achar(const Intrinsic_call &call) { return conversion(call, special_achar, 1); }

int32_t case_char(const Intrinsic_call &call)
{
    if (!check_special_generic(call.intrinsic, call.reference, call.final_flag, special_char)) return 0;
    if (!call.final_flag) return 1;
    return evaluate_char(call.reference, 0);
}

int32_t case_iachar(const Intrinsic_call &call) { return code_of(call, special_iachar, 1); }
int32_t case_ichar(const Intrinsic_call &call) { return code_of(call, special_ichar, 0); }

int32_t case_index(const Intrinsic_call &call) { return search(call, special_index, index_function); }
int32_t case_scan(const Intrinsic_call &call) { return search(call, special_scan, scan_intrinsic); }
int32_t case_verify(const Intrinsic_call &call) { return search(call, special_scan, verify_intrinsic); }

int32_t case_lge(const Intrinsic_call &call) { return comparison(call, N_GE); }
int32_t case_lgt(const Intrinsic_call &call) { return comparison(call, N_GT); }
int32_t case_lle(const Intrinsic_call &call) { return comparison(call, N_LE); }
int32_t case_llt(const Intrinsic_call &call) { return comparison(call, N_LT); }

// LEN folds whenever STRING's length is constant, whatever its value and
// the final flag.  LEN of an array is a scalar.  A length that does not
// fit a one- or two-byte result kind is reported (3936) and still stored:
// the reference stays valid with the value kept.
int32_t case_len(const Intrinsic_call &call)
{
    const Inode reference = call.reference;
    if (!check_special_generic(call.intrinsic, reference, call.final_flag, special_len)) return 0;
    if (!check_character_len_enquiry(reference, call.mode, call.unit, "LEN")) return 0;
    const bool has_kind = arg_present[LEN_KIND] != 0;
    if (has_kind && !analysed(reference)) display_error_message(MC_EXTENSION_F2003, 4396, "KIND", "LEN");

    Tree_node *r = tree_node(reference);
    r->shape = 0;
    r->rank = 0;
    const int32_t length = int32_t(tree_node(Inode(arg[LEN_STRING]))->length);
    if (length < 0) {
        if (has_kind && small_integer(r->cdtype))
            display_error_message(MC_QUESTIONABLE, 4405, "LEN");
        return 1;
    }
    if (!fold_support::fits_integer(length, r->cdtype))
        display_error_message(MC_ERROR, 3936, int32_t(r->cdtype), "LEN");
    store_iscalar(reference, length);
    fold_support::mark_constant(reference);
    return 1;
}

// NEW_LINE is the line feed in A's character kind, whatever A's value.
// The reference is typed here as a CHARACTER scalar of length one with
// A's cdtype and kind word, so that both agree for a character of two or
// four bytes (the caller typed it with the default character kind).
int32_t case_new_line(const Intrinsic_call &call)
{
    const Inode reference = call.reference;
    if (!get_actuals(reference, 1, new_line_actuals, call.final_flag)) return 0;
    const Tree_node *a = tree_node(Inode(arg[NEW_LINE_A]));
    SET_TYPE_INFO(reference, a->cdtype, DT_CHARACTER, a->kind, 1, 0);
    tree_node(reference)->shape = 0;

    // One character of A's size: 1, 2 or 4 bytes (A is CHARACTER).
    const int64_t size = cdtype_size(a->cdtype, a->kind);
    void *unit;
    if (size == 4) {
        unit = malloc90(4);
        *static_cast<uint32_t *>(unit) = LINE_FEED;
    } else if (size == 2) {
        unit = malloc90(2);
        *static_cast<uint16_t *>(unit) = uint16_t(LINE_FEED);
    } else {
        unit = malloc90(1);
        *static_cast<uint8_t *>(unit) = uint8_t(LINE_FEED);
    }
    store_valuep(reference, unit);
    fold_support::mark_constant(reference);
    return 1;
}
