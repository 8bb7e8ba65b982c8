// The dispatcher cases of the kind selections: SELECTED_INT_KIND,
// SELECTED_REAL_KIND, IEEE_SELECTED_REAL_KIND (the number every procedure
// of an intrinsic module is evaluated under) and SELECTED_CHAR_KIND.
//
// Each result is a default INTEGER scalar, typed by the interface checker.
// A case folds as soon as the arguments it needs are constant, whatever the
// final flag (so a trial folds too); a non-constant argument leaves the
// reference valid and unfolded.  The selected KIND, or the negative code of
// a failed selection, is stored as a 64-bit value with the constant flag.
//
// Decisions:
// - The note on a RADIX argument (4396) is given whatever the final flag.
//   The interface checker gives it on a final evaluation; the real
//   selections give it themselves on a trial.
// - SELECTED_CHAR_KIND's warning on an unrecognised name shows the name's
//   characters from a NUL-terminated copy of exactly its length: the value
//   store holds the characters without a terminator, and the insertion
//   reads up to one.
#include "intrinsics/cases.h"

#include <string>

#include "core/parse_tree.h"
#include "core/string_table.h"
#include "diagnostics/diagnostics.h"
#include "intrinsics/arg_checks.h"
#include "intrinsics/array_folding.h"
#include "intrinsics/fold_support.h"
#include "zunf90.h"
#include "symbols/symbols.h"
#include "types/kinds.h"
#include "types/value_store.h"

using fold_support::is_constant;
using fold_support::mark_constant;

namespace {

// Where the real selections' matched arguments sit.
enum Real_selection_slot : int32_t { SEL_P = 0, SEL_R = 1, SEL_RADIX = 2 };

// The folded result of a selection.
int32_t store_selection(Inode reference, int64_t kind)
{
    store_iscalar(reference, kind);
    mark_constant(reference);
    return 1;
}

// The RADIX note on a trial: the checker gives it on a final evaluation.
void note_radix_on_trial(const Intrinsic_call &call)
{
    if (call.final_flag == 0 && arg_present[SEL_RADIX])
        display_error_message(MC_EXTENSION_F2008, 4396, "RADIX", strptr_to_charp(call.intrinsic->name));
}

bool present_constant(int32_t slot) { return arg_present[slot] && is_constant(Inode(arg[slot])); }

// The characters of a CHARACTER constant as a text of exactly its length
// (empty for length 0).
std::string constant_text(Inode name)
{
    const uint32_t length = tree_node(name)->length;
    if (length == 0) return std::string();
    const char *chars = static_cast<const char *>(get_valuep(name));
    return chars == nullptr ? std::string() : std::string(chars, length);
}

}  // namespace

int32_t case_selected_int_kind(const Intrinsic_call &call)
{
    if (!check_transformational(call.intrinsic, call.reference, call.final_flag, iselect_interface)) return 0;
    if (!get_actuals(call.reference, 1, iselect_actuals, call.final_flag)) return 0;
    const Inode r = Inode(arg[0]);
    if (!is_constant(r)) return 1;
    return store_selection(call.reference, iselect_intrinsic(get_iscalar(r)));
}

int32_t case_selected_real_kind(const Intrinsic_call &call)
{
    if (!check_transformational(call.intrinsic, call.reference, call.final_flag, rselect_interface)) return 0;
    note_radix_on_trial(call);
    return evaluate_selected_real_kind(call.reference, call.final_flag);
}

// As SELECTED_REAL_KIND, except that the double-double precision is never
// selected: a precision beyond the double's is -1, or -3 with a range
// beyond it too, as soon as P (and R when given) are known, even while a
// RADIX is not.
int32_t case_ieee_selected_real_kind(const Intrinsic_call &call)
{
    if (!check_transformational(call.intrinsic, call.reference, call.final_flag, rselect_interface)) return 0;
    note_radix_on_trial(call);
    if (present_constant(SEL_RADIX) && get_iscalar(Inode(arg[SEL_RADIX])) != 2)
        return store_selection(call.reference, -5);
    if (present_constant(SEL_P) && (!arg_present[SEL_R] || is_constant(Inode(arg[SEL_R]))) &&
        get_iscalar(Inode(arg[SEL_P])) >= 16) {
        const bool wide_range = arg_present[SEL_R] && get_iscalar(Inode(arg[SEL_R])) >= 308;
        return store_selection(call.reference, wide_range ? -3 : -1);
    }
    return evaluate_selected_real_kind(call.reference, call.final_flag);
}

int32_t case_selected_char_kind(const Intrinsic_call &call)
{
    if (!check_transformational(call.intrinsic, call.reference, call.final_flag, cselect_interface)) return 0;
    if (!get_actuals(call.reference, 1, cselect_actuals, call.final_flag)) return 0;
    const Inode name = Inode(arg[0]);
    if (tree_node(name)->cdtype != uint32_t(default_character)) {
        if (call.final_flag != 0)
            display_error_message(MC_ERROR, 5245, "NAME", "SELECTED_CHAR_KIND");
        return 0;
    }
    if (!is_constant(name)) return 1;
    const std::string text = constant_text(name);
    const int32_t kind =
        __ZUNf90_cselectu(uint32_t(default_char_kind), text.c_str(), int32_t(text.size()));
    store_selection(call.reference, kind);
    if (call.final_flag != 0 && kind < 0) display_error_message(MC_WARNING, 4137, text.c_str());
    return 1;
}
