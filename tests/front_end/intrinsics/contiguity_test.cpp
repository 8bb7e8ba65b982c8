// Compile-time contiguity: the table of designators with their answers,
// constants and other expressions, and an inconsistent section.
#include "contiguity_cases.h"

#include "death_test.h"
#include "semantics/argument_association.h"

namespace {

using namespace contiguity_cases;

TEST_F(Contiguity, TableOfDesignators)
{
    for (const Case &c : cases()) {
        Inode n = designator(c.designator);
        if (n == 0) continue;
        EXPECT_EQ(answer_text(answer(n)), std::string(answer_text(c.expected))) << c.designator;
    }
}

// The forms the table reads through the expression code: sections, the
// vector subscript turned into its own node type, components and parts.
TEST_F(Contiguity, DesignatorsAreBuiltAsEvaluated)
{
    EXPECT_EQ(Designator_text("a(1:n:2, -1)").tree(), "(section a (triplet 1 n 2) (- 1))");
    EXPECT_EQ(Designator_text("t(2:3)%x").tree(), "(% (section t (triplet 2 3)) x)");
    EXPECT_EQ(Designator_text("z(:)%re").tree(), "(re (section z (triplet _ _)))");
    EXPECT_EQ(Designator_text("a(v, 1)").tree(), "(elem a v 1)");
    EXPECT_EQ(Designator_text("a(1:").tree(), "");
    EXPECT_EQ(tree_node(designator("a(v, 1)"))->ntype, N_AM);
    Inode whole_rows = designator("an(:, 2)");
    EXPECT_EQ(dump(daughter(whole_rows, 0)).substr(0, 30), "(171:an t=2 c=4 r=2 s=[10,-1])");
}

// A constant that is not a section is one buffer in element order; a
// section of a named constant is decided by its subscripts; other
// expressions are not decided.
TEST_F(Contiguity, ConstantsAndExpressions)
{
    integer_parameter("pc", {1, 2, 3, 4}, {{1, 4}});
    Inode constructor = integer_array_value(build("(array 1 2 3)"), {1, 2, 3});
    EXPECT_EQ(answer(constructor), CONTIGUOUS);
    Inode sum = integer_array_value(build("(+ pc 1)"), {2, 3, 4, 5});
    EXPECT_EQ(answer(sum), CONTIGUOUS);
    EXPECT_EQ(answer(designator("pc")), CONTIGUOUS);
    Inode strided = designator("pc(1:3:2)");
    ASSERT_TRUE(is_constant(strided));
    EXPECT_EQ(answer(strided), NOT_CONTIGUOUS);
    EXPECT_EQ(answer(designator("pc(2:3)")), CONTIGUOUS);

    Inode operation = build("(+ a 1)");
    expr_builder::set_attributes(operation, {CD_REAL4, DT_REAL, 0, 0, 2, mkshape(Shape_record{2, {10, 10}}), 0});
    EXPECT_EQ(answer(operation), UNDECIDED);
    // Fewer than two elements holds for designators only.
    Inode one = build("(+ a 1)");
    expr_builder::set_attributes(one, {CD_REAL4, DT_REAL, 0, 0, 1, mkvshape(1), 0});
    EXPECT_EQ(answer(one), UNDECIDED);
    EXPECT_EQ(answer(0), UNDECIDED);
}

// A component of an array of structures whose sizes are not known here
// (a parameterised type laid out per instance, a character length not
// constant, a part not typed as data) is not decided, and nothing is laid
// out or reported.
TEST_F(Contiguity, ComponentsOfSizesNotKnown)
{
    Symbol *pdt = derived_type("pdt");
    component(pdt, "x", DT_REAL, 0, 0, CD_REAL4);
    component(pdt, "c", DT_CHARACTER, 0, 0, CD_CHARACTER);
    pdt->dt.type_size = -1;
    Symbol *w = variable("w", handle(pdt), handle(pdt));
    bounds(w, {{1, 5}});
    const uint32_t two = tree_node(designator("t"))->type;
    struct Row {
        const char *tree;
        uint32_t base_type, part_type, part_cdtype, part_length;
    };
    for (const Row &r : std::vector<Row>{{"(% w x)", handle(pdt), DT_REAL, CD_REAL4, 0},
                                         {"(% t x)", two, DT_CHARACTER, CD_CHARACTER, uint32_t(-5)},
                                         {"(% t x)", two, DT_UNKNOWN, 0, 0}}) {
        Inode ref = build(r.tree);
        Shapeptr five = mkvshape(5);
        expr_builder::set_attributes(daughter(ref, 0), {r.base_type, r.base_type, 0, 0, 1, five, 0});
        expr_builder::set_attributes(daughter(ref, 1), {r.part_cdtype, r.part_type, 0, r.part_length, 0, 0, 0});
        expr_builder::set_attributes(ref, {r.part_cdtype, r.part_type, 0, r.part_length, 1, five, 0});
        recorded().clear();
        EXPECT_EQ(answer(ref), UNDECIDED) << r.tree;
        EXPECT_TRUE(recorded().empty()) << r.tree;
    }
    EXPECT_EQ(pdt->dt.n_pdt_instances, 0);
}

// The argument of C_LOC: a section known not to be contiguous is refused;
// one whose contiguity is not known passes.
TEST_F(Contiguity, CLocArgument)
{
    real("ta", ATTR_TARGET);
    bounds(symptr_to_symbolptr(SYMPTR(build("ta"))), {{1, 10}, {1, 10}});
    Symbol *tb = real_dummy("tb");
    tb->flags |= ATTR_TARGET;
    arrayinfo *ai = bounds(tb, {{1, 1}, {1, 1}}, SHAPE_EXPLICIT_VARIABLE);
    not_known(ai, 0);
    not_known(ai, 1);
    Symbol *x = symbol_fixtures::sym("X", S_VARIABLE, nullptr);
    x->type = DT_CLASS_STAR;
    x->flags = ATTR_DUMMY;
    x->eeflags = EEATTR_C_ADDRESS_ARGUMENT;
    struct Row {
        const char *actual;
        int accepted;
        std::vector<int> numbers;
    };
    for (const Row &r : std::vector<Row>{{"ta(3, :)", 0, {4981}},
                                         {"tb(2:5, 1:2)", 1, {}},
                                         {"ta(:, 3)", 1, {}},
                                         {"ta(1:n, 1:2)", 1, {}}}) {
        Inode actual = designator(r.actual);
        recorded().clear();
        EXPECT_EQ(check_argument(1, x, actual, mkstring("C_LOC"), 0), r.accepted) << r.actual;
        EXPECT_EQ(numbers(), r.numbers) << r.actual;
    }
}

// The test hook answers in place of the decision while it is set.
TEST_F(Contiguity, TestHook)
{
    Inode n = designator("a(3, :)");
    known_contiguity_for_tests = [](Inode, int *contiguous) {
        *contiguous = 1;
        return 1;
    };
    EXPECT_EQ(answer(n), CONTIGUOUS);
    known_contiguity_for_tests = nullptr;
    EXPECT_EQ(answer(n), NOT_CONTIGUOUS);
}

// A section whose subscript is an array is a vector-subscript node; a
// section node holding one is an inconsistency of the tree.
TEST_F(Contiguity, ArraySubscriptInASection)
{
    Inode n = designator("a(v, :)");
    ASSERT_EQ(tree_node(n)->ntype, N_AM);
    PT_settype(n, N_SECTION);
    int contiguous = 7;
    EXPECT_PANIC(set_known_contiguous(n, &contiguous), "Mapped not mapped?");
}

} // namespace
