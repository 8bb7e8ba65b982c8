// Type-parameter vectors: packing of KIND and LEN vectors at every field
// boundary, the stored tables, the queries, comparisons and failures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "core/alloc.h"
#include "death_test.h"
#include "types/type_params.h"

namespace {

// Turns plain values into KIND and LEN vectors and checks the handles that come back. A handle is
// either packed, a negative number that holds all the values itself, or stored, an index into a
// table for vectors that do not fit. kinds() and lens() build the array and pass it on; the tests
// then read the handle through the queries, by positions counted from 1, and compare it with
// others. Stored entries stay in their tables, so the last two tests count on from a handle they
// have just made.
constexpr int64_t UNKNOWN = INT64_MIN;  // marks a value given by an expression below

Kind_param_ptr kinds(const std::vector<int64_t> &v, uint32_t expr = 0x28000040u)
{
    // A first word of 0 marks a known value. For UNKNOWN it is an expression, numbered from expr
    // by position so that each differs, and 12345 fills a value word that has no meaning then.
    Kind_param *p = static_cast<Kind_param *>(malloc90(sizeof(Kind_param) * v.size()));
    for (size_t i = 0; i < v.size(); ++i)
        p[i] = v[i] == UNKNOWN ? Kind_param{expr + uint32_t(i), 12345} : Kind_param{0, v[i]};
    return new_kind_params(int32_t(v.size()), p);
}

Len_param_ptr lens(const std::vector<Len_param> &v)
{
    Len_param *p = static_cast<Len_param *>(malloc90(sizeof(Len_param) * v.size()));
    for (size_t i = 0; i < v.size(); ++i) p[i] = v[i];
    return new_len_params(int32_t(v.size()), p);
}

// Packed handles have the top bit set, which the table bases do not.
bool is_packed(uint32_t h) { return int32_t(h) < 0; }

TEST(TypeParams, KindVectorsPackAtTheirFieldBoundaries)
{
    struct Case {
        std::vector<int64_t> values;
        int64_t handle;  // the packed handle, 0 when the vector is stored
    };
    // One value packs as -(value + 4), so 8 gives -12. Longer vectors add a marker for their
    // length: two values get 16 and 13 bits, three get 10, 10 and 9, four get 8, 7, 7 and 7, with
    // the first value lowest. A value one past its field, a negative or unknown value, or a fifth
    // value makes the vector stored.
    const std::vector<Case> cases = {
        {{8}, -12},
        {{0}, -4},
        {{0xFFFFFB}, -0xFFFFFF},
        {{0xFFFFFC}, 0},
        {{-1}, 0},
        {{INT64_MIN + 1}, 0},
        {{4, 8}, -(0x20000000 + 8 * 65536 + 4)},
        {{0, 0}, -0x20000000},
        {{0xFFFF, 0x1FFF}, -(0x20000000 + 0x1FFF * 65536 + 0xFFFF)},
        {{0x10000, 0}, 0},
        {{4, 0x2000}, 0},
        {{4, -8}, 0},
        {{1, 2, 3}, -(0x40000000 + 3 * (1 << 20) + 2 * (1 << 10) + 1)},
        {{0x3FF, 0x3FF, 0x1FF}, -(0x40000000 + 0x1FF * (1 << 20) + 0x3FF * (1 << 10) + 0x3FF)},
        {{0x400, 0, 0}, 0},
        {{0, 0x400, 0}, 0},
        {{0, 0, 0x200}, 0},
        {{255, 127, 127, 127}, -(0x60000000 + 127 * (1 << 22) + 127 * (1 << 15) + 127 * (1 << 8) + 255)},
        {{256, 0, 0, 0}, 0},
        {{0, 128, 0, 0}, 0},
        {{0, 0, 128, 0}, 0},
        {{0, 0, 0, 128}, 0},
        {{1, 2, 3, 4, 5}, 0},
        {{UNKNOWN}, 0},
        {{4, UNKNOWN}, 0},
    };
    std::vector<Kind_param_ptr> made;
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.values));
        Kind_param_ptr h = kinds(c.values);
        made.push_back(h);
        if (c.handle != 0) {
            EXPECT_EQ(int64_t(int32_t(h)), c.handle);
        } else {
            EXPECT_FALSE(is_packed(h));
            EXPECT_EQ(h & 0xFFFC0000u, KIND_PARAM_PTR_BASE);
        }
        EXPECT_EQ(number_of_kind_params(h), int32_t(c.values.size()));
        bool all_known = true;
        for (size_t i = 0; i < c.values.size(); ++i) {
            int32_t pos = int32_t(i + 1);
            if (c.values[i] == UNKNOWN) {
                all_known = false;
                // An unknown value still has a position, and its expression can be read;
                // get_kind_param would panic here.
                EXPECT_EQ(known_kind_param(h, pos), 0);
                EXPECT_EQ(kind_param_expr(h, pos), 0x28000040u + uint32_t(i));
            } else {
                EXPECT_EQ(known_kind_param(h, pos), 1);
                EXPECT_EQ(get_kind_param(h, pos), c.values[i]);
            }
        }
        EXPECT_EQ(all_kind_params_known(h), all_known ? 1 : 0);
        // The same values again: an equal vector (for packed ones the same
        // handle).
        Kind_param_ptr again = kinds(c.values);
        EXPECT_EQ(eq_kind_params(h, again), 1);
        if (is_packed(h)) {
            EXPECT_EQ(again, h);
        }
    }
    // Different vectors never compare equal, whatever their forms.
    for (size_t i = 0; i < made.size(); ++i)
        for (size_t j = 0; j < made.size(); ++j)
            if (i != j) {
                EXPECT_EQ(eq_kind_params(made[i], made[j]), 0) << i << " " << j;
            }
}

TEST(TypeParams, UnknownKindValuesCompareByTheirExpressions)
{
    // Two stored vectors with the same expression: the value words are
    // not meaningful and do not take part.
    Kind_param *a = static_cast<Kind_param *>(malloc90(2 * sizeof(Kind_param)));
    Kind_param *b = static_cast<Kind_param *>(malloc90(2 * sizeof(Kind_param)));
    a[0] = {0, 4}, a[1] = {0x28000099u, 111};
    b[0] = {0, 4}, b[1] = {0x28000099u, 222};
    Kind_param_ptr x = new_kind_params(2, a), y = new_kind_params(2, b);
    EXPECT_EQ(eq_kind_params(x, y), 1);
    // (kinds() numbers the expressions from its base plus the position.)
    EXPECT_EQ(eq_kind_params(x, kinds({4, UNKNOWN}, 0x28000098u)), 1);
    // Base 0x28000099 puts 0x2800009A at the second position, one above the expression in x.
    EXPECT_EQ(eq_kind_params(x, kinds({4, UNKNOWN}, 0x28000099u)), 0);
    EXPECT_EQ(eq_kind_params(x, kinds({5, UNKNOWN}, 0x28000098u)), 0);
    EXPECT_EQ(eq_kind_params(x, kinds({4})), 0);
}

TEST(TypeParams, LenVectorsPackAtTheirFieldBoundaries)
{
    const Len_param deferred{LEN_DEFERRED, 0}, assumed{LEN_ASSUMED, 0};
    auto constant = [](int64_t v) { return Len_param{LEN_CONSTANT, v}; };
    const Len_param expression{LEN_EXPRESSION, 0x28000077};
    struct Case {
        const char *what;
        std::vector<Len_param> records;
        int64_t handle;  // 0: stored
        int32_t constant, has_assumed, has_deferred;
        Inode first_expression;
    };
    // A field is 2 for deferred, 3 for assumed and value + 4 for a constant. Alone it is just
    // negated, so constant 10 gives -14. A pair adds 0x40000000 and the second field times 65536:
    // constant 3 with assumed is 0x40000000 + 3 * 65536 + 7, negated. The largest fields are
    // 0x1FFFFFFE alone, and 0x7FFE and 0x1FFE in a pair. Negative constants, expressions and three
    // records are stored.
    const std::vector<Case> cases = {
        {"deferred", {deferred}, -2, 0, 0, 1, 0},
        {"assumed", {assumed}, -3, 0, 1, 0, 0},
        {"constant 10", {constant(10)}, -14, 1, 0, 0, 0},
        {"constant 0", {constant(0)}, -4, 1, 0, 0, 0},
        {"largest single", {constant(0x1FFFFFFA)}, -0x1FFFFFFE, 1, 0, 0, 0},
        {"single too large", {constant(0x1FFFFFFB)}, 0, 1, 0, 0, 0},
        {"negative constant", {constant(-1)}, 0, 1, 0, 0, 0},
        {"expression", {expression}, 0, 0, 0, 0, 0x28000077},
        {"constant 3, assumed", {constant(3), assumed}, -(0x40000000 + 3 * 65536 + 7), 0, 1, 0, 0},
        {"largest pair", {constant(0x7FFA), constant(0x1FFA)},
         -(0x40000000 + 0x1FFE * 65536 + 0x7FFE), 1, 0, 0, 0},
        {"first too large", {constant(0x7FFB), constant(0)}, 0, 1, 0, 0, 0},
        {"second too large", {constant(0), constant(0x1FFB)}, 0, 1, 0, 0, 0},
        {"deferred, deferred", {deferred, deferred}, -(0x40000000 + 2 * 65536 + 2), 0, 0, 1, 0},
        {"constant, expression", {constant(1), expression}, 0, 0, 0, 0, 0x28000077},
        {"three records", {constant(1), constant(2), assumed}, 0, 0, 1, 0, 0},
    };
    std::vector<Len_param_ptr> made;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Len_param_ptr h = lens(c.records);
        made.push_back(h);
        if (c.handle != 0) {
            EXPECT_EQ(int64_t(int32_t(h)), c.handle);
        } else {
            EXPECT_FALSE(is_packed(h));
            EXPECT_EQ(h & 0xFF800000u, LEN_PARAM_PTR_BASE);
        }
        for (size_t i = 0; i < c.records.size(); ++i) {
            Len_param r = get_len_param(h, int32_t(i + 1));
            EXPECT_EQ(r.code, c.records[i].code);
            // For assumed and deferred lengths the code says everything, so their value word is
            // not compared.
            if (r.code == LEN_CONSTANT || r.code == LEN_EXPRESSION) {
                EXPECT_EQ(r.value, c.records[i].value);
            }
        }
        // The answer is 1 only when every record is constant; one assumed, deferred or expression
        // record makes it 0.
        EXPECT_EQ(constant_len_params(h), c.constant);
        EXPECT_EQ(has_an_assumed_len_type_param(h), c.has_assumed);
        EXPECT_EQ(has_a_deferred_len_type_param(h), c.has_deferred);
        EXPECT_EQ(first_variable_len_param(h), c.first_expression);
        // These start at -1 so that an output the call leaves unwritten fails where 0 is expected.
        // Only zero or nonzero is compared, not the exact number.
        int32_t a = -1, d = -1, e = -1;
        get_nonconstant_len_param_info(h, &a, &d, &e);
        EXPECT_EQ(a != 0, c.has_assumed != 0);
        EXPECT_EQ(d != 0, c.has_deferred != 0);
        EXPECT_EQ(e != 0, c.first_expression != 0);
        Len_param_ptr again = lens(c.records);
        EXPECT_EQ(eq_len_params(h, again), 1);
        EXPECT_EQ(neq_len_params(h, again), 0);
    }
    // Packed and stored vectors never compare equal.
    for (size_t i = 0; i < made.size(); ++i)
        for (size_t j = 0; j < made.size(); ++j)
            if (i != j && cases[i].records.size() == cases[j].records.size()) {
                // eq_len_params panics on vectors of different lengths, so only pairs of one
                // length get here. eq_kind_params has no such rule and answers 0 for them.
                EXPECT_EQ(eq_len_params(made[i], made[j]), 0) << i << " " << j;
            }
}

TEST(TypeParams, CertainlyDifferentLenVectors)
{
    struct Case {
        Len_param_ptr a, b;
        int32_t differ;
    };
    Len_param_ptr stored_5 = lens({{LEN_CONSTANT, 5}, {LEN_EXPRESSION, 0x28000001}});
    Len_param_ptr stored_6 = lens({{LEN_CONSTANT, 6}, {LEN_EXPRESSION, 0x28000002}});
    Len_param_ptr packed_5 = lens({{LEN_CONSTANT, 5}, {LEN_ASSUMED, 0}});
    Len_param_ptr packed_6 = lens({{LEN_CONSTANT, 6}, {LEN_DEFERRED, 0}});
    // neq_len_params answers 1 only when some position holds two different constants. -9 is
    // constant 5, -10 constant 6 and -3 assumed, so -9 against -10 is 1, while -9 against -3 is 0
    // because the assumed length could be 5. stored_5 and packed_5 agree on 5, and their second
    // records settle nothing.
    const std::vector<Case> cases = {
        {Len_param_ptr(-9), Len_param_ptr(-3), 0},
        {Len_param_ptr(-9), Len_param_ptr(-10), 1},
        {Len_param_ptr(-9), Len_param_ptr(-9), 0},
        {Len_param_ptr(-2), Len_param_ptr(-3), 0},
        {stored_5, stored_6, 1},
        {stored_5, packed_5, 0},
        {stored_5, packed_6, 1},
        {packed_5, packed_6, 1},
        {stored_6, packed_6, 0},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(neq_len_params(c.a, c.b), c.differ) << int32_t(c.a) << " " << int32_t(c.b);
        EXPECT_EQ(neq_len_params(c.b, c.a), c.differ);
        // A 0 from neq_len_params does not mean equal: apart from the row with one handle twice,
        // these pairs are unequal to eq_len_params as well.
        if (c.a != c.b) {
            EXPECT_EQ(eq_len_params(c.a, c.b), 0);
        }
    }
}

TEST(TypeParams, Failures)
{
    Kind_param_ptr unknown = kinds({UNKNOWN});
    Len_param_ptr one = lens({{LEN_EXPRESSION, 0x28000005}});
    Len_param_ptr two = lens({{LEN_EXPRESSION, 0x28000005}, {LEN_CONSTANT, 1}});
    struct Case {
        const char *text;
        // Held as a function so that the failing call runs inside EXPECT_PANIC and not while the
        // table is built.
        std::function<void()> run;
    };
    // Handle -12 is the packed {8}, so position 2 is past its end, and 0 is out of range because
    // positions start at 1. -3 is negative like a packed KIND handle, but its 3 is below the 4
    // that value 0 gives. Asking a known value for its expression is a panic, whether packed or
    // stored.
    const std::vector<Case> cases = {
        {"get_kind_param 2 OOR", [] { get_kind_param(Kind_param_ptr(-12), 2); }},
        {"get_kind_param 0 OOR", [] { get_kind_param(Kind_param_ptr(-12), 0); }},
        {"get_kind_param 2 OOR", [&] { get_kind_param(unknown, 2); }},
        {"get_kind_param 1 value unknown", [&] { get_kind_param(unknown, 1); }},
        {"get_kind_param corrupt 4", [] { get_kind_param(Kind_param_ptr(-3), 1); }},
        {"kpv is constant", [] { kind_param_expr(Kind_param_ptr(-12), 1); }},
        {"kpv is constant", [] { kind_param_expr(kinds({1, 2, 3, 4, 5}), 1); }},
        {"KPP zero", [] { eq_kind_params(0, Kind_param_ptr(-12)); }},
        {"KPP zero", [] { number_of_kind_params(0); }},
        {"LPP zero", [] { constant_len_params(0); }},
        {"LPP zero", [] { neq_len_params(Len_param_ptr(-3), 0); }},
        {"get_len_param 0 OOR", [] { get_len_param(Len_param_ptr(-3), 0); }},
        {"get_len_param 2 OOR", [] { get_len_param(Len_param_ptr(-3), 2); }},
        {"get_len_param 2 OOR", [&] { get_len_param(one, 2); }},
        {"eq_len_params lens differ", [&] { eq_len_params(one, two); }},
        {"neq_len_params lens differ", [&] { neq_len_params(one, two); }},
        {"neq_len_params lens differ", [&] { neq_len_params(Len_param_ptr(-3), two); }},
        {"Big table 1 instead of tiny table 30", [] { number_of_kind_params(0x28000001u); }},
        {"Uindex type 4 is not Kind_param_ptr", [] { number_of_kind_params(SHAPEPTR_BASE + 1); }},
        {"Kind_param_ptr value is zero", [] { number_of_kind_params(KIND_PARAM_PTR_BASE); }},
        {"Not a Uindex", [] { constant_len_params(0x7000000u); }},
        {"Uindex type 3 is not Len_param_ptr", [] { constant_len_params(SYMPTR_BASE + 1); }},
        {"Len_param_ptr value is zero", [] { constant_len_params(LEN_PARAM_PTR_BASE); }},
    };
    for (const Case &c : cases) EXPECT_PANIC(c.run(), c.text);
}

TEST(TypeParams, StoredKindVectorsRunOutAtTheirLastIndex)
{
    // Stored handles are consecutive; index 0x3FFFF is the last one.
    Kind_param_ptr first = kinds({UNKNOWN});
    // An equal vector is stored again under the next index, not shared.
    EXPECT_EQ(kinds({UNKNOWN}), first + 1);
    // The value -1 does not pack, so each call takes one index, and unlike an unknown value it can
    // be read back. abort ends the run without the expected message, so a bad value at the last
    // index cannot pass for the overflow.
    EXPECT_PANIC(
        {
            Kind_param_ptr h = first + 1;
            while (h < KIND_PARAM_PTR_BASE + 0x3FFFF) h = kinds({-1});
            if (get_kind_param(h, 1) != -1) std::abort();
            kinds({-1});
        },
        "Invalid index for Kind_param_ptr number");
}

TEST(TypeParams, StoredLenVectorsRunOutAtTheLastBlock)
{
    // A negative constant is stored, so each call moves the handle on. The loop stops at index
    // 1024 * 1024 - 1, which still has to read back as -1; only the call after it may fail.
    EXPECT_PANIC(
        {
            Len_param_ptr h = lens({{LEN_CONSTANT, -1}});
            while (h < LEN_PARAM_PTR_BASE + 1024 * 1024 - 1) h = lens({{LEN_CONSTANT, -1}});
            if (get_len_param(h, 1).value != -1) std::abort();
            lens({{LEN_CONSTANT, -1}});
        },
        "LENTPMAP overflow");
}

} // namespace
