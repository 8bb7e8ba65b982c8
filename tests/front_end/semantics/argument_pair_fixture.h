// Shapes of the symbols and nodes of actual/dummy pairs: explicit-shape
// bounds on a symbol, and a symbol's name, a whole array or an array
// element as the evaluator leaves them (type, length, rank and shape), so
// that the argument checks read them without an evaluation.
#pragma once

#include <string>
#include <vector>

#include "core/arrayinfo.h"
#include "core/settings.h"
#include "semantics/do_control.h"
#include "semantics/program_units.h"
#include "core/parse_tree.h"
#include "expr_builder.h"
#include "interface_fixture.h"
#include "semantics_fixture.h"
#include "types/shape_store.h"

namespace argument_pair_fixture {

using Extents = std::vector<int64_t>;

// The shape of constant extents (-1: an extent that is not constant).
inline Shapeptr shape(const Extents &extents)
{
    if (extents.empty()) return 0;
    Shape_record r{int32_t(extents.size()), {}};
    for (size_t d = 0; d < extents.size(); ++d) r.extent[d] = extents[d];
    return mkshape(r);
}

// Explicit-shape bounds 1:extent on the symbol, its size word their
// product (the product of extents that are not all constant gives the
// shape kind 2).
inline void explicit_bounds(Symbol *s, const Extents &extents)
{
    bool constant = true;
    for (int64_t e : extents) constant = constant && e >= 0;
    arrayinfo *ai = semantics_fixture::array_spec(s, int(extents.size()),
                                                  constant ? SHAPE_EXPLICIT : SHAPE_EXPLICIT_VARIABLE);
    ai->size = constant ? 1 : -1;
    for (size_t d = 0; d < extents.size(); ++d) {
        ai->dims[d].lower = 1;
        ai->dims[d].lower_kind = BOUND_IMPLICIT_ONE;
        ai->dims[d].upper = extents[d];
        ai->dims[d].upper_kind = constant ? BOUND_CONSTANT : BOUND_EXPRESSION;
        if (constant) ai->size *= extents[d];
    }
}

// The symbol's name as the evaluator leaves it: its type, length, rank
// (-1 for assumed rank) and the shape given.
inline Inode named(Symbol *s, const Extents &extents = {}, uint32_t flags = 0)
{
    Inode n = PT_leaf(N_NAME, int64_t(find_symptr(s)));
    uint32_t rank = s->ai == nullptr ? 0 : s->ai->rank;
    expr_builder::set_attributes(n, {s->cdtype, s->type, uint32_t(s->kind), uint32_t(s->len), rank,
                                     shape(extents), flags});
    return n;
}

// The whole variable: an explicit-shape array with its constant extents,
// any other array with extents that are not constant.
inline Inode whole(Symbol *s, uint32_t flags = 0)
{
    Extents extents;
    if (s->ai != nullptr && s->ai->shape_kind != SHAPE_ASSUMED_RANK)
        for (int d = 0; d < s->ai->rank; ++d)
            extents.push_back(s->ai->shape_kind == SHAPE_EXPLICIT ? s->ai->dims[d].upper : -1);
    return named(s, extents, flags);
}

// The element (text "(elem NAME subscripts...)") of the array, with its
// array leaf shaped as the array (constant extents for an explicit-shape
// array, else not constant).
inline Inode element(const std::string &text, Symbol *s, const Extents &extents)
{
    Inode e = semantics_fixture::evaluated(expr_builder::build(text));
    Inode array = expr_builder::daughter(e, 0);
    expr_builder::set_attributes(array, {s->cdtype, s->type, 0, uint32_t(s->len), s->ai->rank, shape(extents), 0});
    expr_builder::set_attributes(e, {s->cdtype, s->type, 0, uint32_t(s->len), 0, 0, 0});
    return e;
}

// The fixture of the tests of a pair's checks: the settings and state the
// checks read, reset before each test (no mismatch or thread-safety
// options, no RECURSIVE default, no DO nest, no program unit stacked).
class Pair_checks : public interface_fixture::Interfaces {
protected:
    void SetUp() override
    {
        Interfaces::SetUp();
        mismatch_option = 0;
        thread_safe = 0;
        recursive_option = 0;
        do_level = 0;
        reset_pu_stack();
    }
};

} // namespace argument_pair_fixture
