// Decimal output of double-double values: E, D, EN and F editing compared
// with the exact text of the same values (gfortran's REAL(16) output, kept
// as data), the printer's edit records over the extremes of the range, the
// rounding carries, asterisk fields, infinities and NaNs, and the buffer and
// output-record paths.

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "death_test.h"
#include "zunf90.h"

namespace {

struct golden_descriptor {
    char letter;
    int w, d, e, k;
    int plus;
};

struct golden_case {
    int value;
    int descriptor;
    int mode; // 1 nearest, 2 up, 3 down, 4 toward zero, 5 nearest (ties away)
    const char *text;
};

#include "decimal_output_golden.inc"

constexpr double D_MAX = std::numeric_limits<double>::max();

constexpr int32_t MODE_CODE[6] = {0, 4, 1, 2, 3, 5};

double from_bits(uint64_t b) { return std::bit_cast<double>(b); }

// An output record that collects the characters it is given; it fails once
// `limit` characters have been written.
struct collector {
    __ZUNf90_output_record record;
    std::string text;
    size_t limit = std::string::npos;
};

int32_t collect(__ZUNf90_output_record *record, char c)
{
    auto *col = reinterpret_cast<collector *>(record);
    if (col->text.size() >= col->limit) {
        record->error = 77;
        return 1;
    }
    col->text.push_back(c);
    return 0;
}

struct formatted {
    int32_t status;
    std::string text;
};

// Formats into a buffer of `length` characters (pre-filled with '#'); the
// text is what stands before the first NUL or the end of the buffer.
formatted format_buffer(char letter, __ZUNf90_edit_descriptor edit, __ZUNf90_edit_mode mode, double hi,
                        double lo, int32_t length = 200)
{
    std::string buffer(size_t(length) + 1, '#');
    int32_t status = letter == 'F'
                         ? __ZUNf90_dd_format_F(buffer.data(), nullptr, &edit, &mode, length, hi, lo)
                         : __ZUNf90_dd_format_E(buffer.data(), nullptr, &edit, &mode, letter, length, hi, lo);
    buffer.resize(size_t(length));
    size_t end = buffer.find('\0');
    if (end != std::string::npos) buffer.resize(end);
    return {status, buffer};
}

formatted format_record(char letter, __ZUNf90_edit_descriptor edit, __ZUNf90_edit_mode mode, double hi, double lo)
{
    collector col;
    col.record.context = nullptr;
    col.record.put = collect;
    col.record.error = -1;
    int32_t status = letter == 'F' ? __ZUNf90_dd_format_F(nullptr, &col.record, &edit, &mode, 0, hi, lo)
                                   : __ZUNf90_dd_format_E(nullptr, &col.record, &edit, &mode, letter, 0, hi, lo);
    return {status, col.text};
}

__ZUNf90_edit_mode make_mode(int32_t code, bool plus) { return {code, plus ? 0 : 1, '.', ',', {}}; }

const __ZUNf90_edit_mode PRINTER_MODE = {0, 1, '.', ',', {}};

// gfortran does not round a nonzero value away from zero under F editing
// with ROUND='UP' or 'DOWN' when every printed digit is 0 (it prints zeros:
// 1e-300 under RU,F12.3 gives 0.000).  Rounding up in magnitude whenever the
// remainder is nonzero makes the last digit 1 (0.001); this is the text
// expected of such cases.
std::string expected_text(const golden_case &c, const golden_descriptor &g, double hi, int *adjusted)
{
    std::string text = c.text;
    bool away = (c.mode == 2 && !std::signbit(hi)) || (c.mode == 3 && std::signbit(hi));
    size_t last = text.find_last_of("0123456789");
    if (g.letter != 'F' || !away || hi == 0 || last == std::string::npos) return text;
    if (text.find_first_of("123456789*") != std::string::npos) return text;
    text[last] = '1';
    ++*adjusted;
    return text;
}

TEST(DecimalOutput, MatchesQuadPrecisionText)
{
    int failures = 0, adjusted = 0;
    for (const golden_case &c : golden_cases) {
        const golden_descriptor &g = golden_descriptors[c.descriptor];
        double hi = from_bits(golden_values[c.value][0]), lo = from_bits(golden_values[c.value][1]);
        __ZUNf90_edit_descriptor edit{g.w, g.d, g.e, g.k};
        __ZUNf90_edit_mode mode = make_mode(MODE_CODE[c.mode], g.plus != 0);
        formatted r = format_record(g.letter, edit, mode, hi, lo);
        std::string want = expected_text(c, g, hi, &adjusted);
        if (r.status != 0 || r.text != want) {
            if (++failures <= 20)
                ADD_FAILURE() << "value " << c.value << std::hexfloat << " (" << hi << ", " << lo << ") "
                              << g.letter << g.w << "." << g.d << "E" << g.e << " k=" << g.k << " mode " << c.mode
                              << ": got |" << r.text << "| status " << r.status << ", expected |" << want << "|";
        }
        if (g.w > 0) {
            formatted b = format_buffer(g.letter, edit, mode, hi, lo);
            EXPECT_EQ(b.text, r.text);
        }
    }
    EXPECT_EQ(failures, 0);
    EXPECT_GT(adjusted, 50); // the data does hold such cases
}

DDReal read(const char *text)
{
    DDReal v{0, 0};
    EXPECT_EQ(__ZUNf90_atodd(text, nullptr, &v), 0) << text;
    return v;
}

struct layout_case {
    const char *value; // decimal text of the value
    char letter;
    int w, d, e, k;
    int32_t round;
    bool plus;
    const char *text;
};

// Carries out of the leading digit, asterisk fields, ties and directed
// rounding, scale factors and the exponent forms.
TEST(DecimalOutput, CarriesAsterisksAndRounding)
{
    const layout_case cases[] = {
        {"9.9996", 'E', 10, 3, 3, 1, 0, false, "1.000E+001"},
        {"-9.9996", 'E', 11, 3, 3, 1, 0, false, "-1.000E+001"},
        {"9.9996", 'E', 10, 3, 3, 1, 0, true, "**********"},
        {"0.99996", 'E', 10, 3, -1, 0, 0, false, " 0.100E+01"},
        {"0.0099996", 'E', 12, 5, -1, -2, 0, false, " 0.00100E+01"},
        {"999.9996", 'N', 12, 3, -1, 0, 0, false, "   1.000E+03"},
        {"-999.9996", 'N', 12, 3, -1, 0, 0, false, "  -1.000E+03"},
        {"999.9996", 'N', 11, 3, -1, 0, 0, false, "  1.000E+03"},
        {"999.9996", 'N', 10, 3, -1, 0, 0, false, "**********"},
        {"99.9996", 'N', 12, 3, -1, 0, 0, false, " 100.000E+00"},
        {"-99.9996", 'N', 12, 3, -1, 0, 0, false, "-100.000E+00"},
        {"99.9996", 'N', 11, 3, -1, 0, 0, false, "100.000E+00"},
        {"99.9996", 'N', 10, 3, -1, 0, 0, false, "**********"},
        {"0.1", 'N', 10, 1, -1, 0, 0, false, " 100.0E-03"},
        {"1e10", 'E', 10, 3, 1, 0, 0, false, "**********"},
        {"1e5", 'E', 10, 3, 1, 0, 0, false, "  0.100E+6"},
        {"1.5e-100", 'E', 0, 1, -1, 1, 0, false, "1.5-100"},
        {"1.5e-100", 'E', 0, 1, 2, 1, 0, false, "*******"},
        {"1.5e-100", 'D', 0, 1, -1, 1, 0, true, "+1.5-100"},
        {"1.5e10", 'D', 0, 1, -1, 1, 0, false, "1.5D+10"},
        {"0", 'E', 0, 3, -1, 0, 0, false, "0.000E+00"},
        {"0", 'N', 0, 3, -1, 0, 0, false, "0.000E+00"},
        {"9.996", 'F', 5, 2, 0, 0, 0, false, "10.00"},
        {"9.996", 'F', 4, 2, 0, 0, 0, false, "****"},
        {"-0.996", 'F', 5, 2, 0, 0, 0, false, "-1.00"},
        {"-0.996", 'F', 4, 2, 0, 0, 0, false, "****"},
        {"0.996", 'F', 3, 2, 0, 0, 0, false, "***"},
        {"0.5", 'F', 3, 0, 0, 0, 0, false, " 0."},
        {"0.6", 'F', 3, 0, 0, 0, 0, false, " 1."},
        {"0.125", 'F', 5, 2, 0, 0, 0, false, " 0.12"},
        {"0.125", 'F', 5, 2, 0, 0, 4, false, " 0.12"},
        {"0.125", 'F', 5, 2, 0, 0, 5, false, " 0.13"},
        {"0.375", 'F', 5, 2, 0, 0, 0, false, " 0.38"},
        {"0.121", 'F', 5, 2, 0, 0, 1, false, " 0.13"},
        {"-0.121", 'F', 5, 2, 0, 0, 1, false, "-0.12"},
        {"-0.121", 'F', 5, 2, 0, 0, 2, false, "-0.13"},
        {"0.129", 'F', 5, 2, 0, 0, 3, false, " 0.12"},
        {"1e-300", 'F', 5, 2, 0, 0, 0, false, " 0.00"},
        {"1e-300", 'F', 5, 2, 0, 0, 1, false, " 0.01"},
        {"1.5", 'F', 8, 2, 0, 3, 0, false, " 1500.00"},
        {"1.5", 'F', 8, 2, 0, -3, 0, true, "   +0.00"},
        {"1.5", 'F', 8, 4, 0, -3, 0, false, "  0.0015"},
    };
    for (const layout_case &c : cases) {
        SCOPED_TRACE(std::string(c.value) + " " + c.letter + std::to_string(c.w) + "." + std::to_string(c.d) +
                     " e=" + std::to_string(c.e) + " k=" + std::to_string(c.k) + " round " + std::to_string(c.round));
        DDReal v = read(c.value);
        formatted r = format_record(c.letter, {c.w, c.d, c.e, c.k}, make_mode(c.round, c.plus), v.hi, v.lo);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.text, c.text);
    }
}

// F with a zero width: the minimal width through an output record (growing
// by one character when the carry runs off the start); with a buffer the
// field fills the buffer, and a carry that cannot grow it is status 1000.
TEST(DecimalOutput, MinimalWidthF)
{
    DDReal v = read("9.996");
    EXPECT_EQ(format_record('F', {0, 2, 0, 0}, make_mode(0, false), v.hi, v.lo).text, "10.00");
    EXPECT_EQ(format_record('F', {0, 2, 0, 0}, make_mode(0, false), -v.hi, -v.lo).text, "-10.00");
    EXPECT_EQ(format_record('F', {0, 2, 0, 0}, make_mode(0, true), v.hi, v.lo).text, "+10.00");
    formatted b = format_buffer('F', {0, 2, 0, 0}, make_mode(0, false), v.hi, v.lo, 5);
    EXPECT_EQ(b.status, 0);
    EXPECT_EQ(b.text, "10.00");
    b = format_buffer('F', {0, 2, 0, 0}, make_mode(0, false), v.hi, v.lo, 4);
    EXPECT_EQ(b.status, 1000);
    b = format_buffer('F', {10, 2, 0, 0}, make_mode(0, false), v.hi, v.lo, 5);
    EXPECT_EQ(b.status, 1000);
    DDReal small = read("0.25");
    EXPECT_EQ(format_record('F', {0, 2, 0, 0}, make_mode(0, false), small.hi, small.lo).text, ".25");
    EXPECT_EQ(format_record('F', {0, 0, 0, 0}, make_mode(0, false), small.hi, small.lo).text, "0.");
}

// The printer's records: 1PE34.26E3 for magnitudes outside 0.1 to 100 and
// F31.26 for zero and for magnitudes from 0.1 to 100 print every finite
// value.  The records {34, 26, 1, 3} and F30.26 fill the field with
// asterisks for every exponent of two or more digits and for -100.
TEST(DecimalOutput, PrinterRecordsPrintEveryFiniteValue)
{
    const __ZUNf90_edit_descriptor e_rec{34, 26, 3, 1}, f_rec{31, 26, 0, 0};
    const double huge_lo = 0x1.fffffffffffffp+969;
    const DDReal values[] = {
        {D_MAX, huge_lo}, {-D_MAX, -huge_lo}, {D_MAX, 0}, {0x1p-1022, 0}, {-0x1p-1022, 0},
        {0x1p-1074, 0}, {-0x1p-1074, 0}, {0x0.fffffffffffffp-1022, 0}, {100, 0}, {-100, 0},
        {100, -0x1p-88}, {-100, 0x1p-88}, {100, -0x1p-200}, {0.1, 0}, {0.1, -0x1p-80}, {0, 0},
        {-0.0, 0}, {1e300, 0}, {1e-300, 0}, {1, 0}, {-1, 0}, {99.99999999999999, 0}, {9.5, 0},
    };
    for (const DDReal &v : values) {
        SCOPED_TRACE(testing::Message() << std::hexfloat << v.hi << " " << v.lo);
        // F for zero and for 0.1 <= |hi + lo| <= 100, taken from both parts
        double a = std::fabs(v.hi);
        bool small_side = a < 0.1 || (a == 0.1 && std::signbit(v.lo) != std::signbit(v.hi) && v.lo != 0);
        bool large_side = a > 100 || (a == 100 && v.lo != 0 && std::signbit(v.lo) == std::signbit(v.hi));
        bool use_f = v.hi == 0 || (!small_side && !large_side);
        formatted r = use_f ? format_buffer('F', f_rec, PRINTER_MODE, v.hi, v.lo, 64)
                            : format_buffer('E', e_rec, PRINTER_MODE, v.hi, v.lo, 64);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.text.size(), use_f ? 31u : 34u) << r.text;
        EXPECT_EQ(r.text.find('*'), std::string::npos) << r.text;
    }
    DDReal h{D_MAX, huge_lo};
    EXPECT_EQ(format_buffer('E', e_rec, PRINTER_MODE, h.hi, h.lo).text, " 1.79769313486231580793728971E+308");
    EXPECT_EQ(format_buffer('E', e_rec, PRINTER_MODE, -0x1p-1074, 0).text, "-4.94065645841246544176568793E-324");
    EXPECT_EQ(format_buffer('F', f_rec, PRINTER_MODE, -100, 0x1p-88).text, "-100.00000000000000000000000000");
    EXPECT_EQ(format_buffer('F', f_rec, PRINTER_MODE, -100, 0x1p-80).text, " -99.99999999999999999999999917");
    EXPECT_EQ(format_buffer('F', f_rec, PRINTER_MODE, 100, -0x1p-200).text, " 100.00000000000000000000000000");
    EXPECT_EQ(format_buffer('F', f_rec, PRINTER_MODE, -100, 0x1p-200).text, "-100.00000000000000000000000000");
    // The records as first given.
    const __ZUNf90_edit_descriptor given_e{34, 26, 1, 3}, given_f{30, 26, 0, 0};
    EXPECT_EQ(format_buffer('E', given_e, PRINTER_MODE, 1e300, 0).text, std::string(34, '*'));
    EXPECT_EQ(format_buffer('E', given_e, PRINTER_MODE, 1e-300, 0).text, std::string(34, '*'));
    EXPECT_EQ(format_buffer('F', given_f, PRINTER_MODE, -100, 0).text, std::string(30, '*'));
}

TEST(DecimalOutput, FixedFieldsOfPrinterWidth)
{
    const __ZUNf90_edit_descriptor f{30, 26, 0, 0};
    EXPECT_EQ(format_buffer('F', f, PRINTER_MODE, 1, 0).text, "  1.00000000000000000000000000");
    EXPECT_EQ(format_buffer('F', f, PRINTER_MODE, 0.5, 0x1p-60).text, "  0.50000000000000000086736174");
    EXPECT_EQ(format_buffer('F', f, PRINTER_MODE, 0, 0).text, "  0.00000000000000000000000000");
    EXPECT_EQ(format_buffer('F', f, PRINTER_MODE, -0.0, 0).text, " -0.00000000000000000000000000");
    EXPECT_EQ(format_buffer('E', {0, 3, -1, 1}, PRINTER_MODE, -0.0, 0).text, "-0.000E+00");
}

TEST(DecimalOutput, InfinitiesAndNaNs)
{
    const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
    struct special_case {
        double x;
        int w;
        bool plus;
        const char *text;
    } cases[] = {
        {nan, 2, false, "**"},       {nan, 3, false, "NaN"},         {nan, 0, false, "NaN"},
        {nan, 5, false, "  NaN"},    {inf, 9, false, " Infinity"},   {inf, 9, true, "+Infinity"},
        {inf, 8, true, "    +Inf"},  {inf, 3, false, "Inf"},         {inf, 3, true, "***"},
        {inf, 0, false, "Inf"},      {inf, 0, true, "+Inf"},         {-inf, 9, false, "-Infinity"},
        {-inf, 8, false, "    -Inf"}, {-inf, 3, false, "***"},       {-inf, 0, false, "-Inf"},
    };
    for (const special_case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << " w=" << c.w << " plus=" << c.plus);
        formatted e = format_buffer('E', {c.w, 3, -1, 1}, make_mode(0, c.plus), c.x, 0);
        formatted f = format_buffer('F', {c.w, 3, 0, 0}, make_mode(0, c.plus), c.x, 0, c.w > 0 ? c.w : 20);
        formatted r = format_record('F', {c.w, 3, 0, 0}, make_mode(0, c.plus), c.x, 0);
        EXPECT_EQ(e.text, c.text);
        EXPECT_EQ(f.text, c.text);
        EXPECT_EQ(r.text, c.text);
    }
    // A buffer with less room than w: the room becomes the width; no room
    // at all is status 8.
    char buffer[8];
    __ZUNf90_text_buffer b{buffer, 0, 5};
    __ZUNf90_edit_descriptor ed{9, 0, 0, 0};
    __ZUNf90_edit_mode mode = make_mode(0, false);
    EXPECT_EQ(__ZUNf90_format_inf_or_nan(nullptr, &b, &inf, &ed, &mode), 0);
    EXPECT_EQ(std::string(buffer, 5), "  Inf");
    EXPECT_EQ(b.position, 5);
    EXPECT_EQ(__ZUNf90_format_inf_or_nan(nullptr, &b, &inf, &ed, &mode), 8);
}

// With a buffer: characters past its length are dropped, and a NUL follows
// the field only when there is room for it.
TEST(DecimalOutput, BufferLengthAndTerminator)
{
    const __ZUNf90_edit_descriptor e{34, 26, 3, 1};
    char buffer[40];
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(__ZUNf90_dd_format_E(buffer, nullptr, &e, &PRINTER_MODE, 'E', 10, 1.0, 0.0), 0);
    EXPECT_EQ(std::string(buffer, 11), " 1.0000000#");
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(__ZUNf90_dd_format_E(buffer, nullptr, &e, &PRINTER_MODE, 'E', 34, 1.0, 0.0), 0);
    EXPECT_EQ(buffer[34], '#');
    EXPECT_EQ(__ZUNf90_dd_format_E(buffer, nullptr, &e, &PRINTER_MODE, 'E', 40, 1.0, 0.0), 0);
    EXPECT_EQ(buffer[34], '\0');
    EXPECT_EQ(std::string(buffer), " 1.00000000000000000000000000E+000");
}

TEST(DecimalOutput, OutputRecordFailureAndScaleFactor)
{
    collector col;
    col.record.context = nullptr;
    col.record.put = collect;
    col.record.error = -1;
    col.limit = 3;
    __ZUNf90_edit_descriptor e{12, 3, -1, 0};
    EXPECT_EQ(__ZUNf90_dd_format_E(nullptr, &col.record, &e, &PRINTER_MODE, 'E', 0, 1.0, 0.0), 77);
    EXPECT_EQ(col.text, "   ");
    // E and D need -d < k < d + 2; EN ignores the scale factor.
    for (int k : {-3, 5, 6}) {
        EXPECT_EQ(format_buffer('E', {12, 3, -1, k}, PRINTER_MODE, 1.0, 0).status, 1002) << k;
        EXPECT_EQ(format_buffer('D', {12, 3, -1, k}, PRINTER_MODE, 1.0, 0).status, 1002) << k;
    }
    EXPECT_EQ(format_buffer('E', {12, 3, -1, 4}, PRINTER_MODE, 1.0, 0).text, "   1000.E-03");
    EXPECT_EQ(format_buffer('E', {12, 3, -1, -2}, PRINTER_MODE, 1.0, 0).text, "   0.001E+03");
    EXPECT_EQ(format_buffer('N', {12, 3, -1, 7}, PRINTER_MODE, 1.0, 0).text, "   1.000E+00");
    EXPECT_PANIC(format_record('E', {12, 3, -1, 5}, PRINTER_MODE, 1.0, 0), "Impossible i/o error 1002");
}

} // namespace
