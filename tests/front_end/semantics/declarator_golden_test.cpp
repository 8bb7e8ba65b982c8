// Declarators and implied-shape named constants against gfortran 12's
// SIZE, LBOUND, UBOUND and SHAPE (declarator_golden.inc, made by
// front_end/tools/make_declarator_golden.py).  Values are compared, not
// messages.
//
// Deliberate differences:
//   - an extent or element count of 2^40 or more is refused here (3775,
//     3777), where gfortran accepts the declarator of a dummy argument;
//   - an empty dimension keeps its declared bounds in the record, where
//     gfortran's LBOUND and UBOUND of the whole array give 1 and 0 (the
//     rule of the intrinsics, not of the declarator).
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "expr/expr.h"
#include "semantics/declarators.h"
#include "semantics/program_units.h"
#include "semantics_fixture.h"
#include "types/shape_store.h"

namespace {

using namespace semantics_fixture;

struct Declarator_golden {
    const char *name;
    int implied;
    int rank;
    int64_t lower[15];
    int64_t second[15];  // declared upper bounds, or the value's extents
    int refused;
    int64_t size;
    int64_t lbound[15];
    int64_t ubound[15];
    int64_t shape[15];
};

const Declarator_golden golden[] = {
#include "declarator_golden.inc"
};

// The declarators refused here and accepted by gfortran, with the message.
const std::map<std::string, int> refused_here = {
    {"extent_2_40", 3775}, {"extent_2_40_negative", 3775}, {"count_2_40", 3777}, {"huge_upper", 3775}};

class Golden : public Semantics {
protected:
    void SetUp() override
    {
        Semantics::SetUp();
        Scope *unit = symbol_fixtures::unit_scope(global_scope, "SUB", PK_EXTERNAL, DT_SUBROUTINE);
        push_current_pu(unit->own_symbol);
    }
    // A bound as written: a literal, with kind 8 beyond the default kind,
    // and a sign.
    static Inode bound(int64_t v)
    {
        bool small = v > INT32_MIN && v <= INT32_MAX;
        uint64_t magnitude = v < 0 ? 0 - uint64_t(v) : uint64_t(v);
        std::string literal = std::to_string(magnitude);
        if (!small) literal = "(kind " + literal + " 8)";
        return build(v < 0 ? "(- " + literal + ")" : literal);
    }
    // The declarator of the entity with one spec per dimension.
    static Inode declarator(Symbol *s, const Declarator_golden &g)
    {
        Inode d = PT_create(0, 0);
        PT_appsub(d, PT_leaf(N_NAME, int64_t(find_symptr(s))));
        for (int k = 0; k < g.rank; ++k) {
            Inode spec = g.implied ? PT_create(N_BOUNDS_ASSUMED_SIZE, 0) : PT_create(N_BOUNDS, 0);
            PT_appsub(spec, bound(g.lower[k]));
            if (!g.implied) PT_appsub(spec, bound(g.second[k]));
            PT_appsub(d, spec);
        }
        return d;
    }
};

TEST_F(Golden, DeclaratorsAgainstGfortran)
{
    int compared = 0;
    for (const Declarator_golden &g : golden) {
        if (g.implied) continue;
        recorded().clear();
        Symbol *s = entity(g.name, S_VARIABLE, DT_REAL, CD_REAL4);
        s->flags = ATTR_DUMMY;
        s->storage_class = STG_DUMMY;
        s->ai = mk_ai(uint32_t(g.rank));
        int accepted = ev_array_declarator(declarator(s, g), EXPR_SPECIFICATION);
        auto difference = refused_here.find(g.name);
        if (g.refused || difference != refused_here.end()) {
            EXPECT_EQ(accepted, 0) << g.name;
            ASSERT_EQ(recorded().size(), 1u) << g.name;
            if (difference != refused_here.end()) {
                EXPECT_EQ(recorded()[0].number, difference->second) << g.name;
            }
            EXPECT_EQ(s->ai->size, 0) << g.name;
            continue;
        }
        ++compared;
        EXPECT_EQ(accepted, 1) << g.name;
        EXPECT_EQ(s->ai->size, g.size) << g.name;
        EXPECT_EQ(s->ai->shape_kind, SHAPE_EXPLICIT) << g.name;
        for (int k = 0; k < g.rank; ++k) {
            const Dimension_entry &d = s->ai->dims[k];
            __int128 extent = __int128(d.upper) - d.lower + 1;
            EXPECT_EQ(int64_t(extent < 0 ? 0 : extent), g.shape[k]) << g.name << " dimension " << k + 1;
            if (g.shape[k] == 0) {
                EXPECT_EQ(g.lbound[k], 1) << g.name;
                EXPECT_EQ(g.ubound[k], 0) << g.name;
                EXPECT_EQ(d.lower, g.lower[k]) << g.name;
                EXPECT_EQ(d.upper, g.second[k]) << g.name;
            } else {
                EXPECT_EQ(d.lower, g.lbound[k]) << g.name << " dimension " << k + 1;
                EXPECT_EQ(d.upper, g.ubound[k]) << g.name << " dimension " << k + 1;
            }
        }
    }
    EXPECT_GE(compared, 40);
}

TEST_F(Golden, ImpliedShapesAgainstGfortran)
{
    int compared = 0;
    for (const Declarator_golden &g : golden) {
        if (!g.implied) continue;
        Symbol *p = entity(g.name, S_PARAMETER, DT_INTEGER, CD_INTEGER4);
        p->ai = mk_ai(uint32_t(g.rank));
        ASSERT_EQ(ev_array_declarator(declarator(p, g), EXPR_CONSTANT), 1) << g.name;
        ASSERT_EQ(p->ai->shape_kind, SHAPE_IMPLIED) << g.name;
        Shape_record value{g.rank, {}};
        for (int k = 0; k < g.rank; ++k) value.extent[k] = g.second[k];
        ASSERT_EQ(check_xdim_and_shape(p, mkshape(value), nullptr, 0), 1) << g.name;
        ++compared;
        EXPECT_EQ(p->ai->size, g.size) << g.name;
        for (int k = 0; k < g.rank; ++k) {
            EXPECT_EQ(p->ai->dims[k].lower, g.lbound[k]) << g.name << " dimension " << k + 1;
            EXPECT_EQ(p->ai->dims[k].upper, g.ubound[k]) << g.name << " dimension " << k + 1;
        }
    }
    EXPECT_GE(compared, 10);
}

} // namespace
