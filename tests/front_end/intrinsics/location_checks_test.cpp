// MAXLOC, MINLOC and FINDLOC after their match: the choice of descriptor,
// the common argument layout, the notes on KIND, BACK, CHARACTER, DIM and
// VALUE, the shortcuts that need no element of ARRAY, and the folds on
// ranks 1 to 3 with the result kind checked on every path.  The matched
// arguments are set here as the matcher leaves them, and the reference is
// typed as it types it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "constant_fold_driver.h"
#include "intrinsic_fixture.h"
#include "intrinsic_reference.h"
#include "core/settings.h"
#include "intrinsics/arg_checks.h"
#include "intrinsics/location_checks.h"
#include "symbols/symbols.h"

namespace {

using namespace fold_driver;
using namespace intrinsic_reference;

using intrinsic_fixture::notes;
using intrinsic_fixture::shape_of;
using intrinsic_fixture::written;

using Notes = std::vector<std::pair<int, int>>;

// Tests the node's flag and not for a value buffer. The two can differ: a result with no elements
// is constant although value_exists gives 0 for it.
bool constant(Inode n)
{
    return (tree_node(n)->flags & NODE_FLAG_CONSTANT) != 0;
}

// The matched arguments in the common layout: a 0 node is absent.
void slots(std::initializer_list<Inode> nodes)
{
    // Six is the longest layout, FINDLOC's. Clearing the flags first keeps a short list from
    // inheriting DIM, MASK or BACK from the call before. The old numbers stay in arg, so a slot
    // means something only when its arg_present is set.
    for (int k = 0; k < 6; ++k) arg_present[k] = 0;
    int i = 0;
    // Position decides the meaning, so a skipped argument needs its 0. With MAXLOC, {a, 0, m} puts
    // m in slot 2 as MASK and leaves slot 1, DIM, absent; {a, m} would pass m as DIM.
    for (Inode n : nodes) {
        arg[i] = int32_t(n);
        arg_present[i] = n != 0;
        ++i;
    }
}

// The reference typed as the matcher types it: INTEGER of the cdtype, of
// the shape.
Inode typed(Inode ref, uint32_t cdtype, Shapeptr shape)
{
    // Shape 0 stands for a scalar result and gives rank 0. The cdtype set here fixes the width of
    // the folded result: tests that pass CD_INTEGER2 without a KIND slot still read back 16-bit
    // elements.
    SET_TYPE_INFO(ref, cdtype, DT_INTEGER, uint32_t(find_kind(cdtype)), 0,
                  shape == 0 ? 0 : uint32_t(rank_from_shape(shape)));
    tree_node(ref)->shape = shape;
    return ref;
}

// Reads the folded elements as T, which must have the width of the reference's cdtype: int16_t for
// CD_INTEGER2, int64_t for CD_INTEGER8. An unfolded reference gives the single value -999, which
// no position can equal since positions are 0 or more, so a comparison fails instead of reading a
// value that is not there. Scalar results are read with get_iscalar instead.
template <class T> std::vector<int64_t> result_of(Inode ref)
{
    const int64_t n = nelts_from_shape(tree_node(ref)->shape);
    if (!constant(ref)) return {-999};  // not folded
    std::vector<int64_t> out;
    // Widening to int64_t lets the expected vectors have one type whatever the result kind.
    for (T v : elements<T>(ref, n)) out.push_back(v);
    return out;
}

Inode logical_scalar(bool v)
{
    return int_scalar(CD_LOGICAL4, v ? 1 : 0);
}

// Elements are LOGICAL(4) given as 1 or 0, in column order. Without a shape the result is a
// rank-one array as long as v.
Inode logicals(std::vector<int32_t> v, Shapeptr shape = 0)
{
    return array<int32_t>(CD_LOGICAL4, v, shape);
}

// The values are in array element order, first subscript fastest. In ints({1, 2, 3, 4, 5, 6},
// shape_of({2, 3})) the 3 is element (1, 2), not (1, 3). Without a shape the array has rank one.
Inode ints(std::vector<int32_t> v, Shapeptr shape = 0)
{
    return array<int32_t>(CD_INTEGER4, v, shape);
}

// Fixture for calls that start after the match. loc prepares both things the functions under test
// read, the typed reference and the matched slots, and the inherited message record lets a test
// compare the notes in order.
class Location : public intrinsic_fixture::Fold_written {
protected:
    void SetUp() override
    {
        // The base set-up comes first, so that the three intrinsic symbols are looked up in the
        // state it prepares for this test.
        Fold_written::SetUp();
        maxloc = intrinsic("MAXLOC");
        minloc = intrinsic("MINLOC");
        findloc = intrinsic("FINDLOC");
    }
    Symbol *maxloc = nullptr, *minloc = nullptr, *findloc = nullptr;

    // MAXLOC or MINLOC with the arguments in the common layout (ARRAY,
    // DIM, MASK, KIND, BACK), the reference typed with the result.
    Inode loc(Symbol *s, uint32_t cdtype, Shapeptr result, std::initializer_list<Inode> args,
              bool analysed_once = false)
    {
        // The actual list stays empty on purpose: the functions called after the match take the
        // arguments from arg and arg_present. The slots are global, so a second loc call replaces
        // those of the first, and a reference must be evaluated before the next one is made.
        Inode ref = typed(reference(s, {}, N_FUNCTION_REFERENCE, analysed_once), cdtype, result);
        slots(args);
        return ref;
    }
};

// ---------------------------------------------------------------------------
// Descriptor choice and layout.

// A reference with fresh actual nodes: a node hangs in one argument list
// only.
struct Choice {
    // One row of a descriptor test: a label for failures, a maker of the actuals and the expected
    // answer, 1 for the descriptor with DIM and 0 for the one without. The maker runs when the row
    // is used, so its nodes are new for the reference they go into.
    const char *what;
    std::function<std::vector<Actual>()> actuals;
    int32_t with_dim;
};

// Builds an untyped reference with its real argument list, the name leaf first and then the
// actuals in order. Unlike loc it sets neither type nor slots, because the descriptor choice and
// the whole check start from the list itself.
Inode reference_of(Symbol *s, const std::vector<Actual> &actuals)
{
    Inode ref = PT_create(N_FUNCTION_REFERENCE, 0);
    PT_appsub(ref, name_leaf(s));
    for (const Actual &a : actuals) {
        Inode v = with_kind(a.value);
        // A null keyword marks a positional actual, which is appended as it is; the others are
        // wrapped in a keyword node.
        PT_appsub(ref, a.keyword ? keyword_argument(a.keyword, v) : v);
    }
    return ref;
}

// A and L share the shape (2, 3), so L conforms as a MASK for A. Both are variables without
// values: where they are used, the outcome can rest only on types, shapes and the other arguments.
// Each call makes a new node.
Inode A() { return variable(CD_INTEGER4, shape_of({2, 3})); }
Inode L() { return variable(CD_LOGICAL4, shape_of({2, 3})); }
Inode I(int64_t v) { return int_scalar(CD_INTEGER4, v); }

// A DIM keyword selects the form with DIM wherever it stands. Without one, the type of a
// positional second argument decides: INTEGER is DIM, LOGICAL is MASK. A REAL there gives 0, and
// the match is then left to refuse it, as the row MAXLOC(A, 1.5) of MatchedTypedAndFolded shows.
TEST_F(Location, MaxlocDescriptorChoice)
{
    const Choice rows[] = {
        {"MAXLOC()", [] { return std::vector<Actual>{}; }, 0},
        {"MAXLOC(A)", [] { return std::vector<Actual>{A()}; }, 0},
        {"MAXLOC(ARRAY=A)", [] { return std::vector<Actual>{{"ARRAY", A()}}; }, 0},
        {"MAXLOC(A, L)", [] { return std::vector<Actual>{A(), L()}; }, 0},
        {"MAXLOC(A, MASK=L)", [] { return std::vector<Actual>{A(), {"MASK", L()}}; }, 0},
        {"MAXLOC(A, 1)", [] { return std::vector<Actual>{A(), I(1)}; }, 1},
        {"MAXLOC(A, DIM=1)", [] { return std::vector<Actual>{A(), {"DIM", I(1)}}; }, 1},
        {"MAXLOC(DIM=1, ARRAY=A)", [] { return std::vector<Actual>{{"DIM", I(1)}, {"ARRAY", A()}}; }, 1},
        {"MAXLOC(A, KIND=8)", [] { return std::vector<Actual>{A(), {"KIND", I(8)}}; }, 0},
        {"MAXLOC(A, 1.5)", [] { return std::vector<Actual>{A(), real_scalar(1.5f)}; }, 0},
        {"MAXLOC(A, L, KIND=8)", [] { return std::vector<Actual>{A(), L(), {"KIND", I(8)}}; }, 0},
        {"MAXLOC(A, 1, L)", [] { return std::vector<Actual>{A(), I(1), L()}; }, 1},
        // Three arguments, the second not LOGICAL: the descriptor with an
        // optional DIM, which matches without one.
        {"MAXLOC(A, MASK=L, BACK=.TRUE.)",
         [] { return std::vector<Actual>{A(), {"MASK", L()}, {"BACK", logical_scalar(true)}}; }, 1},
    };
    // Only the choice is tested here; the references are not matched, so even MAXLOC() without
    // arguments has an answer, 0.
    for (const Choice &r : rows)
        EXPECT_EQ(maxminloc_takes_dim(reference_of(maxloc, r.actuals())), r.with_dim) << r.what;
}

// VALUE takes the second place, so the argument that decides is one further on than in MAXLOC. A
// third positional INTEGER gives 1 and a LOGICAL gives 0. Here three arguments with MASK by
// keyword and no DIM give 0, where the corresponding MAXLOC row gives 1.
TEST_F(Location, FindlocDescriptorChoice)
{
    const Choice rows[] = {
        {"FINDLOC(A, 3)", [] { return std::vector<Actual>{A(), I(3)}; }, 0},
        {"FINDLOC(A, 3, 1)", [] { return std::vector<Actual>{A(), I(3), I(1)}; }, 1},
        {"FINDLOC(A, 3, L)", [] { return std::vector<Actual>{A(), I(3), L()}; }, 0},
        {"FINDLOC(A, 3, DIM=1)", [] { return std::vector<Actual>{A(), I(3), {"DIM", I(1)}}; }, 1},
        {"FINDLOC(ARRAY=A, VALUE=3, DIM=2)",
         [] { return std::vector<Actual>{{"ARRAY", A()}, {"VALUE", I(3)}, {"DIM", I(2)}}; }, 1},
        {"FINDLOC(A, 3, KIND=8)", [] { return std::vector<Actual>{A(), I(3), {"KIND", I(8)}}; }, 0},
        {"FINDLOC(A, 3, MASK=L, DIM=1)",
         [] { return std::vector<Actual>{A(), I(3), {"MASK", L()}, {"DIM", I(1)}}; }, 1},
        {"FINDLOC(A, VALUE=3, MASK=L)", [] { return std::vector<Actual>{A(), {"VALUE", I(3)}, {"MASK", L()}}; }, 0},
        {"FINDLOC(A, 3, 1.5)", [] { return std::vector<Actual>{A(), I(3), real_scalar(1.5f)}; }, 0},
        {"FINDLOC(A, 3)", [] { return std::vector<Actual>{A(), I(3)}; }, 0},
    };
    for (const Choice &r : rows)
        EXPECT_EQ(findloc_takes_dim(reference_of(findloc, r.actuals())), r.with_dim) << r.what;
}

TEST_F(Location, MatchWithoutDimMovesTheLaterEntriesUp)
{
    // MAXLOC's match without DIM: ARRAY, MASK, KIND, BACK in 0 to 3.
    for (int i = 0; i < 4; ++i) {
        // The numbers 100 to 103 tag the old slots, so the checks below can tell where an entry
        // came from. Slot 2, KIND before the move, is the one left absent.
        arg[i] = 100 + i;
        arg_present[i] = i != 2;
    }
    arg_present[4] = 1;
    // The entries move up by one in place, so the last must go first: 3 to 4, 2 to 3, 1 to 2.
    // Starting at the low end would copy MASK's 101 over KIND and BACK before they were read. The
    // flags must move with the values: slot 3 was present as BACK and has to become absent as
    // KIND.
    make_room_for_dim(LOC_DIM, LOC_BACK);
    EXPECT_EQ(arg[LOC_ARRAY], 100);
    EXPECT_EQ(arg_present[LOC_DIM], 0);
    EXPECT_EQ(arg[LOC_MASK], 101);
    EXPECT_EQ(arg_present[LOC_KIND], 0);  // KIND absent moves as absent
    EXPECT_EQ(arg[LOC_BACK], 103);
    EXPECT_EQ(arg_present[LOC_BACK], 1);
}

// ---------------------------------------------------------------------------
// MAXLOC and MINLOC folds.

TEST_F(Location, RankOneFolds)
{
    // The maximum 7 stands at 2 and 3. Without BACK the first wins, so the result is 2; the next
    // call adds BACK and gets 3.
    Inode r = loc(maxloc, CD_INTEGER4, mkvshape(1), {ints({3, 7, 7})});
    EXPECT_EQ(maxminloc_after_match(maxloc, r, 1), 1);
    EXPECT_TRUE(constant(r));
    EXPECT_EQ(result_of<int32_t>(r), (std::vector<int64_t>{2}));
    // The three zeros hold the places of DIM, MASK and KIND so that the LOGICAL lands in slot 4,
    // BACK.
    r = loc(maxloc, CD_INTEGER4, mkvshape(1), {ints({3, 7, 7}), 0, 0, 0, logical_scalar(true)});
    EXPECT_EQ(maxminloc_after_match(maxloc, r, 1), 1);
    EXPECT_EQ(result_of<int32_t>(r), (std::vector<int64_t>{3}));
    r = loc(minloc, CD_INTEGER4, mkvshape(1), {ints({5, 1, 1, 4})});
    EXPECT_EQ(maxminloc_after_match(minloc, r, 1), 1);
    EXPECT_EQ(result_of<int32_t>(r), (std::vector<int64_t>{2}));
    // An array MASK; a scalar MASK that is true is as none.
    r = loc(maxloc, CD_INTEGER4, mkvshape(1), {ints({1, 5, 2}), 0, logicals({1, 0, 1})});
    // The mask removes the 5 and leaves 1 and 2. The answer is 3, the position in the whole array,
    // not 2, the position among the selected elements.
    EXPECT_EQ(maxminloc_after_match(maxloc, r, 1), 1);
    EXPECT_EQ(result_of<int32_t>(r), (std::vector<int64_t>{3}));
    r = loc(maxloc, CD_INTEGER4, mkvshape(1), {ints({1, 5, 2}), 0, logical_scalar(true)});
    EXPECT_EQ(maxminloc_after_match(maxloc, r, 1), 1);
    EXPECT_EQ(result_of<int32_t>(r), (std::vector<int64_t>{2}));
    // DIM with a rank-one ARRAY: a scalar.
    r = loc(maxloc, CD_INTEGER8, 0, {ints({3, 7, 7}), int_scalar(CD_INTEGER4, 1)});
    // A rank-one ARRAY loses its only dimension to DIM, so the reference has shape 0 and its value
    // is read as a scalar, not through result_of.
    EXPECT_EQ(maxminloc_after_match(maxloc, r, 1), 1);
    EXPECT_TRUE(constant(r));
    EXPECT_EQ(get_iscalar(r), 2);
    // Half and double-double elements at their own widths.
    r = loc(maxloc, CD_INTEGER4, mkvshape(1), {array<uint16_t>(CD_HREAL, {0x8000, 0x3C00, 0x4000, 0x0000})});
    // The elements must be compared as halves and not as their bit patterns: taken as unsigned
    // integers 0x8000 would be the largest, but its sign bit makes it a negative zero. 0x4000,
    // which is 2.0, wins at position 3.
    EXPECT_EQ(maxminloc_after_match(maxloc, r, 1), 1);
    EXPECT_EQ(result_of<int32_t>(r), (std::vector<int64_t>{3}));
    r = loc(minloc, CD_INTEGER4, mkvshape(1),
            {array<DDReal>(CD_DDREAL, {{1.0, 1e-20}, {1.0, -1e-20}, {2.0, 0.0}})});
    // The first two elements have equal high parts, so the low parts decide: -1e-20 is below 1e-20
    // and position 2 is the minimum. A comparison of the high parts alone would stop at 1.
    EXPECT_EQ(maxminloc_after_match(minloc, r, 1), 1);
    EXPECT_EQ(result_of<int32_t>(r), (std::vector<int64_t>{2}));
    // CHARACTER elements compare as strings.
    const std::string t = "abb ab";
    // Six characters in elements of length 2 make "ab", "b " and "ab", so the largest string is
    // the second.
    Inode c = array<char>(CD_CHARACTER, std::vector<char>(t.begin(), t.end()), mkvshape(3), 2);
    r = loc(maxloc, CD_INTEGER4, mkvshape(1), {c});
    EXPECT_EQ(maxminloc_after_match(maxloc, r, 1), 1);
    EXPECT_EQ(result_of<int32_t>(r), (std::vector<int64_t>{2}));
}

TEST_F(Location, SubscriptsOfRanksTwoAndThree)
{
    // The largest of a (2, 3) array is element (2, 3).
    Inode r = loc(maxloc, CD_INTEGER4, mkvshape(2), {ints({1, 2, 3, 4, 5, 6}, shape_of({2, 3}))});
    // The maximum 6 is at offset 5, counted from 0. In a (2, 3) array 5 = 1 + 2 * 2, which gives
    // the subscripts (2, 3) after adding 1 to each.
    EXPECT_EQ(maxminloc_after_match(maxloc, r, 1), 1);
    EXPECT_EQ(result_of<int32_t>(r), (std::vector<int64_t>{2, 3}));
    // A (2, 3, 4) array whose smallest element is (1, 3, 2), lower bounds
    // aside; the mask drops element (2, 3, 4).
    std::vector<int32_t> v(24, 50);
    // The offset of a zero-based (i, j, k) in a (2, 3, 4) array is i + 2 * j + 6 * k. Here it is 0
    // + 4 + 6 = 10, element (1, 3, 2).
    v[0 + 2 * 2 + 6 * 1] = -5;
    // Offset 1 + 4 + 18 = 23 is the last element, and its -9 is below the -5. If the mask were
    // ignored the answer would be (2, 3, 4), so the expected (1, 3, 2) also proves that the mask
    // is applied.
    v[1 + 2 * 2 + 6 * 3] = -9;
    std::vector<int32_t> m(24, 1);
    m[1 + 2 * 2 + 6 * 3] = 0;
    r = loc(minloc, CD_INTEGER2, mkvshape(3),
            {ints(v, shape_of({2, 3, 4})), 0, logicals(m, shape_of({2, 3, 4}))});
    EXPECT_EQ(maxminloc_after_match(minloc, r, 1), 1);
    // The reference was typed INTEGER(2), so the subscripts are stored and read as 16-bit values.
    EXPECT_EQ(result_of<int16_t>(r), (std::vector<int64_t>{1, 3, 2}));
    // No element selected: subscripts 0.
    r = loc(minloc, CD_INTEGER4, mkvshape(3),
            {ints(v, shape_of({2, 3, 4})), 0, logicals(std::vector<int32_t>(24, 0), shape_of({2, 3, 4}))});
    EXPECT_EQ(maxminloc_after_match(minloc, r, 1), 1);
    EXPECT_EQ(result_of<int32_t>(r), (std::vector<int64_t>{0, 0, 0}));
}

TEST_F(Location, AlongEachDim)
{
    // A(2, 3) = [[1, 9, 2], [8, 3, 7]] by rows, held by columns.
    Inode a = ints({1, 8, 9, 3, 2, 7}, shape_of({2, 3}));
    // The result has one position for each column: (1, 8) gives 2, (9, 3) gives 1 and (2, 7) gives
    // 2.
    Inode r = loc(maxloc, CD_INTEGER4, mkvshape(3), {a, int_scalar(CD_INTEGER4, 1)});
    EXPECT_EQ(maxminloc_after_match(maxloc, r, 1), 1);
    EXPECT_EQ(result_of<int32_t>(r), (std::vector<int64_t>{2, 1, 2}));
    // Along DIM 2 there is one position for each row: 1, 9, 2 has its maximum at 2, and 8, 3, 7 at
    // 1.
    r = loc(maxloc, CD_INTEGER4, mkvshape(2), {a, int_scalar(CD_INTEGER4, 2)});
    EXPECT_EQ(maxminloc_after_match(maxloc, r, 1), 1);
    EXPECT_EQ(result_of<int32_t>(r), (std::vector<int64_t>{2, 1}));
    // With a mask along DIM 2: row 1 keeps 1 and 2, row 2 nothing.
    r = loc(minloc, CD_INTEGER4, mkvshape(2),
            {a, int_scalar(CD_INTEGER4, 2), logicals({1, 0, 0, 0, 1, 0}, shape_of({2, 3}))});
    // The mask is in column order too: its ones at offsets 0 and 4 are elements (1, 1) and (1, 3).
    // Row 2 has nothing selected and gets 0, while row 1 still gets a real position, so the zero
    // is set separately for each section.
    EXPECT_EQ(maxminloc_after_match(minloc, r, 1), 1);
    EXPECT_EQ(result_of<int32_t>(r), (std::vector<int64_t>{1, 0}));
    // B(i, j, k) is largest along j at j = mod(i + k, 3) + 1 (from 0).
    std::vector<int32_t> b(24);
    // The marked elements are 100 or more and the others at most 1 + 2 + 3 = 6, so a line along j
    // has exactly one maximum and the expected position does not depend on how ties are broken.
    for (int k = 0; k < 4; ++k)
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 2; ++i) b[i + 2 * j + 6 * k] = j == (i + k) % 3 ? 100 + i + k : i + j + k;
    for (int dim : {1, 2, 3}) {
        // The result shape is (2, 3, 4) with the extent of DIM taken out.
        const Shapeptr result = dim == 1 ? shape_of({3, 4}) : dim == 2 ? shape_of({2, 4}) : shape_of({2, 3});
        r = loc(maxloc, CD_INTEGER4, result, {ints(b, shape_of({2, 3, 4})), int_scalar(CD_INTEGER4, dim)});
        ASSERT_EQ(maxminloc_after_match(maxloc, r, 1), 1);
        std::vector<int64_t> got = result_of<int32_t>(r);
        if (dim == 2) {
            std::vector<int64_t> want;
            // The result keeps array element order over the remaining dimensions, so i runs inside
            // k. For k = 1 the two positions are 2 and 3.
            for (int k = 0; k < 4; ++k)
                for (int i = 0; i < 2; ++i) want.push_back((i + k) % 3 + 1);
            EXPECT_EQ(got, want);
        }
        // The sizes are 12, 8 and 6 for DIM 1, 2 and 3. An unfolded reference would give one
        // element, -999, and fail here as well.
        EXPECT_EQ(got.size(), size_t(nelts_from_shape(result))) << dim;
    }
    // Along DIM 1: (j, k) has its maximum at i = 2 unless j = mod(k, 3)
    // (then i = 1) or j = mod(1 + k, 3) (then i = 2).
    r = loc(maxloc, CD_INTEGER4, shape_of({3, 4}), {ints(b, shape_of({2, 3, 4})), int_scalar(CD_INTEGER4, 1)});
    // Where neither i is marked, the plain values i + j + k decide, and they grow with i. For j =
    // 2 and k = 0 they are 2 and 3, so the position is 2.
    ASSERT_EQ(maxminloc_after_match(maxloc, r, 1), 1);
    std::vector<int64_t> got = result_of<int32_t>(r);
    for (int k = 0; k < 4; ++k)
        for (int j = 0; j < 3; ++j) EXPECT_EQ(got[size_t(j + 3 * k)], j == k % 3 ? 1 : 2) << j << " " << k;
}

TEST_F(Location, ShortcutsNeedNoValueOfArray)
{
    // MASK = .FALSE.: zeros on every result form; A is not constant.
    Inode a = variable(CD_REAL8, shape_of({2, 3}));
    Inode r = loc(maxloc, CD_INTEGER4, mkvshape(2), {a, 0, logical_scalar(false)});
    // The final flag is 0 here and the fold still happens: a false scalar MASK settles the answer
    // without the elements, so this shortcut does not wait for the final evaluation.
    EXPECT_EQ(maxminloc_after_match(maxloc, r, 0), 1);
    EXPECT_TRUE(constant(r));
    EXPECT_EQ(result_of<int32_t>(r), (std::vector<int64_t>{0, 0}));
    r = loc(maxloc, CD_INTEGER4, mkvshape(3), {a, int_scalar(CD_INTEGER4, 1), logical_scalar(false)});
    EXPECT_EQ(maxminloc_after_match(maxloc, r, 1), 1);
    EXPECT_EQ(result_of<int32_t>(r), (std::vector<int64_t>{0, 0, 0}));
    // The same shortcut with a scalar result: rank one and DIM leave shape 0, and the value is a
    // single 0 instead of an array of zeros.
    r = loc(minloc, CD_INTEGER4, 0, {variable(CD_REAL8, mkvshape(5)), int_scalar(CD_INTEGER4, 1), logical_scalar(false)});
    EXPECT_EQ(maxminloc_after_match(minloc, r, 1), 1);
    EXPECT_TRUE(constant(r));
    EXPECT_EQ(get_iscalar(r), 0);
    // No element: zeros; one element and no MASK: ones.
    r = loc(maxloc, CD_INTEGER4, mkvshape(2), {variable(CD_INTEGER4, shape_of({2, 0}))});
    // ARRAY has shape (2, 0) and so no elements, but the result still has one subscript per
    // dimension, two in all, and both are 0.
    EXPECT_EQ(maxminloc_after_match(maxloc, r, 1), 1);
    EXPECT_EQ(result_of<int32_t>(r), (std::vector<int64_t>{0, 0}));
    r = loc(maxloc, CD_INTEGER4, mkvshape(3), {variable(CD_INTEGER4, shape_of({1, 1, 1}))});
    // With a single element the position is (1, 1, 1) whatever the value is, so ARRAY may be a
    // variable.
    EXPECT_EQ(maxminloc_after_match(maxloc, r, 1), 1);
    EXPECT_EQ(result_of<int32_t>(r), (std::vector<int64_t>{1, 1, 1}));
    // One element but an array MASK not known: not folded.
    r = loc(maxloc, CD_INTEGER4, mkvshape(1), {variable(CD_INTEGER4, mkvshape(1)), 0,
                                              variable(CD_LOGICAL4, mkvshape(1))});
    EXPECT_EQ(maxminloc_after_match(maxloc, r, 1), 1);
    // The unknown mask could drop the element, making the answer 0 instead of 1, so neither can be
    // folded.
    EXPECT_FALSE(constant(r));
    // A result larger than a named constant's value may be: not folded.
    r = loc(maxloc, CD_INTEGER4, shape_of({int64_t(1) << 40}),
            {variable(CD_INTEGER4, shape_of({2, int64_t(1) << 40})), int_scalar(CD_INTEGER4, 1),
             logical_scalar(false)});
    // MASK is false and the zeros are known, but the result would have 2**40 elements. The size is
    // a reason not to fold and not an error: the call still returns 1.
    EXPECT_EQ(maxminloc_after_match(maxloc, r, 1), 1);
    EXPECT_FALSE(constant(r));
    // Zero-length strings: all equal, the first (with BACK the last).
    Inode empty_strings = node(N_ARRAY_CONSTRUCTOR, CD_CHARACTER, mkvshape(3), 0);
    // A string of length 0 has no characters to store, so the node carries no value and the answer
    // must come from the length alone. The three zeros put the LOGICAL into BACK's slot.
    r = loc(maxloc, CD_INTEGER4, mkvshape(1), {empty_strings, 0, 0, 0, logical_scalar(true)});
    EXPECT_EQ(maxminloc_after_match(maxloc, r, 1), 1);
    EXPECT_EQ(result_of<int32_t>(r), (std::vector<int64_t>{3}));
    // A result without elements: constant, no buffer.
    r = loc(maxloc, CD_INTEGER4, shape_of({0}), {variable(CD_INTEGER4, shape_of({3, 0})), int_scalar(CD_INTEGER4, 1)});
    EXPECT_EQ(maxminloc_after_match(maxloc, r, 1), 1);
    EXPECT_TRUE(constant(r));
    // DIM=1 on shape (3, 0) leaves shape (0). Whoever reads a constant result has to look at its
    // element count first, since the flag alone does not promise a buffer.
    EXPECT_EQ(value_exists(r), 0);
}

TEST_F(Location, NotFoldedWithoutConstantArguments)
{
    Inode a = ints({1, 8, 9, 3, 2, 7}, shape_of({2, 3}));
    // Extent -1 marks an unknown extent. While DIM is not known, the rank of the result is 1 but
    // its length could be 3 or 2.
    Shape_record unknown{1, {-1}};
    struct Row {
        const char *what;
        Shapeptr result;
        // The list only points to its elements. They live as long as rows because rows is
        // initialised directly with braces; a Row built elsewhere and returned or copied out would
        // be left pointing to dead storage.
        std::initializer_list<Inode> args;
    };
    const Row rows[] = {
        {"DIM not constant", mkshape(unknown), {a, variable(CD_INTEGER4)}},
        {"DIM not constant, MASK false", mkshape(unknown), {a, variable(CD_INTEGER4), 0}},
        {"ARRAY not constant", mkvshape(2), {variable(CD_INTEGER4, shape_of({2, 3}))}},
        {"MASK not constant", mkvshape(2), {a, 0, variable(CD_LOGICAL4, shape_of({2, 3}))}},
        {"scalar MASK not constant", mkvshape(2), {a, 0, variable(CD_LOGICAL4)}},
        {"BACK not constant", mkvshape(2), {a, 0, 0, 0, variable(CD_LOGICAL4)}},
    };
    for (const Row &row : rows) {
        Inode r = loc(maxloc, CD_INTEGER4, row.result, row.args);
        // The reference is valid in these cases, so the call returns 1. Leaving it unfolded is not
        // a failure and must not be reported as one.
        EXPECT_EQ(maxminloc_after_match(maxloc, r, 1), 1) << row.what;
        EXPECT_FALSE(constant(r)) << row.what;
    }
    // Only BACK's note.
    EXPECT_EQ(notes(), (Notes{{4396, MC_EXTENSION_F2008}}));
}

TEST_F(Location, KindOneOverflowsOnEveryResultPath)
{
    // The largest of 200 elements is the 150th.
    std::vector<int32_t> v(200, 0);
    // Offset 149 is position 150, above 127, the largest INTEGER(1). The maximum is placed by hand
    // so that the overflow lies in the position and not in an element value.
    v[149] = 1;
    std::vector<int32_t> w(400, 0);
    w[149] = 1;  // column 1 of a (200, 2) array
    struct Row {
        const char *what;
        Shapeptr result;
        std::initializer_list<Inode> args;
    };
    const Row rows[] = {
        {"subscripts", mkvshape(1), {ints(v)}},
        {"scalar", 0, {ints(v), int_scalar(CD_INTEGER4, 1)}},
        {"along DIM", mkvshape(2), {ints(w, shape_of({200, 2})), int_scalar(CD_INTEGER4, 1)}},
    };
    for (const Row &row : rows) {
        Inode r = loc(maxloc, CD_INTEGER1, row.result, row.args);
        // The flag is set beforehand to show that a failed fold clears it. Otherwise the node
        // would pass for a constant with no valid value behind it.
        tree_node(r)->flags |= NODE_FLAG_CONSTANT;  // left by an earlier evaluation
        slots(row.args);
        // KIND goes straight into its slot, so the rows need to list only ARRAY and DIM. It has to
        // follow slots, which clears the flag of this slot.
        arg[LOC_KIND] = int32_t(int_scalar(CD_INTEGER4, 1));
        arg_present[LOC_KIND] = 1;
        written().clear();
        EXPECT_EQ(maxminloc_after_match(maxloc, r, 1), 0) << row.what;
        EXPECT_FALSE(constant(r)) << row.what;
        // The order counts as well as the set: first the two notes that KIND draws, then the
        // overflow error, found only when the position is stored.
        EXPECT_EQ(notes(), (Notes{{4396, MC_EXTENSION_F2003}, {4405, MC_QUESTIONABLE}, {3936, MC_ERROR}}))
            << row.what;
        // The error is the last message written, so back() is the one that must name the
        // intrinsic.
        EXPECT_NE(written().back().line.find("overflow in intrinsic MAXLOC"), std::string::npos);
    }
    // KIND=2 holds 150; a position of 127 fits KIND=1.
    Inode r = loc(maxloc, CD_INTEGER2, mkvshape(1), {ints(v)});
    // KIND is absent from the slots here, so the width comes from the type of the reference alone:
    // 16 bits hold 150.
    EXPECT_EQ(maxminloc_after_match(maxloc, r, 1), 1);
    EXPECT_EQ(result_of<int16_t>(r), (std::vector<int64_t>{150}));
    v[149] = 0;
    v[126] = 1;
    // 127 is the largest value of a signed byte, so this is the last position that folds in
    // KIND=1.
    r = loc(maxloc, CD_INTEGER1, mkvshape(1), {ints(v)});
    EXPECT_EQ(maxminloc_after_match(maxloc, r, 1), 1);
    EXPECT_EQ(result_of<int8_t>(r), (std::vector<int64_t>{127}));
}

// Shows when the notes come. The three extension notes appear on an evaluation that is not final
// as well as on the final one, 4405 is added only with the final flag, and a reference marked as
// analysed before draws none of them again. The fold is the same in the three cases.
TEST_F(Location, NotesOnKindBackAndCharacter)
{
    const std::string t = "abcd";
    Inode c = array<char>(CD_CHARACTER, std::vector<char>(t.begin(), t.end()), mkvshape(2), 2);
    // BACK is noted for being present, not for its value: .FALSE. draws the note although it
    // leaves the result as it would be without BACK.
    Inode kind = int_scalar(CD_INTEGER4, 2), back = logical_scalar(false);
    struct Row {
        int32_t final_flag;
        bool analysed_once;
        Notes want;
    };
    const Row rows[] = {
        {0, false, {{4396, MC_EXTENSION_F2003}, {4396, MC_EXTENSION_F2008}, {4422, MC_EXTENSION_F2003}}},
        {1,
         false,
         {{4396, MC_EXTENSION_F2003},
          {4396, MC_EXTENSION_F2008},
          {4422, MC_EXTENSION_F2003},
          {4405, MC_QUESTIONABLE}}},
        {1, true, {}},
    };
    for (const Row &row : rows) {
        written().clear();
        Inode r = loc(minloc, CD_INTEGER2, mkvshape(1), {c, 0, 0, kind, back}, row.analysed_once);
        EXPECT_EQ(maxminloc_after_match(minloc, r, row.final_flag), 1);
        EXPECT_EQ(notes(), row.want) << row.final_flag << row.analysed_once;
        // The elements are "ab" and "cd", so the minimum is the first. MINLOC folds constant
        // arguments even with the final flag 0, which FINDLOC does not.
        EXPECT_EQ(result_of<int16_t>(r), (std::vector<int64_t>{1}));
    }
    written().clear();
    Inode r = loc(minloc, CD_INTEGER4, mkvshape(1), {c, 0, 0, int_scalar(CD_INTEGER4, 4)});
    EXPECT_EQ(maxminloc_after_match(minloc, r, 1), 1);
    EXPECT_NE(written()[0].line.find("KIND argument to intrinsic MINLOC"), std::string::npos) << written()[0].line;
}

// ---------------------------------------------------------------------------
// FINDLOC.

class Findloc : public Location {
protected:
    // FINDLOC with ARRAY, VALUE, DIM, MASK, KIND, BACK.
    Inode find(uint32_t cdtype, Shapeptr result, std::initializer_list<Inode> args, bool analysed_once = false)
    {
        // VALUE sits in slot 1, so DIM, MASK, KIND and BACK are each one slot further on than for
        // MAXLOC: BACK is slot 5 here and slot 4 there.
        return loc(findloc, cdtype, result, args, analysed_once);
    }
};

TEST_F(Findloc, FoldsOnEachResultPath)
{
    Inode a = ints({1, 2, 2});
    struct Row {
        const char *what;
        Inode value;
        Inode back;
        int64_t want;
    };
    // In 1, 2, 2 the value 2 is found first at 2 and, with BACK, at 3; 5 is not there and gives 0.
    // The last two rows compare across types: the value counts, not its type, so 2.0 and (2.0,
    // 0.0) equal the INTEGER 2.
    const Row rows[] = {
        {"2", int_scalar(CD_INTEGER4, 2), 0, 2},
        {"2, BACK", int_scalar(CD_INTEGER4, 2), logical_scalar(true), 3},
        {"5", int_scalar(CD_INTEGER4, 5), 0, 0},
        // gfortran folds 0 here: a REAL VALUE equal to an INTEGER element
        // is found.
        {"2.0", real_scalar(2.0f), 0, 2},
        {"(2.0, 0.0)", complex_scalar(2.0f, 0.0f), 0, 2},
    };
    for (const Row &row : rows) {
        // Where the row has no BACK its node is 0, which slots records as absent, so one list
        // serves both cases.
        Inode r = find(CD_INTEGER4, mkvshape(1), {a, row.value, 0, 0, 0, row.back});
        EXPECT_EQ(findloc_after_match(findloc, r, 1), 1) << row.what;
        EXPECT_TRUE(constant(r));
        EXPECT_EQ(result_of<int32_t>(r), (std::vector<int64_t>{row.want})) << row.what;
    }
    // (2, 3) array [[1, 2, 2], [2, 1, 2]] by rows: along each DIM, the
    // subscripts, and the scalar of a rank-one ARRAY.
    Inode b = ints({1, 2, 2, 1, 2, 2}, shape_of({2, 3}));
    Inode two = int_scalar(CD_INTEGER4, 2);
    // The columns are (1, 2), (2, 1) and (2, 2), and the first 2 in them is at 2, 1 and 1.
    Inode r = find(CD_INTEGER4, mkvshape(3), {b, two, int_scalar(CD_INTEGER4, 1)});
    EXPECT_EQ(findloc_after_match(findloc, r, 1), 1);
    EXPECT_EQ(result_of<int32_t>(r), (std::vector<int64_t>{2, 1, 1}));
    // With BACK the last match in each row counts. Both rows end in 2, so both positions are 3.
    r = find(CD_INTEGER4, mkvshape(2), {b, two, int_scalar(CD_INTEGER4, 2), 0, 0, logical_scalar(true)});
    EXPECT_EQ(findloc_after_match(findloc, r, 1), 1);
    EXPECT_EQ(result_of<int32_t>(r), (std::vector<int64_t>{3, 3}));
    // The mask is false at offset 1 only, element (2, 1), which is the first 2. The next one is at
    // offset 2, element (1, 2).
    r = find(CD_INTEGER8, mkvshape(2), {b, two, 0, logicals({1, 0, 1, 1, 1, 1}, shape_of({2, 3}))});
    EXPECT_EQ(findloc_after_match(findloc, r, 1), 1);
    EXPECT_EQ(result_of<int64_t>(r), (std::vector<int64_t>{1, 2}));
    r = find(CD_INTEGER4, 0, {a, two, int_scalar(CD_INTEGER4, 1), 0, 0, logical_scalar(true)});
    EXPECT_EQ(findloc_after_match(findloc, r, 1), 1);
    EXPECT_EQ(get_iscalar(r), 3);
    // LOGICAL and CHARACTER elements.
    r = find(CD_INTEGER4, mkvshape(1), {logicals({0, 1}), logical_scalar(true)});
    EXPECT_EQ(findloc_after_match(findloc, r, 1), 1);
    EXPECT_EQ(result_of<int32_t>(r), (std::vector<int64_t>{2}));
    const std::string t = "ab  cd  ";
    Inode c = array<char>(CD_CHARACTER, std::vector<char>(t.begin(), t.end()), mkvshape(2), 4);
    // VALUE has two characters and the elements four. Strings of different lengths compare as if
    // the shorter were padded with blanks, so "cd" equals "cd  ".
    r = find(CD_INTEGER4, mkvshape(1), {c, text_scalar("cd")});
    EXPECT_EQ(findloc_after_match(findloc, r, 1), 1);
    EXPECT_EQ(result_of<int32_t>(r), (std::vector<int64_t>{2}));
    Inode empty_strings = node(N_ARRAY_CONSTRUCTOR, CD_CHARACTER, mkvshape(3), 0);
    r = find(CD_INTEGER4, mkvshape(1), {empty_strings, text_scalar("")});
    EXPECT_EQ(findloc_after_match(findloc, r, 1), 1);
    EXPECT_EQ(result_of<int32_t>(r), (std::vector<int64_t>{1}));
}

TEST_F(Findloc, HugeIntegerAgainstADoubleDoubleValue)
{
    // HUGE(0_8) is exactly (2.0**63, -1): found, and VALUE is an integer.
    Inode a = array<int64_t>(CD_INTEGER8, {1, INT64_MAX});
    // INT64_MAX is 2**63 - 1, which a double alone cannot hold: it rounds to 2**63. The pair holds
    // it exactly, so the comparison has to use both parts.
    Inode r = find(CD_INTEGER4, mkvshape(1), {a, ddreal_scalar(9223372036854775808.0, -1.0)});
    EXPECT_EQ(findloc_after_match(findloc, r, 1), 1);
    EXPECT_EQ(result_of<int32_t>(r), (std::vector<int64_t>{2}));
    // VALUE is of another type than ARRAY, hence the type note, but it is a whole number that
    // INTEGER(8) can represent, hence no warning about the value.
    EXPECT_EQ(notes(), (Notes{{5372, MC_QUESTIONABLE}}));
    // This VALUE is 2**63, one more than the largest element. Rounding the element to double
    // before comparing would make the two equal; the expected 0 rules that out.
    r = find(CD_INTEGER4, mkvshape(1), {a, ddreal_scalar(9223372036854775808.0, 0.0)});
    EXPECT_EQ(findloc_after_match(findloc, r, 1), 1);
    EXPECT_EQ(result_of<int32_t>(r), (std::vector<int64_t>{0}));
}

TEST_F(Findloc, ShortcutsAndResultKind)
{
    // MASK = .FALSE. with ARRAY not constant, even with the final flag 0.
    Inode r = find(CD_INTEGER4, mkvshape(2), {variable(CD_INTEGER4, shape_of({2, 3})), int_scalar(CD_INTEGER4, 3),
                                              0, logical_scalar(false)});
    // The final flag is 0, and the fold happens because a false MASK needs neither the elements
    // nor VALUE.
    EXPECT_EQ(findloc_after_match(findloc, r, 0), 1);
    EXPECT_TRUE(constant(r));
    EXPECT_EQ(result_of<int32_t>(r), (std::vector<int64_t>{0, 0}));
    // No element; no one-element shortcut.
    r = find(CD_INTEGER4, 0, {variable(CD_INTEGER4, shape_of({0})), int_scalar(CD_INTEGER4, 3),
                              int_scalar(CD_INTEGER4, 1)});
    EXPECT_EQ(findloc_after_match(findloc, r, 0), 1);
    EXPECT_TRUE(constant(r));
    EXPECT_EQ(get_iscalar(r), 0);
    // A single element does not settle FINDLOC as it settles MAXLOC: the answer is 1 or 0
    // depending on whether the element equals VALUE, and the element is not known.
    r = find(CD_INTEGER4, mkvshape(1), {variable(CD_INTEGER4, mkvshape(1)), int_scalar(CD_INTEGER4, 3)});
    EXPECT_EQ(findloc_after_match(findloc, r, 1), 1);
    EXPECT_FALSE(constant(r));
    // With the final flag 0 nothing is folded beyond the shortcuts.
    r = find(CD_INTEGER4, mkvshape(1), {ints({1, 3}), int_scalar(CD_INTEGER4, 3)});
    // ARRAY and VALUE are both constant, but the search itself waits for the final evaluation. The
    // call still returns 1.
    EXPECT_EQ(findloc_after_match(findloc, r, 0), 1);
    EXPECT_FALSE(constant(r));
    // KIND=1 and a position of 150 on every path.
    std::vector<int32_t> v(200, 0), w(400, 0);
    // Position 150 again, found by value this time. In w it lies in the first column of a (200, 2)
    // array; the second column has no 7.
    v[149] = 7;
    w[149] = 7;
    struct Row {
        const char *what;
        Shapeptr result;
        Inode array, dim;
    };
    const Row rows[] = {
        {"subscripts", mkvshape(1), ints(v), 0},
        {"scalar", 0, ints(v), int_scalar(CD_INTEGER4, 1)},
        {"along DIM", mkvshape(2), ints(w, shape_of({200, 2})), int_scalar(CD_INTEGER4, 1)},
    };
    for (const Row &row : rows) {
        written().clear();
        r = find(CD_INTEGER1, row.result, {row.array, int_scalar(CD_INTEGER4, 7), row.dim, 0,
                                           int_scalar(CD_INTEGER4, 1)});
        EXPECT_EQ(findloc_after_match(findloc, r, 1), 0) << row.what;
        EXPECT_FALSE(constant(r)) << row.what;
        // Unlike MAXLOC, FINDLOC draws no 4396 for KIND; 4405 and the overflow error remain.
        EXPECT_EQ(notes(), (Notes{{4405, MC_QUESTIONABLE}, {3936, MC_ERROR}})) << row.what;
        EXPECT_NE(written().back().line.find("overflow in intrinsic FINDLOC"), std::string::npos);
    }
}

// Shows the notes on a VALUE whose type, range or precision does not fit ARRAY. The first note
// depends on the types and the warning on the actual value, so 1.5 against INTEGER draws both and
// 2.0 only the first. The notes change nothing in the result: the references still fold.
TEST_F(Findloc, NotesOnValue)
{
    Inode i1 = array<int8_t>(CD_INTEGER1, {1, 2});
    Inode i4 = ints({1, 2});
    Inode r4 = array<float>(CD_REAL4, {0.5f, 1.0f});
    // Halves are given as their bits, since the helper stores elements as it gets them.
    Inode h = array<uint16_t>(CD_HREAL, {0x3800, 0x3C00});  // 0.5, 1.0
    Inode dd = array<DDReal>(CD_DDREAL, {{0.5, 0.0}});
    struct Row {
        const char *what;
        Inode array, value;
        Notes want;
    };
    // The warning tells whether VALUE survives in the element type. 0.5 is exact in single and
    // half, 0.1D0 in neither; 1.0E5 is above 65504, the largest finite half; the low part 1e-30 is
    // lost in a single. A NaN counts as not representable, also as an imaginary part.
    // Double-double elements hold any double, so 0.1D0 draws nothing there.
    const Row rows[] = {
        {"INTEGER(1) array, 0_8", i1, int_scalar(CD_INTEGER8, 0), {}},
        {"INTEGER(1) array, 300", i1, int_scalar(CD_INTEGER4, 300), {{5373, MC_QUESTIONABLE}, {5375, MC_WARNING}}},
        {"INTEGER(1) array, 100", i1, int_scalar(CD_INTEGER4, 100), {{5373, MC_QUESTIONABLE}}},
        {"INTEGER array, 1.5", i4, real_scalar(1.5f), {{5372, MC_QUESTIONABLE}, {5376, MC_WARNING}}},
        {"INTEGER array, 2.0", i4, real_scalar(2.0f), {{5372, MC_QUESTIONABLE}}},
        {"INTEGER array, NaN", i4, double_scalar(std::nan("")), {{5372, MC_QUESTIONABLE}, {5376, MC_WARNING}}},
        {"REAL array, (1.0, 2.0)", r4, complex_scalar(1.0f, 2.0f), {{5372, MC_QUESTIONABLE}, {5377, MC_WARNING}}},
        {"REAL array, (1.0, NaN)", r4, complex_scalar(1.0f, std::nanf("")),
         {{5372, MC_QUESTIONABLE}, {5377, MC_WARNING}}},
        {"REAL array, 0.1D0", r4, double_scalar(0.1), {{5374, MC_QUESTIONABLE}, {5376, MC_WARNING}}},
        {"REAL array, 0.5D0", r4, double_scalar(0.5), {{5374, MC_QUESTIONABLE}}},
        {"REAL array, 3", r4, int_scalar(CD_INTEGER4, 3), {{5372, MC_QUESTIONABLE}}},
        {"half array, 0.1D0", h, double_scalar(0.1), {{5374, MC_QUESTIONABLE}, {5376, MC_WARNING}}},
        {"half array, 1.0E5", h, real_scalar(1.0e5f), {{5374, MC_QUESTIONABLE}, {5376, MC_WARNING}}},
        {"half array, 0.5", h, real_scalar(0.5f), {{5374, MC_QUESTIONABLE}}},
        {"double-double array, 0.1D0", dd, double_scalar(0.1), {}},
        {"REAL array, double-double with a low part", r4, ddreal_scalar(0.5, 1e-30),
         {{5374, MC_QUESTIONABLE}, {5376, MC_WARNING}}},
    };
    for (const Row &row : rows) {
        // Cleared for each row, since the expected lists hold the notes of one evaluation.
        written().clear();
        Inode r = find(CD_INTEGER4, mkvshape(1), {row.array, row.value});
        EXPECT_EQ(findloc_after_match(findloc, r, 1), 1) << row.what;
        EXPECT_EQ(notes(), row.want) << row.what;
        EXPECT_TRUE(constant(r)) << row.what;
    }
    written().clear();
    Inode r = find(CD_INTEGER4, mkvshape(1), {i1, int_scalar(CD_INTEGER4, 300)});
    EXPECT_EQ(findloc_after_match(findloc, r, 1), 1);
    // 300 is compared at its full value and not cut down to a byte, and no INTEGER(1) element can
    // equal it, so the answer is 0.
    EXPECT_EQ(result_of<int32_t>(r), (std::vector<int64_t>{0}));
    EXPECT_NE(written()[0].line.find("Range of VALUE argument (type INTEGER"), std::string::npos) << written()[0].line;
    EXPECT_NE(written()[1].line.find("VALUE (300) is not representable"), std::string::npos) << written()[1].line;
}

TEST_F(Findloc, TypeNotesComeOnEveryEvaluationValueNotesOnlyOnTheFinal)
{
    Inode i4 = ints({1, 2});
    Symbol *d = symbol_fixtures::sym("D", S_NAME, nullptr);
    // An optional dummy as DIM is what sets this reference apart from the others, and 5242 is the
    // note that appears for it, with the final flag only.
    d->flags |= ATTR_OPTIONAL;
    Inode dim = PT_leaf(N_NAME, int64_t(find_symptr(d)));
    // The leaf is typed by hand as a scalar INTEGER(4), as no matcher runs on this path.
    SET_TYPE_INFO(dim, CD_INTEGER4, DT_INTEGER, 4, 0, 0);
    struct Row {
        int32_t final_flag;
        bool analysed_once;
        Notes want;
    };
    // The second and third rows expect the same list: for FINDLOC an earlier analysis silences
    // nothing, while in NotesOnKindBackAndCharacter it silences the notes of MINLOC.
    const Row rows[] = {
        {0, false, {{5372, MC_QUESTIONABLE}}},
        {1, false, {{5372, MC_QUESTIONABLE}, {5242, MC_EXTENSION_F2018}, {4405, MC_QUESTIONABLE}, {5376, MC_WARNING}}},
        {1, true, {{5372, MC_QUESTIONABLE}, {5242, MC_EXTENSION_F2018}, {4405, MC_QUESTIONABLE}, {5376, MC_WARNING}}},
    };
    for (const Row &row : rows) {
        written().clear();
        Inode r = find(CD_INTEGER2, 0, {i4, real_scalar(1.5f), dim, 0, int_scalar(CD_INTEGER4, 2)},
                       row.analysed_once);
        EXPECT_EQ(findloc_after_match(findloc, r, row.final_flag), 1);
        EXPECT_EQ(notes(), row.want) << row.final_flag << row.analysed_once;
        EXPECT_FALSE(constant(r));  // DIM is not constant
    }
    // A VALUE not constant: the type note, no value note, no fold.
    written().clear();
    Inode r = find(CD_INTEGER4, mkvshape(1), {i4, variable(CD_REAL4)});
    EXPECT_EQ(findloc_after_match(findloc, r, 1), 1);
    EXPECT_EQ(notes(), (Notes{{5372, MC_QUESTIONABLE}}));
    EXPECT_FALSE(constant(r));
}

TEST_F(Findloc, LenTrimOfValueLongerThanTheElements)
{
    struct Row {
        uint32_t array_length;
        bool warned;
    };
    // VALUE is "ab ", of length 3 but LEN_TRIM 2. The warning compares the trimmed length, so
    // elements of length 2 draw none although VALUE is longer.
    const Row rows[] = {{1, true}, {2, false}, {3, false}, {5, false}};
    for (const Row &row : rows) {
        written().clear();
        // Filled with x so that VALUE matches at no length. The result is 0 with or without the
        // warning, which shows that the warning is not tied to the search having failed.
        std::vector<char> elements(2 * row.array_length, 'x');
        Inode c = array<char>(CD_CHARACTER, elements, mkvshape(2), row.array_length);
        Inode r = find(CD_INTEGER4, mkvshape(1), {c, text_scalar("ab ")});
        EXPECT_EQ(findloc_after_match(findloc, r, 1), 1);
        // ASSERT and not EXPECT, because the next step reads written()[0], which must exist.
        ASSERT_EQ(written().size(), row.warned ? 1u : 0u) << row.array_length;
        if (row.warned) {
            EXPECT_NE(written()[0].line.find("LEN_TRIM(VALUE)==2, which is greater than LEN(ARRAY)==1, so the "
                                             "intrinsic FINDLOC will always return zero"),
                      std::string::npos)
                << written()[0].line;
        }
        EXPECT_EQ(result_of<int32_t>(r), (std::vector<int64_t>{0}));
    }
    // The further one-byte code: its blanks are read as the default set's.
    {
        written().clear();
        Inode c = array<char>(CD_CHARACTER_24, {'x', 'y'}, mkvshape(2), 1);
        Inode value = char_scalar(CD_CHARACTER_24, "ab ", 3, 1);
        Inode r = find(CD_INTEGER4, mkvshape(1), {c, value});
        EXPECT_EQ(findloc_after_match(findloc, r, 1), 1);
        EXPECT_EQ(notes(), (Notes{{3000, MC_WARNING}}));
        EXPECT_EQ(result_of<int32_t>(r), (std::vector<int64_t>{0}));
    }
    // Two-byte characters: 0x2020 is no blank, though both its bytes are.
    {
        written().clear();
        // Three characters of two bytes. Trimming by bytes would take 0x2020 for two blanks, drop
        // the 0x20 before it too and arrive at length 1, which fits the elements of length 2 and
        // gives no warning. By characters the length is 3 and the warning comes.
        const std::vector<uint16_t> v2{0x41, 0x20, 0x2020};
        Inode c = array<uint16_t>(CD_UCS2, {0x41, 0x42, 0x43, 0x44}, mkvshape(2), 2);
        Inode r = find(CD_INTEGER4, mkvshape(1), {c, char_scalar(CD_UCS2, v2.data(), 3, 2)});
        EXPECT_EQ(findloc_after_match(findloc, r, 1), 1);
        ASSERT_EQ(written().size(), 1u);
        EXPECT_NE(written()[0].line.find("LEN_TRIM(VALUE)==3, which is greater than LEN(ARRAY)==2"), std::string::npos)
            << written()[0].line;
    }
    // Wide characters: blanks read in their own width.
    const std::vector<uint32_t> v4{0x41, 0x20, 0x20};
    // The last two arguments are the length in characters, 3, and the size of a character in
    // bytes, 4.
    Inode value = char_scalar(CD_UCS4, v4.data(), 3, 4);
    Inode c = array<uint32_t>(CD_UCS4, {0x41, 0x42}, mkvshape(2), 1);
    written().clear();
    Inode r = find(CD_INTEGER4, mkvshape(1), {c, value});
    EXPECT_EQ(findloc_after_match(findloc, r, 1), 1);
    EXPECT_TRUE(written().empty());
    // The trimmed length is 1 and the elements have length 1, so there is no warning, and the
    // blanks left over in VALUE do not stop it from equalling the first element.
    EXPECT_EQ(result_of<int32_t>(r), (std::vector<int64_t>{1}));
}

} // namespace

// ---------------------------------------------------------------------------
// Whole references through the matcher.

namespace {

// One reference for the complete path of choosing the descriptor, matching, typing and folding.
// valid is the return value expected from the check. An empty value means that the reference is
// not folded, which covers both a DIM that is not known and a refused reference.
struct Through {
    const char *what;
    bool findloc;
    std::function<std::vector<Actual>()> actuals;
    int32_t valid;
    uint32_t cdtype;  // of the result
    std::vector<int64_t> value;  // the folded value, empty: not folded
    Notes final_notes;            // with the final flag 1
};

using LocationReferences = Location;

TEST_F(LocationReferences, MatchedTypedAndFolded)
{
    // A(2, 3) = [[1, 9, 2], [8, 3, 9]] by rows.
    auto a = [] { return ints({1, 8, 9, 3, 2, 9}, shape_of({2, 3})); };
    // The zeros at offsets 2 and 5 drop exactly the two 9s of A, so with this mask the maximum is
    // the 8 at (2, 1) and a search for 9 finds nothing.
    auto l = [] { return logicals({1, 1, 0, 1, 1, 0}, shape_of({2, 3})); };
    // The makers run once per final flag, so a reference gets nodes that no earlier evaluation has
    // typed or folded. The expected cdtype comes from KIND: 8 gives CD_INTEGER8, 2 gives
    // CD_INTEGER2, and without it the result is CD_INTEGER4.
    const Through rows[] = {
        {"MAXLOC(A)", false, [&] { return std::vector<Actual>{a()}; }, 1, CD_INTEGER4, {1, 2}, {}},
        {"MAXLOC(A, L)", false, [&] { return std::vector<Actual>{a(), l()}; }, 1, CD_INTEGER4, {2, 1}, {}},
        {"MAXLOC(A, 1)", false, [&] { return std::vector<Actual>{a(), I(1)}; }, 1, CD_INTEGER4, {2, 1, 2}, {}},
        {"MAXLOC(A, DIM=2)", false, [&] { return std::vector<Actual>{a(), {"DIM", I(2)}}; }, 1, CD_INTEGER4,
         {2, 3}, {}},
        {"MAXLOC(DIM=2, ARRAY=A, BACK=.TRUE.)", false,
         [&] { return std::vector<Actual>{{"DIM", I(2)}, {"ARRAY", a()}, {"BACK", logical_scalar(true)}}; }, 1,
         CD_INTEGER4, {2, 3}, {{4396, MC_EXTENSION_F2008}}},
        {"MAXLOC(A, KIND=8)", false, [&] { return std::vector<Actual>{a(), {"KIND", I(8)}}; }, 1, CD_INTEGER8,
         {1, 2}, {{4396, MC_EXTENSION_F2003}}},
        {"MINLOC(A, MASK=L, KIND=2)", false,
         [&] { return std::vector<Actual>{a(), {"MASK", l()}, {"KIND", I(2)}}; }, 1, CD_INTEGER2, {1, 1},
         {{4396, MC_EXTENSION_F2003}, {4405, MC_QUESTIONABLE}}},
        {"MAXLOC(A, MASK=.FALSE.), A not constant", false,
         [] { return std::vector<Actual>{A(), {"MASK", logical_scalar(false)}}; }, 1, CD_INTEGER4, {0, 0}, {}},
        {"MAXLOC(A, DIM=K)", false, [&] { return std::vector<Actual>{a(), {"DIM", variable(CD_INTEGER4)}}; }, 1,
         CD_INTEGER4, {}, {}},
        {"FINDLOC(A, 9)", true, [&] { return std::vector<Actual>{a(), I(9)}; }, 1, CD_INTEGER4, {1, 2}, {}},
        {"FINDLOC(A, 9, 1)", true, [&] { return std::vector<Actual>{a(), I(9), I(1)}; }, 1, CD_INTEGER4,
         {0, 1, 2}, {}},
        {"FINDLOC(A, 9, L, BACK=.TRUE.)", true,
         [&] { return std::vector<Actual>{a(), I(9), l(), {"BACK", logical_scalar(true)}}; }, 1, CD_INTEGER4,
         {0, 0}, {}},  // both 9s are masked off
        {"FINDLOC(A, 1, L, BACK=.TRUE.)", true,
         [&] { return std::vector<Actual>{a(), I(1), l(), {"BACK", logical_scalar(true)}}; }, 1, CD_INTEGER4,
         {1, 1}, {}},
        {"FINDLOC(ARRAY=A, VALUE=9, DIM=2)", true,
         [&] { return std::vector<Actual>{{"ARRAY", a()}, {"VALUE", I(9)}, {"DIM", I(2)}}; }, 1, CD_INTEGER4,
         {2, 3}, {}},
        {"FINDLOC(A, 9, KIND=8)", true, [&] { return std::vector<Actual>{a(), I(9), {"KIND", I(8)}}; }, 1,
         CD_INTEGER8, {1, 2}, {}},
        // gfortran folds [0]: it never matches a VALUE of another type.
        {"FINDLOC([1, 2, 3], 2.0)", true,
         [] { return std::vector<Actual>{ints({1, 2, 3}), real_scalar(2.0f)}; }, 1, CD_INTEGER4, {2},
         {{5372, MC_QUESTIONABLE}}},
        {"FINDLOC(A, 3, MASK=.FALSE.), A not constant", true,
         [] { return std::vector<Actual>{A(), I(3), {"MASK", logical_scalar(false)}}; }, 1, CD_INTEGER4, {0, 0},
         {}},
        {"MAXLOC(A, 1.5)", false, [&] { return std::vector<Actual>{a(), real_scalar(1.5f)}; }, 0, 0, {}, {}},
        {"FINDLOC(A, .TRUE.)", true, [&] { return std::vector<Actual>{a(), logical_scalar(true)}; }, 0, 0, {}, {}},
    };
    for (const Through &row : rows)
        for (int32_t final_flag : {0, 1}) {
            written().clear();
            Symbol *s = row.findloc ? findloc : row.what[1] == 'I' ? minloc : maxloc;
            Inode r = reference_of(s, row.actuals());
            const int32_t got = row.findloc ? check_findloc(s, r, final_flag) : check_maxminloc(s, r, final_flag);
            ASSERT_EQ(got, row.valid) << row.what << " final " << final_flag;
            if (!row.valid) {
                // A refused reference is silent while the flag is 0 and reports with it set. No
                // type or value is compared after that, hence the continue.
                EXPECT_EQ(written().empty(), final_flag == 0) << row.what;
                continue;
            }
            EXPECT_EQ(tree_node(r)->cdtype, row.cdtype) << row.what;
            // FINDLOC folds beyond its shortcuts only with the final flag.
            const bool folds = !row.value.empty() &&
                               (final_flag == 1 || !row.findloc || std::string(row.what).find("FALSE") !=
                                                                       std::string::npos);
            // The label is read here as well: a FINDLOC row with a false MASK has to contain
            // FALSE, or its fold with the final flag 0 would count as a failure.
            EXPECT_EQ(constant(r), folds) << row.what << " final " << final_flag;
            if (folds) {
                std::vector<int64_t> got_value;
                // The reading type must follow the result kind, or the buffer would be read at the
                // wrong width.
                if (tree_node(r)->shape == 0) got_value = {get_iscalar(r)};
                else if (row.cdtype == CD_INTEGER8) got_value = result_of<int64_t>(r);
                else if (row.cdtype == CD_INTEGER2) got_value = result_of<int16_t>(r);
                else got_value = result_of<int32_t>(r);
                EXPECT_EQ(got_value, row.value) << row.what;
            }
            // The rows list the notes of the final evaluation only; some of them, such as 4405, do
            // not come earlier.
            if (final_flag == 1) {
                EXPECT_EQ(notes(), row.final_notes) << row.what;
            }
        }
}

TEST_F(LocationReferences, DimNotedUnderFortran90Rules)
{
    // The option is global and is put back by hand at the end. The checks in between are EXPECT
    // and not ASSERT, so a failure still reaches that line and later tests do not run under
    // Fortran 90 rules.
    f90_option = 1;
    for (int32_t final_flag : {0, 1}) {
        written().clear();
        Inode r = reference_of(maxloc, {ints({1, 3}), {"DIM", I(1)}});
        EXPECT_EQ(check_maxminloc(maxloc, r, final_flag), 1);
        EXPECT_EQ(get_iscalar(r), 2);
        // The note on DIM comes with the final flag only, while the fold to 2 is the same for both
        // flags.
        EXPECT_EQ(notes(), (final_flag ? Notes{{3904, MC_EXTENSION_ZUN}} : Notes{}));
    }
    f90_option = 0;
}

// The overflow again, this time with KIND=1 as a real keyword: the matcher gives the result its
// INTEGER(1) type, and position 150 does not fit. The failure passes through the whole check as a
// return of 0, with the same three messages in the same order as when the slots are set by hand.
TEST_F(LocationReferences, KindOneThroughTheMatcher)
{
    std::vector<int32_t> v(200, 0);
    v[149] = 1;
    Inode r = reference_of(maxloc, {ints(v), {"KIND", I(1)}});
    EXPECT_EQ(check_maxminloc(maxloc, r, 1), 0);
    EXPECT_FALSE(constant(r));
    EXPECT_EQ(notes(), (Notes{{4396, MC_EXTENSION_F2003}, {4405, MC_QUESTIONABLE}, {3936, MC_ERROR}}));
}

} // namespace
