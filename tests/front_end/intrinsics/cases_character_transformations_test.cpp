// The character transformations through the intrinsic entry: ADJUSTL,
// ADJUSTR, TRIM, REPEAT and LEN_TRIM folded over one-, two- and four-byte
// characters, scalars and arrays, on a trial as on the final evaluation;
// constants of length 0 and arrays of no elements without a value; the
// typing of an unfolded reference (TRIM's and REPEAT's length -1); REPEAT's
// refusals and its limits (2^31 characters, the largest folded constant);
// LEN_TRIM's KIND= notes and its overflow of a small result kind.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "constant_fold_driver.h"
#include "core/settings.h"
#include "core/type_spec.h"
#include "expr/expr.h"
#include "intrinsic_reference.h"
#include "intrinsics/arg_checks.h"
#include "symbol_fixtures.h"
#include "types/shape_store.h"
#include "types/sizes.h"
#include "types/value_store.h"

namespace {

using namespace fold_driver;
using intrinsic_reference::evaluate;
using intrinsic_reference::reference;
using intrinsic_reference::with_kind;

using Codes = std::vector<uint32_t>;

// The length word of a result whose length is not known. It is also what an assumed-length
// variable is given below, so REPEAT of such a string is expected to carry the same word as TRIM
// of an unknown one.
const uint32_t not_constant = uint32_t(int32_t(LEN_ASSUMED));

size_t size_of(uint32_t code) { return code == CD_CHARACTER ? 1 : code == CD_UCS4 ? 4 : 2; }

// Widens each char to a 32-bit code. This suits the plain ASCII texts used here; where char is
// signed, a byte above 127 would be sign-extended into a huge code.
Codes codes_of(const std::string &s) { return Codes(s.begin(), s.end()); }

// Lays the codes out one after another in the code's size, the form in which both scalars and
// arrays store their characters. The low-order bytes come first in memory on a little-endian host,
// so 'x' as UCS_4 is its byte followed by three zero bytes.
std::vector<unsigned char> units(uint32_t code, const Codes &codes)
{
    const size_t size = size_of(code);
    std::vector<unsigned char> b(codes.size() * size);
    for (size_t k = 0; k < codes.size(); ++k) std::memcpy(&b[k * size], &codes[k], size);
    return b;
}

// A constant character scalar of the code holding the text.
Inode chars(uint32_t code, const std::string &s)
{
    const std::vector<unsigned char> b = units(code, codes_of(s));
    return with_kind(char_scalar(code, b.data(), uint32_t(s.size()), size_of(code)));
}

// A constant character array of the code, its elements the texts (all of
// one length).
Inode chars_array(uint32_t code, const std::vector<std::string> &texts)
{
    // The elements are stored without separators, and the length of the first text is taken for
    // all of them. The texts '  ab' and 'cd  ' become eight characters with length 4 and extent 2;
    // a text of another length would shift every element after it.
    std::string all;
    for (const std::string &t : texts) all += t;
    const uint32_t length = texts.empty() ? 0 : uint32_t(texts[0].size());
    // With no texts the shape is written out as rank 1 with extent 0, so the argument remains an
    // array. Shape 0 would make it a scalar, which is a different case from an array without
    // elements.
    const Shapeptr shape = texts.empty() ? mkshape(Shape_record{1, {0}}) : mkvshape(int64_t(texts.size()));
    return with_kind(array<unsigned char>(code, units(code, codes_of(all)), shape, length));
}

Inode i4(int64_t v) { return int_scalar(CD_INTEGER4, v); }
// Needed for copy counts that do not fit four bytes, such as 2**62, and for a count of another
// integer kind than the default.
Inode i8(int64_t v) { return int_scalar(CD_INTEGER8, v); }

// A variable of the cdtype, shape and length word.
Inode variable(uint32_t code, Shapeptr shape = 0, uint32_t length = 0)
{
    // Gives every variable a new name and symbol, even when a builder runs once for the trial and
    // again for the final evaluation.
    static int count = 0;
    Symbol *s = symbol_fixtures::sym("T" + std::to_string(++count), S_VARIABLE, nullptr);
    Inode n = PT_leaf(N_NAME, int64_t(find_symptr(s)));
    SET_TYPE_INFO(n, code, type_of(code), 0, length, shape == 0 ? 0 : rank_from_shape(shape));
    tree_node(n)->shape = shape;
    return with_kind(n);
}

bool constant(Inode n) { return (tree_node(n)->flags & NODE_FLAG_CONSTANT) != 0; }

// The character codes of a folded value: `count` characters of the code.
Codes value_codes(Inode n, uint32_t code, size_t count)
{
    Codes out(count, 0);
    // A result of no characters is constant but has no value, so the function leaves before it
    // asks for the value's address.
    if (count == 0) return out;
    const auto *p = static_cast<const unsigned char *>(get_valuep(n));
    // `count` covers all elements together: three elements of length 4 are read as 12 characters.
    // Each code starts as zero, so the bytes a smaller character size does not fill compare as
    // zero.
    for (size_t k = 0; k < count; ++k) std::memcpy(&out[k], p + k * size_of(code), size_of(code));
    return out;
}

// Besides clearing the argument slots, the fixture keeps max_param_size as it was. One test lowers
// it to 12, and without the restoring step every later test in the program would fold under that
// limit.
class CharacterTransformations : public Fold {
protected:
    void SetUp() override
    {
        Fold::SetUp();
        for (int32_t k = 0; k < matched_argument_slots; ++k) arg[k] = arg_present[k] = 0;
        // Saved after the base fixture's set-up and put back before its tear-down, so the value
        // kept is the one in force when the test body starts.
        saved_max_param_size = max_param_size;
    }
    void TearDown() override
    {
        max_param_size = saved_max_param_size;
        Fold::TearDown();
    }
    int64_t saved_max_param_size = 0;
};

// Character results: the folded length and text (all elements in order),
// in every character size.  A result of no characters is constant without
// a value.
TEST_F(CharacterTransformations, CharacterResultsFoldInEverySize)
{
    struct Case {
        const char *what;
        // Takes the character code as a parameter, so one row of the table is run in all three
        // sizes with the same expected text.
        std::function<Inode(uint32_t)> build;
        uint32_t length;
        int rank;
        std::string text;  // every element's characters
    };
    // ADJUSTL and ADJUSTR keep the length and move just the outer blanks: ' a b ' becomes 'a b  '
    // or '  a b', the inner blank staying. Array elements are adjusted one by one, which the
    // joined text shows. TRIM drops trailing blanks alone, so ' a b' keeps its length of 4. The
    // keyword form of REPEAT gives NCOPIES first to show that arguments are matched by name.
    const std::vector<Case> cases = {
        {"ADJUSTL('   x')", [](uint32_t c) { return reference("ADJUSTL", {chars(c, "   x")}); }, 4, 0, "x   "},
        {"ADJUSTR('x   ')", [](uint32_t c) { return reference("ADJUSTR", {chars(c, "x   ")}); }, 4, 0, "   x"},
        {"ADJUSTL(' a b ')", [](uint32_t c) { return reference("ADJUSTL", {chars(c, " a b ")}); }, 5, 0, "a b  "},
        {"ADJUSTR(' a b ')", [](uint32_t c) { return reference("ADJUSTR", {chars(c, " a b ")}); }, 5, 0, "  a b"},
        {"ADJUSTL('   '): all blank", [](uint32_t c) { return reference("ADJUSTL", {chars(c, "   ")}); }, 3, 0,
         "   "},
        {"ADJUSTR('   '): all blank", [](uint32_t c) { return reference("ADJUSTR", {chars(c, "   ")}); }, 3, 0,
         "   "},
        {"ADJUSTL('abc'): no blank", [](uint32_t c) { return reference("ADJUSTL", {chars(c, "abc")}); }, 3, 0, "abc"},
        {"ADJUSTR('abc'): no blank", [](uint32_t c) { return reference("ADJUSTR", {chars(c, "abc")}); }, 3, 0, "abc"},
        {"ADJUSTL(['  ab', 'cd  ', '    '])",
         [](uint32_t c) { return reference("ADJUSTL", {chars_array(c, {"  ab", "cd  ", "    "})}); }, 4, 1,
         "ab  cd      "},
        {"ADJUSTR(['  ab', 'cd  ', ' e  '])",
         [](uint32_t c) { return reference("ADJUSTR", {chars_array(c, {"  ab", "cd  ", " e  "})}); }, 4, 1,
         "  ab  cd   e"},
        {"ADJUSTL('')", [](uint32_t c) { return reference("ADJUSTL", {chars(c, "")}); }, 0, 0, ""},
        {"ADJUSTR of no elements", [](uint32_t c) { return reference("ADJUSTR", {chars_array(c, {})}); }, 0, 1, ""},
        {"TRIM('ab  ')", [](uint32_t c) { return reference("TRIM", {chars(c, "ab  ")}); }, 2, 0, "ab"},
        {"TRIM(' a b')", [](uint32_t c) { return reference("TRIM", {chars(c, " a b")}); }, 4, 0, " a b"},
        {"TRIM('    ')", [](uint32_t c) { return reference("TRIM", {chars(c, "    ")}); }, 0, 0, ""},
        {"TRIM('')", [](uint32_t c) { return reference("TRIM", {chars(c, "")}); }, 0, 0, ""},
        {"REPEAT('ab', 3)", [](uint32_t c) { return reference("REPEAT", {chars(c, "ab"), i4(3)}); }, 6, 0, "ababab"},
        {"REPEAT('x ', 1)", [](uint32_t c) { return reference("REPEAT", {chars(c, "x "), i8(1)}); }, 2, 0, "x "},
        {"REPEAT(STRING='a', NCOPIES=4)",
         [](uint32_t c) { return reference("REPEAT", {{"NCOPIES", i4(4)}, {"STRING", chars(c, "a")}}); }, 4, 0,
         "aaaa"},
        {"REPEAT('ab', 0)", [](uint32_t c) { return reference("REPEAT", {chars(c, "ab"), i4(0)}); }, 0, 0, ""},
        {"REPEAT('', 5)", [](uint32_t c) { return reference("REPEAT", {chars(c, ""), i4(5)}); }, 0, 0, ""},
    };
    for (uint32_t code : {CD_CHARACTER, CD_UCS2, CD_UCS4}) {
        for (const Case &c : cases) {
            for (int32_t final_flag : {0, 1}) {
                SCOPED_TRACE(std::string(c.what) + " code " + std::to_string(code) +
                             (final_flag ? " final" : " trial"));
                messages().clear();
                const Inode ref = c.build(code);
                ASSERT_EQ(evaluate(ref, EXPR_ORDINARY, final_flag), 1) << describe(messages());
                EXPECT_TRUE(messages().empty()) << describe(messages());
                const Tree_node *r = tree_node(ref);
                EXPECT_EQ(r->type, uint32_t(DT_CHARACTER));
                EXPECT_EQ(r->cdtype, code);
                // The kind word has to follow the character code, so a result that took the right
                // code but the default kind would fail for the two wider sizes.
                EXPECT_EQ(r->kind, uint32_t(find_kind(code)));
                EXPECT_EQ(r->length, c.length);
                EXPECT_EQ(int(r->rank), c.rank);
                ASSERT_TRUE(constant(ref));
                // The flag and the value are checked apart because an empty result has the first
                // without the second: TRIM('    '), REPEAT('ab', 0) and ADJUSTR of no elements are
                // constants with nothing stored.
                EXPECT_EQ(value_exists(ref) != 0, !c.text.empty());
                if (!c.text.empty()) {
                    EXPECT_EQ(value_codes(ref, code, c.text.size()), codes_of(c.text));
                }
            }
        }
    }
}

// TRIM's value is a buffer of its own: STRING keeps its value, and each
// node can be released alone.
TEST_F(CharacterTransformations, TrimOwnsItsValue)
{
    const Inode string = chars(CD_CHARACTER, "abc   ");
    const Inode ref = reference("TRIM", {string});
    ASSERT_EQ(evaluate(ref), 1);
    EXPECT_NE(get_valuep(ref), get_valuep(string));
    // STRING's value is released before the result is read. If TRIM had returned the argument's
    // buffer with a shorter length, the next line would read released storage; the address
    // comparison above fails in that case too.
    free_valuep(string);
    EXPECT_EQ(value_codes(ref, CD_CHARACTER, 3), codes_of("abc"));
}

// LEN_TRIM: one result per element, in the result kind's width, for every
// character size.
TEST_F(CharacterTransformations, LenTrimFoldsScalarsAndArrays)
{
    for (uint32_t code : {CD_CHARACTER, CD_UCS2, CD_UCS4}) {
        for (int32_t final_flag : {0, 1}) {
            SCOPED_TRACE("code " + std::to_string(code) + (final_flag ? " final" : " trial"));
            struct Scalar {
                std::string text;
                int64_t value;
            };
            // LEN_TRIM of an empty or all-blank string is the number 0, a value that is stored and
            // can be read, unlike TRIM of the same string, which is a constant without one.
            for (const Scalar &s : std::vector<Scalar>{{"ab  ", 2}, {"    ", 0}, {"", 0}, {" a b", 4}}) {
                messages().clear();
                const Inode ref = reference("LEN_TRIM", {chars(code, s.text)});
                ASSERT_EQ(evaluate(ref, EXPR_ORDINARY, final_flag), 1);
                EXPECT_TRUE(messages().empty()) << describe(messages());
                EXPECT_EQ(tree_node(ref)->cdtype, uint32_t(CD_INTEGER4));
                ASSERT_TRUE(constant(ref)) << s.text;
                EXPECT_EQ(get_iscalar(ref), s.value) << s.text;
            }
            // The messages are not cleared here: the loop above ends with an empty list, so 4396
            // from KIND=8 has to be the only number present.
            const Inode ref = reference("LEN_TRIM", {chars_array(code, {"ab  ", "    ", "abc "}), {"KIND", i4(8)}});
            ASSERT_EQ(evaluate(ref, EXPR_ORDINARY, final_flag), 1);
            EXPECT_EQ(numbers(), std::vector<int>{4396});
            EXPECT_EQ(tree_node(ref)->cdtype, uint32_t(CD_INTEGER8));
            EXPECT_EQ(int(tree_node(ref)->rank), 1);
            ASSERT_TRUE(constant(ref));
            // Read as 64-bit elements because KIND=8 sets the width of the result. Reading them
            // narrower would pick up the upper halves as elements of their own.
            EXPECT_EQ(elements<int64_t>(ref, 3), (std::vector<int64_t>{2, 0, 3}));

            messages().clear();
            // No elements means no results to store, so the reference is constant without a value,
            // the same rule as for the character results.
            const Inode empty = reference("LEN_TRIM", {chars_array(code, {})});
            ASSERT_EQ(evaluate(empty, EXPR_ORDINARY, final_flag), 1);
            EXPECT_TRUE(constant(empty));
            EXPECT_FALSE(value_exists(empty));
        }
    }
}

// LEN_TRIM with KIND=: the note 4396 once per reference (not after the
// final evaluation), 3936 beyond a small result kind with the value kept
// (an array element truncated), and 4405 for an unfolded small kind.
TEST_F(CharacterTransformations, LenTrimOfASmallResultKind)
{
    // The trimmed length is 200, beyond the 127 of a one-byte INTEGER; the two trailing blanks
    // make the full length 202, so counting them would give a different value.
    const std::string long_text = std::string(200, 'a') + "  ";
    struct Case {
        const char *what;
        std::function<Inode()> build;
        uint32_t cdtype;
        bool folds;
        std::vector<int64_t> values;  // one for a scalar
        std::vector<int> messages;
    };
    // The scalar keeps 200 although it does not fit, while an array element is stored in one byte
    // and 200 becomes -56. The second element of that array is 'a' with 201 blanks, which matches
    // the 202 characters of the first and trims to 1. It fits, and 3936 is given once for the
    // array.
    const std::vector<Case> cases = {
        {"LEN_TRIM(200 characters, KIND=1)",
         [&] { return reference("LEN_TRIM", {chars(CD_CHARACTER, long_text), {"KIND", i4(1)}}); }, CD_INTEGER1, true,
         {200}, {4396, 3936}},
        {"LEN_TRIM(200 characters, KIND=1), analysed before",
         [&] {
             // The final argument builds the reference as one that was analysed before. The note
             // 4396 is then left out, while the overflow 3936 is still reported, so only the note
             // is limited to once per reference.
             return reference("LEN_TRIM", {chars(CD_CHARACTER, long_text), {"KIND", i4(1)}}, N_FUNCTION_REFERENCE,
                              true);
         },
         CD_INTEGER1, true, {200}, {3936}},
        {"LEN_TRIM([200 characters, 'a'], KIND=1): truncated",
         [&] {
             return reference("LEN_TRIM",
                              {chars_array(CD_CHARACTER, {long_text, "a" + std::string(201, ' ')}), {"KIND", i4(1)}});
         },
         CD_INTEGER1, true, {int8_t(200), 1}, {4396, 3936}},
        {"LEN_TRIM(127 characters, KIND=1)",
         [] { return reference("LEN_TRIM", {chars(CD_UCS4, std::string(127, 'b')), {"KIND", i4(1)}}); }, CD_INTEGER1,
         true, {127}, {4396}},
        {"LEN_TRIM(s, KIND=1)", [] { return reference("LEN_TRIM", {variable(CD_CHARACTER, 0, 8), i4(1)}); },
         CD_INTEGER1, false, {}, {4396, 4405}},
        {"LEN_TRIM(s, KIND=2), analysed before",
         [] {
             // The same for an unfolded reference: 4396 is left out, and 4405 for the small kind
             // still appears.
             return reference("LEN_TRIM", {variable(CD_CHARACTER, 0, 8), {"KIND", i4(2)}}, N_FUNCTION_REFERENCE, true);
         },
         CD_INTEGER2, false, {}, {4405}},
        {"LEN_TRIM(s, KIND=4)", [] { return reference("LEN_TRIM", {variable(CD_CHARACTER, 0, 8), i4(4)}); },
         CD_INTEGER4, false, {}, {4396}},
        {"LEN_TRIM(s)", [] { return reference("LEN_TRIM", {variable(CD_CHARACTER, 0, 8)}); }, CD_INTEGER4, false, {},
         {}},
    };
    for (const Case &c : cases) {
        for (int32_t final_flag : {0, 1}) {
            SCOPED_TRACE(std::string(c.what) + (final_flag ? " final" : " trial"));
            messages().clear();
            const Inode ref = c.build();
            // Valid in all cases: for LEN_TRIM the overflow of a small kind is reported without
            // refusing the reference, and its value stays in place.
            EXPECT_EQ(evaluate(ref, EXPR_ORDINARY, final_flag), 1);
            EXPECT_EQ(numbers(), c.messages) << describe(messages());
            EXPECT_EQ(tree_node(ref)->cdtype, c.cdtype);
            ASSERT_EQ(constant(ref), c.folds);
            EXPECT_EQ(value_exists(ref) != 0, c.folds);
            if (!c.folds) continue;
            // The number of expected values tells a scalar from the array. The array case has two
            // elements in INTEGER(1), so they are read as signed bytes and the expected values are
            // narrowed in the same way.
            if (c.values.size() == 1) {
                EXPECT_EQ(get_iscalar(ref), c.values[0]);
            } else {
                EXPECT_EQ(elements<int8_t>(ref, 2), (std::vector<int8_t>{int8_t(c.values[0]), int8_t(c.values[1])}));
            }
            for (const Message &m : messages()) {
                if (m.number == 3936) {
                    EXPECT_EQ(int64_t(m.args[0]), int64_t(CD_INTEGER1));
                }
            }
        }
    }
}

// Arguments not constant: the reference is valid and typed, not folded.
// TRIM and REPEAT write the length -1 when the length is not known.
TEST_F(CharacterTransformations, UnknownArgumentsTypeWithoutFolding)
{
    const Shapeptr three = mkvshape(3);
    struct Case {
        const char *what;
        std::function<Inode()> build;
        uint32_t cdtype;
        // The expected length word, compared for character results alone. The 0 in the LEN_TRIM
        // row is a filler.
        uint32_t length;
        int rank;
    };
    // What decides the length is whether it can be computed, not whether the string is known:
    // REPEAT(s, 3) with s of length 2 is typed with length 6 though s has no value. If either the
    // copies or the string's length is unknown, the length word is not_constant. ADJUSTL and
    // ADJUSTR take over the argument's length of 5.
    const std::vector<Case> cases = {
        {"ADJUSTL(s(3))", [&] { return reference("ADJUSTL", {variable(CD_UCS2, three, 5)}); }, CD_UCS2, 5, 1},
        {"ADJUSTR(s)", [] { return reference("ADJUSTR", {variable(CD_CHARACTER, 0, 5)}); }, CD_CHARACTER, 5, 0},
        {"TRIM(s)", [] { return reference("TRIM", {variable(CD_UCS4, 0, 5)}); }, CD_UCS4, not_constant, 0},
        {"REPEAT(s, 3) of length 2", [] { return reference("REPEAT", {variable(CD_UCS4, 0, 2), i4(3)}); }, CD_UCS4, 6,
         0},
        {"REPEAT('ab', n)", [] { return reference("REPEAT", {chars(CD_UCS2, "ab"), variable(CD_INTEGER4)}); },
         CD_UCS2, not_constant, 0},
        {"REPEAT('ab', -n)", [] { return reference("REPEAT", {chars(CD_CHARACTER, "ab"), variable(CD_INTEGER8)}); },
         CD_CHARACTER, not_constant, 0},
        {"REPEAT(s of assumed length, 3)",
         [] { return reference("REPEAT", {variable(CD_CHARACTER, 0, not_constant), i4(3)}); }, CD_CHARACTER,
         not_constant, 0},
        {"LEN_TRIM(s(3))", [&] { return reference("LEN_TRIM", {variable(CD_CHARACTER, three, 4)}); }, CD_INTEGER4, 0,
         1},
    };
    for (const Case &c : cases) {
        for (int32_t final_flag : {0, 1}) {
            SCOPED_TRACE(std::string(c.what) + (final_flag ? " final" : " trial"));
            messages().clear();
            const Inode ref = c.build();
            EXPECT_EQ(evaluate(ref, EXPR_ORDINARY, final_flag), 1) << describe(messages());
            EXPECT_TRUE(messages().empty()) << describe(messages());
            const Tree_node *r = tree_node(ref);
            EXPECT_EQ(r->cdtype, c.cdtype);
            if (r->type == DT_CHARACTER) {
                EXPECT_EQ(r->length, c.length);
                EXPECT_EQ(r->kind, uint32_t(find_kind(c.cdtype)));
            }
            EXPECT_EQ(int(r->rank), c.rank);
            EXPECT_FALSE(constant(ref));
            EXPECT_FALSE(value_exists(ref));
        }
    }
}

// REPEAT's refusals: the argument rules with the final flag only, a
// negative NCOPIES and a result too long whatever the flag.  A refused
// reference is not typed by the case and carries no value.
TEST_F(CharacterTransformations, RepeatRefusals)
{
    struct Case {
        const char *what;
        std::function<Inode()> build;
        std::vector<int> trial;
        std::vector<int> final;
    };
    // A million characters repeated 3,000 times would be 3,000,000,000 characters, above the
    // 2,147,483,647 allowed. The product still fits a 64-bit integer, which sets this case apart
    // from the one with 2**62 copies.
    const std::string million(1000000, 'm');
    // Two messages tell the oversized results apart. Four characters times 2**62 is 2**64, which
    // no 64-bit integer holds, and gives 4135. A product that can be computed but is above 2**31 -
    // 1 gives 4136, and 2 times 2**30 is the smallest such product. The negative count and the
    // excessive length are refused for variable strings too, since the string's value is not
    // needed.
    const std::vector<Case> cases = {
        {"REPEAT(['a', 'b'], 2)", [] { return reference("REPEAT", {chars_array(CD_CHARACTER, {"a", "b"}), i4(2)}); },
         {}, {3959}},
        {"REPEAT('a', [1, 2])",
         [] { return reference("REPEAT", {chars(CD_CHARACTER, "a"), array<int32_t>(CD_INTEGER4, {1, 2})}); }, {},
         {3960}},
        {"REPEAT('a', -1)", [] { return reference("REPEAT", {chars(CD_CHARACTER, "a"), i4(-1)}); }, {3909}, {3909}},
        {"REPEAT(s, -1)", [] { return reference("REPEAT", {variable(CD_CHARACTER, 0, 3), i4(-1)}); }, {3909}, {3909}},
        {"REPEAT(1,000,000 characters, 3,000)",
         [&] { return reference("REPEAT", {chars(CD_CHARACTER, million), i4(3000)}); }, {4136}, {4136}},
        {"REPEAT(s of 1,000,000, 3,000)",
         [] { return reference("REPEAT", {variable(CD_UCS4, 0, 1000000), i4(3000)}); }, {4136}, {4136}},
        {"REPEAT('abcd', 2**62)", [] { return reference("REPEAT", {chars(CD_CHARACTER, "abcd"), i8(int64_t(1) << 62)}); },
         {4135}, {4135}},
        {"REPEAT('ab', 2**30): 2**31 characters exactly",
         [] { return reference("REPEAT", {chars(CD_CHARACTER, "ab"), i8(int64_t(1) << 30)}); }, {4136}, {4136}},
    };
    for (const Case &c : cases) {
        for (int32_t final_flag : {0, 1}) {
            SCOPED_TRACE(std::string(c.what) + (final_flag ? " final" : " trial"));
            messages().clear();
            const Inode ref = c.build();
            // The result is 0 on the trial as well, also for the two array arguments, which are
            // refused then without a message.
            EXPECT_EQ(evaluate(ref, EXPR_ORDINARY, final_flag), 0);
            EXPECT_EQ(numbers(), final_flag ? c.final : c.trial) << describe(messages());
            EXPECT_EQ(tree_node(ref)->cdtype, 0u);  // not typed by the case
            // The length has to stay 0 even where the refusal comes from the length itself, so a
            // product found too large must not have been written to the node.
            EXPECT_EQ(tree_node(ref)->length, 0u);
            EXPECT_FALSE(constant(ref));
            EXPECT_FALSE(value_exists(ref));
        }
    }
    // The insertions: the copies and the length, and the product.
    messages().clear();
    ASSERT_EQ(evaluate(reference("REPEAT", {chars(CD_CHARACTER, "abcd"), i8(int64_t(1) << 62)})), 0);
    ASSERT_EQ(messages().size(), 1u);
    // With 4135 the product cannot be represented, so the message carries its two factors instead:
    // 2**62 copies and the length 4.
    EXPECT_EQ(int64_t(messages()[0].args[0]), int64_t(1) << 62);
    EXPECT_EQ(int64_t(messages()[0].args[1]), 4);
    messages().clear();
    ASSERT_EQ(evaluate(reference("REPEAT", {chars(CD_CHARACTER, million), i4(3000)})), 0);
    ASSERT_EQ(messages().size(), 1u);
    // With 4136 the product is known and is inserted itself. It exceeds 32 bits signed, so the
    // insertion is compared as a 64-bit integer.
    EXPECT_EQ(int64_t(messages()[0].args[0]), int64_t(3000000000));
}

// The longest REPEAT result, 2^31 - 1 characters, is typed; a result whose
// buffer would exceed the largest folded constant is valid and typed but
// not folded, and one within it folds.
TEST_F(CharacterTransformations, RepeatBeyondTheLargestFoldedConstantIsNotFolded)
{
    // One character repeated 2**31 - 1 times reaches the limit exactly. The string is a variable,
    // so the reference is typed and no buffer of that size has to be filled.
    const Inode longest = reference("REPEAT", {variable(CD_CHARACTER, 0, 1), i8((int64_t(1) << 31) - 1)});
    ASSERT_EQ(evaluate(longest), 1);
    EXPECT_EQ(tree_node(longest)->length, uint32_t(INT32_MAX));

    // Lowers the limit so that short strings can reach it; the fixture restores it after the test.
    max_param_size = 12;
    struct Case {
        uint32_t code;
        int64_t copies;
        bool folds;
    };
    // The limit counts bytes and includes its own value. With 'ab', 6 copies of one-byte
    // characters take 12 bytes and fold, 7 take 14 and do not. In UCS_2, 3 copies take 6 times 2,
    // so 12 bytes, and fold, while 4 take 16. In UCS_4, 2 copies already take 16. A limit counted
    // in characters would fold the last two.
    for (const Case &c : std::vector<Case>{{CD_CHARACTER, 6, true}, {CD_CHARACTER, 7, false}, {CD_UCS2, 3, true},
                                           {CD_UCS2, 4, false}, {CD_UCS4, 2, false}}) {
        for (int32_t final_flag : {0, 1}) {
            SCOPED_TRACE("code " + std::to_string(c.code) + " copies " + std::to_string(c.copies) +
                         (final_flag ? " final" : " trial"));
            messages().clear();
            const Inode ref = reference("REPEAT", {chars(c.code, "ab"), i4(c.copies)});
            ASSERT_EQ(evaluate(ref, EXPR_ORDINARY, final_flag), 1);
            // A result too large to fold is not an error: nothing is reported, and the type and
            // length checked below are the same as for a folded one.
            EXPECT_TRUE(messages().empty()) << describe(messages());
            EXPECT_EQ(tree_node(ref)->cdtype, c.code);
            EXPECT_EQ(tree_node(ref)->length, uint32_t(2 * c.copies));
            EXPECT_EQ(constant(ref), c.folds);
            EXPECT_EQ(value_exists(ref) != 0, c.folds);
        }
    }
}

}  // namespace
