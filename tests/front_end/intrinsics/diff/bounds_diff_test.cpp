// LBOUND, UBOUND, SIZE, SHAPE and RANK of named constant arrays with
// explicit bounds against gfortran 12's own constant folding
// (bounds_golden.inc, written by front_end/tools/make_bounds_golden.py).
// Each case is a reference evaluated through the intrinsic entry in a
// constant expression, its array a name declared with constant bounds.
// An outcome is "in error" when the reference is invalid or gave a message
// of class 3 or 4; gfortran's when it refused the constant.  Outcomes
// agree when both are in error or neither is, and values agree element by
// element.  Every case where they differ falls into one row of the
// deviation table, with its count.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "constant_fold_driver.h"
#include "core/arrayinfo.h"
#include "expr/expr.h"
#include "fold_row_diff.h"
#include "intrinsic_fixture.h"
#include "intrinsic_reference.h"
#include "symbol_fixtures.h"
#include "types/shape_store.h"
#include "types/value_store.h"

namespace {

struct Golden_bounds {
    const char *name;
    int kind;  // 0: no KIND argument
    int dim;   // 0: no DIM argument
    int rank;
    int64_t lower[4], upper[4];
    int diagnostic;
    int words;
    uint64_t r[4];
};
const Golden_bounds golden[] = {
#include "bounds_golden.inc"
};

class BoundsDiff : public intrinsic_fixture::Fold_symbols {};

// A named constant array of the row's bounds, as a name node.
Inode declared_array(const Golden_bounds &g)
{
    Symbol *s = symbol_fixtures::sym("A", S_VARIABLE, nullptr);
    s->type = DT_INTEGER;
    s->cdtype = CD_INTEGER4;
    s->ai = mk_ai(uint32_t(g.rank));
    s->ai->rank = uint8_t(g.rank);
    s->ai->shape_kind = SHAPE_EXPLICIT;
    s->ai->flags = AI_EVALUATED;
    Shape_record shape{};
    shape.rank = g.rank;
    for (int d = 0; d < g.rank; ++d) {
        Dimension_entry &e = s->ai->dims[d];
        e.lower = g.lower[d];
        e.upper = g.upper[d];
        e.lower_kind = e.upper_kind = BOUND_CONSTANT;
        shape.extent[d] = std::max<int64_t>(0, g.upper[d] - g.lower[d] + 1);
    }
    Inode n = PT_leaf(N_NAME, int64_t(find_symptr(s)));
    SET_TYPE_INFO(n, CD_INTEGER4, DT_INTEGER, 4, 0, uint32_t(g.rank));
    tree_node(n)->shape = mkshape(shape);
    return n;
}

struct Outcome {
    bool error = false;
    std::vector<uint64_t> r;
};

Outcome fold_case(const Golden_bounds &g)
{
    using fold_driver::int_scalar;
    fold_driver::messages().clear();
    Inode a = declared_array(g);
    Inode ref = g.dim == 0 && g.kind == 0 ? intrinsic_reference::reference(g.name, {a})
              : g.dim == 0 ? intrinsic_reference::reference(g.name, {a, {"KIND", int_scalar(CD_INTEGER4, g.kind)}})
              : g.kind == 0 ? intrinsic_reference::reference(g.name, {a, int_scalar(CD_INTEGER4, g.dim)})
                            : intrinsic_reference::reference(g.name, {a, int_scalar(CD_INTEGER4, g.dim),
                                                                      {"KIND", int_scalar(CD_INTEGER4, g.kind)}});
    const int32_t result = intrinsic_reference::evaluate(ref, EXPR_CONSTANT, 1);
    Outcome o;
    o.error = fold_row_diff::in_error(result);
    const Tree_node *r = tree_node(ref);
    if (result == 0 || !(r->flags & NODE_FLAG_CONSTANT)) return o;
    if (r->rank == 0) {
        o.r.push_back(uint64_t(get_iscalar(ref)));
        return o;
    }
    const int64_t n = extent_intrinsic(r->shape, 1);
    const void *p = get_valuep(ref);
    for (int64_t k = 0; k < n; ++k) {
        switch (r->cdtype) {
        case CD_INTEGER1: o.r.push_back(uint64_t(int64_t(static_cast<const int8_t *>(p)[k]))); break;
        case CD_INTEGER2: o.r.push_back(uint64_t(int64_t(static_cast<const int16_t *>(p)[k]))); break;
        case CD_INTEGER8: o.r.push_back(uint64_t(static_cast<const int64_t *>(p)[k])); break;
        default: o.r.push_back(uint64_t(int64_t(static_cast<const int32_t *>(p)[k]))); break;
        }
    }
    return o;
}

// Why a case differs, as the deviation table names it.
std::string reason(const Golden_bounds &g, const Outcome &o)
{
    if (fold_row_diff::gfortran_refused(g.diagnostic) != o.error) return std::string(g.name) + ": error or not";
    return std::string(g.name) + ": value";
}

// The differences this system keeps on purpose, with their counts: none.
const std::map<std::string, int> deviations = {};

TEST_F(BoundsDiff, AgreesWithGfortran)
{
    std::map<std::string, int> found;
    int compared = 0;
    for (const Golden_bounds &g : golden) {
        SCOPED_TRACE(std::string(g.name) + " kind " + std::to_string(g.kind) + " dim " + std::to_string(g.dim) +
                     " rank " + std::to_string(g.rank));
        const Outcome o = fold_case(g);
        const bool refused = fold_row_diff::gfortran_refused(g.diagnostic);
        bool same = refused == o.error;
        if (same && !refused) {
            same = o.r == std::vector<uint64_t>(g.r, g.r + g.words);
            ++compared;
        }
        if (!same) ++found[reason(g, o)];
    }
    EXPECT_EQ(found, deviations);
    EXPECT_GT(compared, 100);
}

}  // namespace
