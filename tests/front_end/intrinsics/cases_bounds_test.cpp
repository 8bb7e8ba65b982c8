// LBOUND, UBOUND, SIZE, SHAPE and RANK through the intrinsic entry: their
// answers for arrays of every kind of declaration (explicit, adjustable,
// components of parameterised types, assumed size, assumed shape, deferred,
// implied, assumed rank) and for arrays without a declaring symbol, the
// messages and which of them a trial gives, the result kinds and their
// overflow, and a failed reference left without a constant flag or value.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/arrayinfo.h"
#include "core/alloc.h"
#include "core/node_types.h"
#include "core/parse_tree.h"
#include "core/type_codes.h"
#include "diagnostics/diagnostics.h"
#include "expr/expr.h"
#include "intrinsic_fixture.h"
#include "intrinsic_reference.h"
#include "semantics/type_rules.h"
#include "types/kinds.h"
#include "types/shape_store.h"
#include "types/type_params.h"
#include "types/value_store.h"

namespace {

using intrinsic_reference::Actual;
using intrinsic_reference::evaluate;
using intrinsic_reference::reference;
using symbol_fixtures::recorded;

// Runs the five inquiries on hand-built declarations and compares the outcome with tables of
// expected answers. A test makes symbols through array() or by hand, wraps them in name nodes, and
// passes these to ask(), which builds a call, evaluates it and has answer() read validity,
// constant flag and values back off the node. Messages pile up in the shared recorded() list, so a
// loop that checks them clears it before each evaluation. Most tables run with the final flag both
// clear and set, which shows where a trial differs from the final evaluation.
constexpr uint8_t BC = BOUND_CONSTANT, BE = BOUND_EXPRESSION, BD = BOUND_DEFERRED, BS = BOUND_ASSUMED_SIZE,
                  B1 = BOUND_IMPLICIT_ONE, BK = BOUND_COMPONENT_EXPR;

// One dimension as declaration() copies it into the array record. The kind says how the number
// beside it counts: in {1, 0, BC, BE} the lower bound is the constant 1, while the upper bound is
// an expression and its 0 is no bound at all.
struct Dim {
    int64_t lower, upper;
    uint8_t lower_kind, upper_kind;
    // Indexes into the dtp vector of a parameterised type's instance. They default to 0, so the
    // plain declarations can leave them out.
    uint16_t lower_slot = 0, upper_slot = 0;
};

// What an inquiry answered: valid or not, folded or not, the value(s).
struct Answer {
    // What evaluate returned: 1 for an accepted reference, 0 for a refused one.
    int32_t valid;
    // Taken from the node's constant flag alone. It can be true with no values, as for SHAPE of a
    // scalar, where the flag is set and no value is stored.
    bool constant;
    std::vector<int64_t> values;  // a scalar's value or the vector's elements
};

// Fixture that adds array declarations, name nodes and the asking of an inquiry to the subroutine
// unit of its base class. It keeps two things between calls: the node shape that goes with each
// array symbol, and the type symbols whose instance arrays it has to free.
class Bounds_cases : public intrinsic_fixture::Subroutine_unit {
protected:
    void TearDown() override
    {
        // The loop reads through the type symbols, so it runs before the base class's own
        // tear-down. A pointer that was never set is null, and free does nothing with it.
        for (Symbol *t : types) {
            std::free(t->dt.pdt_instance_kpp);
            std::free(t->dt.pdt_instance_lpp);
            std::free(t->dt.pdt_instance_dtp);
            std::free(t->dt.pdt_instance_init);
        }
        Subroutine_unit::TearDown();
    }

    static arrayinfo *declaration(uint8_t shape_kind, const std::vector<Dim> &dims)
    {
        // An assumed-rank array comes with no dimensions at all, so the record is then made for
        // one rather than for zero.
        arrayinfo *ai = mk_ai(uint32_t(dims.empty() ? 1 : dims.size()));
        ai->shape_kind = shape_kind;
        // Assumed rank is a marker in the rank field and not a count; code that uses the rank as a
        // number has to test for it first.
        ai->rank = shape_kind == SHAPE_ASSUMED_RANK ? RANK_ASSUMED : uint8_t(dims.size());
        // Marked as evaluated from the start, because the bounds are written in directly and no
        // declaration is processed to produce them.
        ai->flags = AI_EVALUATED;
        for (size_t d = 0; d < dims.size(); ++d) {
            Dimension_entry &e = ai->dims[d];
            e.lower = dims[d].lower;
            e.upper = dims[d].upper;
            e.lower_kind = dims[d].lower_kind;
            e.upper_kind = dims[d].upper_kind;
            // Word 0 belongs to the lower bound and word 1 to the upper. KC, for instance, gets
            // slots 2 and 4 here, and its bounds are then looked up in the instance and not read
            // from lower and upper.
            e.words[0] = dims[d].lower_slot;
            e.words[1] = dims[d].upper_slot;
        }
        return ai;
    }
    // The shape a name node of the declaration carries: the constant
    // extents, -1 where not known.
    static Shapeptr shape_of(uint8_t shape_kind, const std::vector<Dim> &dims)
    {
        // Zero-initialised, so the extents past the rank are 0 and not leftover data.
        Shape_record r{};
        if (shape_kind == SHAPE_ASSUMED_RANK) {
            // Rank -1 stands for assumed rank in a shape, and no extent is filled in for it.
            r.rank = -1;
            return mkshape(r);
        }
        r.rank = int32_t(dims.size());
        for (size_t d = 0; d < dims.size(); ++d) {
            const Dim &k = dims[d];
            // An implicit lower bound of 1 counts as known, but a constant lower bound is no help
            // without a constant upper one: COL(:, :) gets -1 for both extents.
            const bool known = (k.lower_kind == BC || k.lower_kind == B1) && k.upper_kind == BC;
            // For 2:5 this is 5 - 2 + 1 = 4, and for 5:4 it is 0. The maximum keeps a pair such as
            // 5:2, which would come to -2, from being stored as a negative extent and mistaken for
            // an unknown one.
            r.extent[d] = known ? std::max<int64_t>(0, k.upper - k.lower + 1) : -1;
        }
        return mkshape(r);
    }
    // An INTEGER array of the unit and a name node for it.
    Symbol *array(const std::string &name, uint8_t shape_kind, const std::vector<Dim> &dims, uint32_t flags = 0)
    {
        Symbol *s = symbol_fixtures::sym(name, S_VARIABLE, unit);
        // Added to the flags the symbol already has, so that whatever sym() set stays.
        s->flags |= flags;
        s->type = DT_INTEGER;
        s->cdtype = CD_INTEGER4;
        s->ai = declaration(shape_kind, dims);
        // Built from the same dimensions as the record above, so declaration and node shape agree.
        // The symbol is the key under which name() finds it again.
        shapes[s] = shape_of(shape_kind, dims);
        return s;
    }
    // Makes a new name node on each call, typed from the symbol. A symbol without an array record
    // becomes a scalar of rank 0 and shape 0. One that has a record must also have an entry in
    // shapes, or the lookup would quietly add an empty one.
    Inode name(Symbol *s)
    {
        Inode n = PT_leaf(N_NAME, int64_t(find_symptr(s)));
        SET_TYPE_INFO(n, s->cdtype, s->type, 4, 0, s->ai ? s->ai->rank : 0);
        tree_node(n)->shape = s->ai ? shapes[s] : 0;
        return n;
    }
    static Inode integer(int64_t v) { return fold_driver::int_scalar(CD_INTEGER4, v); }

    // Reads an evaluated reference back into the form the tables use. A scalar gives one value and
    // a vector gives its elements in order, so LBOUND(X%KC, 1) and LBOUND(X%KC) both give {2}; a
    // test that needs to tell them apart looks at the rank of the node.
    static Answer answer(Inode ref, int32_t valid)
    {
        Answer a{valid, (tree_node(ref)->flags & NODE_FLAG_CONSTANT) != 0, {}};
        // The value may be fetched only where one exists, so an unfolded or refused reference, or
        // a constant without a stored value, returns here with the list empty.
        if (!a.constant || !value_exists(ref)) return a;
        const Tree_node *r = tree_node(ref);
        if (r->rank == 0) {
            a.values.push_back(get_iscalar(ref));
            return a;
        }
        // The element count comes from the result's own shape, not from the array asked about.
        const int64_t n = extent_intrinsic(r->shape, 1);
        const void *p = get_valuep(ref);
        for (int64_t k = 0; k < n; ++k) {
            // Elements are stored in the width of the result kind, so the pointer has to be read
            // with that width. Reading a KIND=1 vector as 4-byte integers would merge neighbouring
            // elements and run past the end.
            switch (r->cdtype) {
            case CD_INTEGER1: a.values.push_back(static_cast<const int8_t *>(p)[k]); break;
            case CD_INTEGER2: a.values.push_back(static_cast<const int16_t *>(p)[k]); break;
            case CD_INTEGER8: a.values.push_back(static_cast<const int64_t *>(p)[k]); break;
            // Covers the 4-byte kind, which the default results of these tests use.
            default: a.values.push_back(static_cast<const int32_t *>(p)[k]); break;
            }
        }
        return a;
    }

    // The inquiry of the name with the actuals, evaluated with the flag.
    Answer ask(const char *intrinsic, std::initializer_list<Actual> actuals, int32_t final_flag = 1,
               int32_t mode = EXPR_ORDINARY, Inode *out = nullptr)
    {
        Inode ref = reference(intrinsic, actuals);
        // The last argument is the program unit of the call. It is null here, so a test in which
        // the unit matters has to call evaluate itself.
        const int32_t valid = evaluate(ref, mode, final_flag, nullptr);
        if (out) *out = ref;
        return answer(ref, valid);
    }

    // The numbers of the messages since the last clear, in the order they were given, so a
    // comparison checks order and count as well as the numbers.
    static std::vector<int> numbers()
    {
        std::vector<int> n;
        for (const auto &r : recorded()) n.push_back(r.number);
        return n;
    }

    // Filled by array(), or by hand for a symbol made without it, and read by name().
    std::map<Symbol *, Shapeptr> shapes;
    // A test that gives a type an instance must enter the type here, or the instance arrays are
    // not freed.
    std::vector<Symbol *> types;
};

// Compares the three parts separately and goes on after a mismatch, so one failing row shows all
// that differs. The caller's trace says which row it was.
void expect_answer(const Answer &got, const Answer &want)
{
    EXPECT_EQ(got.valid, want.valid);
    EXPECT_EQ(got.constant, want.constant);
    EXPECT_EQ(got.values, want.values);
}

// Accepted, but left to run time: no constant flag and no value.
const Answer unfolded{1, false, {}};
// Not accepted, and nothing left on the node that could pass for a result.
const Answer refused{0, false, {}};
Answer folded(std::vector<int64_t> v) { return Answer{1, true, std::move(v)}; }

// One row: the inquiry, its array, its DIM (0: none) and the answer.
struct Row {
    // Goes into the failure trace; the inquiry itself is built from the other fields.
    const char *what;
    const char *intrinsic;
    Symbol *array;
    int64_t dim;
    Answer want;
};

// Asks each inquiry of one array per shape kind, once as a trial and once finally. No row may give
// a message, so inquiries that are refused belong in the table of messages and not here.
TEST_F(Bounds_cases, AnswersFromTheDeclarationForEveryShapeKind)
{
    // Extents 5 - 2 + 1 = 4 and 3, hence SIZE 4 * 3 = 12. The lower bound of 2 in the first
    // dimension keeps an extent from passing for an upper bound: SIZE(A, 1) is 4 while UBOUND(A,
    // 1) is 5.
    Symbol *a = array("A", SHAPE_EXPLICIT, {{2, 5, BC, BC}, {1, 3, BC, BC}});
    // The first dimension is empty, so its declared bounds 5 and 4 must not come back: LBOUND
    // gives 1 and UBOUND 0. The second keeps its own bounds, and SIZE is 0 * 2 = 0.
    Symbol *z = array("Z", SHAPE_EXPLICIT, {{5, 4, BC, BC}, {1, 2, BC, BC}});
    Symbol *adj = array("ADJ", SHAPE_EXPLICIT_VARIABLE, {{1, 0, BC, BE}}, ATTR_DUMMY);
    // Only the last upper bound is open. SIZE(AS, 1) can still fold to 3 - 2 + 1 = 2, and LBOUND
    // needs nothing from the open end.
    Symbol *as = array("AS", SHAPE_ASSUMED_SIZE, {{2, 3, BC, BC}, {4, 0, BC, BS}}, ATTR_DUMMY);
    Symbol *asv = array("ASV", SHAPE_ASSUMED_SIZE_VARIABLE, {{1, 0, BC, BE}, {1, 0, BC, BS}}, ATTR_DUMMY);
    // The lower bound 3 cannot fold, since an actual array of zero extent makes LBOUND 1 there.
    // With a declared lower bound of 1 both cases give 1, so the second dimension folds.
    Symbol *ash = array("ASH", SHAPE_ASSUMED, {{3, 0, BC, BD}, {1, 0, BC, BD}}, ATTR_DUMMY);
    // Each lower bound is an implicit 1 and LBOUND with DIM folds, yet the vector from LBOUND
    // without DIM is expected to stay unfolded.
    Symbol *col = array("COL", SHAPE_COLONS, {{1, 0, B1, BD}, {1, 0, B1, BD}}, ATTR_DUMMY);
    Symbol *def = array("DEF", SHAPE_DEFERRED, {{1, 0, B1, BD}}, ATTR_ALLOCATABLE);
    // The upper bound is already filled in as 2, as three values counted from 0 give it, so this
    // folds like an explicit shape.
    Symbol *imp = array("IMP", SHAPE_IMPLIED, {{0, 2, BC, BC}});
    // No dimensions are given. Every inquiry on it stays unfolded, even RANK, and a DIM of 31 is
    // still accepted; the table of messages has 32 refused.
    Symbol *ar = array("AR", SHAPE_ASSUMED_RANK, {}, ATTR_DUMMY);
    const Row rows[] = {
        {"LBOUND(A, 1) of A(2:5, 3)", "LBOUND", a, 1, folded({2})},
        {"UBOUND(A, 2)", "UBOUND", a, 2, folded({3})},
        {"LBOUND(A)", "LBOUND", a, 0, folded({2, 1})},
        {"UBOUND(A)", "UBOUND", a, 0, folded({5, 3})},
        {"SIZE(A)", "SIZE", a, 0, folded({12})},
        {"SIZE(A, 1)", "SIZE", a, 1, folded({4})},
        {"SHAPE(A)", "SHAPE", a, 0, folded({4, 3})},
        {"RANK(A)", "RANK", a, 0, folded({2})},
        // Zero extent: LBOUND 1 and UBOUND 0 there, per element too.
        {"LBOUND(Z, 1) of Z(5:4, 2)", "LBOUND", z, 1, folded({1})},
        {"UBOUND(Z, 1)", "UBOUND", z, 1, folded({0})},
        {"LBOUND(Z)", "LBOUND", z, 0, folded({1, 1})},
        {"UBOUND(Z)", "UBOUND", z, 0, folded({0, 2})},
        {"SIZE(Z)", "SIZE", z, 0, folded({0})},
        {"SHAPE(Z)", "SHAPE", z, 0, folded({0, 2})},
        // Adjustable: not even the constant lower bound 1.
        {"LBOUND(ADJ, 1) of ADJ(N)", "LBOUND", adj, 1, unfolded},
        {"LBOUND(ADJ)", "LBOUND", adj, 0, unfolded},
        {"UBOUND(ADJ, 1)", "UBOUND", adj, 1, unfolded},
        {"SIZE(ADJ)", "SIZE", adj, 0, unfolded},
        {"SHAPE(ADJ)", "SHAPE", adj, 0, unfolded},
        // Assumed size, constant bounds: the last lower bound folds.
        {"LBOUND(AS, 2) of AS(2:3, 4:*)", "LBOUND", as, 2, folded({4})},
        {"LBOUND(AS)", "LBOUND", as, 0, folded({2, 4})},
        {"UBOUND(AS, 1)", "UBOUND", as, 1, folded({3})},
        {"SIZE(AS, 1)", "SIZE", as, 1, folded({2})},
        {"RANK(AS)", "RANK", as, 0, folded({2})},
        // Assumed size, a bound not constant.
        {"LBOUND(ASV, 2) of ASV(N, *)", "LBOUND", asv, 2, folded({1})},
        {"LBOUND(ASV, 1)", "LBOUND", asv, 1, unfolded},
        {"LBOUND(ASV)", "LBOUND", asv, 0, unfolded},
        // Assumed shape with lower bounds given: only a lower bound of 1.
        {"LBOUND(ASH, 1) of ASH(3:, 1:)", "LBOUND", ash, 1, unfolded},
        {"LBOUND(ASH, 2)", "LBOUND", ash, 2, folded({1})},
        {"LBOUND(ASH)", "LBOUND", ash, 0, unfolded},
        {"UBOUND(ASH, 2)", "UBOUND", ash, 2, unfolded},
        // Assumed shape, default lower bounds.
        {"LBOUND(COL, 2) of COL(:, :)", "LBOUND", col, 2, folded({1})},
        {"LBOUND(COL)", "LBOUND", col, 0, unfolded},
        {"UBOUND(COL, 1)", "UBOUND", col, 1, unfolded},
        {"UBOUND(COL)", "UBOUND", col, 0, unfolded},
        {"SIZE(COL, 1)", "SIZE", col, 1, unfolded},
        {"SHAPE(COL)", "SHAPE", col, 0, unfolded},
        {"RANK(COL)", "RANK", col, 0, folded({2})},
        // Deferred shape never folds a bound.
        {"LBOUND(DEF, 1) of DEF(:)", "LBOUND", def, 1, unfolded},
        {"LBOUND(DEF)", "LBOUND", def, 0, unfolded},
        {"UBOUND(DEF, 1)", "UBOUND", def, 1, unfolded},
        {"SIZE(DEF)", "SIZE", def, 0, unfolded},
        // Implied shape, once evaluated.
        {"LBOUND(IMP) of IMP(0:*) = [...3 values]", "LBOUND", imp, 0, folded({0})},
        {"UBOUND(IMP)", "UBOUND", imp, 0, folded({2})},
        {"UBOUND(IMP, 1)", "UBOUND", imp, 1, folded({2})},
        {"SIZE(IMP)", "SIZE", imp, 0, folded({3})},
        // Assumed rank.
        {"LBOUND(AR, 1) of AR(..)", "LBOUND", ar, 1, unfolded},
        {"LBOUND(AR, 31)", "LBOUND", ar, 31, unfolded},
        {"LBOUND(AR): rank one, extent not known", "LBOUND", ar, 0, unfolded},
        {"UBOUND(AR, 1)", "UBOUND", ar, 1, unfolded},
        {"UBOUND(AR)", "UBOUND", ar, 0, unfolded},
        {"SIZE(AR)", "SIZE", ar, 0, unfolded},
        {"SIZE(AR, 3)", "SIZE", ar, 3, unfolded},
        {"SHAPE(AR)", "SHAPE", ar, 0, unfolded},
        {"RANK(AR)", "RANK", ar, 0, unfolded},
    };
    for (const Row &row : rows) {
        // Folding is the same on a trial as on the final evaluation.
        for (int32_t final_flag : {0, 1}) {
            SCOPED_TRACE(std::string(row.what) + (final_flag ? " final" : " trial"));
            // Cleared for each run, so the check for silence below concerns this evaluation alone.
            recorded().clear();
            Inode ref = 0;
            // Dimension 0 in the row means that no DIM actual is passed at all, which asks for the
            // whole-array form of the inquiry.
            const Answer got = row.dim ? ask(row.intrinsic, {name(row.array), integer(row.dim)}, final_flag,
                                             EXPR_ORDINARY, &ref)
                                       : ask(row.intrinsic, {name(row.array)}, final_flag, EXPR_ORDINARY, &ref);
            expect_answer(got, row.want);
            // The number after the check is read only when the check fails, and then there is a
            // first message to print.
            EXPECT_TRUE(recorded().empty()) << recorded()[0].number;
            const Tree_node *r = tree_node(ref);
            EXPECT_EQ(r->type, uint32_t(DT_INTEGER));
            // RANK keeps the typing the caller gave the reference.
            if (std::string(row.intrinsic) != "RANK") {
                EXPECT_EQ(r->cdtype, uint32_t(default_integer));
            }
            // Without DIM, LBOUND, UBOUND and SHAPE give a vector with one element per dimension;
            // SIZE and RANK are scalar in either form.
            const bool vector = row.dim == 0 && std::string(row.intrinsic) != "SIZE" &&
                                std::string(row.intrinsic) != "RANK";
            EXPECT_EQ(r->rank, vector ? 1u : 0u);
            if (vector) {
                // The signed cast turns the assumed-rank marker into a negative number. The result
                // vector of A must then have extent 2, and that of AR an extent of -1, not known.
                // This is checked for unfolded answers too, which need the right shape for run
                // time.
                const int32_t rank = int8_t(row.array->ai->rank);
                EXPECT_EQ(extent_intrinsic(r->shape, 1), rank < 0 ? -1 : rank);
            }
        }
    }
}

// TYPE T(K, N): INTEGER :: KC(K:K+1), LC(N:N+2), with the instance T(2, 4)
// whose dtp vector holds K at 2, N at 3, K+1 at 4, N+2 at 5.
TEST_F(Bounds_cases, ComponentsOfAParameterisedTypeFromTheInstance)
{
    Symbol *t = symbol_fixtures::sym("T", S_TYPE, unit);
    // Entered before the instance is added below, so TearDown frees its arrays even if a later
    // check fails.
    types.push_back(t);
    auto *kv = static_cast<Kind_param *>(malloc90(sizeof(Kind_param)));
    // The 2 is the value of K; the LEN parameter N gets its 4 in the same way below.
    kv[0] = Kind_param{0, 2};
    uint32_t kpp = new_kind_params(1, kv);
    auto *lv = static_cast<Len_param *>(malloc90(sizeof(Len_param)));
    lv[0] = Len_param{LEN_CONSTANT, 4};
    uint32_t lpp = new_len_params(1, lv);
    // Counted from index 0: the 6 at index 1 is the length, equal to dtp_size, and the values
    // start at index 2. Being static, the vector outlives the test body.
    static int64_t dtp[] = {DTP_MARK, 6, 2, 4, 3, 6};
    t->dt.dtp_size = 6;
    // Both parameter handles go in by address, so the nodes below use them as they stand after
    // this call and must not be built before it.
    maybe_add_unique_tp_to_type(t, &kpp, &lpp, dtp, nullptr);

    auto component = [&](const char *n, uint8_t shape_kind, uint8_t bound_kind) {
        Symbol *c = symbol_fixtures::sym(n, S_COMPONENT, nullptr);
        c->type = DT_INTEGER;
        c->cdtype = CD_INTEGER4;
        // KC reads slots 2 and 4, which hold 2 and 3, so it is KC(2:3). LC reads slots 3 and 5,
        // which hold 4 and 6, so it is LC(4:6). The bounds of 0 in the record never show up in an
        // expected answer, so a lookup that is skipped is noticed.
        const uint16_t lower = bound_kind == BK ? 2 : 3, upper = bound_kind == BK ? 4 : 5;
        c->ai = declaration(shape_kind, {{0, 0, bound_kind, bound_kind, lower, upper}});
        return c;
    };
    Symbol *kc = component("KC", SHAPE_PARAMETERISED, BK);
    Symbol *lc = component("LC", SHAPE_EXPLICIT_VARIABLE, BE);
    Symbol *x = symbol_fixtures::sym("X", S_VARIABLE, unit);
    x->type = find_symptr(t);
    // Builds X%KC or X%LC with a scalar base and a part of rank 1, so the component is what makes
    // it an array and its declaration supplies the bounds. The LEN handle is a parameter so that
    // the last checks can use another instance of the same type.
    auto reference_to = [&](Symbol *c, uint32_t len_params) {
        Inode base = PT_leaf(N_NAME, int64_t(find_symptr(x)));
        // The base node carries the kind and LEN handles; these, not the symbol X, identify the
        // instance whose values apply.
        SET_TYPE_INFO(base, 0, find_symptr(t), kpp, len_params, 0);
        Inode part = PT_leaf(N_COMPONENT_NAME, int64_t(find_symptr(c)));
        tree_node(part)->rank = 1;
        Inode whole = PT_new2(N_COMPONENT, base, part);
        SET_TYPE_INFO(whole, CD_INTEGER4, DT_INTEGER, 4, 0, 1);
        // The extents of the instance: 3 - 2 + 1 = 2 for KC and 6 - 4 + 1 = 3 for LC.
        tree_node(whole)->shape = mkvshape(c == kc ? 2 : 3);
        return whole;
    };
    struct Case {
        const char *what;
        const char *intrinsic;
        Symbol *c;
        int64_t dim;
        Answer want;
    } const cases[] = {
        {"LBOUND(X%KC, 1)", "LBOUND", kc, 1, folded({2})},
        {"UBOUND(X%KC, 1)", "UBOUND", kc, 1, folded({3})},
        {"LBOUND(X%KC)", "LBOUND", kc, 0, folded({2})},
        {"UBOUND(X%KC)", "UBOUND", kc, 0, folded({3})},
        {"LBOUND(X%LC, 1)", "LBOUND", lc, 1, folded({4})},
        {"UBOUND(X%LC, 1)", "UBOUND", lc, 1, folded({6})},
        {"LBOUND(X%LC)", "LBOUND", lc, 0, folded({4})},
        {"UBOUND(X%LC)", "UBOUND", lc, 0, folded({6})},
        {"SIZE(X%LC)", "SIZE", lc, 0, folded({3})},
        {"SHAPE(X%LC)", "SHAPE", lc, 0, folded({3})},
    };
    for (const Case &k : cases)
        for (int32_t final_flag : {0, 1}) {
            SCOPED_TRACE(std::string(k.what) + (final_flag ? " final" : " trial"));
            const Inode array = reference_to(k.c, lpp);
            const Answer got = k.dim ? ask(k.intrinsic, {array, integer(k.dim)}, final_flag)
                                     : ask(k.intrinsic, {array}, final_flag);
            expect_answer(got, k.want);
        }
    // An instance whose LEN parameter is not constant folds no bound of
    // LC, and still those of KC.
    auto *ev = static_cast<Len_param *>(malloc90(sizeof(Len_param)));
    // With this kind the second field holds the node of an expression and not a number. Although
    // the expression here is the constant 4, the parameter counts as varying and the bounds must
    // not fold.
    ev[0] = Len_param{LEN_EXPRESSION, int64_t(integer(4))};
    const uint32_t varying = new_len_params(1, ev);
    expect_answer(ask("LBOUND", {reference_to(lc, varying), integer(1)}), unfolded);
    expect_answer(ask("UBOUND", {reference_to(lc, varying)}), unfolded);
}

// No declaring symbol: an expression, a section, a component of an array of
// structures.  LBOUND is 1, UBOUND the extent.
TEST_F(Bounds_cases, ArraysWithoutADeclaringSymbol)
{
    auto expression = [](Shapeptr shape) {
        Inode n = fold_driver::node(N_PLUS, CD_INTEGER4, shape, 0);
        // Cleared so that the operand does not pass for a constant; the answers have to come from
        // its shape.
        tree_node(n)->flags = 0;
        return n;
    };
    // The zero extent in the second dimension gives UBOUND 0 there and makes the whole SIZE 3 * 0
    // = 0.
    const Shapeptr known = intrinsic_fixture::shape_of({3, 0});
    Shape_record open{};
    open.rank = 2;
    open.extent[0] = 4;
    // One extent known and one not: inquiries about the first dimension fold to 4, while those
    // that need the second, or both, do not.
    open.extent[1] = -1;
    const Shapeptr unknown = mkshape(open);
    Symbol *n = symbol_fixtures::sym("N", S_VARIABLE, unit);
    n->type = DT_INTEGER;
    // A DIM whose value is unknown. LBOUND still folds, as its answer is 1 in every dimension, but
    // UBOUND cannot: the extents 3 and 0 would give different answers.
    auto variable_dim = [&] {
        Inode d = PT_leaf(N_NAME, int64_t(find_symptr(n)));
        SET_TYPE_INFO(d, CD_INTEGER4, DT_INTEGER, 4, 0, 0);
        return d;
    };
    for (int32_t final_flag : {0, 1}) {
        SCOPED_TRACE(final_flag);
        expect_answer(ask("LBOUND", {expression(known), integer(2)}, final_flag), folded({1}));
        expect_answer(ask("LBOUND", {expression(unknown), variable_dim()}, final_flag), folded({1}));
        expect_answer(ask("LBOUND", {expression(unknown)}, final_flag), folded({1, 1}));
        expect_answer(ask("UBOUND", {expression(known), integer(1)}, final_flag), folded({3}));
        expect_answer(ask("UBOUND", {expression(known), integer(2)}, final_flag), folded({0}));
        expect_answer(ask("UBOUND", {expression(unknown), integer(1)}, final_flag), folded({4}));
        expect_answer(ask("UBOUND", {expression(unknown), integer(2)}, final_flag), unfolded);
        expect_answer(ask("UBOUND", {expression(known), variable_dim()}, final_flag), unfolded);
        expect_answer(ask("UBOUND", {expression(known)}, final_flag), folded({3, 0}));
        expect_answer(ask("UBOUND", {expression(unknown)}, final_flag), unfolded);
        expect_answer(ask("SIZE", {expression(known)}, final_flag), folded({0}));
        expect_answer(ask("SIZE", {expression(unknown), integer(1)}, final_flag), folded({4}));
        expect_answer(ask("SIZE", {expression(unknown)}, final_flag), unfolded);
        expect_answer(ask("SHAPE", {expression(known)}, final_flag), folded({3, 0}));
        expect_answer(ask("SHAPE", {expression(unknown)}, final_flag), unfolded);
        // RANK needs no extents, so the unknown one does not stop it.
        expect_answer(ask("RANK", {expression(unknown)}, final_flag), folded({2}));
    }
    // S(2:4)%C of an array of structures: the array-ness comes from the
    // base, so no declaring symbol, even when the base has bounds.
    Symbol *c = symbol_fixtures::sym("C", S_COMPONENT, nullptr);
    c->type = DT_INTEGER;
    auto of_structures = [&] {
        // The base has rank 1 and extent 3, while the part is left without a rank of its own. This
        // is the reverse of X%KC above, where the part was the array.
        Inode base = expression(intrinsic_fixture::shape_of({3}));
        Inode part = PT_leaf(N_COMPONENT_NAME, int64_t(find_symptr(c)));
        Inode whole = PT_new2(N_COMPONENT, base, part);
        SET_TYPE_INFO(whole, CD_INTEGER4, DT_INTEGER, 4, 0, 1);
        tree_node(whole)->shape = intrinsic_fixture::shape_of({3});
        return whole;
    };
    expect_answer(ask("LBOUND", {of_structures(), integer(1)}), folded({1}));
    expect_answer(ask("LBOUND", {of_structures()}), folded({1}));
    expect_answer(ask("UBOUND", {of_structures()}), folded({3}));
    // A scalar: SHAPE is a constant vector of extent 0 with no value; RANK
    // is 0.
    Inode ref = 0;
    // answer() finds no value and returns an empty list for this case, so the node is fetched to
    // show that the result is still a vector, of rank 1 and extent 0.
    const Answer shape = ask("SHAPE", {integer(7)}, 1, EXPR_ORDINARY, &ref);
    EXPECT_EQ(shape.valid, 1);
    EXPECT_TRUE(shape.constant);
    EXPECT_EQ(value_exists(ref), 0);
    EXPECT_EQ(tree_node(ref)->rank, 1u);
    EXPECT_EQ(extent_intrinsic(tree_node(ref)->shape, 1), 0);
    expect_answer(ask("RANK", {integer(7)}, 0), folded({0}));
}

// A declaring symbol without an array-information record (a name typed as
// an array by its node alone): LBOUND answers 1, UBOUND with DIM the
// extent, UBOUND without DIM is refused silently.
TEST_F(Bounds_cases, DeclaringSymbolWithoutArrayInformation)
{
    Symbol *s = symbol_fixtures::sym("W", S_VARIABLE, unit);
    s->type = DT_INTEGER;
    s->cdtype = CD_INTEGER4;
    // name() would make W a scalar, as the symbol has no array record, so rank 1 and extent 6 are
    // set on the node by hand.
    auto w = [&] {
        Inode n = PT_leaf(N_NAME, int64_t(find_symptr(s)));
        SET_TYPE_INFO(n, CD_INTEGER4, DT_INTEGER, 4, 0, 1);
        tree_node(n)->shape = intrinsic_fixture::shape_of({6});
        return n;
    };
    expect_answer(ask("LBOUND", {w(), integer(1)}), folded({1}));
    expect_answer(ask("LBOUND", {w()}), folded({1}));
    expect_answer(ask("UBOUND", {w(), integer(1)}), folded({6}));
    expect_answer(ask("UBOUND", {w()}), refused);
    expect_answer(ask("SIZE", {w()}), folded({6}));
    // Nothing was cleared in between, so this covers all the inquiries above, the refused UBOUND
    // included.
    EXPECT_TRUE(recorded().empty());
}

// Messages, and which of them the case gives on a trial.
TEST_F(Bounds_cases, MessagesAndTheirFinalFlag)
{
    Symbol *a = array("A", SHAPE_EXPLICIT, {{1, 4, BC, BC}, {1, 2, BC, BC}});
    Symbol *as = array("AS", SHAPE_ASSUMED_SIZE, {{2, 3, BC, BC}, {4, 0, BC, BS}}, ATTR_DUMMY);
    Symbol *asv = array("ASV", SHAPE_ASSUMED_SIZE_VARIABLE, {{1, 0, BC, BE}, {1, 0, BC, BS}}, ATTR_DUMMY);
    Symbol *ar = array("AR", SHAPE_ASSUMED_RANK, {}, ATTR_DUMMY);
    Symbol *sc = symbol_fixtures::sym("SC", S_VARIABLE, unit);
    sc->type = DT_INTEGER;
    sc->cdtype = CD_INTEGER4;
    // Typed as a scalar integer, so that being optional is the only thing wrong with it as a DIM.
    Symbol *opt = symbol_fixtures::sym("OPT", S_VARIABLE, unit);
    opt->type = DT_INTEGER;
    opt->flags |= ATTR_DUMMY | ATTR_OPTIONAL;
    auto optional_dim = [&] {
        Inode d = PT_leaf(N_NAME, int64_t(find_symptr(opt)));
        SET_TYPE_INFO(d, CD_INTEGER4, DT_INTEGER, 4, 0, 0);
        return d;
    };
    auto vector_dim = [] { return intrinsic_reference::variable(CD_INTEGER4, intrinsic_fixture::shape_of({2})); };
    auto procedure_dim = [] {
        return intrinsic_reference::flagged(intrinsic_reference::variable(CD_INTEGER4), NODE_FLAG_PROCEDURE);
    };
    struct Case {
        const char *what;
        const char *intrinsic;
        // A function and not a list, so that the nodes are made anew for each run. The captures
        // are by reference, which holds only while the symbols and helpers of this test are in
        // scope.
        std::function<std::vector<Actual>()> actuals;
        int number;
        bool on_trial;  // also given with the final flag clear
        int64_t insertion;  // the limit of 3934 (argument 4), else 0
    };
    // The rows differ in whether a trial speaks up, even for one number: 3914 comes on a trial
    // from LBOUND but not from UBOUND or SIZE. The limit for DIM is the rank, 2 for A, and 31
    // where the rank is assumed.
    const Case cases[] = {
        {"LBOUND(SC)", "LBOUND", [&] { return std::vector<Actual>{name(sc)}; }, 3914, true, 0},
        {"LBOUND(A, [1, 2])", "LBOUND", [&] { return std::vector<Actual>{name(a), vector_dim()}; }, 3951, true, 0},
        {"LBOUND(A, 3)", "LBOUND", [&] { return std::vector<Actual>{name(a), integer(3)}; }, 3934, true, 2},
        {"LBOUND(A, 0)", "LBOUND", [&] { return std::vector<Actual>{name(a), integer(0)}; }, 3934, true, 2},
        {"LBOUND(AR, 32)", "LBOUND", [&] { return std::vector<Actual>{name(ar), integer(32)}; }, 3934, true, 31},
        {"LBOUND(A, OPT)", "LBOUND", [&] { return std::vector<Actual>{name(a), optional_dim()}; }, 3952, true, 0},
        {"UBOUND(SC)", "UBOUND", [&] { return std::vector<Actual>{name(sc)}; }, 3914, false, 0},
        {"UBOUND(A, [1, 2])", "UBOUND", [&] { return std::vector<Actual>{name(a), vector_dim()}; }, 3951, true, 0},
        {"UBOUND(A, 3)", "UBOUND", [&] { return std::vector<Actual>{name(a), integer(3)}; }, 3934, false, 2},
        {"UBOUND(AR, 0)", "UBOUND", [&] { return std::vector<Actual>{name(ar), integer(0)}; }, 3934, false, 31},
        {"UBOUND(A, OPT)", "UBOUND", [&] { return std::vector<Actual>{name(a), optional_dim()}; }, 3952, false, 0},
        {"UBOUND(AS, 2)", "UBOUND", [&] { return std::vector<Actual>{name(as), integer(2)}; }, 3982, false, 0},
        {"UBOUND(ASV, 2)", "UBOUND", [&] { return std::vector<Actual>{name(asv), integer(2)}; }, 3982, false, 0},
        {"UBOUND(AS)", "UBOUND", [&] { return std::vector<Actual>{name(as)}; }, 3983, true, 0},
        {"UBOUND(ASV)", "UBOUND", [&] { return std::vector<Actual>{name(asv)}; }, 3983, true, 0},
        {"SIZE(SC)", "SIZE", [&] { return std::vector<Actual>{name(sc)}; }, 3914, false, 0},
        {"SIZE(A, [1, 2])", "SIZE", [&] { return std::vector<Actual>{name(a), vector_dim()}; }, 3974, false, 0},
        {"SIZE(A, F)", "SIZE", [&] { return std::vector<Actual>{name(a), procedure_dim()}; }, 3874, false, 0},
        {"SIZE(A, 3)", "SIZE", [&] { return std::vector<Actual>{name(a), integer(3)}; }, 3934, false, 2},
        {"SIZE(AR, 32)", "SIZE", [&] { return std::vector<Actual>{name(ar), integer(32)}; }, 3934, false, 31},
        {"SIZE(AS, 2)", "SIZE", [&] { return std::vector<Actual>{name(as), integer(2)}; }, 3975, false, 0},
        {"SIZE(AS)", "SIZE", [&] { return std::vector<Actual>{name(as)}; }, 3976, false, 0},
        {"SIZE(ASV)", "SIZE", [&] { return std::vector<Actual>{name(asv)}; }, 3976, false, 0},
    };
    for (const Case &k : cases)
        for (int32_t final_flag : {0, 1}) {
            SCOPED_TRACE(std::string(k.what) + (final_flag ? " final" : " trial"));
            recorded().clear();
            // ask() takes an initializer list, and these actuals arrive in a vector, so the call
            // is put together here: the intrinsic's name first, then the actuals in order.
            Inode ref = PT_create(N_FUNCTION_REFERENCE, 0);
            PT_appsub(ref, intrinsic_reference::name_leaf(intrinsic_reference::intrinsic(k.intrinsic)));
            for (const Actual &x : k.actuals()) PT_appsub(ref, intrinsic_reference::with_kind(x.value));
            const int32_t valid = evaluate(ref, EXPR_ORDINARY, final_flag, nullptr);
            // Expected with either flag. A trial that gives no message must still refuse the
            // reference.
            expect_answer(answer(ref, valid), refused);
            if (final_flag || k.on_trial) {
                // Stops the test on a mismatch, because the lines after it index the first
                // message.
                ASSERT_EQ(numbers(), std::vector<int>{k.number});
                EXPECT_EQ(recorded()[0].msg_class, MC_ERROR);
                if (k.number == 3934) {
                    // The message states the allowed range of DIM, from 1 in one argument to the
                    // limit in the next.
                    EXPECT_EQ(recorded()[0].args[3], 1u);
                    EXPECT_EQ(recorded()[0].args[4], uint64_t(k.insertion));
                }
            } else {
                EXPECT_TRUE(recorded().empty()) << recorded()[0].number;
            }
        }
}

// KIND=1 results that do not fit: LBOUND with a constant DIM keeps the
// value, UBOUND without DIM and SHAPE keep each element truncated; the
// others are refused and carry neither the constant flag nor a value.
TEST_F(Bounds_cases, OverflowOfASmallResultKind)
{
    // Both bounds, 200 and 300, lie above 127, the largest value of a 1-byte integer.
    Symbol *high = array("H", SHAPE_EXPLICIT, {{200, 300, BC, BC}});
    // Here the lower bound is 1 and the extent 300, so it is the extent that does not fit.
    Symbol *long_one = array("L", SHAPE_EXPLICIT, {{1, 300, BC, BC}});
    struct Case {
        const char *what;
        const char *intrinsic;
        Symbol *array;
        bool dim;
        Answer want;
    } const cases[] = {
        // The scalar is kept as it is, outside the kind's range.
        {"LBOUND(H, 1, KIND=1)", "LBOUND", high, true, folded({200})},
        {"LBOUND(H, KIND=1)", "LBOUND", high, false, refused},
        {"UBOUND(H, 1, KIND=1)", "UBOUND", high, true, refused},
        {"UBOUND(H, KIND=1)", "UBOUND", high, false, folded({int8_t(300)})},
        {"SIZE(L, KIND=1)", "SIZE", long_one, false, refused},
        {"SIZE(L, 1, KIND=1)", "SIZE", long_one, true, refused},
        {"SHAPE(L, KIND=1)", "SHAPE", long_one, false, folded({int8_t(300)})},
    };
    for (const Case &k : cases)
        for (int32_t final_flag : {0, 1}) {
            SCOPED_TRACE(std::string(k.what) + (final_flag ? " final" : " trial"));
            recorded().clear();
            Inode ref = 0;
            // KIND goes in by keyword, so it is not taken for DIM in the rows that have none.
            const Answer got = k.dim ? ask(k.intrinsic, {name(k.array), integer(1), {"KIND", integer(1)}},
                                           final_flag, EXPR_ORDINARY, &ref)
                                     : ask(k.intrinsic, {name(k.array), {"KIND", integer(1)}}, final_flag,
                                           EXPR_ORDINARY, &ref);
            expect_answer(got, k.want);
            if (!got.valid) {
                EXPECT_EQ(value_exists(ref), 0);
            }
            // The reference has the kind asked for even when it is refused.
            EXPECT_EQ(tree_node(ref)->cdtype, uint32_t(CD_INTEGER1));
            // 3936 whatever the final flag, after the extension note.
            std::vector<int> want_numbers{4396, 3936};
            // The same two messages are expected from the rows that stay valid, so 3936 alone does
            // not tell whether the reference was refused.
            EXPECT_EQ(numbers(), want_numbers);
            EXPECT_EQ(recorded()[0].msg_class, MC_EXTENSION_F2003);
            EXPECT_EQ(recorded()[1].args[0], uint64_t(CD_INTEGER1));
        }
}

// The KIND note once per reference; the small-kind note on an answer left
// to run time; an OPTIONAL array in a specification expression.
TEST_F(Bounds_cases, KindNotesAndOptionalArraysInSpecifications)
{
    // One dimension with an implicit lower bound of 1 and an open upper one: LBOUND with DIM can
    // answer without the actual array, the other inquiries cannot.
    Symbol *col = array("COL", SHAPE_COLONS, {{1, 0, B1, BD}}, ATTR_DUMMY | ATTR_OPTIONAL);
    Symbol *a = array("A", SHAPE_EXPLICIT, {{1, 4, BC, BC}});
    // Seen again after a final evaluation: no KIND note.
    Inode ref = reference("LBOUND", {name(a), {"KIND", integer(8)}}, N_FUNCTION_REFERENCE, true);
    EXPECT_EQ(evaluate(ref), 1);
    EXPECT_TRUE(recorded().empty());
    // A KIND=8 result, so answer() reads its single element as a 64-bit integer.
    expect_answer(answer(ref, 1), folded({1}));
    EXPECT_EQ(tree_node(ref)->cdtype, uint32_t(CD_INTEGER8));
    // KIND=2 on an unfolded answer: 4396 and the questionable 4405.
    recorded().clear();
    expect_answer(ask("UBOUND", {name(col), integer(1), {"KIND", integer(2)}}), unfolded);
    // Must hold before the second message is looked at in the next line.
    ASSERT_EQ(numbers(), (std::vector<int>{4396, 4405}));
    EXPECT_EQ(recorded()[1].msg_class, MC_QUESTIONABLE);

    struct Case {
        const char *what;
        const char *intrinsic;
        bool dim;
        // Whether the answer is known without the array. This decides the outcome in a
        // specification expression, where being optional matters only for what is left to run
        // time.
        bool folds;
    } const cases[] = {
        {"LBOUND(COL, 1)", "LBOUND", true, true},
        {"UBOUND(COL, 1)", "UBOUND", true, false},
        {"LBOUND(COL)", "LBOUND", false, false},
        {"SIZE(COL)", "SIZE", false, false},
        {"SHAPE(COL)", "SHAPE", false, false},
    };
    for (const Case &k : cases)
        for (int32_t mode : {EXPR_ORDINARY, EXPR_SPECIFICATION})
            for (int32_t final_flag : {0, 1}) {
                SCOPED_TRACE(std::string(k.what) + " mode " + std::to_string(mode) + " flag " +
                             std::to_string(final_flag));
                recorded().clear();
                const Answer got = k.dim ? ask(k.intrinsic, {name(col), integer(1)}, final_flag, mode)
                                         : ask(k.intrinsic, {name(col)}, final_flag, mode);
                // The same inquiry is accepted in an ordinary expression. In a specification it is
                // refused on a trial too, but the message comes only with the final flag.
                const bool refuses = !k.folds && mode == EXPR_SPECIFICATION;
                EXPECT_EQ(got.valid, refuses ? 0 : 1);
                // Neither the mode nor the flag may change whether the answer folds.
                EXPECT_EQ(got.constant, k.folds);
                if (refuses && final_flag) {
                    ASSERT_EQ(numbers(), std::vector<int>{5496});
                    EXPECT_EQ(recorded()[0].msg_class, MC_ERROR);
                } else {
                    EXPECT_TRUE(recorded().empty()) << recorded()[0].number;
                }
            }
}

}  // namespace

namespace {

// The enquiry rules see the program unit of the call: an allocatable array
// that is the unit itself (a function's result) is a local entity there.
TEST_F(Bounds_cases, TheEnquiryRulesSeeTheProgramUnit)
{
    // Made without an enclosing unit, because it is to act as the unit itself; array() would have
    // placed it inside the fixture's subroutine.
    Symbol *f = symbol_fixtures::sym("F", S_VARIABLE, nullptr);
    f->type = DT_INTEGER;
    f->cdtype = CD_INTEGER4;
    f->flags |= ATTR_ALLOCATABLE;
    f->ai = declaration(SHAPE_DEFERRED, {{1, 0, B1, BD}});
    // Entered by hand, as array() was not used; name() would otherwise find no shape for a symbol
    // that does have an array record.
    shapes[f] = shape_of(SHAPE_DEFERRED, {{1, 0, B1, BD}});
    for (const char *intrinsic : {"LBOUND", "UBOUND", "SIZE", "SHAPE"}) {
        SCOPED_TRACE(intrinsic);
        recorded().clear();
        Inode ref = reference(intrinsic, {name(f)});
        // F is both the array asked about and the unit passed in, and that is what gets the
        // reference refused with 3949.
        EXPECT_EQ(evaluate(ref, EXPR_SPECIFICATION, 1, f), 0);
        EXPECT_EQ(numbers(), std::vector<int>{3949});
        recorded().clear();
        // A new reference in the same mode and with the same flag, so the null unit is the only
        // difference; now the inquiry is accepted without a message.
        ref = reference(intrinsic, {name(f)});
        EXPECT_EQ(evaluate(ref, EXPR_SPECIFICATION, 1, nullptr), 1);
        EXPECT_TRUE(recorded().empty());
    }
}

}  // namespace
