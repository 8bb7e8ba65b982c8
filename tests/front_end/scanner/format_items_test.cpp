// Format item checks: one table of items with their messages and whether
// they are data edit descriptors.
#include <gtest/gtest.h>

#include <cstdint>

#include "core/string_table.h"
#include "parser_support_fixture.h"

namespace {

using namespace parser_support_fixture;

// Runs the format item checks on short texts and compares the messages they leave behind. One test
// gives check_format_field a whole item and looks at its messages and at the data flag it updates.
// The other gives check_number a cursor into a text and looks at the return value, the number
// stored, how far the cursor moved and the message number. The calls share one list of recorded
// messages, which has to be emptied before each call so that an expectation covers that call
// alone.
class Format_items : public Parser_support {};

using Names = std::vector<std::string>;

// Each row is run twice, with the flag starting at 0 and at 1. The complete message list is
// compared, so a second message for one fault fails the test as surely as a missing one.
TEST_F(Format_items, Items)
{
    struct Row {
        const char *item;
        const char *message;  // the one message, or none
        // An item in error may still set the flag: I5X reports 1599 and gives 1, while I5. reports
        // the same number and gives 0. A0 and E0.5 differ in the same way for a zero width.
        int32_t data;         // the data flag afterwards, from 0
    };
    // The long numbers probe the 63-bit limit from both sides: A9223372036854775807 is accepted
    // and one more is malformed. 18446744073709551626 is 2 to the power 64 plus 10, so arithmetic
    // that wrapped at 64 bits would see 10X, a plain valid item, and report nothing.
    const Row rows[] = {
        // Repeat counts.
        {"0I5", "1602 Error: Invalid zero repeat count for format field 0I5", 0},
        {"3I5", nullptr, 1},
        // Integer descriptors: w and m may be 0.
        {"I0", nullptr, 1},
        {"I5.3", nullptr, 1},
        {"I5.0", nullptr, 1},
        {"I", "1599 Error: Malformed format field I", 0},
        {"I5.", "1599 Error: Malformed format field I5.", 0},
        {"I5X", "1599 Error: Malformed format field I5X", 1},
        {"O8", nullptr, 1},
        {"Z4.2", nullptr, 1},
        {"B8.4", nullptr, 1},
        // Blank interpretation.
        {"BN", nullptr, 0},
        {"BZ", nullptr, 0},
        {"2BN", "1864 Error: Repeat factor given for blank-interpretation edit descriptor", 0},
        // D and F: D's width may not be 0, F's may.
        {"D0.3", "1600 Error: Invalid zero width for format field D0.3", 1},
        {"D10.3", nullptr, 1},
        {"D10", "1599 Error: Malformed format field D10", 1},
        {"F0.3", nullptr, 1},
        {"F10.3X", "1599 Error: Malformed format field F10.3X", 1},
        {"DC", nullptr, 0},
        {"DP", nullptr, 0},
        {"DCX", "1599 Error: Malformed format field DCX", 0},
        {"DT", nullptr, 1},
        {"DT'LIST'", "1599 Error: Malformed format field DT'LIST'", 1},
        // E, EN, ES.
        {"E12.5", nullptr, 1},
        {"E12.5E3", nullptr, 1},
        {"EN12.5", nullptr, 1},
        {"ES12.5E2", nullptr, 1},
        {"E12.5E0", "1603 Error: Invalid zero exponent field width for format field E12.5E0", 0},
        {"E0.5", "1600 Error: Invalid zero width for format field E0.5", 0},
        {"E12", "1599 Error: Malformed format field E12", 1},
        {"E12.5Q", "1599 Error: Malformed format field E12.5Q", 1},
        // G: G0 alone, and an exponent only after a width that is not 0.
        {"G0", nullptr, 1},
        {"G0.5", nullptr, 1},
        {"G0.5E2", "1599 Error: Malformed format field G0.5E2", 1},
        {"G10.3E2", nullptr, 1},
        {"G10.3E0", "1603 Error: Invalid zero exponent field width for format field G10.3E0", 0},
        {"G10", "1599 Error: Malformed format field G10", 1},
        // A and L.
        {"A", nullptr, 1},
        {"A10", nullptr, 1},
        {"A0", "1600 Error: Invalid zero width for format field A0", 1},
        {"A10B", "1599 Error: Malformed format field A10B", 1},
        {"L5", nullptr, 1},
        {"L", "1599 Error: Malformed format field L", 1},
        {"L0", "1600 Error: Invalid zero width for format field L0", 1},
        // Positions, scale factors, signs and rounding.
        {"3X", nullptr, 0},
        {"X", nullptr, 0},
        {"X3", "1604 Error: Unrecognised format field X3", 0},
        {"T5", nullptr, 0},
        {"TL3", nullptr, 0},
        {"TR4", nullptr, 0},
        {"T0", "1601 Error: Invalid zero count for format field T0", 0},
        {"2TR4", "1866 Error: Repeat factor given for position edit descriptor", 0},
        {"T", "1599 Error: Malformed format field T", 0},
        {"1P", nullptr, 0},
        {"2PX", "1599 Error: Malformed format field 2PX", 0},
        {"S", nullptr, 0},
        {"SP", nullptr, 0},
        {"SS", nullptr, 0},
        {"2SP", "1867 Error: Repeat factor given for sign edit descriptor", 0},
        {"SX", "1604 Error: Unrecognised format field SX", 0},
        {"RN", nullptr, 0},
        {"RZ", nullptr, 0},
        {"2RC", "1868 Error: Repeat factor given for rounding edit descriptor", 0},
        {"RX", "1604 Error: Unrecognised format field RX", 0},
        {"R", "1604 Error: Unrecognised format field R", 0},
        // Characters that are no descriptor letters.
        {"$", "1758 Error: Nonstandard format field $: please use the ADVANCE='NO' specifier instead", 0},
        {"$A", "1604 Error: Unrecognised format field $A", 0},
        {"Q", "1604 Error: Unrecognised format field Q", 0},
        {"i5", "1604 Error: Unrecognised format field i5", 0},
        // Numbers that do not fit in 63 bits are malformed, not wrapped.
        {"I99999999999999999999", "1599 Error: Malformed format field I99999999999999999999", 0},
        {"A9223372036854775807", nullptr, 1},
        {"A9223372036854775808", "1599 Error: Malformed format field A9223372036854775808", 1},
        {"18446744073709551626X", "1599 Error: Malformed format field 18446744073709551626X", 0},
        {"T99999999999999999999", "1599 Error: Malformed format field T99999999999999999999", 0},
    };
    for (const Row &r : rows) {
        // Starting from 1 shows what starting from 0 cannot: BN expects 0 from 0 but 1 from 1, so
        // a check that stored 0 for a control item would fail only on the second pass.
        for (int32_t before : {0, 1}) {
            recorded().clear();
            int32_t data = before;
            check_format_field(mkstring(r.item), &data);
            // A std::string cannot be built from a null pointer, so a row without a message has to
            // become an empty list here.
            Names want = r.message != nullptr ? Names{r.message} : Names{};
            EXPECT_EQ(messages(), want) << r.item;
            // The flag is set, never cleared.
            EXPECT_EQ(data, before | r.data) << r.item;
        }
    }
    // A byte of 0x80 or more is no digit.
    recorded().clear();
    int32_t data = 0;
    check_format_field(mkstring("I\xc2\xb5"), &data);
    EXPECT_EQ(numbers(), std::vector<int>{1599});
    EXPECT_EQ(data, 0);
}

TEST_F(Format_items, Numbers)
{
    struct Row {
        const char *text;
        // Selects what a value of zero means: FORMAT_ZERO_OK accepts it, and the others reject it
        // with 1600 for a width, 1601 for a count, 1602 for a repeat and 1603 for an exponent.
        int zero_check;
        int result;
        // For a rejected number this is -1, the value the loop stores before the call, so no
        // partly read number may be left behind.
        int64_t value;
        // Digits are consumed even when the number is rejected: 00 moves the cursor by 2, and the
        // 19 digits of 9223372036854775808 are all passed. Without a digit it stays put.
        size_t consumed;  // characters read
        int message;      // 0 for none
    };
    // The last row has 32 digits but the value 1. It shows that overflow depends on the value and
    // not on the length, and that leading zeros do not count as a zero width.
    const Row rows[] = {
        {"12X", FORMAT_ZERO_OK, 1, 12, 2, 0},
        {"0", FORMAT_ZERO_OK, 1, 0, 1, 0},
        {"0", FORMAT_ZERO_WIDTH, 0, -1, 1, 1600},
        {"00", FORMAT_ZERO_COUNT, 0, -1, 2, 1601},
        {"0.", FORMAT_ZERO_REPEAT, 0, -1, 1, 1602},
        {"0E", FORMAT_ZERO_EXPONENT, 0, -1, 1, 1603},
        {"X", FORMAT_ZERO_OK, 0, -1, 0, 1599},
        {"", FORMAT_ZERO_OK, 0, -1, 0, 1599},
        {"9223372036854775807", FORMAT_ZERO_OK, 1, INT64_MAX, 19, 0},
        {"9223372036854775808", FORMAT_ZERO_OK, 0, -1, 19, 1599},
        {"00000000000000000000000000000001.", FORMAT_ZERO_WIDTH, 1, 1, 32, 0},
    };
    Stringptr item = mkstring("ITEM");
    for (const Row &r : rows) {
        recorded().clear();
        // The cursor is a copy because check_number moves it, and r.text must still mark the start
        // when the distance is taken below.
        const char *p = r.text;
        int64_t value = -1;
        EXPECT_EQ(check_number(&p, item, r.zero_check, &value), r.result) << r.text;
        EXPECT_EQ(value, r.value) << r.text;
        EXPECT_EQ(size_t(p - r.text), r.consumed) << r.text;
        EXPECT_EQ(numbers(), r.message ? std::vector<int>{r.message} : std::vector<int>{}) << r.text;
    }
    // Without a result address the number is read all the same.
    const char *p = "42";
    EXPECT_EQ(check_number(&p, item, FORMAT_ZERO_OK, nullptr), 1);
    EXPECT_EQ(*p, '\0');
}

} // namespace
