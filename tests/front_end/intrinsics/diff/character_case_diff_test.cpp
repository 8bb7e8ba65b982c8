// The character functions of kind 1 as references through the intrinsic
// entry against gfortran 12's own constant folding
// (character_case_golden.inc, written by
// front_end/tools/make_character_case_golden.py): ACHAR, CHAR, IACHAR,
// ICHAR, INDEX, SCAN, VERIFY, LEN, LGE, LGT, LLE, LLT and NEW_LINE, each
// row a reference in a constant expression with the final flag.  A value
// gfortran folds must be folded to the same value; a case gfortran refuses
// must be an error here.  Every other outcome is a deliberate difference,
// a row of the difference table with its reason and the message given in
// place of gfortran's value.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "constant_fold_driver.h"
#include "expr/expr.h"
#include "fold_row_diff.h"
#include "intrinsic_reference.h"
#include "intrinsics/arg_checks.h"

using namespace fold_driver;

namespace {

constexpr int REFUSED = 6;

struct Golden_case {
    const char *name;
    const char32_t *string;  // STRING, C, STRING_A or A
    int string_length;
    const char32_t *other;  // SUBSTRING, SET or STRING_B
    int other_length;
    int back;         // -1 absent
    int result_kind;  // INTEGER kind of the result (4 without KIND=), 0 for CHARACTER and LOGICAL
    int64_t i;        // I of CHAR and ACHAR, the length of LEN's string
    int diagnostic;   // 0, or 6 refused
    int64_t value;
};
const Golden_case golden[] = {
#include "character_case_golden.inc"
};

Inode chars(const char32_t *text, int length)
{
    std::vector<unsigned char> b(static_cast<size_t>(length));
    for (int k = 0; k < length; ++k) b[size_t(k)] = uint8_t(text[k]);
    return intrinsic_reference::with_kind(char_scalar(CD_CHARACTER, b.data(), uint32_t(length), 1));
}

bool named(const Golden_case &c, const char *name) { return std::strcmp(c.name, name) == 0; }

bool is_search(const Golden_case &c) { return named(c, "INDEX") || named(c, "SCAN") || named(c, "VERIFY"); }

// The reference of a row: its arguments as the row writes them, KIND=
// only where the row's result kind is not the default.
Inode build(const Golden_case &c)
{
    using intrinsic_reference::reference;
    const Inode kind = c.result_kind != 4 && c.result_kind != 0 ? int_scalar(CD_INTEGER4, c.result_kind) : 0;
    if (named(c, "CHAR") || named(c, "ACHAR"))
        return reference(c.name, {int_scalar(CD_INTEGER4, c.i), {"KIND", int_scalar(CD_INTEGER4, 1)}});
    if (named(c, "LEN")) {
        const Inode s = intrinsic_reference::with_kind(text_scalar(std::string(size_t(c.i), 'a')));
        return kind ? reference("LEN", {s, {"KIND", kind}}) : reference("LEN", {s});
    }
    const Inode s = chars(c.string, c.string_length);
    if (named(c, "NEW_LINE")) return reference("NEW_LINE", {s});
    if (named(c, "ICHAR") || named(c, "IACHAR")) return kind ? reference(c.name, {s, {"KIND", kind}}) : reference(c.name, {s});
    const Inode o = chars(c.other, c.other_length);
    if (!is_search(c)) return reference(c.name, {s, o});
    const Inode back = c.back < 0 ? 0 : intrinsic_reference::with_kind(int_scalar(CD_LOGICAL4, c.back));
    if (back && kind) return reference(c.name, {s, o, {"BACK", back}, {"KIND", kind}});
    if (back) return reference(c.name, {s, o, {"BACK", back}});
    if (kind) return reference(c.name, {s, o, {"KIND", kind}});
    return reference(c.name, {s, o});
}

// What this system makes of a row: an error (the number of its last error
// message), and the folded value when the reference is valid.
struct Outcome {
    bool error;
    int message;
    bool valid;
    int64_t value;
};

Outcome evaluate_row(const Golden_case &c)
{
    messages().clear();
    const Inode ref = build(c);
    const int32_t result = intrinsic_reference::evaluate(ref, EXPR_CONSTANT, 1);
    Outcome o{fold_row_diff::in_error(result), 0, result == 1, 0};
    for (const Message &m : messages())
        if (m.msg_class == MC_ERROR) o.message = m.number;
    if (!o.valid) return o;
    const Tree_node *r = tree_node(ref);
    EXPECT_TRUE(r->flags & NODE_FLAG_CONSTANT) << c.name;
    if (!(r->flags & NODE_FLAG_CONSTANT)) return o;
    if (r->type == DT_CHARACTER) {
        EXPECT_EQ(r->length, 1u) << c.name;
        o.value = *static_cast<const unsigned char *>(get_valuep(ref));
    } else {
        o.value = get_iscalar(ref);
    }
    return o;
}

std::string describe(const Golden_case &c)
{
    std::string s = std::string(c.name) + " '";
    for (int k = 0; k < c.string_length && k < 12; ++k) s += c.string[k] < 0x7F ? char(c.string[k]) : '?';
    if (c.string_length > 12) s += "...(" + std::to_string(c.string_length) + ")";
    s += "' '";
    for (int k = 0; k < c.other_length; ++k) s += c.other[k] < 0x7F ? char(c.other[k]) : '?';
    return s + "' back " + std::to_string(c.back) + " result kind " + std::to_string(c.result_kind) + " i " +
           std::to_string(c.i);
}

// The largest value of an INTEGER kind.
int64_t largest(int kind) { return kind == 1 ? 127 : kind == 2 ? 32767 : INT32_MAX; }

// Where this system deliberately answers otherwise than gfortran: the
// rows, the message given, whether the reference stays valid with its
// value, why, and how many rows of the table do so.
struct Difference {
    const char *what;
    std::function<bool(const Golden_case &)> applies;
    int message;
    bool value_kept;
    const char *reason;
    int count;
};
const std::vector<Difference> differences = {
    {"ICHAR and IACHAR of a code beyond a small result kind",
     [](const Golden_case &c) {
         return (named(c, "ICHAR") || named(c, "IACHAR")) && (c.result_kind == 1 || c.result_kind == 2) &&
                c.string_length == 1 && int64_t(c.string[0]) > largest(c.result_kind);
     },
     3936, false, "the code does not fit the result kind; gfortran wraps it silently (ICHAR(CHAR(200), KIND=1) is -56)", 6},
    {"SCAN and VERIFY of position 200 in an INTEGER(1) result",
     [](const Golden_case &c) {
         return (named(c, "SCAN") || named(c, "VERIFY")) && c.result_kind == 1 && c.string_length == 200 &&
                c.string[199] == U'X' && c.string[0] != U'X';
     },
     3936, false,
     "the position does not fit the result kind; gfortran wraps SCAN's to -56 and keeps VERIFY's 200 in an "
     "INTEGER(1) (it refuses INDEX's, as this system does)", 2},
    {"LEN beyond a small result kind",
     [](const Golden_case &c) {
         return named(c, "LEN") && (c.result_kind == 1 || c.result_kind == 2) && c.i > largest(c.result_kind);
     },
     3936, true,
     "the length is reported as an overflow of the result kind and kept as the reference's value, which stays "
     "valid; gfortran refuses the reference", 9},
};

class CharacterCaseDiff : public Fold {
protected:
    void SetUp() override
    {
        Fold::SetUp();
        for (int32_t k = 0; k < matched_argument_slots; ++k) arg[k] = arg_present[k] = 0;
    }
};

TEST_F(CharacterCaseDiff, AgreesWithGfortranOrDiffersDeliberately)
{
    std::vector<int> per_difference(differences.size(), 0);
    int agreed = 0, values = 0;
    for (const Golden_case &c : golden) {
        const Outcome ours = evaluate_row(c);
        const std::string what = describe(c);
        size_t d = 0;
        while (d < differences.size() && !differences[d].applies(c)) ++d;
        if (d < differences.size()) {
            EXPECT_TRUE(ours.error) << what;
            EXPECT_EQ(ours.message, differences[d].message) << what << ": " << differences[d].reason;
            EXPECT_EQ(ours.valid, differences[d].value_kept) << what;
            if (differences[d].value_kept) {
                EXPECT_EQ(ours.value, c.i) << what;
            } else {
                EXPECT_NE(c.diagnostic, REFUSED) << what << ": gfortran refuses it as well";
            }
            ++per_difference[d];
            continue;
        }
        if (c.diagnostic == REFUSED) {
            EXPECT_TRUE(ours.error) << what << ": gfortran refuses it";
            EXPECT_FALSE(ours.valid) << what;
        } else {
            EXPECT_FALSE(ours.error) << what << " message " << ours.message;
            EXPECT_EQ(ours.value, c.value) << what;
            ++values;
        }
        ++agreed;
    }
    std::string counts;
    for (size_t d = 0; d < differences.size(); ++d) {
        EXPECT_EQ(per_difference[d], differences[d].count) << differences[d].what << ": " << differences[d].reason;
        counts += std::string("\n  ") + differences[d].what + ": " + std::to_string(per_difference[d]);
    }
    std::printf("%zu golden rows: %d agree (%d values, %d refused by both), deliberate differences:%s\n",
                std::size(golden), agreed, values, agreed - values, counts.c_str());
}

} // namespace
