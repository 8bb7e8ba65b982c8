// Decimal input: texts against the double-double nearest their exact value
// (vectors computed with exact rational arithmetic, kept as data), the high
// part against the C library's strtod, every status, the reader record with
// its rounding codes, and the multi-precision fixed-point routines.

#include <bit>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "death_test.h"
#include "zunf90.h"

namespace {

struct input_vector {
    const char *text;
    int32_t status;
    uint64_t hi;
    uint64_t lo;
};

#include "decimal_input_vectors.inc"

uint64_t bits(double x) { return std::bit_cast<uint64_t>(x); }
double from_bits(uint64_t b) { return std::bit_cast<double>(b); }

constexpr double D_MAX = std::numeric_limits<double>::max();
constexpr double D_INF = std::numeric_limits<double>::infinity();

// strtod's reading of a text in the vector syntax (D exponents as E).
double c_strtod(const char *text)
{
    std::string t = text;
    for (char &c : t)
        if (c == 'd' || c == 'D') c = 'e';
    return std::strtod(t.c_str(), nullptr);
}

TEST(DecimalInput, NearestDoubleDoubleOfVectors)
{
    int failures = 0;
    for (const input_vector &v : input_vectors) {
        DDReal r{-1.0, -1.0};
        int32_t status = __ZUNf90_atodd(v.text, nullptr, &r);
        bool ok = status == v.status;
        if (ok && v.status != 6) ok = bits(r.hi) == v.hi && bits(r.lo) == v.lo;
        if (ok && v.status != 6) ok = bits(r.hi) == bits(c_strtod(v.text));
        if (!ok && ++failures <= 20)
            ADD_FAILURE() << std::string(v.text).substr(0, 80) << ": status " << status << std::hexfloat << " ("
                          << r.hi << ", " << r.lo << "), expected " << v.status << " (" << from_bits(v.hi) << ", "
                          << from_bits(v.lo) << ")";
    }
    EXPECT_EQ(failures, 0);
}

struct text_case {
    const char *text;
    int32_t status;
    double hi, lo;
};

TEST(DecimalInput, SyntaxAndStatuses)
{
    const double qnan = from_bits(0x7FF8000000000000);
    const text_case cases[] = {
        {"0.1", 0, 0x1.999999999999ap-4, -0x1.999999999999ap-58},
        {"1d0", 0, 1, 0},
        {"1.E0", 0, 1, 0},
        {"1.0+0", 0, 1, 0},
        {"1 0 0e-2", 0, 1, 0},
        {"  \t 2.5D+01  ", 0, 25, 0},
        {"1e 2", 0, 100, 0},
        {".5", 0, 0.5, 0},
        {"000.000125", 0, 0x1.0624dd2f1a9fcp-13, -0x1.89374bc6a7efap-69},
        {"-0", 0, -0.0, 0.0},
        {"", 0, 0, 0},
        {"   ", 0, 0, 0},
        {"+", 2, 0, 0},
        {"-", 2, 0, 0},
        {"1.2.3", 4, 0, 0},
        {"..", 4, 0, 0},
        {"1e", 5, 0, 0},
        {"1e+", 5, 0, 0},
        {"1-", 5, 0, 0},
        {"1x", 3, 0, 0},
        {".", 3, 0, 0},
        {"e5", 3, 0, 0},
        {"1e5x", 3, 0, 0},
        {"inf", 0, D_INF, 0},
        {"Infinity", 0, D_INF, 0},
        {"-INF", 0, -D_INF, 0},
        {"+iNfInItY  ", 0, D_INF, 0},
        {"INFIN", 3, 0, 0},
        {"INFx", 3, 0, 0},
        {"IMF", 3, 0, 0},
        {"nan(123abc)", 0, qnan, qnan},
        {"-NaN", 0, qnan, qnan},
        {"nan (x1) ", 0, qnan, qnan},
        {"nan(12", 3, 0, 0},
        {"nan(1-2)", 3, 0, 0},
        {"nanx", 3, 0, 0},
        {"nab", 3, 0, 0},
        {"1e309", 6, 0, 0},
        {"1e2147483647999", 6, 0, 0},
        {"1e-330", 7, 0, 0},
        {"-1e-330", 7, -0.0, -0.0},
        {"1e-2147483647999", 7, 0, 0},
        {"4.9e-324", 0, 0x1p-1074, 0},
        {"0e999999", 0, 0, 0},
    };
    for (const text_case &c : cases) {
        SCOPED_TRACE(c.text);
        DDReal r{-7.0, -7.0};
        int32_t status = __ZUNf90_atodd(c.text, nullptr, &r);
        EXPECT_EQ(status, c.status);
        if (c.status == 0 || c.status == 7) {
            EXPECT_EQ(bits(r.hi), bits(c.hi)) << std::hexfloat << r.hi;
            EXPECT_EQ(bits(r.lo), bits(c.lo)) << std::hexfloat << r.lo;
        } else if (c.status != 6) {
            EXPECT_EQ(r.hi, -7.0); // nothing stored
        }
    }
}

// A literal of 40 significant digits is held in three chunks; a long one in
// many, each node released again (the leak checker of the sanitizer build
// would report a lost node).
TEST(DecimalInput, LongDigitStrings)
{
    DDReal r;
    ASSERT_EQ(__ZUNf90_atodd("1234567890123456789012345678901234567890", nullptr, &r), 0);
    EXPECT_EQ(r.hi, 0x1.d064903ae06ep+129);
    EXPECT_EQ(r.lo, -0x1.88ea68740d264p+75);
    // 1 followed by 500 zeros and a 1 after the point rounds like 1 + tiny.
    std::string t = "1." + std::string(500, '0') + "1";
    ASSERT_EQ(__ZUNf90_atodd(t.c_str(), nullptr, &r), 0);
    EXPECT_EQ(r.hi, 1.0);
    EXPECT_EQ(r.lo, 0.0);
    // 1 + 5e-1001: many chunk nodes, all released.
    std::string tail = "1." + std::string(1000, '0') + "5";
    ASSERT_EQ(__ZUNf90_atodd(tail.c_str(), nullptr, &r), 0);
    EXPECT_EQ(r.hi, 1.0);
    EXPECT_EQ(r.lo, 0.0);
    // Half the smallest subnormal, exactly (752 digits), rounds to zero (a
    // tie, to even); a 1 in the 1053rd significant digit tips it up.
    std::string half_tiny;
    for (const input_vector &v : input_vectors)
        if (std::string(v.text).size() > 700 && std::string(v.text).find("e-1075") != std::string::npos &&
            v.status == 7)
            half_tiny = v.text;
    ASSERT_FALSE(half_tiny.empty());
    ASSERT_EQ(__ZUNf90_atodd(half_tiny.c_str(), nullptr, &r), 7);
    std::string digits = half_tiny.substr(0, half_tiny.find('e'));
    std::string above = digits + std::string(300, '0') + "1e-" + std::to_string(1075 + 301);
    ASSERT_EQ(__ZUNf90_atodd(above.c_str(), nullptr, &r), 0);
    EXPECT_EQ(r.hi, 0x1p-1074);
}

// The reader record: characters one by one with the edit settings.
struct text_reader {
    __ZUNf90_input_record record;
    std::string text;
    size_t at = 0;
    size_t fail_at = std::string::npos; // position whose read fails
    int32_t fail_code = 0;
    int32_t error_at_end = 0;
};

int32_t reader_next(__ZUNf90_input_record *record)
{
    auto *r = reinterpret_cast<text_reader *>(record);
    if (r->at == r->fail_at) {
        record->error = r->fail_code;
        return 1;
    }
    if (r->at < r->text.size()) {
        record->c = static_cast<unsigned char>(r->text[r->at++]);
    } else {
        record->c = 0;
        if (r->error_at_end) record->error = r->error_at_end;
    }
    return 0;
}

text_reader make_reader(const std::string &text, int32_t round, int32_t d = 0, int32_t k = 0, int32_t blank_zero = 0,
                        char decimal = '.')
{
    text_reader r;
    r.record.next = reader_next;
    r.record.c = 0;
    r.record.error = 0;
    r.record.blank_zero = blank_zero;
    r.record.d = d;
    r.record.k = k;
    r.record.round = round;
    r.record.decimal = decimal;
    r.text = text;
    return r;
}

struct reader_case {
    const char *text;
    int32_t round;
    double hi, lo;
};

TEST(DecimalInput, ReaderRoundingCodes)
{
    const double lo01 = -0x1.999999999999ap-58; // 0.1 = 0x1.999999999999ap-4 + lo01 + r, r > 0
    const double step01 = 0x1p-110;             // one unit of lo01
    const reader_case cases[] = {
        {"0.1", 0, 0x1.999999999999ap-4, lo01},
        {"0.1", 4, 0x1.999999999999ap-4, lo01},
        {"0.1", 1, 0x1.999999999999ap-4, lo01 + step01},
        {"0.1", 2, 0x1.999999999999ap-4, lo01},
        {"0.1", 3, 0x1.999999999999ap-4, lo01},
        {"0.1", 5, 0x1.999999999999ap-4, lo01},
        {"-0.1", 1, -0x1.999999999999ap-4, -lo01},
        {"-0.1", 2, -0x1.999999999999ap-4, -lo01 - step01},
        {"-0.1", 3, -0x1.999999999999ap-4, -lo01},
        // below the smallest subnormal: up from zero under directed rounding
        {"1e-400", 1, 0x1p-1074, 0},
        {"-1e-400", 2, -0x1p-1074, -0.0},
        {"1", 1, 1, 0},
        {"1", 5, 1, 0},
    };
    for (const reader_case &c : cases) {
        SCOPED_TRACE(std::string(c.text) + " round " + std::to_string(c.round));
        text_reader r = make_reader(c.text, c.round);
        DDReal v{-7, -7};
        ASSERT_EQ(__ZUNf90_atodd(nullptr, &r.record, &v), 0);
        EXPECT_EQ(v.hi, c.hi) << std::hexfloat << v.hi;
        EXPECT_EQ(v.lo, c.lo) << std::hexfloat << v.lo;
    }
}

// Ties of the low part, from the halfway vectors of the data (each followed
// by its neighbours one below and one above in magnitude): ties to even
// under codes 0 and 4, away from zero under code 5 (the result of the
// neighbour above).
TEST(DecimalInput, ReaderTiesAwayFromZero)
{
    int ties = 0, moved = 0;
    for (size_t i = 0; i + 2 < std::size(input_vectors); ++i) {
        const input_vector &v = input_vectors[i], &below = input_vectors[i + 1], &above = input_vectors[i + 2];
        std::string t = v.text;
        if (t.size() < 33 || t.size() > 41 || t.find_first_not_of("-0123456789") != std::string::npos) continue;
        if (v.status != 0 || below.hi != v.hi || above.hi != v.hi) continue;
        std::string tb = below.text, ta = above.text;
        if (tb.size() != t.size() || ta.size() != t.size() || (v.lo != below.lo && v.lo != above.lo)) continue;
        SCOPED_TRACE(t);
        text_reader even = make_reader(t, 4), away = make_reader(t, 5);
        DDReal e, a;
        ASSERT_EQ(__ZUNf90_atodd(nullptr, &even.record, &e), 0);
        ASSERT_EQ(__ZUNf90_atodd(nullptr, &away.record, &a), 0);
        EXPECT_EQ(bits(e.hi), v.hi);
        EXPECT_EQ(bits(e.lo), v.lo);
        EXPECT_EQ(bits(a.hi), above.hi);
        EXPECT_EQ(bits(a.lo), above.lo);
        ++ties;
        if (above.lo != v.lo) ++moved;
    }
    EXPECT_GT(ties, 50);
    EXPECT_GT(moved, 10);
}

TEST(DecimalInput, ReaderSettings)
{
    DDReal v;
    // implied fraction digits without a point, scale factor without exponent
    text_reader a = make_reader("12345", 0, 2);
    ASSERT_EQ(__ZUNf90_atodd(nullptr, &a.record, &v), 0);
    EXPECT_EQ(v.hi, 123.45);
    text_reader b = make_reader("1.5", 0, 2, 1);
    ASSERT_EQ(__ZUNf90_atodd(nullptr, &b.record, &v), 0);
    EXPECT_EQ(v.hi, 0.15);
    text_reader c = make_reader("1.5e0", 0, 2, 1);
    ASSERT_EQ(__ZUNf90_atodd(nullptr, &c.record, &v), 0);
    EXPECT_EQ(v.hi, 1.5);
    // blanks as zeros (in the exponent too), a comma as the decimal character
    text_reader d = make_reader("1 2,5 ", 0, 0, 0, 1, ',');
    ASSERT_EQ(__ZUNf90_atodd(nullptr, &d.record, &v), 0);
    EXPECT_EQ(v.hi, 102.5);
    text_reader e = make_reader("1,5e 1", 0, 0, 0, 1, ',');
    ASSERT_EQ(__ZUNf90_atodd(nullptr, &e.record, &v), 0);
    EXPECT_EQ(v.hi, 15.0);
    text_reader f = make_reader("  ", 0, 0, 0, 1);
    ASSERT_EQ(__ZUNf90_atodd(nullptr, &f.record, &v), 0);
    EXPECT_EQ(v.hi, 0.0);
}

TEST(DecimalInput, ReaderFailures)
{
    DDReal v;
    text_reader a = make_reader("123", 0);
    a.fail_at = 2;
    a.fail_code = 1234;
    EXPECT_EQ(__ZUNf90_atodd(nullptr, &a.record, &v), 1234); // the reader's own code
    text_reader b = make_reader("123", 0);
    b.error_at_end = 55;
    EXPECT_EQ(__ZUNf90_atodd(nullptr, &b.record, &v), 9); // an error reported during reading
    text_reader c = make_reader("1.5.", 0);
    EXPECT_EQ(__ZUNf90_atodd(nullptr, &c.record, &v), 4);
}

TEST(DecimalInput, ReaderOverflowSetting)
{
    DDReal v;
    __ZUNf90_io_overflow_exception = 1;
    text_reader a = make_reader("1e400", 3);
    std::feclearexcept(FE_ALL_EXCEPT);
    EXPECT_EQ(__ZUNf90_atodd(nullptr, &a.record, &v), 0);
    EXPECT_EQ(v.hi, D_MAX);
    EXPECT_TRUE(std::fetestexcept(FE_OVERFLOW));
    text_reader b = make_reader("-1e400", 1);
    EXPECT_EQ(__ZUNf90_atodd(nullptr, &b.record, &v), 0);
    EXPECT_EQ(v.hi, -D_MAX);
    text_reader c = make_reader("1e400", 1);
    EXPECT_EQ(__ZUNf90_atodd(nullptr, &c.record, &v), 6);
    text_reader d = make_reader("1e400", 0);
    EXPECT_EQ(__ZUNf90_atodd(nullptr, &d.record, &v), 6);
    __ZUNf90_io_overflow_exception = 0;
    // without the setting, or without a reader, overflow is status 6
    text_reader e = make_reader("1e400", 3);
    EXPECT_EQ(__ZUNf90_atodd(nullptr, &e.record, &v), 6);
    EXPECT_EQ(__ZUNf90_atodd("1e400", nullptr, &v), 6);
}

TEST(DecimalInput, BadRoundingCodeIsInternalError)
{
    EXPECT_PANIC(
        {
            text_reader r = make_reader("0.1", 9);
            DDReal v;
            __ZUNf90_atodd(nullptr, &r.record, &v);
        },
        "Runtime Error Impossible atodd rounding");
}

} // namespace
