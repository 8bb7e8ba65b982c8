// Kind numberings, the property records, default kinds, model limits, the
// result-type table and the kind enquiry values.
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "symbols/front_end_reset.h"
#include "death_test.h"
#include "kind_state.h"
#include "types/kinds.h"
#include "core/parse_tree.h"
#include "symbol_fixtures.h"
#include "core/type_spec.h"
#include "types/value_store.h"

namespace {

// Internal errors are written to standard error, where the check reads them.
#define EXPECT_INTERNAL(stmt, text) EXPECT_PANIC((message_stream = stderr, stmt), text)

using symbol_fixtures::numbers;
using symbol_fixtures::recorded;

// The two ways of numbering KINDs. BYTE mostly uses the size in bytes (REAL 4, 8, 16), SEQUENTIAL
// counts 1, 2, 3 and puts the two-byte real at 16. The type codes stay the same under both; only
// the KIND numbers that name them change.
enum Numbering { BYTE, SEQUENTIAL };

// The numbering must be set before the defaults, because the default KIND numbers are stated in
// it: default integer is code 3 either way, but KIND 4 under BYTE and 3 under SEQUENTIAL. A test
// that changes the options has to do so before this call.
void fix_kinds(Numbering n)
{
    if (n == BYTE) set_byte_kinds();
    else set_sequential_kinds();
    set_default_kinds();
}

// The kind tables, defaults and message hooks are globals, so each test starts and ends with a
// full reset. Messages are recorded for the tests to inspect, while printed output is discarded; a
// test that needs the printed text of an internal error points message_stream back at stderr
// itself.
class Kinds : public testing::Test {
protected:
    void SetUp() override
    {
        reset_front_end();
        recorded().clear();
        message_sink = symbol_fixtures::record;
        // Opened once per process and shared by all the tests, hence static and not closed in
        // TearDown. If the open fails, message_stream is left as it was and the tests only become
        // noisier.
        static FILE *quiet = std::fopen("/dev/null", "w");
        if (quiet) message_stream = quiet;
    }
    void TearDown() override
    {
        // The hooks are put back before the reset, so nothing the reset might report reaches the
        // recorder or the quiet stream.
        message_stream = stderr;
        message_sink = nullptr;
        reset_front_end();
    }
};

// Deliberately skips fix_kinds, to pin down what holds between a reset and the choice of a
// numbering.
TEST_F(Kinds, InitialStateIsTheSequentialNumberingWithEmptyTables)
{
    // Matched to the next array by position, so an entry added to one needs its partner at the
    // same index in the other; a failure prints that index. The last value, ctype_bool, is -1 here
    // and becomes 6 once the kinds are fixed.
    const int32_t expect[] = {3, 4, 5, 7, 8, 9, 10, 3, 3, 1, 2, 2, 1, 3, 4, 3, 3, -1};
    const int32_t got[] = {default_integer, default_real, default_double, default_logical,
                           default_complex, default_dcomplex, default_character,
                           default_integer_kind, default_logical_kind, default_real_kind,
                           default_double_kind, default_dcomplex_kind, i8_kind, i32_kind,
                           i64_kind, offset_kind, chrlen_kind, ctype_bool};
    for (size_t i = 0; i < std::size(expect); ++i) EXPECT_EQ(got[i], expect[i]) << i;
    // KIND 0 already works because it reads the default, code 3. An explicit KIND 3 would also be
    // code 3 under the sequential numbering, but finds nothing until the tables are filled, and
    // find_kind panics for the same reason.
    EXPECT_EQ(resolve_kind(1, 0), 3u);
    EXPECT_EQ(resolve_kind(1, 3), 0u);
    EXPECT_INTERNAL(find_kind(3), "find_kind - cannot find cdtype 3");
}

// KIND number -> code of each type class, by numbering; every KIND not
// listed names nothing.
struct Numbering_map {
    Numbering numbering;
    std::map<uint32_t, std::map<int64_t, uint32_t>> codes;
};

// The expected answers, written out by hand rather than read from the tables under test. Type
// classes 1 and 14 share one mapping, and the character class 3 is numbered alike in both
// numberings.
const std::vector<Numbering_map> &numbering_maps()
{
    static const std::vector<Numbering_map> maps = {
        {BYTE,
         {{1, {{1, 1}, {2, 2}, {4, 3}, {8, 14}}},
          {14, {{1, 1}, {2, 2}, {4, 3}, {8, 14}}},
          {2, {{2, 17}, {4, 4}, {8, 5}, {16, 15}}},
          {5, {{2, 18}, {4, 8}, {8, 9}, {16, 16}}},
          {4, {{1, 6}, {2, 12}, {4, 7}, {8, 13}}},
          {3, {{1, 10}, {2, 21}, {3, 22}, {4, 23}}}}},
        {SEQUENTIAL,
         {{1, {{1, 1}, {2, 2}, {3, 3}, {4, 14}}},
          {14, {{1, 1}, {2, 2}, {3, 3}, {4, 14}}},
          {2, {{1, 4}, {2, 5}, {3, 15}, {16, 17}}},
          {5, {{1, 8}, {2, 9}, {3, 16}, {16, 18}}},
          {4, {{1, 6}, {2, 12}, {3, 7}, {4, 13}}},
          {3, {{1, 10}, {2, 21}, {3, 22}, {4, 23}}}}},
    };
    return maps;
}

// Sweeps KINDs 0 to 40 for each mapped class, so that a KIND wrongly accepted is caught as well as
// one wrongly refused. With REAL (class 2), KIND 8 must give code 5 under BYTE and 0 under
// SEQUENTIAL.
TEST_F(Kinds, ResolveKindOverNumberingsTypeClassesAndKinds)
{
    // Type class to the code that KIND 0 gives when no option is set; it is the same under both
    // numberings.
    const std::map<uint32_t, uint32_t> defaults = {{1, 3}, {14, 3}, {2, 4}, {5, 8}, {4, 7}, {3, 10}};
    for (const Numbering_map &m : numbering_maps()) {
        // Empties the tables so that entries of the previous numbering cannot answer for this one.
        reset_kinds();
        fix_kinds(m.numbering);
        for (const auto &[type, codes] : m.codes) {
            for (int64_t kind = 0; kind <= 40; ++kind) {
                // Starts from the answer for an unlisted KIND, which is the default code for 0 and
                // no code otherwise; the lookup on the next line then overrides it for listed
                // KINDs.
                uint32_t expect = kind == 0 ? defaults.at(type) : 0;
                if (auto it = codes.find(kind); it != codes.end()) expect = it->second;
                EXPECT_EQ(resolve_kind(type, int32_t(kind)), expect)
                    << "numbering " << m.numbering << " type " << type << " kind " << kind;
                // check_kind agrees with resolve_kind on explicit KINDs.
                recorded().clear();
                // Class 14 is passed as 1, whose mapping it shares. KIND 0 is where the two
                // functions differ: resolve_kind turns it into the default, while check_kind
                // refuses it as an explicit KIND.
                EXPECT_EQ(check_kind(int32_t(type == 14 ? 1 : type), kind),
                          kind != 0 && expect != 0 ? 1 : 0)
                    << type << " " << kind;
            }
            for (int32_t kind : {100, 101, 213, 301, 646, 10646, INT32_MAX})
                EXPECT_EQ(resolve_kind(type, kind), 0u) << type << " " << kind;
        }
        // Classes whose code does not depend on the KIND.
        for (int32_t kind : {0, 1, 2, 4, 8, 16}) {
            EXPECT_EQ(resolve_kind(6, kind), 5u);
            EXPECT_EQ(resolve_kind(13, kind), 19u);
            EXPECT_EQ(resolve_kind(37, kind), 20u);
            EXPECT_EQ(resolve_kind(SYMPTR_BASE + 9, kind), SYMPTR_BASE + 9);
            for (uint32_t other : {0u, 7u, 8u, 9u, 10u, 11u, 12u, 15u, 16u, 17u, 18u, 25u})
                EXPECT_EQ(resolve_kind(other, kind), 0u) << other;
        }
    }
}


// Guards against cutting a value to 32 bits before the lookup. The low half of 2**32 + 4 is 4,
// which would pass as integer code 3 or real code 4, yet the result must be 0. An expression worth
// 0 still selects the default, as a literal 0 does.
TEST_F(Kinds, KindExpressionsCountByTheirWholeValue)
{
    fix_kinds(BYTE);
    struct Case {
        int64_t value;
        uint32_t type;
        uint32_t code;
    };
    // A KIND value beyond 32 bits is no KIND, whatever its low bits are.
    const std::vector<Case> cases = {
        {8, 1, 14}, {4, 2, 4}, {(int64_t(1) << 32) + 4, 1, 0}, {(int64_t(1) << 32) + 4, 2, 0},
        {(int64_t(1) << 32) + 1, 3, 0}, {INT64_MIN + 4, 4, 0}, {-4, 1, 0}, {0, 1, 3}, {2, 3, 21},
    };
    for (const Case &c : cases)
        EXPECT_EQ(resolve_kind(c.type, int32_t(expression_word(integer_node(c.value)))), c.code)
            << c.value << " " << c.type;
}

// A KIND word below zero names an expression: a constant INTEGER scalar
// counts by its value; anything else names no kind, and a word that names
// no node is an internal error.
TEST_F(Kinds, KindExpressionsThatNameNoKind)
{
    fix_kinds(BYTE);
    // The value 8 is a valid REAL KIND under BYTE, so a 0 here can only come from the form of the
    // expression. The three calls each break one condition: constant, of type INTEGER, scalar.
    EXPECT_EQ(resolve_kind(DT_REAL, int32_t(expression_word(integer_node(8, false)))), 0u);
    EXPECT_EQ(resolve_kind(DT_REAL, int32_t(expression_word(integer_node(8, true, DT_REAL)))), 0u);
    EXPECT_EQ(resolve_kind(DT_REAL, int32_t(expression_word(integer_node(8, true, DT_INTEGER, 1)))), 0u);
    // DOUBLE PRECISION does not depend on the KIND at all.
    EXPECT_EQ(resolve_kind(DT_DOUBLE, int32_t(expression_word(integer_node(8, false)))), 5u);
    // Runs in a child process because the internal error ends the process. The child has to select
    // stderr itself, since SetUp sent the messages to /dev/null and the text is looked for in the
    // captured err.
    Child_result r = run_in_child([] {
        message_stream = stderr;
        resolve_kind(DT_REAL, INT32_MIN);
    });
    EXPECT_FALSE(r.exited);
    EXPECT_NE(r.err.find("Internal Error -- please report this bug"), std::string::npos) << r.err;
}

TEST_F(Kinds, PropertyRecordsAfterTheKindsAreFixed)
{
    // The KIND is the only property with two columns, as it alone depends on the numbering; the
    // rest must come out identical in both passes.
    struct Row {
        uint32_t code;
        int32_t dtype, kind_byte, kind_seq, range, minexp, maxexp, digits;
        int64_t size;
    };
    // A complex row repeats the range and digits of its component, doubles the size and leaves the
    // exponents 0: code 9 has 53 digits like code 5, but 16 bytes. Codes 21 and 22 have the same
    // size under different KINDs, so a BYTE KIND is not a size for characters. Rows of zeros check
    // that unused records stay blank.
    const std::vector<Row> rows = {
        {1, 1, 1, 1, 2, 0, 0, 7, 1},        {2, 1, 2, 2, 4, 0, 0, 15, 2},
        {3, 1, 4, 3, 9, 0, 0, 31, 4},       {14, 1, 8, 4, 18, 0, 0, 63, 8},
        {4, 2, 4, 1, 37, -125, 128, 24, 4}, {5, 2, 8, 2, 307, -1021, 1024, 53, 8},
        {15, 2, 16, 3, 291, -968, 1023, 106, 16}, {17, 2, 2, 16, 4, -13, 16, 11, 2},
        {8, 5, 4, 1, 37, 0, 0, 24, 8},      {9, 5, 8, 2, 307, 0, 0, 53, 16},
        {16, 5, 16, 3, 291, 0, 0, 106, 32}, {18, 5, 2, 16, 4, 0, 0, 11, 4},
        {6, 4, 1, 1, 0, 0, 0, 0, 1},        {12, 4, 2, 2, 0, 0, 0, 0, 2},
        {7, 4, 4, 3, 0, 0, 0, 0, 4},        {13, 4, 8, 4, 0, 0, 0, 0, 8},
        {10, 3, 1, 1, 0, 0, 0, 0, 1},       {21, 3, 2, 2, 0, 0, 0, 0, 2},
        {22, 3, 3, 3, 0, 0, 0, 0, 2},       {23, 3, 4, 4, 0, 0, 0, 0, 4},
        {20, 0, 0, 0, 0, 0, 0, 0, 8},       {25, 0, 0, 0, 0, 0, 0, 0, 800},
        {26, 0, 0, 0, 0, 0, 0, 0, 1024},    {27, 0, 0, 0, 0, 0, 0, 0, 192},
        {0, 0, 0, 0, 0, 0, 0, 0, 0},        {11, 0, 0, 0, 0, 0, 0, 0, 0},
        {19, 0, 0, 0, 0, 0, 0, 0, 0},       {24, 0, 0, 0, 0, 0, 0, 0, 0},
        {28, 0, 0, 0, 0, 0, 0, 0, 0},
    };
    for (Numbering n : {BYTE, SEQUENTIAL}) {
        reset_kinds();
        fix_kinds(n);
        for (const Row &r : rows) {
            const Cdtype_info_record &c = cdtype_info[r.code];
            EXPECT_EQ(c.dtype, r.dtype) << r.code;
            EXPECT_EQ(c.kind, n == BYTE ? r.kind_byte : r.kind_seq) << r.code;
            EXPECT_EQ(c.range, r.range) << r.code;
            EXPECT_EQ(c.minexponent, r.minexp) << r.code;
            EXPECT_EQ(c.maxexponent, r.maxexp) << r.code;
            EXPECT_EQ(c.digits, r.digits) << r.code;
            EXPECT_EQ(c.size, r.size) << r.code;
        }
        // These named kinds follow the numbering, so code that uses them must not assume a byte
        // count: offset_kind is 8 in one and 4 in the other, though both name the eight-byte
        // integer.
        EXPECT_EQ(offset_kind, n == BYTE ? 8 : 4);
        EXPECT_EQ(chrlen_kind, n == BYTE ? 4 : 3);
        EXPECT_EQ(i8_kind, 1);
        EXPECT_EQ(i32_kind, n == BYTE ? 4 : 3);
        EXPECT_EQ(i64_kind, n == BYTE ? 8 : 4);
        EXPECT_EQ(real16_kind, n == BYTE ? 2 : 16);
        EXPECT_EQ(real32_kind, n == BYTE ? 4 : 1);
        EXPECT_EQ(real64_kind, n == BYTE ? 8 : 2);
        EXPECT_EQ(ddreal_kind, n == BYTE ? 16 : 3);
        EXPECT_EQ(ctype_bool, 6);
        EXPECT_EQ(find_kind(14), n == BYTE ? 8 : 4);
        EXPECT_EQ(find_dtype(16), 5);
        EXPECT_EQ(find_dtype(SYMPTR_BASE + 3), int32_t(SYMPTR_BASE + 3));
    }
    // A code without a KIND panics instead of returning 0. Code 20 has a size of 8 but no type
    // class, so find_dtype refuses it too.
    for (uint32_t bad : {0u, 11u, 19u, 24u, 28u, 29u})
        EXPECT_INTERNAL(find_kind(bad), "find_kind - cannot find cdtype " + std::to_string(bad));
    EXPECT_INTERNAL(find_dtype(20), "find_dtype - cannot find data type 20");
}

// Follows the options through to both the default codes and their KIND numbers. With r8 set under
// BYTE, real moves from code 4 to 5 and double from 5 to 15, giving KINDs 8 and 16; complex and
// dcomplex move along with them.
TEST_F(Kinds, DefaultKindsWithTheOptions)
{
    struct Case {
        Numbering numbering;
        int i8, r8, kind_i, kind_l, kind_r, kind_d;
        // integer, logical, real, complex, double, dcomplex codes, then the
        // KIND numbers of integer, logical, real, double, dcomplex.
        int32_t codes[6];
        int32_t kinds[5];
    };
    // The kind_* settings are selectors, not KIND numbers: kind_r 4 picks code 17, which is KIND 2
    // under BYTE, and kind_d 3 picks code 15, which is KIND 16. The last row combines settings
    // with i8 and r8 and must equal the row with those two options alone.
    const std::vector<Case> cases = {
        {BYTE, 0, 0, 0, 0, 0, 0, {3, 7, 4, 8, 5, 9}, {4, 4, 4, 8, 8}},
        {SEQUENTIAL, 0, 0, 0, 0, 0, 0, {3, 7, 4, 8, 5, 9}, {3, 3, 1, 2, 2}},
        {BYTE, 0, 1, 0, 0, 0, 0, {3, 7, 5, 9, 15, 16}, {4, 4, 8, 16, 16}},
        {SEQUENTIAL, 0, 1, 0, 0, 0, 0, {3, 7, 5, 9, 15, 16}, {3, 3, 2, 3, 3}},
        {BYTE, 1, 0, 0, 0, 0, 0, {14, 13, 4, 8, 5, 9}, {8, 8, 4, 8, 8}},
        {SEQUENTIAL, 1, 0, 0, 0, 0, 0, {14, 13, 4, 8, 5, 9}, {4, 4, 1, 2, 2}},
        {BYTE, 1, 1, 0, 0, 0, 0, {14, 13, 5, 9, 15, 16}, {8, 8, 8, 16, 16}},
        // The KIND settings, and -i8/-r8 over them.
        {BYTE, 0, 0, 2, 2, 4, 3, {2, 12, 17, 18, 15, 16}, {2, 2, 2, 16, 16}},
        {SEQUENTIAL, 0, 0, 1, 4, 2, 1, {1, 13, 5, 9, 4, 8}, {1, 4, 2, 1, 1}},
        {BYTE, 1, 1, 2, 2, 4, 3, {14, 13, 5, 9, 15, 16}, {8, 8, 8, 16, 16}},
    };
    for (const Case &c : cases) {
        reset_kinds();
        // Set after reset_kinds and before fix_kinds, where the defaults are worked out from them;
        // set later, they would not show in the results.
        i8_option = c.i8, r8_option = c.r8;
        default_kind_i = c.kind_i, default_kind_l = c.kind_l;
        default_kind_r = c.kind_r, default_kind_d = c.kind_d;
        fix_kinds(c.numbering);
        const int32_t codes[6] = {default_integer, default_logical, default_real,
                                  default_complex, default_double, default_dcomplex};
        const int32_t kinds[5] = {default_integer_kind, default_logical_kind, default_real_kind,
                                  default_double_kind, default_dcomplex_kind};
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(codes[i], c.codes[i]) << &c - cases.data() << " code " << i;
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(kinds[i], c.kinds[i]) << &c - cases.data() << " kind " << i;
        EXPECT_EQ(resolve_dcomplex(), c.kinds[4]);
        EXPECT_EQ(default_character, 10);
        // The defaults are what KIND 0 resolves to.
        EXPECT_EQ(resolve_kind(1, 0), uint32_t(c.codes[0]));
        EXPECT_EQ(resolve_kind(2, 0), uint32_t(c.codes[2]));
        // Class 6 ignores the KIND it is given, so 3 still yields the default double code,
        // including when r8 has moved it to 15.
        EXPECT_EQ(resolve_kind(6, 3), uint32_t(c.codes[4]));
    }
}

// Compares bits rather than values, so a difference in the last place or in the sign of a zero is
// caught and no decimal rounding enters the expected values.
TEST_F(Kinds, ModelLimitsAsBitPatterns)
{
    for (Numbering n : {BYTE, SEQUENTIAL}) {
        reset_kinds();
        fix_kinds(n);
        EXPECT_EQ(std::bit_cast<uint32_t>(fhuge_value), 0x7F7FFFFFu);
        EXPECT_EQ(std::bit_cast<uint32_t>(ftiny_value), 0x00800000u);
        // This is 2**128 - 2**103, halfway between the largest float, 2**128 - 2**104, and 2**128.
        // A double of this size or above no longer rounds to a finite float under
        // round-to-nearest.
        EXPECT_EQ(std::bit_cast<uint64_t>(ftoobig_value), 0x47EFFFFFF0000000u);
        EXPECT_EQ(std::bit_cast<uint64_t>(dhuge_value), 0x7FEFFFFFFFFFFFFFu);
        EXPECT_EQ(std::bit_cast<uint64_t>(dtiny_value), 0x0010000000000000u);
        EXPECT_EQ(std::bit_cast<uint64_t>(ddtiny_value.hi), 0x0360000000000000u);
        EXPECT_EQ(std::bit_cast<uint64_t>(ddtiny_value.lo), 0u);
        // From 2**23 upward a float has no fraction bits left, so every value is already whole;
        // 2**52 is the same point for a double.
        EXPECT_EQ(std::bit_cast<uint32_t>(float_ibreak), 0x4B000000u);  // 2**23
        EXPECT_EQ(std::bit_cast<uint64_t>(double_ibreak), 0x4330000000000000u);  // 2**52
        // The pair adds up to 2**1023 - 2**917, that is 106 one bits below 2**1023, in line with
        // the 106 digits and maximum exponent 1023 of code 15. The negative limit flips the sign
        // of both halves.
        EXPECT_EQ(std::bit_cast<uint64_t>(ddhuge_value.hi), 0x7FE0000000000000u);
        EXPECT_EQ(std::bit_cast<uint64_t>(ddhuge_value.lo), 0xF940000000000000u);  // -2**917
        EXPECT_EQ(std::bit_cast<uint64_t>(ddneghuge_value.hi), 0xFFE0000000000000u);
        EXPECT_EQ(std::bit_cast<uint64_t>(ddneghuge_value.lo), 0x7940000000000000u);
        // EPSILON of every real kind.
        EXPECT_EQ(std::bit_cast<uint32_t>(fepsilon_intrinsic()), 0x34000000u);  // 2**-23
        EXPECT_EQ(std::bit_cast<uint64_t>(depsilon_intrinsic()), 0x3CB0000000000000u);  // 2**-52
        DDReal dde = ddepsilon_intrinsic();
        EXPECT_EQ(std::bit_cast<uint64_t>(dde.hi), 0x3960000000000000u);  // 2**-105
        EXPECT_EQ(std::bit_cast<uint64_t>(dde.lo), 0u);
        // EPSILON is 2**(1 - digits), so the 11 digits of the two-byte real give 2**-10. The value
        // is returned as a 32-bit float, hence the wider pattern.
        EXPECT_EQ(std::bit_cast<uint32_t>(hepsilon_intrinsic()), 0x3A800000u);  // 2**-10
    }
}

// The result rules of a binary intrinsic operation, stated by families.
uint32_t independent_result(uint32_t a, uint32_t b)
{
    // Rank within each family; 0 when not of it.
    auto rank = [](uint32_t c, std::initializer_list<uint32_t> order) -> int {
        int r = 1;
        for (uint32_t x : order) {
            if (x == c) return r;
            ++r;
        }
        return 0;
    };
    // Each list runs from smallest to largest, and equal ranks in the real and complex lists mean
    // the same component size. The complex case below depends on that alignment.
    auto integer = [&](uint32_t c) { return rank(c, {1, 2, 3, 14}); };
    auto real = [&](uint32_t c) { return rank(c, {17, 4, 5, 15}); };
    auto complex = [&](uint32_t c) { return rank(c, {18, 8, 9, 16}); };
    auto logical = [&](uint32_t c) { return rank(c, {6, 12, 7, 13}); };
    const uint32_t complex_of[5] = {0, 18, 8, 9, 16};
    if (integer(a) && integer(b)) return integer(a) >= integer(b) ? a : b;
    // A real or complex operand wins over an integer of any size: codes 17 and 14 give 17,
    // although the integer is the wider one.
    if (integer(a) && (real(b) || complex(b))) return b;
    if (integer(b) && (real(a) || complex(a))) return a;
    if (real(a) && real(b)) return real(a) >= real(b) ? a : b;
    // An operand is real or complex but not both, so one term of each sum is 0 and the sum is its
    // rank. For codes 5 and 8 the ranks are 3 and 2, and entry 3 gives 9: the wider component,
    // made complex.
    if ((complex(a) || complex(b)) && (real(a) || complex(a)) && (real(b) || complex(b)))
        return complex_of[std::max(real(a) + complex(a), real(b) + complex(b))];
    if (logical(a) && logical(b)) return logical(a) >= logical(b) ? a : b;
    if (a == 10 && b == 10) return 10;
    return 0;
}

TEST_F(Kinds, BinaryOpResultMatrixFollowsItsRules)
{
    for (uint32_t a = 1; a <= 18; ++a)
        for (uint32_t b = 1; b <= 18; ++b) {
            // The matrix is indexed by code minus one, whereas binary_op_result takes the codes
            // themselves; both are checked so that neither the table nor its lookup can drift.
            EXPECT_EQ(uint32_t(binary_op_result_matrix[a - 1][b - 1]), independent_result(a, b))
                << a << " " << b;
            EXPECT_EQ(binary_op_result(a, b), independent_result(a, b));
        }
    struct Case {
        uint32_t a, b, result;
    };
    // The later rows use operands outside 1 to 18, on either side. Code 0 would index row -1, so
    // binary_op_result has to answer 0 for these without consulting the matrix.
    const std::vector<Case> cases = {
        {18, 4, 8}, {5, 8, 9}, {15, 18, 16}, {6, 1, 0}, {10, 10, 10}, {14, 4, 4}, {17, 14, 17},
        {11, 11, 0}, {0, 3, 0}, {3, 0, 0}, {SYMPTR_BASE + 1, 3, 0}, {3, SYMPTR_BASE + 1, 0},
        {CD_LABEL, 3, 0}, {3, CD_UCS4, 0}, {CD_SIZE_192, CD_SIZE_192, 0},
    };
    for (const Case &c : cases) EXPECT_EQ(binary_op_result(c.a, c.b), c.result) << c.a << " " << c.b;
}

TEST_F(Kinds, CheckKindMessages)
{
    fix_kinds(SEQUENTIAL);
    struct Case {
        int32_t type;
        int64_t kind;
        int ok;
    };
    // REAL with KIND 4 fails here because the numbering is sequential, and 2**32 + 1 must not pass
    // as KIND 1. Classes 6 and 7 accept no KIND.
    const std::vector<Case> cases = {
        {1, 0, 0}, {1, 4, 1}, {1, 5, 0}, {2, 16, 1}, {5, 16, 1}, {2, 4, 0}, {3, 646, 0},
        {3, 4, 1}, {3, 0, 0}, {4, 4, 1}, {6, 2, 0}, {7, 1, 0}, {1, (int64_t(1) << 32) + 1, 0},
        {2, -1, 0},
    };
    for (const Case &c : cases) {
        recorded().clear();
        EXPECT_EQ(check_kind(c.type, c.kind), c.ok) << c.type << " " << c.kind;
        if (c.ok) {
            EXPECT_TRUE(recorded().empty());
        } else {
            // ASSERT rather than EXPECT, because the next lines read recorded()[0], which does not
            // exist if nothing was reported.
            ASSERT_EQ(numbers(), std::vector<int>{4042});
            EXPECT_EQ(recorded()[0].msg_class, MC_ERROR);
            // The message carries the whole 64-bit KIND, so -1 is expected as its unsigned 64-bit
            // equivalent.
            EXPECT_EQ(recorded()[0].args, std::vector<uint64_t>{uint64_t(c.kind)});
        }
    }
}

TEST_F(Kinds, ResolveBytes)
{
    struct Case {
        int32_t type;
        int64_t bytes;
        int32_t kind_byte, kind_seq;
        int message;
    };
    // Complex sizes count both halves: 16 bytes means two eight-byte parts, so KIND 8 under BYTE
    // and 2 under SEQUENTIAL. A bad size returns 0 with a message specific to the class, whereas
    // classes 3 and 6 return 0 silently, shown by message 0.
    const std::vector<Case> cases = {
        {1, 1, 1, 1, 0},  {1, 2, 2, 2, 0},   {1, 4, 4, 3, 0},    {1, 8, 8, 4, 0},
        {1, 3, 0, 0, 1519}, {2, 2, 2, 16, 0}, {2, 4, 4, 1, 0},    {2, 8, 8, 2, 0},
        {2, 16, 16, 3, 0}, {2, 3, 0, 0, 1518}, {4, 1, 1, 1, 0},   {4, 8, 8, 4, 0},
        {4, 16, 0, 0, 1520}, {5, 4, 2, 16, 0}, {5, 8, 4, 1, 0},   {5, 16, 8, 2, 0},
        {5, 32, 16, 3, 0}, {5, 2, 0, 0, 1521}, {3, 4, 0, 0, 0},   {6, 8, 0, 0, 0},
        {1, (int64_t(1) << 32) + 4, 0, 0, 1519},
    };
    for (Numbering n : {BYTE, SEQUENTIAL}) {
        reset_kinds();
        fix_kinds(n);
        for (const Case &c : cases) {
            recorded().clear();
            EXPECT_EQ(resolve_bytes(c.type, c.bytes), n == BYTE ? c.kind_byte : c.kind_seq)
                << c.type << "*" << c.bytes;
            if (c.message) {
                ASSERT_EQ(numbers(), std::vector<int>{c.message});
                EXPECT_EQ(recorded()[0].args, std::vector<uint64_t>{uint64_t(c.bytes)});
            } else {
                EXPECT_TRUE(recorded().empty());
            }
        }
    }
}

TEST_F(Kinds, EnquiryValues)
{
    for (Numbering n : {BYTE, SEQUENTIAL}) {
        reset_kinds();
        fix_kinds(n);
        const bool b = n == BYTE;
        struct Select {
            int64_t r;
            int32_t kind_byte, kind_seq;
        };
        // Picks the smallest integer whose decimal range covers r. The ranges are 2, 4, 9 and 18,
        // so 4 still fits the two-byte kind, 5 needs the four-byte one, and 19 gives -1.
        for (const Select &s : std::vector<Select>{{-5, 1, 1}, {2, 1, 1}, {3, 2, 2}, {4, 2, 2},
                                                   {5, 4, 3}, {9, 4, 3}, {10, 8, 4}, {18, 8, 4},
                                                   {19, -1, -1}, {INT64_MAX, -1, -1}})
            EXPECT_EQ(iselect_intrinsic(s.r), b ? s.kind_byte : s.kind_seq) << s.r;
        struct Real_select {
            int64_t p, r, radix;
            int32_t kind_byte, kind_seq;
        };
        // The negative results tell the failures apart: -1 precision too high, -2 range too high,
        // -3 both, -5 unsupported radix. Precision 20 with range 300 gives -4, since the 16-byte
        // kind meets the first and the 8-byte kind the second, but none meets both.
        const std::vector<Real_select> reals = {
            {3, 4, 2, 2, 16},   {6, 37, 2, 4, 1},  {7, 0, 2, 8, 2},     {15, 307, 2, 8, 2},
            {16, 291, 2, 16, 3}, {20, 300, 2, -4, -4}, {32, 0, 2, -1, -1}, {0, 308, 2, -2, -2},
            {32, 308, 2, -3, -3}, {0, 0, 10, -5, -5}, {0, 0, 2, 2, 16},   {4, 0, 2, 4, 1},
            {0, 5, 2, 4, 1},
        };
        for (const Real_select &s : reals)
            EXPECT_EQ(rselect_intrinsic(s.p, s.r, s.radix), b ? s.kind_byte : s.kind_seq)
                << s.p << " " << s.r << " " << s.radix;
        struct Precision {
            int32_t kind_byte, kind_seq, precision;
        };
        // KIND 0 stands for the default real and so gives 6. The figures are the whole part of
        // (digits - 1) * log10(2): 11 digits give 3.01, hence 3.
        for (const Precision &p : std::vector<Precision>{{0, 0, 6}, {4, 1, 6}, {8, 2, 15},
                                                         {16, 3, 31}, {2, 16, 3}})
            EXPECT_EQ(precision_intrinsic(b ? p.kind_byte : p.kind_seq), p.precision);
        EXPECT_INTERNAL(precision_intrinsic(b ? 3 : 4), "precision_intrinsic bad kind");
        // RANGE by type class and kind word.
        EXPECT_EQ(range_intrinsic(1, 0), 9);
        EXPECT_EQ(range_intrinsic(5, b ? 8 : 2), 307);
        EXPECT_EQ(range_intrinsic(2, b ? 2 : 16), 4);
        EXPECT_EQ(range_intrinsic(1, b ? 8 : 4), 18);
        // The logical class has no decimal range, so even its default KIND panics.
        EXPECT_INTERNAL(range_intrinsic(4, 0), "Unexpected kind in RANGE intrinsic");
    }
    struct Integer_row {
        uint32_t code;
        int64_t huge;
        uint64_t umax;
        int32_t bits, digits;
    };
    // Outside the numbering loop because these functions take type codes, which do not change with
    // the numbering. One bit goes to the sign, so digits is bits - 1, and umax is twice huge plus
    // one: 127 gives 255.
    for (const Integer_row &r : std::vector<Integer_row>{{1, 127, 255, 8, 7},
                                                         {2, 32767, 65535, 16, 15},
                                                         {3, 2147483647, 4294967295u, 32, 31},
                                                         {14, INT64_MAX, UINT64_MAX, 64, 63}}) {
        EXPECT_EQ(ihuge_intrinsic(r.code), r.huge);
        EXPECT_EQ(umax_intrinsic(r.code), r.umax);
        EXPECT_EQ(bit_size_intrinsic(r.code), r.bits);
        EXPECT_EQ(digits_intrinsic(r.code), r.digits);
        EXPECT_EQ(minexponent_intrinsic(r.code), 0);
        EXPECT_EQ(radix_intrinsic(r.code), 2);
    }
    struct Real_row {
        uint32_t code;
        int32_t digits, minexp, maxexp;
    };
    // Code 9 is complex: it reports the 53 digits of its component but 0 for both exponents, as
    // its property record does.
    for (const Real_row &r : std::vector<Real_row>{{4, 24, -125, 128}, {5, 53, -1021, 1024},
                                                   {15, 106, -968, 1023}, {17, 11, -13, 16},
                                                   {9, 53, 0, 0}}) {
        EXPECT_EQ(digits_intrinsic(r.code), r.digits);
        EXPECT_EQ(minexponent_intrinsic(r.code), r.minexp);
        EXPECT_EQ(maxexponent_intrinsic(r.code), r.maxexp);
    }
    // A code of the wrong class panics rather than returning a number a caller might use.
    EXPECT_INTERNAL(ihuge_intrinsic(4), "IHUGE unexpected cdtype 4");
    EXPECT_INTERNAL(umax_intrinsic(6), "umax_intrinsic unexpected cdtype 6");
    EXPECT_INTERNAL(bit_size_intrinsic(5), "bit_size_intrinsic called with non-integer data type");
}

} // namespace
