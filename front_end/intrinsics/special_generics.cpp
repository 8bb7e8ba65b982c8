// The special descriptors of the elemental generic intrinsics that take
// more than one argument or a KIND argument, and their matcher: pairing the
// actuals with a descriptor's entries, checking each actual against its
// entry (type, length one, default kind, conformance, a constant KIND, the
// agreement of type and kind between the arguments), and typing the
// reference by the descriptor's result type and kind rule.
#include "intrinsics/arg_checks.h"

#include <cstring>

#include "core/generic_numbers.h"
#include "core/node_types.h"
#include "core/parse_tree.h"
#include "core/string_table.h"
#include "core/type_codes.h"
#include "core/type_spec.h"
#include "diagnostics/diagnostics.h"
#include "symbols/symbols.h"
#include "types/kinds.h"
#include "types/shape_store.h"
#include "types/type_descriptions.h"
#include "types/value_store.h"

namespace {

// Result kind rules of a descriptor (a positive rule is the kind itself).
constexpr int32_t KIND_RULE_DEFAULT = 0;
// A negative rule is a case for result_kind to decide, so it can't be mistaken for a kind. This
// one takes the kind of the argument that was recorded for agreement.
constexpr int32_t KIND_RULE_RECORDED = -1;
constexpr int32_t KIND_RULE_KIND_ELSE_DEFAULT = -2;
constexpr int32_t KIND_RULE_KIND_ELSE_RECORDED = -3;
// Without KIND, a COMPLEX argument hands on its own kind and any other argument gives the default
// kind of the result type.
constexpr int32_t KIND_RULE_KIND_ELSE_COMPLEX = -4;
constexpr int32_t KIND_RULE_DOUBLE_COMPLEX = -5;

// A descriptor's result type that takes the first argument's type word.
constexpr int32_t RESULT_AS_FIRST_ARGUMENT = -1;

constexpr int32_t OPT = SPECIAL_OPTIONAL;
// A KIND entry may be left out. Its constant flag sends the actual to take_kind_value, ahead of
// the agreement rule.
constexpr int32_t KIND_ARG = SPECIAL_OPTIONAL | SPECIAL_CONSTANT_KIND;
constexpr int32_t DFLT = SPECIAL_DEFAULT_KIND;
constexpr int32_t LEN1 = SPECIAL_LENGTH_ONE;

// N is deduced from the array, so the count in the descriptor can't drift from the number of
// entries. The descriptor keeps only a pointer to them, so the array must live as long as the
// descriptor.
template <int32_t N>
constexpr Special_descriptor describe(int32_t result_type, int32_t kind_rule, const Special_argument (&entries)[N])
{
    return {result_type, kind_rule, N, 0, entries};
}

// A 1 in the fourth place of an entry frees that argument from the agreement rule: it is neither
// compared with the recorded type and kind nor recorded itself.
const Special_argument char_args[] = {{"I", ATC_INTEGER, 0, 0, 0}, {"KIND", ATC_INTEGER, KIND_ARG, 0, 0}};
const Special_argument adjustl_arg[] = {{"STRING", ATC_CHARACTER, 0, 0, 0}};
const Special_argument aimag_arg[] = {{"Z", ATC_COMPLEX, 0, 0, 0}};
const Special_argument aint_args[] = {{"A", ATC_REAL, 0, 0, 0}, {"KIND", ATC_INTEGER, KIND_ARG, 0, 0}};
const Special_argument nint_args[] = {{"A", ATC_REAL, 0, 0, 0}, {"KIND", ATC_INTEGER, KIND_ARG, 0, 0}};
const Special_argument bge_args[] = {{"I", ATC_INTEGER, 0, 1, 0}, {"J", ATC_INTEGER, 0, 1, 0}};
// X is recorded and Y is exempt, so an INTEGER X goes with a REAL Y.
const Special_argument cmplx_args[] = {{"X", ATC_NUMERIC, 0, 0, 0},
                                       {"Y", ATC_INTEGER_OR_REAL, OPT, 1, 0},
                                       {"KIND", ATC_INTEGER, KIND_ARG, 0, 0}};
const Special_argument cmplx_args2[] = {{"X", ATC_COMPLEX, 0, 0, 0}, {"KIND", ATC_INTEGER, KIND_ARG, 0, 0}};
const Special_argument dcmplx_args[] = {{"X", ATC_NUMERIC, 0, 0, 0}, {"Y", ATC_INTEGER_OR_REAL, OPT, 1, 0}};
// Each argument must have the default REAL kind, which is tested apart from the agreement between
// the two.
const Special_argument dprod_args[] = {{"X", ATC_REAL, DFLT, 0, 0}, {"Y", ATC_REAL, DFLT, 0, 0}};
const Special_argument dshift_args[] = {
    {"I", ATC_INTEGER, 0, 0, 0}, {"J", ATC_INTEGER, 0, 1, 0}, {"SHIFT", ATC_INTEGER, 0, 1, 0}};
// Y is compared with X here, so REAL(4) with REAL(8) is refused with message 4320.
const Special_argument hypot_args[] = {{"X", ATC_REAL, 0, 0, 0}, {"Y", ATC_REAL, 0, 0, 0}};
// The 1 on this KIND entry changes nothing, since a KIND entry returns before the agreement field
// is read.
const Special_argument iachar_args[] = {{"C", ATC_CHARACTER, LEN1, 0, 0}, {"KIND", ATC_INTEGER, KIND_ARG, 1, 0}};
const Special_argument ichar_args[] = {{"C", ATC_CHARACTER, LEN1, 0, 0}, {"KIND", ATC_INTEGER, KIND_ARG, 1, 0}};
const Special_argument iand_args[] = {{"I", ATC_INTEGER, 0, 0, 0}, {"J", ATC_INTEGER, 0, 1, 0}};
const Special_argument ibclr_args[] = {{"I", ATC_INTEGER, 0, 0, 0}, {"POS", ATC_INTEGER, 0, 1, 0}};
const Special_argument ibits_args[] = {
    {"I", ATC_INTEGER, 0, 0, 0}, {"POS", ATC_INTEGER, 0, 1, 0}, {"LEN", ATC_INTEGER, 0, 1, 0}};
// SUBSTRING must have the kind of STRING. BACK is exempt, so its LOGICAL type doesn't replace what
// STRING recorded.
const Special_argument index_args[] = {{"STRING", ATC_CHARACTER, 0, 0, 0},
                                       {"SUBSTRING", ATC_CHARACTER, 0, 0, 0},
                                       {"BACK", ATC_LOGICAL, OPT, 1, 0},
                                       {"KIND", ATC_INTEGER, KIND_ARG, 1, 0}};
const Special_argument scan_args[] = {{"STRING", ATC_CHARACTER, 0, 0, 0},
                                      {"SET", ATC_CHARACTER, 0, 0, 0},
                                      {"BACK", ATC_LOGICAL, OPT, 1, 0},
                                      {"KIND", ATC_INTEGER, KIND_ARG, 1, 0}};
const Special_argument int_args[] = {{"A", ATC_NUMERIC, 0, 0, 0}, {"KIND", ATC_INTEGER, KIND_ARG, 0, 0}};
const Special_argument ishft_args[] = {{"I", ATC_INTEGER, 0, 0, 0}, {"SHIFT", ATC_INTEGER, 0, 1, 0}};
const Special_argument ishftc_args[] = {
    {"I", ATC_INTEGER, 0, 0, 0}, {"SHIFT", ATC_INTEGER, 0, 1, 0}, {"SIZE", ATC_INTEGER, OPT, 1, 0}};
const Special_argument leadz_args[] = {{"I", ATC_INTEGER, 0, 0, 0}};
const Special_argument len_args[] = {{"STRING", ATC_CHARACTER, 0, 0, 0}, {"KIND", ATC_INTEGER, KIND_ARG, 0, 0}};
const Special_argument string_compare_args[] = {{"STRING_A", ATC_CHARACTER, 0, 0, 0},
                                                {"STRING_B", ATC_CHARACTER, 0, 0, 0}};
const Special_argument logical_args[] = {{"L", ATC_LOGICAL, 0, 0, 0}, {"KIND", ATC_INTEGER, KIND_ARG, 0, 0}};
// TSOURCE is recorded and FSOURCE must match it. MASK has to stay exempt: a LOGICAL entry that
// isn't would overwrite the recorded kind, which is the kind of the result.
const Special_argument merge_args[] = {
    {"TSOURCE", ATC_ANY, 0, 0, 0}, {"FSOURCE", ATC_ANY, 0, 0, 0}, {"MASK", ATC_LOGICAL, 0, 1, 0}};
const Special_argument merge_bits_args[] = {
    {"I", ATC_INTEGER, 0, 0, 0}, {"J", ATC_INTEGER, 0, 1, 0}, {"MASK", ATC_INTEGER, 0, 1, 0}};
// S may have another kind than X; the result follows X, the only argument recorded.
const Special_argument nearest_args[] = {{"X", ATC_REAL, 0, 0, 0}, {"S", ATC_REAL, 0, 1, 0}};
const Special_argument real_args[] = {{"A", ATC_NUMERIC, 0, 0, 0}, {"KIND", ATC_INTEGER, KIND_ARG, 0, 0}};
const Special_argument scale_args[] = {{"X", ATC_REAL, 0, 0, 0}, {"I", ATC_INTEGER, 0, 1, 0}};
const Special_argument set_exponent_args[] = {{"X", ATC_REAL, 0, 0, 0}, {"I", ATC_INTEGER, 0, 1, 0}};
const Special_argument storage_size_args[] = {{"A", ATC_ANY, 0, 0, 0}, {"KIND", ATC_INTEGER, KIND_ARG, 0, 0}};

}  // namespace

const Special_descriptor special_achar = describe(DT_CHARACTER, KIND_RULE_KIND_ELSE_DEFAULT, char_args);
const Special_descriptor special_char = describe(DT_CHARACTER, KIND_RULE_KIND_ELSE_DEFAULT, char_args);
const Special_descriptor special_adjustl = describe(DT_CHARACTER, KIND_RULE_RECORDED, adjustl_arg);
// The recorded kind is that of the COMPLEX argument, so COMPLEX(8) gives REAL(8).
const Special_descriptor special_aimag = describe(DT_REAL, KIND_RULE_RECORDED, aimag_arg);
const Special_descriptor special_aint = describe(DT_REAL, KIND_RULE_KIND_ELSE_RECORDED, aint_args);
const Special_descriptor special_nint = describe(DT_INTEGER, KIND_RULE_KIND_ELSE_DEFAULT, nint_args);
const Special_descriptor special_bge = describe(DT_LOGICAL, KIND_RULE_DEFAULT, bge_args);
const Special_descriptor special_cmplx = describe(DT_COMPLEX, KIND_RULE_KIND_ELSE_DEFAULT, cmplx_args);
const Special_descriptor special_cmplx2 = describe(DT_COMPLEX, KIND_RULE_KIND_ELSE_DEFAULT, cmplx_args2);
const Special_descriptor special_dcmplx = describe(DT_COMPLEX, KIND_RULE_DOUBLE_COMPLEX, dcmplx_args);
// The kind is worked out while the type is still DT_DOUBLE; the type word is changed to DT_REAL
// only afterwards.
const Special_descriptor special_dprod = describe(DT_DOUBLE, KIND_RULE_DEFAULT, dprod_args);
const Special_descriptor special_dshift = describe(DT_INTEGER, KIND_RULE_RECORDED, dshift_args);
const Special_descriptor special_hypot = describe(DT_REAL, KIND_RULE_RECORDED, hypot_args);
const Special_descriptor special_iachar = describe(DT_INTEGER, KIND_RULE_KIND_ELSE_DEFAULT, iachar_args);
const Special_descriptor special_ichar = describe(DT_INTEGER, KIND_RULE_KIND_ELSE_DEFAULT, ichar_args);
const Special_descriptor special_iand = describe(DT_INTEGER, KIND_RULE_RECORDED, iand_args);
const Special_descriptor special_ibclr = describe(DT_INTEGER, KIND_RULE_RECORDED, ibclr_args);
const Special_descriptor special_ibits = describe(DT_INTEGER, KIND_RULE_RECORDED, ibits_args);
const Special_descriptor special_index = describe(DT_INTEGER, KIND_RULE_KIND_ELSE_DEFAULT, index_args);
const Special_descriptor special_scan = describe(DT_INTEGER, KIND_RULE_KIND_ELSE_DEFAULT, scan_args);
const Special_descriptor special_int = describe(DT_INTEGER, KIND_RULE_KIND_ELSE_DEFAULT, int_args);
const Special_descriptor special_ishft = describe(DT_INTEGER, KIND_RULE_RECORDED, ishft_args);
const Special_descriptor special_ishftc = describe(DT_INTEGER, KIND_RULE_RECORDED, ishftc_args);
const Special_descriptor special_leadz = describe(DT_INTEGER, KIND_RULE_DEFAULT, leadz_args);
const Special_descriptor special_len = describe(DT_INTEGER, KIND_RULE_KIND_ELSE_DEFAULT, len_args);
const Special_descriptor special_string_compare = describe(DT_LOGICAL, KIND_RULE_DEFAULT, string_compare_args);
const Special_descriptor special_logical = describe(DT_LOGICAL, KIND_RULE_KIND_ELSE_DEFAULT, logical_args);
const Special_descriptor special_maskl = describe(DT_INTEGER, KIND_RULE_KIND_ELSE_DEFAULT, char_args);
// The result type isn't known until the reference is matched. The kind rule must therefore be one
// that doesn't ask for the default kind of the result type, because result_kind is handed the
// marker -1.
const Special_descriptor special_merge = describe(RESULT_AS_FIRST_ARGUMENT, KIND_RULE_RECORDED, merge_args);
const Special_descriptor special_merge_bits = describe(DT_INTEGER, KIND_RULE_RECORDED, merge_bits_args);
const Special_descriptor special_nearest = describe(DT_REAL, KIND_RULE_RECORDED, nearest_args);
// With no KIND, COMPLEX(8) gives REAL(8), while INTEGER(8) gives the default REAL kind.
const Special_descriptor special_real = describe(DT_REAL, KIND_RULE_KIND_ELSE_COMPLEX, real_args);
const Special_descriptor special_scale = describe(DT_REAL, KIND_RULE_RECORDED, scale_args);
const Special_descriptor special_set_exponent = describe(DT_REAL, KIND_RULE_RECORDED, set_exponent_args);
const Special_descriptor special_storage_size = describe(DT_INTEGER, KIND_RULE_KIND_ELSE_DEFAULT, storage_size_args);
// Written out by hand because describe needs an array, and an array can't have zero elements.
const Special_descriptor special_command_argument_count = {DT_INTEGER, KIND_RULE_DEFAULT, 0, 0, nullptr};

namespace {

// The type class and kind of an actual as the agreement rule compares
// them: from its cdtype, or, when it has none or is of derived type, from
// its type and kind words (a kind word naming a constant INTEGER scalar
// expression read as that value).  DOUBLE PRECISION is of class REAL and
// a BOZ literal of class INTEGER, as the entries' type codes read them.
void class_and_kind(Inode actual, int32_t *type_class, int32_t *kind)
{
    const Tree_node *p = tree_node(actual);
    uint32_t code = p->cdtype;
    // The cdtype is used only if it lies inside the table and its entry has both a type and a
    // kind; otherwise the node's own words decide.
    if (code != 0 && !is_derived_type_code(code) && code < CDTYPE_CODES && cdtype_info[code].dtype != 0 &&
        cdtype_info[code].kind != 0) {
        *type_class = find_dtype(code);
        *kind = find_kind(code);
        return;
    }
    uint32_t type = p->type;
    if (type == DT_DOUBLE) type = DT_REAL;
    if (type == DT_BOZ) type = DT_INTEGER;
    *type_class = int32_t(type);
    // An expression that isn't a constant INTEGER scalar stays as its raw word. Two such arguments
    // then agree only when their kind words are equal.
    int32_t word = int32_t(p->kind);
    if (kind_is_expression(word)) {
        Inode e = expression_of(word);
        const Tree_node *k = tree_node(e);
        if ((k->flags & NODE_FLAG_CONSTANT) && k->rank == 0 && is_integer_cdtype(k->cdtype))
            word = int32_t(get_iscalar(e));
    }
    *kind = word;
}

// 1 when the type code accepts the type class.
bool type_code_accepts(int32_t code, int32_t type_class)
{
    // A code for a single type has the same value as the type class it stands for, so equality is
    // enough; the wider codes are spelled out below.
    if (code == type_class || code == ATC_ANY) return true;
    if (code == ATC_NUMERIC)
        return type_class == DT_INTEGER || type_class == DT_REAL || type_class == DT_COMPLEX;
    if (code == ATC_INTEGER_OR_REAL) return type_class == DT_INTEGER || type_class == DT_REAL;
    return false;
}

void report_wrong_type(Inode actual, const Special_argument &entry, Symbol *intrinsic)
{
    const char *got = describe_type_and_kind_of_node(actual);
    switch (entry.type_code) {
    case ATC_INTEGER_OR_REAL:
        display_error_message(MC_ERROR, 4316, entry.keyword, got, intrinsic->name);
        break;
    case ATC_NUMERIC: display_error_message(MC_ERROR, 4317, entry.keyword, got, intrinsic->name); break;
    case ATC_INTEGER: display_error_message(MC_ERROR, 4318, entry.keyword, got, intrinsic->name); break;
    // Codes for one type other than INTEGER end here, and the message names that type in its
    // default kind. ATC_ANY can't arrive, since it accepts every class.
    default:
        display_error_message(MC_ERROR, 4319, entry.keyword, got,
                              cdtype_name(resolve_kind(uint32_t(entry.type_code), 0)), intrinsic->name);
        break;
    }
}

// The checks of a KIND entry's actual; 1 with *kind_value set, else 0.
int32_t take_kind_value(Inode actual, int32_t *kind_value, Symbol *intrinsic, int32_t final_flag)
{
    const Tree_node *p = tree_node(actual);
    if (p->rank != 0 || p->shape != 0) {
        if (final_flag) display_error_message(MC_ERROR, 3886, intrinsic->name);
        return 0;
    }
    // The constant test has to come before get_iscalar, which is asked for a value only once the
    // node is known to be a constant scalar.
    if ((p->flags & NODE_FLAG_CONSTANT) == 0) {
        if (final_flag) display_error_message(MC_ERROR, 3887, intrinsic->name);
        return 0;
    }
    int64_t v = get_iscalar(actual);
    // The value must survive a round trip through 32 bits. For example, 4294967300 would be cut to
    // 4, differs from it, and is refused rather than taken as kind 4.
    if (v != int64_t(int32_t(v))) {
        if (final_flag) display_error_message(MC_ERROR, 4042, v);
        return 0;
    }
    *kind_value = int32_t(v);
    return 1;
}

}  // namespace

// Returns 1 when the actual fits and 0 when it doesn't; the messages issued here need final_flag,
// so a zero flag allows a trial match. The shape and recorded values build up over the calls for
// one reference, so the caller must start them empty and make the calls in entry order. After a 0
// they may be partly updated and should be dropped.
int32_t check_special_argument(int32_t position, Inode actual, Shapeptr *shape, int32_t *kind_value,
                               int32_t *recorded_type, int32_t *recorded_kind, Special_argument entry,
                               Symbol *intrinsic, int32_t final_flag)
{
    const Tree_node *p = tree_node(actual);
    if (p->flags & NODE_FLAG_PROCEDURE) {
        if (final_flag) display_error_message(MC_ERROR, 3874, entry.keyword, intrinsic);
        return 0;
    }
    if (is_null_actual(actual)) {
        // The LEN word of an intrinsic's symbol holds its generic number. LEN and STORAGE_SIZE let
        // a null actual go on to the checks below; every other intrinsic refuses it here.
        int32_t generic = intrinsic->len;
        if (generic == GENERIC_LEN) {
            // LEN of a disassociated pointer is an extension, not an error.
            if (final_flag) display_error_message(MC_EXTENSION_F2003, 3875, entry.keyword, intrinsic);
        } else if (generic != GENERIC_STORAGE_SIZE) {
            if (final_flag)
                display_error_message(MC_ERROR, (p->flags & NODE_FLAG_POINTER) ? 3875 : 3876, entry.keyword,
                                      intrinsic);
            return 0;
        }
    }

    int32_t type_class = 0, kind = -1;
    class_and_kind(actual, &type_class, &kind);
    bool kind_entry = (entry.flags & SPECIAL_CONSTANT_KIND) != 0;
    // A BOZ literal counts as class INTEGER, so after this extension message it still passes the
    // type check and its value is used.
    if (kind_entry && p->type == DT_BOZ && final_flag)
        display_error_message(MC_EXTENSION_ZUN, 4803, "KIND", intrinsic->name);
    if (!type_code_accepts(entry.type_code, type_class)) {
        if (final_flag) report_wrong_type(actual, entry, intrinsic);
        return 0;
    }
    // A length word below zero (not known, or an expression) passes.
    if ((entry.flags & SPECIAL_LENGTH_ONE) && int32_t(p->length) >= 2) {
        if (final_flag) display_error_message(MC_ERROR, 3884, position, intrinsic->name);
        return 0;
    }
    // The node's cdtype itself is compared with the default of the type, so an actual without a
    // cdtype doesn't pass even if its kind word looks right.
    if ((entry.flags & SPECIAL_DEFAULT_KIND) && p->cdtype != resolve_kind(uint32_t(type_class), 0)) {
        if (final_flag) display_error_message(MC_ERROR, 3885, position, intrinsic->name);
        return 0;
    }
    // The first array sets the shape and later arrays must conform to it. A scalar has shape 0 and
    // fits any shape: with arrays of extents 3 and 4 and a scalar, only the second array fails.
    if (p->shape != 0) {
        if (*shape == 0) *shape = p->shape;
        else if (neqshape(*shape, p->shape, final_flag)) return 0;
    }
    // Leaving here keeps the type and kind of the KIND argument out of the recorded pair, which
    // describes data arguments.
    if (kind_entry) return take_kind_value(actual, kind_value, intrinsic, final_flag);
    if (entry.kind_agreement == 1) return 1;

    // A LOGICAL entry (a MASK, say) is recorded anew rather than compared.
    if (entry.type_code == ATC_LOGICAL || *recorded_type == 0) {
        *recorded_type = type_class;
        *recorded_kind = kind;
        return 1;
    }
    // Class and kind must both match: INTEGER(4) after INTEGER(8) is refused just as REAL after
    // INTEGER is.
    if (type_class != *recorded_type || kind != *recorded_kind) {
        if (final_flag)
            display_error_message(MC_ERROR, 4320, entry.keyword, position, describe_type_and_kind_of_node(actual),
                                  describe_type_kind(uint32_t(*recorded_type), *recorded_kind, 0),
                                  intrinsic->name);
        return 0;
    }
    return 1;
}

namespace {

// What the arguments of one reference gave so far.
struct Gathered {
    Shapeptr shape = 0;
    // Below zero means that no KIND was given; result_kind tests for this.
    int32_t kind_value = -1;
    // Zero means nothing is recorded yet, so the next argument subject to agreement sets the pair
    // instead of being compared.
    int32_t recorded_type = 0;
    int32_t recorded_kind = -1;
    // Kept apart from the length because 0 is a possible CHARACTER length and can't serve as a
    // mark for "none seen".
    bool has_length = false;
    uint32_t length = 0;
};

// Reads the actual from the shared arg table, so arg[index] must be set before the call. Messages
// count positions from 1, hence index + 1.
int32_t check_entry(int32_t index, Gathered &g, const Special_descriptor &d, Symbol *intrinsic, int32_t final_flag)
{
    return check_special_argument(index + 1, Inode(arg[index]), &g.shape, &g.kind_value, &g.recorded_type,
                                  &g.recorded_kind, d.entries[index], intrinsic, final_flag);
}

void note_length(Gathered &g, Inode value)
{
    const Tree_node *p = tree_node(value);
    if (p->type != DT_CHARACTER) return;
    // A later CHARACTER argument replaces the length of an earlier one.
    g.has_length = true;
    g.length = p->length;
}

// Matches the keyword arguments from `actual` on to the entries; 1, or 0
// after the message.
int32_t match_keywords(Inode actual, Gathered &g, const Special_descriptor &d, Symbol *intrinsic,
                       int32_t final_flag)
{
    for (; actual != 0; actual = NEXT(actual)) {
        // A keyword node has the keyword name as its first daughter, and the value is that leaf's
        // next sibling.
        Inode leaf = Inode(DOWN(actual));
        Stringptr keyword = SYMPTR(leaf);
        const char *text = strptr_to_charp(keyword);
        int32_t j = 0;
        while (j < d.count && std::strcmp(d.entries[j].keyword, text) != 0) ++j;
        if (j == d.count) {
            if (final_flag) display_error_message(MC_ERROR, 3612, keyword, intrinsic->name);
            return 0;
        }
        // Slots filled by position are already marked, so this catches both a repeated keyword and
        // one that names a positional argument, as in IAND(1, I=2).
        if (arg_present[j]) {
            if (final_flag) display_error_message(MC_ERROR, 3891, keyword, intrinsic);
            return 0;
        }
        Inode value = NEXT(leaf);
        // The value is only stored here. The caller checks it once all keywords are placed, so
        // that agreement doesn't depend on the order in which they were written.
        arg[j] = int32_t(value);
        arg_present[j] = 1;
        note_length(g, value);
    }
    return 1;
}

// The result kind by the descriptor's rule.
int32_t result_kind(const Special_descriptor &d, int32_t result_type, const Gathered &g)
{
    // Kind 0 asks resolve_kind for the default cdtype of the type, and find_kind turns that into
    // the kind number.
    auto default_kind = [result_type] { return find_kind(resolve_kind(uint32_t(result_type), 0)); };
    bool kind_given = g.kind_value >= 0;
    switch (d.kind_rule) {
    case KIND_RULE_DEFAULT: return default_kind();
    case KIND_RULE_DOUBLE_COMPLEX: return find_kind(uint32_t(default_dcomplex));
    case KIND_RULE_KIND_ELSE_COMPLEX:
        if (kind_given) return g.kind_value;
        return g.recorded_type == DT_COMPLEX ? g.recorded_kind : default_kind();
    case KIND_RULE_KIND_ELSE_RECORDED: return kind_given ? g.kind_value : g.recorded_kind;
    case KIND_RULE_KIND_ELSE_DEFAULT: return kind_given ? g.kind_value : default_kind();
    case KIND_RULE_RECORDED: return g.recorded_kind;
    // A positive rule is itself the result kind.
    default: return d.kind_rule;
    }
}

// A range test that relies on the numbering of the DT codes: any code placed between these two
// becomes subject to check_kind.
bool intrinsic_type(int32_t type) { return type >= int32_t(DT_INTEGER) && type <= int32_t(DT_COMPLEX); }

}  // namespace

// Positional actuals are placed and checked one by one, then keywords are matched and checked,
// then missing arguments are looked for, and last the reference is typed. Returns 1 with the node
// typed, or 0 with it untouched. The matched actuals are left in arg and arg_present for later
// use.
int32_t check_special_generic(Symbol *intrinsic, Inode reference, int32_t final_flag,
                              Special_descriptor descriptor)
{
    const Special_descriptor &d = descriptor;
    int32_t n = d.count;
    // The slots are shared arrays of fixed size, so a larger count would write past their end.
    if (n < 0 || n > matched_argument_slots) semerr("P: Bad special descriptor count $I", n);
    // Only the marks are cleared. An entry of arg may still hold a node from an earlier reference,
    // so test arg_present before reading it.
    for (int32_t i = 0; i < n; ++i) arg_present[i] = 0;
    Gathered g;

    // The first daughter of the reference is the intrinsic's name; the actuals are its siblings.
    Inode actual = NEXT(Inode(DOWN(reference)));
    int32_t matched = 0;
    for (; actual != 0 && tree_node(actual)->ntype != N_KEYWORD_ARGUMENT; actual = NEXT(actual)) {
        if (matched == n) {
            if (final_flag) display_error_message(MC_ERROR, 3871, intrinsic);
            return 0;
        }
        arg[matched] = int32_t(actual);
        if (!check_entry(matched, g, d, intrinsic, final_flag)) return 0;
        note_length(g, actual);
        // Marked only after the check has passed, so a refused actual isn't marked as present.
        arg_present[matched] = 1;
        ++matched;
    }

    // Without keywords the arguments fill the entries from the front, so only the entries from
    // matched on can be missing.
    if (actual == 0) {
        for (int32_t j = matched; j < n; ++j) {
            if (d.entries[j].flags & SPECIAL_OPTIONAL) continue;
            if (final_flag) display_error_message(MC_ERROR, 3890, intrinsic->name);
            return 0;
        }
    } else {
        // With every entry already filled by position, a further keyword argument is reported as
        // one argument too many, not as a duplicate.
        if (matched == n) {
            if (final_flag) display_error_message(MC_ERROR, 3871, intrinsic);
            return 0;
        }
        if (!match_keywords(actual, g, d, intrinsic, final_flag)) return 0;
        // Keyword arguments are checked in entry order, not source order.
        for (int32_t j = matched; j < n; ++j)
            if (arg_present[j] && !check_entry(j, g, d, intrinsic, final_flag)) return 0;
        for (int32_t j = 0; j < n; ++j) {
            if (arg_present[j] || (d.entries[j].flags & SPECIAL_OPTIONAL)) continue;
            if (final_flag) display_error_message(MC_ERROR, 3892, d.entries[j].keyword, intrinsic);
            return 0;
        }
    }

    // The kind must be found from the descriptor's type before DT_DOUBLE becomes DT_REAL below; in
    // the other order DPROD would get the default REAL kind.
    int32_t kind = result_kind(d, d.result_type, g);
    int32_t type = d.result_type;
    if (type == RESULT_AS_FIRST_ARGUMENT) {
        if (n == 0 || !arg_present[0]) semerr("P: Special descriptor without a first argument");
        const Tree_node *first = tree_node(Inode(arg[0]));
        type = int32_t(first->type);
        // An unlimited polymorphic type word without the polymorphic flag can't give the result
        // its type. The message gets the symbol only when the actual is a leaf that names one,
        // which a negative down word shows.
        if (first->type == DT_CLASS_STAR && (first->flags & NODE_FLAG_POLYMORPHIC) == 0) {
            if (final_flag) {
                Symptr named = first->down < 0 ? SYMPTR(Inode(arg[0])) : 0;
                display_error_message(MC_ERROR, 5518, d.entries[0].keyword, 1, strptr_to_charp(intrinsic->name),
                                      named);
            }
            return 0;
        }
    }
    // The result node is typed in the same classes that the agreement rule uses, with the kind
    // carrying the precision.
    if (type == int32_t(DT_DOUBLE)) type = DT_REAL;
    if (type == int32_t(DT_BOZ)) type = DT_INTEGER;
    if (intrinsic_type(type) && !check_kind(type, kind)) return 0;

    // The node is first written here, after the last refusal, so a failed trial leaves its earlier
    // typing as it was.
    Tree_node *r = tree_node(reference);
    r->cdtype = resolve_kind(uint32_t(type), kind);
    r->type = uint32_t(type);
    r->kind = uint32_t(kind);
    // A CHARACTER result takes the length of a CHARACTER argument, as in ADJUSTL. CHAR and ACHAR
    // have no such argument and get length 1; results of other types get 0.
    r->length = type == int32_t(DT_CHARACTER) ? (g.has_length ? g.length : 1u) : 0u;
    r->rank = uint32_t(rank_from_shape(g.shape));
    // A scalar result clears a shape left from an earlier typing, so that
    // the rank and the shape written always agree.
    r->shape = g.shape;
    return 1;
}
