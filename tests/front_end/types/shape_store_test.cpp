// The shape store: interning and reference counts, the handle forms,
// element counts with checked arithmetic, conformance and equality with
// their messages, and the shapes of declared bounds.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "death_test.h"
#include "diagnostics/diagnostics.h"
#include "core/parse_tree.h"
#include "types/shape_store.h"
#include "symbols/symbols.h"
#include "types/type_params.h"

namespace {

struct Reported {
    int number;
    std::vector<uint64_t> args;
};
std::vector<Reported> reported;

// Copying exactly n_args arguments lets the comparisons below check how many arguments a message
// carries as well as their values.
void record(const Message_record &m)
{
    Reported r{m.number, {}};
    for (int k = 0; k < m.n_args; ++k) r.args.push_back(m.args[k]);
    reported.push_back(r);
}

// The fixture resets the messages but not the shape table. Records and reference counts left by
// one test are still there in the next, so tests that count slots or references use extents of
// their own or measure from a starting count.
class ShapeStore : public testing::Test {
protected:
    void SetUp() override
    {
        reported.clear();
        message_sink = record;
    }
    void TearDown() override { message_sink = nullptr; }
};

// Rank and extents are given separately, so shape(-1, {}) can describe an unknown rank. Extents
// not listed stay zero, and the list must not be longer than the record's extent array.
Shape_record shape(int32_t rank, std::vector<int64_t> extents)
{
    Shape_record r{};
    r.rank = rank;
    for (size_t d = 0; d < extents.size(); ++d) r.extent[d] = extents[d];
    return r;
}

// A constant vector of length n is the handle -n, negative when read as signed, while a record's
// handle is SHAPEPTR_BASE plus its slot number and reads as positive. The scalar handle 0 is not a
// record either.
bool is_record(Shapeptr s) { return int32_t(s) > 0; }

TEST_F(ShapeStore, HandleForms)
{
    struct Case {
        const char *what;
        Shapeptr handle;
        bool record;
        int32_t rank;
        int64_t elements;   // size_intrinsic
        int32_t constant;
    };
    // Constant vectors of 1 to 2147483647 elements live in the handle itself. An empty vector
    // needs a record because -0 would be the scalar handle. Negative extents mean not constant,
    // whatever their value. An element count of -1 is ambiguous: it stands for an unknown size,
    // but also for a constant product above INT64_MAX, such as 2^31 * 2^31 * 2 = 2^63.
    // constant_shapep tells the two apart.
    const std::vector<Case> cases = {
        {"rank one of 5", mkshape(shape(1, {5})), false, 1, 5, 1},
        {"largest vector", mkvshape(2147483647), false, 1, 2147483647, 1},
        {"vector of 2^31", mkvshape(2147483648), true, 1, 2147483648, 1},
        {"empty vector", mkvshape(0), true, 1, 0, 1},
        {"negative vector length", mkvshape(-3), true, 1, -1, 0},
        {"rank 2", mkshape(shape(2, {3, 4})), true, 2, 12, 1},
        {"non-constant extent", mkshape(shape(2, {3, -1})), true, 2, -1, 0},
        {"bounds-node extent", mkshape(shape(1, {-12345})), true, 1, -1, 0},
        {"rank not known", mkshape(shape(-1, {})), true, -1, -1, 0},
        {"rank 0 record", mkshape(shape(0, {})), true, 0, 1, 1},
        {"product beyond 64 bits", mkshape(shape(2, {int64_t(1) << 32, int64_t(1) << 32})), true,
         2, -1, 1},
        {"product of 2^63", mkshape(shape(3, {int64_t(1) << 31, int64_t(1) << 31, 2})), true, 3,
         -1, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(is_record(c.handle), c.record);
        EXPECT_EQ(rank_from_shape(c.handle), c.rank);
        EXPECT_EQ(size_intrinsic(c.handle), c.elements);
        EXPECT_EQ(constant_shapep(c.handle), c.constant);
    }
    // The exact encoding is pinned because the tests below build vector handles directly as
    // Shapeptr(-n).
    EXPECT_EQ(mkvshape(7), Shapeptr(-7));
    EXPECT_EQ(mkvshape(2147483647), Shapeptr(-2147483647));
    EXPECT_EQ(rank_from_shape(0), 0);
    EXPECT_EQ(constant_shapep(0), 1);
    // nelts_from_shape is looser than size_intrinsic at the edges: a scalar counts as one element
    // here, where size_intrinsic stops with an internal error, and an unknown rank gives 1 instead
    // of -1.
    EXPECT_EQ(nelts_from_shape(0), 1);
    EXPECT_EQ(nelts_from_shape(Shapeptr(-7)), 7);
    EXPECT_EQ(nelts_from_shape(mkshape(shape(0, {}))), 1);
    EXPECT_EQ(nelts_from_shape(mkshape(shape(-1, {}))), 1);
    EXPECT_EQ(nelts_from_shape(mkshape(shape(2, {3, 0}))), 0);
    EXPECT_EQ(nelts_from_shape(mkshape(shape(2, {int64_t(1) << 31, int64_t(1) << 31}))),
              int64_t(1) << 62);
    // 2^32 * 2^31 is 2^63, one more than a signed 64-bit count can hold, while the 2^62 just above
    // still fits.
    EXPECT_EQ(nelts_from_shape(mkshape(shape(2, {int64_t(1) << 32, int64_t(1) << 31}))), -1);
    // Dimensions are numbered from 1, unlike the extent array of the record, which starts at 0.
    EXPECT_EQ(extent_intrinsic(Shapeptr(-9), 1), 9);
    EXPECT_EQ(extent_intrinsic(mkshape(shape(3, {2, -1, 6})), 2), -1);
    EXPECT_EQ(extent_intrinsic(mkshape(shape(3, {2, -1, 6})), 3), 6);
    // With the rank unknown there is no upper limit to check the dimension against, so the answer
    // is simply unknown.
    EXPECT_EQ(extent_intrinsic(mkshape(shape(-1, {})), 4), -1);

    Shape_record out;
    // The scalar handle has no record behind it, yet get_shape still yields a usable one of rank
    // 0. A vector handle is likewise unpacked into rank 1 and its length.
    EXPECT_EQ(get_shape(&out, 0)->rank, 0);
    get_shape(&out, Shapeptr(-9));
    EXPECT_EQ(out.rank, 1);
    EXPECT_EQ(out.extent[0], 9);
    get_shape(&out, mkshape(shape(2, {3, 4})));
    EXPECT_EQ(out.rank, 2);
    EXPECT_EQ(out.extent[1], 4);
}

TEST_F(ShapeStore, EqualShapesShareOneCountedRecord)
{
    Shapeptr a = mkshape(shape(2, {31, 41}));
    Shapeptr b = mkshape(shape(2, {31, 41}));
    EXPECT_EQ(a, b);
    // Two calls with equal shapes give one record holding two references. The count is exact only
    // while no earlier test in the process has made a 31 by 41 shape.
    EXPECT_EQ(shape_ref_count(a), 2);
    // Extents past the rank take no part in matching.
    Shape_record r = shape(2, {31, 41});
    r.extent[5] = 99;
    EXPECT_EQ(mkshape(r), a);
    EXPECT_EQ(shape_ref_count(a), 3);
    EXPECT_NE(mkshape(shape(2, {41, 31})), a);
    // Shapes with an unknown extent are shared as well, so an equal handle does not prove equal
    // extents at run time; eqshape refuses to call such a shape equal even to itself.
    Shapeptr v = mkshape(shape(2, {31, -1}));
    EXPECT_EQ(mkshape(shape(2, {31, -1})), v);
    EXPECT_EQ(shape_ref_count(v), 2);
    // A shape of unknown rank always has a record of its own.
    Shapeptr u1 = mkshape(shape(-1, {})), u2 = mkshape(shape(-1, {}));
    EXPECT_NE(u1, u2);
    EXPECT_EQ(shape_ref_count(u1), 1);
    // Rank 0 is a known rank and is shared, in contrast to the unknown rank above.
    EXPECT_EQ(mkshape(shape(0, {})), mkshape(shape(0, {})));
    // A rank-one constant shape makes no record.
    int32_t slots = number_of_shape_slots();
    mkvshape(40);
    EXPECT_EQ(number_of_shape_slots(), slots);
}

TEST_F(ShapeStore, ReleasedSlotsAreReusedLastFreeFirst)
{
    // Slots are counted from those earlier cases of this process filled.
    const uint32_t base = uint32_t(number_of_shape_slots());
    // The eight shapes must be new and no released slot may be waiting, so that h[i] gets slot
    // base + 1 + i. The slot numbers expected below depend on this.
    std::vector<Shapeptr> h;
    for (int64_t i = 0; i < 8; ++i) h.push_back(mkshape(shape(2, {1000 + i, 1})));
    EXPECT_EQ(number_of_shape_slots(), int32_t(base) + 8);
    // h[2] is slot base + 3 and h[5] is slot base + 6. Released in this order, base + 6 is the
    // first to be handed out again and base + 3 the second.
    rmshape(h[2]);
    rmshape(h[5]);
    Shapeptr n = mkshape(shape(3, {1, 2, 3}));
    EXPECT_EQ(n, SHAPEPTR_BASE + base + 6);
    // The count covers slots ever taken into use, not live ones: one of the two released slots is
    // still free here, yet the number has not dropped.
    EXPECT_EQ(number_of_shape_slots(), int32_t(base) + 8);
    // A released record no longer matches.
    EXPECT_EQ(mkshape(shape(2, {1002, 1})), SHAPEPTR_BASE + base + 3);
    // Both released slots are in use again by now, so the new shape takes the next fresh one, base
    // + 9, which is the number the message must name. Releasing a shape twice is an internal
    // error.
    EXPECT_PANIC(
        {
            Shapeptr s = mkshape(shape(2, {50, 50}));
            rmshape(s);
            rmshape(s);
        },
        "Shape number " + std::to_string(base + 9) + " is already unused");
}

TEST_F(ShapeStore, TableGrowsPastItsFirstHundredSlots)
{
    std::vector<Shapeptr> h;
    for (int64_t i = 0; i < 250; ++i) h.push_back(mkshape(shape(2, {i, i + 1})));
    // The check waits until all shapes exist, so it covers records that were made before the table
    // grew. Both reading through an old handle and finding an old record by its contents must
    // still work.
    for (int64_t i = 0; i < 250; ++i) {
        ASSERT_EQ(extent_intrinsic(h[size_t(i)], 2), i + 1);
        // Asking again must return the old handle, which shows that matching still reaches the
        // records after growth. It also adds a reference that is never released.
        ASSERT_EQ(mkshape(shape(2, {i, i + 1})), h[size_t(i)]);
    }
}

TEST_F(ShapeStore, Conformance)
{
    Shapeptr r34 = mkshape(shape(2, {3, 4})), r35 = mkshape(shape(2, {3, 5}));
    Shapeptr r3v = mkshape(shape(2, {3, -1})), r37 = mkshape(shape(2, {3, 7}));
    Shapeptr r1v = mkshape(shape(1, {-1})), r1e = mkshape(shape(1, {0}));
    struct Case {
        const char *what;
        Shapeptr a, b;
        int32_t message;
        int32_t result;
        int number;                 // message reported, 0 for none
        std::vector<uint64_t> args;
    };
    // Without a caller's message the number depends on the mismatch: 4003 carries both ranks, 4005
    // two vector lengths, and 4004 the dimension followed by both extents. A caller's message
    // receives dimension and extents even for vectors, hence {1, 3, 4} where 4005 has {3, 4}. An
    // unknown extent conforms to anything. The empty vector is a record, so its cases mix the two
    // handle forms in both orders.
    const std::vector<Case> cases = {
        {"equal vectors", Shapeptr(-3), Shapeptr(-3), 0, 0, 0, {}},
        {"vector lengths", Shapeptr(-3), Shapeptr(-4), 0, 1, 4005, {3, 4}},
        {"vector lengths, caller's message", Shapeptr(-3), Shapeptr(-4), 4006, 1, 4006, {1, 3, 4}},
        {"vector and rank 2", Shapeptr(-3), r34, 0, 1, 4003, {1, 2}},
        {"rank 2 and vector", r34, Shapeptr(-3), 0, 1, 4003, {2, 1}},
        {"vector and empty vector", Shapeptr(-3), r1e, 0, 1, 4005, {3, 0}},
        {"empty vector and vector", r1e, Shapeptr(-3), 0, 1, 4005, {0, 3}},
        {"vector and variable vector", Shapeptr(-3), r1v, 0, 0, 0, {}},
        {"dimension 2 differs", r34, r35, 0, 1, 4004, {2, 4, 5}},
        {"dimension 2, caller's message", r34, r35, 4006, 1, 4006, {2, 4, 5}},
        {"variable extent conforms", r3v, r37, 0, 0, 0, {}},
        {"ranks differ", r34, r1e, 0, 1, 4003, {2, 1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        reported.clear();
        // The first call asks for no report and must stay silent; the second must reach the same
        // result, so reporting never changes the answer.
        EXPECT_EQ(neqshape_ctx(c.a, c.b, 0, c.message), c.result);
        EXPECT_TRUE(reported.empty());
        EXPECT_EQ(neqshape_ctx(c.a, c.b, 1, c.message), c.result);
        if (c.number == 0) {
            EXPECT_TRUE(reported.empty());
        } else {
            ASSERT_EQ(reported.size(), 1u);
            EXPECT_EQ(reported[0].number, c.number);
            EXPECT_EQ(reported[0].args, c.args);
        }
    }
    EXPECT_EQ(neqshape(Shapeptr(-3), Shapeptr(-4), 0), 1);
}

TEST_F(ShapeStore, Equality)
{
    // eqshape returns 1 for equal shapes, the opposite sense to neqshape, where 1 means a
    // mismatch.
    Shapeptr r34 = mkshape(shape(2, {3, 4})), r35 = mkshape(shape(2, {3, 5}));
    Shapeptr big = mkvshape(int64_t(1) << 31), r3v = mkshape(shape(2, {-1, 3}));
    struct Case {
        const char *what;
        Shapeptr a, b;
        int32_t result;
        int number;
        std::vector<uint64_t> args;
    };
    // Messages come only from comparing two records. When one side is a vector held in its handle,
    // a difference gives 0 without a message even if reporting is asked for. The two long vectors
    // are equal because both calls return the same shared record.
    const std::vector<Case> cases = {
        {"equal vectors", Shapeptr(-3), Shapeptr(-3), 1, 0, {}},
        {"different vectors", Shapeptr(-3), Shapeptr(-4), 0, 0, {}},
        {"vector and record", Shapeptr(-3), r34, 0, 0, {}},
        {"vector and rank 2 record", Shapeptr(-2147483647),
         mkshape(shape(2, {1, 1})), 0, 0, {}},
        {"long vector record", big, mkvshape(int64_t(1) << 31), 1, 0, {}},
        {"same record", r34, r34, 1, 0, {}},
        {"dimension 2 differs", r34, r35, 0, 4004, {2, 4, 5}},
        {"ranks differ", r34, big, 0, 4003, {2, 1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        reported.clear();
        EXPECT_EQ(eqshape(c.a, c.b, 0), c.result);
        EXPECT_TRUE(reported.empty());
        EXPECT_EQ(eqshape(c.a, c.b, 1), c.result);
        if (c.number == 0) {
            EXPECT_TRUE(reported.empty());
        } else {
            ASSERT_EQ(reported.size(), 1u);
            EXPECT_EQ(reported[0].number, c.number);
            EXPECT_EQ(reported[0].args, c.args);
        }
    }
    // Unknown extents conform in neqshape_ctx but are never equal here. Asking for a report on
    // such shapes is an internal error, so a caller must rule them out first.
    EXPECT_EQ(eqshape(r3v, r3v, 0), 0);
    EXPECT_PANIC(eqshape(r3v, r3v, 1), "variable-shape eqshape");
}

TEST_F(ShapeStore, HandleChecks)
{
    // A scalar has no size in this sense, and a vector has no dimension 2.
    EXPECT_PANIC(size_intrinsic(0), "Not a Uindex");
    EXPECT_PANIC(extent_intrinsic(Shapeptr(-4), 2), "Not a Uindex");
    // A handle carries its table and type, so a handle of the wrong sort is caught before anything
    // is looked up.
    EXPECT_PANIC(rank_from_shape(make_inode(3)), "Big table 1 instead of medium table 4");
    EXPECT_PANIC(rank_from_shape(SYMPTR_BASE + 1), "Uindex type 3 is not Shapeptr");
    // Slot numbers start at 1, which leaves the bare base value free to be recognised as an empty
    // handle.
    EXPECT_PANIC(rank_from_shape(SHAPEPTR_BASE), "Shapeptr value is zero");
    EXPECT_PANIC(nelts_from_shape(mkshape(shape(2, {3, -1}))),
                 "Number of elements requested from non-constant shape");
}

// A symbol with an array-information record of constant or expression
// bounds.
struct Declared {
    arrayinfo ai{};
    Symbol sym{};
    Declared(uint8_t rank, uint8_t sclass = S_VARIABLE)
    {
        ai.rank = rank;
        sym.sclass = sclass;
        // The symbol points into its own object, so a copy of a Declared still points at the array
        // information of the source. Whoever copies one must set the pointer again before using
        // it.
        sym.ai = &ai;
    }
    void dim(int d, uint8_t lk, int64_t lower, uint8_t uk, int64_t upper)
    {
        ai.dims[d].lower_kind = lk;
        ai.dims[d].lower = lower;
        ai.dims[d].upper_kind = uk;
        ai.dims[d].upper = upper;
        // 0xFFFF marks a slot as unused. Since dim overwrites all three slots, a test that wants
        // one must set it after this call.
        ai.dims[d].words[0] = ai.dims[d].words[1] = ai.dims[d].words[2] = 0xFFFF;
    }
};

TEST_F(ShapeStore, ShapesOfDeclaredBounds)
{
    init_treelib();
    // The extent of a bound given by an expression is found through the bounds node that holds the
    // expression, so lo and hi are placed under one while loose has none.
    Inode lo = PT_create(171, 0), hi = PT_create(171, 0);
    Inode bounds = PT_new2(140, lo, hi);
    Inode loose = PT_create(171, 0);  // an expression outside any bounds node
    // Such an extent is recorded as the negated handle of the bounds node, which keeps it apart
    // from constant extents, and from -1 for unknown.
    const int64_t by_bounds = -int64_t(bounds);
    struct Case {
        const char *what;
        Declared decl;
        std::vector<int64_t> extents;
    };
    std::vector<Case> cases;
    auto add = [&](const char *what, Declared d, std::vector<int64_t> e) {
        cases.push_back({what, d, e});
    };
    {
        // An extent is upper - lower + 1, but not below zero: 1:10 gives 10, and 0:-5 gives -4,
        // which becomes 0.
        Declared d(2);
        d.dim(0, 1, 1, 1, 10);
        d.dim(1, 1, 0, 1, -5);
        add("(1:10, 0:-5)", d, {10, 0});
    }
    {
        Declared d(1);
        d.dim(0, 5, 1, 1, 3);
        add("implicit lower bound", d, {3});
    }
    {
        // The extent would be 2^64, so it is recorded as unknown rather than wrapped.
        Declared d(1);
        d.dim(0, 1, INT64_MIN, 1, INT64_MAX);
        add("extent beyond 64 bits", d, {-1});
    }
    {
        // -1 + INT64_MAX + 1 is exactly INT64_MAX, the largest extent that still fits.
        Declared d(1);
        d.dim(0, 1, -INT64_MAX, 1, -1);
        add("largest extent", d, {INT64_MAX});
    }
    {
        Declared d(2);
        d.dim(0, 1, 1, 1, 10);
        d.dim(1, 1, 1, 1, 10);
        // The flag overrides the bounds: both dimensions are 1:10, yet both extents come out
        // unknown.
        d.ai.flags = 1;
        add("marked variable", d, {-1, -1});
    }
    {
        Declared d(1);
        d.dim(0, 1, 1, 2, int64_t(hi));
        add("upper bound expression in a bounds node", d, {by_bounds});
    }
    {
        Declared d(1);
        d.dim(0, 2, int64_t(lo), 1, 5);
        add("lower bound expression in a bounds node", d, {by_bounds});
    }
    {
        // When both bounds are expressions, the bounds node of the lower one is not used in place
        // of the missing one of the upper.
        Declared d(1);
        d.dim(0, 2, int64_t(lo), 2, int64_t(loose));
        add("upper expression outside a bounds node", d, {-1});
    }
    {
        Declared d(1);
        d.dim(0, 1, 1, 2, 2);
        add("handle below 3", d, {-1});
    }
    {
        // The same bound gives a bounds-node extent for a variable; the storage class alone makes
        // it unknown here.
        Declared d(1, S_COMPONENT);
        d.dim(0, 1, 1, 2, int64_t(hi));
        add("component", d, {-1});
    }
    {
        Declared d(1);
        d.dim(0, 1, 1, 3, 0);
        add("deferred", d, {-1});
    }
    for (Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The case was copied into the vector from a local that no longer exists, so the pointer
        // is redirected to the copy's own array information.
        c.decl.sym.ai = &c.decl.ai;
        Shapeptr s = shapeptr_from_symbol(&c.decl.sym);
        Shape_record r;
        get_shape(&r, s);
        ASSERT_EQ(r.rank, int32_t(c.extents.size()));
        for (size_t d = 0; d < c.extents.size(); ++d) EXPECT_EQ(r.extent[d], c.extents[d]);
    }

    Symbol scalar{};
    EXPECT_EQ(shapeptr_from_symbol(&scalar), 0u);
    // A chain of dimension nodes: rank 3, nothing known.
    Declared chain(0);
    // A declared rank of 0 with a dimension chain takes its rank from the number of linked nodes.
    // With neither rank nor chain, as in the last check, there is nothing to build from.
    Inode d1 = PT_create(140, 0), d2 = PT_create(140, 0), d3 = PT_create(140, 0);
    PT_addnext(d1, d2);
    PT_addnext(d2, d3);
    chain.ai.dimension_word = d1;
    Shape_record r;
    get_shape(&r, shapeptr_from_symbol(&chain.sym));
    EXPECT_EQ(r.rank, 3);
    EXPECT_EQ(r.extent[2], -1);
    Declared none(0);
    EXPECT_PANIC(shapeptr_from_symbol(&none.sym), "impossible rank/xdim");
}

TEST_F(ShapeStore, ShapesOfParameterisedComponents)
{
    auto lens = [](std::vector<Len_param> v) {
        Len_param *p = static_cast<Len_param *>(std::malloc(sizeof(Len_param) * v.size()));
        for (size_t i = 0; i < v.size(); ++i) p[i] = v[i];
        return new_len_params(int32_t(v.size()), p);
    };
    Len_param_ptr constant = lens({{LEN_CONSTANT, 4}, {LEN_CONSTANT, 9}});
    Len_param_ptr assumed = lens({{LEN_CONSTANT, 4}, {LEN_ASSUMED, 0}});
    // Slot numbers count parameters from 1, so entry 0 is a filler. The last entry belongs to no
    // parameter of the lists above and serves the negative case at the end.
    const int64_t values[] = {0, 4, 9, -2};
    Declared c(2, S_COMPONENT);
    c.dim(0, 1, 1, 2, 0);
    c.ai.dims[0].words[1] = 2;     // upper bound: the second parameter's value
    c.dim(1, 1, 0, 1, 7);          // constant bounds, no slots
    struct Case {
        const char *what;
        Len_param_ptr lpp;
        const int64_t *values;
        std::vector<int64_t> extents;
    };
    // Slot 2 holds 9, so 1:9 gives 9, and the constant 0:7 gives 8. Without parameters, or with an
    // assumed one, the value in the array is ignored although it is there, and only the dimension
    // that uses a slot becomes unknown.
    const std::vector<Case> cases = {
        {"constant parameters", constant, values, {9, 8}},
        {"no parameters", 0, values, {-1, 8}},
        {"assumed parameter", assumed, values, {-1, 8}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        Shape_record r;
        get_shape(&r, shapeptr_from_component(&c.sym, k.lpp, k.values));
        ASSERT_EQ(r.rank, 2);
        EXPECT_EQ(r.extent[0], k.extents[0]);
        EXPECT_EQ(r.extent[1], k.extents[1]);
    }
    // A bound given by an expression and no slot: the extent is unknown;
    // an unused (negative) slot never indexes the values.
    Declared e(1, S_COMPONENT);
    e.dim(0, 1, 1, 2, 12345);
    Shape_record r;
    get_shape(&r, shapeptr_from_component(&e.sym, constant, values));
    EXPECT_EQ(r.extent[0], -1);
    // A slot's value below the lower bound gives extent 0.
    Declared f(1, S_COMPONENT);
    f.dim(0, 1, 1, 2, 0);
    // Slot 3 holds -2, so -2 - 1 + 1 = -2 is cut off at 0.
    f.ai.dims[0].words[1] = 3;
    get_shape(&r, shapeptr_from_component(&f.sym, constant, values));
    EXPECT_EQ(r.extent[0], 0);
}

} // namespace
