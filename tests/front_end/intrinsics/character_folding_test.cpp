// The character folders and kernels: CHAR and ACHAR at the largest code of
// each character size and one beyond, ICHAR and IACHAR with their length
// and overflow errors, INDEX, SCAN and VERIFY with and without BACK over
// scalars and arrays of every character size, the class-14 notes once per
// reference, the small-kind note of an unfolded search, and the blank
// count of LEN_TRIM.  The folders run after a successful match, so each
// case sets the matched arguments and types the reference itself.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "constant_fold_driver.h"
#include "death_test.h"
#include "expr/expr.h"
#include "intrinsic_reference.h"
#include "intrinsics/arg_checks.h"
#include "intrinsics/folding.h"

namespace {

using namespace fold_driver;
using Codes = std::vector<uint32_t>;

// The character size of each character cdtype the tests use.
size_t size_of(uint32_t code) { return code == CD_CHARACTER ? 1 : code == CD_UCS4 ? 4 : 2; }

// The characters as units of the code's size.
std::vector<unsigned char> units(uint32_t code, const Codes &text)
{
    // The result holds text.size() * size bytes in the host's byte order, the form in which the
    // kernels and folders read characters. An empty text gives an empty vector, whose data() may
    // be null, so callers that need a definite pointer test for empty first.
    const size_t size = size_of(code);
    std::vector<unsigned char> b(text.size() * size);
    for (size_t k = 0; k < text.size(); ++k) {
        const uint32_t c = text[k];
        // Codes are cut to the unit's width without a check: 0x141 in a one-byte text would become
        // 0x41, which is 'A'. Cases must therefore pair each code with a cdtype wide enough to
        // hold it.
        if (size == 1) b[k] = uint8_t(c);
        else if (size == 2) { const uint16_t u = uint16_t(c); std::memcpy(&b[k * 2], &u, 2); }
        else std::memcpy(&b[k * 4], &c, 4);
    }
    return b;
}

// Each char becomes one code, so this suits plain ASCII literals. A char above 127 could be
// sign-extended into a huge code, which is why larger codes are written as number lists instead.
Codes codes(const std::string &s) { return Codes(s.begin(), s.end()); }

Inode with_kind(Inode n) { return intrinsic_reference::with_kind(n); }

// A constant character scalar of the code.
Inode chars(uint32_t code, const Codes &text)
{
    // The length passed on counts characters and the last argument is bytes per character: {'A',
    // 0x10041} in UCS-4 is 8 bytes with length 2.
    const std::vector<unsigned char> b = units(code, text);
    return with_kind(char_scalar(code, b.data(), uint32_t(text.size()), size_of(code)));
}

// A constant rank-one character array, every element of `length`.
Inode char_array(uint32_t code, const std::vector<Codes> &elements, uint32_t length)
{
    // Elements are laid end to end with no padding and no check, so each must hold exactly
    // `length` characters. With length 4, "AABA" and "CCCC" give 8 bytes, and the second element
    // starts at byte 4. A shorter element would shift those after it.
    std::vector<unsigned char> all;
    for (const Codes &e : elements) {
        const std::vector<unsigned char> b = units(code, e);
        all.insert(all.end(), b.begin(), b.end());
    }
    // An empty list passes shape 0 rather than an extent of 0. The tests that use it give the
    // result node its own zero-extent shape.
    const Shapeptr shape = elements.empty() ? 0 : mkvshape(int64_t(elements.size()));
    return with_kind(array<unsigned char>(code, all, shape, length));
}

// The characters of a character value of n characters.
Codes value_codes(Inode n, uint32_t code, size_t count)
{
    // `count` is the total over all elements for an array of length-1 strings. It is not checked
    // against the node, so the caller must know how many characters the value holds.
    const size_t size = size_of(code);
    const auto *p = static_cast<const unsigned char *>(get_valuep(n));
    Codes c;
    for (size_t k = 0; k < count; ++k) {
        // A one- or two-byte unit is copied into the first bytes of a zeroed word, which yields
        // the code on a little-endian host. Without the zero start the upper bytes would be
        // garbage.
        uint32_t v = 0;
        std::memcpy(&v, p + k * size, size);
        c.push_back(v);
    }
    return c;
}

// The flag alone doesn't prove that a value is stored: a fold over an empty array sets it and
// leaves no value. Tests therefore check value_exists separately where that matters.
bool is_constant(Inode n) { return (tree_node(n)->flags & NODE_FLAG_CONSTANT) != 0; }

// Fills the global slots from which the folders take their arguments, so it must run before the
// evaluate_ call. A node of 0 marks an absent argument in the middle of a list, such as KIND given
// without BACK.
void set_args(std::vector<Inode> nodes)
{
    // All four slots are rewritten each time, so presence never leaks from an earlier case. An
    // absent slot keeps its old arg[k], which makes arg_present the only thing that tells whether
    // the slot counts.
    for (size_t k = 0; k < 4; ++k) {
        arg_present[k] = k < nodes.size() && nodes[k] != 0;
        if (arg_present[k]) arg[k] = int32_t(nodes[k]);
    }
}

// Message arguments are kept as integer words. This is valid only for a position where the message
// passed a C string; a number read this way would be used as an address.
const char *text_arg(const Message &m, size_t k) { return reinterpret_cast<const char *>(m.args[k]); }

// Copies the strings, so two text arguments can be compared with a list of expected texts in one
// check.
std::vector<std::string> texts_of(const Message &m, std::initializer_list<size_t> at)
{
    std::vector<std::string> t;
    for (size_t k : at) t.push_back(text_arg(m, k));
    return t;
}

class CharacterFolding : public Fold {};

// ---------------------------------------------------------------------------
// Kernels.

struct Search_case {
    // Called as (string, its length, other, its length, back, bytes per character), with lengths
    // in characters. All three kernels share this signature, so one table can drive them.
    String_search_kernel kernel;
    const char *what;
    Codes string, other;
    // Positions count from 1, and 0 means that nothing was found. `forward` is expected with back
    // 0 and `backward` with back 1.
    int32_t forward, backward;
};

TEST_F(CharacterFolding, SearchKernelsAtEveryCharacterSize)
{
    const uint32_t wide = 0x141;  // a character whose low byte is 'A'
    // An empty substring matches before the first character going forward and after the last going
    // backward, so "ABC" gives 1 and 4, and an empty string gives 1 both ways. SCAN with an empty
    // set finds nothing, while VERIFY with one finds every character outside it: 1 and 3 for
    // "ABC". In "FORTRAN" the set "TR" first meets R at 3 and last meets R at 5.
    const std::vector<Search_case> cases = {
        {index_function, "INDEX ABCABC BC", codes("ABCABC"), codes("BC"), 2, 5},
        {index_function, "INDEX ABC ''", codes("ABC"), {}, 1, 4},
        {index_function, "INDEX '' ''", {}, {}, 1, 1},
        {index_function, "INDEX longer substring", codes("AB"), codes("ABC"), 0, 0},
        {index_function, "INDEX none", codes("ABC"), codes("CA"), 0, 0},
        {scan_intrinsic, "SCAN FORTRAN TR", codes("FORTRAN"), codes("TR"), 3, 5},
        {scan_intrinsic, "SCAN empty set", codes("ABC"), {}, 0, 0},
        {scan_intrinsic, "SCAN empty string", {}, codes("A"), 0, 0},
        {verify_intrinsic, "VERIFY AABA A", codes("AABA"), codes("A"), 3, 3},
        {verify_intrinsic, "VERIFY AAA A", codes("AAA"), codes("A"), 0, 0},
        {verify_intrinsic, "VERIFY empty set", codes("ABC"), {}, 1, 3},
        {verify_intrinsic, "VERIFY empty string", {}, codes("A"), 0, 0},
    };
    // The expected positions are the same for each size because they count characters. A kernel
    // that counted bytes would report 3 instead of 2 for BC in two-byte "ABCABC".
    for (uint32_t code : {CD_CHARACTER, CD_UCS2, CD_UCS4}) {
        const int32_t size = int32_t(size_of(code));
        for (const Search_case &c : cases) {
            const std::vector<unsigned char> s = units(code, c.string), o = units(code, c.other);
            for (int32_t back : {0, 1}) {
                // Empty operands go in as null pointers, so a kernel must decide by the length
                // before it reads a character.
                EXPECT_EQ(c.kernel(s.empty() ? nullptr : s.data(), int32_t(c.string.size()),
                                   o.empty() ? nullptr : o.data(), int32_t(c.other.size()), back, size),
                          back ? c.backward : c.forward)
                    << c.what << " size " << size << " back " << back;
            }
        }
    }
    // Wide characters compare in their full width: 0x141 is not 'A'.
    for (uint32_t code : {CD_UCS2, CD_UCS4}) {
        const int32_t size = int32_t(size_of(code));
        // The low byte of 0x141 equals 'A', so a comparison of low bytes would see three equal
        // characters here.
        const std::vector<unsigned char> s = units(code, {'A', wide, 'A'}), a = units(code, {wide});
        // A low-byte match would already stop at position 1.
        EXPECT_EQ(index_function(s.data(), 3, a.data(), 1, 0, size), 2);
        // The backward scan starts at the 'A' in position 3, so comparing low bytes would return
        // 3.
        EXPECT_EQ(scan_intrinsic(s.data(), 3, a.data(), 1, 1, size), 2);
        // The first 'A' is outside the set {0x141}, hence 1. With low bytes only, every character
        // would be in the set and the answer would be 0.
        EXPECT_EQ(verify_intrinsic(s.data(), 3, a.data(), 1, 0, size), 1);
    }
    // 0x10041 shares its low 16 bits with 'A', so the four-byte comparison is told apart from a
    // two-byte one: that would return 1 instead of 2.
    const std::vector<unsigned char> s4 = units(CD_UCS4, {'A', 0x10041}), a4 = units(CD_UCS4, {0x10041});
    EXPECT_EQ(index_function(s4.data(), 2, a4.data(), 1, 0, 4), 2);
}

TEST_F(CharacterFolding, LenTrimCountsBlanksOfTheKindsWidth)
{
    struct Case {
        uint32_t code;
        Codes text;
        int32_t expected;
    };
    // Only trailing blanks are dropped, so " A" keeps its length 2. A blank is the code 0x20 in
    // the full width: 0x2020 has two blank bytes and 0x120 has a blank low byte, yet both end the
    // trimming and give 2.
    const std::vector<Case> cases = {
        {CD_CHARACTER, codes("AB  "), 2},
        {CD_CHARACTER, codes("   "), 0},
        {CD_CHARACTER, {}, 0},
        {CD_CHARACTER, codes(" A"), 2},
        {CD_UCS2, codes("AB  "), 2},
        {CD_UCS2, {'A', 0x2020, ' '}, 2},  // 0x2020 is no blank
        {CD_JIS, codes("   "), 0},
        {CD_UCS4, {'A', 0x120, ' ', ' '}, 2},
        {CD_UCS4, codes("  "), 0},
    };
    for (const Case &c : cases) {
        const std::vector<unsigned char> b = units(c.code, c.text);
        // Unlike the search kernels, len_trim takes the cdtype and not the character size. The
        // length is in characters, and a length of 0 comes with a null pointer.
        EXPECT_EQ(len_trim(b.empty() ? nullptr : b.data(), int32_t(c.text.size()), int32_t(c.code)), c.expected)
            << "cdtype " << c.code << " length " << c.text.size();
    }
    // One-byte blanks in a two-byte text are the low half of one character.
    const char blanks[] = "A   ";
    // Read as two-byte units, the bytes are one character made of 'A' and 0x20 and one made of two
    // 0x20 bytes. Neither is the code 0x0020, so both count.
    EXPECT_EQ(len_trim(blanks, 2, CD_UCS2), 2);
    // The same four bytes under this cdtype are four one-byte characters, of which the last three
    // are blanks.
    EXPECT_EQ(len_trim(blanks, 4, CD_CHARACTER_24), 1);
    // Any other cdtype gives the length unchanged.
    EXPECT_EQ(len_trim(blanks, 4, CD_INTEGER4), 4);
}

// ---------------------------------------------------------------------------
// CHAR and ACHAR.

TEST_F(CharacterFolding, CharAndAcharAtTheLargestCodeOfEachSize)
{
    struct Case {
        uint32_t result;
        int64_t code;
        int64_t largest;  // 0 when the code is in range
    };
    // The limits are 255 for one byte, 65535 for two and 0x10FFFF for UCS-4. The UCS-4 limit is
    // lower than the four bytes could hold, so 0x110000 is refused although it would fit. A
    // negative code is refused with the same limit in the message.
    const std::vector<Case> cases = {
        {CD_CHARACTER, 0, 0},       {CD_CHARACTER, 200, 0},       {CD_CHARACTER, 255, 0},
        {CD_CHARACTER, 256, 255},   {CD_CHARACTER, -1, 255},      {CD_UCS2, 255, 0},
        {CD_UCS2, 65535, 0},        {CD_UCS2, 65536, 65535},      {CD_JIS, 65535, 0},
        {CD_JIS, 65536, 65535},     {CD_UCS4, 70000, 0},          {CD_UCS4, 0x10FFFF, 0},
        {CD_UCS4, 0x110000, 0x10FFFF}, {CD_UCS4, -1, 0x10FFFF},
    };
    for (const Case &c : cases) {
        // The flag selects the name in the message; the accepted range and the stored code are the
        // same for both.
        for (int32_t achar : {0, 1}) {
            // Messages pile up across iterations, so each case starts with an empty list;
            // otherwise the size checks would count earlier errors.
            messages().clear();
            const Inode ref = with_kind(result_node(c.result, 0, 1));
            // With the flags cleared first, a constant flag seen afterwards can only come from the
            // fold.
            tree_node(ref)->flags = 0;
            set_args({int_scalar(CD_INTEGER4, c.code)});
            const std::string what = std::to_string(c.code) + (achar ? " ACHAR" : " CHAR") + " cdtype " +
                                     std::to_string(c.result);
            if (c.largest == 0) {
                EXPECT_EQ(evaluate_char(ref, achar), 1) << what;
                EXPECT_TRUE(is_constant(ref)) << what;
                EXPECT_EQ(value_codes(ref, c.result, 1), Codes{uint32_t(c.code)}) << what;
                EXPECT_TRUE(messages().empty()) << what << describe(messages());
                continue;
            }
            // A return of 0 means that an error was reported. The reference must then have neither
            // flag nor value, so that nothing later takes it for a constant.
            EXPECT_EQ(evaluate_char(ref, achar), 0) << what;
            EXPECT_FALSE(is_constant(ref)) << what;
            EXPECT_FALSE(value_exists(ref)) << what;
            // The check is fatal because the lines below read messages()[0].
            ASSERT_EQ(messages().size(), 1u) << what;
            const Message &m = messages()[0];
            EXPECT_EQ(m.number, 3933);
            EXPECT_EQ(m.msg_class, MC_ERROR);
            EXPECT_STREQ(text_arg(m, 0), "I");
            // The message carries the argument name, the offending value, the intrinsic's name and
            // the two bounds, 0 and the largest code. The value is cast back to signed so that -1
            // is compared as -1.
            EXPECT_EQ(int64_t(m.args[1]), c.code) << what;
            EXPECT_STREQ(text_arg(m, 2), achar ? "ACHAR" : "CHAR");
            EXPECT_EQ(m.args[3], 0u);
            EXPECT_EQ(int64_t(m.args[4]), c.largest) << what;
        }
    }
}

TEST_F(CharacterFolding, CharOverArraysOfEveryIntegerKind)
{
    for (uint32_t result : {CD_CHARACTER, CD_UCS2, CD_UCS4}) {
        // INTEGER(1) can't hold 255, so this array ends in 127, and the expected last code below
        // is chosen by the argument's cdtype.
        const Inode i1 = array<int8_t>(CD_INTEGER1, {65, 0, 127});
        const Inode i2 = array<int16_t>(CD_INTEGER2, {65, 0, 255});
        const Inode i4 = array<int32_t>(CD_INTEGER4, {65, 0, 255});
        const Inode i8 = array<int64_t>(CD_INTEGER8, {65, 0, 255});
        for (Inode i : {i1, i2, i4, i8}) {
            const Inode ref = with_kind(result_node(result, mkvshape(3), 1));
            tree_node(ref)->flags = 0;
            // The C++ element type of each array matches its integer kind. A folder that stepped
            // by the wrong width would pick up wrong codes after the first element.
            set_args({with_kind(i)});
            ASSERT_EQ(evaluate_char(ref, 0), 1);
            EXPECT_TRUE(is_constant(ref));
            const uint32_t last = tree_node(i)->cdtype == CD_INTEGER1 ? 127 : 255;
            // The result elements have length 1, so three elements are three consecutive
            // characters of the result's size.
            EXPECT_EQ(value_codes(ref, result, 3), (Codes{65, 0, last})) << result;
        }
    }
    EXPECT_TRUE(messages().empty()) << describe(messages());

    // The first element out of range stops the fold: no flag, no value,
    // even where one was set before.
    const Inode ref = with_kind(result_node(CD_UCS2, mkvshape(4), 1));
    // The 65 converts, then 70000 exceeds 65535 and ends the loop. The -5 is also out of range but
    // is never reached, so just one message appears and it names 70000.
    set_args({with_kind(array<int32_t>(CD_INTEGER4, {65, 70000, -5, 66}))});
    EXPECT_EQ(evaluate_char(ref, 1), 0);
    EXPECT_FALSE(is_constant(ref));
    EXPECT_FALSE(value_exists(ref));
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(int64_t(messages()[0].args[1]), 70000);
    EXPECT_EQ(int64_t(messages()[0].args[4]), 65535);
}

TEST_F(CharacterFolding, CharOfAnEmptyOrVariableArgument)
{
    // An empty array is constant without a value.
    const Inode empty = with_kind(result_node(CD_CHARACTER, mkshape(Shape_record{1, {0}}), 1));
    tree_node(empty)->flags = 0;
    set_args({with_kind(array<int32_t>(CD_INTEGER4, {}))});
    EXPECT_EQ(evaluate_char(empty, 0), 1);
    EXPECT_TRUE(is_constant(empty));
    EXPECT_FALSE(value_exists(empty));

    // A variable I leaves the reference unfolded.
    const Inode ref = with_kind(result_node(CD_CHARACTER, 0, 1));
    tree_node(ref)->flags = 0;
    set_args({intrinsic_reference::variable(CD_INTEGER4)});
    // The return value 1 only says that no error occurred. Whether a fold took place must be read
    // from the constant flag.
    EXPECT_EQ(evaluate_char(ref, 0), 1);
    EXPECT_FALSE(is_constant(ref));
    EXPECT_TRUE(messages().empty());
}

TEST_F(CharacterFolding, CharOfAnArrayThatIsNotIntegerIsAnInternalError)
{
    const Inode ref = with_kind(result_node(CD_CHARACTER, mkvshape(1), 1));
    // 65.0 would be a valid code, so it is the type of the array that causes the panic and not its
    // value.
    set_args({with_kind(array<float>(CD_REAL4, {65.0f}))});
    // The driver's message sink is switched off within the tested statement so that the panic text
    // goes to stderr, where a death test looks for it.
    EXPECT_PANIC((message_stream = stderr, message_sink = nullptr, evaluate_char(ref, 0)),
                 "Unexpected data type in CHAR intrinsic");
}

// ---------------------------------------------------------------------------
// ICHAR and IACHAR.

TEST_F(CharacterFolding, IcharCodesAgainstEachResultKind)
{
    struct Case {
        uint32_t character;
        uint32_t code;
        uint32_t result;
        bool overflows;
    };
    // Codes count as unsigned: a one-byte 200 stays 200 and so exceeds the 127 of INTEGER(1),
    // rather than turning into -56. The pairs sit on each side of a limit: 32767 and 32768 for
    // INTEGER(2). 0x80000000 is one more than INTEGER(4) can hold, while 0xFFFFFFFF fits
    // INTEGER(8) and must not become -1.
    const std::vector<Case> cases = {
        {CD_CHARACTER, 200, CD_INTEGER4, false},   {CD_CHARACTER, 200, CD_INTEGER1, true},
        {CD_CHARACTER, 127, CD_INTEGER1, false},   {CD_CHARACTER, 255, CD_INTEGER2, false},
        {CD_UCS2, 65535, CD_INTEGER4, false},      {CD_UCS2, 32767, CD_INTEGER2, false},
        {CD_UCS2, 32768, CD_INTEGER2, true},       {CD_JIS, 128, CD_INTEGER1, true},
        {CD_UCS4, 0x10FFFF, CD_INTEGER4, false},   {CD_UCS4, 0x10FFFF, CD_INTEGER2, true},
        {CD_UCS4, 0x80000000u, CD_INTEGER4, true}, {CD_UCS4, 0xFFFFFFFFu, CD_INTEGER8, false},
    };
    for (const Case &c : cases) {
        for (int32_t iachar : {0, 1}) {
            messages().clear();
            const Inode ref = with_kind(result_node(c.result));
            tree_node(ref)->flags = NODE_FLAG_CONSTANT;  // a flag set before the fold
            set_args({chars(c.character, {c.code})});
            const std::string what = std::to_string(c.code) + " cdtype " + std::to_string(c.character) + " -> " +
                                     std::to_string(c.result) + (iachar ? " IACHAR" : " ICHAR");
            if (!c.overflows) {
                EXPECT_EQ(evaluate_ichar(ref, iachar), 1) << what;
                EXPECT_TRUE(is_constant(ref)) << what;
                EXPECT_EQ(get_iscalar(ref), int64_t(c.code)) << what;
                EXPECT_TRUE(messages().empty()) << what;
                continue;
            }
            EXPECT_EQ(evaluate_ichar(ref, iachar), 0) << what;
            // The flag was set before the call, so this shows that a failed fold clears it rather
            // than merely not setting it.
            EXPECT_FALSE(is_constant(ref)) << what;
            EXPECT_FALSE(value_exists(ref)) << what;
            ASSERT_EQ(messages().size(), 1u) << what;
            EXPECT_EQ(messages()[0].number, 3936);
            EXPECT_EQ(messages()[0].msg_class, MC_ERROR);
            // The result's cdtype comes first and the intrinsic's name second; the code itself is
            // not checked here.
            EXPECT_EQ(messages()[0].args[0], c.result);
            EXPECT_STREQ(text_arg(messages()[0], 1), iachar ? "IACHAR" : "ICHAR");
        }
    }
}

TEST_F(CharacterFolding, IcharOfLengthOtherThanOne)
{
    for (uint32_t code : {CD_CHARACTER, CD_UCS2, CD_UCS4}) {
        // Length 0 has no character to convert and length 2 has one too many; both take the same
        // error, which reports the actual length.
        for (const Codes &text : {Codes{}, codes("AB")}) {
            for (int32_t iachar : {0, 1}) {
                messages().clear();
                const Inode ref = with_kind(result_node(CD_INTEGER4));
                set_args({chars(code, text)});
                EXPECT_EQ(evaluate_ichar(ref, iachar), 0);
                EXPECT_FALSE(is_constant(ref));
                ASSERT_EQ(messages().size(), 1u);
                EXPECT_EQ(messages()[0].number, 3938);
                EXPECT_EQ(messages()[0].msg_class, MC_ERROR);
                EXPECT_STREQ(text_arg(messages()[0], 0), iachar ? "IACHAR" : "ICHAR");
                EXPECT_EQ(messages()[0].args[1], text.size());
            }
        }
    }
    // A variable of unknown length passes and is not folded; so is a
    // variable of length 1.
    for (uint32_t length : {uint32_t(-1), 1u}) {
        messages().clear();
        const Inode ref = with_kind(result_node(CD_INTEGER4));
        tree_node(ref)->flags = 0;
        set_args({intrinsic_reference::variable(CD_CHARACTER, 0, length)});
        EXPECT_EQ(evaluate_ichar(ref, 0), 1);
        EXPECT_FALSE(is_constant(ref));
        EXPECT_TRUE(messages().empty());
    }
}

TEST_F(CharacterFolding, IcharKindNoteOncePerReference)
{
    // A reference that already carries NODE_FLAG_INTRINSIC_DONE gets no note, so folding it again
    // doesn't repeat the message.
    for (bool analysed : {false, true}) {
        for (bool constant : {true, false}) {
            messages().clear();
            const Inode ref = with_kind(result_node(CD_INTEGER8));
            tree_node(ref)->flags = analysed ? NODE_FLAG_INTRINSIC_DONE : 0;
            const Inode c = constant ? chars(CD_CHARACTER, codes("A")) : intrinsic_reference::variable(CD_CHARACTER, 0, 1);
            // For ICHAR and IACHAR, KIND is the second slot, whereas the searches have it in the
            // fourth.
            set_args({c, int_scalar(CD_INTEGER4, 8)});
            EXPECT_EQ(evaluate_ichar(ref, 1), 1);
            // The note depends on KIND being present and not on the fold: it is also expected when
            // the character is a variable and the reference stays unfolded.
            EXPECT_EQ(is_constant(ref), constant);
            if (analysed) {
                EXPECT_TRUE(messages().empty());
                continue;
            }
            ASSERT_EQ(messages().size(), 1u);
            EXPECT_EQ(messages()[0].number, 4396);
            EXPECT_EQ(messages()[0].msg_class, MC_EXTENSION_F2003);
            EXPECT_EQ(texts_of(messages()[0], {0, 1}), (std::vector<std::string>{"KIND", "IACHAR"}));
        }
    }
}

TEST_F(CharacterFolding, IcharOverArrays)
{
    // Each element's first character in the result's width.
    const Inode ref = with_kind(result_node(CD_INTEGER2, mkvshape(3)));
    tree_node(ref)->flags = 0;
    // Each element is one two-byte character and each result is two bytes. 200 would be negative
    // if only its low byte were read as signed, and 32767 is the largest that fits.
    set_args({char_array(CD_UCS2, {{65}, {200}, {32767}}, 1)});
    ASSERT_EQ(evaluate_ichar(ref, 0), 1);
    EXPECT_TRUE(is_constant(ref));
    EXPECT_EQ(elements<int16_t>(ref, 3), (std::vector<int16_t>{65, 200, 32767}));

    const Inode wide = with_kind(result_node(CD_INTEGER8, mkvshape(2)));
    // Four-byte codes are widened to eight bytes without a sign, so 0xFFFFFFFF becomes 4294967295.
    set_args({char_array(CD_UCS4, {{0x10FFFF}, {0xFFFFFFFFu}}, 1)});
    ASSERT_EQ(evaluate_ichar(wide, 1), 1);
    EXPECT_EQ(elements<int64_t>(wide, 2), (std::vector<int64_t>{0x10FFFF, 0xFFFFFFFFll}));

    // An element that does not fit: no value, no flag.
    const Inode bad = with_kind(result_node(CD_INTEGER1, mkvshape(3)));
    tree_node(bad)->flags = NODE_FLAG_CONSTANT;
    // 'A' fits INTEGER(1), then 200 exceeds 127. The element converted before it must not survive
    // as a partial value.
    set_args({char_array(CD_CHARACTER, {{'A'}, {200}, {'B'}}, 1)});
    EXPECT_EQ(evaluate_ichar(bad, 0), 0);
    EXPECT_FALSE(is_constant(bad));
    EXPECT_FALSE(value_exists(bad));
    EXPECT_EQ(numbers(), std::vector<int>{3936});

    // An empty array is constant without a value.
    messages().clear();
    const Inode empty = with_kind(result_node(CD_INTEGER4, mkshape(Shape_record{1, {0}})));
    tree_node(empty)->flags = 0;
    set_args({char_array(CD_CHARACTER, {}, 1)});
    EXPECT_EQ(evaluate_ichar(empty, 0), 1);
    EXPECT_TRUE(is_constant(empty));
    EXPECT_FALSE(value_exists(empty));
    EXPECT_TRUE(messages().empty());
}

// ---------------------------------------------------------------------------
// INDEX, SCAN and VERIFY.

// A search reference typed as the matcher leaves it, folded with the
// kernel in the mode; arguments STRING, SUBSTRING or SET, BACK, KIND (0
// for an absent one).
struct Search {
    // `result` is the folder's return value: 0 after an error, 1 otherwise, even if the reference
    // was left unfolded.
    Inode reference;
    int32_t result;
};

// The defaults give a first visit in an ordinary expression. Passing `analysed` as true marks the
// reference as done, which silences the BACK and KIND notes and leaves other messages to be tested
// alone.
Search run_search(String_search_kernel kernel, const char *name, uint32_t result, Shapeptr shape,
                  std::vector<Inode> args, int32_t mode = EXPR_ORDINARY, bool analysed = false)
{
    const Inode ref = with_kind(result_node(result, shape));
    tree_node(ref)->flags = analysed ? NODE_FLAG_INTRINSIC_DONE : 0;
    // The slots must be filled before the return line, since evaluate_scan_verify is given no
    // arguments of the search itself.
    set_args(std::move(args));
    return {ref, evaluate_scan_verify(ref, kernel, mode, mkstring(name))};
}

// A LOGICAL constant is built as an integer scalar of 0 or 1 under a LOGICAL cdtype.
Inode logical(uint32_t code, bool v) { return with_kind(int_scalar(code, v)); }

TEST_F(CharacterFolding, ScalarSearchesOfEveryCharacterSize)
{
    struct Case {
        String_search_kernel kernel;
        const char *name;
        std::string string, other;
        int64_t forward, backward;
    };
    const std::vector<Case> cases = {
        {index_function, "INDEX", "ABCABC", "BC", 2, 5}, {index_function, "INDEX", "ABC", "", 1, 4},
        {index_function, "INDEX", "", "", 1, 1},         {index_function, "INDEX", "", "A", 0, 0},
        {scan_intrinsic, "SCAN", "FORTRAN", "TR", 3, 5}, {scan_intrinsic, "SCAN", "FORTRAN", "", 0, 0},
        {verify_intrinsic, "VERIFY", "AABA", "A", 3, 3}, {verify_intrinsic, "VERIFY", "AAA", "A", 0, 0},
        {verify_intrinsic, "VERIFY", "AB", "", 1, 2},
    };
    // JIS and UCS-2 share the two-byte size but are separate cdtypes, so the folder must derive
    // the character size for both.
    for (uint32_t code : {CD_CHARACTER, CD_JIS, CD_UCS2, CD_UCS4}) {
        for (const Case &c : cases) {
            const std::string what = std::string(c.name) + " '" + c.string + "' '" + c.other + "' cdtype " +
                                     std::to_string(code);
            // BACK is left out here, which must give the same position as BACK=.FALSE. in the loop
            // below.
            Search plain = run_search(c.kernel, c.name, CD_INTEGER4, 0,
                                      {chars(code, codes(c.string)), chars(code, codes(c.other))});
            EXPECT_EQ(plain.result, 1) << what;
            ASSERT_TRUE(is_constant(plain.reference)) << what;
            EXPECT_EQ(get_iscalar(plain.reference), c.forward) << what;
            for (uint32_t logical_code : {CD_LOGICAL1, CD_LOGICAL4}) {
                for (bool back : {false, true}) {
                    Search s = run_search(c.kernel, c.name, CD_INTEGER4, 0,
                                          {chars(code, codes(c.string)), chars(code, codes(c.other)),
                                           logical(logical_code, back)});
                    EXPECT_EQ(s.result, 1) << what;
                    ASSERT_TRUE(is_constant(s.reference)) << what;
                    EXPECT_EQ(get_iscalar(s.reference), back ? c.backward : c.forward) << what << " back " << back;
                }
            }
        }
    }
    // BACK raises no note here because the mode is EXPR_ORDINARY.
    EXPECT_TRUE(messages().empty()) << describe(messages());
}

TEST_F(CharacterFolding, ArraySearchesStepEachArgumentByItsLength)
{
    // INDEX over UCS_4 strings of length 3, a scalar substring, an array
    // BACK of each LOGICAL width.
    for (uint32_t back_code : {CD_LOGICAL1, CD_LOGICAL2, CD_LOGICAL4, CD_LOGICAL8}) {
        // The substring 'A' with BACK true, false, false gives 3 for the first string, 0 for the
        // second and 1 for the third. If the first BACK were used throughout, the third would give
        // 2.
        const Inode strings = char_array(CD_UCS4, {{'A', 0x10041, 'A'}, {'B', 'B', 'B'}, {'A', 'A', 0x10041}}, 3);
        // The C++ element type follows the LOGICAL width, so the buffer has the stride that the
        // folder is expected to use.
        const Inode back = back_code == CD_LOGICAL1 ? array<int8_t>(back_code, {1, 0, 0})
                           : back_code == CD_LOGICAL2 ? array<int16_t>(back_code, {1, 0, 0})
                           : back_code == CD_LOGICAL4 ? array<int32_t>(back_code, {1, 0, 0})
                                                      : array<int64_t>(back_code, {1, 0, 0});
        Search s = run_search(index_function, "INDEX", CD_INTEGER4, mkvshape(3),
                              {strings, chars(CD_UCS4, {'A'}), with_kind(back)});
        EXPECT_EQ(s.result, 1);
        ASSERT_TRUE(is_constant(s.reference));
        EXPECT_EQ(elements<int32_t>(s.reference, 3), (std::vector<int32_t>{3, 0, 1})) << back_code;
    }

    // A scalar string against an array of sets of length 2, INTEGER(2) and
    // INTEGER(8) results.
    for (uint32_t result : {CD_INTEGER2, CD_INTEGER8}) {
        // Against "FORTRAN" from the back, "RT" finds the R at 5, "XY" finds nothing and "NF"
        // finds the N at 7. The scalar string is reused for each set, while the sets advance by
        // two characters, or four bytes.
        const Inode sets = char_array(CD_UCS2, {codes("RT"), codes("XY"), codes("NF")}, 2);
        Search s = run_search(scan_intrinsic, "SCAN", result, mkvshape(3),
                              {chars(CD_UCS2, codes("FORTRAN")), sets, logical(CD_LOGICAL4, true)});
        ASSERT_EQ(s.result, 1);
        // The buffer is read in the width of the result kind, so positions stored with another
        // width would not match.
        if (result == CD_INTEGER2) EXPECT_EQ(elements<int16_t>(s.reference, 3), (std::vector<int16_t>{5, 0, 7}));
        else EXPECT_EQ(elements<int64_t>(s.reference, 3), (std::vector<int64_t>{5, 0, 7}));
    }

    // Elements of length 0, and both arguments arrays.
    Search empty_strings = run_search(index_function, "INDEX", CD_INTEGER4, mkvshape(2),
                                      {char_array(CD_CHARACTER, {{}, {}}, 0), char_array(CD_CHARACTER, {{}, {}}, 0),
                                       logical(CD_LOGICAL4, true)});
    ASSERT_EQ(empty_strings.result, 1);
    EXPECT_EQ(elements<int32_t>(empty_strings.reference, 2), (std::vector<int32_t>{1, 1}));
    // The strings step by 4 characters and the sets by 1. "AABA" against "A" gives 3 and "CCCC"
    // against "C" gives 0; if the set didn't advance, the second would give 1.
    Search pairs = run_search(verify_intrinsic, "VERIFY", CD_INTEGER1, mkvshape(2),
                              {char_array(CD_CHARACTER, {codes("AABA"), codes("CCCC")}, 4),
                               char_array(CD_CHARACTER, {codes("A"), codes("C")}, 1)});
    ASSERT_EQ(pairs.result, 1);
    EXPECT_EQ(elements<int8_t>(pairs.reference, 2), (std::vector<int8_t>{3, 0}));

    // A result without elements is constant without a value.
    Search none = run_search(index_function, "INDEX", CD_INTEGER4, mkshape(Shape_record{1, {0}}),
                             {char_array(CD_CHARACTER, {}, 3), chars(CD_CHARACTER, codes("A"))});
    EXPECT_EQ(none.result, 1);
    EXPECT_TRUE(is_constant(none.reference));
    EXPECT_FALSE(value_exists(none.reference));
    EXPECT_TRUE(messages().empty()) << describe(messages());
}

// A constant string of 200 characters whose last is the only 'X'.
Codes long_string()
{
    // The only match is at position 200, which exceeds the 127 of INTEGER(1) but fits INTEGER(2).
    Codes s(200, 'A');
    s.back() = 'X';
    return s;
}

TEST_F(CharacterFolding, PositionThatOverflowsTheResultKind)
{
    // A scalar is refused before it is stored.
    for (uint32_t code : {CD_CHARACTER, CD_UCS2, CD_UCS4}) {
        messages().clear();
        // The 0 holds the place of an absent BACK so that KIND lands in the fourth slot. With the
        // reference marked as done, KIND causes no note and the overflow error is the single
        // message.
        Search s = run_search(index_function, "INDEX", CD_INTEGER1, 0,
                              {chars(code, long_string()), chars(code, {'X'}), 0, int_scalar(CD_INTEGER4, 1)},
                              EXPR_ORDINARY, true);
        EXPECT_EQ(s.result, 0);
        EXPECT_FALSE(is_constant(s.reference));
        EXPECT_FALSE(value_exists(s.reference));
        ASSERT_EQ(messages().size(), 1u) << describe(messages());
        EXPECT_EQ(messages()[0].number, 3936);
        EXPECT_EQ(messages()[0].msg_class, MC_ERROR);
        EXPECT_EQ(messages()[0].args[0], uint64_t(CD_INTEGER1));
        EXPECT_STREQ(text_arg(messages()[0], 1), "INDEX");
    }
    // INTEGER(2) holds it.
    Search wide = run_search(index_function, "INDEX", CD_INTEGER2, 0,
                             {chars(CD_CHARACTER, long_string()), chars(CD_CHARACTER, {'X'})});
    EXPECT_EQ(wide.result, 1);
    EXPECT_EQ(get_iscalar(wide.reference), 200);

    // An array element stops the fold: no buffer, no flag.
    messages().clear();
    // The 'X' at index 4 is position 5, which fits. The overflow thus comes at the second element,
    // after a valid first one, and still no value may remain.
    const Codes short_one = [] { Codes s(200, 'A'); s[4] = 'X'; return s; }();
    Search a = run_search(scan_intrinsic, "SCAN", CD_INTEGER1, mkvshape(2),
                          {char_array(CD_CHARACTER, {short_one, long_string()}, 200), chars(CD_CHARACTER, {'X'})});
    EXPECT_EQ(a.result, 0);
    EXPECT_FALSE(is_constant(a.reference));
    EXPECT_FALSE(value_exists(a.reference));
    EXPECT_EQ(numbers(), std::vector<int>{3936});
}

TEST_F(CharacterFolding, SearchNotesOncePerReference)
{
    struct Case {
        int32_t mode;
        bool back, kind, analysed;
        std::vector<int> expected;
    };
    // The BACK note, 4402, appears only for EXPR_CONSTANT, while the KIND note, 4396, also appears
    // for EXPR_SPECIFICATION. When both apply, 4402 comes first. A reference already marked as
    // done gets neither.
    const std::vector<Case> cases = {
        {EXPR_CONSTANT, true, true, false, {4402, 4396}},
        {EXPR_CONSTANT, true, false, false, {4402}},
        {EXPR_CONSTANT, false, true, false, {4396}},
        {EXPR_ORDINARY, true, false, false, {}},
        {EXPR_SPECIFICATION, true, true, false, {4396}},
        {EXPR_CONSTANT, true, true, true, {}},
    };
    for (const Case &c : cases) {
        messages().clear();
        Search s = run_search(scan_intrinsic, "SCAN", CD_INTEGER4, 0,
                              {chars(CD_CHARACTER, codes("FORTRAN")), chars(CD_CHARACTER, codes("TR")),
                               c.back ? logical(CD_LOGICAL4, true) : 0, c.kind ? int_scalar(CD_INTEGER4, 4) : 0},
                              c.mode, c.analysed);
        EXPECT_EQ(s.result, 1);
        // The notes don't disturb the fold: the position is 5 from the back and 3 from the front
        // in every mode.
        EXPECT_EQ(get_iscalar(s.reference), c.back ? 5 : 3);
        EXPECT_EQ(numbers(), c.expected) << c.mode << c.back << c.kind << c.analysed;
        for (const Message &m : messages()) {
            EXPECT_EQ(m.msg_class, MC_EXTENSION_F2003);
            if (m.number == 4402) {
                // This message holds the mkstring value itself and not a C string, so it is
                // compared as a number. That relies on mkstring giving the same value for the same
                // text.
                EXPECT_EQ(m.args[0], uint64_t(mkstring("SCAN")));
            } else {
                EXPECT_EQ(texts_of(m, {0, 1}), (std::vector<std::string>{"KIND", "SCAN"}));
            }
        }
    }
}

TEST_F(CharacterFolding, UnfoldedSearchWithASmallKind)
{
    struct Case {
        uint32_t result;
        bool constant_string, constant_back;
        bool note;
    };
    // The note needs both an unfolded search and a result of INTEGER(1) or INTEGER(2). A variable
    // BACK is enough to prevent the fold even when both strings are constant. Once folded, the
    // real position is known and no note is given.
    const std::vector<Case> cases = {
        {CD_INTEGER1, false, true, true}, {CD_INTEGER2, false, true, true}, {CD_INTEGER4, false, true, false},
        {CD_INTEGER1, true, false, true}, {CD_INTEGER1, true, true, false},
    };
    for (const Case &c : cases) {
        messages().clear();
        const Inode string = c.constant_string ? chars(CD_CHARACTER, codes("AX"))
                                               : intrinsic_reference::variable(CD_CHARACTER, 0, 200);
        const Inode back = c.constant_back ? logical(CD_LOGICAL4, false) : intrinsic_reference::variable(CD_LOGICAL4);
        // The reference is marked as done, which keeps the KIND note away. The small-kind note is
        // still expected, so it doesn't depend on that flag.
        Search s = run_search(index_function, "INDEX", c.result, 0,
                              {string, chars(CD_CHARACTER, {'X'}), back, int_scalar(CD_INTEGER4, 1)}, EXPR_ORDINARY,
                              true);
        EXPECT_EQ(s.result, 1);
        const bool folded = c.constant_string && c.constant_back;
        EXPECT_EQ(is_constant(s.reference), folded);
        if (!c.note) {
            EXPECT_TRUE(messages().empty()) << describe(messages());
            continue;
        }
        ASSERT_EQ(messages().size(), 1u);
        EXPECT_EQ(messages()[0].number, 4405);
        EXPECT_EQ(messages()[0].msg_class, MC_QUESTIONABLE);
        EXPECT_STREQ(text_arg(messages()[0], 0), "INDEX");
    }
}

} // namespace

// ---------------------------------------------------------------------------
// Through the matcher: the reference typed by its special descriptor, then
// folded.

namespace {

using namespace fold_driver;
using intrinsic_reference::intrinsic;
using intrinsic_reference::reference;

class CharacterFoldingMatched : public Fold {};

TEST_F(CharacterFoldingMatched, MatchedThenFolded)
{
    struct Case {
        const char *what;
        const char *name;
        const Special_descriptor *descriptor;
        // `build` makes the untyped reference for the symbol, and `fold` runs only after the
        // matcher has accepted it, so these two steps stay separate in each case.
        std::function<Inode(Symbol *)> build;
        std::function<int32_t(Inode)> fold;
        // The folder's return value; 0 means that the match succeeded but the fold reported an
        // error.
        int32_t result;
        uint32_t cdtype;
        int64_t value;  // the value, or the first character's code
        std::vector<int> messages;
    };
    auto search = [](String_search_kernel kernel, const char *name) {
        // The kernel and the name are captured by value because the returned function is called
        // after this lambda has ended. The mode is EXPR_CONSTANT, so a BACK argument brings the
        // note 4402.
        return [kernel, name](Inode ref) { return evaluate_scan_verify(ref, kernel, EXPR_CONSTANT, mkstring(name)); };
    };
    auto i4 = [](int64_t v) { return int_scalar(CD_INTEGER4, v); };
    auto character = [](uint32_t code) { return chars(CD_CHARACTER, {code}); };
    // KIND is given both by keyword and by position, and both forms must set the result's cdtype.
    // ICHAR of code 200 with KIND=1 gives the KIND note and then the overflow error, in that
    // order. CHAR with KIND=4 gives no note. VERIFY is matched with the descriptor of SCAN and
    // differs only in its kernel.
    const std::vector<Case> cases = {
        {"ICHAR(CHAR(200))", "ICHAR", &special_ichar, [&](Symbol *s) { return reference(s, {character(200)}); },
         [](Inode r) { return evaluate_ichar(r, 0); }, 1, CD_INTEGER4, 200, {}},
        {"ICHAR(CHAR(200), KIND=1)", "ICHAR", &special_ichar,
         [&](Symbol *s) { return reference(s, {character(200), {"KIND", i4(1)}}); },
         [](Inode r) { return evaluate_ichar(r, 0); }, 0, CD_INTEGER1, 0, {4396, 3936}},
        {"IACHAR(CHAR(200), 2)", "IACHAR", &special_iachar,
         [&](Symbol *s) { return reference(s, {character(200), i4(2)}); },
         [](Inode r) { return evaluate_ichar(r, 1); }, 1, CD_INTEGER2, 200, {4396}},
        {"INDEX('ABCABC', 'BC', BACK=.TRUE.)", "INDEX", &special_index,
         [&](Symbol *s) {
             return reference(s, {text_scalar("ABCABC"), text_scalar("BC"), {"BACK", int_scalar(CD_LOGICAL4, 1)}});
         },
         search(index_function, "INDEX"), 1, CD_INTEGER4, 5, {4402}},
        {"SCAN('FORTRAN', SET='TR', KIND=8)", "SCAN", &special_scan,
         [&](Symbol *s) { return reference(s, {text_scalar("FORTRAN"), {"SET", text_scalar("TR")}, {"KIND", i4(8)}}); },
         search(scan_intrinsic, "SCAN"), 1, CD_INTEGER8, 3, {4396}},
        {"VERIFY('AABA', 'A')", "VERIFY", &special_scan,
         [&](Symbol *s) { return reference(s, {text_scalar("AABA"), text_scalar("A")}); },
         search(verify_intrinsic, "VERIFY"), 1, CD_INTEGER4, 3, {}},
        {"CHAR(70000, KIND=4)", "CHAR", &special_char, [&](Symbol *s) { return reference(s, {i4(70000), i4(4)}); },
         [](Inode r) { return evaluate_char(r, 0); }, 1, CD_UCS4, 70000, {}},
        {"ACHAR(200)", "ACHAR", &special_achar, [&](Symbol *s) { return reference(s, {i4(200)}); },
         [](Inode r) { return evaluate_char(r, 1); }, 1, CD_CHARACTER, 200, {}},
        {"CHAR(256)", "CHAR", &special_char, [&](Symbol *s) { return reference(s, {i4(256)}); },
         [](Inode r) { return evaluate_char(r, 0); }, 0, CD_CHARACTER, 0, {3933}},
    };
    for (const Case &c : cases) {
        messages().clear();
        Symbol *s = intrinsic(c.name);
        const Inode ref = c.build(s);
        // Matching has to come first: set_args isn't used here, so the folder depends on the slots
        // and the result type that the matcher leaves behind. A failed match would let it read
        // arguments of an earlier case, hence the fatal check.
        ASSERT_EQ(check_special_generic(s, ref, 1, *c.descriptor), 1) << c.what << describe(messages());
        EXPECT_EQ(tree_node(ref)->cdtype, c.cdtype) << c.what;
        EXPECT_EQ(c.fold(ref), c.result) << c.what;
        // The list was cleared before the match, so it covers messages from both the matcher and
        // the folder, in order.
        EXPECT_EQ(numbers(), c.messages) << c.what << " " << describe(messages());
        // All arguments in the table are constant, so a return of 1 must mean folded here, unlike
        // in the tests with variables.
        EXPECT_EQ(is_constant(ref), c.result == 1) << c.what;
        if (c.result != 1) {
            EXPECT_FALSE(value_exists(ref)) << c.what;
            continue;
        }
        // A character result has no integer value to read, so its single character is compared by
        // code instead.
        if (tree_node(ref)->type == DT_CHARACTER) {
            EXPECT_EQ(value_codes(ref, c.cdtype, 1), Codes{uint32_t(c.value)}) << c.what;
        } else {
            EXPECT_EQ(get_iscalar(ref), c.value) << c.what;
        }
    }
}

} // namespace
