// FORALL and DO CONCURRENT limits, impure references in FORALL bodies and
// WHERE masks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "death_test.h"
#include "declarations/statement_names.h"
#include "semantics/forall_checks.h"
#include "semantics_fixture.h"
#include "statements/statement_context.h"
#include "types/shape_store.h"
#include "types/value_store.h"

namespace {

using namespace semantics_fixture;
using expr_builder::integer_constant;
using expr_builder::set_attributes;

// Builds limits, statement bodies and masks as trees, hands them to the checks for FORALL, DO
// CONCURRENT and WHERE, and compares the returned verdicts and the recorded message texts with
// tables of cases. The checks also read global state: the list of active indices, which the
// fixture points at its own array, and the shape of the enclosing WHERE mask. Both have to be set
// before a check is called. The record of messages accumulates, so each table loop empties it
// before the next case.
std::vector<std::string> lines()
{
    std::vector<std::string> l;
    for (const auto &r : recorded()) l.push_back(r.line);
    return l;
}

class Forall : public Semantics {
protected:
    // Storage behind the global forall_index. Its length has to agree with the value given to
    // max_forall_index in SetUp.
    Symptr indices[4] = {};
    void SetUp() override
    {
        Semantics::SetUp();
        forall_index = indices;
        max_forall_index = 4;
    }
    // The header's indices, outermost first.
    void active(const std::vector<Symbol *> &list)
    {
        // Starting again from zero makes each call replace the earlier list instead of adding to
        // it.
        n_forall_index = 0;
        // Nothing here checks the bound, so a list may hold at most four symbols. The order
        // matters: the indices of the header under test come last.
        for (Symbol *s : list) indices[n_forall_index++] = handle(s);
    }
    // With the flags zero the node is not a constant, so a limit made this way has no value that
    // could be tested against the index's range.
    static Inode integer_scalar(Inode n) { return set_attributes(n, {CD_INTEGER4, DT_INTEGER, 0, 0, 0, 0, 0}); }
};

TEST_F(Forall, LimitsOfAHeader)
{
    Symbol *n = entity("N");
    Symbol *a = entity("A");
    Symbol *i = entity("I");
    Symbol *i1 = entity("I1", S_VARIABLE, DT_INTEGER, CD_INTEGER1);
    Symbol *i2 = entity("I2", S_VARIABLE, DT_INTEGER, CD_INTEGER2);
    Symbol *i8 = entity("I8", S_VARIABLE, DT_INTEGER, CD_INTEGER8);
    (void)n;
    (void)a;
    // The leaf takes the symbol's own data type, because the range a constant limit is held to
    // depends on the index: the same check has to accept -128 and refuse -129 for I1.
    auto index = [](Symbol *s) {
        Inode leaf = build(strptr_to_charp(s->name));
        return set_attributes(leaf, {s->cdtype, DT_INTEGER, 0, 0, 0, 0, 0});
    };
    struct Case {
        const char *what;
        Inode limit;
        Symbol *index;
        int which;
        int result;
        std::vector<std::string> lines;
    };
    // The range cases sit at or just past the edges: INTEGER(1) holds -128 to 127, so a step of
    // 128 is refused, and 2147483648 is one more than a default INTEGER holds, which is why that
    // constant is stored as INTEGER(8). The value tested is the stored one, not the literal's
    // text: the leaf 129 carries -129, and the message shows -129. A pointer that is also flagged
    // constant counts as disassociated.
    const std::vector<Case> cases = {
        {"a procedure", set_attributes(build("n"), {CD_INTEGER4, DT_INTEGER, 0, 0, 0, 0, NODE_FLAG_PROCEDURE}), i,
         FORALL_UPPER, 0, {"Error: FORALL limit expression is a procedure"}},
        {"a REAL step", set_attributes(build("0.5"), {CD_REAL4, DT_REAL, 0, 0, 0, 0, NODE_FLAG_CONSTANT}), i,
         FORALL_STEP, 0, {"Error: FORALL limit expression must be of type integer"}},
        {"an array", set_attributes(build("a"), {CD_INTEGER4, DT_INTEGER, 0, 0, 1, mkvshape(3), 0}), i,
         FORALL_UPPER, 0, {"Error: FORALL limit expression must be scalar"}},
        {"a null pointer",
         set_attributes(build("n"), {CD_INTEGER4, DT_INTEGER, 0, 0, 0, 0, NODE_FLAG_POINTER | NODE_FLAG_CONSTANT}), i,
         FORALL_LOWER, 0, {"Error: FORALL limit expression is a disassociated pointer"}},
        {"200 for INTEGER(1)", integer_constant(build("200"), 200), i1, FORALL_UPPER, 0,
         {"Error: Limit expression value 200 is out of range for FORALL index variable I1 of type INTEGER(int8)"}},
        {"-129 for INTEGER(1)", integer_constant(build("129"), -129), i1, FORALL_LOWER, 0,
         {"Error: Limit expression value -129 is out of range for FORALL index variable I1 of type INTEGER(int8)"}},
        {"-128 for INTEGER(1)", integer_constant(build("128"), -128), i1, FORALL_LOWER, 1, {}},
        {"a step of 128 for INTEGER(1)", integer_constant(build("128"), 128), i1, FORALL_STEP, 0,
         {"Error: Step expression value 128 is out of range for FORALL index variable I1 of type INTEGER(int8)"}},
        {"32768 for INTEGER(2)", integer_constant(build("32768"), 32768), i2, FORALL_UPPER, 0,
         {"Error: Limit expression value 32768 is out of range for FORALL index variable I2 of type INTEGER(int16)"}},
        {"2147483648 for INTEGER", integer_constant(build("2147483648"), 2147483648LL, CD_INTEGER8), i,
         FORALL_UPPER, 0,
         {"Error: Limit expression value 2147483648 is out of range for FORALL index variable I of type INTEGER"}},
        {"anything for INTEGER(8)", integer_constant(build("1"), INT64_MIN, CD_INTEGER8), i8, FORALL_UPPER, 1, {}},
        {"a variable", integer_scalar(build("n")), i1, FORALL_UPPER, 1, {}},
    };
    for (const Case &c : cases) {
        recorded().clear();
        // The index under test changes from case to case, so the active list is set anew with that
        // one symbol, matching the count of 1 passed below.
        active({c.index});
        EXPECT_EQ(check_forall_limit("FORALL", c.limit, 1, index(c.index), c.which), c.result) << c.what;
        EXPECT_EQ(lines(), c.lines) << c.what;
    }
}

TEST_F(Forall, IndicesOfTheSameHeader)
{
    Symbol *outer = entity("K");
    Symbol *i = entity("I");
    Symbol *j = entity("J");
    Symbol *kind = entity("KIND", S_PROCEDURE, DT_INTEGER, CD_INTEGER4);
    kind->pkind = PK_INTRINSIC;
    entity("N");
    // FORALL (K = ...) outside, then FORALL (I = 1:N, J = 1:<limit>).
    active({outer, i, j});
    // A reference whose value is constant (its evaluation folded it).
    auto constant_reference = [](Inode r) { return integer_constant(r, 4); };
    struct Case {
        const char *what;
        Inode limit;
        int result;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {"I", integer_scalar(build("i")), 0, {"Error: DO CONCURRENT index I referred to in same concurrent-control-list"}},
        {"I in a sum", integer_scalar(build("(+ n (* 2 i))")), 0,
         {"Error: DO CONCURRENT index I referred to in same concurrent-control-list"}},
        {"the outer index", integer_scalar(build("(+ k 1)")), 1, {}},
        {"KIND(I), constant", constant_reference(build("(call kind i)")), 1, {}},
        {"KIND(X=I), constant", constant_reference(build("(call kind (kw x i))")), 1, {}},
        {"a reference to I that is not constant", integer_scalar(build("(call kind i)")), 0,
         {"Error: DO CONCURRENT index I referred to in same concurrent-control-list"}},
        {"I under a constant element", constant_reference(build("(elem n i)")), 0,
         {"Error: DO CONCURRENT index I referred to in same concurrent-control-list"}},
    };
    // The leaf is typed INTEGER(1) although J is declared as a default INTEGER. The folded value 4
    // lies within -128 to 127, so the accepted references raise no range error either.
    Inode index = set_attributes(build("j"), {CD_INTEGER1, DT_INTEGER, 0, 0, 0, 0, 0});
    for (const Case &c : cases) {
        recorded().clear();
        EXPECT_EQ(check_forall_limit("DO CONCURRENT", c.limit, 2, index, FORALL_UPPER), c.result) << c.what;
        EXPECT_EQ(lines(), c.lines) << c.what;
    }
}

TEST_F(Forall, ActiveIndices)
{
    Symbol *i = entity("I");
    Symbol *j = entity("J");
    // With no active index the answer is 1 for every tree, even one that mentions I.
    n_forall_index = 0;
    EXPECT_EQ(active_forall_index(handle(i)), 0);
    EXPECT_EQ(index_occurs_not_in(build("(+ i (elem j i))")), 1);
    active({i});
    EXPECT_EQ(active_forall_index(handle(i)), 1);
    EXPECT_EQ(active_forall_index(handle(j)), 0);
    EXPECT_EQ(index_occurs_not_in(build("(+ j (elem j 1))")), 1);
    EXPECT_EQ(index_occurs_not_in(build("(+ j (elem j i))")), 0);
    EXPECT_EQ(index_occurs_not_in(build("i")), 0);
    EXPECT_EQ(index_occurs_not_in(build("7")), 1);
}

class ForallBodies : public Forall {
protected:
    Symbol *impure = nullptr, *pure = nullptr, *generic = nullptr, *binding = nullptr, *component_ptr = nullptr;
    void SetUp() override
    {
        Forall::SetUp();
        // Fills the global tables of statement and construct names, which TearDown sets back to
        // null.
        fill_statement_name_tables();
        impure = procedure("F", 0);
        pure = procedure("PF", EATTR_PURE);
        generic = entity("G", S_GENERIC, DT_UNKNOWN, 0);
    }
    void TearDown() override
    {
        // The tables are global, so without this the names would stay in place for tests that run
        // later in the same process. It is done before the base fixture is torn down.
        std::fill(std::begin(statement_name), std::end(statement_name), nullptr);
        std::fill(std::begin(constr_name), std::end(constr_name), nullptr);
        Forall::TearDown();
    }
    Symbol *procedure(const char *name, uint32_t eflags)
    {
        Symbol *p = entity(name, S_PROCEDURE, DT_REAL, CD_REAL4);
        p->pkind = PK_EXTERNAL;
        // The flags alone decide how the checks see the procedure: without EATTR_PURE, as for F,
        // it counts as impure.
        p->eflags = eflags;
        return p;
    }
    // A reference node typed REAL.
    static Inode typed(Inode r) { return set_attributes(r, {CD_REAL4, DT_REAL, 0, 0, 0, 0, 0}); }
};

TEST_F(ForallBodies, ImpureReferences)
{
    entity("X", S_VARIABLE, DT_REAL, CD_REAL4);
    Symbol *sf = entity("SF", S_PROCEDURE, DT_REAL, CD_REAL4);
    sf->pkind = PK_STMT_FN;
    // The body of the statement function SF, which calls the impure F. SF has no purity flag of
    // its own to go by here; the message expected below names SF, the procedure referenced in the
    // statement, and not F.
    Inode stmt = build("(#156 x x (call f x))");
    auto *cell = static_cast<Place_cell *>(malloc90(sizeof(Place_cell)));
    *cell = Place_cell{0, 0, nullptr, stmt};
    // The definition hangs on the symbol and is not part of any statement's tree, so the walk that
    // types references below does not reach the call of F in it.
    sf->proc.stmtfn_defn = cell;

    Symbol *t = derived_type("T");
    Symbol *ppc = component(t, "PP", DT_REAL);
    // The component is first made as a plain REAL one; changing its class turns it into a
    // procedure pointer component, which is what the message for OBJ%PP depends on.
    ppc->sclass = S_PROC_COMPONENT;
    Symbol *tbp = symbol_fixtures::sym("TB", S_TBP, nullptr);
    // The binding has to lead to a procedure, here the impure F, while messages name the binding
    // TB.
    tbp->tbp.procedure = impure;
    Symbol *gb = symbol_fixtures::sym("GB", S_GENERIC, nullptr);
    entity("OBJ", S_VARIABLE, handle(t), handle(t));
    // TB and GB were made as bare symbols rather than declared with entity, so build is given them
    // by name in this table.
    Bindings b{{"tb", tbp}, {"gb", gb}, {"g", generic}};

    struct Case {
        const char *what;
        Inode statement;
        std::vector<std::string> lines;
    };
    // The wording depends on how the procedure is reached. In a gcall the specific procedure comes
    // first and the generic after it, and both appear in the message. For a defined operation the
    // operator's name is taken from the operand after the procedure, hence OPERATOR(X); where that
    // operand has no text of its own, as with .not. x, the message says "defined operator". The
    // nested case shows that arguments of a pure function are searched too.
    const std::vector<Case> cases = {
        {"an impure function", build("(#49 x (+ 1 (call f x)))"), {"Error: Non PURE procedure F referenced in FORALL"}},
        {"a pure function", build("(#49 x (call pf (call pf x)))"), {}},
        {"an impure function as an argument", build("(#49 x (call pf (call f x)))"),
         {"Error: Non PURE procedure F referenced in FORALL"}},
        {"a statement function calling one", build("(#49 x (#129 sf x))"),
         {"Error: Non PURE procedure SF referenced in FORALL"}},
        {"an impure specific through a generic", build("(#49 x (gcall (proc f) g x))", b),
         {"Error: Reference via generic G to impure procedure F within a FORALL construct"}},
        {"a procedure pointer component", build("(#49 x (call (% obj pp) x))", b),
         {"Error: Reference to impure procedure pointer component OBJ%PP in FORALL"}},
        {"a binding", build("(#49 x (call (#175 obj (proc tb)) x))", b),
         // A procedure-name leaf has no description: the binding's name.
         {"Error: Reference to impure type-bound procedure TB in FORALL"}},
        {"a generic binding", build("(#49 x (gcall (#175 obj (proc tb) (proc gb)) g x))", b),
         {"Error: Reference via generic type-bound procedure GB to impure type-bound procedure TB within a FORALL "
          "construct"}},
        {"a defined assignment", build("(defasgn (proc f) x x)", b),
         {"Error: Reference via ASSIGNMENT(=) to impure procedure F within a FORALL construct"}},
        {"a defined assignment by a binding", build("(defasgn (proc tb) x x)", b),
         {"Error: Reference via ASSIGNMENT(=) to impure type-bound procedure TB within a FORALL construct"}},
        {"a defined operation", build("(#49 x (defop (proc f) x x))", b),
         {"Error: Reference via OPERATOR(X) to impure procedure F within a FORALL construct"}},
        {"a defined operation without a description", build("(#49 x (defop (proc tb) (.not. x) x))", b),
         {"Error: Reference via defined operator to impure type-bound procedure TB in FORALL"}},
    };
    for (const Case &c : cases) {
        recorded().clear();
        // Every function reference has been typed.
        for (Inode n : {c.statement}) {
            // Walks the whole statement with an explicit stack. Daughters are chained by NEXT and
            // a zero ends the chain, so a leaf adds nothing. References nested in arguments are
            // reached as well, and each has to be typed or the check would panic on it.
            std::vector<Inode> stack{n};
            while (!stack.empty()) {
                Inode x = stack.back();
                stack.pop_back();
                uint32_t nt = tree_node(x)->ntype;
                if (nt == N_FUNCTION_REFERENCE || nt == N_SFREF || nt == N_FUNCTION_REFERENCE_2) typed(x);
                for (Inode d = expr_builder::daughter(x, 0); d; d = NEXT(d)) stack.push_back(d);
            }
        }
        traverse_check_forall(c.statement);
        EXPECT_EQ(lines(), c.lines) << c.what;
    }
}

TEST_F(ForallBodies, AReferenceThatWasNeverTyped)
{
    entity("X", S_VARIABLE, DT_REAL, CD_REAL4);
    // Its evaluation failed: passed over once an error has been reported,
    // an internal error otherwise.
    EXPECT_PANIC(traverse_check_forall(build("(#49 x (call f x))")), "No dtype but no error?");
    // The order of the two halves matters: the panic is expected only while no error has been
    // reported. Emptying the record afterwards removes this message from the comparison, but the
    // check still knows that an error occurred and passes the reference over in silence.
    display_error_message(MC_ERROR, 3546, "FORALL");
    recorded().clear();
    traverse_check_forall(build("(#49 x (call f x))"));
    EXPECT_EQ(lines(), std::vector<std::string>{});
}

TEST_F(Forall, WhereMasks)
{
    entity("M");
    // The masks' attributes as given: a keyword item, which the evaluator
    // leaves as it stands (its value is evaluated, the item is not).
    auto mask = [](uint32_t type, uint32_t rank, Shapeptr shape, uint32_t flags = 0) {
        // The data type code follows the type, so an INTEGER mask is consistent in itself and is
        // refused for its type alone.
        return set_attributes(build("(kw x m)"), {type == DT_LOGICAL ? uint32_t(CD_LOGICAL4) : uint32_t(CD_INTEGER4), type, 0,
                                           0, rank, shape, flags});
    };
    // The two shapes have equal rank and differ only in the second extent, so comparing them has
    // to report dimension 2.
    Shapeptr s34 = mkshape(Shape_record{2, {3, 4}});
    Shapeptr s35 = mkshape(Shape_record{2, {3, 5}});
    struct Case {
        const char *what;
        Inode mask;
        const char *text;
        Shapeptr enclosing;
        int result;
        std::vector<std::string> lines;
    };
    // An enclosing shape of 0 means there is no outer mask to conform to, so only the mask's own
    // properties are tested. Otherwise rank and extents have to agree, and the message gives the
    // mask's figure first: 5 against 4, or rank 1 against 2. The text WHERE or ELSEWHERE is
    // carried into the messages about the mask itself, not into those about shapes.
    const std::vector<Case> cases = {
        {"a LOGICAL array", mask(DT_LOGICAL, 2, s34), "WHERE", 0, 1, {}},
        {"an INTEGER array", mask(DT_INTEGER, 2, s34), "WHERE", 0, 0, {"Error: WHERE mask-expression is not LOGICAL"}},
        {"a procedure", mask(DT_LOGICAL, 2, s34, NODE_FLAG_PROCEDURE), "WHERE", 0, 0,
         {"Error: WHERE mask-expression is a procedure"}},
        {"a scalar", mask(DT_LOGICAL, 0, 0), "WHERE", 0, 0, {"Error: WHERE mask-expression is not an array"}},
        {"a null pointer", mask(DT_LOGICAL, 2, s34, NODE_FLAG_POINTER | NODE_FLAG_CONSTANT), "ELSEWHERE", 0, 0,
         {"Error: ELSEWHERE mask-expression is a disassociated pointer"}},
        {"the shape of the WHERE mask", mask(DT_LOGICAL, 2, s34), "ELSEWHERE", s34, 1, {}},
        {"another shape", mask(DT_LOGICAL, 2, s35), "ELSEWHERE", s34, 0,
         {"Error: Array shapes differ in dimension 2 (extent 5 and 4)"}},
        {"another rank", mask(DT_LOGICAL, 1, mkvshape(3)), "ELSEWHERE", s34, 0,
         {"Error: Arrays have differing ranks (1 and 2)"}},
    };
    for (const Case &c : cases) {
        recorded().clear();
        // The check takes the enclosing shape from this global rather than from an argument, so it
        // has to be set for every case, including those where it is 0.
        where_shape = c.enclosing;
        EXPECT_EQ(check_mask_expr(c.mask, c.text), c.result) << c.what;
        EXPECT_EQ(lines(), c.lines) << c.what;
    }
    // Otherwise the 3 by 4 shape of the last case would remain in the global after this test.
    where_shape = 0;
}

} // namespace
