// The dispatcher cases of the character transformations: ADJUSTL,
// ADJUSTR, LEN_TRIM, REPEAT and TRIM.
//
// Each case matches its arguments (check_special_generic for ADJUSTL,
// ADJUSTR and LEN_TRIM, get_actuals for REPEAT, check_transformational for
// TRIM), types the reference and, when STRING is constant, computes the
// value here over scalars and arrays of one-, two- and four-byte
// characters.  None of them looks at the final flag before folding: a
// trial folds as the final evaluation does.  A constant of length 0 or an
// array of no elements is marked constant without a stored value.
//
// Length words: a negative length word is never read as a length here;
// TRIM and REPEAT write -1 for a length not known at compile time.
//
// REPEAT refuses a result of 2^31 characters or more (4136), and does not
// fold a result whose buffer would exceed max_param_size bytes: the
// reference then stays valid, typed with the product as its length, and
// not constant.  LEN_TRIM reports a result beyond a one- or two-byte
// INTEGER kind (3936) and keeps the value (truncated in array elements).
#include "intrinsics/cases.h"

#include <cstring>

#include "core/alloc.h"
#include "core/parse_tree.h"
#include "core/settings.h"
#include "core/type_codes.h"
#include "core/type_spec.h"
#include "diagnostics/diagnostics.h"
#include "intrinsics/arg_checks.h"
#include "intrinsics/fold_support.h"
#include "intrinsics/folding.h"
#include "symbols/symbols.h"
#include "types/shape_store.h"
#include "types/sizes.h"
#include "types/value_store.h"
#include "zunf90.h"

namespace {

// Matched-argument slots.
enum : int32_t { STRING = 0, SECOND = 1 };  // SECOND: LEN_TRIM's KIND, REPEAT's NCOPIES

constexpr uint32_t BLANK = 32;
// The length word of a result whose length is not known at compile time.
constexpr uint32_t LENGTH_NOT_CONSTANT = uint32_t(int32_t(LEN_ASSUMED));
constexpr int64_t REPEAT_LIMIT = int64_t(1) << 31;  // characters

bool analysed(Inode reference) { return (tree_node(reference)->flags & NODE_FLAG_INTRINSIC_DONE) != 0; }

// The size of one character of the cdtype: 1, 2 or 4 bytes; 0 for a code
// that is no character code.
int64_t character_size(uint32_t cdtype)
{
    switch (cdtype) {
    case CD_CHARACTER:
    case CD_CHARACTER_24: return 1;
    case CD_JIS:
    case CD_UCS2: return 2;
    case CD_UCS4: return 4;
    default: return 0;
    }
}

uint32_t char_at(const unsigned char *text, int64_t k, int64_t size)
{
    if (size == 1) return text[k];
    if (size == 2) {
        uint16_t c;
        std::memcpy(&c, text + k * 2, 2);
        return c;
    }
    uint32_t c;
    std::memcpy(&c, text + k * 4, 4);
    return c;
}

void fill_blanks(unsigned char *at, int64_t count, int64_t size)
{
    for (int64_t k = 0; k < count; ++k) {
        if (size == 1) {
            at[k] = uint8_t(BLANK);
        } else if (size == 2) {
            const uint16_t b = uint16_t(BLANK);
            std::memcpy(at + k * 2, &b, 2);
        } else {
            const uint32_t b = BLANK;
            std::memcpy(at + k * 4, &b, 4);
        }
    }
}

// ADJUSTL (left 1) or ADJUSTR (left 0) of one element of `len`
// characters into `out`.
void adjust_element(const unsigned char *in, unsigned char *out, int64_t len, int64_t size, bool left)
{
    if (left) {
        int64_t c = 0;
        while (c < len && char_at(in, c, size) == BLANK) ++c;
        std::memcpy(out, in + c * size, size_t((len - c) * size));
        fill_blanks(out + (len - c) * size, c, size);
    } else {
        int64_t t = 0;
        while (t < len && char_at(in, len - 1 - t, size) == BLANK) ++t;
        fill_blanks(out, t, size);
        std::memcpy(out + t * size, in, size_t((len - t) * size));
    }
}

int32_t adjust(const Intrinsic_call &call, bool left)
{
    const Inode reference = call.reference;
    if (!check_special_generic(call.intrinsic, reference, call.final_flag, special_adjustl)) return 0;
    const Inode string = Inode(arg[STRING]);
    if (!fold_support::is_constant(string)) return 1;
    const int32_t len = int32_t(tree_node(string)->length);
    if (len < 0) return 1;  // a length not known here: nothing to fold
    const Tree_node *r = tree_node(reference);
    const int64_t n = r->shape == 0 ? 1 : nelts_from_shape(r->shape);
    fold_support::mark_constant(reference);
    if (len == 0 || n <= 0) return 1;
    const int64_t size = character_size(r->cdtype);
    if (size == 0) {
        semerr("P: Impossible");
        return fold_support::fold_failed(reference);
    }
    const int64_t element = int64_t(len) * size;
    auto *out = static_cast<unsigned char *>(malloc90(uint64_t(n * element)));
    const auto *in = static_cast<const unsigned char *>(get_valuep(string));
    store_valuep(reference, out);
    for (int64_t e = 0; e < n; ++e) adjust_element(in + e * element, out + e * element, len, size, left);
    return 1;
}

// The width in bytes of an element of LEN_TRIM's result.
int64_t result_width(uint32_t cdtype)
{
    switch (cdtype) {
    case CD_INTEGER8: return 8;
    case CD_INTEGER4: return 4;
    case CD_INTEGER2: return 2;
    default: return 1;
    }
}

bool small_integer(uint32_t cdtype) { return cdtype == CD_INTEGER1 || cdtype == CD_INTEGER2; }

// LEN_TRIM of a constant STRING, stored in the reference.
void fold_len_trim(Inode reference, Inode string)
{
    const Tree_node *s = tree_node(string);
    const uint32_t result = tree_node(reference)->cdtype;
    const int32_t len = int32_t(s->length);
    fold_support::mark_constant(reference);
    if (s->rank != 0 && s->shape != 0) {
        const int64_t n = nelts_from_shape(s->shape);
        if (n <= 0) return;
        const int64_t width = result_width(result);
        auto *out = static_cast<unsigned char *>(malloc90(uint64_t(n * width)));
        const auto *in = static_cast<const unsigned char *>(len > 0 ? get_valuep(string) : nullptr);
        const int64_t step = int64_t(len) * character_size(s->cdtype);
        for (int64_t e = 0; e < n; ++e) {
            const int32_t v = len > 0 ? len_trim(in + e * step, len, int32_t(s->cdtype)) : 0;
            if (!fold_support::fits_integer(v, result))
                display_error_message(MC_ERROR, 3936, int32_t(result), "LEN_TRIM");
            fold_support::put_integer(out + e * width, v, width);
        }
        store_valuep(reference, out);
        return;
    }
    const int32_t v = len > 0 ? len_trim(get_valuep(string), len, int32_t(s->cdtype)) : 0;
    if (!fold_support::fits_integer(v, result)) display_error_message(MC_ERROR, 3936, int32_t(result), "LEN_TRIM");
    store_iscalar(reference, v);
}

} // namespace

int32_t case_adjustl(const Intrinsic_call &call) { return adjust(call, true); }
int32_t case_adjustr(const Intrinsic_call &call) { return adjust(call, false); }

int32_t case_len_trim(const Intrinsic_call &call)
{
    const Inode reference = call.reference;
    if (!check_special_generic(call.intrinsic, reference, call.final_flag, special_len)) return 0;
    // The KIND= note comes before the fold's overflow, as LEN gives it.
    const bool has_kind = arg_present[SECOND] != 0;
    if (has_kind && !analysed(reference)) display_error_message(MC_EXTENSION_F2003, 4396, "KIND", "LEN_TRIM");
    const Inode string = Inode(arg[STRING]);
    if (fold_support::is_constant(string) && int32_t(tree_node(string)->length) >= 0)
        fold_len_trim(reference, string);
    if (has_kind) {
        const Tree_node *r = tree_node(reference);
        if (!fold_support::is_constant(reference) && small_integer(r->cdtype))
            display_error_message(MC_QUESTIONABLE, 4405, "LEN_TRIM");
    }
    return 1;
}

// REPEAT types its result itself: CHARACTER of STRING's cdtype and kind,
// scalar, of length the product or -1 when it is not known.  The shape
// word is left as it is.
int32_t case_repeat(const Intrinsic_call &call)
{
    const Inode reference = call.reference;
    if (!get_actuals(reference, 2, repeat_actuals, call.final_flag)) return 0;
    const Inode string = Inode(arg[STRING]);
    const Inode ncopies = Inode(arg[SECOND]);
    const Tree_node *s = tree_node(string);
    const Tree_node *c = tree_node(ncopies);
    if (s->type != DT_CHARACTER || s->rank != 0) {
        if (call.final_flag) display_error_message(MC_ERROR, 3959);
        return 0;
    }
    if (c->type != DT_INTEGER || c->rank != 0) {
        if (call.final_flag) display_error_message(MC_ERROR, 3960);
        return 0;
    }
    const bool copies_known = fold_support::is_constant(ncopies);
    const int64_t copies = copies_known ? get_iscalar(ncopies) : 0;
    if (copies_known && copies < 0) {
        display_error_message(MC_ERROR, 3909, "NCOPIES", call.intrinsic);
        return 0;
    }
    const int32_t len = int32_t(s->length);
    if (len < 0 || !copies_known) {
        SET_TYPE_INFO(reference, s->cdtype, DT_CHARACTER, s->kind, LENGTH_NOT_CONSTANT, 0);
        return 1;
    }
    int64_t product = len;
    if (!__ZUNf90_multiply_i64_by_i64(&product, copies)) {
        display_error_message(MC_ERROR, 4135, copies, len);
        return 0;
    }
    if (product >= REPEAT_LIMIT) {
        display_error_message(MC_ERROR, 4136, product);
        return 0;
    }
    SET_TYPE_INFO(reference, s->cdtype, DT_CHARACTER, s->kind, uint32_t(product), 0);
    if (!fold_support::is_constant(string)) return 1;
    const int64_t size = character_size(s->cdtype);
    // A result larger than a folded constant may be stays a valid,
    // typed reference computed when the program runs.
    if (product * size > max_param_size) return 1;
    fold_support::mark_constant(reference);
    if (product == 0) return 1;
    auto *out = static_cast<unsigned char *>(malloc90(uint64_t(product * size)));
    const auto *in = static_cast<const unsigned char *>(get_valuep(string));
    const int64_t piece = int64_t(len) * size;
    for (int64_t k = 0; k < copies; ++k) std::memcpy(out + k * piece, in, size_t(piece));
    store_valuep(reference, out);
    return 1;
}

// TRIM's value is a buffer of its own, so that STRING and the reference
// each own exactly one.
int32_t case_trim(const Intrinsic_call &call)
{
    const Inode reference = call.reference;
    if (!check_transformational(call.intrinsic, reference, call.final_flag, trim_interface)) return 0;
    tree_node(reference)->length = LENGTH_NOT_CONSTANT;
    const Inode string = Inode(arg[STRING]);
    if (!fold_support::is_constant(string)) return 1;
    const int32_t len = int32_t(tree_node(string)->length);
    if (len < 0) return 1;
    fold_support::mark_constant(reference);
    if (len == 0) {
        tree_node(reference)->length = 0;
        return 1;
    }
    const uint32_t cdtype = tree_node(reference)->cdtype;
    const int32_t kept = len_trim(get_valuep(string), len, int32_t(cdtype));
    tree_node(reference)->length = uint32_t(kept);
    // An all-blank STRING gives a constant of length 0, held without a
    // value as every constant of length 0 is.
    const int64_t bytes = int64_t(kept) * character_size(cdtype);
    if (bytes == 0) return 1;
    void *out = malloc90(uint64_t(bytes));
    std::memcpy(out, get_valuep(string), size_t(bytes));
    store_valuep(reference, out);
    return 1;
}
