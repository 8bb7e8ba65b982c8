// Function references: subroutines and generic subroutines named as
// functions, reference symbols, recursion, intrinsics extended by generics
// of enclosing scopes, the result's type, length, rank, shape and flags,
// and the evaluator chosen by the procedure's kind.
#include "function_reference_fixture.h"

#include "core/generic_numbers.h"
#include "symbols/procedure_kinds.h"

namespace {

using namespace function_reference_fixture;

// Funref raises info_level_option to 7 for these tests, so Remarks are recorded beside errors. A
// test that compares numbers_only() with an exact list therefore also fails on an unexpected
// Remark.
class Function_references : public Funref {};

TEST_F(Function_references, SubroutinesNamedAsFunctions)
{
    // Pairs a procedure kind with the error expected when a subroutine of that kind is referenced
    // as a function. The kinds fall into two groups, 3086 and 3087, and a kind moved from one
    // group to the other fails only its own row.
    struct Case {
        int pkind;
        int number;
    } cases[] = {
        {PK_EXTERNAL, 3086}, {PK_INTERNAL, 3086}, {PK_MODULE, 3086}, {PK_INTERFACE, 3086},
        {PK_ABSTRACT, 3086}, {PK_SEPARATE, 3086}, {PK_SEPARATE_INTERFACE, 3086},
        {PK_DUMMY, 3087}, {PK_IMPLICIT_EXTERNAL, 3087}, {PK_INTRINSIC, 3087}, {PK_UNKNOWN, 3087},
    };
    for (const Case &c : cases) {
        recorded().clear();
        // The kind number is part of the name, so each row declares a symbol of its own. No
        // bindings are passed to build, so the tree has to reach that symbol by name, and a
        // repeated name would make the rows depend on each other.
        Symbol *s = function("S" + std::to_string(c.pkind), c.pkind, DT_SUBROUTINE, 0);
        EXPECT_EQ(evaluate(build("(call " + std::string(strptr_to_charp(s->name)) + " 1)")), 0) << c.pkind;
        EXPECT_EQ(numbers_only(), std::vector<int>{c.number}) << c.pkind;
    }
    recorded().clear();
    // The second subroutine type code must be refused like the first. This time the whole text is
    // compared, which also checks that the symbol's name is put into the message.
    Symbol *s = function("S", PK_EXTERNAL, DT_SUBROUTINE_2, 0);
    EXPECT_EQ(evaluate(build("(call s)")), 0);
    EXPECT_EQ(lines(), "Error: SUBROUTINE S called as a function\n");

    // A subroutine whose symbol has a result variable is not refused here.
    recorded().clear();
    // Only the target changes: the symbol keeps its subroutine type and its kind, yet the result
    // goes from 0 to 1. The check for subroutines must therefore look at the target as well as the
    // type.
    s->target = variable("SR", DT_REAL, CD_REAL4);
    EXPECT_EQ(evaluate(build("(call s)")), 1);
    EXPECT_EQ(messages(), (std::vector<std::pair<int, int>>{}));
}

TEST_F(Function_references, GenericSubroutinesNamedAsFunctions)
{
    Symbol *sub = function("GSUB", PK_MODULE, DT_SUBROUTINE, 0);
    Symbol *fun = function("GFUN", PK_MODULE);
    // G1 has only a specific of its own name and no list, so the refusal has to come from that
    // field alone.
    Symbol *own = entity("G1", S_GENERIC, DT_UNKNOWN, 0);
    own->gen.specific = sub;
    Symbol *listed = entity("G2", S_GENERIC, DT_UNKNOWN, 0);
    // The list holds a subroutine followed by a function, and 3088 is still expected for G2: a
    // function further down does not rescue the reference. The cells are locals linked by address,
    // so they must stay in scope until the last evaluation below.
    Symbol_cell second{fun, nullptr}, first{sub, &second};
    listed->gen.specifics = &first;
    // The specific of the generic's own name comes before the list.
    Symbol *both = entity("G3", S_GENERIC, DT_UNKNOWN, 0);
    // G3 shares G2's list, which starts with the subroutine, but its own-name specific is a
    // function. No 3088 may appear, which holds only if that specific is looked at before the
    // list.
    both->gen.specific = fun;
    both->gen.specifics = &first;
    struct Case {
        const char *tree;
        std::vector<int> numbers;
    } cases[] = {
        {"(call g1 1)", {3088}},
        {"(call g2 1)", {3088}},
        {"(call g3)", {}},
    };
    for (const Case &c : cases) {
        recorded().clear();
        Inode r = build(c.tree);
        // The return value is left unchecked because the table concerns only which errors are
        // recorded.
        evaluate(r);
        std::vector<int> n;
        // Remarks are dropped here because the fixture turns them on, and one written while a
        // generic is resolved would otherwise break the empty list expected for G3.
        for (const auto &m : recorded())
            if (m.msg_class != MC_REMARK) n.push_back(m.number);
        EXPECT_EQ(n, c.numbers) << c.tree;
    }
    recorded().clear();
    evaluate(build("(call g2 1)"));
    EXPECT_EQ(lines(), "Error: Generic SUBROUTINE G2 called as a function\n");
}

TEST_F(Function_references, ReferenceSymbolsAreFollowedAndTheLeafRebound)
{
    Symbol *f = function("F", PK_EXTERNAL, DT_INTEGER, CD_INTEGER4);
    Symbol *near = entity("NEAR", S_REFERENCE, DT_UNKNOWN, 0);
    Symbol *far = entity("FAR", S_MODPROC, DT_UNKNOWN, 0);
    // Builds a chain of two links, NEAR to FAR to F, through two different symbol classes. Both
    // links are untyped, so the INTEGER type checked below can only come from F, and following a
    // single link would not be enough.
    near->target = far;
    far->target = f;
    Inode r = build("(call near)");
    EXPECT_EQ(evaluate(r), 1);
    // The name leaf itself must now hold F's handle, so that later readers of the tree see the
    // procedure and not the alias.
    EXPECT_EQ(SYMPTR(daughter(r, 0)), handle(f));
    EXPECT_EQ(tree_node(r)->type, uint32_t(DT_INTEGER));
    EXPECT_EQ(tree_node(r)->cdtype, uint32_t(CD_INTEGER4));

    // A name that is no procedure.
    recorded().clear();
    Symbol *v = variable("V");
    EXPECT_EQ(evaluate(build("(call v 1)", {{"v", v}})), 0);
    EXPECT_EQ(lines(), "Error: V is not a function name\n");
}

TEST_F(Function_references, RecursiveReferences)
{
    Scope *fs = symbol_fixtures::unit_scope(global_scope, "F", PK_EXTERNAL, DT_REAL);
    Symbol *f = fs->own_symbol;
    f->cdtype = CD_REAL4;
    f->kind = 4;
    // Makes F the program unit being analysed. This is what turns a call of F into a recursive
    // one; without it the reference below would be an ordinary call and 3093 would have no cause.
    push_current_pu(f);
    Symbol *x = dummy("X", DT_REAL, CD_REAL4);
    give_dummies(f, {x});

    // Without a RESULT variable: 3093.
    EXPECT_EQ(evaluate(build("(call f 1.0)", {{"f", f}})), 0);
    EXPECT_EQ(lines(), "Error: Recursive invocation of F which has no RESULT clause\n");

    // With one the variable describes the value: INTEGER(8), rank 1.
    recorded().clear();
    // R differs from F in type, kind and rank: INTEGER(8) with bounds 1:3 against a REAL(4)
    // scalar. Each check on the node below thus shows that the value was described from R and not
    // from F.
    Symbol *res = variable("R", DT_INTEGER, CD_INTEGER8);
    res->kind = 8;
    bounds(res, {{1, 3}});
    f->target = res;
    Inode r = build("(call f 1.0)", {{"f", f}});
    EXPECT_EQ(evaluate(r), 1);
    EXPECT_EQ(messages(), (std::vector<std::pair<int, int>>{}));
    const Tree_node *n = tree_node(r);
    EXPECT_EQ(n->type, uint32_t(DT_INTEGER));
    EXPECT_EQ(n->kind, 8u);
    EXPECT_EQ(n->cdtype, uint32_t(CD_INTEGER8));
    EXPECT_EQ(n->rank, 1u);
    EXPECT_EQ(n->shape, shapeptr_from_symbol(res));

    // An ENTRY of the function being analysed, with a RESULT variable, is
    // evaluated against its explicit interface: a keyword actual is
    // accepted (the form without an interface refuses it, and an ENTRY
    // handed to that form is an internal error).
    recorded().clear();
    Symbol *g = entity("G", S_ENTRY, DT_REAL, CD_REAL4);
    // Ties the entry to F, the current program unit, so that a reference to G counts as recursive
    // too. G then needs a target of its own, since the one set on F is not G's.
    g->entry.procedure = f;
    g->target = variable("GR", DT_REAL, CD_REAL4);
    Symbol *y = dummy("Y", DT_REAL, CD_REAL4);
    give_dummies(g, {y});
    Inode e = build("(call g (kw Y 1.0))", {{"g", g}});
    EXPECT_EQ(evaluate(e), 1);
    EXPECT_EQ(messages(), (std::vector<std::pair<int, int>>{}));
    EXPECT_EQ(tree_node(e)->type, uint32_t(DT_REAL));

    // An ENTRY without a RESULT variable: 3093.
    recorded().clear();
    // H is given neither a target nor dummies. Although 1.0 is passed to it, 3093 is the only
    // message expected, so no complaint about the arguments may be added.
    Symbol *h = entity("H", S_ENTRY, DT_REAL, CD_REAL4);
    h->entry.procedure = f;
    EXPECT_EQ(evaluate(build("(call h 1.0)", {{"h", h}})), 0);
    EXPECT_EQ(numbers_only(), std::vector<int>{3093});
}

// SIN extended by a generic of a scope around the one its symbol is in.
class Extended_intrinsics : public Funref {
protected:
    // Declares in the scope a generic SIN whose single specific is the REAL(4) module procedure
    // MYSIN. MYSIN gets no dummies, so it cannot accept X and the reference has to end at the
    // intrinsic.
    Symbol *generic_in(Scope *s)
    {
        Symbol *g = symbol_fixtures::sym("SIN", S_GENERIC, s);
        Symbol *specific = symbol_fixtures::sym("MYSIN", S_PROCEDURE, s);
        specific->pkind = PK_MODULE;
        specific->type = DT_REAL;
        specific->cdtype = CD_REAL4;
        specific->kind = 4;
        // The generic points at the member cell, which is filled on the next line. A second call
        // in the same test would overwrite the cell, and both generics would then list the later
        // specific.
        g->gen.specifics = &cell;
        cell = Symbol_cell{specific, nullptr};
        return g;
    }
    // Kept in the fixture so that it outlives generic_in, since the generic holds its address
    // until the reference has been evaluated.
    Symbol_cell cell{};
    // Evaluates SIN(X) in the inner scope: 1 when the intrinsic dispatch
    // took the reference as it stands, 0 when the generic took it (and
    // resolved it, to the intrinsic again: MYSIN has no dummy for X).
    int reaches_intrinsic(Scope *inner)
    {
        // The reference is made from the inner scope, so the search for an extending generic
        // starts there and works outwards.
        current_scope = inner;
        Symbol *sin = symbol_fixtures::sym("SIN", S_PROCEDURE, inner);
        sin->pkind = PK_INTRINSIC;
        // For an intrinsic, len carries the generic number and not a character length.
        sin->len = GENERIC_SIN;
        sin->type = DT_REAL;
        sin->cdtype = CD_REAL4;
        Symbol *x = symbol_fixtures::sym("X", S_VARIABLE, inner);
        x->type = DT_REAL;
        x->cdtype = CD_REAL4;
        recorded().clear();
        Inode r = build("(call sin x)", {{"sin", sin}, {"x", x}});
        EXPECT_EQ(evaluate(r), 1);
        EXPECT_EQ(messages(), (std::vector<std::pair<int, int>>{}));
        EXPECT_EQ(tree_node(r)->type, uint32_t(DT_REAL));
        // Both routes end in a REAL reference marked as a finished intrinsic, with result 1 and no
        // messages. These checks therefore hold for every caller and cannot tell the routes apart.
        EXPECT_NE(flags_of(r) & NODE_FLAG_INTRINSIC_DONE, 0u);
        // The node type is what separates the routes: it is still N_FUNCTION_REFERENCE when the
        // intrinsic dispatch took the reference directly, and something else after the generic has
        // resolved it.
        return tree_node(r)->ntype == N_FUNCTION_REFERENCE;
    }
};

TEST_F(Extended_intrinsics, GenericOfTheHost)
{
    Scope *m = symbol_fixtures::module_scope("M");
    generic_in(m);
    EXPECT_EQ(reaches_intrinsic(symbol_fixtures::unit_scope(m, "U", PK_MODULE, DT_SUBROUTINE)), 0);
}

TEST_F(Extended_intrinsics, GenericOfAModuleTheHostUses)
{
    Scope *mg = symbol_fixtures::module_scope("MG");
    generic_in(mg);
    Scope *h = symbol_fixtures::unit_scope(global_scope, "H", PK_EXTERNAL, DT_SUBROUTINE);
    // H declares no SIN itself and only uses MG, so the generic is found only if the search also
    // looks at what an enclosing scope gets by use association.
    symbol_fixtures::use(h, mg);
    EXPECT_EQ(reaches_intrinsic(symbol_fixtures::unit_scope(h, "U", PK_INTERNAL, DT_SUBROUTINE)), 0);
}

TEST_F(Extended_intrinsics, TheSearchStopsAtTheFirstScopeWithTheName)
{
    // The host has a variable SIN; the generic around it is not seen.
    Scope *m = symbol_fixtures::module_scope("M");
    generic_in(m);
    Scope *h = symbol_fixtures::unit_scope(m, "H", PK_MODULE, DT_SUBROUTINE);
    // The scopes nest as M, H, U. Going outwards from U, the variable in H is met before the
    // generic in M and ends the search, although it is no generic itself.
    Symbol *v = symbol_fixtures::sym("SIN", S_VARIABLE, h);
    v->type = DT_REAL;
    EXPECT_EQ(reaches_intrinsic(symbol_fixtures::unit_scope(h, "U", PK_INTERNAL, DT_SUBROUTINE)), 1);
}

TEST_F(Extended_intrinsics, NoGenericAround)
{
    Scope *h = symbol_fixtures::unit_scope(global_scope, "H", PK_EXTERNAL, DT_SUBROUTINE);
    EXPECT_EQ(reaches_intrinsic(symbol_fixtures::unit_scope(h, "U", PK_INTERNAL, DT_SUBROUTINE)), 1);
}

TEST_F(Function_references, ResultTypedLikeTheFirstArgument)
{
    Symbol *f = function("F", PK_MODULE, DT_AS_FIRST_ARGUMENT, 0);
    // Dummies of any numeric type, as such functions of the intrinsic
    // modules have.
    Symbol *x = dummy("X", DT_NUMERIC, CD_NONE);
    Symbol *y = dummy("Y", DT_NUMERIC, CD_NONE);
    give_dummies(f, {x, y});
    // The two actuals differ in type, INTEGER(8) and REAL(8), so the type of the result tells
    // which of them was matched with X.
    Symbol *a = variable("A", DT_INTEGER, CD_INTEGER8);
    a->kind = 8;
    Symbol *b = variable("B", DT_REAL, CD_REAL8);
    b->kind = 8;
    Symbol *none = function("NONE", PK_MODULE, DT_AS_FIRST_ARGUMENT, 0);
    Bindings names{{"f", f}, {"a", a}, {"b", b}, {"none", none}};
    // The first argument means the actual associated with the first dummy, not the one written
    // first. In (call f (kw Y a) (kw X b)) the leading actual is INTEGER(8), but X receives b, so
    // the reference becomes REAL(8).
    struct Case {
        const char *tree;
        uint32_t type, kind, cdtype;
        std::vector<int> numbers;
    } cases[] = {
        {"(call f a b)", DT_INTEGER, 8, CD_INTEGER8, {}},
        {"(call f (kw X b) (kw Y a))", DT_REAL, 8, CD_REAL8, {}},
        {"(call f (kw Y a) (kw X b))", DT_REAL, 8, CD_REAL8, {}},
        {"(call f b (kw Y a))", DT_REAL, 8, CD_REAL8, {}},
        // No actual for the first dummy: the reference stays untyped, and
        // the argument association reports what is missing.
        {"(call f)", DT_UNKNOWN, 0, 0, {3611}},
        {"(call f (kw Y a))", DT_UNKNOWN, 0, 0, {3614}},
        {"(call none)", DT_UNKNOWN, 0, 0, {}},
    };
    for (const Case &c : cases) {
        recorded().clear();
        Inode r = build(c.tree, names);
        // Success is expected exactly when the row lists no errors. NONE has no dummies and so no
        // first argument, yet its call succeeds and merely stays untyped.
        EXPECT_EQ(evaluate(r), c.numbers.empty() ? 1 : 0) << c.tree;
        EXPECT_EQ(numbers_only(), c.numbers) << c.tree;
        // The node is examined after a failure as well, because a refused reference must keep
        // type, kind and cdtype at zero or unknown and not take them from some other actual.
        const Tree_node *n = tree_node(r);
        EXPECT_EQ(n->type, c.type) << c.tree;
        EXPECT_EQ(n->kind, c.kind) << c.tree;
        EXPECT_EQ(n->cdtype, c.cdtype) << c.tree;
    }
}

TEST_F(Function_references, CharacterResultLengths)
{
    Symbol *n = variable("N");
    // Folds to 6. Both length expressions are evaluated before the table is built, because whether
    // a length is constant is known only from an evaluated node.
    Inode constant_length = build("(* 2 3)");
    ASSERT_EQ(expr(constant_length, EXPR_ORDINARY, 0), 1);
    Inode variable_length = build("(+ n 1)", {{"n", n}});
    ASSERT_EQ(expr(variable_length, EXPR_ORDINARY, 0), 1);
    // A positive len is the length itself, and a negated node handle stands for a length
    // expression: the folded (* 2 3) gives 6, while (+ n 1) is not constant and gives -4. The
    // small negative codes depend on more than len: -1 is refused for an external function but
    // accepted for a dummy one, and -2 survives only with ATTR_POINTER.
    struct Case {
        int32_t len;
        int pkind;
        uint32_t flags;
        int result;
        int32_t length;
    } cases[] = {
        {5, PK_EXTERNAL, 0, 1, 5},
        {-int32_t(constant_length), PK_EXTERNAL, 0, 1, 6},
        {-int32_t(variable_length), PK_EXTERNAL, 0, 1, -4},
        {-1, PK_EXTERNAL, 0, 0, 0},
        {-1, PK_DUMMY, ATTR_DUMMY, 1, -4},
        {-2, PK_EXTERNAL, ATTR_POINTER, 1, -2},
        {-2, PK_EXTERNAL, ATTR_ALLOCATABLE, 1, -4},
        {-2, PK_EXTERNAL, 0, 1, -4},
        {-4, PK_EXTERNAL, 0, 1, -4},
    };
    int serial = 0;
    for (const Case &c : cases) {
        recorded().clear();
        // A serial number makes each name unique, because several rows share the same len and kind
        // and differ only in their flags.
        Symbol *f = function("C" + std::to_string(++serial), c.pkind, DT_CHARACTER, CD_CHARACTER);
        f->kind = 1;
        f->len = c.len;
        f->flags = c.flags;
        Inode r = build("(call " + std::string(strptr_to_charp(f->name)) + ")");
        EXPECT_EQ(evaluate(r), c.result) << c.len;
        if (c.result) {
            // The node's length is read as signed so that codes such as -2 and -4 compare as
            // written in the table.
            EXPECT_EQ(int32_t(tree_node(r)->length), c.length) << c.len;
        } else {
            EXPECT_EQ(lines(), "Error: Reference to CHARACTER function " + std::string(strptr_to_charp(f->name)) +
                                   " with assumed length\n");
        }
    }
}

TEST_F(Function_references, RankShapeAndFlags)
{
    Symbol *matrix = function("MATRIX", PK_EXTERNAL);
    bounds(matrix, {{1, 2}, {1, 3}});
    Inode r = build("(call matrix)");
    EXPECT_EQ(evaluate(r), 1);
    EXPECT_EQ(tree_node(r)->rank, 2u);
    EXPECT_EQ(tree_node(r)->shape, shapeptr_from_symbol(matrix));

    // An elemental function takes rank and shape from its arguments.
    Symbol *e = function("E", PK_MODULE);
    // Both the function and its dummy carry the elemental mark, so that a rank 2 actual can be
    // passed to the scalar dummy X.
    e->eflags |= EATTR_ELEMENTAL;
    Symbol *x = dummy("X", DT_REAL, CD_REAL4);
    x->eflags |= EATTR_ELEMENTAL;
    give_dummies(e, {x});
    Symbol *m = variable("M", DT_REAL, CD_REAL4);
    bounds(m, {{1, 2}, {1, 5}});
    Inode er = build("(call e m)");
    EXPECT_EQ(evaluate(er), 1);
    EXPECT_EQ(tree_node(er)->rank, 2u);
    // Daughter 0 is the name, so daughter 1 is the actual M. The reference must share M's shape
    // handle, not merely have equal extents.
    EXPECT_EQ(tree_node(er)->shape, tree_node(daughter(er, 1))->shape);
    // The same function with a scalar actual gives rank 0, so the rank found for the first
    // reference must not have been stored on E.
    Inode scalar = build("(call e 1.0)");
    EXPECT_EQ(evaluate(scalar), 1);
    EXPECT_EQ(tree_node(scalar)->rank, 0u);

    // POINTER and ALLOCATABLE results, never both marks.
    struct Case {
        // The last row sets both attributes and expects only the ALLOCATABLE mark, which fixes the
        // precedence between them.
        uint32_t flags;
        uint32_t marks;
    } cases[] = {
        {0, 0},
        {ATTR_POINTER, NODE_FLAG_POINTER},
        {ATTR_ALLOCATABLE, NODE_FLAG_ALLOCATABLE},
        {ATTR_POINTER | ATTR_ALLOCATABLE, NODE_FLAG_ALLOCATABLE},
    };
    int serial = 0;
    for (const Case &c : cases) {
        Symbol *f = function("P" + std::to_string(++serial), PK_EXTERNAL);
        f->flags = c.flags;
        Inode p = build("(call " + std::string(strptr_to_charp(f->name)) + ")");
        EXPECT_EQ(evaluate(p), 1);
        EXPECT_EQ(flags_of(p) & (NODE_FLAG_POINTER | NODE_FLAG_ALLOCATABLE), c.marks) << c.flags;
    }
}

TEST_F(Function_references, ArrayInformationOfRankZeroIsFatal)
{
    Symbol *f = function("F", PK_EXTERNAL);
    // Gives F array information that claims rank 0, a contradictory state. Evaluation must stop
    // with a fatal error naming the function and not go on to treat the result as a scalar.
    array_spec(f, 0, SHAPE_EXPLICIT);
    Inode r = build("(call f)");
    EXPECT_FATAL(evaluate(r), "Need array info for F but none available");
}

TEST_F(Function_references, IntrinsicReferencesAreTypedBeforeTheDispatch)
{
    // RANK types nothing by itself: the reference carries its symbol's
    // type, KIND and cdtype, and length 0 (not the generic number), and the
    // case folds the value into it as that type.
    Symbol *rank = intrinsic("RANK", GENERIC_RANK);
    rank->kind = 4;
    Symbol *x = variable("X", DT_REAL, CD_REAL4);
    // Two dimensions make the expected value 2, while the reference itself stays a scalar of rank
    // 0.
    bounds(x, {{1, 2}, {1, 3}});
    Inode r = build("(call rank x)", {{"rank", rank}, {"x", x}});
    EXPECT_EQ(evaluate(r), 1);
    EXPECT_EQ(messages(), (std::vector<std::pair<int, int>>{}));
    const Tree_node *n = tree_node(r);
    EXPECT_EQ(n->type, uint32_t(DT_INTEGER));
    EXPECT_EQ(n->kind, 4u);
    EXPECT_EQ(n->cdtype, uint32_t(CD_INTEGER4));
    EXPECT_EQ(n->length, 0u);
    EXPECT_EQ(n->rank, 0u);
    // An assertion, because the scalar value on the next line can be read only from a node that
    // was folded to a constant.
    ASSERT_TRUE(is_constant(r));
    EXPECT_EQ(get_iscalar(r), 2);
}

TEST_F(Function_references, EvaluatorByKind)
{
    // Without an explicit interface: a keyword actual is refused (3123);
    // with one it is accepted.
    struct Case {
        // The keyword actual serves as a probe: the result shows which evaluator was chosen
        // without calling it directly. Only the implicit external and the dummy procedure refuse
        // it, even though they have been given dummies as well.
        int pkind;
        int result;
        std::vector<int> numbers;
    } cases[] = {
        {PK_IMPLICIT_EXTERNAL, 0, {3123}}, {PK_DUMMY, 0, {3123}}, {PK_EXTERNAL, 1, {}},
        {PK_ABSTRACT, 1, {}}, {PK_SEPARATE, 1, {}}, {PK_INTERNAL, 1, {}},
    };
    int serial = 0;
    for (const Case &c : cases) {
        recorded().clear();
        Symbol *f = function("K" + std::to_string(serial), c.pkind);
        // The increment comes after the function's name was built, so a function and its dummy
        // share a number: K0 has X0, K1 has X1.
        give_dummies(f, {dummy("X" + std::to_string(serial++))});
        // The keyword is read back from the dummy's symbol, so it matches that name exactly and a
        // refusal cannot come from a misspelt keyword.
        const std::string keyword = strptr_to_charp(f->proc.dummies->sym->name);
        EXPECT_EQ(evaluate(build("(call " + std::string(strptr_to_charp(f->name)) + " (kw " + keyword + " 1))")),
                  c.result)
            << c.pkind;
        EXPECT_EQ(numbers_only(), c.numbers) << c.pkind;
    }
    // A block data unit is no function, and the choice by kind must have no fallback evaluator for
    // it: such a kind is an internal error, not a message to the user.
    Symbol *odd = function("ODD", PK_BLOCK_DATA);
    EXPECT_PANIC(evaluate(build("(call odd)", {{"odd", odd}})), "Unknown function type (9) for ODD");
}

} // namespace
