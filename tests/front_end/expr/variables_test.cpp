// Variable leaves: initial values propagated as constants, the rules of
// pure units and of the restricted evaluation modes, implied-DO values.
#include "expr_fixture.h"

namespace {

using namespace expr_fixture;

class Variables : public Expr {
protected:
    // A variable initialised in its declaration by the constant node init.
    Symbol *initialised(const std::string &name, Inode init, uint32_t type = DT_INTEGER, uint32_t cdtype = CD_INTEGER4,
                        uint32_t more = 0)
    {
        Symbol *v = variable(name, type, cdtype, ATTR_HAS_INIT_NODE | more);
        v->var.init = init;
        return v;
    }
    Inode character_constant(const char *text)
    {
        Inode n = PT_leaf(N_CHARACTER_LITERAL, mkstring(text));
        EXPECT_EQ(eval(n), 1);
        return n;
    }
};

TEST_F(Variables, InitialValuesPropagate)
{
    struct Case {
        const char *what;
        uint32_t more_flags;
        int nopropagate;
        bool constant;
    } cases[] = {
        {"plain", 0, 0, true},
        {"SAVE", ATTR_SAVE, 0, true},
        {"TARGET", ATTR_TARGET, 0, false},
        {"POINTER", ATTR_POINTER, 0, false},
        {"with the nopropagate setting", 0, 1, false},
    };
    int k = 0;
    for (const Case &c : cases) {
        nopropagate_init_values_option = c.nopropagate;
        Symbol *v = initialised("v" + std::to_string(k++), integer_constant(build("7"), 7), DT_INTEGER, CD_INTEGER4,
                                c.more_flags);
        Inode leaf = build(strptr_to_charp(v->name));
        EXPECT_EQ(eval(leaf), 1) << c.what;
        EXPECT_EQ(is_constant(leaf), c.constant) << c.what;
        if (c.constant) { EXPECT_EQ(get_iscalar(leaf), 7) << c.what; }
    }
    nopropagate_init_values_option = 0;

    // A variable of another scope (a host's) is not propagated.
    Scope *inner = symbol_fixtures::unit_scope(unit, "INNER", PK_INTERNAL, DT_SUBROUTINE);
    Symbol *host = initialised("h", integer_constant(build("5"), 5));
    push_current_pu(inner->own_symbol);
    Inode hl = build("h", {{"h", host}});
    EXPECT_EQ(eval(hl), 1);
    EXPECT_FALSE(is_constant(hl));
    pop_current_pu();

    // A REAL(8) array of 10 initialised by a scalar 1.0: ten elements 1.0.
    Inode one = expr_builder::set_attributes(build("1.0"), {CD_REAL8, DT_REAL, 8, 0, 0, 0, NODE_FLAG_CONSTANT});
    store_dscalar(one, 1.0);
    Symbol *d = initialised("d", one, DT_REAL, CD_REAL8);
    d->kind = 8;
    bounds(d, {{1, 10}});
    Inode dl = build("d");
    EXPECT_EQ(evleaf(dl, EXPR_ORDINARY, 0), 1);
    ASSERT_TRUE(is_constant(dl));
    const double *elements = static_cast<const double *>(get_valuep(dl));
    for (int e = 0; e < 10; ++e) EXPECT_EQ(elements[e], 1.0) << e;

    // CHARACTER(5) initialised with 'AB': blank-padded; CHARACTER(*): the
    // value as it is.
    Symbol *c5 = initialised("c5", character_constant("AB"), DT_CHARACTER, CD_CHARACTER);
    c5->len = 5;
    Inode c5l = build("c5");
    EXPECT_EQ(eval(c5l), 1);
    EXPECT_EQ(dump(c5l), "(171:c5 t=3 l=5 c=10 f=0x1 v='AB   ')");
    Symbol *cs = initialised("cs", character_constant("XYZ"), DT_CHARACTER, CD_CHARACTER);
    cs->len = int32_t(LEN_ASSUMED);
    Inode csl = build("cs");
    EXPECT_EQ(evleaf(csl, EXPR_ORDINARY, 0), 1);
    EXPECT_EQ(std::string(static_cast<const char *>(get_valuep(csl)), 3), "XYZ");

    // An array of CHARACTER(3) initialised by an array of CHARACTER(2): the
    // buffer holds three characters per element.
    Inode pair = PT_leaf(N_CHARACTER_LITERAL, mkstring("ab"));
    expr_builder::set_attributes(pair, {CD_CHARACTER, DT_CHARACTER, 0, 2, 1, mkvshape(2), NODE_FLAG_CONSTANT});
    store_valuep(pair, const_cast<char *>("abcd"));
    Symbol *ca = initialised("ca", pair, DT_CHARACTER, CD_CHARACTER);
    ca->len = 3;
    bounds(ca, {{1, 2}});
    Inode cal = build("ca");
    EXPECT_EQ(evleaf(cal, EXPR_ORDINARY, 0), 1);
    EXPECT_EQ(std::string(static_cast<const char *>(get_valuep(cal)), 6), "ab cd ");
}

TEST_F(Variables, VolatileInAPureUnitIsReportedOnce)
{
    Scope *pure = symbol_fixtures::unit_scope(unit, "P", PK_INTERNAL, DT_REAL);
    pure->own_symbol->eflags |= EATTR_PURE;
    push_current_pu(pure->own_symbol);
    Symbol *v = variable("v");
    v->eeflags |= EEATTR_VOLATILE;
    EXPECT_EQ(eval(build("v")), 0);
    EXPECT_EQ(eval(build("(+ v 1)")), 0);
    EXPECT_EQ(messages(), (std::vector<std::pair<int, int>>{{5035, MC_ERROR}}));
    pop_current_pu();
}

TEST_F(Variables, ModesOfRestrictedExpressions)
{
    Symbol *local = variable("loc");
    Symbol *d = dummy("d");
    Symbol *opt = dummy("opt");
    opt->flags |= ATTR_OPTIONAL;
    Symbol *out = dummy("out");
    out->intent = 2;
    Symbol *array = variable("la");
    bounds(array, {{1, 4}});
    Symbol *kind = intrinsic("kind", GENERIC_KIND);
    Symbol *size = intrinsic("size", GENERIC_SIZE);
    Symbol *present = intrinsic("present", GENERIC_PRESENT, DT_LOGICAL);
    Symbol *abs = intrinsic("abs", 1);
    Scope *module = symbol_fixtures::module_scope("M");
    Symbol *mv = symbol_fixtures::sym("mv", S_VARIABLE, module);
    mv->type = DT_INTEGER;
    mv->cdtype = CD_INTEGER4;
    Bindings names{{"loc", local}, {"d", d}, {"opt", opt}, {"out", out}, {"la", array}, {"kind", kind}, {"size", size},
                   {"present", present}, {"abs", abs}, {"mv", mv}};
    struct Case {
        const char *tree;
        int mode;
        std::vector<int> numbers;
    } cases[] = {
        {"(+ loc 1)", EXPR_SPECIFICATION, {3044}},
        {"(+ d 1)", EXPR_SPECIFICATION, {}},
        {"(+ out 1)", EXPR_SPECIFICATION, {3044}},
        {"(+ opt 1)", EXPR_SPECIFICATION, {3044}},
        // Under PRESENT the optional dummy is no reference to its value;
        // PRESENT itself is an extension there.
        {"(call present opt)", EXPR_SPECIFICATION, {3870}},
        {"(+ mv 1)", EXPR_SPECIFICATION, {}},
        {"(call kind loc)", EXPR_CONSTANT, {}},
        // Under SIZE a local is no reference to its value either; SIZE
        // then refuses a scalar.
        {"(call size la)", EXPR_CONSTANT, {}},
        {"(call size loc)", EXPR_CONSTANT, {3914}},
        {"(call abs loc)", EXPR_CONSTANT, {3046}},
        {"(+ loc 1)", EXPR_CONSTANT, {3046}},
        {"(+ loc 1)", EXPR_COMPONENT_SPEC, {3045}},
        {"(+ loc 1)", EXPR_DATA, {3047}},
        {"(+ loc 1)", EXPR_STATEMENT_FUNCTION, {}},
        {"(+ loc 1)", EXPR_ORDINARY, {}},
    };
    for (const Case &c : cases) {
        recorded().clear();
        eval(build(c.tree, names), c.mode);
        EXPECT_EQ(numbers(), c.numbers) << c.tree << " in mode " << c.mode;
    }

    // In an elemental unit a dummy is an extension (class 15), also under
    // SIZE (which then refuses the scalar); under KIND it is silent.
    Scope *elemental = symbol_fixtures::unit_scope(unit, "E", PK_INTERNAL, DT_REAL);
    elemental->own_symbol->eflags |= EATTR_ELEMENTAL;
    push_current_pu(elemental->own_symbol);
    Symbol *ed = dummy("ed");
    Bindings enames{{"ed", ed}, {"kind", kind}, {"size", size}};
    struct Elemental_case {
        const char *tree;
        int result;
        std::vector<std::pair<int, int>> messages;
    } elemental_cases[] = {
        {"(+ ed 1)", 1, {{3043, MC_EXTENSION_F2008}}},
        {"(call size ed)", 0, {{3043, MC_EXTENSION_F2008}, {3914, MC_ERROR}}},
        {"(call kind ed)", 1, {}},
    };
    for (const Elemental_case &c : elemental_cases) {
        recorded().clear();
        Inode t = build(c.tree, enames);
        EXPECT_EQ(eval(t, EXPR_SPECIFICATION), c.result) << c.tree;
        EXPECT_EQ(messages(), c.messages) << c.tree;
    }
    pop_current_pu();

    // A TARGET variable with SAVE is an initial data target in every mode;
    // without SAVE the mode message.
    Symbol *saved = variable("saved", DT_INTEGER, CD_INTEGER4, ATTR_TARGET | ATTR_SAVE);
    Symbol *unsaved = variable("unsaved", DT_INTEGER, CD_INTEGER4, ATTR_TARGET);
    recorded().clear();
    EXPECT_EQ(eval(build("(#162 saved)", {{"saved", saved}}), EXPR_CONSTANT), 1);
    EXPECT_EQ(eval(build("(#162 unsaved)", {{"unsaved", unsaved}}), EXPR_CONSTANT), 0);
    EXPECT_EQ(numbers(), std::vector<int>{3046});
}

TEST_F(Variables, ArraysWhoseDeclaratorIsNotEvaluated)
{
    Symbol *a = dummy("a");
    bounds(a, {{1, 4}})->flags = 0;  // still being evaluated
    Symbol *size = intrinsic("size", GENERIC_SIZE);
    Symbol *f = external("f");
    Bindings names{{"a", a}, {"size", size}, {"f", f}};
    struct Case {
        const char *tree;
        std::vector<int> numbers;
    } cases[] = {
        {"(+ a 1)", {4960}},
        {"(call f a)", {4961}},
        // An enquiry is no reference to the value; SIZE's own enquiry rule
        // refuses the array.
        {"(call size a)", {3945}},
        {"(#277 a (text KIND))", {4831}},
    };
    for (const Case &c : cases) {
        recorded().clear();
        eval(build(c.tree, names), EXPR_SPECIFICATION);
        EXPECT_EQ(numbers(), c.numbers) << c.tree;
    }
}

TEST_F(Variables, ImpliedDoVariablesAndAssumedSizeArrays)
{
    // Inside an array constructor's implied DO the loop variable has the
    // loop's value while it is known, and no mode rule but the declarator
    // rule applies to it.
    Symbol *i = variable("i");
    ac_ido_stack[0] = Array_implied_do{i, 3, {0, 0}, 0, 1};
    ac_ido_sp = 1;
    Inode leaf = build("i");
    EXPECT_EQ(eval(leaf, EXPR_CONSTANT), 1);
    EXPECT_EQ(dump(leaf), "(171:i t=1 c=3 f=0x1 v=3)");
    ac_ido_stack[0].value_valid = 0;
    Inode unknown = build("i");
    EXPECT_EQ(eval(unknown, EXPR_CONSTANT), 1);
    EXPECT_FALSE(is_constant(unknown));
    ac_ido_sp = 0;
    EXPECT_TRUE(recorded().empty());

    // An assumed-size array alone as an operand; as an actual argument.
    Symbol *z = dummy("z", DT_REAL, CD_REAL4);
    bounds(z, {{1, 1}}, SHAPE_ASSUMED_SIZE);
    Symbol *f = external("f");
    EXPECT_EQ(eval(build("(+ z 1.0)", {{"z", z}})), 0);
    EXPECT_EQ(eval(build("(call f z)", {{"z", z}, {"f", f}})), 1);
    EXPECT_EQ(numbers(), std::vector<int>{3048});
}

} // namespace
