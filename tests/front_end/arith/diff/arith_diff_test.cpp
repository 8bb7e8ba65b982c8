// The constant folder against committed oracle answers: gfortran at run
// time and at compile time, and C _Float16 for half precision.  The
// comparison is bit for bit for integers, conversions, comparisons and
// TRANSFER; where the oracle's result is out of range, the expected
// message follows from its result class by this system's rules.  A few
// deliberate differences are asserted as this system's behaviour and
// counted: NaN compares equal to every real; 0**0 is error 4020; half
// precision is rounded through single; a double beyond single precision
// saturates to HUGE in the scalar conversion (and a single beyond half
// precision to the half HUGE).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "arith/compare.h"
#include "arith/convert.h"
#include "arith/elements.h"
#include "arith/half_convert.h"
#include "arith/integer_fold.h"
#include "arith/transfer.h"
#include "constant_fold_driver.h"
#include "types/sizes.h"
#include "types/value_copy.h"

using namespace fold_driver;

namespace {

// Op numbers 1 to 5 stand for + - * / **, as op_node maps them, and kind is the size in bytes. The
// exact result is a decimal string because it can exceed 64 bits. Where it is in range,
// kind_result is the value the fold must give.
struct Golden_integer {
    int kind, op;
    int64_t a, b, kind_result;
    const char *exact;  // the INTEGER(16) result; empty where not computed
};
// The bits of a single source sit in the low four bytes. A NaN row (class 2) is checked like an
// in-range one: the value must equal result and no message may appear.
struct Golden_real_to_integer {
    int source_kind, target_kind;
    uint64_t bits;
    int result_class;  // 0 in range, 1 out of range, 2 NaN
    int64_t result;
};
struct Golden_integer_to_real {
    int source_kind, target_kind;
    int64_t value;
    uint64_t bits;
    int inexact;  // -1 not known (compile time)
};
// A negative overflow flag ends the check after the bit comparison, so neither the messages nor
// the scalar conversion is tested for that row.
struct Golden_double_to_single {
    uint64_t bits;
    uint32_t result;
    int overflow, underflow, inexact;  // -1 not known
};
// The operands are raw bits to be read in the type of their code. With lt, eq and gt all zero, the
// pair is unordered.
struct Golden_comparison {
    uint32_t left_code;
    uint64_t left_bits;
    uint32_t right_code;
    uint64_t right_bits;
    int lt, eq, gt;
};
struct Golden_transfer {
    int kind;
    uint64_t bits, result;
    int result_class;  // 1 NaN, 2 infinite
};
// For a double, result is the value rounded through single and direct the value rounded in one
// step; the other categories are checked against result alone.
struct Golden_half {
    char category;  // F single, D double, I integer, H half
    uint64_t input;  // bits; an integer in two's complement
    uint32_t result, direct;
    int overflow, underflow, inexact;
};

#include "arith_golden.inc"

class Differential : public Fold {};

uint32_t integer_code(int kind)
{
    return kind == 1 ? CD_INTEGER1 : kind == 2 ? CD_INTEGER2 : kind == 4 ? CD_INTEGER4 : CD_INTEGER8;
}
uint32_t real_code(int kind) { return kind == 4 ? CD_REAL4 : CD_REAL8; }
uint32_t op_node(int op) { return op == 1 ? N_PLUS : op == 2 ? N_MINUS : op == 3 ? N_TIMES : op == 4 ? N_DIVIDE : N_POWER; }

using Folder = int (*)(Inode, Inode, Inode);
// The digit in a folder's name is not the byte size: i3_ss_op2 serves kind 4 and i4_ss_op2 kind 8.
Folder folder(int kind)
{
    return kind == 1 ? i1_ss_op2 : kind == 2 ? i2_ss_op2 : kind == 4 ? i3_ss_op2 : i4_ss_op2;
}

// Reads an optional minus sign and then decimal digits, with no check for other characters. An
// empty string would give 0, so the caller must sort out rows without an exact result first.
__int128 parse128(const char *s)
{
    bool negative = *s == '-';
    if (negative) ++s;
    __int128 v = 0;
    for (; *s; ++s) v = v * 10 + (*s - '0');
    return negative ? -v : v;
}

// The message of an integer fold that does not give a value, from the
// exact result's class.
int expected_integer_message(const Golden_integer &c, bool *deliberate)
{
    *deliberate = false;
    // Without an exact result the operator decides: a division is 4018, a power with a negative
    // exponent 4019, and what remains is 0**0. Division must be tested first, since the sign of b
    // means nothing for it.
    if (c.exact[0] == '\0') {
        if (c.op == 4) return 4018;
        if (c.b < 0) return 4019;
        *deliberate = true;  // the processor gives 1
        return 4020;
    }
    const __int128 e = parse128(c.exact);
    // Kind 1 gives 1 << 7 = 128, hence the range -128 to 127. Kind 8 needs 1 << 63, which a signed
    // 64-bit value cannot hold, so the limit is built in 128 bits.
    const __int128 lim = __int128(1) << (8 * c.kind - 1);
    if (e >= -lim && e < lim) return 0;
    const bool fits64 = e >= INT64_MIN && e <= INT64_MAX;
    // A power beyond 64 bits is 4021 at any kind, so this must precede the kind test: INTEGER(1)
    // 10**20 gives 4021, while 10**3 = 1000 still fits 64 bits and gives 4032.
    if (c.op == 5 && !fits64) return 4021;
    if (c.kind < 8) return 4032;
    // Only INTEGER(8) gets here. A sum or difference has separate messages for the two directions;
    // a product or quotient gives 4017 whatever its sign, as does the smallest integer divided by
    // -1, which is 2**63.
    if (c.op == 1 || c.op == 2) return e > 0 ? 4017 : 4016;
    return 4017;
}

// One tally belongs to one golden table. The deliberate count covers cases where this system is
// expected to differ from the oracle, and these are included in cases.
struct Tally {
    int cases = 0, deliberate = 0;
};

// Folds each row and checks the return value, the result and the messages together. With
// compile_time set, each row must fold to kind_result silently, and exact is not looked at.
void run_integer_cases(const Golden_integer *cases, size_t n, Tally *t, bool compile_time)
{
    for (size_t k = 0; k < n; ++k) {
        const Golden_integer &c = cases[k];
        SCOPED_TRACE("INTEGER(" + std::to_string(c.kind) + ") " + std::to_string(c.a) + " op " +
                     std::to_string(c.op) + " " + std::to_string(c.b));
        // The message list is shared between cases, so it is emptied before each fold; otherwise
        // an earlier message would fail this case.
        messages().clear();
        const uint32_t code = integer_code(c.kind);
        Inode res = result_node(code, 0, 0, op_node(c.op));
        const int ok = folder(c.kind)(res, int_scalar(code, c.a), int_scalar(code, c.b));
        bool deliberate = false;
        const int m = compile_time ? 0 : expected_integer_message(c, &deliberate);
        t->cases++;
        t->deliberate += deliberate;
        if (m == 0) {
            // A failed ASSERT leaves this helper at once, so the rest of the table is skipped, but
            // the calling test goes on to its next table. It also keeps the result node from being
            // read when no value was folded.
            ASSERT_EQ(ok, 1) << describe(messages());
            EXPECT_EQ(get_iscalar(res), c.kind_result);
            EXPECT_TRUE(messages().empty()) << describe(messages());
        } else {
            EXPECT_EQ(ok, 0);
            EXPECT_EQ(numbers(), std::vector<int>{m});
        }
    }
}

// The limit nearest to an out-of-range value: for kind 1, 127 above and -128 below. Kind 8 is
// taken apart because 1 << 63 does not fit int64_t, and the minimum is formed as -max - 1 since
// max + 1 would overflow.
int64_t saturated(int kind, bool above)
{
    const int64_t max = kind == 8 ? INT64_MAX : (int64_t(1) << (8 * kind - 1)) - 1;
    return above ? max : -max - 1;
}

void run_real_to_integer(const Golden_real_to_integer *cases, size_t n, Tally *t)
{
    for (size_t k = 0; k < n; ++k) {
        const Golden_real_to_integer &c = cases[k];
        SCOPED_TRACE("REAL(" + std::to_string(c.source_kind) + ") bits " + std::to_string(c.bits) + " to INTEGER(" +
                     std::to_string(c.target_kind) + ")");
        const uint32_t from = real_code(c.source_kind), to = integer_code(c.target_kind);
        unsigned char in[8], out[8] = {};
        std::memcpy(in, &c.bits, 8);
        // Widening a single to double is exact. The value serves only to choose, by its sign, the
        // limit an out-of-range source must saturate to.
        const double x = c.source_kind == 4 ? double(load<float>(in)) : load<double>(in);
        // Both twins take reals to integers alike.
        for (int twin = 0; twin < 2; ++twin) {
            messages().clear();
            // The first pass converts raw bytes with convert_value, the second a constant node
            // with convert_node_scalar. Both leave their result in out, so the checks below hold
            // for either one.
            if (twin == 0) {
                convert_value(in, from, out, to);
            } else {
                Inode node = c.source_kind == 4 ? real_scalar(load<float>(in)) : double_scalar(load<double>(in));
                Conversion_result r = convert_node_scalar(node, from, to);
                std::memcpy(out, r.bytes, 8);
            }
            const int64_t got = read_signed(out, c.target_kind);
            if (c.result_class == 1) {
                EXPECT_EQ(got, saturated(c.target_kind, x > 0));
                EXPECT_EQ(numbers(), std::vector<int>{3847});
            } else {
                EXPECT_EQ(got, c.result);
                EXPECT_TRUE(messages().empty()) << describe(messages());
            }
        }
        t->cases++;
    }
}

void run_integer_to_real(const Golden_integer_to_real *cases, size_t n, Tally *t)
{
    for (size_t k = 0; k < n; ++k) {
        const Golden_integer_to_real &c = cases[k];
        SCOPED_TRACE("INTEGER(" + std::to_string(c.source_kind) + ") " + std::to_string(c.value) + " to REAL(" +
                     std::to_string(c.target_kind) + ")");
        messages().clear();
        const uint32_t from = integer_code(c.source_kind), to = real_code(c.target_kind);
        unsigned char in[8], out[8] = {};
        write_low(in, c.source_kind, c.value);
        convert_value(in, from, out, to);
        uint64_t bits = 0;
        // Only the target's own bytes are copied into the zeroed word. For a single the upper half
        // stays zero and the comparison with the 64-bit golden bits is still exact.
        std::memcpy(&bits, out, size_t(c.target_kind));
        EXPECT_EQ(bits, c.bits);
        // The value is compared in any case; the message only where the oracle recorded whether
        // the conversion was inexact.
        if (c.inexact >= 0) {
            EXPECT_EQ(numbers(), c.inexact ? std::vector<int>{3851} : std::vector<int>{});
        }
        t->cases++;
    }
}

void run_double_to_single(const Golden_double_to_single *cases, size_t n, Tally *t)
{
    const float huge = std::numeric_limits<float>::max();
    for (size_t k = 0; k < n; ++k) {
        const Golden_double_to_single &c = cases[k];
        double x;
        std::memcpy(&x, &c.bits, 8);
        SCOPED_TRACE("double " + std::to_string(x));
        messages().clear();
        uint32_t got;
        convert_value(&x, CD_REAL8, &got, CD_REAL4);
        EXPECT_EQ(got, c.result);
        t->cases++;
        if (c.overflow < 0) continue;
        // An infinite source counts as overflow here even if the oracle's overflow flag is clear,
        // because converting an infinity exactly raises no flag, yet 3855 is expected for it.
        const bool over = c.overflow || std::isinf(x);
        // Overflow is tested before inexact, since an overflowing conversion also raises the
        // inexact flag and just one message is expected.
        const std::vector<int> element = over ? std::vector<int>{3855}
                                         : c.inexact ? std::vector<int>{3856} : std::vector<int>{};
        EXPECT_EQ(numbers(), element);
        // The scalar twin saturates what overflows to HUGE.
        messages().clear();
        Conversion_result r = convert_node_scalar(double_scalar(x), CD_REAL8, CD_REAL4);
        const float s = load<float>(r.bytes);
        if (over) {
            EXPECT_EQ(s, x > 0 ? huge : -huge);
            EXPECT_EQ(numbers(), std::vector<int>{3847});
            // An infinite source saturates too, but adds nothing here when its overflow flag is 0;
            // the count is of finite doubles too large for single.
            t->deliberate += c.overflow;
        } else {
            // Unlike convert_value, the scalar conversion must stay silent about a merely inexact
            // result, so no 3856 is expected.
            EXPECT_EQ(load<uint32_t>(r.bytes), c.result);
            EXPECT_TRUE(messages().empty());
        }
    }
}

// Row and column numbers of fmat for the four types compared here. Any code not listed lands on 5,
// the place of CD_REAL8, so a new type in the golden tables needs its own case.
int matrix_index(uint32_t code)
{
    switch (code) {
    case CD_INTEGER4: return 2;
    case CD_INTEGER8: return 3;
    case CD_REAL4: return 4;
    default: return 5;
    }
}

void run_comparisons(const Golden_comparison *cases, size_t n, Tally *t)
{
    for (size_t k = 0; k < n; ++k) {
        const Golden_comparison &c = cases[k];
        SCOPED_TRACE(std::to_string(c.left_code) + ":" + std::to_string(c.left_bits) + " against " +
                     std::to_string(c.right_code) + ":" + std::to_string(c.right_bits));
        // The comparison function is picked by both types, left type first, and gets the addresses
        // of the raw bits. Swapping the indexes without the operands would read the bits as the
        // wrong types.
        const int got = fmat[matrix_index(c.left_code)][matrix_index(c.right_code)](&c.left_bits, &c.right_bits);
        if (!c.lt && !c.eq && !c.gt) {
            EXPECT_EQ(got, 0);  // a NaN: equal here, unordered for the processor
            t->deliberate++;
        } else {
            EXPECT_EQ(got, c.lt ? -1 : c.gt ? 1 : 0);
        }
        t->cases++;
    }
}

} // namespace

TEST_F(Differential, IntegerOperators)
{
    Tally runtime, compile;
    run_integer_cases(runtime_integer_cases, std::size(runtime_integer_cases), &runtime, false);
    run_integer_cases(compile_time_integer_cases, std::size(compile_time_integer_cases), &compile, true);
    std::printf("integer operators: run-time %d (deliberate %d), compile-time %d\n", runtime.cases,
                runtime.deliberate, compile.cases);
}

TEST_F(Differential, RealToInteger)
{
    Tally runtime, compile;
    run_real_to_integer(runtime_real_to_integer_cases, std::size(runtime_real_to_integer_cases), &runtime);
    run_real_to_integer(compile_time_real_to_integer_cases, std::size(compile_time_real_to_integer_cases), &compile);
    std::printf("real to integer: run-time %d, compile-time %d\n", runtime.cases, compile.cases);
}

TEST_F(Differential, IntegerToReal)
{
    Tally runtime, compile;
    run_integer_to_real(runtime_integer_to_real_cases, std::size(runtime_integer_to_real_cases), &runtime);
    run_integer_to_real(compile_time_integer_to_real_cases, std::size(compile_time_integer_to_real_cases), &compile);
    std::printf("integer to real: run-time %d, compile-time %d\n", runtime.cases, compile.cases);
}

TEST_F(Differential, DoubleToSingle)
{
    Tally runtime, compile;
    run_double_to_single(runtime_double_to_single_cases, std::size(runtime_double_to_single_cases), &runtime);
    run_double_to_single(compile_time_double_to_single_cases, std::size(compile_time_double_to_single_cases), &compile);
    std::printf("double to single: run-time %d (scalar saturation %d), compile-time %d\n", runtime.cases,
                runtime.deliberate, compile.cases);
}

TEST_F(Differential, Comparisons)
{
    Tally runtime, compile;
    run_comparisons(runtime_comparison_cases, std::size(runtime_comparison_cases), &runtime);
    run_comparisons(compile_time_comparison_cases, std::size(compile_time_comparison_cases), &compile);
    std::printf("comparisons: run-time %d (NaN equal %d), compile-time %d\n", runtime.cases, runtime.deliberate,
                compile.cases);
}

TEST_F(Differential, Transfer)
{
    int count = 0;
    for (const Golden_transfer &c : runtime_transfer_cases) {
        SCOPED_TRACE(std::to_string(c.kind) + " bits " + std::to_string(c.bits));
        messages().clear();
        // The source is an integer holding the bit pattern, so a NaN pattern is never loaded as a
        // real on the way in. For kind 4 the low 32 bits are sign-extended: 0xFFC00000 becomes
        // -4194304.
        Inode src = int_scalar(c.kind == 4 ? CD_INTEGER4 : CD_INTEGER8, c.kind == 4 ? int64_t(int32_t(c.bits)) : int64_t(c.bits));
        Inode res = result_node(real_code(c.kind));
        node_transfer_value(src, res, 0);
        uint64_t got = 0;
        unsigned char bytes[8];
        value_copy(res, bytes);
        std::memcpy(&got, bytes, size_t(c.kind));
        EXPECT_EQ(got, c.result);
        // A NaN or infinite result is reported but not altered: the bits above must match the
        // oracle's in these cases too.
        EXPECT_EQ(numbers(), c.result_class == 1   ? std::vector<int>{3863}
                             : c.result_class == 2 ? std::vector<int>{3864}
                                                   : std::vector<int>{});
        ++count;
    }
    std::printf("TRANSFER: run-time %d\n", count);
}

// Each category takes its own path: singles through the rounding routine and the converter,
// doubles through single, integers through their converter, and halves back to single.
TEST_F(Differential, HalfPrecision)
{
    int count = 0, through_single = 0;
    for (const Golden_half &c : half_cases) {
        SCOPED_TRACE(std::string(1, c.category) + " " + std::to_string(c.input));
        messages().clear();
        uint16_t h = 0;
        switch (c.category) {
        case 'F': {
            float x;
            const uint32_t b = uint32_t(c.input);
            std::memcpy(&x, &b, 4);
            const int status = round_floated_HReal(&h, x);
            // A NaN stays a NaN of its sign; its payload is the run-time
            // library's (the processor quiets it, the library keeps the
            // low fraction bits).
            const auto same = [](uint16_t a, uint32_t b) {
                // Shifting the exclusive or down by 15 leaves only the sign difference: 0x7E00 and
                // 0x7E01 match, 0x7E00 and 0xFE00 do not. Anything but a pair of NaNs must be
                // equal bit for bit.
                return half_is_nan(a) && half_is_nan(uint16_t(b)) ? (a ^ b) >> 15 == 0 : a == b;
            };
            EXPECT_TRUE(same(h, c.result)) << h << " " << c.result;
            const bool finite_in = std::isfinite(x);
            // The order of the tests matters. A finite 65520.0 rounds to infinity and is an
            // overflow, and 1e-10 becomes zero and is an underflow, while a true zero stays
            // normal.
            const int expect = std::isnan(x)                                  ? ST_NAN
                               : half_is_inf(h) && finite_in                  ? ST_OVERFLOW
                               : half_is_zero(h) && x != 0                    ? ST_UNDERFLOW
                               : half_is_subnormal(h) && c.underflow          ? ST_SUBNORMAL
                               : half_is_subnormal(h)                         ? ST_SUBNORMAL
                                                                              : ST_NORMAL;
            // An infinite source has no expected status, so only its bits are checked.
            if (finite_in || std::isnan(x)) {
                EXPECT_EQ(status, expect);
            }
            // The converter saturates an overflow to the half HUGE.
            messages().clear();
            uint16_t k = 0;
            convert_float_to_HReal(&k, x);
            if (expect == ST_OVERFLOW) {
                // The mask drops the sign, so one comparison serves both positive and negative
                // overflow.
                EXPECT_EQ(k & HALF_MAGNITUDE, HALF_HUGE);
                EXPECT_EQ(numbers(), std::vector<int>{3847});
            } else if (!std::isinf(x)) {
                EXPECT_TRUE(same(k, c.result)) << k << " " << c.result;
                EXPECT_EQ(numbers(), expect == ST_UNDERFLOW ? std::vector<int>{5338} : std::vector<int>{});
            }
            break;
        }
        case 'D': {
            double x;
            std::memcpy(&x, &c.input, 8);
            const uint16_t rounded = half_of(to_single(x));
            EXPECT_EQ(rounded, c.result);
            // Counts where rounding twice matters. For example 1 + 2**-11 + 2**-40 becomes 1 +
            // 2**-11 in single, a tie that goes to the even half 1.0 (0x3C00); rounding directly
            // gives 0x3C01.
            through_single += c.result != c.direct;
            // From 65504, the half HUGE, upward the converter may saturate where plain rounding
            // gives infinity, so it is compared with the golden bits only below that, or for a
            // NaN.
            if (std::fabs(x) < 65504.0 || std::isnan(x)) {
                convert_double_to_HReal(&h, x);
                EXPECT_EQ(h, c.result);
            }
            break;
        }
        case 'I': {
            const int64_t v = int64_t(c.input);
            convert_Integer_to_HReal(CD_INTEGER8, v, &h);
            EXPECT_EQ(h, c.result);
            const bool inf = half_is_inf(h);
            // The half is widened again and compared with the integer: 2049 rounds to 2048 and
            // expects 3851, 2050 is exact and expects nothing. An infinite half is left out, as it
            // has the overflow message 3847 instead.
            const bool inexact = !inf && double(__ZUNf90_HReal_to_float(h)) != double(float(v));
            EXPECT_EQ(numbers(), inf ? std::vector<int>{3847} : inexact ? std::vector<int>{3851} : std::vector<int>{});
            break;
        }
        default: {
            const uint16_t bits = uint16_t(c.input);
            float f;
            convert_value(&bits, CD_HREAL, &f, CD_REAL4);
            uint32_t b;
            // Comparing the bits instead of the floats lets NaN results match and tells -0 from
            // +0.
            std::memcpy(&b, &f, 4);
            EXPECT_EQ(b, c.result);
            break;
        }
        }
        ++count;
    }
    std::printf("half precision: C _Float16 %d (rounded through single differs from direct %d)\n", count,
                through_single);
}
