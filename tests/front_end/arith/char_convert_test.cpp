// Character-kind conversion of constants and the resolver of constant
// character lengths.
#include <gtest/gtest.h>

#include "arith/char_convert.h"
#include "constant_fold_driver.h"

using namespace fold_driver;

namespace {

// These tests build a constant character node, have new_convert_chars write it in another
// character code and length into a caller's buffer, and check the units, the status (1 for
// success, 0 for failure) and the recorded messages. The target length is one signed word: zero or
// more is the length itself, while a negative word can be a negated Inode whose constant value
// supplies it. The later tests drive that resolver directly, and the variants that take plain text
// or leave the character code alone. Messages pile up in one shared list, so a test clears it
// before counting a new failure.
class CharConvert : public Fold {};

// The unit type U has to agree with the character code, because sizeof(U) is passed on as the unit
// size: uint16_t goes with CD_UCS2 and CD_JIS, uint32_t with CD_UCS4.
template <class U> Inode chars(uint32_t code, std::vector<U> units)
{
    return char_scalar(code, units.data(), uint32_t(units.size()), sizeof(U));
}

// The length is per element and count is the number of elements, so length 3 with count 3 gives
// back 9 units. The status goes out through ok, and after a failure the callers here ignore the
// returned units.
template <class U> std::vector<U> converted(Inode n, uint32_t code, int32_t length, int *ok, size_t count = 1)
{
    // The additional unit keeps the vector non-empty when length is zero or negative, so data()
    // has storage behind it and pop_back() is valid. The filler 0x77 differs from the blank 0x20,
    // so a missing pad shows up in a comparison.
    std::vector<U> out(size_t(length > 0 ? length : 0) * count + 1, U(0x77));
    *ok = new_convert_chars(n, out.data(), length, code);
    out.pop_back();
    return out;
}

// A constant INTEGER length expression of the given value; its Inode as a
// length word.
int32_t length_expression(int64_t v, uint32_t code = CD_INTEGER8)
{
    // The minus sign is what marks the word as an expression: passing the Inode unnegated would
    // make it a literal length.
    return -int32_t(int_scalar(code, v));
}

} // namespace

TEST_F(CharConvert, DefaultToUcs4Padded)
{
    int ok;
    // Two units are copied and the other two become blanks in the target code, 0x20 each.
    EXPECT_EQ(converted<uint32_t>(text_scalar("AB"), CD_UCS4, 4, &ok), (std::vector<uint32_t>{0x41, 0x42, 0x20, 0x20}));
    EXPECT_EQ(ok, 1);
    // Cutting "ABC" down to two units is ordinary assignment behaviour: no message is given for
    // the lost C.
    EXPECT_EQ(converted<uint16_t>(text_scalar("ABC"), CD_UCS2, 2, &ok), (std::vector<uint16_t>{0x41, 0x42}));
    EXPECT_TRUE(messages().empty());
}

TEST_F(CharConvert, Ucs4ToDefault)
{
    int ok;
    EXPECT_EQ(converted<uint8_t>(chars<uint32_t>(CD_UCS4, {0xe9}), CD_CHARACTER, 1, &ok), (std::vector<uint8_t>{0xe9}));
    EXPECT_EQ(ok, 1);
    EXPECT_TRUE(messages().empty());
    // 0x100 is the first code point that does not fit one byte. The message carries the offending
    // code point, here 256, as its first argument.
    converted<uint8_t>(chars<uint32_t>(CD_UCS4, {0x41, 0x100}), CD_CHARACTER, 2, &ok);
    EXPECT_EQ(ok, 0);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].msg_class, 3);
    EXPECT_EQ(int64_t(messages()[0].args[0]), 256);
    // U+FFFD goes through as its low byte; to UCS_2 as itself.
    messages().clear();
    EXPECT_EQ(converted<uint8_t>(chars<uint32_t>(CD_UCS4, {0xfffd}), CD_CHARACTER, 1, &ok), (std::vector<uint8_t>{0xfd}));
    // Only the units that fit the target length are converted. With length 1 the unit 0x10000 is
    // not reached, so it raises no message here, though it fails when it comes first below.
    EXPECT_EQ(converted<uint16_t>(chars<uint32_t>(CD_UCS4, {0xfffd, 0x10000}), CD_UCS2, 1, &ok),
              (std::vector<uint16_t>{0xfffd}));
    EXPECT_TRUE(messages().empty());
    converted<uint16_t>(chars<uint32_t>(CD_UCS4, {0x10000}), CD_UCS2, 1, &ok);
    EXPECT_EQ(ok, 0);
    EXPECT_EQ(messages().size(), 1u);
}

TEST_F(CharConvert, Ucs2Surrogates)
{
    int ok;
    // A surrogate pair is not combined into one code point: the conversion fails, with a single
    // message for the two units.
    converted<uint32_t>(chars<uint16_t>(CD_UCS2, {0xd83d, 0xde00}), CD_UCS4, 2, &ok);
    EXPECT_EQ(ok, 0);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].msg_class, 3);
    messages().clear();
    // A low surrogate standing alone is replaced by U+FFFD and counts as success, unlike the pair
    // above.
    EXPECT_EQ(converted<uint32_t>(chars<uint16_t>(CD_UCS2, {0xde00}), CD_UCS4, 1, &ok), (std::vector<uint32_t>{0xfffd}));
    EXPECT_EQ(ok, 1);
    EXPECT_TRUE(messages().empty());
    // The same code is copied unit for unit, surrogates included.
    EXPECT_EQ(converted<uint16_t>(chars<uint16_t>(CD_UCS2, {0xd83d, 0xde00}), CD_UCS2, 3, &ok),
              (std::vector<uint16_t>{0xd83d, 0xde00, 0x20}));
    EXPECT_TRUE(messages().empty());
}

TEST_F(CharConvert, ShiftJis)
{
    int ok;
    // 0x82A0 is HIRAGANA LETTER A (U+3042); 0x41 is 'A'.
    EXPECT_EQ(converted<uint32_t>(chars<uint16_t>(CD_JIS, {0x82a0, 0x41}), CD_UCS4, 2, &ok),
              (std::vector<uint32_t>{0x3042, 0x41}));
    EXPECT_EQ(converted<uint16_t>(chars<uint32_t>(CD_UCS4, {0x3042, 0x3f}), CD_JIS, 2, &ok),
              (std::vector<uint16_t>{0x82a0, 0x3f}));
    EXPECT_EQ(ok, 1);
    EXPECT_TRUE(messages().empty());
    // A code point without a Shift_JIS code.
    converted<uint16_t>(chars<uint32_t>(CD_UCS4, {0x0e01}), CD_JIS, 1, &ok);
    EXPECT_EQ(ok, 0);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(int64_t(messages()[0].args[0]), 0xe01);
    // A lone lead byte has no single code point.
    messages().clear();
    converted<uint32_t>(chars<uint16_t>(CD_JIS, {0x82}), CD_UCS4, 1, &ok);
    EXPECT_EQ(ok, 0);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].msg_class, 3);
}

TEST_F(CharConvert, ArraysAndLengths)
{
    int ok;
    Inode a = array<char>(CD_CHARACTER, {'a', 'b', 'c', 'd', 'e', 'f'}, mkvshape(3), 2);
    // Padding is applied to each element by itself: "ab", "cd" and "ef" grow to three units each,
    // nine in all.
    std::vector<uint8_t> out = converted<uint8_t>(a, CD_CHARACTER, 3, &ok, 3);
    EXPECT_EQ(std::string(out.begin(), out.end()), "ab cd ef ");
    // The source still advances by its own length of 2 while one unit is written per element,
    // which picks a, c and e.
    std::vector<uint32_t> wide = converted<uint32_t>(a, CD_UCS4, 1, &ok, 3);
    EXPECT_EQ(wide, (std::vector<uint32_t>{'a', 'c', 'e'}));
    // A target length of 0 writes nothing.
    uint8_t guard = 0x77;
    EXPECT_EQ(new_convert_chars(a, &guard, 0, CD_CHARACTER), 1);
    EXPECT_EQ(guard, 0x77);
    // A constant length expression is resolved; one beyond 2^31 - 1 is
    // erroneous, not its low 32 bits (2^32 + 1 is not 1).
    out = converted<uint8_t>(text_scalar("xyz"), CD_CHARACTER, 2, &ok);
    uint8_t room[4] = {0, 0, 0, 0};
    EXPECT_EQ(new_convert_chars(text_scalar("xyz"), room, length_expression(2), CD_CHARACTER), 1);
    EXPECT_EQ(std::string(room, room + 2), "xy");
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(new_convert_chars(text_scalar("xyz"), room, length_expression((int64_t(1) << 32) + 1), CD_CHARACTER), 0);
    EXPECT_EQ(numbers(), std::vector<int>{3862});
    messages().clear();
    // A length expression that is not constant.
    Inode unknown = int_scalar(CD_INTEGER4, 5);
    // Clearing the flags removes the constant mark but leaves the value 5 in the node, so the
    // refusal depends on the mark and not on a missing value.
    tree_node(unknown)->flags = 0;
    EXPECT_EQ(new_convert_chars(text_scalar("xyz"), room, -int32_t(unknown), CD_CHARACTER), 0);
    EXPECT_EQ(numbers(), std::vector<int>{3862});
}

TEST_F(CharConvert, ResolverOfConstantLengths)
{
    int32_t v;
    EXPECT_EQ(constant_character_length(7, &v), 1);
    EXPECT_EQ(v, 7);
    // INT32_MAX is the last value accepted; the next one, 2^31, is refused.
    EXPECT_EQ(constant_character_length(length_expression(INT32_MAX), &v), 1);
    EXPECT_EQ(v, INT32_MAX);
    EXPECT_EQ(constant_character_length(length_expression(int64_t(INT32_MAX) + 1), &v), 0);
    // Here the expression has the value -1, which is refused as a length. The word -1 on the next
    // line is a different case: it names no expression at all.
    EXPECT_EQ(constant_character_length(length_expression(-1), &v), 0);
    EXPECT_EQ(constant_character_length(-1, &v), 0);  // assumed length
    Inode pointer = int_scalar(CD_INTEGER4, 3);
    // The flag is added with |= so that the node stays constant; being a pointer is then the only
    // reason for the refusal.
    tree_node(pointer)->flags |= NODE_FLAG_POINTER;
    EXPECT_EQ(constant_character_length(-int32_t(pointer), &v), 0);
}

TEST_F(CharConvert, DefaultCharacterLengthOnly)
{
    char out[5];
    EXPECT_EQ(convert_chars("abc", 3, out, 5), 1);
    EXPECT_EQ(std::string(out, 5), "abc  ");
    EXPECT_EQ(convert_chars("abc", 3, out, 2), 1);
    EXPECT_EQ(std::string(out, 2), "ab");
    Inode a = array<char>(CD_CHARACTER, {'p', 'q', 'r', 's'}, mkvshape(2), 2);
    char two[6];
    EXPECT_EQ(array_convert_chars(a, two, 3), 1);
    EXPECT_EQ(std::string(two, 6), "pq rs ");
    // The second argument is the source length, and it is resolved like a target length: -1 gives
    // no constant length, so the call fails with 3862.
    EXPECT_EQ(convert_chars("abc", -1, out, 2), 0);
    EXPECT_EQ(numbers(), std::vector<int>{3862});
}
