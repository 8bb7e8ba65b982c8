// Statement specifier checks with the real expression evaluation: STAT=,
// ERRMSG=, units, stop codes and QUIET=, image control statements,
// effective input/output items, elemental subroutine references and
// procedures passed as actual arguments.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../expr/expr_fixture.h"
#include "declarations/image_control.h"
#include "semantics/specifier_checks.h"

namespace {

using namespace expr_fixture;
using expr_builder::set_attributes;

using Messages = std::vector<std::pair<int, int>>;

// Drives the specifier checks on small hand-built trees and compares the recorded messages, as
// number and class pairs, with what each table row expects. A test declares its symbols first,
// since build() binds names in a tree to them, then runs one check per row inside after(). Several
// checks also hand back results through pointers or by changing a node or symbol, so the rows or
// the lines after the loop compare those too. The checks read global state, the image control
// table and the Fortran 2018 option, which has to be back at zero before the next test starts.
class Specifiers : public Expr {
protected:
    void TearDown() override
    {
        // The image control test expects an unfilled table at its start, so entries left over from
        // an earlier fill would make its first expectation fail.
        for (int32_t &e : always_image_control_stmt) e = 0;
        f2018_option = 0;
        Expr::TearDown();
    }
    // Clearing before the call makes the result belong to this one check. The messages stay
    // recorded afterwards, so a caller can still search lines() for their text until the next
    // clear.
    static Messages after(const std::function<void()> &check)
    {
        recorded().clear();
        check();
        return messages();
    }
    // Gives the symbol one codimension with an implicit lower cobound of 1 and an open upper
    // cobound, as in a declaration with [*]. It works for components as well as variables and
    // returns its argument, so that it can wrap a declaration.
    static Symbol *coarray(Symbol *s)
    {
        s->coai = mk_codims(UINT32_MAX, 0);
        s->coai->corank = 1;
        s->coai->coshape_kind = COSHAPE_EXPLICIT;
        s->coai->dims[0] = Dimension_entry{1, 0, BOUND_IMPLICIT_ONE, BOUND_ASSUMED_SIZE, {0, 0, 0}};
        return s;
    }
};

// Both checks share one table, and errmsg picks which of them runs. The tests cover type, rank,
// character kind and coindexing, together with the node and base symbol handed back.
TEST_F(Specifiers, StatAndErrmsgVariables)
{
    Symbol *ia = variable("ia");
    bounds(ia, {{1, 3}});
    variable("x", DT_REAL, CD_REAL4);
    Symbol *i = variable("i");
    Symbol *d = variable("d");
    // This storage class is the starting point for the change to automatic expected after the
    // loop. The character variable msg gets the same class, so that the two checks can be told
    // apart by what they leave behind.
    d->storage_class = STG_UNADDRESSED_INTEGER;
    Symbol *c = coarray(variable("c"));
    Symbol *msg = variable("msg", DT_CHARACTER, CD_CHARACTER);
    msg->len = 10;
    msg->storage_class = STG_UNADDRESSED_INTEGER;
    variable("m4", DT_CHARACTER, CD_UCS4)->len = 10;
    Symbol *ma = variable("ma", DT_CHARACTER, CD_CHARACTER);
    ma->len = 10;
    bounds(ma, {{1, 2}});
    // forbid goes to the check as its last argument and decides whether a coindexed variable is
    // refused. A null base means that the check must leave the base symbol handle at 0.
    struct Case {
        const char *tree;
        bool errmsg;
        int forbid;
        Messages messages;
        Symbol *base;
    };
    // The coindexed c is refused with 5158 when forbid is 1 and accepted when it is 0, then giving
    // c itself as base. Under ERRMSG= the same tree yields only 4147, as c is an integer: the type
    // message comes without a second one for the coindex. Likewise an element such as ia(2) is
    // scalar and gives the array ia as base, while the whole array ia is refused.
    const std::vector<Case> cases = {
        {"i", false, 1, {}, i},
        {"ia", false, 1, {{3346, MC_ERROR}}, nullptr},
        {"(elem ia 2)", false, 1, {}, ia},
        {"x", false, 1, {{3347, MC_ERROR}}, nullptr},
        {"(coindex c 2)", false, 1, {{5158, MC_ERROR}}, nullptr},
        {"(coindex c 2)", false, 0, {}, c},
        {"d", false, 0, {}, d},
        {"msg", true, 1, {}, msg},
        {"m4", true, 1, {{4147, MC_ERROR}}, nullptr},
        {"ma", true, 1, {{4146, MC_ERROR}}, nullptr},
        {"i", true, 1, {{4147, MC_ERROR}}, nullptr},
        {"(coindex c 2)", true, 1, {{4147, MC_ERROR}}, nullptr},
        // A literal names no base object.
        {"5", false, 1, {}, nullptr},
    };
    for (const Case &k : cases) {
        Inode x = build(k.tree), stored = 0;
        Symptr base = 0;
        Messages m = after([&] {
            if (k.errmsg) check_errmsg(x, &stored, &base, "SYNC ALL", k.forbid);
            else check_stat(x, &stored, &base, "SYNC ALL", k.forbid);
        });
        EXPECT_EQ(m, k.messages) << k.tree << "\n" << lines();
        // The node is stored for refused variables too, whereas the base is expected only in
        // accepted rows, so a caller can't take a stored node as a sign of success.
        EXPECT_EQ(stored, x) << k.tree;
        EXPECT_EQ(base, k.base ? find_symptr(k.base) : 0u) << k.tree;
    }
    // STAT= makes a DO variable kept private automatic; ERRMSG= does not.
    EXPECT_EQ(d->storage_class, STG_AUTOMATIC);
    EXPECT_EQ(msg->storage_class, STG_UNADDRESSED_INTEGER);
    // Both result pointers may be null. The statement name passed in appears in the message text,
    // which is why this call uses a name other than that of the table rows.
    check_stat(build("ia"), nullptr, nullptr, "ALLOCATE", 0);
    EXPECT_NE(lines().find("STAT variable in ALLOCATE must be scalar"), std::string::npos) << lines();
    // A failed evaluation ends the check without a message of its own.
    recorded().clear();
    // Adding a character to an integer fails in expression evaluation with 3208, and that must be
    // the only number recorded.
    check_stat(build("(+ i 'a')"), nullptr, nullptr, "LOCK", 1);
    EXPECT_EQ(numbers(), std::vector<int>{3208}) << lines();
}

TEST_F(Specifiers, Units)
{
    Symbol *buffer = variable("buffer", DT_CHARACTER, CD_CHARACTER);
    buffer->len = 8;
    // The local can't be called lines, because that would hide the fixture's lines() function used
    // for the failure output below. In the trees this symbol goes by the name page.
    Symbol *lines_ = variable("page", DT_CHARACTER, CD_CHARACTER);
    lines_->len = 8;
    bounds(lines_, {{1, 4}});
    Symbol *in = dummy("cin", DT_CHARACTER, CD_CHARACTER);
    in->len = 8;
    // Intent 1 is INTENT(IN), as the message expected for cin shows. Such a dummy may be read as
    // an internal file but not written to.
    in->intent = 1;
    bounds(variable("ua"), {{1, 2}});
    variable("u");
    variable("x", DT_REAL, CD_REAL4);
    // A rank-one integer array, needed as the vector subscript of page in the section case.
    bounds(variable("v"), {{1, 2}});
    Symbol *f = external("f");
    Bindings names{{"f", f}};
    // internal is the flag expected back from process_unit. line is a piece of message text, and
    // an empty one skips the text comparison.
    struct Case {
        const char *tree;
        uint32_t statement;
        Messages messages;
        int internal;
        const char *line;
    };
    // The flag follows the type of the unit and not its validity: character units set it to 1 even
    // where an error is reported, and refused numeric units leave it at 0. Message 3731 covers
    // both a unit that is no variable and an INTENT(IN) variable, so those rows also compare the
    // text to tell the two causes apart.
    const std::vector<Case> cases = {
        {"*", N_WRITE_STMT, {}, 0, ""},
        {"6", N_WRITE_STMT, {}, 0, ""},
        {"u", N_READ_STMT, {}, 0, ""},
        {"(- 1)", N_WRITE_STMT, {{5144, MC_ERROR}}, 0, "value -1 is negative"},
        {"ua", N_WRITE_STMT, {{3727, MC_ERROR}}, 0, ""},
        {"x", N_WRITE_STMT, {{3729, MC_ERROR}}, 0, ""},
        {"f", N_WRITE_STMT, {{3725, MC_ERROR}}, 0, ""},
        {"buffer", N_WRITE_STMT, {}, 1, ""},
        {"buffer", N_READ_STMT, {}, 1, ""},
        {"(elem page 2)", N_WRITE_STMT, {}, 1, ""},
        {"(vsection page v)", N_READ_STMT, {{3728, MC_ERROR}}, 1, ""},
        {"'1 2'", N_READ_STMT, {{3731, MC_ERROR}}, 1, "Internal file unit is not a variable"},
        {"'1 2'", N_WRITE_STMT, {{3731, MC_ERROR}}, 1, "Internal file unit is not a variable"},
        {"cin", N_WRITE_STMT, {{3731, MC_ERROR}}, 1, "Internal file unit variable has INTENT(IN)"},
        {"cin", N_READ_STMT, {}, 1, ""},
        // Only READ and WRITE check an internal file further.
        {"'1 2'", N_PRINT_STMT, {}, 1, ""},
    };
    for (const Case &k : cases) {
        int32_t internal = 0;
        Messages m = after([&] { process_unit(build(k.tree, names), &internal, k.statement); });
        EXPECT_EQ(m, k.messages) << k.tree << "\n" << lines();
        EXPECT_EQ(internal, k.internal) << k.tree;
        if (*k.line) {
            EXPECT_NE(lines().find(k.line), std::string::npos) << k.tree << "\n" << lines();
        }
    }
    // The asterisk unit is not evaluated.
    Inode star = build("*");
    // The flag pointer may be null. A type still at 0 afterwards shows that the node went through
    // no evaluation.
    process_unit(star, nullptr, N_READ_STMT);
    EXPECT_EQ(tree_node(star)->type, 0u);
}

// Covers the form of the stop code, the type and rank of QUIET=, and the order of messages when
// both are at fault.
TEST_F(Specifiers, StopCodesAndQuiet)
{
    variable("n");
    variable("l", DT_LOGICAL, CD_LOGICAL4);
    bounds(variable("la", DT_LOGICAL, CD_LOGICAL4), {{1, 2}});
    integer_parameter("k", {3});
    // Chains QUIET= behind the stop code as its sibling, the list form analyse_stop_pause takes.
    // Without a code the QUIET= node itself heads the list, and with neither the result is 0, as
    // for a bare STOP.
    auto stop = [](Inode code, Inode quiet = 0) {
        if (code && quiet) PT_append(code, quiet);
        return code ? code : quiet;
    };
    auto quiet = [](const char *tree) { return PT_new(N_QUIET_SPEC, build(tree)); };
    // mode tells the statements apart: 0 in the STOP rows and 2 in the PAUSE row.
    struct Case {
        const char *what;
        Inode code;
        int mode;
        Messages messages;
    };
    // Five digits pass and six give 3529, so 12345 and 123456 sit on either side of the limit.
    // Being constant is not enough to avoid an extension message: the named constant k and the sum
    // 1+2 both give 3530, while the variable n gives 5079. A bad code doesn't stop the QUIET=
    // check, so 123456 with the array la records 3529 and then 5081.
    const std::vector<Case> cases = {
        {"STOP 12345", build("12345"), 0, {}},
        {"STOP 123456", build("123456"), 0, {{3529, MC_EXTENSION_F2008}}},
        {"STOP 'done'", build("'done'"), 0, {}},
        {"STOP n", build("n"), 0, {{5079, MC_EXTENSION_F2018}}},
        {"STOP 1.5", build("1.5"), 0, {{4725, MC_ERROR}}},
        {"STOP .true.", build(".true."), 0, {{4725, MC_ERROR}}},
        {"STOP 1_1", PT_new2(N_KIND_LITERAL, PT_leaf(N_INTEGER_LITERAL, mkstring("1")), build("1")), 0,
         {{5076, MC_ERROR}}},
        {"STOP k", build("k"), 0, {{3530, MC_EXTENSION_F2008}}},
        {"STOP 1+2", build("(+ 1 2)"), 0, {{3530, MC_EXTENSION_F2008}}},
        {"STOP 'a'//'b'", build("(// 'a' 'b')"), 0, {{3530, MC_EXTENSION_F2008}}},
        {"PAUSE n", build("n"), 2, {}},
        {"STOP 1, QUIET=.true.", stop(build("1"), quiet(".true.")), 0, {}},
        {"STOP 1, QUIET=l", stop(build("1"), quiet("l")), 0, {}},
        {"STOP 1, QUIET=1", stop(build("1"), quiet("1")), 0, {{5080, MC_ERROR}}},
        {"STOP 123456, QUIET=la", stop(build("123456"), quiet("la")), 0,
         {{3529, MC_EXTENSION_F2008}, {5081, MC_ERROR}}},
        {"STOP QUIET=2.5", quiet("2.5"), 0, {{5080, MC_ERROR}}},
        {"STOP", 0, 0, {}},
    };
    // The PAUSE row is handled apart: its empty message list is not compared, since evaluation
    // does report something there.
    for (const Case &k : cases) {
        Messages m = after([&] { analyse_stop_pause(k.code, k.mode); });
        if (std::string(k.what) == "PAUSE n") {
            // A variable in a constant expression fails the evaluation;
            // the stop-code checks add nothing.
            EXPECT_FALSE(m.empty()) << k.what;
            for (auto [number, cls] : m) EXPECT_NE(number, 5079) << k.what;
            continue;
        }
        EXPECT_EQ(m, k.messages) << k.what << "\n" << lines();
    }
    // Message 4725 is given for more than one type, so the text is searched for the type name as
    // well.
    analyse_stop_pause(build("1.5"), 0);
    EXPECT_NE(lines().find("Stop-code is of type REAL"), std::string::npos) << lines();
}

// Separates statements that count by their kind alone, through the filled table, from ALLOCATE and
// DEALLOCATE, which count only when a coarray is among their items.
TEST_F(Specifiers, ImageControlStatements)
{
    Symbol *c = coarray(variable("c"));
    Symbol *a = variable("a");
    // The type has one coarray component and one plain component, so the answer for s%cc and s%pc
    // has to come from the component, not from the variable s.
    Symbol *t = derived_type("t");
    coarray(component(t, "cc", DT_INTEGER));
    component(t, "pc", DT_INTEGER);
    variable("s", handle(t), handle(t));
    Inode sync = PT_new(N_SYNC_ALL, build("1"));
    EXPECT_EQ(is_image_control_stmt(sync), 0);  // the table not filled yet
    fill_always_image_control_stmt();
    for (uint32_t type : {N_STOP_STMT, N_SYNC_ALL, N_SYNC_IMAGES, N_SYNC_MEMORY, N_SYNC_TEAM, N_FORM_TEAM, N_CRITICAL,
                          N_LOCK, N_UNLOCK, N_EVENT_POST, N_EVENT_WAIT, N_CHANGE_TEAM})
        EXPECT_EQ(is_image_control_stmt(PT_new(type, build("1"))), 1) << type;
    // These have to stay 0 after the fill. ERROR STOP and the END forms are close to kinds that do
    // count, which makes them easy to add to the table by mistake.
    for (uint32_t type : {N_ERROR_STOP_STMT, N_END_CRITICAL, N_END_TEAM, N_PAUSE_STMT, N_WRITE_STMT})
        EXPECT_EQ(is_image_control_stmt(PT_new(type, build("1"))), 0) << type;
    (void)c, (void)a;
    struct Case {
        Inode statement;
        int image_control;
    };
    // A plain first item doesn't settle the answer: with a followed by c the scan goes on and
    // finds the coarray. In ALLOCATE the coarray is marked by its declarator node, in DEALLOCATE
    // by the symbol that the name or component refers to.
    const std::vector<Case> cases = {
        {PT_new2(N_ALLOCATE, build("a"), PT_new(N_COARRAY_DECLARATOR, build("c"))), 1},
        {PT_new(N_ALLOCATE, build("a")), 0},
        {PT_new2(N_DEALLOCATE, build("a"), build("c")), 1},
        {PT_new(N_DEALLOCATE, build("(% s cc)")), 1},
        {PT_new(N_DEALLOCATE, build("(% s pc)")), 0},
        // The scan stops at the first item that is no name or component.
        {PT_new2(N_DEALLOCATE, build("(elem a 1)"), build("c")), 0},
    };
    for (const Case &k : cases) EXPECT_EQ(is_image_control_stmt(k.statement), k.image_control) << dump(k.statement);
    // A coarray known through a reference (from a module, say).
    Symbol *ref = symbol_fixtures::sym("rc", S_REFERENCE, current_scope);
    // The reference symbol has no coarray information of its own, so the result of 1 depends on
    // following target to c.
    ref->target = c;
    EXPECT_EQ(is_image_control_stmt(PT_new(N_DEALLOCATE, build("rc", {{"rc", ref}}))), 1);
}

// An item is effective when it is known to transfer at least one value. Anything undecided, such
// as a variable limit or an unknown extent, counts as not effective.
TEST_F(Specifiers, EffectiveItems)
{
    bounds(variable("a"), {{1, 10}});
    variable("i");
    variable("r", DT_REAL, CD_REAL4);
    variable("n");
    variable("z", DT_COMPLEX, CD_COMPLEX4);
    // Makes a constant real node. The literal text is the same for every value, so the number that
    // counts is the one stored in the node, in single or double precision to match cdtype.
    auto real = [](double v, uint32_t cdtype = CD_REAL4) {
        Inode x = PT_leaf(N_REAL_LITERAL, mkstring("0.0"));
        set_attributes(x, {cdtype, DT_REAL, 0, 0, 0, 0, NODE_FLAG_CONSTANT});
        if (cdtype == CD_REAL4) store_fscalar(x, float(v));
        else store_dscalar(x, v);
        return x;
    };
    // Builds an implied DO with its item first and its control second. The control holds variable,
    // start and end, and has a fourth child only when a step is given, so an absent step is a
    // missing child and not a zero one.
    auto ido = [](Inode item, Inode var, Inode s, Inode e, Inode t = 0) {
        Inode spec = t ? PT_new4(N_IMPLIED_DO_CONTROL, var, s, e, t) : PT_new3(N_IMPLIED_DO_CONTROL, var, s, e);
        return PT_new2(N_IMPLIED_DO, item, spec);
    };
    // Evaluation folds constants first, so that (- 1) reaches the check as the constant -1 and not
    // as a unary minus over 1.
    auto item = [](const char *tree) { return evaluated(build(tree)); };
    // The shape is set by hand on the node, with rank 1 and extent 0, regardless of the bounds 1
    // to 10 declared for a.
    auto empty = [] {
        Inode x = build("a");
        set_attributes(x, {CD_INTEGER4, DT_INTEGER, 0, 0, 1, mkvshape(0), 0});
        return x;
    };
    auto whole = [] {
        Inode x = build("a");
        set_attributes(x, {CD_INTEGER4, DT_INTEGER, 0, 0, 1, mkvshape(10), 0});
        return x;
    };
    // An extent of -1 marks a size that isn't known.
    auto unknown = [] {
        Inode x = build("a");
        set_attributes(x, {CD_INTEGER4, DT_INTEGER, 0, 0, 1, mkshape(Shape_record{1, {-1}}), 0});
        return x;
    };
    struct Case {
        const char *what;
        Inode list;
        int effective;
    };
    // Fortran counts MAX(INT((end - start + step) / step), 0) iterations after converting the
    // limits to the type of the DO variable. For integer I, 1.5 and 1.7 both become 1, giving one
    // iteration, while 2.5 and 1.7 become 2 and 1, giving none. For real R, 0.75 to 0.5 gives
    // INT(0.75), which is 0; converted to integers, both limits would be 0 and give one. 9.3E18
    // lies just above the largest 64-bit integer, about 9.22E18, and 1.0E30 is acceptable only for
    // R.
    const std::vector<Case> cases = {
        {"( (A(I), I = 1, 0) )", ido(item("(elem a i)"), build("i"), item("1"), item("0")), 0},
        {"( (A(I), I = 10, 1, -1) )", ido(item("(elem a i)"), build("i"), item("10"), item("1"), item("(- 1)")), 1},
        {"( (A(I), I = 1, N) )", ido(item("(elem a i)"), build("i"), item("1"), build("n")), 0},
        {"( (A(I), I = 1, 10, 0) )", ido(item("(elem a i)"), build("i"), item("1"), item("10"), item("0")), 0},
        {"( (A(I), I = 1.5, 2.7) )", ido(item("(elem a i)"), build("i"), real(1.5), real(2.7)), 1},
        {"( (A(I), I = 1.5, 1.7) )", ido(item("(elem a i)"), build("i"), real(1.5), real(1.7)), 1},
        {"( (A(I), I = 2.5, 1.7) )", ido(item("(elem a i)"), build("i"), real(2.5), real(1.7)), 0},
        // Limits no 64-bit integer holds make the implied DO not count.
        {"( (A(I), I = 1, 1.0E30) )", ido(item("(elem a i)"), build("i"), item("1"), real(1.0e30)), 0},
        {"( (A(I), I = -1.0E30, 1) )", ido(item("(elem a i)"), build("i"), real(-1.0e30), item("1")), 0},
        {"( (A(I), I = 1, 9.3E18) )", ido(item("(elem a i)"), build("i"), item("1"), real(9.3e18, CD_REAL8)), 0},
        {"( (A(1), R = 0.5, 0.75) )", ido(item("(elem a 1)"), build("r"), real(0.5), real(0.75)), 1},
        {"( (A(1), R = 0.75, 0.5) )", ido(item("(elem a 1)"), build("r"), real(0.75), real(0.5)), 0},
        {"( (A(1), R = 1, 1.0E30) )", ido(item("(elem a 1)"), build("r"), item("1"), real(1.0e30)), 1},
        {"a zero-sized array", empty(), 0},
        {"a whole array", whole(), 1},
        {"an array of a size not known", unknown(), 0},
        {"a scalar", item("(elem a 1)"), 1},
        {"( ( (A(I), I = 1, 0) ), J = 1, 2)", ido(ido(item("(elem a i)"), build("i"), item("1"), item("0")), build("n"),
                                                 item("1"), item("2")), 0},
        {"( ( (A(I), I = 1, 2) ), J = 1, 2)", ido(ido(item("(elem a i)"), build("i"), item("1"), item("2")), build("n"),
                                                 item("1"), item("2")), 1},
    };
    for (const Case &k : cases) EXPECT_EQ(has_effective_item(k.list), k.effective) << k.what;
    // A list of items: one effective item after others.
    Inode list = empty();
    // Neither the zero-sized array nor the loop without iterations may end the walk, as the scalar
    // behind them makes the list effective.
    PT_append(list, ido(item("(elem a i)"), build("i"), item("1"), item("0")));
    PT_append(list, item("(elem a 2)"));
    EXPECT_EQ(has_effective_item(list), 1);
    // The walk ends at a DO control (the control of an implied DO
    // whose items are being walked).
    Inode inner = empty();
    // The scalar behind the control would be effective if it were reached, so the expected 0
    // proves that the walk stopped.
    PT_append(inner, PT_new3(N_IMPLIED_DO_CONTROL, build("i"), item("1"), item("2")));
    PT_append(inner, item("(elem a 2)"));
    EXPECT_EQ(has_effective_item(inner), 0);
    Inode z = PT_new2(N_IMPLIED_DO, item("(elem a 1)"), PT_new3(N_IMPLIED_DO_CONTROL, build("z"), item("1"), item("2")));
    // The first child of the control is the DO variable. Its type code is set directly here, and a
    // complex one has to end in a panic, not in a count.
    tree_node(daughter(daughter(z, 1), 0))->cdtype = CD_COMPLEX4;
    EXPECT_PANIC(has_effective_item(z), "Bad cdtype");
}

// Checks two rules: array arguments must conform with each other, and once one argument is an
// array, a dummy that is written to can't have a scalar argument.
TEST_F(Specifiers, ElementalSubroutineReferences)
{
    Symbol *sub = external("esub");
    sub->type = DT_SUBROUTINE;
    Symbol *d1 = dummy("d1"), *d2 = dummy("d2"), *d3 = dummy("d3");
    // As the expected messages show, 3 is INTENT(INOUT) and 2 is INTENT(OUT); d2 with 1 is the
    // input-only dummy that may take a scalar beside arrays.
    d1->intent = 3;
    d2->intent = 1;
    d3->intent = 2;
    // The chain points into the vector's own elements, so the vector must not grow after linking
    // and must live as long as the calls that use sub.
    std::vector<Symbol_cell> cells{{d1, nullptr}, {d2, nullptr}, {d3, nullptr}};
    cells[0].next = &cells[1];
    cells[1].next = &cells[2];
    sub->proc.dummies = &cells[0];
    // Rank and shape are put on the node directly, so x, y and z can be declared as scalars and
    // still stand for arrays of any shape.
    auto arg = [](const char *tree, uint32_t rank, Shapeptr shape = 0) {
        Inode x = build(tree);
        tree_node(x)->rank = rank;
        tree_node(x)->shape = shape;
        return x;
    };
    auto keyword = [&](const char *name, Inode value) {
        return PT_new2(N_KEYWORD_ARGUMENT, PT_leaf(N_ARGUMENT_KEYWORD, mkstring(name)), value);
    };
    variable("x"), variable("y"), variable("z");
    // Each call builds a new name node and appends the arguments behind it as siblings, so no
    // argument list carries over from one call to the next.
    auto call = [&](const std::vector<Inode> &args) {
        Inode name = build("esub", {{"esub", sub}});
        for (Inode a : args) PT_append(name, a);
        recorded().clear();
        check_elemental_subroutine_ref(name, sub);
        return messages();
    };
    Shapeptr three = mkvshape(3), four = mkvshape(4), two_by = mkshape(Shape_record{2, {3, 2}});
    EXPECT_EQ(call({arg("x", 0), arg("y", 1, three)}), (Messages{{3395, MC_ERROR}}));
    EXPECT_NE(lines().find("INTENT(INOUT) dummy d1 of elemental esub"), std::string::npos) << lines();
    // The scalar y for d2 is accepted beside the array x, so the only message concerns z, the
    // scalar for INTENT(OUT) d3.
    EXPECT_EQ(call({arg("x", 1, three), arg("y", 0), arg("z", 0)}), (Messages{{3395, MC_ERROR}}));
    EXPECT_NE(lines().find("INTENT(OUT) dummy d3"), std::string::npos) << lines();
    EXPECT_EQ(call({arg("x", 1, three), arg("y", 1, three), arg("z", 1, three)}), Messages{});
    EXPECT_EQ(call({arg("x", 0), arg("y", 0), arg("z", 0)}), Messages{});
    // The dummy d3 gets no argument here, and this check makes no complaint about it.
    EXPECT_EQ(call({arg("x", 1, three), arg("y", 0)}), Messages{});
    // The first extents agree at 3, but the ranks are 1 and 2. A difference in rank has its own
    // message, and 3394 is kept for equal ranks with different extents, as with 3 and 4 in the
    // next call.
    EXPECT_EQ(call({arg("x", 1, three), arg("y", 2, two_by)}), (Messages{{3393, MC_ERROR}}));
    EXPECT_NE(lines().find("differing ranks (1 and 2)"), std::string::npos) << lines();
    EXPECT_EQ(call({arg("x", 1, three), arg("y", 1, four)}), (Messages{{3394, MC_ERROR}}));
    // Keywords name their dummies: the scalar for d3 is the one for
    // INTENT(OUT).
    EXPECT_EQ(call({arg("x", 1, three), keyword("d3", arg("z", 0)), keyword("d2", arg("y", 0))}),
              (Messages{{3395, MC_ERROR}}));
    EXPECT_NE(lines().find("INTENT(OUT) dummy d3"), std::string::npos) << lines();
    // A keyword that matches no dummy is an internal error for this check and panics instead of
    // recording a message.
    EXPECT_PANIC(call({keyword("nope", arg("x", 0))}), "Could not find keyword argument");
}

// The symbols come in pairs that differ in one property, so each row shows which property decides:
// cos and ee carry the declared flag that sin and ep lack, while dp and mp differ from ep in their
// procedure kind.
TEST_F(Specifiers, ProceduresAsActualArguments)
{
    Symbol *sine = intrinsic("sin", 17, DT_REAL);
    Symbol *declared = intrinsic("cos", 18, DT_REAL);
    declared->flags |= ATTR_DECLARED_PROC;
    Symbol *dp = external("dp");
    dp->pkind = PK_DUMMY;
    Symbol *ep = external("ep");
    Symbol *ee = external("ee");
    ee->flags |= ATTR_DECLARED_PROC;
    Symbol *mp = external("mp");
    mp->pkind = PK_MODULE;
    Symbol *g = entity("g", S_GENERIC, DT_GENERIC, 0);
    Symbol *g2 = entity("g2", S_GENERIC, DT_GENERIC, 0);
    Symbol *gs = external("g2s");
    gs->flags |= ATTR_DECLARED_PROC;
    // g has no specific and is refused with 1587. g2 has one and is left out of the table, because
    // its check also changes the tree, which is compared at the end.
    g2->gen.specific = gs;
    variable("v");
    Bindings names{{"sin", sine}, {"cos", declared}, {"dp", dp}, {"ep", ep}, {"ee", ee},
                   {"mp", mp},    {"g", g},          {"g2", g2}};
    struct Case {
        const char *tree;
        int result;
        Messages messages;
    };
    // A result of 1 doesn't mean silence: cos is accepted and still gives the obsolescence
    // message. Plain variables and expressions pass with 1 and no message.
    const std::vector<Case> cases = {
        {"sin", 0, {{3405, MC_ERROR}}},
        {"cos", 1, {{5492, MC_OBSOLESCENT_2018}}},
        {"dp", 0, {{3404, MC_ERROR}}},
        {"ep", 0, {{3403, MC_ERROR}}},
        {"ee", 1, {}},
        {"mp", 1, {}},
        {"g", 0, {{1587, MC_ERROR}}},
        {"v", 1, {}},
        {"(+ v 1)", 1, {}},
    };
    // The obsolescent feature of Fortran 2018 is reported under that
    // standard.
    f2018_option = 1;
    for (const Case &k : cases) {
        int result = -1;
        Messages m = after([&] { result = check_procarg(build(k.tree, names)); });
        EXPECT_EQ(result, k.result) << k.tree;
        EXPECT_EQ(m, k.messages) << k.tree << "\n" << lines();
    }
    f2018_option = 0;
    // An intrinsic known through a reference is checked as the intrinsic.
    Symbol *ref = symbol_fixtures::sym("rsin", S_REFERENCE, current_scope);
    ref->target = sine;
    // The inner expectation compares the result and the outer one the messages, both from a single
    // call.
    EXPECT_EQ(after([&] { EXPECT_EQ(check_procarg(build("rsin", {{"rsin", ref}})), 0); }),
              (Messages{{3405, MC_ERROR}}));
    // A generic name with a specific of the same name becomes the specific.
    Inode a = build("g2", names);
    // The name node is changed in place: afterwards it refers to the symbol of the specific, so
    // later code working on the tree sees gs and not the generic.
    EXPECT_EQ(check_procarg(a), 1);
    EXPECT_EQ(SYMPTR(a), find_symptr(gs));
}

} // namespace
