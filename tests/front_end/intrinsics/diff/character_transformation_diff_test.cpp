// The character transformations of kind 1 as references through the
// intrinsic entry against gfortran 12's own constant folding
// (character_transformation_golden.inc, written by
// front_end/tools/make_character_transformation_golden.py): TRIM, REPEAT,
// ADJUSTL, ADJUSTR and LEN_TRIM, each row a reference in a constant
// expression with the final flag.  Every value gfortran folds must be
// folded to the same value here (the table has no deliberate difference),
// a CHARACTER result with the same length and codes.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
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
    const char32_t *string;
    int string_length;
    int64_t ncopies;  // REPEAT's, -1 for the others
    int result_kind;  // LEN_TRIM's INTEGER kind (4 without KIND=), 0 for a CHARACTER result
    int diagnostic;   // 0, or 6 refused
    int64_t value;    // LEN_TRIM's value, or the CHARACTER result's length
    const char32_t *codes;  // the CHARACTER result's codes
};
const Golden_case golden[] = {
#include "character_transformation_golden.inc"
};

Inode chars(const char32_t *text, int length)
{
    std::vector<unsigned char> b(static_cast<size_t>(length));
    for (int k = 0; k < length; ++k) b[size_t(k)] = uint8_t(text[k]);
    return intrinsic_reference::with_kind(char_scalar(CD_CHARACTER, b.data(), uint32_t(length), 1));
}

Inode build(const Golden_case &c)
{
    using intrinsic_reference::reference;
    const Inode s = chars(c.string, c.string_length);
    if (std::strcmp(c.name, "REPEAT") == 0) return reference("REPEAT", {s, int_scalar(CD_INTEGER4, c.ncopies)});
    if (std::strcmp(c.name, "LEN_TRIM") == 0 && c.result_kind != 4)
        return reference("LEN_TRIM", {s, {"KIND", int_scalar(CD_INTEGER4, c.result_kind)}});
    return reference(c.name, {s});
}

std::string describe(const Golden_case &c)
{
    std::string s = std::string(c.name) + " '";
    for (int k = 0; k < c.string_length; ++k) s += c.string[k] < 0x7F && c.string[k] >= 0x20 ? char(c.string[k]) : '?';
    return s + "' ncopies " + std::to_string(c.ncopies) + " result kind " + std::to_string(c.result_kind);
}

class CharacterTransformationDiff : public Fold {
protected:
    void SetUp() override
    {
        Fold::SetUp();
        for (int32_t k = 0; k < matched_argument_slots; ++k) arg[k] = arg_present[k] = 0;
    }
};

TEST_F(CharacterTransformationDiff, AgreesWithGfortran)
{
    int values = 0, refused = 0;
    for (const Golden_case &c : golden) {
        const std::string what = describe(c);
        messages().clear();
        const Inode ref = build(c);
        const int32_t result = intrinsic_reference::evaluate(ref, EXPR_CONSTANT, 1);
        if (c.diagnostic == REFUSED) {
            EXPECT_TRUE(fold_row_diff::in_error(result)) << what << ": gfortran refuses it";
            ++refused;
            continue;
        }
        ASSERT_EQ(result, 1) << what << " " << fold_driver::describe(messages());
        for (const Message &m : messages())  // KIND= of LEN_TRIM is noted (4396), nothing is an error
            EXPECT_NE(m.msg_class, MC_ERROR) << what << " " << fold_driver::describe(messages());
        const Tree_node *r = tree_node(ref);
        ASSERT_TRUE(r->flags & NODE_FLAG_CONSTANT) << what;
        if (c.result_kind != 0) {
            EXPECT_EQ(get_iscalar(ref), c.value) << what;
        } else {
            ASSERT_EQ(int64_t(r->length), c.value) << what;
            std::u32string got;
            const auto *p = c.value > 0 ? static_cast<const unsigned char *>(get_valuep(ref)) : nullptr;
            for (int64_t k = 0; k < c.value; ++k) got += char32_t(p[k]);
            EXPECT_EQ(got, std::u32string(c.codes, size_t(c.value))) << what;
        }
        ++values;
    }
    std::printf("%zu golden rows: %d values agree, %d refused by both, no deliberate difference\n",
                std::size(golden), values, refused);
}

} // namespace
