// Shared set-up of the function-reference tests: procedures of each kind,
// their dummies and results, bindings and procedure pointer components,
// and the evaluation of a reference whose designator and arguments are
// evaluated first (as the driver does), with Remarks recorded.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "expr_fixture.h"
#include "expr/function_references.h"
#include "openmp/openmp_uses.h"
#include "statements/statement_context.h"

namespace function_reference_fixture {

using namespace expr_fixture;
using expr_builder::dump;

class Funref : public Expr {
protected:
    std::deque<Symbol_cell> cells;
    int32_t saved_level = 0;
    void SetUp() override
    {
        Expr::SetUp();
        saved_level = info_level_option;
        info_level_option = 7;  // Remarks are written and recorded
    }
    void TearDown() override
    {
        info_level_option = saved_level;
        do_concurrent_nesting = 0;
        OpenMP_workshare_region_node = 0;
        Expr::TearDown();
    }

    // A procedure of the kind, typed, in the current scope.
    Symbol *function(const std::string &name, int pkind, uint32_t type = DT_REAL, uint32_t cdtype = CD_REAL4)
    {
        Symbol *f = entity(name, S_PROCEDURE, type, cdtype);
        f->pkind = uint8_t(pkind);
        if (type == DT_REAL) f->kind = 4;
        return f;
    }
    // Gives the procedure (or ENTRY) its dummies, in order.
    void give_dummies(Symbol *p, const std::vector<Symbol *> &dummies)
    {
        Symbol_cell *head = nullptr;
        for (auto it = dummies.rbegin(); it != dummies.rend(); ++it) {
            cells.push_back(Symbol_cell{*it, head});
            head = &cells.back();
        }
        p->proc.dummies = head;
        p->proc.n_dummies = uint16_t(dummies.size());
    }
};

// The actual arguments after the name node, evaluated; for a component
// designator its object too (and, with `whole`, the designator itself).
inline void evaluate_daughters(Inode reference, bool whole_designator = false)
{
    Inode d = daughter(reference, 0);
    Inode name = d;
    if (tree_node(d)->ntype == N_PROCEDURE_NAME) name = NEXT(d);
    if (tree_node(d)->ntype == N_COMPONENT) {
        if (whole_designator) expr(d, EXPR_ORDINARY, 0);
        else expr(daughter(d, 0), EXPR_ORDINARY, 0);
    }
    for (Inode a = NEXT(name); a != 0; a = NEXT(a)) expr(a, EXPR_ORDINARY, 0);
}

// evfunc on the reference once its daughters are evaluated.
inline int evaluate(Inode reference, int mode = EXPR_ORDINARY, bool whole_designator = false)
{
    evaluate_daughters(reference, whole_designator);
    return evfunc(reference, mode);
}

inline std::vector<int> numbers_only()
{
    std::vector<int> out;
    for (const auto &r : recorded()) out.push_back(r.number);
    return out;
}

// A component reference object%leaf, the leaf naming the symbol given (a
// binding, a procedure pointer component, a generic binding, a data
// component or a type parameter).
inline Inode through(Inode object, Symbol *named)
{
    return PT_new2(N_COMPONENT, object, PT_leaf(N_COMPONENT_NAME, int64_t(find_symptr(named))));
}

// A reference whose first daughter is the designator, then the actuals.
inline Inode reference_of(Inode designator, const std::vector<Inode> &actuals = {})
{
    Inode r = PT_new(N_FUNCTION_REFERENCE, designator);
    for (Inode a : actuals) PT_appsub(r, a);
    return r;
}

} // namespace function_reference_fixture
