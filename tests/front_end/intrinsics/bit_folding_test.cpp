// The folders of the shift, bitwise, bit-position, comparison and mask
// intrinsics over every INTEGER kind: exact values of scalars and arrays,
// empty arrays, the range checks with constant and variable arguments, the
// BOZ rules and the folds from a single constant.  The references are typed
// here as the matcher leaves them and their arguments put into arg[].
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "constant_fold_driver.h"
#include "intrinsic_reference.h"
#include "intrinsics/arg_checks.h"
#include "intrinsics/folding.h"
#include "types/sizes.h"

namespace {

using fold_driver::array;
using fold_driver::boz_scalar;
using fold_driver::int_scalar;
using intrinsic_reference::variable;

// A message as the sink saw it: number, class and the whole line.
struct Seen {
    int number;
    // Holds the effective class of the record, the one the expectations below compare.
    int msg_class;
    std::string line;
};

// The list lives for the whole program, so SetUp empties it before each test, and a test with
// several expected failures empties it again between them.
std::vector<Seen> &seen()
{
    static std::vector<Seen> s;
    return s;
}

// Feeds both lists: the driver's own, which fold_driver::messages() and numbers() read, and
// seen(), which keeps class and text as well. A null line is stored as an empty string, because a
// std::string must not be built from a null pointer.
void record_line(const Message_record &m)
{
    fold_driver::record(m);
    seen().push_back({m.number, m.effective_class, m.line ? m.line : ""});
}

// An expected message: number, class and a piece of its text.
struct Expect {
    int number;
    int msg_class;
    const char *text;
};

// Fixture for folders that are called directly. ref() stands in for the matcher: it types the node
// and fills the global arg[] and arg_present[], so each ref() must be followed by its fold before
// the next ref() overwrites those slots.
class BitFold : public fold_driver::Fold {
protected:
    // The base set-up runs first, so that the sink assigned here is the one in place when the test
    // body starts.
    void SetUp() override
    {
        Fold::SetUp();
        seen().clear();
        message_sink = record_line;
    }

    // A reference to the intrinsic typed with the result cdtype and shape,
    // its arguments in arg[0..] (present) and the other slots absent.
    Inode ref(const char *name, std::vector<Inode> args, uint32_t result_code, Shapeptr shape = 0)
    {
        // Kept in the fixture because evaluate_dshift and evaluate_bit2fun take the symbol as well
        // as the reference; it is that of the latest ref() call.
        intrinsic_symbol = intrinsic_reference::intrinsic(name);
        Inode r = PT_create(N_FUNCTION_REFERENCE, 0);
        // The name leaf has to be the first child, with the arguments appended after it in order.
        PT_appsub(r, intrinsic_reference::name_leaf(intrinsic_symbol));
        for (Inode a : args) PT_appsub(r, intrinsic_reference::with_kind(a));
        // A shape of 0 means a scalar, which gets rank 0. The result type is what the test passes
        // in, not something worked out from the arguments, so a BOZ test can start from the wrong
        // type and see the folder replace it.
        SET_TYPE_INFO(r, result_code, fold_driver::type_of(result_code), uint32_t(find_kind(result_code)), 0,
                      shape == 0 ? 0 : rank_from_shape(shape));
        tree_node(r)->shape = shape;
        // Starting without flags means that a constant flag seen after the fold was set by the
        // folder.
        tree_node(r)->flags = 0;
        // The slots are global and still describe the previous reference. Without this reset, an
        // ISHFTC with two arguments would find the SIZE of an earlier one marked present.
        for (int k = 0; k < 4; ++k) arg_present[k] = 0;
        for (size_t k = 0; k < args.size(); ++k) {
            // The slot holds the node as the test passed it, while the tree got the result of
            // with_kind. Tests use this to compare a slot with their own node.
            arg[k] = int32_t(args[k]);
            arg_present[k] = 1;
        }
        return r;
    }

    static bool constant(Inode n) { return (tree_node(n)->flags & NODE_FLAG_CONSTANT) != 0; }

    // The elements of an INTEGER or LOGICAL array result, sign-extended.
    static std::vector<int64_t> values(Inode r, int64_t n)
    {
        std::vector<int64_t> v;
        // The width comes from the result node, so one reader serves all the kinds. The caller
        // must pass the true element count, since n is not checked against the stored data, and
        // must not call this for an empty result, which has no value.
        int64_t bytes = node_datum_size(r);
        const unsigned char *p = static_cast<const unsigned char *>(get_valuep(r));
        for (int64_t k = 0; k < n; ++k) {
            int64_t x = 0;
            // Going through a signed type of the element's own width gives the sign extension: a
            // byte 0x80 becomes -128, the same form as the expected values. The wider elements are
            // copied with memcpy, so the buffer needs no particular alignment.
            switch (bytes) {
            case 1: x = int8_t(p[k]); break;
            case 2: { int16_t w; std::memcpy(&w, p + 2 * k, 2); x = w; break; }
            case 4: { int32_t w; std::memcpy(&w, p + 4 * k, 4); x = w; break; }
            default: std::memcpy(&x, p + 8 * k, 8); break;
            }
            v.push_back(x);
        }
        return v;
    }

    // Messages must agree in number, order, id and class, while the text need only contain the
    // given piece. The size is asserted first because the loop indexes both lists; that ASSERT
    // leaves this helper alone, and the calling test goes on. An empty list states that nothing
    // was reported.
    static void expect_messages(const std::vector<Expect> &want)
    {
        ASSERT_EQ(seen().size(), want.size()) << fold_driver::describe(fold_driver::messages());
        for (size_t k = 0; k < want.size(); ++k) {
            EXPECT_EQ(seen()[k].number, want[k].number) << seen()[k].line;
            EXPECT_EQ(seen()[k].msg_class, want[k].msg_class) << seen()[k].line;
            EXPECT_NE(seen()[k].line.find(want[k].text), std::string::npos)
                << "'" << seen()[k].line << "' lacks '" << want[k].text << "'";
        }
    }

    Symbol *intrinsic_symbol = nullptr;
};

template <class T> Inode int_array(uint32_t code, std::vector<T> v) { return array<T>(code, v); }

// Constant arrays of 0 elements of the code.
Inode empty_array(uint32_t code) { return array<int8_t>(code, {}); }

// ---------------------------------------------------------------------------
// One-way shifts.

struct Shift_case {
    const char *name;
    uint32_t code;
    // All three are held in 64 bits whatever the kind, so expected is the result sign-extended
    // from the width of code.
    int64_t i, shift, expected;
};

// SHIFTL has no kernel of its own: ishft shifts left for a positive count, and the range check
// already keeps negative counts away from SHIFTL. SHIFTR and SHIFTA take a positive count to the
// right, filling with zeros and with the sign bit respectively.
Shift_kernel shift_kernel(const std::string &name)
{
    if (name == "SHIFTA") return shifta;
    if (name == "SHIFTR") return shiftr;
    return ishft;
}

TEST_F(BitFold, OneWayShiftsOfEveryKind)
{
    // Values sit at the edges of each width. ISHFT of 1 by 7 in one byte gives 0x80, read back as
    // -128; -1 by -1 is 0xFF moved to 0x7F, 127. A count equal to the width is legal and must give
    // 0, or for SHIFTA a copy of the sign: -64 by 8 gives -1 and 64 by 8 gives 0. A plain C++
    // shift by the full width would be undefined, so the kernels need their own answer there.
    const Shift_case cases[] = {
        {"ISHFT", CD_INTEGER1, 1, 7, -128},
        {"ISHFT", CD_INTEGER1, -1, -1, 127},
        {"ISHFT", CD_INTEGER1, -1, 8, 0},
        {"ISHFT", CD_INTEGER1, -1, -8, 0},
        {"SHIFTR", CD_INTEGER1, -2, 1, 127},
        {"SHIFTA", CD_INTEGER1, -64, 1, -32},
        {"SHIFTA", CD_INTEGER1, -64, 8, -1},
        {"SHIFTA", CD_INTEGER1, 64, 8, 0},
        {"SHIFTL", CD_INTEGER2, 1, 15, -32768},
        {"SHIFTR", CD_INTEGER2, -1, 0, -1},
        {"SHIFTR", CD_INTEGER2, -1, 16, 0},
        {"ISHFT", CD_INTEGER2, 0x1234, -4, 0x123},
        {"SHIFTL", CD_INTEGER4, 1, 31, INT32_MIN},
        {"SHIFTL", CD_INTEGER4, 7, 32, 0},
        {"SHIFTR", CD_INTEGER4, INT32_MIN, 31, 1},
        {"ISHFT", CD_INTEGER4, -1, -32, 0},
        {"ISHFT", CD_INTEGER4, -1, 32, 0},
        {"SHIFTA", CD_INTEGER4, -5, 32, -1},
        {"SHIFTA", CD_INTEGER4, 5, 32, 0},
        {"SHIFTA", CD_INTEGER4, INT32_MIN, 31, -1},
        {"ISHFT", CD_INTEGER8, 1, 63, INT64_MIN},
        {"ISHFT", CD_INTEGER8, -1, -63, 1},
        {"ISHFT", CD_INTEGER8, -1, 64, 0},
        {"ISHFT", CD_INTEGER8, -1, -64, 0},
        {"SHIFTR", CD_INTEGER8, -1, 64, 0},
        {"SHIFTR", CD_INTEGER8, -1, 1, INT64_MAX},
        {"SHIFTA", CD_INTEGER8, -1, 64, -1},
        {"SHIFTA", CD_INTEGER8, INT64_MIN, 63, -1},
        {"SHIFTA", CD_INTEGER8, INT64_MAX, 64, 0},
    };
    for (const Shift_case &c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.i) + ", " + std::to_string(c.shift));
        Inode r = ref(c.name, {int_scalar(c.code, c.i), int_scalar(CD_INTEGER4, c.shift)}, c.code);
        // The third argument is 1 for ISHFT alone and admits negative counts, which shift to the
        // right. With 0 the range starts at zero.
        ASSERT_EQ(evaluate_shift_function(r, c.name, std::string(c.name) == "ISHFT", shift_kernel(c.name)), 1);
        ASSERT_TRUE(constant(r));
        EXPECT_EQ(get_iscalar(r), c.expected);
        // The kernel alone agrees.
        EXPECT_EQ(shift_kernel(c.name)(c.i, c.shift, int32_t(c.code)), c.expected);
    }
    expect_messages({});
}

TEST_F(BitFold, ShiftArraysTakeTheArrayShapeAndEmptyArraysStoreNothing)
{
    // I an array, SHIFT a scalar.
    Inode r = ref("ISHFT", {int_array<int8_t>(CD_INTEGER1, {1, -1, 3}), int_scalar(CD_INTEGER8, -1)}, CD_INTEGER1,
                  mkvshape(3));
    ASSERT_EQ(evaluate_shift_function(r, "ISHFT", 1, ishft), 1);
    // The byte -1 is 0xFF and moves to 0x7F, 127, so zeros enter from the left of the 8-bit value
    // and not from its 64-bit extension. The count is INTEGER(8) here, which shows that its kind
    // need not match that of I.
    EXPECT_EQ(values(r, 3), (std::vector<int64_t>{0, 127, 1}));
    // A scalar I and a SHIFT array.
    r = ref("SHIFTL", {int_scalar(CD_INTEGER2, 3), int_array<int32_t>(CD_INTEGER4, {0, 1, 14, 16})}, CD_INTEGER2,
            mkvshape(4));
    ASSERT_EQ(evaluate_shift_function(r, "SHIFTL", 0, ishft), 1);
    EXPECT_EQ(values(r, 4), (std::vector<int64_t>{3, 6, -16384, 0}));
    // Both arrays, INTEGER(8).
    r = ref("SHIFTA", {int_array<int64_t>(CD_INTEGER8, {-8, 8, INT64_MIN}), int_array<int8_t>(CD_INTEGER1, {2, 64, 64})},
            CD_INTEGER8, mkvshape(3));
    ASSERT_EQ(evaluate_shift_function(r, "SHIFTA", 0, shifta), 1);
    // Elements pair up by position: -8 by 2 is -2, and a count of 64 leaves the sign alone, 0 for
    // 8 and -1 for INT64_MIN. The two arrays have different element widths, so each must be
    // stepped through in its own.
    EXPECT_EQ(values(r, 3), (std::vector<int64_t>{-2, 0, -1}));
    // An empty I or SHIFT: constant, no value.
    for (bool empty_i : {true, false}) {
        Inode i = empty_i ? empty_array(CD_INTEGER4) : int_scalar(CD_INTEGER4, 5);
        Inode s = empty_i ? int_scalar(CD_INTEGER4, 1) : empty_array(CD_INTEGER4);
        r = ref("SHIFTR", {i, s}, CD_INTEGER4, mkshape(Shape_record{1, {0}}));
        // The evaluator succeeds with no element to work on. The flag says constant, yet
        // value_exists() is false, so code that reads a constant result has to ask for the value
        // first.
        ASSERT_EQ(evaluate_shift_function(r, "SHIFTR", 0, shiftr), 1);
        EXPECT_TRUE(constant(r));
        EXPECT_FALSE(value_exists(r));
    }
    expect_messages({});
}

TEST_F(BitFold, ShiftByTheWholeWidthOfAVariableIsZero)
{
    // Rank 2 with extents 2 and 3, hence six elements in the results below.
    Shapeptr shape = mkshape(Shape_record{2, {2, 3}});
    // A scalar variable.
    Inode r = ref("ISHFT", {variable(CD_INTEGER4), int_scalar(CD_INTEGER4, -32)}, CD_INTEGER4);
    ASSERT_EQ(evaluate_shift_function(r, "ISHFT", 1, ishft), 1);
    ASSERT_TRUE(constant(r));
    EXPECT_EQ(get_iscalar(r), 0);
    // An array variable of constant shape: six zeros in its width.
    for (const char *name : {"ISHFT", "SHIFTL", "SHIFTR"}) {
        r = ref(name, {variable(CD_INTEGER2, shape), int_scalar(CD_INTEGER1, 16)}, CD_INTEGER2, shape);
        ASSERT_EQ(evaluate_shift_function(r, name, std::string(name) == "ISHFT", shift_kernel(name)), 1) << name;
        ASSERT_TRUE(constant(r)) << name;
        EXPECT_EQ(values(r, 6), std::vector<int64_t>(6, 0)) << name;
    }
    // Not by a smaller shift, not for SHIFTA, not for a shape not constant.
    r = ref("ISHFT", {variable(CD_INTEGER4), int_scalar(CD_INTEGER4, 31)}, CD_INTEGER4);
    // A return of 1 means no error was found, not that a fold took place; the constant flag tells
    // the two apart. A shift by 31 keeps one bit of I, so the result still depends on it.
    ASSERT_EQ(evaluate_shift_function(r, "ISHFT", 1, ishft), 1);
    EXPECT_FALSE(constant(r));
    r = ref("SHIFTA", {variable(CD_INTEGER4), int_scalar(CD_INTEGER4, 32)}, CD_INTEGER4);
    // An arithmetic shift by the full width gives 0 or -1 depending on the sign of I, which a
    // variable does not reveal.
    ASSERT_EQ(evaluate_shift_function(r, "SHIFTA", 0, shifta), 1);
    EXPECT_FALSE(constant(r));
    // An extent of -1 stands for one that is not constant, so the number of zeros to store is
    // unknown.
    Shapeptr open = mkshape(Shape_record{1, {-1}});
    r = ref("SHIFTL", {variable(CD_INTEGER4, open), int_scalar(CD_INTEGER4, 32)}, CD_INTEGER4, open);
    ASSERT_EQ(evaluate_shift_function(r, "SHIFTL", 0, ishft), 1);
    EXPECT_FALSE(constant(r));
    // A shape whose element count no buffer could hold: left unfolded,
    // not an allocation that ends the program.
    for (int64_t extent : {int64_t(1) << 33, int64_t(1) << 31}) {
        // The two extents overflow at different steps. With 2**33 the element count is 2**66 and
        // already exceeds 64 bits; with 2**31 the count 2**62 still fits, but four bytes for each
        // element make 2**64. A check on the count alone would miss the second.
        Shapeptr vast = mkshape(Shape_record{2, {extent, extent}});
        r = ref("SHIFTL", {variable(CD_INTEGER4, vast), int_scalar(CD_INTEGER4, 32)}, CD_INTEGER4, vast);
        ASSERT_EQ(evaluate_shift_function(r, "SHIFTL", 0, ishft), 1);
        EXPECT_FALSE(constant(r));
    }
    // An empty variable: constant without a value.
    Shapeptr none = mkshape(Shape_record{1, {0}});
    r = ref("SHIFTR", {variable(CD_INTEGER8, none), int_scalar(CD_INTEGER4, 64)}, CD_INTEGER8, none);
    // An extent of 0 is a constant shape too, so this takes the folding path and stores nothing.
    ASSERT_EQ(evaluate_shift_function(r, "SHIFTR", 0, shiftr), 1);
    EXPECT_TRUE(constant(r));
    EXPECT_FALSE(value_exists(r));
    expect_messages({});
}

TEST_F(BitFold, ShiftCountsOutOfRangeAreRefusedAlsoForAVariable)
{
    struct Row {
        const char *name;
        bool constant_i;
        uint32_t code;
        Inode shift;
        Expect message;
    };
    const Row rows[] = {
        {"SHIFTL", false, CD_INTEGER4, int_scalar(CD_INTEGER4, -1),
         {3933, 3, "SHIFT argument (-1) to intrinsic SHIFTL out of range (0:32)"}},
        {"SHIFTL", true, CD_INTEGER4, int_scalar(CD_INTEGER4, 40),
         {3933, 3, "SHIFT argument (40) to intrinsic SHIFTL out of range (0:32)"}},
        {"ISHFT", false, CD_INTEGER4, int_scalar(CD_INTEGER4, -33),
         {3933, 3, "SHIFT argument (-33) to intrinsic ISHFT out of range (-32:32)"}},
        {"SHIFTA", true, CD_INTEGER8, int_scalar(CD_INTEGER1, 65),
         {3933, 3, "SHIFT argument (65) to intrinsic SHIFTA out of range (0:64)"}},
        // An INTEGER(8) SHIFT against the range of an INTEGER(1) I.
        {"ISHFT", true, CD_INTEGER1, int_array<int64_t>(CD_INTEGER8, {1, 2, 99}),
         {3939, 3, "Element 3 of SHIFT array (99) to intrinsic ISHFT out of range (-8:8)"}},
        {"SHIFTR", false, CD_INTEGER1, int_array<int64_t>(CD_INTEGER8, {1, -2}),
         {3939, 3, "Element 2 of SHIFT array (-2) to intrinsic SHIFTR out of range (0:8)"}},
    };
    for (const Row &row : rows) {
        seen().clear();
        Inode i = row.constant_i ? int_scalar(row.code, 1) : variable(row.code);
        Shapeptr shape = tree_node(row.shift)->shape;
        Inode r = ref(row.name, {i, row.shift}, row.code, shape);
        tree_node(r)->flags = NODE_FLAG_CONSTANT;  // cleared by the refusal
        EXPECT_EQ(evaluate_shift_function(r, row.name, std::string(row.name) == "ISHFT", shift_kernel(row.name)), 0);
        EXPECT_FALSE(constant(r));
        EXPECT_FALSE(value_exists(r));
        expect_messages({row.message});
    }
    // An INTEGER(8) SHIFT of 8 with an INTEGER(1) I is in range.
    seen().clear();
    Inode r = ref("ISHFT", {int_scalar(CD_INTEGER1, 5), int_scalar(CD_INTEGER8, 8)}, CD_INTEGER1);
    // A count of 8 equals the width of an INTEGER(1) and is the last one allowed; 5 moved out by 8
    // bits leaves 0.
    EXPECT_EQ(evaluate_shift_function(r, "ISHFT", 1, ishft), 1);
    EXPECT_EQ(get_iscalar(r), 0);
    expect_messages({});
}

// ---------------------------------------------------------------------------
// ISHFTC.

TEST_F(BitFold, CircularShiftKernelAndScalarFolds)
{
    struct Row {
        uint32_t code;
        int64_t i, shift, size;  // size 0: absent
        int64_t expected;
    };
    // Only the lowest size bits turn and the rest stay put. For -64, 1 and 7 the byte is 1100
    // 0000; its low seven bits 100 0000 turn to 000 0001, bit 7 stays, and 1000 0001 is -127. For
    // 5, -1 and 2 the low bits 01 turn right to 10, giving 110, or 6. A size of 1, or a shift by
    // the whole size, changes nothing.
    const Row rows[] = {
        {CD_INTEGER1, 1, 7, 0, -128},
        {CD_INTEGER1, -1, 1, 0, -1},
        {CD_INTEGER1, -64, 1, 7, -127},
        {CD_INTEGER1, -1, 1, 4, -1},
        {CD_INTEGER1, 0x35, 4, 8, 0x53},
        {CD_INTEGER1, 0x35, -8, 8, 0x35},
        {CD_INTEGER1, 0x35, 3, 3, 0x35},
        {CD_INTEGER2, 1, -1, 0, INT16_MIN},
        {CD_INTEGER2, 0x0F01, -1, 4, 0x0F08},
        {CD_INTEGER4, 1, -1, 0, INT32_MIN},
        {CD_INTEGER4, 0x12345678, 8, 0, 0x34567812},
        {CD_INTEGER4, -2, 1, 1, -2},
        {CD_INTEGER8, 1, -1, 0, INT64_MIN},
        {CD_INTEGER8, INT64_MIN, 1, 0, 1},
        {CD_INTEGER8, 0x0123456789ABCDEF, 4, 64, 0x123456789ABCDEF0},
        {CD_INTEGER8, -1, 63, 63, -1},
        {CD_INTEGER8, 5, -1, 2, 6},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(std::to_string(row.i) + ", " + std::to_string(row.shift) + ", " + std::to_string(row.size));
        std::vector<Inode> args = {int_scalar(row.code, row.i), int_scalar(CD_INTEGER4, row.shift)};
        if (row.size != 0) args.push_back(int_scalar(CD_INTEGER8, row.size));
        Inode r = ref("ISHFTC", args, row.code);
        ASSERT_EQ(evaluate_ishftc(r), 1);
        ASSERT_TRUE(constant(r));
        EXPECT_EQ(get_iscalar(r), row.expected);
    }
    expect_messages({});
}

TEST_F(BitFold, CircularShiftArraysElementByElement)
{
    // I array, SHIFT scalar, SIZE absent.
    Inode r = ref("ISHFTC", {int_array<int8_t>(CD_INTEGER1, {1, -1, 0x40}), int_scalar(CD_INTEGER4, 1)}, CD_INTEGER1,
                  mkvshape(3));
    ASSERT_EQ(evaluate_ishftc(r), 1);
    // With SIZE absent all 8 bits turn: 0x40 moves into the sign bit and reads as -128, while -1
    // has all bits set and stays as it is.
    EXPECT_EQ(values(r, 3), (std::vector<int64_t>{2, -1, -128}));
    // Scalar I and SHIFT, SIZE array: the result has SIZE's shape.
    r = ref("ISHFTC",
            {int_scalar(CD_INTEGER2, 0x0009), int_scalar(CD_INTEGER4, 1), int_array<int8_t>(CD_INTEGER1, {4, 2, 16})},
            CD_INTEGER2, mkvshape(3));
    ASSERT_EQ(evaluate_ishftc(r), 1);
    // The one value 1001 is turned within three sizes: in 4 bits it becomes 0011, in 2 bits just
    // the low 01 turns to 10 and gives 1010, and in 16 bits nothing wraps, so it is 1 0010.
    EXPECT_EQ(values(r, 3), (std::vector<int64_t>{0x0003, 0x000A, 0x0012}));
    // SHIFT array with a SIZE array.
    r = ref("ISHFTC",
            {int_scalar(CD_INTEGER8, 1), int_array<int64_t>(CD_INTEGER8, {-1, 63, -2}),
             int_array<int32_t>(CD_INTEGER4, {64, 64, 2})},
            CD_INTEGER8, mkvshape(3));
    ASSERT_EQ(evaluate_ishftc(r), 1);
    // Right by 1 and left by 63 both bring bit 0 to bit 63. The last element turns by 2 within a
    // SIZE of 2, a full turn, and keeps 1.
    EXPECT_EQ(values(r, 3), (std::vector<int64_t>{INT64_MIN, INT64_MIN, 1}));
    // An empty array: constant, nothing stored.
    r = ref("ISHFTC", {empty_array(CD_INTEGER4), int_scalar(CD_INTEGER4, 3)}, CD_INTEGER4,
            mkshape(Shape_record{1, {0}}));
    ASSERT_EQ(evaluate_ishftc(r), 1);
    EXPECT_TRUE(constant(r));
    EXPECT_FALSE(value_exists(r));
    expect_messages({});
}

TEST_F(BitFold, CircularShiftChecksSizeThenShiftAlsoForAVariable)
{
    struct Row {
        bool constant_i;
        Inode shift;
        Inode size;  // 0: absent
        Expect message;
    };
    // The range of SHIFT follows from SIZE, so SIZE has to be proved good first. The message
    // depends on which argument is an array: a scalar SHIFT is 3941, or 3940 with the element
    // number when SIZE is an array, and a SHIFT array is 3939 with the limits of the matching SIZE
    // element. In {4, -4, 3} against {4, 4, 2} the first two pass at their limits and the third
    // exceeds 2.
    const Row rows[] = {
        {false, int_scalar(CD_INTEGER4, 5), int_scalar(CD_INTEGER4, 4),
         {3941, 3, "Argument SHIFT (5) to ISHFTC out of SIZE range (-4:4)"}},
        {true, int_scalar(CD_INTEGER4, 33), 0, {3941, 3, "Argument SHIFT (33) to ISHFTC out of SIZE range (-32:32)"}},
        {false, int_scalar(CD_INTEGER4, -33), 0,
         {3941, 3, "Argument SHIFT (-33) to ISHFTC out of SIZE range (-32:32)"}},
        {false, int_scalar(CD_INTEGER4, 1), int_scalar(CD_INTEGER4, 0),
         {3933, 3, "SIZE argument (0) to intrinsic ISHFTC out of range (1:32)"}},
        {true, int_scalar(CD_INTEGER4, 1), int_scalar(CD_INTEGER8, 33),
         {3933, 3, "SIZE argument (33) to intrinsic ISHFTC out of range (1:32)"}},
        // SIZE is checked before SHIFT.
        {false, int_scalar(CD_INTEGER4, 99), int_array<int16_t>(CD_INTEGER2, {8, 40}),
         {3939, 3, "Element 2 of SIZE array (40) to intrinsic ISHFTC out of range (1:32)"}},
        {false, int_scalar(CD_INTEGER4, 3), int_array<int16_t>(CD_INTEGER2, {8, 2}),
         {3940, 3, "Argument SHIFT (3) to ISHFTC out of SIZE range (-2:2) at element 2"}},
        {true, int_array<int32_t>(CD_INTEGER4, {1, 9}), int_scalar(CD_INTEGER4, 8),
         {3939, 3, "Element 2 of SHIFT array (9) to intrinsic ISHFTC out of range (-8:8)"}},
        {false, int_array<int32_t>(CD_INTEGER4, {4, -4, 3}), int_array<int32_t>(CD_INTEGER4, {4, 4, 2}),
         {3939, 3, "Element 3 of SHIFT array (3) to intrinsic ISHFTC out of range (-2:2)"}},
        // A variable SIZE counts as 32 for SHIFT.
        {true, int_scalar(CD_INTEGER4, 33), variable(CD_INTEGER4),
         {3941, 3, "Argument SHIFT (33) to ISHFTC out of SIZE range (-32:32)"}},
    };
    for (const Row &row : rows) {
        seen().clear();
        std::vector<Inode> args = {row.constant_i ? int_scalar(CD_INTEGER4, 7) : variable(CD_INTEGER4), row.shift};
        if (row.size != 0) args.push_back(row.size);
        Shapeptr shape = tree_node(row.shift)->shape != 0 ? tree_node(row.shift)->shape
                         : row.size != 0                 ? tree_node(row.size)->shape
                                                         : 0;
        Inode r = ref("ISHFTC", args, CD_INTEGER4, shape);
        EXPECT_EQ(evaluate_ishftc(r), 0);
        EXPECT_FALSE(constant(r));
        EXPECT_FALSE(value_exists(r));
        expect_messages({row.message});
    }
    // A variable SIZE with constant I and SHIFT in range: no fold, no message.
    seen().clear();
    Inode r = ref("ISHFTC", {int_scalar(CD_INTEGER4, 7), int_scalar(CD_INTEGER4, 32), variable(CD_INTEGER4)},
                  CD_INTEGER4);
    // With SIZE unknown, SHIFT could only be held against the width of I, and 32 is just inside
    // it.
    EXPECT_EQ(evaluate_ishftc(r), 1);
    EXPECT_FALSE(constant(r));
    // A shift by the whole SIZE leaves I as it is.
    r = ref("ISHFTC", {int_scalar(CD_INTEGER4, 0x1234), int_scalar(CD_INTEGER4, -5), int_scalar(CD_INTEGER4, 5)},
            CD_INTEGER4);
    EXPECT_EQ(evaluate_ishftc(r), 1);
    // A turn by -5 within 5 bits comes back to the start, and the bits above them are not touched.
    EXPECT_EQ(get_iscalar(r), 0x1234);
    expect_messages({});
}

// ---------------------------------------------------------------------------
// DSHIFTL and DSHIFTR.

struct Dshift_row {
    const char *name;
    uint32_t code;
    // i is the upper and j the lower half of a value of double width; expected is the half that
    // the shift leaves.
    int64_t i, j, shift, expected;
};

TEST_F(BitFold, DoubleShiftsOfEveryKind)
{
    const Dshift_row rows[] = {
        {"DSHIFTL", CD_INTEGER1, 1, -2, 1, 3},
        {"DSHIFTR", CD_INTEGER1, 0, -2, 1, 127},
        {"DSHIFTR", CD_INTEGER1, 1, 0, 1, -128},
        {"DSHIFTL", CD_INTEGER1, 0x5A, -1, 0, 0x5A},
        {"DSHIFTL", CD_INTEGER1, 0x5A, -3, 8, -3},
        {"DSHIFTR", CD_INTEGER1, 0x5A, -3, 0, -3},
        {"DSHIFTR", CD_INTEGER1, 0x5A, -3, 8, 0x5A},
        {"DSHIFTL", CD_INTEGER2, 0x00FF, 0x7000, 4, 0x0FF7},
        {"DSHIFTR", CD_INTEGER2, 0x000F, -1, 4, -1},
        {"DSHIFTL", CD_INTEGER4, 1, INT32_MIN, 31, -1073741824},
        {"DSHIFTR", CD_INTEGER4, -1, 0, 32, -1},
        {"DSHIFTL", CD_INTEGER8, 1, INT64_MIN, 63, -4611686018427387904},
        {"DSHIFTR", CD_INTEGER8, 1, 2, 1, INT64_MIN + 1},
        {"DSHIFTL", CD_INTEGER8, 7, -1, 64, -1},
        {"DSHIFTR", CD_INTEGER8, 7, -1, 64, 7},
        {"DSHIFTL", CD_INTEGER8, 7, -1, 0, 7},
    };
    for (const Dshift_row &row : rows) {
        SCOPED_TRACE(std::string(row.name) + " " + std::to_string(row.i) + ", " + std::to_string(row.j) + ", " +
                     std::to_string(row.shift));
        Inode r = ref(row.name, {int_scalar(row.code, row.i), int_scalar(row.code, row.j),
                                 int_scalar(CD_INTEGER2, row.shift)},
                      row.code);
        Dshift_kernel k = std::string(row.name) == "DSHIFTL" ? dshiftl_function : dshiftr_function;
        ASSERT_EQ(evaluate_dshift(r, intrinsic_symbol, k), 1);
        ASSERT_TRUE(constant(r));
        EXPECT_EQ(get_iscalar(r), row.expected);
    }
    expect_messages({});
}

TEST_F(BitFold, DoubleShiftArraysAndEmptyArrays)
{
    Inode r = ref("DSHIFTL",
                  {int_scalar(CD_INTEGER1, 1), int_scalar(CD_INTEGER1, -128), int_array<int8_t>(CD_INTEGER1, {0, 1, 8})},
                  CD_INTEGER1, mkvshape(3));
    ASSERT_EQ(evaluate_dshift(r, intrinsic_symbol, dshiftl_function), 1);
    // J is 0x80, so a count of 0 keeps I, a count of 1 gives 2 plus the top bit of J, 3, and a
    // count of 8 returns J itself.
    EXPECT_EQ(values(r, 3), (std::vector<int64_t>{1, 3, -128}));
    r = ref("DSHIFTR",
            {int_array<int32_t>(CD_INTEGER4, {1, 2}), int_array<int32_t>(CD_INTEGER4, {-1, 4}),
             int_scalar(CD_INTEGER8, 1)},
            CD_INTEGER4, mkvshape(2));
    ASSERT_EQ(evaluate_dshift(r, intrinsic_symbol, dshiftr_function), 1);
    EXPECT_EQ(values(r, 2), (std::vector<int64_t>{-1, 2}));
    r = ref("DSHIFTR", {int_scalar(CD_INTEGER2, 1), empty_array(CD_INTEGER2), int_scalar(CD_INTEGER4, 1)},
            CD_INTEGER2, mkshape(Shape_record{1, {0}}));
    ASSERT_EQ(evaluate_dshift(r, intrinsic_symbol, dshiftr_function), 1);
    EXPECT_TRUE(constant(r));
    EXPECT_FALSE(value_exists(r));
    expect_messages({});
}

TEST_F(BitFold, DoubleShiftBozAndKindRules)
{
    // A BOZ I in the kind of an INTEGER(2) J: no warning.
    Inode boz = boz_scalar(CD_INTEGER4, 0xFF, "ZFF");
    // The reference starts with the kind of the BOZ, INTEGER(4), so the checks below show that the
    // folder retypes it to that of J.
    Inode r = ref("DSHIFTL", {boz, int_scalar(CD_INTEGER2, 0), int_scalar(CD_INTEGER4, 8)}, CD_INTEGER4);
    ASSERT_EQ(evaluate_dshift(r, intrinsic_symbol, dshiftl_function), 1);
    // In 16 bits 0xFF moved up by 8 is 0xFF00, which reads as -256; in the 32 bits of the literal
    // it would have been 65280.
    EXPECT_EQ(get_iscalar(r), -256);
    EXPECT_EQ(tree_node(r)->cdtype, CD_INTEGER2);
    // The fold changes the BOZ node itself, not just the result. A second fold of the same tree
    // therefore meets an already converted argument.
    EXPECT_EQ(tree_node(boz)->cdtype, CD_INTEGER2);
    expect_messages({});
    // Too long for INTEGER(1): 4801, folded from the rightmost 8 bits.
    seen().clear();
    r = ref("DSHIFTL", {boz_scalar(CD_INTEGER4, 0x1FF, "Z1FF"), int_scalar(CD_INTEGER1, 0), int_scalar(CD_INTEGER4, 0)},
            CD_INTEGER4);
    ASSERT_EQ(evaluate_dshift(r, intrinsic_symbol, dshiftl_function), 1);
    // The low 8 bits of 0x1FF are 0xFF, or -1 as INTEGER(1). Message 4801 is a warning here and
    // does not stop the fold.
    EXPECT_EQ(get_iscalar(r), -1);
    EXPECT_EQ(tree_node(r)->cdtype, CD_INTEGER1);
    expect_messages({{4801, 5, "BOZ constant Z'1FF' in intrinsic DSHIFTL is too long, only the rightmost 8 bits"}});
    // A BOZ beside an INTEGER(8): its own 32 bits, not the value as held.
    seen().clear();
    r = ref("DSHIFTL", {boz_scalar(CD_INTEGER4, INT32_MIN, "Z80000000"), int_scalar(CD_INTEGER8, 0),
                        int_scalar(CD_INTEGER4, 0)},
            CD_INTEGER4);
    ASSERT_EQ(evaluate_dshift(r, intrinsic_symbol, dshiftl_function), 1);
    // The node holds the literal as INT32_MIN. Sign-extending that into 64 bits would give
    // -2147483648, so the value has to be rebuilt from the 32 bits written.
    EXPECT_EQ(get_iscalar(r), 2147483648);
    EXPECT_EQ(tree_node(r)->cdtype, CD_INTEGER8);
    // Folded again (the node now carries INTEGER(8)): the same value.
    ASSERT_EQ(evaluate_dshift(r, intrinsic_symbol, dshiftl_function), 1);
    EXPECT_EQ(get_iscalar(r), 2147483648);
    r = ref("DSHIFTR", {int_scalar(CD_INTEGER8, 0), boz_scalar(CD_INTEGER4, -1, "ZFFFFFFFF"),
                        int_scalar(CD_INTEGER4, 32)},
            CD_INTEGER8);
    ASSERT_EQ(evaluate_dshift(r, intrinsic_symbol, dshiftr_function), 1);
    // J must enter as 0x00000000FFFFFFFF, which a right shift by 32 empties. Extended by sign it
    // would be all ones and leave 4294967295.
    EXPECT_EQ(get_iscalar(r), 0);
    expect_messages({});
    // Two BOZ constants: 4802, folded in the first one's kind.
    r = ref("DSHIFTL", {boz_scalar(CD_INTEGER4, 1, "Z1"), boz_scalar(CD_INTEGER4, 2, "Z2"), int_scalar(CD_INTEGER4, 1)},
            CD_INTEGER4);
    ASSERT_EQ(evaluate_dshift(r, intrinsic_symbol, dshiftl_function), 1);
    EXPECT_EQ(get_iscalar(r), 2);
    expect_messages({{4802, 12, "Both I and J arguments to intrinsic DSHIFTL are BOZ constants"}});
    // ... and 4800 when the second is nine digits long.
    seen().clear();
    r = ref("DSHIFTL", {boz_scalar(CD_INTEGER4, 1, "Z1"), boz_scalar(CD_INTEGER8, 0x123456789, "Z123456789"),
                        int_scalar(CD_INTEGER4, 1)},
            CD_INTEGER4);
    // The literals are held in 4 and 8 bytes, so there is no common kind to fold in: the note on
    // two BOZ constants comes first, and then the mismatch refuses the reference.
    EXPECT_EQ(evaluate_dshift(r, intrinsic_symbol, dshiftl_function), 0);
    EXPECT_FALSE(constant(r));
    expect_messages({{4802, 12, "DSHIFTL"}, {4800, 3, "Argument I to intrinsic DSHIFTL is"}});
    // Kinds that differ.
    seen().clear();
    r = ref("DSHIFTL", {int_scalar(CD_INTEGER1, 1), int_scalar(CD_INTEGER2, 1), int_scalar(CD_INTEGER4, 1)},
            CD_INTEGER1);
    EXPECT_EQ(evaluate_dshift(r, intrinsic_symbol, dshiftl_function), 0);
    expect_messages({{4800, 3, "Argument I to intrinsic DSHIFTL is INTEGER(int8) but argument J is INTEGER(int16)"}});
    // A BOZ SHIFT: the note of class 12, then the fold.
    seen().clear();
    r = ref("DSHIFTR", {int_scalar(CD_INTEGER1, 1), int_scalar(CD_INTEGER1, 0), boz_scalar(CD_INTEGER4, 1, "B1")},
            CD_INTEGER1);
    ASSERT_EQ(evaluate_dshift(r, intrinsic_symbol, dshiftr_function), 1);
    EXPECT_EQ(get_iscalar(r), -128);
    expect_messages({{4803, 12, "BOZ constant as SHIFT argument to intrinsic DSHIFTR"}});
}

TEST_F(BitFold, DoubleShiftCountIsCheckedOnlyWithConstantOperands)
{
    Inode r = ref("DSHIFTL", {int_scalar(CD_INTEGER1, 1), int_scalar(CD_INTEGER1, 2), int_scalar(CD_INTEGER4, 9)},
                  CD_INTEGER1);
    EXPECT_EQ(evaluate_dshift(r, intrinsic_symbol, dshiftl_function), 0);
    expect_messages({{3933, 3, "SHIFT argument (9) to intrinsic DSHIFTL out of range (0:8)"}});
    seen().clear();
    r = ref("DSHIFTR",
            {int_scalar(CD_INTEGER2, 1), int_scalar(CD_INTEGER2, 2), int_array<int32_t>(CD_INTEGER4, {16, 17})},
            CD_INTEGER2, mkvshape(2));
    // 16 is the full width and passes, so element 2 is the first one refused; no partial result is
    // kept.
    EXPECT_EQ(evaluate_dshift(r, intrinsic_symbol, dshiftr_function), 0);
    EXPECT_FALSE(value_exists(r));
    expect_messages({{3939, 3, "Element 2 of SHIFT array (17) to intrinsic DSHIFTR out of range (0:16)"}});
    seen().clear();
    r = ref("DSHIFTL", {variable(CD_INTEGER1), int_scalar(CD_INTEGER1, 2), int_scalar(CD_INTEGER4, 9)}, CD_INTEGER1);
    EXPECT_EQ(evaluate_dshift(r, intrinsic_symbol, dshiftl_function), 1);
    EXPECT_FALSE(constant(r));
    expect_messages({});
}

// ---------------------------------------------------------------------------
// IAND, IOR and IEOR.

struct Bit2_row {
    const char *name;
    uint32_t code;
    int64_t i, j, expected;
};

// An unlisted name falls through to ieor_function, so a new operation needs its own line here.
Bit2_kernel bit2_kernel(const std::string &name)
{
    if (name == "IAND") return iand_function;
    if (name == "IOR") return ior_function;
    return ieor_function;
}

TEST_F(BitFold, BitwiseOperationsOfEveryKind)
{
    // The rows bring the sign bit in and out of each kind: 0x0F with 0x80 is 0x8F, -113 in one
    // byte, and 0x00F0 with 0x8000 is 0x80F0, -32528 in two. The result must be sign-extended from
    // its own width to match.
    const Bit2_row rows[] = {
        {"IAND", CD_INTEGER1, -1, 0x5A, 0x5A},      {"IOR", CD_INTEGER1, 0x0F, -128, -113},
        {"IEOR", CD_INTEGER1, -1, 0x7F, -128},      {"IAND", CD_INTEGER2, -2, 0x7FFF, 0x7FFE},
        {"IOR", CD_INTEGER2, 0x00F0, INT16_MIN, -32528}, {"IEOR", CD_INTEGER2, 0x1234, 0x1234, 0},
        {"IAND", CD_INTEGER4, INT32_MIN, -1, INT32_MIN}, {"IOR", CD_INTEGER4, 0x0F0F0F0F, 0x70F0F0F0, 0x7FFFFFFF},
        {"IEOR", CD_INTEGER4, -1, INT32_MAX, INT32_MIN}, {"IAND", CD_INTEGER8, -1, INT64_MIN, INT64_MIN},
        {"IOR", CD_INTEGER8, INT64_MIN, 1, INT64_MIN + 1}, {"IEOR", CD_INTEGER8, -1, 0, -1},
    };
    for (const Bit2_row &row : rows) {
        SCOPED_TRACE(std::string(row.name) + " " + std::to_string(row.i) + ", " + std::to_string(row.j));
        Inode r = ref(row.name, {int_scalar(row.code, row.i), int_scalar(row.code, row.j)}, row.code);
        ASSERT_EQ(evaluate_bit2fun(r, intrinsic_symbol, bit2_kernel(row.name)), 1);
        ASSERT_TRUE(constant(r));
        EXPECT_EQ(get_iscalar(r), row.expected);
    }
    expect_messages({});
}

TEST_F(BitFold, BitwiseArraysWithAScalarOnEitherSide)
{
    // A scalar I and an array J change places: the result has J's shape.
    Inode i = int_scalar(CD_INTEGER2, 0x00FF);
    Inode j = int_array<int16_t>(CD_INTEGER2, {0x0F0F, -1, 0});
    Inode r = ref("IAND", {i, j}, CD_INTEGER2, mkvshape(3));
    // The folder exchanges the two slots in arg[] so that the array comes first, which the checks
    // on arg[] below confirm. Code that reads arg[] after this call cannot assume that arg[0] is
    // still I.
    ASSERT_EQ(evaluate_bit2fun(r, intrinsic_symbol, iand_function), 1);
    EXPECT_EQ(values(r, 3), (std::vector<int64_t>{0x000F, 0x00FF, 0}));
    EXPECT_EQ(arg[0], int32_t(j));
    EXPECT_EQ(arg[1], int32_t(i));
    r = ref("IEOR", {int_array<int64_t>(CD_INTEGER8, {1, -1}), int_array<int64_t>(CD_INTEGER8, {3, INT64_MAX})},
            CD_INTEGER8, mkvshape(2));
    ASSERT_EQ(evaluate_bit2fun(r, intrinsic_symbol, ieor_function), 1);
    // 01 and 11 differ in the upper bit, giving 2; -1 and INT64_MAX differ in the sign bit alone.
    EXPECT_EQ(values(r, 2), (std::vector<int64_t>{2, INT64_MIN}));
    // An empty operand: constant, nothing stored.
    r = ref("IOR", {empty_array(CD_INTEGER1), int_scalar(CD_INTEGER1, 1)}, CD_INTEGER1, mkshape(Shape_record{1, {0}}));
    ASSERT_EQ(evaluate_bit2fun(r, intrinsic_symbol, ior_function), 1);
    EXPECT_TRUE(constant(r));
    EXPECT_FALSE(value_exists(r));
    expect_messages({});
}

TEST_F(BitFold, BitwiseBozOperands)
{
    struct Row {
        const char *name;
        bool boz_first;
        Inode boz;
        Inode other;
        int64_t expected;
        uint32_t result_code;
        std::vector<Expect> messages;
    };
    // Each literal draws the note 4803, and 4801 follows when its digits need more bits than the
    // partner's kind has. 0x1FF beside an INTEGER(1) keeps 0xFF, and with 1 that gives 1. 0x80
    // fills exactly 8 bits, so it draws no 4801, but it sets the sign bit and gives -128.
    const Row rows[] = {
        {"IAND", true, boz_scalar(CD_INTEGER4, 0x1FF, "Z1FF"), int_scalar(CD_INTEGER1, 1), 1, CD_INTEGER1,
         {{4803, 15, "BOZ constant as I argument to intrinsic IAND"},
          {4801, 5, "BOZ constant Z'1FF' in intrinsic IAND is too long, only the rightmost 8 bits will be used"}}},
        {"IOR", true, boz_scalar(CD_INTEGER4, 0x80, "Z80"), int_scalar(CD_INTEGER1, 0), -128, CD_INTEGER1,
         {{4803, 15, "BOZ constant as I argument to intrinsic IOR"}}},
        // Beside an INTEGER(8) the literal keeps its 32 bits.
        {"IOR", false, boz_scalar(CD_INTEGER4, INT32_MIN, "Z80000000"), int_scalar(CD_INTEGER8, 0), 2147483648,
         CD_INTEGER8, {{4803, 15, "BOZ constant as J argument to intrinsic IOR"}}},
        {"IAND", false, boz_scalar(CD_INTEGER4, -1, "ZFFFFFFFF"), int_scalar(CD_INTEGER8, -1), 4294967295,
         CD_INTEGER8, {{4803, 15, "BOZ constant as J argument to intrinsic IAND"}}},
        {"IEOR", true, boz_scalar(CD_INTEGER4, INT32_MIN, "B10000000000000000000000000000000"),
         int_scalar(CD_INTEGER8, 0), 2147483648,
         CD_INTEGER8, {{4803, 15, "IEOR"}}},
        // A long literal in a short kind: the rightmost bits, sign-extended.
        {"IEOR", false, boz_scalar(CD_INTEGER8, 0x1FFFF, "Z00001FFFF"), int_scalar(CD_INTEGER2, 0), -1, CD_INTEGER2,
         {{4803, 15, "J argument to intrinsic IEOR"}, {4801, 5, "Z'00001FFFF' in intrinsic IEOR"}}},
        // A default INTEGER with bit 31 set is too long for 16 bits.
        {"IAND", false, boz_scalar(CD_INTEGER4, INT32_MIN, "Z80000000"), int_scalar(CD_INTEGER2, -1), 0, CD_INTEGER2,
         {{4803, 15, "IAND"}, {4801, 5, "only the rightmost 16 bits"}}},
    };
    for (const Row &row : rows) {
        seen().clear();
        SCOPED_TRACE(row.name);
        std::vector<Inode> args = row.boz_first ? std::vector<Inode>{row.boz, row.other}
                                                : std::vector<Inode>{row.other, row.boz};
        // The result begins with the type of the first argument. Where the literal comes first
        // that is the wrong one, and the later check of cdtype shows that it was corrected.
        Inode r = ref(row.name, args, tree_node(args[0])->cdtype);
        ASSERT_EQ(evaluate_bit2fun(r, intrinsic_symbol, bit2_kernel(row.name)), 1);
        ASSERT_TRUE(constant(r));
        EXPECT_EQ(get_iscalar(r), row.expected);
        EXPECT_EQ(tree_node(r)->cdtype, row.result_code);
        expect_messages(row.messages);
    }
}

TEST_F(BitFold, BitwiseKindsMustAgreeUnlessOneIsBoz)
{
    Inode r = ref("IEOR", {int_scalar(CD_INTEGER4, 1), int_scalar(CD_INTEGER8, 1)}, CD_INTEGER4);
    tree_node(r)->flags = NODE_FLAG_CONSTANT;
    // Kinds are not widened to the larger of the two: a mismatch between typed integers is an
    // error, and it clears the flag set above.
    EXPECT_EQ(evaluate_bit2fun(r, intrinsic_symbol, ieor_function), 0);
    EXPECT_FALSE(constant(r));
    expect_messages({{4800, 3, "Argument I to intrinsic IEOR is INTEGER but argument J is INTEGER(int64)"}});
    // Two BOZ constants of one length: the extension note only, folded.
    seen().clear();
    r = ref("IAND", {boz_scalar(CD_INTEGER4, 0xFF, "ZFF"), boz_scalar(CD_INTEGER4, 0x0F, "B1111")}, CD_INTEGER4);
    ASSERT_EQ(evaluate_bit2fun(r, intrinsic_symbol, iand_function), 1);
    // Both literals are held as INTEGER(4), so the spelling in hexadecimal or binary makes no
    // difference and 0xFF with 0x0F gives 0x0F.
    EXPECT_EQ(get_iscalar(r), 0x0F);
    expect_messages({{4802, 12, "Both I and J arguments to intrinsic IAND are BOZ constants"}});
    // Of two lengths: 4802, then 4800.
    seen().clear();
    r = ref("IOR", {boz_scalar(CD_INTEGER4, 1, "Z1"), boz_scalar(CD_INTEGER8, 1, "Z000000001")}, CD_INTEGER4);
    // Both have the value 1. The nine written digits put the second in an INTEGER(8), and that
    // length, not the value, causes the mismatch.
    EXPECT_EQ(evaluate_bit2fun(r, intrinsic_symbol, ior_function), 0);
    expect_messages({{4802, 12, "IOR"}, {4800, 3, "Argument I to intrinsic IOR is"}});
    // A BOZ I beside a variable J: the notes and the result kind, no fold.
    seen().clear();
    r = ref("IAND", {boz_scalar(CD_INTEGER4, 3, "Z3"), variable(CD_INTEGER2)}, CD_INTEGER4);
    // The conversion of the literal and the retyping of the result come before the test for
    // constant operands, so they take effect even when no value can be computed.
    ASSERT_EQ(evaluate_bit2fun(r, intrinsic_symbol, iand_function), 1);
    EXPECT_FALSE(constant(r));
    EXPECT_EQ(tree_node(r)->cdtype, CD_INTEGER2);
    // The kind has to follow together with cdtype, or the node would name one kind and carry the
    // type code of another.
    EXPECT_EQ(tree_node(r)->kind, tree_node(Inode(arg[1]))->kind);
    expect_messages({{4803, 15, "I argument to intrinsic IAND"}});
}

TEST_F(BitFold, ALongBozTextIsShownCut)
{
    // 80 binary digits: the letter, the first 73 digits and "..." between
    // the apostrophes, 80 characters with the end.
    std::string digits = std::string(47, '0') + "1" + std::string(32, '0');
    Inode boz = boz_scalar(CD_INTEGER8, int64_t(1) << 32, ("B" + digits).c_str());
    Inode r = ref("IOR", {int_scalar(CD_INTEGER4, 1), boz}, CD_INTEGER4);
    ASSERT_EQ(evaluate_bit2fun(r, intrinsic_symbol, ior_function), 1);
    // The single 1 stands before 32 zeros, in bit 32. The 32 bits that are kept are all zero, so
    // the OR leaves the other operand, 1.
    EXPECT_EQ(get_iscalar(r), 1);
    std::string shown = "B'" + digits.substr(0, 73) + "...'";
    expect_messages({{4803, 15, "J argument to intrinsic IOR"},
                     {4801, 5, ("BOZ constant " + shown + " in intrinsic IOR is too long").c_str()}});
}

TEST_F(BitFold, BozValueInAKind)
{
    struct Row {
        uint32_t own;
        // The value as the node stores it, already sign-extended from the own type. It cannot tell
        // by itself how many bits were written; the text does that.
        int64_t held;
        const char *text;
        uint32_t target;
        int64_t expected;
    };
    // The written digits give the width of the literal, which is zero-extended from there and then
    // cut to the target and sign-extended from it. Z80000000 has eight digits and so 32 bits:
    // 2147483648 for INTEGER(8), INT32_MIN for INTEGER(4), and 0 for INTEGER(2), whose 16 bits are
    // all clear.
    const Row rows[] = {
        {CD_INTEGER4, INT32_MIN, "Z80000000", CD_INTEGER8, 2147483648},
        {CD_INTEGER4, INT32_MIN, "Z80000000", CD_INTEGER4, INT32_MIN},
        {CD_INTEGER4, INT32_MIN, "Z80000000", CD_INTEGER2, 0},
        {CD_INTEGER4, 0x1FF, "Z1FF", CD_INTEGER1, -1},
        {CD_INTEGER4, -1, "B11111111111111111111111111111111", CD_INTEGER8, 4294967295},
        {CD_INTEGER8, -1, "ZFFFFFFFFFFFFFFFF", CD_INTEGER8, -1},
        {CD_INTEGER8, -1, "ZFFFFFFFFFFFFFFFF", CD_INTEGER4, -1},
        {CD_INTEGER8, 0xFFFF8000, "Z0FFFF8000", CD_INTEGER2, INT16_MIN},
        // The node already given its partner's kind keeps its own bits.
        {CD_INTEGER8, INT32_MIN, "Z80000000", CD_INTEGER8, 2147483648},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(boz_value_in_kind(boz_scalar(row.own, row.held, row.text), int32_t(row.target)), row.expected);
    }
}

// ---------------------------------------------------------------------------
// IBCLR and IBSET.

TEST_F(BitFold, BitPositionsOfEveryKind)
{
    struct Row {
        const char *name;
        uint32_t code;
        int64_t i, pos, expected;
    };
    // Positions count from 0 at the lowest bit, so the last of an 8-bit kind is 7, the sign bit:
    // setting it in 0 gives -128 and clearing it in -1 gives 127. POS is INTEGER(8) in these rows
    // whatever the kind of I.
    const Row rows[] = {
        {"IBSET", CD_INTEGER1, 0, 7, -128},       {"IBCLR", CD_INTEGER1, -1, 7, 127},
        {"IBCLR", CD_INTEGER2, -1, 15, 32767},     {"IBSET", CD_INTEGER2, 0, 0, 1},
        {"IBSET", CD_INTEGER4, 0, 31, INT32_MIN},  {"IBCLR", CD_INTEGER4, INT32_MIN, 31, 0},
        {"IBSET", CD_INTEGER8, 0, 63, INT64_MIN},  {"IBCLR", CD_INTEGER8, -1, 0, -2},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(std::string(row.name) + " " + std::to_string(row.i) + ", " + std::to_string(row.pos));
        Inode r = ref(row.name, {int_scalar(row.code, row.i), int_scalar(CD_INTEGER8, row.pos)}, row.code);
        ASSERT_EQ(evaluate_ibclrset(r, std::string(row.name) == "IBSET" ? ibset_function : ibclr_function), 1);
        ASSERT_TRUE(constant(r));
        EXPECT_EQ(get_iscalar(r), row.expected);
    }
    // A scalar I with a POS array; an I array with a scalar POS; empty.
    Inode r = ref("IBSET", {int_scalar(CD_INTEGER1, 0), int_array<int32_t>(CD_INTEGER4, {0, 3, 7})}, CD_INTEGER1,
                  mkvshape(3));
    ASSERT_EQ(evaluate_ibclrset(r, ibset_function), 1);
    // Each element starts again from the scalar 0 and does not build on the one before; bits 0, 3
    // and 7 give 1, 8 and -128.
    EXPECT_EQ(values(r, 3), (std::vector<int64_t>{1, 8, -128}));
    r = ref("IBCLR", {int_array<int16_t>(CD_INTEGER2, {-1, 0x100}), int_scalar(CD_INTEGER1, 8)}, CD_INTEGER2,
            mkvshape(2));
    ASSERT_EQ(evaluate_ibclrset(r, ibclr_function), 1);
    // Clearing bit 8 of 0xFFFF leaves 0xFEFF, which is -257, and 0x100 had no other bit.
    EXPECT_EQ(values(r, 2), (std::vector<int64_t>{-257, 0}));
    r = ref("IBSET", {int_scalar(CD_INTEGER4, 0), empty_array(CD_INTEGER4)}, CD_INTEGER4,
            mkshape(Shape_record{1, {0}}));
    ASSERT_EQ(evaluate_ibclrset(r, ibset_function), 1);
    EXPECT_TRUE(constant(r));
    EXPECT_FALSE(value_exists(r));
    expect_messages({});
}

TEST_F(BitFold, BitPositionOutOfRangeAlsoForAVariable)
{
    Inode r = ref("IBSET", {int_scalar(CD_INTEGER1, 0), int_scalar(CD_INTEGER4, 8)}, CD_INTEGER1);
    // 8 would be a valid shift count for an INTEGER(1) but is no bit position, since these end at
    // the width minus 1.
    EXPECT_EQ(evaluate_ibclrset(r, ibset_function), 0);
    EXPECT_FALSE(constant(r));
    expect_messages({{3933, 3, "POS argument (8) to intrinsic IBSET out of range (0:7)"}});
    seen().clear();
    r = ref("IBCLR", {variable(CD_INTEGER4), int_array<int8_t>(CD_INTEGER1, {0, 1, -1})}, CD_INTEGER4, mkvshape(3));
    EXPECT_EQ(evaluate_ibclrset(r, ibclr_function), 0);
    expect_messages({{3939, 3, "Element 3 of POS array (-1) to intrinsic IBCLR out of range (0:31)"}});
    // POS not constant: nothing checked, nothing folded.
    seen().clear();
    r = ref("IBSET", {int_scalar(CD_INTEGER8, 0), variable(CD_INTEGER4)}, CD_INTEGER8);
    EXPECT_EQ(evaluate_ibclrset(r, ibset_function), 1);
    EXPECT_FALSE(constant(r));
    // I not constant, POS in range.
    r = ref("IBSET", {variable(CD_INTEGER8), int_scalar(CD_INTEGER4, 63)}, CD_INTEGER8);
    EXPECT_EQ(evaluate_ibclrset(r, ibset_function), 1);
    EXPECT_FALSE(constant(r));
    expect_messages({});
}

// ---------------------------------------------------------------------------
// BGE, BGT, BLE and BLT.

int32_t op_of(const std::string &name)
{
    // Maps the name to the node code that evaluate_bit_comparison takes. A name that is not
    // matched gives N_LT.
    if (name == "BGE") return N_GE;
    if (name == "BGT") return N_GT;
    if (name == "BLE") return N_LE;
    return N_LT;
}

TEST_F(BitFold, UnsignedComparisonsAcrossKinds)
{
    struct Row {
        const char *name;
        uint32_t ic;
        int64_t i;
        uint32_t jc;
        int64_t j;
        int64_t expected;
    };
    // The operands are compared as unsigned values, each zero-extended from its own kind. The
    // INTEGER(1) -1 is 255 and equals the INTEGER(4) 255, so BGE and BLE hold and BGT does not;
    // INT64_MIN is 2**63 and is not below 255. Using a signed comparison, or extending both by
    // sign, would turn several of these around.
    const Row rows[] = {
        {"BGE", CD_INTEGER1, -1, CD_INTEGER4, 255, 1},
        {"BGT", CD_INTEGER1, -1, CD_INTEGER4, 255, 0},
        {"BLE", CD_INTEGER1, -1, CD_INTEGER4, 255, 1},
        {"BLT", CD_INTEGER8, -1, CD_INTEGER8, 5, 0},
        {"BLT", CD_INTEGER8, 5, CD_INTEGER8, -1, 1},
        {"BGT", CD_INTEGER2, -1, CD_INTEGER8, 65534, 1},
        {"BGE", CD_INTEGER4, INT32_MIN, CD_INTEGER8, INT32_MAX, 1},
        {"BLE", CD_INTEGER8, INT64_MIN, CD_INTEGER1, -1, 0},
        {"BLT", CD_INTEGER1, 0, CD_INTEGER2, 0, 0},
        {"BGE", CD_INTEGER1, 0, CD_INTEGER2, 0, 1},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(std::string(row.name) + " " + std::to_string(row.i) + ", " + std::to_string(row.j));
        Inode r = ref(row.name, {int_scalar(row.ic, row.i), int_scalar(row.jc, row.j)}, CD_LOGICAL4);
        // No status is taken from this call, as no comparison here can be refused; the constant
        // flag alone shows whether it folded.
        evaluate_bit_comparison(r, op_of(row.name));
        ASSERT_TRUE(constant(r));
        EXPECT_EQ(get_iscalar(r), row.expected);
    }
    // Arrays of default LOGICAL elements, 8 bytes under "-i8".
    for (uint32_t logical : {CD_LOGICAL4, CD_LOGICAL8}) {
        // The same values are stored in elements of two widths, and values() takes the width from
        // the result. As unsigned bytes they are 255, 1 and 0, of which the first is greater than
        // 1.
        Inode r = ref("BGT", {int_array<int8_t>(CD_INTEGER1, {-1, 1, 0}), int_scalar(CD_INTEGER4, 1)}, logical,
                      mkvshape(3));
        evaluate_bit_comparison(r, N_GT);
        ASSERT_TRUE(constant(r));
        EXPECT_EQ(values(r, 3), (std::vector<int64_t>{1, 0, 0}));
    }
    Inode r = ref("BLE", {int_scalar(CD_INTEGER4, 1), empty_array(CD_INTEGER2)}, CD_LOGICAL4,
                  mkshape(Shape_record{1, {0}}));
    evaluate_bit_comparison(r, N_LE);
    EXPECT_TRUE(constant(r));
    EXPECT_FALSE(value_exists(r));
    expect_messages({});
}

TEST_F(BitFold, ComparisonsFoldFromOneConstantWhenItDecides)
{
    struct Row {
        const char *name;
        bool i_constant;      // else J is the constant
        uint32_t constant_code;
        int64_t value;
        uint32_t other_code;
        int folded;           // -1 not folded, else the value
    };
    // A variable of n bits lies between 0 and 2**n - 1, and a fold needs a constant that settles
    // the comparison for that whole range. For INTEGER(1), 255 >= v always holds, while 254 >= v
    // fails for v = 255 and stays open. With J = 256, v >= J can never hold and folds to 0. BLT
    // with J = 65535 stays open for INTEGER(2) because v may equal it, and 65536 decides it.
    const Row rows[] = {
        {"BGE", true, CD_INTEGER4, 255, CD_INTEGER1, 1},
        {"BGE", true, CD_INTEGER4, 254, CD_INTEGER1, -1},
        {"BGE", true, CD_INTEGER4, 0, CD_INTEGER1, -1},
        {"BGE", false, CD_INTEGER4, 256, CD_INTEGER1, 0},
        {"BGE", false, CD_INTEGER4, 255, CD_INTEGER1, -1},
        {"BGT", true, CD_INTEGER4, 256, CD_INTEGER1, 1},
        {"BGT", true, CD_INTEGER4, 255, CD_INTEGER1, -1},
        {"BGT", false, CD_INTEGER4, 300, CD_INTEGER1, 0},
        {"BGT", false, CD_INTEGER2, -1, CD_INTEGER2, 0},
        {"BLE", false, CD_INTEGER4, 300, CD_INTEGER1, 1},
        {"BLE", true, CD_INTEGER4, 256, CD_INTEGER1, 0},
        {"BLE", true, CD_INTEGER4, 255, CD_INTEGER1, -1},
        {"BLT", true, CD_INTEGER4, 65535, CD_INTEGER2, 0},
        {"BLT", false, CD_INTEGER4, 65535, CD_INTEGER2, -1},
        {"BLT", false, CD_INTEGER4, 65536, CD_INTEGER2, 1},
        {"BLT", true, CD_INTEGER8, -1, CD_INTEGER8, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(std::string(row.name) + (row.i_constant ? " I=" : " J=") + std::to_string(row.value));
        Inode c = int_scalar(row.constant_code, row.value);
        Inode v = variable(row.other_code);
        // The order of the arguments matters, since BGE with the constant on the left and on the
        // right are decided by different bounds.
        Inode r = ref(row.name, row.i_constant ? std::vector<Inode>{c, v} : std::vector<Inode>{v, c}, CD_LOGICAL4);
        evaluate_bit_comparison(r, op_of(row.name));
        ASSERT_EQ(constant(r), row.folded >= 0);
        if (row.folded >= 0) {
            EXPECT_EQ(get_iscalar(r), row.folded);
        }
    }
    // Against a variable array of constant shape: every element.
    Shapeptr shape = mkvshape(4);
    Inode r = ref("BLE", {variable(CD_INTEGER1, shape), int_scalar(CD_INTEGER4, 255)}, CD_LOGICAL4, shape);
    evaluate_bit_comparison(r, N_LE);
    ASSERT_TRUE(constant(r));
    // No byte exceeds 255, so the one answer is stored for all four elements although none of
    // their values is known.
    EXPECT_EQ(values(r, 4), std::vector<int64_t>(4, 1));
    // Not for a shape not constant, nor a constant array beside a variable.
    Shapeptr open = mkshape(Shape_record{1, {-1}});
    r = ref("BLE", {variable(CD_INTEGER1, open), int_scalar(CD_INTEGER4, 255)}, CD_LOGICAL4, open);
    evaluate_bit_comparison(r, N_LE);
    EXPECT_FALSE(constant(r));
    r = ref("BGE", {int_array<int32_t>(CD_INTEGER4, {300, 400}), variable(CD_INTEGER1)}, CD_LOGICAL4, mkvshape(2));
    // 300 and 400 both exceed what a byte can hold, so the answer would be true for both, but the
    // fold from one constant is limited to a scalar constant.
    evaluate_bit_comparison(r, N_GE);
    EXPECT_FALSE(constant(r));
    expect_messages({});
}

// ---------------------------------------------------------------------------
// MASKL and MASKR.

TEST_F(BitFold, MasksInTheResultKind)
{
    struct Row {
        const char *name;
        // This kind sets the number of bits in the mask and the range of i. The kind of the
        // argument plays no part.
        uint32_t result;
        int64_t i, expected;
    };
    // MASKL sets bits from the top and MASKR from the bottom: 3 gives 0xE0000000, -536870912, in
    // INTEGER(4) and 7 on the right. Both ends are legal, 0 for no bits and the full width for -1.
    // At 64 the usual way to build a mask, 1 shifted by the count minus 1, is undefined in C++, so
    // those rows matter.
    const Row rows[] = {
        {"MASKL", CD_INTEGER4, 3, -536870912}, {"MASKR", CD_INTEGER1, 3, 7},
        {"MASKR", CD_INTEGER4, 32, -1},        {"MASKL", CD_INTEGER4, 0, 0},
        {"MASKR", CD_INTEGER1, 8, -1},         {"MASKL", CD_INTEGER1, 8, -1},
        {"MASKL", CD_INTEGER1, 1, -128},       {"MASKR", CD_INTEGER2, 0, 0},
        {"MASKL", CD_INTEGER2, 16, -1},        {"MASKR", CD_INTEGER2, 15, 32767},
        {"MASKL", CD_INTEGER8, 64, -1},        {"MASKL", CD_INTEGER8, 1, INT64_MIN},
        {"MASKR", CD_INTEGER8, 64, -1},        {"MASKR", CD_INTEGER8, 63, INT64_MAX},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(std::string(row.name) + " " + std::to_string(row.i) + " " + std::to_string(row.result));
        Inode r = ref(row.name, {int_scalar(CD_INTEGER4, row.i)}, row.result);
        ASSERT_EQ(evaluate_masklr(r, std::string(row.name) == "MASKL" ? maskl_function : maskr_function), 1);
        ASSERT_TRUE(constant(r));
        EXPECT_EQ(get_iscalar(r), row.expected);
    }
    Inode r = ref("MASKL", {int_array<int64_t>(CD_INTEGER8, {0, 2, 16})}, CD_INTEGER2, mkvshape(3));
    ASSERT_EQ(evaluate_masklr(r, maskl_function), 1);
    // The counts are INTEGER(8) but the masks have 16 bits: two from the top are 0xC000, or
    // -16384.
    EXPECT_EQ(values(r, 3), (std::vector<int64_t>{0, -16384, -1}));
    r = ref("MASKR", {empty_array(CD_INTEGER4)}, CD_INTEGER4, mkshape(Shape_record{1, {0}}));
    ASSERT_EQ(evaluate_masklr(r, maskr_function), 1);
    EXPECT_TRUE(constant(r));
    EXPECT_FALSE(value_exists(r));
    r = ref("MASKR", {variable(CD_INTEGER4)}, CD_INTEGER4);
    // An unknown count is not an error; the reference stays as it is.
    ASSERT_EQ(evaluate_masklr(r, maskr_function), 1);
    EXPECT_FALSE(constant(r));
    expect_messages({});
}

TEST_F(BitFold, MaskCountsOutsideTheResultKindAreRefused)
{
    struct Row {
        const char *name;
        uint32_t result;
        Inode i;
        Expect message;
    };
    // 9 is a small INTEGER(4) value but too many bits for an INTEGER(1) result. In {64, 65, 99}
    // the first is the full width and passes, and the report stops at element 2 although 99 is out
    // of range too.
    const Row rows[] = {
        {"MASKL", CD_INTEGER4, int_scalar(CD_INTEGER4, 33),
         {3933, 3, "I argument (33) to intrinsic MASKL out of range (0:32)"}},
        {"MASKR", CD_INTEGER1, int_scalar(CD_INTEGER4, 9),
         {3933, 3, "I argument (9) to intrinsic MASKR out of range (0:8)"}},
        {"MASKR", CD_INTEGER8, int_scalar(CD_INTEGER8, -1),
         {3933, 3, "I argument (-1) to intrinsic MASKR out of range (0:64)"}},
        {"MASKL", CD_INTEGER8, int_array<int32_t>(CD_INTEGER4, {64, 65, 99}),
         {3939, 3, "Element 2 of I array (65) to intrinsic MASKL out of range (0:64)"}},
    };
    for (const Row &row : rows) {
        seen().clear();
        // A mask is elemental in its one argument, so the result takes the shape of I.
        Inode r = ref(row.name, {row.i}, row.result, tree_node(row.i)->shape);
        EXPECT_EQ(evaluate_masklr(r, std::string(row.name) == "MASKL" ? maskl_function : maskr_function), 0);
        EXPECT_FALSE(constant(r));
        EXPECT_FALSE(value_exists(r));
        expect_messages({row.message});
    }
}

// ---------------------------------------------------------------------------
// The count kernels (their folders match I again and are tested with the
// matcher).

TEST_F(BitFold, CountKernels)
{
    struct Row {
        // The bits are already zero-extended from the kind, so a negative INTEGER(1) would arrive
        // here as 0x80 to 0xFF. b is the width of that kind in bits.
        uint64_t v;
        int32_t b;
        int64_t popcnt, poppar, leadz, trailz;
    };
    // 8 in 32 bits has just bit 3 set: 28 zeros above it and 3 below. The value 1 in 8 bits has 7
    // leading zeros and would have 63 in 64, which is why the width is an argument. For 0 there is
    // no set bit to find, and both zero counts return the width.
    const Row rows[] = {
        {0xFF, 8, 8, 0, 0, 0},      {1, 8, 1, 1, 7, 0},
        {0, 16, 0, 0, 16, 16},      {8, 32, 1, 1, 28, 3},
        {0, 64, 0, 0, 64, 64},      {~uint64_t(0), 64, 64, 0, 0, 0},
        {uint64_t(1) << 63, 64, 1, 1, 0, 63}, {0x7FFF, 16, 15, 1, 1, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.v);
        EXPECT_EQ(popcnt_function(row.v), row.popcnt);
        EXPECT_EQ(poppar_function(row.v), row.poppar);
        EXPECT_EQ(leadz_function(row.v, row.b), row.leadz);
        EXPECT_EQ(trailz_function(row.v, row.b), row.trailz);
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// Through the matcher: the special descriptor types the reference and fills
// arg[], then the folder runs, as the dispatcher's case does.

TEST_F(BitFold, FoldsAfterTheSpecialGenericMatch)
{
    using intrinsic_reference::reference;
    using Fold_call = int32_t (*)(Inode, Symbol *);
    struct Row {
        const char *text;
        const char *name;
        const Special_descriptor *descriptor;
        // An actual with a keyword is written as a pair of name and node, one without it as the
        // node alone.
        std::vector<intrinsic_reference::Actual> actuals;
        Fold_call fold;
        int32_t result;
        uint32_t cdtype;
        int64_t value;
        std::vector<int> messages;
    };
    // Here nothing is typed by hand: the matcher chooses the result type and the argument slots
    // from the descriptor. A descriptor is shared by related names, as special_iand is by IOR and
    // IAND, so the row also has to carry the name and the kernel. KIND=1 gives MASKR an 8-bit
    // result, which makes 8 the last legal count and 9 a refusal.
    const Row rows[] = {
        {"IOR(0_8, Z'80000000')", "IOR", &special_iand,
         {int_scalar(CD_INTEGER8, 0), boz_scalar(CD_INTEGER4, INT32_MIN, "Z80000000")},
         [](Inode r, Symbol *s) { return evaluate_bit2fun(r, s, ior_function); }, 1, CD_INTEGER8, 2147483648, {4803}},
        {"IAND(Z'1FF', 1_1)", "IAND", &special_iand,
         {boz_scalar(CD_INTEGER4, 0x1FF, "Z1FF"), int_scalar(CD_INTEGER1, 1)},
         [](Inode r, Symbol *s) { return evaluate_bit2fun(r, s, iand_function); }, 1, CD_INTEGER1, 1, {4803, 4801}},
        {"DSHIFTL(Z'80000000', 0_8, 0)", "DSHIFTL", &special_dshift,
         {boz_scalar(CD_INTEGER4, INT32_MIN, "Z80000000"), int_scalar(CD_INTEGER8, 0), int_scalar(CD_INTEGER4, 0)},
         [](Inode r, Symbol *s) { return evaluate_dshift(r, s, dshiftl_function); }, 1, CD_INTEGER8, 2147483648, {}},
        {"ISHFT(1_1, SHIFT=7_8)", "ISHFT", &special_ishft,
         {int_scalar(CD_INTEGER1, 1), {"SHIFT", int_scalar(CD_INTEGER8, 7)}},
         [](Inode r, Symbol *) { return evaluate_shift_function(r, "ISHFT", 1, ishft); }, 1, CD_INTEGER1, -128, {}},
        {"ISHFTC(-64_1, 1, SIZE=7)", "ISHFTC", &special_ishftc,
         {int_scalar(CD_INTEGER1, -64), int_scalar(CD_INTEGER4, 1), {"SIZE", int_scalar(CD_INTEGER4, 7)}},
         [](Inode r, Symbol *) { return evaluate_ishftc(r); }, 1, CD_INTEGER1, -127, {}},
        {"ISHFTC(7, 3)", "ISHFTC", &special_ishftc, {int_scalar(CD_INTEGER4, 7), int_scalar(CD_INTEGER4, 3)},
         [](Inode r, Symbol *) { return evaluate_ishftc(r); }, 1, CD_INTEGER4, 56, {}},
        {"IBSET(0_1, POS=7)", "IBSET", &special_ibclr, {int_scalar(CD_INTEGER1, 0), {"POS", int_scalar(CD_INTEGER4, 7)}},
         [](Inode r, Symbol *) { return evaluate_ibclrset(r, ibset_function); }, 1, CD_INTEGER1, -128, {}},
        {"MASKR(8, KIND=1)", "MASKR", &special_maskl, {int_scalar(CD_INTEGER4, 8), {"KIND", int_scalar(CD_INTEGER4, 1)}},
         [](Inode r, Symbol *) { return evaluate_masklr(r, maskr_function); }, 1, CD_INTEGER1, -1, {}},
        {"MASKR(9, KIND=1)", "MASKR", &special_maskl, {int_scalar(CD_INTEGER4, 9), {"KIND", int_scalar(CD_INTEGER4, 1)}},
         [](Inode r, Symbol *) { return evaluate_masklr(r, maskr_function); }, 0, CD_INTEGER1, 0, {3933}},
        {"BGE(-1_1, 255)", "BGE", &special_bge, {int_scalar(CD_INTEGER1, -1), int_scalar(CD_INTEGER4, 255)},
         [](Inode r, Symbol *) {
             // This evaluator takes the operator and reports no status, so the wrapper supplies
             // the success value that the table expects.
             evaluate_bit_comparison(r, N_GE);
             return int32_t(1);
         },
         1, CD_LOGICAL4, 1, {}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.text);
        // The sink fills seen() as well, but this test compares numbers only and so clears and
        // reads the driver's list.
        fold_driver::messages().clear();
        Symbol *s = intrinsic_reference::intrinsic(row.name);
        Inode r = reference(s, {});
        for (const intrinsic_reference::Actual &a : row.actuals) {
            Inode v = intrinsic_reference::with_kind(a.value);
            // The reference is created without arguments and they are appended one by one, because
            // a keyword needs its own node around the value. A null keyword marks a positional
            // argument.
            PT_appsub(r, a.keyword ? intrinsic_reference::keyword_argument(a.keyword, v) : v);
        }
        // The match must come right before the fold and succeed, since it fills the arg[] that the
        // evaluator reads. A failure ends the test here, before stale slots could be used.
        ASSERT_EQ(check_special_generic(s, r, 1, *row.descriptor), 1) << fold_driver::describe(fold_driver::messages());
        EXPECT_EQ(row.fold(r, s), row.result);
        EXPECT_EQ(fold_driver::numbers(), row.messages);
        // The type is checked for the refused MASKR row as well: the matcher has set it, and the
        // refusal takes away the constant flag but not the type.
        EXPECT_EQ(tree_node(r)->cdtype, row.cdtype);
        // Success and constant coincide here because every row has constant arguments; with a
        // variable, an evaluator can return 1 without folding.
        EXPECT_EQ(constant(r), row.result == 1);
        if (row.result == 1) {
            EXPECT_EQ(get_iscalar(r), row.value);
        }
    }
}
