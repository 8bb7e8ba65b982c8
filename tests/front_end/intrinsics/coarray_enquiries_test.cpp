// LCOBOUND and UCOBOUND folded from constant cobounds ([*] and
// [2:3, 5:*]), their DIM and KIND errors and notes, and FAILED_IMAGES and
// STOPPED_IMAGES typed, with TEAM_TYPE read from an information file of
// ISO_FORTRAN_ENV in a library directory.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "core/node_types.h"
#include "core/parse_tree.h"
#include "expr/expr.h"
#include "information_directory.h"
#include "intrinsic_fixture.h"
#include "intrinsic_reference.h"
#include "intrinsics/arg_checks.h"
#include "intrinsics/folding.h"
#include "reader/info_reader.h"
#include "types/shape_store.h"
#include "types/value_store.h"

namespace {

using intrinsic_reference::reference;
using symbol_fixtures::recorded;

// Supplies coarray symbols of the unit, name leaves that refer to them and a reader for folded
// arrays, so that the enquiries run on hand-built trees without parsing. Messages gather in the
// shared recorded() list; a test that counts them clears the list between evaluations.
class Coarray_enquiries : public intrinsic_fixture::Subroutine_unit {
protected:

    // The bound values mean something only together with their kinds: for an upper cobound of *
    // the value is a filler, written 0 in the tests. [2:3] is {2, 3, K1, K1} and [*] is {1, 0,
    // K_OMITTED, K_STAR}.
    struct Codimension {
        int64_t lower, upper;
        uint8_t lower_kind, upper_kind;
    };
    // An INTEGER coarray variable of the unit with the codimensions given.
    Symbol *coarray(const std::string &name, std::vector<Codimension> dims, uint8_t coshape = COSHAPE_EXPLICIT,
                    uint32_t flags = 0)
    {
        Symbol *s = symbol_fixtures::sym(name, S_VARIABLE, unit);
        s->flags |= flags;
        s->type = DT_INTEGER;
        s->cdtype = CD_INTEGER4;
        s->coai = mk_codims(uint32_t(dims.size()), 0);
        // The corank and the co-shape kind are filled in here beside the bounds. The corank is the
        // upper limit for DIM and the extent of the array form, so it has to agree with the number
        // of dims entries.
        s->coai->corank = uint8_t(dims.size());
        s->coai->coshape_kind = coshape;
        for (size_t d = 0; d < dims.size(); ++d) {
            s->coai->dims[d].lower = dims[d].lower;
            s->coai->dims[d].upper = dims[d].upper;
            s->coai->dims[d].lower_kind = dims[d].lower_kind;
            s->coai->dims[d].upper_kind = dims[d].upper_kind;
        }
        return s;
    }
    static Inode name(Symbol *s)
    {
        // The leaf holds the symbol's table index, not its address.
        Inode n = PT_leaf(N_NAME, int64_t(find_symptr(s)));
        // The type is copied from the symbol now, so it must be set on the symbol before the leaf
        // is made.
        SET_TYPE_INFO(n, s->cdtype, s->type, 0, 0, 0);
        return n;
    }
    static Inode integer(int64_t v) { return fold_driver::int_scalar(CD_INTEGER4, v); }

    // Reads a folded rank-one INTEGER result. The count comes from the first extent of the shape
    // and the width of an element from the node's type, with anything not listed read as 32 bits.
    // The reference must be folded, as the value pointer is used without a test.
    static std::vector<int64_t> folded_elements(Inode ref)
    {
        std::vector<int64_t> v;
        const Tree_node *r = tree_node(ref);
        Shape_record shape;
        get_shape(&shape, r->shape);
        const int64_t n = shape.extent[0];
        const void *p = get_valuep(ref);
        for (int64_t k = 0; k < n; ++k) {
            switch (r->cdtype) {
            case CD_INTEGER1: v.push_back(static_cast<const int8_t *>(p)[k]); break;
            case CD_INTEGER2: v.push_back(static_cast<const int16_t *>(p)[k]); break;
            case CD_INTEGER8: v.push_back(static_cast<const int64_t *>(p)[k]); break;
            default: v.push_back(static_cast<const int32_t *>(p)[k]); break;
            }
        }
        return v;
    }

    // TEAM_TYPE as the reader records it from ISO_FORTRAN_ENV's information
    // in the library directory.
    void load_team_type()
    {
        load_fortran_env_type("TEAM_TYPE");
        // A fatal failure here leaves only this helper, and the calling test goes on. A nonzero
        // index is required because the tests store it as the type of their TEAM arguments.
        ASSERT_NE(team_type_symptr, 0u);
    }
};

// K_OMITTED is for a lower cobound that is not written, as in [*], and goes with the value 1.
constexpr uint8_t K1 = BOUND_CONSTANT, K_STAR = BOUND_ASSUMED_SIZE, K_OMITTED = BOUND_IMPLICIT_ONE;

struct Cobound_case {
    const char *what;
    bool upper;
    std::vector<int64_t> dim;  // empty: no DIM
    bool folded;
    std::vector<int64_t> values;  // the scalar or the array elements
    // Checked for unfolded results too; in the DIM rows it is 0 and is not read.
    int64_t extent;               // the array form's extent
};

TEST_F(Coarray_enquiries, FoldedAndNotFromTheCodimensions)
{
    // S[*], a single codimension with its lower cobound left out.
    Symbol *star = coarray("S", {{1, 0, K_OMITTED, K_STAR}});
    // C[2:3, 5:*], where each cobound but the last upper one is a constant.
    Symbol *two = coarray("C", {{2, 3, K1, K1}, {5, 0, K1, K_STAR}});
    // A last upper cobound of * is not known at compile time, so UCOBOUND folds only where it is
    // not involved. UCOBOUND(C, 1) gives 3, but UCOBOUND(C) stays unfolded as a whole although its
    // first element is known. LCOBOUND folds in each row, to {2, 5} for C.
    struct Row {
        Symbol *c;
        Cobound_case k;
    } const rows[] = {
        {star, {"LCOBOUND(S), S[*]", false, {}, true, {1}, 1}},
        {star, {"UCOBOUND(S, 1), S[*]", true, {1}, false, {}, 0}},
        {two, {"LCOBOUND(C)", false, {}, true, {2, 5}, 2}},
        {two, {"LCOBOUND(C, 1)", false, {1}, true, {2}, 0}},
        {two, {"LCOBOUND(C, 2)", false, {2}, true, {5}, 0}},
        {two, {"UCOBOUND(C, 1)", true, {1}, true, {3}, 0}},
        {two, {"UCOBOUND(C, 2)", true, {2}, false, {}, 0}},
        {two, {"UCOBOUND(C)", true, {}, false, {}, 2}},
    };
    for (const Row &row : rows) {
        const Cobound_case &k = row.k;
        SCOPED_TRACE(k.what);
        recorded().clear();
        Symbol *fn = intrinsic_reference::intrinsic(k.upper ? "UCOBOUND" : "LCOBOUND");
        Inode ref = k.dim.empty() ? reference(fn, {name(row.c)}) : reference(fn, {name(row.c), integer(k.dim[0])});
        const int32_t ok = k.upper ? evaluate_ucobound(fn, ref, EXPR_ORDINARY, 1)
                                   : evaluate_lcobound(fn, ref, EXPR_ORDINARY, 1);
        // 1 stands for an accepted reference, folded or not; the constant flag below tells the two
        // apart.
        EXPECT_EQ(ok, 1);
        // The streamed text is evaluated only when the expectation fails, so recorded()[0] is not
        // read from an empty list.
        EXPECT_TRUE(recorded().empty()) << recorded()[0].line;
        const Tree_node *r = tree_node(ref);
        EXPECT_EQ(r->cdtype, uint32_t(default_integer));
        EXPECT_EQ(r->type, uint32_t(DT_INTEGER));
        EXPECT_EQ(bool(r->flags & NODE_FLAG_CONSTANT), k.folded);
        if (k.dim.empty()) {
            EXPECT_EQ(r->rank, 1u);
            // The extent is the corank and is known even when the values are not: UCOBOUND(C) has
            // extent 2 without being folded.
            EXPECT_EQ(extent_intrinsic(r->shape, 1), k.extent);
            if (k.folded) {
                EXPECT_EQ(folded_elements(ref), k.values);
            }
        } else {
            EXPECT_EQ(r->rank, 0u);
            // An unfolded reference has no scalar to read.
            if (k.folded) {
                EXPECT_EQ(get_iscalar(ref), k.values[0]);
            }
        }
    }
}

TEST_F(Coarray_enquiries, DimOutOfRange)
{
    Symbol *two = coarray("C", {{2, 3, K1, K1}, {5, 0, K1, K_STAR}});
    Symbol *fn = intrinsic_reference::intrinsic("LCOBOUND");
    // The corank is 2, so these are the nearest values outside 1 to 2 at either end.
    for (int64_t d : {0, 3}) {
        SCOPED_TRACE(d);
        recorded().clear();
        Inode ref = reference(fn, {name(two), integer(d)});
        EXPECT_EQ(evaluate_lcobound(fn, ref, EXPR_ORDINARY, 1), 0);
        ASSERT_EQ(recorded().size(), 1u);
        EXPECT_EQ(recorded()[0].number, 3934);
        // The message carries the DIM that was given and, in slots 3 and 4, the permitted range 1
        // to 2.
        EXPECT_EQ(recorded()[0].args[1], uint64_t(d));
        EXPECT_EQ(recorded()[0].args[3], 1u);
        EXPECT_EQ(recorded()[0].args[4], 2u);
        EXPECT_FALSE(tree_node(ref)->flags & NODE_FLAG_CONSTANT);
        // Tried silently, the same refusal without a message.
        recorded().clear();
        // A new reference is made so that the silent attempt does not start from a node the first
        // evaluation has worked on.
        ref = reference(fn, {name(two), integer(d)});
        EXPECT_EQ(evaluate_lcobound(fn, ref, EXPR_ORDINARY, 0), 0);
        EXPECT_TRUE(recorded().empty());
    }
}

TEST_F(Coarray_enquiries, OverflowOfTheResultKindLeavesNothingFolded)
{
    // 200 is above 127, the largest INTEGER(1). In H it is the only lower cobound; in C it comes
    // second, after a 2 that fits.
    Symbol *high = coarray("H", {{200, 0, K1, K_STAR}});
    Symbol *two = coarray("C", {{2, 3, K1, K1}, {200, 0, K1, K_STAR}});
    Symbol *fn = intrinsic_reference::intrinsic("LCOBOUND");
    for (bool array_form : {false, true}) {
        SCOPED_TRACE(array_form ? "array" : "scalar");
        recorded().clear();
        // The array form fails at its second element, so this pass shows that a result begun with
        // 2 is not left behind half filled.
        Inode ref = array_form ? reference(fn, {name(two), {"KIND", integer(1)}})
                               : reference(fn, {name(high), integer(1), {"KIND", integer(1)}});
        EXPECT_EQ(evaluate_lcobound(fn, ref, EXPR_ORDINARY, 1), 0);
        ASSERT_EQ(recorded().size(), 1u);
        EXPECT_EQ(recorded()[0].number, 3936);
        // The type reported is the one asked for with KIND, in which the cobound does not fit.
        EXPECT_EQ(recorded()[0].args[0], uint64_t(CD_INTEGER1));
        EXPECT_FALSE(tree_node(ref)->flags & NODE_FLAG_CONSTANT);
        EXPECT_EQ(value_exists(ref), 0);
    }
}

// The unfolded counterpart of the overflow test. UCOBOUND(C) ends in a * cobound, so there is no
// complete value to test against INTEGER(2); the small kind draws the warning 4405 and the
// reference is still accepted.
TEST_F(Coarray_enquiries, SmallKindOfAnUnfoldedResult)
{
    Symbol *two = coarray("C", {{2, 3, K1, K1}, {5, 0, K1, K_STAR}});
    Symbol *fn = intrinsic_reference::intrinsic("UCOBOUND");
    Inode ref = reference(fn, {name(two), {"KIND", integer(2)}});
    EXPECT_EQ(evaluate_ucobound(fn, ref, EXPR_ORDINARY, 1), 1);
    // Nothing clears recorded() beforehand, so this count relies on the list being empty when the
    // test starts.
    ASSERT_EQ(recorded().size(), 1u);
    EXPECT_EQ(recorded()[0].number, 4405);
    EXPECT_EQ(recorded()[0].msg_class, MC_QUESTIONABLE);
    EXPECT_EQ(tree_node(ref)->cdtype, uint32_t(CD_INTEGER2));
    recorded().clear();
    // Without KIND the result has the default kind and the same unfolded reference gives no
    // warning.
    ref = reference(fn, {name(two)});
    EXPECT_EQ(evaluate_ucobound(fn, ref, EXPR_ORDINARY, 1), 1);
    EXPECT_TRUE(recorded().empty());
}

// The codimensions are looked for on the component that is named last, not on its parent: X has
// none and X%CO is accepted, while the plain variable V is refused with 5163.
TEST_F(Coarray_enquiries, WhatNamesACoarray)
{
    Symbol *fn = intrinsic_reference::intrinsic("LCOBOUND");
    Symbol *x = symbol_fixtures::sym("X", S_VARIABLE, unit);
    Symbol *co = symbol_fixtures::sym("CO", S_COMPONENT, nullptr);
    co->coai = mk_codims(1, 0);
    co->coai->corank = 1;
    co->coai->coshape_kind = COSHAPE_DEFERRED;
    // The left operand is the parent object and the right one a leaf with the component's symbol
    // index.
    Inode component = PT_new2(N_COMPONENT, name(x), PT_leaf(N_COMPONENT_NAME, int64_t(find_symptr(co))));
    // The node is built by hand, so its type has to be given here as well.
    SET_TYPE_INFO(component, CD_INTEGER4, DT_INTEGER, 0, 0, 0);
    Inode ref = reference(fn, {component});
    EXPECT_EQ(evaluate_lcobound(fn, ref, EXPR_ORDINARY, 1), 1);
    EXPECT_TRUE(recorded().empty());
    EXPECT_FALSE(tree_node(ref)->flags & NODE_FLAG_CONSTANT);  // a deferred co-shape
    // V is a properly typed INTEGER variable that lacks only the codimensions, so nothing else can
    // account for the refusal.
    Symbol *plain = symbol_fixtures::sym("V", S_VARIABLE, unit);
    plain->type = DT_INTEGER;
    plain->cdtype = CD_INTEGER4;
    ref = reference(fn, {name(plain)});
    EXPECT_EQ(evaluate_lcobound(fn, ref, EXPR_ORDINARY, 1), 0);
    ASSERT_EQ(recorded().size(), 1u);
    EXPECT_EQ(recorded()[0].number, 5163);
}

TEST_F(Coarray_enquiries, ImageListsAreTypedNeverFolded)
{
    // Comes first because the TEAM nodes below use the index it sets. The list is then cleared so
    // that messages of the loading are not counted.
    load_team_type();
    recorded().clear();
    for (const char *list : {"FAILED_IMAGES", "STOPPED_IMAGES"}) {
        SCOPED_TRACE(list);
        Symbol *fn = intrinsic_reference::intrinsic(list);
        Inode ref = reference(fn, {});
        EXPECT_EQ(check_failed_stopped_images(fn, ref, 1), 1);
        const Tree_node *r = tree_node(ref);
        EXPECT_EQ(r->cdtype, uint32_t(default_integer));
        EXPECT_EQ(r->type, uint32_t(DT_INTEGER));
        EXPECT_EQ(r->rank, 1u);
        // -1 marks an extent that is not known: how many images have failed or stopped is settled
        // only at run time.
        EXPECT_EQ(extent_intrinsic(r->shape, 1), -1);
        EXPECT_FALSE(r->flags & NODE_FLAG_CONSTANT);

        // The variable is made as an INTEGER and then turned into one of the derived type; both
        // type fields take the symbol index of TEAM_TYPE.
        Inode team = intrinsic_reference::variable(CD_INTEGER4);
        tree_node(team)->type = team_type_symptr;
        tree_node(team)->cdtype = team_type_symptr;
        ref = reference(fn, {{"TEAM", team}});
        EXPECT_EQ(check_failed_stopped_images(fn, ref, 1), 1);
        EXPECT_TRUE(recorded().empty()) << recorded()[0].line;

        // A TEAM of the wrong type is refused with 5236.
        Inode real_team = intrinsic_reference::variable(CD_REAL4);
        ref = reference(fn, {{"TEAM", real_team}});
        EXPECT_EQ(check_failed_stopped_images(fn, ref, 1), 0);
        ASSERT_EQ(recorded().size(), 1u);
        EXPECT_EQ(recorded()[0].number, 5236);
        // Each refusal is expected to be the only message in the list, so it is emptied before the
        // next one.
        recorded().clear();

        // The type is right and the argument is a vector of 3, so the 3951 can come only from its
        // rank.
        Inode teams = intrinsic_reference::variable(CD_INTEGER4, mkvshape(3));
        tree_node(teams)->type = team_type_symptr;
        tree_node(teams)->cdtype = team_type_symptr;
        ref = reference(fn, {{"TEAM", teams}});
        EXPECT_EQ(check_failed_stopped_images(fn, ref, 1), 0);
        ASSERT_EQ(recorded().size(), 1u);
        EXPECT_EQ(recorded()[0].number, 3951);
        // The next pass expects an empty list after its accepted TEAM, which a message left from
        // here would spoil.
        recorded().clear();
    }
}

} // namespace
