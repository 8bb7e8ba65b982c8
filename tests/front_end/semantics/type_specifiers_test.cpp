// Derived-type specifiers with type parameters: values paired by position
// and keyword, checked, completed from defaults, range checked and turned
// into the instance's handles.
#include <gtest/gtest.h>

#include "core/generic_numbers.h"
#include "core/node_types.h"
#include "death_test.h"
#include "expr/expr.h"
#include "pdt_fixture.h"
#include "semantics/type_rules.h"
#include "semantics/type_specifiers.h"

namespace {

using namespace pdt_fixture;
using expr_builder::integer_constant;

// TYPE t(k, n): INTEGER(1), KIND :: k = 4; INTEGER, LEN :: n (no default).
// TYPE d(j, m): KIND :: j = 2; LEN :: m = 10.
class Type_specifiers : public Pdt {
protected:
    void SetUp() override
    {
        Pdt::SetUp();
        t = pdt("t", 8, 0);
        k = type_param(t, "k", KIND, 2, CD_INTEGER1);
        default_of(k, 4);
        n = type_param(t, "n", LEN, 3);
        d = pdt("d", 8, 0);
        default_of(type_param(d, "j", KIND, 2), 2);
        default_of(type_param(d, "m", LEN, 3), 10);
    }
    // An INTEGER dummy argument: a variable a declaration expression may
    // name.
    static Symbol *dummy(const std::string &name)
    {
        Symbol *s = entity(name);
        s->flags |= ATTR_DUMMY;
        s->storage_class = STG_DUMMY;
        return s;
    }
    static void default_of(Symbol *p, int64_t value)
    {
        p->tparam.default_expr = integer_constant(build(std::to_string(value)), value);
        p->tparam.default_value = value;
    }
    // The specifier's list, "(#172 values...)", or none.
    struct Outcome {
        int result;
        std::vector<int> numbers;
        Type_spec spec;
    };
    Outcome decode(Symbol *type, const char *list, int statement = 0)
    {
        recorded().clear();
        Inode l = list ? build(std::string("(#172 ") + list + ")", {{"v", dummy("v")}}) : 0;
        Type_spec spec{handle(type), 99, 99};
        int r = decode_type_and_type_params(type, l, &spec, EXPR_SPECIFICATION, statement);
        return Outcome{r, numbers(), spec};
    }
    Symbol *t = nullptr, *k = nullptr, *n = nullptr, *d = nullptr;
};

TEST_F(Type_specifiers, ListsThatDoNotFit)
{
    struct Case {
        const char *list;
        int statement;
        std::vector<int> numbers;
        const char *line = nullptr;
    } cases[] = {
        {"1 2 3", 0, {4852}, "Error: Type-spec has too many type parameter values for type t (2 expected but 3 seen)"},
        {"(kw k 1) 2", 0, {4854}, "Error: Positional type-param-spec follows keyword form k=... in type specifier for type t"},
        {"1 (kw k 2)", 0, {4855}, "Error: More than one value specified for parameter k (no. 1) of type t"},
        {"(kw kk 1)", 0, {1835}, "Error: kk is not a type parameter of derived type t"},
        {"* 5", 0, {4858}, "Error: Kind type parameter k (no. 1) of type t cannot be assumed (*)"},
        {"(triplet _ _) 5", 0, {4859}, "Error: Kind type parameter k (no. 1) of type t cannot be deferred (:)"},
        {"1 (triplet _ _)", N_ALLOCATE, {4864}},
        {"1 (triplet _ _)", N_STRUCTURE_CONSTRUCTOR, {4865}},
        {"1 (triplet 1 _)", 0, {1504}},
        {"1 5", N_TYPE_IS, {4866}},
        {"1", N_TYPE_IS, {4856}, "Error: Type-spec for type t has no value for parameter n (no. 2) which has no default value"},
        {"(kw n 5)", 0, {}},
        {"128 5", 0, {4857}, "Error: Value 128 specified for type parameter k (no. 1) of type t is outside the range "
                             "-128:127 for that type parameter, which is of type INTEGER(int8)"},
        {"(- 129) 5", 0, {4857}},
        {"(- 128) 5", 0, {}},
    };
    for (const Case &c : cases) {
        Outcome o = decode(t, c.list, c.statement);
        EXPECT_EQ(o.result, c.numbers.empty() ? 1 : 0) << c.list;
        EXPECT_EQ(o.numbers, c.numbers) << c.list;
        if (c.line && !recorded().empty()) { EXPECT_EQ(recorded()[0].line, c.line) << c.list; }
    }
}

TEST_F(Type_specifiers, ValuesThatAreNoIntegerScalars)
{
    // The values as the evaluator leaves them: a REAL constant, an array, a
    // procedure (given to a reference to an intrinsic of no type whose
    // case neither types nor folds it: TEAM_NUMBER without arguments).
    struct Case {
        expr_builder::Attributes value;
        int number;
    } cases[] = {
        {{CD_REAL4, DT_REAL, 0, 0, 0, 0, NODE_FLAG_CONSTANT}, 4862},
        {{CD_INTEGER4, DT_INTEGER, 0, 0, 1, 0, 0}, 4861},
        {{CD_INTEGER4, DT_INTEGER, 0, 0, 0, 0, NODE_FLAG_PROCEDURE}, 4860},
    };
    for (const Case &c : cases) {
        recorded().clear();
        Symbol *x = entity("x", S_PROCEDURE, DT_UNKNOWN, 0);
        x->pkind = PK_INTRINSIC;
        x->len = GENERIC_TEAM_NUMBER;
        Inode list = build("(#172 2 (call x))", {{"x", x}});
        expr_builder::set_attributes(NEXT(expr_builder::daughter(list, 0)), c.value);
        Type_spec spec{handle(t), 0, 0};
        EXPECT_EQ(decode_type_and_type_params(t, list, &spec, EXPR_SPECIFICATION, 0), 0) << c.number;
        EXPECT_EQ(numbers(), std::vector<int>{c.number});
    }
    EXPECT_EQ(recorded()[0].line, "Error: Value for type parameter n (no. 2) of type t is a procedure");
}

TEST_F(Type_specifiers, ValuesDefaultsAndTheirHandles)
{
    // Every value from its default.
    Outcome o = decode(d, nullptr);
    ASSERT_EQ(o.result, 1);
    EXPECT_EQ(get_kind_param(uint32_t(o.spec.kind), 1), 2);
    EXPECT_EQ(get_len_param(uint32_t(o.spec.len), 1).value, 10);
    // "*" for a LEN value is assumed; a value not constant is kept as its
    // expression; a default LEN value in TYPE IS is reported and taken.
    o = decode(t, "(kw n *) (kw k 8)");
    ASSERT_EQ(o.result, 1);
    EXPECT_EQ(get_kind_param(uint32_t(o.spec.kind), 1), 8);
    EXPECT_EQ(get_len_param(uint32_t(o.spec.len), 1).code, int32_t(LEN_ASSUMED));
    o = decode(t, "2 (+ v 1)");
    ASSERT_EQ(o.result, 1);
    EXPECT_EQ(get_len_param(uint32_t(o.spec.len), 1).code, LEN_EXPRESSION);
    o = decode(d, "3", N_TYPE_IS);
    EXPECT_EQ(o.result, 1);
    EXPECT_EQ(o.numbers, std::vector<int>{4866});
    // A type without parameters has no handles.
    Symbol *plain = pdt("plain", 4, 0);
    o = decode(plain, nullptr);
    EXPECT_EQ(o.result, 1);
    EXPECT_EQ(o.spec.kind, 0);
    EXPECT_EQ(o.spec.len, 0);

    // The same instance written twice gives the handles first recorded.
    Outcome a = decode(t, "(+ 3 4) 5"), b = decode(t, "7 (kw n (* 5 1))");
    ASSERT_EQ(a.result, 1);
    ASSERT_EQ(b.result, 1);
    EXPECT_EQ(a.spec.kind, b.spec.kind);
    EXPECT_EQ(a.spec.len, b.spec.len);
    // A parameter already in error makes a constant value fail silently.
    k->eflags |= EATTR_ERROR_REPORTED;
    o = decode(t, "1 5");
    EXPECT_EQ(o.result, 0);
    EXPECT_TRUE(o.numbers.empty());
}

TEST_F(Type_specifiers, TheInitialValueChecksDoNotRepeatTheChecks)
{
    Inode list = build("(#172 (+ 1 1) (* 3 v))", {{"v", dummy("v")}});
    Type_spec spec{handle(t), 0, 0};
    ASSERT_EQ(decode_type_and_type_params(t, list, &spec, EXPR_SPECIFICATION, 0), 1);
    int64_t calls = expr_calls;
    Type_spec again{handle(t), 0, 0};
    ASSERT_EQ(decode_type_and_type_params(t, list, &again, EXPR_SPECIFICATION, STMT_INITIAL_VALUE), 1);
    EXPECT_EQ(expr_calls, calls);
    EXPECT_EQ(again.kind, spec.kind);
    EXPECT_EQ(again.len, spec.len);
    // Other statements check the list again.
    decode_type_and_type_params(t, list, &again, EXPR_SPECIFICATION, 0);
    EXPECT_GT(expr_calls, calls);
    EXPECT_PANIC(decode_type_and_type_params(t, build("(#171 1)"), &spec, 0, 0), "Expected N_TYPE_PARAMS");
}

// A type with a vector: its instance is recorded with its layout.
TEST_F(Type_specifiers, TheInstanceIsLaidOut)
{
    // TYPE c(k): INTEGER(k) :: i (KIND 3, cdtype 4, size 5); size in 6.
    Symbol *c = pdt("c", -6, 7);
    Symbol *ck = type_param(c, "k", KIND, 2);
    default_of(ck, 4);
    Symbol *i = component(c, "i", DT_INTEGER, 0, 0, CD_INTEGER4);
    i->kind = word_of(build("k", {{"k", ck}}));
    i->comp.kdtpi = 3;
    i->comp.icdtype_dtpi = 4;
    i->comp.comp_size = -5;
    Outcome o = decode(c, "2");
    ASSERT_EQ(o.result, 1);
    const int64_t *v = maybe_dtp_for_unique_kind_len(c, uint32_t(o.spec.kind), 0);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(slots(v), (std::vector<int64_t>{2, 2, CD_INTEGER2, 2, 2}));
    EXPECT_EQ(c->dt.n_pdt_instances, 1);
    decode(c, "(kw k 2)");
    EXPECT_EQ(c->dt.n_pdt_instances, 1);
}

} // namespace
