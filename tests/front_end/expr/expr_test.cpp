// Integer constant expressions through the expression driver: type
// parameters with their established values, named constants, the
// arithmetic folded, its faults reported, and no node keeping the value of
// another instance.
#include <gtest/gtest.h>

#include "expr/expr.h"
#include "expr_builder.h"
#include "semantics/tp_value_stack.h"
#include "../semantics/semantics_fixture.h"
#include "types/type_params.h"
#include "types/value_store.h"
#include "core/alloc.h"

namespace {

using namespace semantics_fixture;
using expr_builder::Bindings;
using expr_builder::integer_constant;

class Integer_expr : public Semantics {};

TEST_F(Integer_expr, IntegerConstantSubtrees)
{
    // A type t(k, n) established with k = 8 and n not given; an INTEGER(2)
    // named constant two = 2 and a variable v.
    Symbol *t = derived_type("t");
    Symbol *k = symbol_fixtures::sym("k", S_TYPE_PARAM, nullptr);
    k->tparam.param_kind = 1;
    k->tparam.dtpi = 2;
    k->type = DT_INTEGER;
    k->cdtype = CD_INTEGER8;
    Symbol *n = symbol_fixtures::sym("n", S_TYPE_PARAM, nullptr);
    n->tparam.param_kind = 2;
    n->tparam.dtpi = 3;
    n->type = DT_INTEGER;
    n->cdtype = CD_INTEGER4;
    Symbol_cell cells[2] = {{k, &cells[1]}, {n, nullptr}};
    t->dt.type_params = cells;
    t->dt.n_kind_params = t->dt.n_len_params = 1;
    Symbol *two = entity("two", S_PARAMETER, DT_INTEGER, CD_INTEGER2);
    two->param.value = integer_constant(build("2"), 2, CD_INTEGER2);
    Bindings names{{"k", k}, {"n", n}, {"two", two}, {"v", entity("v")}};
    auto *kv = static_cast<Kind_param *>(malloc90(sizeof(Kind_param)));
    *kv = Kind_param{0, 8};
    establish_type_param_values(t, new_kind_params(1, kv), 0, nullptr);

    struct Case {
        const char *tree;
        const char *dump;
        int result = 1;
        std::vector<int> messages = {};
    } cases[] = {
        {"(+ (* 3 4) 1)",
         "(102 t=1 k=4 c=3 f=0x1 v=13 (104 t=1 k=4 c=3 f=0x1 v=12 (114:3 t=1 c=3 f=0x1 v=3) (114:4 t=1 c=3 f=0x1 v=4)) (114:1 t=1 c=3 f=0x1 v=1))"},
        // A type parameter has its established value and kind.
        {"(* k 2)",
         "(104 t=1 k=8 c=14 f=0x1 v=16 (171:k t=1 c=14 f=0x1 v=8) (114:2 t=1 c=3 f=0x1 v=2))"},
        {"(- two)",
         "(107 t=1 c=2 f=0x1 v=-2 (171:two t=1 c=2 f=0x1 v=2))"},
        {"(** 2 10)",
         "(108 t=1 k=4 c=3 f=0x1 v=1024 (114:2 t=1 c=3 f=0x1 v=2) (114:10 t=1 c=3 f=0x1 v=10))"},
        {"(** 2 (- 1))",
         "(108 t=1 k=4 c=3 f=0x1 v=0 (114:2 t=1 c=3 f=0x1 v=2) (107 t=1 c=3 f=0x1 v=-1 (114:1 t=1 c=3 f=0x1 v=1)))"},
        {"(/ (- 7) 2)",
         "(105 t=1 k=4 c=3 f=0x1 v=-3 (107 t=1 c=3 f=0x1 v=-7 (114:7 t=1 c=3 f=0x1 v=7)) (114:2 t=1 c=3 f=0x1 v=2))"},
        // Not known: a parameter without a value, a variable: typed, not
        // constant.  (A sign or parentheses keep the operand's kind word.)
        {"(+ n 1)",
         "(102 t=1 k=4 c=3 (171:n t=1 c=3) (114:1 t=1 c=3 f=0x1 v=1))"},
        {"(+ v (paren 5))",
         "(102 t=1 k=4 c=3 (171:v t=1 c=3) (109 t=1 c=3 f=0x1 v=5 (114:5 t=1 c=3 f=0x1 v=5)))"},
        // A division by zero and an overflow of the kind are the integer
        // kernels' errors: the node is typed and not constant.
        {"(/ 1 0)",
         "(105 t=1 k=4 c=3 (114:1 t=1 c=3 f=0x1 v=1) (114:0 t=1 c=3 f=0x1 v=0))", 0, {4018}},
        {"(* 65536 32768)",
         "(104 t=1 k=4 c=3 (114:65536 t=1 c=3 f=0x1 v=65536) (114:32768 t=1 c=3 f=0x1 v=32768))", 0, {4032}},
        // A variable named as a function: its arguments are evaluated, then
        // the reference is refused (3111).
        {"(call v (+ 1 1))",
         "(128 (171:v t=1 c=3) (102 t=1 k=4 c=3 f=0x1 v=2 (114:1 t=1 c=3 f=0x1 v=1) (114:1 t=1 c=3 f=0x1 v=1)))", 0,
         {3111}},
        {"(< 1 2)",
         "(96 t=4 k=4 c=7 f=0x1 v=1 (114:1 t=1 c=3 f=0x1 v=1) (114:2 t=1 c=3 f=0x1 v=2))"},
    };
    for (const Case &c : cases) {
        Inode tree = build(c.tree, names);
        recorded().clear();
        EXPECT_EQ(expr(tree, EXPR_ORDINARY, 0), c.result) << c.tree;
        EXPECT_EQ(dump(tree), c.dump) << c.tree;
        EXPECT_EQ(numbers(), c.messages) << c.tree;
    }
    unestablish_type_param_values();
    recorded().clear();
    // A literal beyond the default INTEGER is an error.
    EXPECT_EQ(expr(build("3000000000"), EXPR_ORDINARY, 0), 0);
    EXPECT_EQ(numbers(), std::vector<int>{3022});
    recorded().clear();

    // Evaluated again with k not known, the nodes lose their constant
    // flags: no node keeps a value of another instance.
    Inode twice = build("(* k 2)", names);
    establish_type_param_values(t, 0, 0, nullptr);
    expr(twice, EXPR_CONSTANT, 0);
    unestablish_type_param_values();
    EXPECT_EQ(tree_node(twice)->flags & NODE_FLAG_CONSTANT, 0u);
}

} // namespace
