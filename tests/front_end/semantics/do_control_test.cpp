// DO-loop control with the real expression evaluation: the variable and
// limit checks, iteration counts and exit values, the end of a DO loop in
// a statement list, and the association stack.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "../expr/expr_fixture.h"
#include "semantics/do_control.h"

namespace {

using namespace expr_fixture;

using Messages = std::vector<std::pair<int, int>>;

// A literal with a kind suffix, such as 9223372036854775807_8.
Inode suffixed(const std::string &digits, int kind)
{
    // The digits stay text in the literal leaf and the kind is a second daughter. The tests use
    // this for limits such as 9223372036854775807, far above the default INTEGER maximum of
    // 2147483647.
    return PT_new2(N_KIND_LITERAL, PT_leaf(N_INTEGER_LITERAL, mkstring(digits.c_str())),
                   build(std::to_string(kind)));
}

// Runs a DO control through decode_do_spec and compares the recorded messages as pairs of number
// and class. The tests also set global state such as do_level directly, so teardown is part of
// keeping them independent.
class Do_control : public Expr {
protected:
    void TearDown() override
    {
        // Empties both stacks before the base fixture is torn down. A test that leaves do_level at
        // 45 could otherwise pass that nesting depth on to the next one.
        reset_do_and_association_stacks();
        Expr::TearDown();
    }
    // The messages of one DO control (the variable, start, end and
    // step), with the lines for failures.
    Messages check(Inode spec, int implied = 0)
    {
        // Clearing first means that messages() and a later lines() cover this one analysis, not
        // earlier cases.
        recorded().clear();
        decode_do_spec(spec, implied);
        return messages();
    }
    static Inode spec(Inode v, Inode s, Inode e, Inode t = 0)
    {
        // A missing step gives a node with three daughters, not one with a zero step: a step of
        // zero is an error in its own right.
        return t ? PT_new4(N_IMPLIED_DO_CONTROL, v, s, e, t) : PT_new3(N_IMPLIED_DO_CONTROL, v, s, e);
    }
};

TEST_F(Do_control, VariablesAndLimits)
{
    // One variable is declared for each way a loop variable can be accepted or refused: types,
    // kinds, an array, an INTENT(IN) dummy and a PROTECTED module variable.
    variable("i");
    variable("r", DT_REAL, CD_REAL4);
    variable("d", DT_REAL, CD_REAL8);
    variable("h", DT_REAL, CD_HREAL);
    variable("z", DT_COMPLEX, CD_COMPLEX4);
    variable("ch", DT_CHARACTER, CD_CHARACTER);
    bounds(variable("a"), {{1, 3}});
    dummy("in")->intent = 1;
    Symbol *prot = variable("prot");
    prot->eeflags = EEATTR_PROTECTED;
    Scope *m = symbol_fixtures::module_scope("M");
    // PROTECTED restricts changes made outside the owning module, so the variable is moved to
    // module M while the loop remains in the current unit.
    prot->scope_id = m->id;
    variable("n");
    Symbol *f = symbol_fixtures::unit_scope(global_scope, "f", PK_EXTERNAL, DT_INTEGER)->own_symbol;
    // Binds the name f in the trees to the external function's own symbol, so that a bare function
    // name can be tried as a limit.
    Bindings names{{"f", f}};
    struct Case {
        const char *tree;
        Messages messages;
    };
    // The limits are converted to the variable's type before the step is tested. A step of 0.5
    // becomes 0 for an INTEGER and has its own error, 3626, apart from 3625 for a written zero.
    // The count is (end - start + step) / step: 10 to 1 gives -8, a loop that never runs and is
    // warned about, while 1 to 10 by 20 gives 29 / 20 = 1 and passes silently.
    const std::vector<Case> cases = {
        {"(#84 i 1 10)", {}},
        {"(#84 i 1 n 2)", {}},
        {"(#84 i 1 10 0)", {{3625, MC_ERROR}}},
        // 0.5 is a REAL step that truncates to 0 for an INTEGER variable.
        {"(#84 i 1 2 0.5)", {{3619, MC_DELETED}, {3626, MC_ERROR}}},
        {"(#84 i 1 2 0.0)", {{3619, MC_DELETED}, {3625, MC_ERROR}}},
        {"(#84 r 1 2 0.5)", {{3624, MC_DELETED}, {3619, MC_DELETED}}},
        {"(#84 r 1 10)", {{3624, MC_DELETED}}},
        {"(#84 r 10 1)", {{3624, MC_DELETED}, {3627, MC_WARNING}}},
        {"(#84 d 1.5 10)", {{3624, MC_DELETED}, {3619, MC_DELETED}}},
        {"(#84 h 1 10)", {{3620, MC_ERROR}}},
        {"(#84 z 1 10)", {{3620, MC_ERROR}}},
        {"(#84 ch 1 10)", {{3620, MC_ERROR}}},
        {"(#84 a 1 10)", {{3621, MC_ERROR}}},
        {"(#84 in 1 10)", {{3622, MC_ERROR}}},
        {"(#84 prot 1 10)", {{3623, MC_ERROR}}},
        {"(#84 i 'a' 10)", {{3615, MC_ERROR}}},
        {"(#84 i 1 (.not. .true.))", {{3615, MC_ERROR}}},
        {"(#84 i 1 a)", {{3617, MC_ERROR}}},
        {"(#84 i 1 f)", {{3616, MC_ERROR}}},
        // The first limit that fails ends the analysis.
        {"(#84 i 'a' 'b' 0)", {{3615, MC_ERROR}}},
        {"(#84 i 10 1)", {{3627, MC_WARNING}}},
        {"(#84 i 1 10 (- 1))", {{3627, MC_WARNING}}},
        {"(#84 i 10 1 (- 1))", {}},
        {"(#84 i 1 10 20)", {}},
    };
    // Each tree is built just before its check, and its text and the recorded lines identify a
    // failing row.
    for (const Case &c : cases) EXPECT_EQ(check(build(c.tree, names)), c.messages) << c.tree << lines();
}

// Two quantities must fit the variable's kind: the count, (end - start + step) / step, and the
// exit value, start + count * step. The second is the value the variable holds after the loop, one
// step past the last iteration, so a loop whose limits all fit can still fail.
TEST_F(Do_control, IterationCountsByKind)
{
    variable("k1", DT_INTEGER, CD_INTEGER1);
    variable("k2", DT_INTEGER, CD_INTEGER2);
    variable("k4");
    variable("k8", DT_INTEGER, CD_INTEGER8);
    variable("r", DT_REAL, CD_REAL4);
    // Kept as text for suffixed, which attaches the kind that such a large value needs.
    const std::string max8 = "9223372036854775807";
    struct Case {
        const char *what;
        Inode spec;
        Messages messages;
        const char *line;  // a text the last message holds, or ""
    };
    // INTEGER(1) from 1 to 127 runs 127 times and exits at 128, one too many. For INTEGER(2) from
    // -32768 to 32767 by 2 the count is 65537 / 2 = 32768, already beyond 32767, and only the
    // count is reported although the exit value is out of range too. From HUGE to 0 by -HUGE the
    // loop runs twice and exits at -HUGE, which fits. In 64 bits these sums can themselves
    // overflow, so the rows sit on both sides of the limit.
    const std::vector<Case> cases = {
        {"INTEGER(1) 1, 126", build("(#84 k1 1 126)"), {}, ""},
        {"INTEGER(1) 1, 127", build("(#84 k1 1 127)"), {{5645, MC_ERROR_U}}, "exit value 128 out of range"},
        {"INTEGER(1) 127, 1, -1", build("(#84 k1 127 1 (- 1))"), {}, ""},
        {"INTEGER(1) -127, -128, -1", build("(#84 k1 (- 127) (- 128) (- 1))"), {{5645, MC_ERROR_U}}, "-129"},
        {"INTEGER(1) 1, 200", build("(#84 k1 1 200)"), {{5000, MC_ERROR}}, "value 200"},
        {"INTEGER(2) 1, 32767", build("(#84 k2 1 32767)"), {{5645, MC_ERROR_U}}, "32768"},
        {"INTEGER(2) 1, 40000", build("(#84 k2 1 40000)"), {{5000, MC_ERROR}}, "40000"},
        {"INTEGER(2) step 40000", build("(#84 k2 1 10 40000)"), {{4999, MC_ERROR}}, "40000"},
        {"INTEGER(2) -32768, 32767, 2", build("(#84 k2 (- 32768) 32767 2)"), {{5644, MC_ERROR_U}}, "count 32768"},
        {"INTEGER 1, 2147483647", build("(#84 k4 1 2147483647)"), {{5645, MC_ERROR_U}}, "2147483648"},
        // The count of 2**32 - 1 iterations does not fit the kind.
        {"INTEGER -2147483647, 2147483647", spec(build("k4"), build("(- 2147483647)"), build("2147483647")),
         {{5644, MC_ERROR_U}}, "Iteration count 4294967295"},
        {"INTEGER(8) 1, HUGE", spec(build("k8"), build("1"), suffixed(max8, 8)), {{5646, MC_ERROR_U}},
         "9223372036854775807+1"},
        {"INTEGER(8) 1, HUGE - 1", spec(build("k8"), build("1"), suffixed("9223372036854775806", 8)), {}, ""},
        {"INTEGER(8) -HUGE, HUGE", spec(build("k8"), PT_new(N_UMINUS, suffixed(max8, 8)), suffixed(max8, 8)),
         {{5643, MC_ERROR_U}}, ""},
        // 2**63 iterations: one more than a 64-bit count holds.
        {"INTEGER(8) 0, HUGE", spec(build("k8"), build("0"), suffixed(max8, 8)), {{5643, MC_ERROR_U}}, ""},
        {"INTEGER(8) 0, -HUGE, -1", spec(build("k8"), build("0"), PT_new(N_UMINUS, suffixed(max8, 8)), build("(- 1)")),
         {{5643, MC_ERROR_U}}, ""},
        // The exit value -2**63 fits; one step of 2 further does not.
        {"INTEGER(8) -1, -HUGE, -1", spec(build("k8"), build("(- 1)"), PT_new(N_UMINUS, suffixed(max8, 8)), build("(- 1)")),
         {}, ""},
        {"INTEGER(8) -1, -HUGE, -2", spec(build("k8"), build("(- 1)"), PT_new(N_UMINUS, suffixed(max8, 8)), build("(- 2)")),
         {{5646, MC_ERROR_U}}, "-9223372036854775807+-2"},
        {"INTEGER(8) HUGE, 0, -HUGE", spec(build("k8"), suffixed(max8, 8), build("0"), PT_new(N_UMINUS, suffixed(max8, 8))),
         {}, ""},
        // A REAL variable: the count only.
        {"REAL 0, HUGE", spec(build("r"), build("0"), suffixed(max8, 8)), {{3624, MC_DELETED}, {5643, MC_ERROR_U}}, ""},
        {"REAL 1, 0", build("(#84 r 1 0)"), {{3624, MC_DELETED}, {3627, MC_WARNING}}, ""},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(check(c.spec), c.messages) << c.what << "\n" << lines();
        // An empty text means that the message numbers alone are compared. The searched texts pin
        // the computed values, which the numbers don't show.
        if (*c.line) {
            EXPECT_NE(lines().find(c.line), std::string::npos) << c.what << "\n" << lines();
        }
    }
    // The implied-DO wording of the range messages.
    EXPECT_EQ(check(build("(#84 k2 1 40000)"), 1), (Messages{{5002, MC_ERROR}}));
    // An implied DO has its own numbers for the same faults: 5002 instead of 5000 for a limit and
    // 5001 instead of 4999 for a step.
    EXPECT_EQ(check(build("(#84 k2 1 10 40000)"), 1), (Messages{{5001, MC_ERROR}}));
    // Reads the line of the step check just above, since each check clears the earlier ones.
    EXPECT_NE(lines().find("type INTEGER(int16)"), std::string::npos) << lines();
}

// These variables are legal in a DO but can be changed by other means, through a pointer, shared
// storage or another scope. They draw a questionable message, and the analysis carries on.
TEST_F(Do_control, QuestionableVariables)
{
    variable("p", DT_INTEGER, CD_INTEGER4, ATTR_POINTER);
    variable("t", DT_INTEGER, CD_INTEGER4, ATTR_TARGET);
    Symbol *c = variable("c");
    Symbol *blk = symbol_fixtures::sym("blk", S_COMMON, current_scope);
    // Membership of a COMMON block is expressed by the variable's target pointing at the block's
    // symbol, which is where the message gets the name /blk/.
    c->target = blk;
    variable("e", DT_INTEGER, CD_INTEGER4, ATTR_EQUIVALENCE);
    variable("an")->eeflags = EEATTR_ASSOCIATE_NAME;
    // A variable of a module, seen through a USE with and without a rename,
    // and one of the host.
    Scope *m = symbol_fixtures::module_scope("M");
    Symbol *mv = symbol_fixtures::sym("mv", S_VARIABLE, m);
    Symbol *mw = symbol_fixtures::sym("mw", S_VARIABLE, m);
    for (Symbol *s : {mv, mw}) s->type = DT_INTEGER, s->cdtype = CD_INTEGER4;
    Use_node *u = symbol_fixtures::use(current_scope, m);
    // The USE renames mv to LV and leaves mw alone, which gives the two wordings: one names both
    // LV and mv, the other just mw.
    auto *rename = static_cast<Rename *>(malloc90(sizeof(Rename)));
    *rename = Rename{mkstring("LV"), mv->name, mv, 0, nullptr};
    u->renames = rename;
    // The global scope plays the host here, so hv is neither local nor from a module.
    Symbol *hv = symbol_fixtures::sym("hv", S_VARIABLE, global_scope);
    hv->type = DT_INTEGER, hv->cdtype = CD_INTEGER4;
    // The trees' lv is bound to mv itself. The LV in the expected text therefore has to come from
    // the rename in the USE, not from the symbol.
    Bindings names{{"lv", mv}, {"mw", mw}, {"hv", hv}};
    struct Case {
        const char *tree;
        Messages messages;
        const char *line;
    };
    // The final row pairs a POINTER variable with a zero step: the questionable message comes
    // first and the step error still follows.
    const std::vector<Case> cases = {
        {"(#84 p 1 2)", {{5099, MC_QUESTIONABLE}}, "has the POINTER attribute"},
        {"(#84 t 1 2)", {{5099, MC_QUESTIONABLE}}, "has the TARGET attribute"},
        {"(#84 c 1 2)", {{5100, MC_QUESTIONABLE}}, "COMMON block /blk/"},
        {"(#84 e 1 2)", {{5101, MC_QUESTIONABLE}}, ""},
        {"(#84 an 1 2)", {{5105, MC_QUESTIONABLE}}, ""},
        {"(#84 lv 1 2)", {{5102, MC_QUESTIONABLE}}, "LV is not a local variable (it is mv from module"},
        {"(#84 mw 1 2)", {{5103, MC_QUESTIONABLE}}, "mw is not a local variable (it is from module"},
        {"(#84 hv 1 2)", {{5104, MC_QUESTIONABLE}}, "from host"},
        // The questionable uses do not end the analysis.
        {"(#84 p 1 2 0)", {{5099, MC_QUESTIONABLE}, {3625, MC_ERROR}}, ""},
    };
    for (const Case &k : cases) {
        EXPECT_EQ(check(build(k.tree, names)), k.messages) << k.tree << "\n" << lines();
        if (*k.line) {
            EXPECT_NE(lines().find(k.line), std::string::npos) << k.tree << "\n" << lines();
        }
    }
}

// The variables of a construct or BLOCK around the loop, and the unit's
// own name, are local; a SAVEd local of a RECURSIVE unit is questionable.
TEST_F(Do_control, LocalVariablesAndRecursiveUnits)
{
    Symbol *local = variable("l");
    // The scopes nest as unit, BLOCK, construct. With the construct current, b is one level out
    // and l two, and neither may be reported as a host variable.
    Scope *block = create_new_scope(current_scope, SCOPE_BLOCK, nullptr);
    Scope *construct = create_new_scope(block, SCOPE_CONSTRUCT, nullptr);
    Symbol *in_block = symbol_fixtures::sym("b", S_VARIABLE, block);
    in_block->type = DT_INTEGER, in_block->cdtype = CD_INTEGER4;
    Symbol *saved = variable("s", DT_INTEGER, CD_INTEGER4, ATTR_SAVE);
    Symbol *initialised = variable("iv", DT_INTEGER, CD_INTEGER4, ATTR_INITIALISED);
    Bindings names{{"l", local}, {"b", in_block}, {"s", saved}, {"iv", initialised}};
    // Only the current scope changes; the symbols were already placed in their own scopes.
    current_scope = construct;
    EXPECT_EQ(check(build("(#84 l 1 2)", names)), Messages{});
    EXPECT_EQ(check(build("(#84 b 1 2)", names)), Messages{});
    current_scope = unit;
    // A SAVEd variable is no problem in a unit that isn't recursive, so this is the baseline for
    // the recursive checks below.
    EXPECT_EQ(check(build("(#84 s 1 2)", names)), Messages{});
    // The option makes units recursive without a RECURSIVE attribute, which is enough to make a
    // saved loop variable questionable: all instances of the unit share it.
    recursive_option = 1;
    EXPECT_EQ(check(build("(#84 s 1 2)", names)), (Messages{{5290, MC_QUESTIONABLE}})) << lines();
    // The unit's own NON_RECURSIVE mark overrides the option.
    unit->own_symbol->eflags |= EATTR_NO_SELF_CALL;  // NON_RECURSIVE
    EXPECT_EQ(check(build("(#84 s 1 2)", names)), Messages{});
    recursive_option = 0;
    // The attribute alone now makes the unit recursive. EATTR_NO_SELF_CALL is still set from the
    // step above, so an explicit RECURSIVE takes precedence over it.
    unit->own_symbol->flags |= ATTR_RECURSIVE;
    // An initialised local counts as saved although it has no ATTR_SAVE, as Fortran gives it the
    // SAVE attribute implicitly.
    EXPECT_EQ(check(build("(#84 iv 1 2)", names)), (Messages{{5290, MC_QUESTIONABLE}}));
    EXPECT_NE(lines().find("RECURSIVE subprogram SUB"), std::string::npos) << lines();
    // The loop's variable is recorded for the loop under analysis.
    do_level = 3;
    check(build("(#84 l 1 2)", names));
    // Stops the test if there is no entry 3, since the next line indexes the table. Level 3 needs
    // at least four entries because do_level is the index itself.
    ASSERT_GE(max_do_nesting, 4);
    EXPECT_EQ(doloop[3].variable, find_symptr(local));
    do_level = 45;
    check(build("(#84 b 1 2)", names));
    EXPECT_GE(max_do_nesting, 46);
    // Level 45 may force the table to grow, and the entry written earlier at level 3 must survive
    // that.
    EXPECT_EQ(doloop[3].variable, find_symptr(local));
    EXPECT_EQ(doloop[45].variable, find_symptr(in_block));
}

// Builds small statement lists by hand, so that the search for a loop's end and the association
// stack can be tested without parsing a program.
class Do_loop_ends : public Expr {
protected:
    // A statement of a node type (with a daughter, so that it is no leaf).
    static Inode statement(uint32_t ntype) { return PT_new(ntype, build("1")); }
    // The control always comes last among the daughters. The optional parts are put in front of
    // it, giving the order own label, construct name, label reference, control.
    static Inode do_statement(Inode label_ref = 0, bool own_label = false, bool construct_name = false)
    {
        Inode d = PT_new(N_DO_CONSTRUCT, build("(#84 i 1 2)"));
        // DOWN(d) is read afresh for each insertion because the previous one may have changed the
        // first daughter.
        if (label_ref) PT_addprev(Inode(DOWN(d)), label_ref);
        if (construct_name) PT_addprev(Inode(DOWN(d)), PT_leaf(N_CONSTRUCT_NAME, find_symptr(symbol_fixtures::sym("outer", S_CONSTRUCT, current_scope))));
        if (own_label) PT_addprev(Inode(DOWN(d)), PT_leaf(N_LABEL, find_symptr(label("5"))));
        return d;
    }
    static Symbol *label(const std::string &name) { return symbol_fixtures::sym(name, S_LABEL, current_scope); }
    // Chains the statements as siblings behind the first one, which must exist, and returns that
    // first one as the list.
    static Inode list(const std::vector<Inode> &statements)
    {
        for (size_t k = 1; k < statements.size(); ++k) PT_append(statements[0], statements[k]);
        return statements[0];
    }
};

TEST_F(Do_loop_ends, BlockAndLabelledLoops)
{
    variable("i");
    // DO; x; DO; y; END DO; z; END DO; w
    Inode outer = do_statement(0, true, true), inner = do_statement();
    Inode inner_end = statement(N_ENDDO), outer_end = statement(N_ENDDO);
    list({outer, statement(N_CONTINUE), inner, statement(N_CONTINUE), inner_end, statement(N_CONTINUE), outer_end,
          statement(N_CONTINUE)});
    // The first END DO after outer belongs to inner, so the search has to pair nested loops before
    // it accepts one.
    EXPECT_EQ(find_end_of_do_loop(outer), outer_end);
    EXPECT_EQ(find_end_of_do_loop(inner), inner_end);
    // DO 10 ...; 10 CONTINUE inside a block DO, and a labelled loop ending
    // at an END DO of its own.
    Symbol *l10 = label("10"), *l20 = label("20");
    Inode block = do_statement(), ten = statement(N_CONTINUE), twenty = statement(N_ENDDO), end = statement(N_ENDDO);
    // This loop has both kinds of label: 5 is its own and 10 names its last statement. Only the
    // reference decides where it ends.
    Inode labelled = do_statement(PT_leaf(N_LABEL_REFERENCE, find_symptr(l10)), true);
    Inode labelled2 = do_statement(PT_leaf(N_LABEL_REFERENCE, find_symptr(l20)));
    // A labelled loop finds its end through the label's statement, so these links must be set
    // before the searches.
    l10->label.stmt = ten;
    l20->label.stmt = twenty;
    list({block, labelled, statement(N_CONTINUE), ten, labelled2, twenty, end});
    // From block the search meets two labelled loops but just two END DOs. Counting the loop that
    // ends at 10 CONTINUE as open would leave no END DO for block, and ignoring the second
    // labelled loop would make its END DO look like block's.
    EXPECT_EQ(find_end_of_do_loop(block), end);
    EXPECT_EQ(find_end_of_do_loop(labelled), ten);
    EXPECT_EQ(find_end_of_do_loop(labelled2), twenty);
    // No END DO: none.
    Inode open = do_statement();
    list({open, statement(N_CONTINUE), do_statement(), statement(N_ENDDO)});
    // The single END DO closes the nested loop, so the outer one has none and the result is 0.
    EXPECT_EQ(find_end_of_do_loop(open), 0u);
}

TEST_F(Do_loop_ends, AssociationStack)
{
    // ATTR_DECL_BIT_6 is the mark that association_affects_do_variable requires of the variable it
    // reports; v is left without it on purpose.
    Symbol *i = variable("i", DT_INTEGER, CD_INTEGER4, ATTR_DECL_BIT_6);
    Symbol *j = variable("j", DT_INTEGER, CD_INTEGER4, ATTR_DECL_BIT_6);
    Symbol *k = variable("k", DT_INTEGER, CD_INTEGER4, ATTR_DECL_BIT_6);
    Symbol *v = variable("v");
    Symbol *a = variable("a"), *b = variable("b"), *c = variable("c"), *d = variable("d"), *e = variable("e");
    for (Symbol *s : {a, b, c, d, e}) s->eeflags = EEATTR_ASSOCIATE_NAME;
    // ASSOCIATE (a => i, c => v, e => i + 1) inside ASSOCIATE (b => a, d => k).
    Inode stmt1 = build("1"), stmt2 = build("2");
    // push_assoc opens a frame with room for the given number of pairs, and the caller fills them
    // in. The frame pushed last is the inner construct and becomes assoc_top.
    push_assoc(3, stmt1);
    assoc_top->pairs[0] = {a, build("i")};
    assoc_top->pairs[1] = {c, build("v")};
    assoc_top->pairs[2] = {e, build("(+ i 1)")};
    push_assoc(2, stmt2);
    assoc_top->pairs[0] = {b, build("a")};
    assoc_top->pairs[1] = {d, build("k")};
    EXPECT_EQ(assoc_top->statement, stmt2);
    // One call resolves one step: b gives its selector a, not the i behind it. The next line finds
    // a in the outer frame, so the search goes beyond the top.
    EXPECT_EQ(dump(get_association(b)), "(171:a)");
    EXPECT_EQ(dump(get_association(a)), "(171:i)");
    // i is the variable of an active loop, k the index of a DO CONCURRENT.
    do_level = 2;
    reset_do_and_association_stacks();  // empties both stacks
    EXPECT_EQ(assoc_top, nullptr);
    EXPECT_EQ(do_level, 0);
    // The same two frames are built again, since the reset discarded them.
    push_assoc(3, stmt1);
    assoc_top->pairs[0] = {a, build("i")};
    assoc_top->pairs[1] = {c, build("v")};
    assoc_top->pairs[2] = {e, build("(+ i 1)")};
    push_assoc(2, stmt2);
    assoc_top->pairs[0] = {b, build("a")};
    assoc_top->pairs[1] = {d, build("k")};
    variable("w");
    // The entries below are written by hand, so the loop table must exist first. What this call
    // stores in entry 0 is then replaced by v.
    decode_do_spec(build("(#84 w 1 2)"), 0);  // makes the room
    Symptr indices[2] = {find_symptr(j), find_symptr(k)};
    doloop[0].variable = find_symptr(v);
    doloop[1].variable = find_symptr(i);
    // Entry 1 stands for a loop with variable i that also carries the DO CONCURRENT indices j and
    // k.
    doloop[1].concurrent_indices = indices;
    doloop[1].n_concurrent = 2;
    // Makes entries 0 and 1 the active loops.
    do_level = 2;
    EXPECT_EQ(association_affects_do_variable(a), i);
    // The chain is followed across frames, b to a and then a to i, and the result is the DO
    // variable at its end.
    EXPECT_EQ(association_affects_do_variable(b), i);
    // k is no entry's variable; it is found in the list of concurrent indices.
    EXPECT_EQ(association_affects_do_variable(d), k);
    // v is a loop's variable but has no DO-variable mark; e's selector is
    // an expression.
    EXPECT_EQ(association_affects_do_variable(c), nullptr);
    EXPECT_EQ(association_affects_do_variable(e), nullptr);
    // One active loop leaves just entry 0 with v, so i is no longer a DO variable although entry 1
    // still holds it.
    do_level = 1;
    EXPECT_EQ(association_affects_do_variable(b), nullptr);
    // v is a selector, not an associate name, and asking for its association is treated as an
    // internal error.
    EXPECT_PANIC(get_association(v), "Cannot find assoc v in active ASSOCIATE");
    pop_assoc();
    // The pair for b went with the popped frame. This query answers null for a name without an
    // association, where get_association panics.
    EXPECT_EQ(association_affects_do_variable(b), nullptr);
    EXPECT_EQ(assoc_top->statement, stmt1);
    // A chain that runs in a circle ends.
    assoc_top->pairs[1] = {c, build("a")};
    // a now leads to c and c back to a. Without a stop for such circles the walk would never
    // return.
    assoc_top->pairs[0] = {a, build("c")};
    EXPECT_EQ(association_affects_do_variable(a), nullptr);
}

// An item matches when the variable stands alone, under a coarray declarator, or under a further
// wrapper inside that declarator.
TEST_F(Do_loop_ends, AllocationLists)
{
    Symbol *x = variable("x"), *y = variable("y"), *z = variable("z");
    Inode items = build("y");
    PT_append(items, PT_new(N_COARRAY_DECLARATOR, build("x")));
    // z sits two nodes deep, so the search has to look through both layers.
    PT_append(items, PT_new(N_COARRAY_DECLARATOR, PT_new(N_DESIGNATOR_WRAPPER_146, build("z"))));
    EXPECT_EQ(occurs_in_alist(find_symptr(x), items), 1);
    EXPECT_EQ(occurs_in_alist(find_symptr(y), items), 1);
    EXPECT_EQ(occurs_in_alist(find_symptr(z), items), 1);
    // A variable that isn't in the list gives 0 after all three items have been tried.
    EXPECT_EQ(occurs_in_alist(find_symptr(variable("w")), items), 0);
    // An array element of x is not x itself, so the search doesn't descend into arbitrary
    // expressions.
    EXPECT_EQ(occurs_in_alist(find_symptr(x), build("(elem x 1)")), 0);
}

} // namespace
