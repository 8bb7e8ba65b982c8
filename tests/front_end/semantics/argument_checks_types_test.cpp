// The argument checks that judge what an actual is before its shape: a
// coindexed actual with a polymorphic ALLOCATABLE subobject, assumed-type
// actuals and the argumentless NULL() (with the characteristics it takes
// from its dummy), alternate returns, plain procedures for
// procedure-pointer dummies, Hollerith constants for CLASS(*); the data
// type and kind of an actual, and a CHARACTER actual shorter than its
// dummy.
//
// Each pair runs through the checks of check_argument (its facts derived,
// then every check in order), so a case shows where the checks ended.  A
// pair that passes these checks is not followed further: the later checks
// have their own tests.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "argument_pair_fixture.h"
#include "core/generic_numbers.h"
#include "core/settings.h"
#include "core/string_table.h"
#include "core/type_spec.h"
#include "death_test.h"
#include "interface_fixture.h"
#include "semantics/argument_association.h"
#include "semantics/do_control.h"
#include "semantics/program_units.h"

using namespace interface_fixture;
using expr_builder::set_attributes;
using semantics_fixture::build;
using semantics_fixture::entity;
using semantics_fixture::recorded;

namespace {

// Short names for the node flags, so that the flag column of the case tables stays readable. They
// describe the actual's tree node. A dummy's properties are given by the separate ATTR_ and
// EEATTR_ words.
constexpr uint32_t PROC = NODE_FLAG_PROCEDURE, PTR = NODE_FLAG_POINTER, CONST = NODE_FLAG_CONSTANT,
                   POLY = NODE_FLAG_POLYMORPHIC, ALLOC = NODE_FLAG_ALLOCATABLE, COIDX = NODE_FLAG_COINDEXED;

// The last check of this family; a pair that gets past it "passes".
constexpr int32_t LAST_TYPE_CHECK = 8;
// Stands for both ways of getting past this family: no check ended the pair, or a check numbered
// above LAST_TYPE_CHECK did. It is negative so that it cannot be confused with a check number.
constexpr int32_t PASSES = -1;

// The messages of this family.
const std::set<int> family_numbers = {4425, 5693, 5694, 5517, 3576, 5479, 5642, 4916, 3599,
                                      3577, 3578, 4380, 5043, 4309, 4310, 4311};

// What one run of check_pair leaves behind, cut down to this family. The entries of lines and
// classes run in parallel: classes[i] is the message class of lines[i].
struct Pair_run {
    int result = 0;
    // Number of the check that ended the pair, or PASSES. Ending is not the same as being refused:
    // a label passed for a label ends at check 4 with result 1.
    int32_t ended_at = 0;
    std::vector<std::string> lines;  // this family's messages
    std::vector<int> classes;
};

// Fixture that builds a dummy and an actual by hand, runs them as a pair and keeps what this
// family of checks reported. The dummy is put second in F and the pair is given position 2, so the
// two must be changed together or the "no. 2" in the expected texts no longer fits.
class ArgumentTypeChecks : public argument_pair_fixture::Pair_checks {
protected:
    // Declares the names that the tests' tree texts refer to. The base fixture is set up first,
    // because the declarations below need the state it prepares.
    void SetUp() override
    {
        Pair_checks::SetUp();
        for (const char *n : {"V", "W"}) entity(n);
        f = procedure("F", {});
        // NULL is recognised as the intrinsic by its symbol, not by its spelling: the procedure
        // kind says intrinsic and the len word holds the generic number. Its type is
        // DT_CLASS_STAR, the same code that an assumed-type actual has, which is why both are
        // judged by check 3.
        null_symbol = entity("NULL", S_PROCEDURE, DT_CLASS_STAR, 0);
        null_symbol->pkind = PK_INTRINSIC;
        null_symbol->len = GENERIC_NULL;
    }

    // The dummy, second in F's list so that messages say "no. 2".
    Symbol *dummy(const Dummy &d)
    {
        // F is declared anew for each dummy with one INTEGER argument in front, so the dummy added
        // next is the second in the list whatever an earlier call did.
        Symbol *p = procedure("F", {integer("FIRST")});
        return add_dummy(p, d);
    }

    // The name V typed as given.
    Inode actual(uint32_t type, uint32_t cdtype, uint32_t flags = 0, uint32_t length = 0, uint32_t rank = 0,
                 uint32_t kind = 0)
    {
        // The parameters take the type before the cdtype, while the attribute list wants the
        // cdtype first. Swapping them at a call compiles without complaint, since both are plain
        // integers.
        return set_attributes(build("V"), {cdtype, type, kind, length, rank, 0, flags});
    }

    // Runs one pair through the checks and reduces the outcome to this family. The actual's node
    // may be changed by the run, as the NULL() tests rely on, so a caller that wants to see the
    // effect keeps the Inode and reads the node afterwards.
    Pair_run check_pair(Symbol *d, Inode a)
    {
        // Messages of an earlier pair would otherwise be counted for this one, since the record is
        // shared by the whole test.
        recorded().clear();
        Argument_pair pair;
        pair.position = 2;
        pair.dummy = d;
        pair.actual = a;
        pair.function_name = S("F");
        // The facts are derived from the fields set above, so this call has to follow them and
        // come before the checks that use those facts.
        classify_argument_pair(&pair);
        Pair_run r;
        r.result = run_argument_checks(&pair);
        // For example, a raw value of 0 or 9 becomes PASSES, while 7 stays 7. The result is stored
        // unchanged, so for a passing pair it may be the verdict of a later check.
        r.ended_at = pair.ended_at == 0 || pair.ended_at > LAST_TYPE_CHECK ? PASSES : pair.ended_at;
        for (const auto &m : recorded()) {
            // A pair that gets past this family may still draw messages from later checks.
            // Dropping them here keeps these cases from depending on those checks. A new message
            // of this family has to be added to family_numbers, or it is silently ignored.
            if (!family_numbers.count(m.number)) continue;
            r.lines.push_back(m.line);
            r.classes.push_back(m.msg_class);
        }
        return r;
    }

    Symbol *f = nullptr, *null_symbol = nullptr;
};

// One row of a table: the pair and what is expected of it. The dummy and the tree are built while
// the table is being filled, before the first pair runs.
struct Pair_case {
    const char *what;
    Symbol *dummy;
    Inode actual;
    std::vector<std::string> lines;  // this family's messages
    int32_t ended_at;                // PASSES: past the last check of this family
    int result;                      // checked when the checks ended in this family
};

// Runs the rows in order and compares each outcome. The runner is handed in as a function because
// check_pair is a member of the fixture and this is a free function.
void expect_cases(const std::vector<Pair_case> &cases, const std::function<Pair_run(Symbol *, Inode)> &run)
{
    for (const Pair_case &c : cases) {
        Pair_run r = run(c.dummy, c.actual);
        // A mismatch is reported with the row's description and the loop goes on, so one run shows
        // the failing rows together.
        EXPECT_EQ(r.lines, c.lines) << c.what;
        EXPECT_EQ(r.ended_at, c.ended_at) << c.what;
        // Past this family the result belongs to later checks, so the value in a PASSES row is not
        // compared.
        if (c.ended_at != PASSES) {
            EXPECT_EQ(r.result, c.result) << c.what;
        }
    }
}

// Describes a dummy by its type code. A derived type uses its handle both as type and as cdtype;
// another code gets CD_NONE, so this suits DT_CLASS_STAR but not an intrinsic type that needs a
// real cdtype. An intent of 1 is INTENT(IN).
Dummy typed(const std::string &n, uint32_t type, uint32_t flags = 0, uint32_t eeflags = 0, uint8_t intent = 0)
{
    Dummy d{n, type, is_derived_type_code(type) ? type : uint32_t(CD_NONE), 0};
    d.flags = flags;
    d.eeflags = eeflags;
    d.intent = intent;
    return d;
}

// The CLASS mark is what separates the two unlimited dummies: DT_CLASS_STAR through typed is
// TYPE(*), and the same code through class_of is CLASS(*). For an actual the difference lies in
// the POLY flag instead.
Dummy class_of(const std::string &n, uint32_t type, uint32_t flags = 0, uint8_t intent = 0)
{
    return typed(n, type, flags, EEATTR_CLASS, intent);
}

// The first head is used where the types have to agree, the second where a CLASS(t) dummy would
// also take an extension of t. In the tables below the second therefore goes with the ending "or
// extension".
const std::string incorrect = "Error: Incorrect data type ";
const std::string incompatible = "Error: Incompatible data type ";

// ---------------------------------------------------------------------------
// Assumed-type actuals and the argumentless NULL().

TEST_F(ArgumentTypeChecks, AssumedTypeActuals)
{
    const std::string not_assumed = "Error: Actual argument V is TYPE(*) but the dummy argument K (no. 2) of F is not";
    // An actual with type DT_CLASS_STAR and no POLY flag is TYPE(*), which only a TYPE(*) dummy
    // accepts here; even CLASS(*) is refused, at check 3. With POLY set the same type code gets
    // past check 3 and is refused, if at all, by the type check at 7.
    const std::vector<Pair_case> cases = {
        {"TYPE(*) for TYPE(*)", dummy(typed("K", DT_CLASS_STAR)), actual(DT_CLASS_STAR, 0), {}, PASSES, 1},
        {"TYPE(*) for CLASS(*)", dummy(class_of("K", DT_CLASS_STAR)), actual(DT_CLASS_STAR, 0), {not_assumed}, 3, 0},
        {"TYPE(*) for INTEGER", dummy(integer("K")), actual(DT_CLASS_STAR, 0), {not_assumed}, 3, 0},
        // A CLASS(*) actual is polymorphic: the type check judges it.
        {"CLASS(*) for INTEGER", dummy(integer("K")), actual(DT_CLASS_STAR, 0, POLY),
         {incorrect + "CLASS(*) (expected INTEGER) for argument K (no. 2) of F"}, 7, 0},
        {"CLASS(*) for CLASS(*)", dummy(class_of("K", DT_CLASS_STAR)), actual(DT_CLASS_STAR, 0, POLY), {}, PASSES, 1},
    };
    expect_cases(cases, [&](Symbol *d, Inode a) { return check_pair(d, a); });
}

// An assumed-type value that is neither a name nor a function reference
// comes only from a damaged tree.
TEST_F(ArgumentTypeChecks, AssumedTypeExpressionIsAnInternalError)
{
    Symbol *d = dummy(integer("K"));
    // A sum given the assumed type by hand: its node is an operation, so it falls into neither of
    // the two forms that check 3 knows.
    Inode a = set_attributes(build("(+ V W)"), {0, DT_CLASS_STAR, 0, 0, 0, 0, 0});
    EXPECT_PANIC(check_pair(d, a), "Unexpected TYPE_ANY");
    // Another function reference of that type goes on.
    Symbol *g = procedure("G", {}, DT_CLASS_STAR);
    // G has no intrinsic mark, so its call is not taken for NULL().
    Inode r = set_attributes(build("(call G)", {{"G", g}}), {0, DT_CLASS_STAR, 0, 0, 0, 0, 0});
    // Only the end at check 3 is excluded; where the pair stops after that is not the concern of
    // this test.
    EXPECT_NE(check_pair(d, r).ended_at, 3);
}

// A row for the argumentless NULL(). The dummy is kept as a description and not as a symbol,
// because its length word has to be adjusted after the symbol is made, and that happens in the
// loop.
struct Null_case {
    const char *what;
    Dummy dummy;
    std::vector<std::string> lines;
    std::vector<int> classes;
    int result;
    // The NULL() afterwards.
    uint32_t type, cdtype;
    // The length word has several readings: a count such as 7, a marker such as LEN_ASSUMED or
    // LEN_DEFERRED, or for a derived type the handle of its LEN parameter list. It is signed here,
    // so the node's word is cast before the comparison.
    int32_t kind, length;
    uint32_t rank;
    uint32_t flags;
};

TEST_F(ArgumentTypeChecks, ArgumentlessNullTakesItsDummysCharacteristics)
{
    // A derived type whose first LEN parameter is constant and second
    // assumed.
    Symbol *t = semantics_fixture::derived_type("T");
    // The KIND parameter stands first on purpose. The list of LEN values has no entry for it, so
    // the second entry belongs to L2. Counting K1 as well would make the message name L1.
    semantics_fixture::type_param(t, "K1", TP_KIND);
    semantics_fixture::type_param(t, "L1", TP_LEN);
    semantics_fixture::type_param(t, "L2", TP_LEN);
    // The 0 in the second place is no length; the entry's kind, LEN_ASSUMED, is what counts.
    Len_param_ptr assumed_second = semantics_fixture::lens({4, 0}, {LEN_CONSTANT, LEN_ASSUMED});
    Dummy pdt = with(typed("K", semantics_fixture::handle(t)), ATTR_POINTER);
    pdt.kind = 0;
    // A length that is not constant, since V is a variable. Its tree is put into the length word
    // through expression_word.
    Inode length_expression = semantics_fixture::evaluated(build("(+ V 4)"));

    auto character_pointer = [&](int32_t len) {
        Dummy d = with(character("K"), ATTR_POINTER);
        d.kind = len;  // carried into the LEN word below
        return d;
    };
    Dummy procedure_pointer = with(dummy_procedure("K", DT_REAL), 0, EEATTR_PROC_POINTER);
    // Rank, cdtype and kind all differ from a plain INTEGER scalar, so the row shows that each of
    // them is carried over to the NULL() node.
    Dummy int8_pointer_2 = with(integer("K", 2), ATTR_POINTER);
    int8_pointer_2.cdtype = CD_INTEGER8;
    int8_pointer_2.kind = 8;

    const std::string null_for = "Error: Intrinsic NULL(...) passed to argument K (no. 2) of F";
    // A refused NULL() takes on the dummy's characteristics too: the plain INTEGER row has result
    // 0, yet its node becomes INTEGER. An ALLOCATABLE dummy turns the pointer flag into ALLOC. A
    // deferred or non-constant character length takes the CONST flag away, and the non-constant
    // one is stored as LEN_NONE, not as the expression.
    const std::vector<Null_case> cases = {
        {"INTEGER", integer("K"), {null_for}, {MC_ERROR}, 0, DT_INTEGER, CD_INTEGER4, 0, 0, 0, PTR | CONST},
        {"OPTIONAL INTEGER", optional(integer("K")),
         {"Extension(F2008): Disassociated pointer NULL() passed to optional argument K (no. 2) of F"},
         {MC_EXTENSION_F2008}, 1, DT_INTEGER, CD_INTEGER4, 0, 0, 0, PTR | CONST},
        {"INTEGER(8) POINTER of rank 2", int8_pointer_2, {}, {}, 1, DT_INTEGER, CD_INTEGER8, 8, 0, 2, PTR | CONST},
        {"ALLOCATABLE", with(real("K", 1), ATTR_ALLOCATABLE), {}, {}, 1, DT_REAL, CD_REAL4, 0, 0, 1, ALLOC | CONST},
        {"procedure pointer", procedure_pointer, {}, {}, 1, DT_REAL, CD_REAL4, 0, 0, 0, PROC | PTR | CONST},
        {"dummy procedure", dummy_procedure("K", DT_REAL), {null_for}, {MC_ERROR}, 0, DT_REAL, CD_REAL4, 0, 0, 0,
         PROC | PTR | CONST},
        {"CHARACTER(*) POINTER", character_pointer(int32_t(LEN_ASSUMED)),
         {"Error: Argumentless NULL() cannot be used with assumed-length dummy"}, {MC_ERROR}, 0, DT_CHARACTER,
         CD_CHARACTER, 0, int32_t(LEN_ASSUMED), 0, PTR | CONST},
        {"CHARACTER(:) POINTER", character_pointer(int32_t(LEN_DEFERRED)), {}, {}, 1, DT_CHARACTER, CD_CHARACTER, 0,
         int32_t(LEN_DEFERRED), 0, PTR},
        {"CHARACTER(v+4) POINTER", character_pointer(int32_t(expression_word(length_expression))), {}, {}, 1,
         DT_CHARACTER, CD_CHARACTER, 0, int32_t(LEN_NONE), 0, PTR},
        {"CHARACTER(7) POINTER", character_pointer(7), {}, {}, 1, DT_CHARACTER, CD_CHARACTER, 0, 7, 0, PTR | CONST},
        {"assumed-rank POINTER", with(integer("K", -1), ATTR_POINTER),
         {"Error: Argument K (no. 2) to F is intrinsic NULL with no MOLD argument, but K is assumed-rank"},
         {MC_ERROR}, 0, DT_INTEGER, CD_INTEGER4, 0, 0, RANK_ASSUMED, PTR | CONST},
        {"derived type with an assumed second LEN parameter", pdt,
         {"Error: Argument K (no. 2) to F is intrinsic NULL with no MOLD argument, but K has assumed length type "
          "parameter L2"},
         {MC_ERROR}, 0, semantics_fixture::handle(t), semantics_fixture::handle(t), 0, int32_t(assumed_second), 0,
         PTR | CONST},
    };
    for (const Null_case &c : cases) {
        Symbol *d = dummy(c.dummy);
        // Moves the length from the kind field, where character_pointer put it, to its proper
        // place. For CHARACTER(7) the symbol goes from kind 7 to len 7 and kind 0, and the node is
        // then expected to have length 7 and kind 0.
        if (d->type == DT_CHARACTER) {
            d->len = d->kind;
            d->kind = 0;
        }
        // The table has a single derived-type row, so its parameter list can be set here without
        // asking which row it is.
        if (type_is_derived(d->type)) d->len = int32_t(assumed_second);
        // The node starts with no cdtype, kind, length or rank, so whatever it shows afterwards
        // came from the dummy. CONST is set at the start, which lets the rows with a deferred or
        // variable length show that it is removed.
        Inode a = set_attributes(build("(call NULL)"), {0, DT_CLASS_STAR, 0, 0, 0, 0, PTR | CONST});
        Pair_run r = check_pair(d, a);
        EXPECT_EQ(r.lines, c.lines) << c.what;
        EXPECT_EQ(r.classes, c.classes) << c.what;
        EXPECT_EQ(r.result, c.result) << c.what;
        // No later check runs for an argumentless NULL().
        EXPECT_EQ(r.ended_at, 3) << c.what;
        // The check writes into the actual's own node, so the same Inode is read again after the
        // run.
        const Tree_node *n = tree_node(a);
        EXPECT_EQ(n->type, c.type) << c.what;
        EXPECT_EQ(n->cdtype, c.cdtype) << c.what;
        EXPECT_EQ(int32_t(n->kind), c.kind) << c.what;
        EXPECT_EQ(int32_t(n->length), c.length) << c.what;
        EXPECT_EQ(n->rank, c.rank) << c.what;
        EXPECT_EQ(n->flags, c.flags) << c.what;
        // A NULL() gets a rank but no shape, also for the dummy of rank 2.
        EXPECT_EQ(n->shape, 0u) << c.what;
    }
}

// A NULL() resolved through a generic name names NULL by its procedure
// leaf; it is taken as the plain reference is.
TEST_F(ArgumentTypeChecks, ResolvedNullReference)
{
    Symbol *d = dummy(with(integer("K", 1), ATTR_POINTER));
    // Built by hand, since the tree text "(call NULL)" gives the plain form. The leaf holds the
    // index of the symbol, so NULL can be found here only through the symbol that SetUp marked as
    // intrinsic.
    Inode a = PT_new(N_FUNCTION_REFERENCE_2, PT_leaf(N_PROCEDURE_NAME, int64_t(find_symptr(null_symbol))));
    set_attributes(a, {0, DT_CLASS_STAR, 0, 0, 0, 0, PTR});
    Pair_run r = check_pair(d, a);
    EXPECT_EQ(r.result, 1);
    EXPECT_EQ(r.ended_at, 3);
    EXPECT_EQ(tree_node(a)->type, uint32_t(DT_INTEGER));
    // Type and rank together show that the dummy's characteristics were taken over, and not merely
    // that the pair was accepted.
    EXPECT_EQ(tree_node(a)->rank, 1u);
}

// A NULL() for a POINTER dummy of a type with LEN parameters keeps the
// dummy's parameter handle, and is a constant only when every parameter
// is: two constants (a handle packed into its word) and a list with a
// deferred parameter (a handle of the table) alike.
TEST_F(ArgumentTypeChecks, NullForParameterisedTypeKeepsItsLenParameters)
{
    Symbol *t = semantics_fixture::derived_type("T");
    for (const char *p : {"L1", "L2", "L3"}) semantics_fixture::type_param(t, p, TP_LEN);
    struct Case {
        const char *what;
        Len_param_ptr handle;
        // Whether the NULL() ends up with the CONST flag. One deferred entry is enough to prevent
        // it: (5,6,7) is constant, (5,:,7) is not.
        bool constant;
    };
    const std::vector<Case> cases = {
        {"T(5,7)", semantics_fixture::lens({5, 7}), true},
        {"T(5,:,7)", semantics_fixture::lens({5, 0, 7}, {LEN_CONSTANT, LEN_DEFERRED, LEN_CONSTANT}), false},
        {"T(:)", semantics_fixture::lens({0}, {LEN_DEFERRED}), false},
        {"T(5,6,7)", semantics_fixture::lens({5, 6, 7}), true},
    };
    for (const Case &c : cases) {
        Symbol *d = dummy(with(typed("K", semantics_fixture::handle(t)), ATTR_POINTER));
        d->len = int32_t(c.handle);
        // The node starts without CONST, unlike in the test above, so a constant row shows that
        // the flag is added.
        Inode a = set_attributes(build("(call NULL)"), {0, DT_CLASS_STAR, 0, 0, 0, 0, PTR});
        Pair_run r = check_pair(d, a);
        EXPECT_EQ(r.result, 1) << c.what;
        EXPECT_TRUE(r.lines.empty()) << c.what;
        // The word itself is compared: the NULL() has to share the dummy's handle, not hold
        // another list with equal entries.
        EXPECT_EQ(tree_node(a)->length, c.handle) << c.what;
        EXPECT_EQ((tree_node(a)->flags & CONST) != 0, c.constant) << c.what;
    }
}

// ---------------------------------------------------------------------------
// The early checks.

TEST_F(ArgumentTypeChecks, EarlyChecks)
{
    // T holds, inside a component of type INNER, an ALLOCATABLE CLASS(*)
    // component P; the flag of the ALLOCATABLE component is passed up to
    // T as the declaration does.  PT has only a POINTER CLASS(*) component
    // beside an ALLOCATABLE INTEGER one.
    Symbol *inner = semantics_fixture::derived_type("INNER");
    semantics_fixture::component(inner, "P", DT_CLASS_STAR, ATTR_ALLOCATABLE, EEATTR_CLASS, CD_NONE);
    // The components are added by hand, so the flag that a declaration would set has to be set by
    // hand too, on INNER as well as on T.
    inner->dt.type_flags |= TF_ALLOCATABLE_COMPONENT;
    Symbol *t = semantics_fixture::derived_type("T");
    semantics_fixture::component(t, "N", DT_INTEGER);
    semantics_fixture::component(t, "S", semantics_fixture::handle(inner));
    t->dt.type_flags |= TF_ALLOCATABLE_COMPONENT;
    Symbol *pt = semantics_fixture::derived_type("PT");
    semantics_fixture::component(pt, "Q", DT_CLASS_STAR, ATTR_POINTER, EEATTR_CLASS, CD_NONE);
    semantics_fixture::component(pt, "A", DT_INTEGER, ATTR_ALLOCATABLE);
    // PT carries the same flag as T because of A, yet b[2] is accepted. The flag alone therefore
    // does not decide: one and the same component must be both ALLOCATABLE and polymorphic, and
    // here Q is only the latter and A only the former.
    pt->dt.type_flags |= TF_ALLOCATABLE_COMPONENT;
    const uint32_t th = semantics_fixture::handle(t), pth = semantics_fixture::handle(pt);
    entity("A", S_VARIABLE, th, th);
    entity("B", S_VARIABLE, pth, pth);

    // A derived type's handle serves as cdtype and as type, as in typed above.
    auto of = [](Inode n, uint32_t type, uint32_t flags) { return set_attributes(n, {type, type, 0, 0, 0, 0, flags}); };
    Symbol *label_symbol = symbol_fixtures::sym("10", S_LABEL, current_scope);
    auto label_actual = [&] { return PT_leaf(N_LABEL_REFERENCE, int64_t(find_symptr(label_symbol))); };
    Symbol *sub = procedure("SUB", {}, DT_REAL);
    Symbol *isub = procedure("ISUB", {}, DT_INTEGER);
    auto procedure_actual = [&](Symbol *p, uint32_t flags) {
        // The actual is a bare name, which is what check 5 expects of a plain procedure. Type and
        // cdtype come from the symbol, so SUB counts as REAL and ISUB as INTEGER when the type
        // check compares them.
        return set_attributes(build(strptr_to_charp(p->name)), {p->cdtype, p->type, 0, 0, 0, 0, flags});
    };
    Dummy pp = with(dummy_procedure("PP", DT_REAL), 0, EEATTR_PROC_POINTER);
    // The same procedure pointer with INTENT(IN). This alone turns the refusal of a plain
    // procedure into an extension message after which the checks continue.
    Dummy pp_in = intent(pp, 1);
    // Length 2 is that of the text AB. A second node is made for the TYPE(*) row, so that neither
    // run can leave a trace on the other's actual.
    Inode hollerith = set_attributes(PT_leaf(N_HOLLERITH, int64_t(S("AB"))), {0, DT_HOLLERITH, 0, 2, 0, 0, CONST});
    Inode hollerith2 = set_attributes(PT_leaf(N_HOLLERITH, int64_t(S("AB"))), {0, DT_HOLLERITH, 0, 2, 0, 0, CONST});
    // A type-bound procedure reference A%BND put together by hand: the component name leads to a
    // symbol of class S_TBP, and the PROC flag added below marks the node as a procedure.
    Inode binding = PT_new2(N_COMPONENT, build("A"),
                            PT_leaf(N_COMPONENT_NAME, int64_t(find_symptr(symbol_fixtures::sym("BND", S_TBP, nullptr)))));
    tree_node(binding)->flags |= PROC;

    const std::string just = " (number 2) of F is a procedure pointer but actual argument SUB is just a procedure";
    // The rows follow the order of the checks: bindings end at 1, coindexed objects at 2, labels
    // at 4, plain procedures at 5 and Hollerith constants at 6. The structure constructor marked
    // as coindexed has no text to show, so its message leaves out the name of the object. A label
    // for a label ends at 4 with success.
    const std::vector<Pair_case> cases = {
        {"binding x%b", dummy(dummy_procedure("K")), binding,
         {"Error: Type-bound procedure A%BND passed as an actual argument"}, 1, 0},
        {"a[2] with a nested polymorphic ALLOCATABLE", dummy(typed("K", th)), of(build("(coindex A 2)"), th, COIDX),
         {"Error: Actual argument for dummy argument K (no. 2) of F is coindexed object A[2] of type T, which has a "
          "polymorphic allocatable subobject component P"},
         2, 0},
        {"the same, not describable", dummy(typed("K", th)),
         of(PT_create(N_STRUCTURE_CONSTRUCTOR, 0), th, COIDX),
         {"Error: Actual argument for dummy argument K (no. 2) of F is a coindexed object of type T, which has a "
          "polymorphic allocatable subobject component P"},
         2, 0},
        {"a without the image selector", dummy(typed("K", th)), of(build("A"), th, 0), {}, PASSES, 1},
        {"b[2]: only a POINTER is polymorphic", dummy(typed("K", pth)), of(build("(coindex B 2)"), pth, COIDX), {},
         PASSES, 1},
        {"label for a label", dummy(label()), label_actual(), {}, 4, 1},
        {"label for an INTEGER", dummy(integer("K")), label_actual(),
         {"Error: Unexpected label as argument K (no. 2) to F"}, 4, 0},
        {"INTEGER for a label", dummy(label()), actual(DT_INTEGER, CD_INTEGER4),
         {"Error: Expected label as argument 2 to F"}, 4, 0},
        {"procedure for an INTENT(IN) procedure pointer", dummy(pp_in), procedure_actual(sub, PROC),
         {"Extension(F2008): Argument PP" + just}, PASSES, 1},
        {"procedure for a procedure pointer", dummy(pp), procedure_actual(sub, PROC), {"Error: Argument PP" + just}, 5,
         0},
        {"procedure pointer for a procedure pointer", dummy(pp), procedure_actual(sub, PROC | PTR), {}, PASSES, 1},
        {"Hollerith for CLASS(*)", dummy(class_of("K", DT_CLASS_STAR)), hollerith,
         {"Error: Hollerith constant corresponds to CLASS(*) dummy argument K (no. 2) of F"}, 6, 0},
        {"Hollerith for TYPE(*)", dummy(typed("K", DT_CLASS_STAR)), hollerith2, {}, PASSES, 1},
    };
    expect_cases(cases, [&](Symbol *d, Inode a) { return check_pair(d, a); });

    // After the warning for an INTENT(IN) dummy the checks go on: an
    // INTEGER function for a REAL procedure pointer is then refused by
    // its type.
    Pair_run r = check_pair(dummy(pp_in), procedure_actual(isub, PROC));
    // The order matters: the message of check 5 comes first, and the one of the type check second.
    EXPECT_EQ(r.lines, (std::vector<std::string>{"Extension(F2008): Argument PP (number 2) of F is a procedure "
                                                 "pointer but actual argument ISUB is just a procedure",
                                                 incorrect + "INTEGER (expected REAL) for argument PP (no. 2) of F"}));
    EXPECT_EQ(r.classes, (std::vector<int>{MC_EXTENSION_F2008, MC_ERROR}));
    // The pair ended at 7 and not at 5, so the extension message did not stop it; the result 0
    // below comes from the type mismatch.
    EXPECT_EQ(r.ended_at, 7);
    EXPECT_EQ(r.result, 0);
}

// Every non-pointer procedure designator but a name has the pointer flag:
// a procedure component without it comes from a damaged tree.
TEST_F(ArgumentTypeChecks, UnnamedPlainProcedureIsAnInternalError)
{
    Symbol *t = semantics_fixture::derived_type("T");
    Symbol *p = semantics_fixture::component(t, "P", DT_SUBROUTINE, 0, EEATTR_PROC_POINTER);
    // The component is given the storage class of a procedure component, so the reference to it
    // leads to a procedure without being a plain name.
    p->sclass = S_PROC_COMPONENT;
    entity("X", S_VARIABLE, semantics_fixture::handle(t), semantics_fixture::handle(t));
    Symbol *d = dummy(with(dummy_procedure("PP"), 0, EEATTR_PROC_POINTER));
    Inode a = build("(% X P)");
    // PROC is added without PTR. That is the damage: the check takes the node for a plain
    // procedure and then finds no name to put into its message.
    tree_node(a)->flags |= PROC;
    EXPECT_PANIC(check_pair(d, a), "Procedure not named?");
}

// ---------------------------------------------------------------------------
// Data type and kind.

TEST_F(ArgumentTypeChecks, DataTypeAndKind)
{
    Symbol *t = semantics_fixture::derived_type("T");
    t->dt.type_flags |= TF_EXTENSIBLE;
    // E extends T, while U is unrelated to both. A CLASS(T) dummy can thus be tried with the type
    // itself, an extension and a stranger.
    Symbol *e = semantics_fixture::derived_type("E", t);
    Symbol *u = semantics_fixture::derived_type("U");
    const uint32_t th = semantics_fixture::handle(t), eh = semantics_fixture::handle(e),
                   uh = semantics_fixture::handle(u);
    auto of_type = [&](uint32_t type, uint32_t flags = 0) { return actual(type, type, flags); };
    auto hollerith = [&] {
        // Makes a new node on each call, so the rows do not share an actual.
        return set_attributes(PT_leaf(N_HOLLERITH, int64_t(S("AB"))), {0, DT_HOLLERITH, 0, 2, 0, 0, CONST});
    };
    auto boz = [&](uint32_t kind) {
        return set_attributes(PT_leaf(N_BOZ_LITERAL, int64_t(S("Z'1F'"))), {0, DT_BOZ, kind, 0, 0, 0, CONST});
    };
    // A REAL of kind 2. Hollerith constants are accepted for the default INTEGER and for DOUBLE
    // PRECISION, but refused for this kind.
    Dummy half = real("K");
    half.cdtype = CD_HREAL;
    half.kind = 2;
    Dummy c_address = with(integer("K"), 0, EEATTR_C_ADDRESS_ARGUMENT);
    Dummy fptr = with(integer("K"), ATTR_POINTER, EEATTR_FPTR_ARGUMENT);
    // The FPTR mark without the POINTER attribute. The mark lifts the type check only together
    // with POINTER, so this dummy is judged as an ordinary INTEGER.
    Dummy fptr_plain = with(integer("K"), 0, EEATTR_FPTR_ARGUMENT);
    procedure("IFUN", {}, DT_INTEGER);
    Inode procedure_actual = set_attributes(build("IFUN"), {CD_INTEGER4, DT_INTEGER, 0, 0, 0, 0, PROC});
    // A call that returns a procedure pointer. It has the PROC flag as IFUN itself has, but it
    // names no procedure whose result type could be compared, so the REAL dummy does not refuse
    // it.
    Inode procedure_pointer_result = set_attributes(build("(call IFUN)"), {0, DT_INTEGER, 0, 0, 0, 0, PROC | PTR});

    // Puts together the expected text. With the incompatible head, U, T and true it gives "Error:
    // Incompatible data type U (expected T or extension) for argument K (no. 2) of F".
    auto msg = [](const std::string &head, const std::string &a, const std::string &d, bool extension = false) {
        return head + a + " (expected " + d + (extension ? " or extension" : "") + ") for argument K (no. 2) of F";
    };
    // A POINTER or ALLOCATABLE dummy asks for the same declared type, so E is refused for CLASS(T)
    // POINTER although plain CLASS(T) takes it. With INTENT(IN), a pointer dummy given a target
    // that is no pointer is judged like a plain one: E then fits CLASS(T) but still not TYPE(T). A
    // pointer actual keeps the strict rule, as the INTEGER pointer for CLASS(*) shows.
    const std::vector<Pair_case> cases = {
        // Intrinsic types and kinds.
        {"INTEGER for INTEGER", dummy(integer("K")), actual(DT_INTEGER, CD_INTEGER4), {}, PASSES, 1},
        {"REAL for INTEGER", dummy(integer("K")), actual(DT_REAL, CD_REAL4),
         {msg(incorrect, "REAL", "INTEGER")}, 7, 0},
        {"DOUBLE PRECISION for REAL(8)", dummy(real8("K")), actual(DT_DOUBLE, CD_REAL8), {}, PASSES, 1},
        {"REAL(8) for REAL", dummy(real("K")), actual(DT_REAL, CD_REAL8, 0, 0, 0, 8),
         {msg(incorrect, "DOUBLE PRECISION", "REAL")}, 7, 0},
        {"CHARACTER*3 array for CHARACTER*5: no length here", dummy(character("K", 1)),
         actual(DT_CHARACTER, CD_CHARACTER, 0, 3, 1), {}, PASSES, 1},
        // Unlimited dummies.
        {"INTEGER for TYPE(*)", dummy(typed("K", DT_CLASS_STAR)), actual(DT_INTEGER, CD_INTEGER4), {}, PASSES, 1},
        {"T for CLASS(*)", dummy(class_of("K", DT_CLASS_STAR)), of_type(th), {}, PASSES, 1},
        {"INTEGER for CLASS(*) ALLOCATABLE", dummy(class_of("K", DT_CLASS_STAR, ATTR_ALLOCATABLE)),
         actual(DT_INTEGER, CD_INTEGER4, ALLOC), {msg(incorrect, "INTEGER", "CLASS(*)")}, 7, 0},
        {"CLASS(*) for CLASS(*) ALLOCATABLE", dummy(class_of("K", DT_CLASS_STAR, ATTR_ALLOCATABLE)),
         actual(DT_CLASS_STAR, 0, ALLOC | POLY), {}, PASSES, 1},
        {"INTEGER pointer for CLASS(*) POINTER", dummy(class_of("K", DT_CLASS_STAR, ATTR_POINTER)),
         actual(DT_INTEGER, CD_INTEGER4, PTR), {msg(incorrect, "INTEGER", "CLASS(*)")}, 7, 0},
        {"INTEGER target for CLASS(*) POINTER INTENT(IN)", dummy(class_of("K", DT_CLASS_STAR, ATTR_POINTER, 1)),
         actual(DT_INTEGER, CD_INTEGER4), {}, PASSES, 1},
        {"INTEGER pointer for CLASS(*) POINTER INTENT(IN)", dummy(class_of("K", DT_CLASS_STAR, ATTR_POINTER, 1)),
         actual(DT_INTEGER, CD_INTEGER4, PTR), {msg(incorrect, "INTEGER", "CLASS(*)")}, 7, 0},
        {"CLASS(*) for INTEGER ALLOCATABLE", dummy(with(integer("K"), ATTR_ALLOCATABLE)),
         actual(DT_CLASS_STAR, 0, ALLOC | POLY), {msg(incorrect, "CLASS(*)", "INTEGER")}, 7, 0},
        // CLASS(t) and extensions.
        {"T for CLASS(T)", dummy(class_of("K", th)), of_type(th), {}, PASSES, 1},
        {"E for CLASS(T)", dummy(class_of("K", th)), of_type(eh), {}, PASSES, 1},
        {"U for CLASS(T)", dummy(class_of("K", th)), of_type(uh), {msg(incompatible, "U", "T", true)}, 7, 0},
        {"INTEGER for CLASS(T)", dummy(class_of("K", th)), actual(DT_INTEGER, CD_INTEGER4),
         {msg(incompatible, "INTEGER", "T", true)}, 7, 0},
        {"CLASS(*) for CLASS(T)", dummy(class_of("K", th)), actual(DT_CLASS_STAR, 0, POLY),
         {msg(incompatible, "CLASS(*)", "T", true)}, 7, 0},
        {"E pointer for CLASS(T) POINTER", dummy(class_of("K", th, ATTR_POINTER)), of_type(eh, PTR | POLY),
         {msg(incorrect, "E", "T")}, 7, 0},
        {"T pointer for CLASS(T) POINTER", dummy(class_of("K", th, ATTR_POINTER)), of_type(th, PTR | POLY), {}, PASSES,
         1},
        {"E for CLASS(T) ALLOCATABLE", dummy(class_of("K", th, ATTR_ALLOCATABLE)), of_type(eh, ALLOC),
         {msg(incorrect, "E", "T")}, 7, 0},
        {"E target for CLASS(T) POINTER INTENT(IN)", dummy(class_of("K", th, ATTR_POINTER, 1)), of_type(eh), {},
         PASSES, 1},
        {"E target for TYPE(T) POINTER INTENT(IN)", dummy(typed("K", th, ATTR_POINTER, 0, 1)), of_type(eh),
         {msg(incorrect, "E", "T")}, 7, 0},
        {"CLASS(T) for TYPE(T)", dummy(typed("K", th)), of_type(th, POLY), {}, PASSES, 1},
        {"E for TYPE(T)", dummy(typed("K", th)), of_type(eh), {msg(incorrect, "E", "T")}, 7, 0},
        // Hollerith and BOZ (shown as the INTEGER it stands for).
        {"Hollerith for INTEGER", dummy(integer("K")), hollerith(), {}, PASSES, 1},
        {"Hollerith for DOUBLE PRECISION", dummy(real8("K")), hollerith(), {}, PASSES, 1},
        {"Hollerith for REAL(2)", dummy(half), hollerith(), {msg(incorrect, "HOLLERITH", "REAL(real16)")}, 7, 0},
        {"Hollerith for CHARACTER", dummy(character("K")), hollerith(), {msg(incorrect, "HOLLERITH", "CHARACTER")}, 7,
         0},
        {"Hollerith for CLASS(T)", dummy(class_of("K", th)), hollerith(), {msg(incompatible, "HOLLERITH", "T", true)},
         7, 0},
        {"BOZ for INTEGER", dummy(integer("K")), boz(0), {}, PASSES, 1},
        {"BOZ of kind 8 for INTEGER", dummy(integer("K")), boz(8), {msg(incorrect, "INTEGER(int64)", "INTEGER")}, 7, 0},
        {"BOZ for REAL", dummy(real("K")), boz(0), {msg(incorrect, "INTEGER", "REAL")}, 7, 0},
        // Any type through the marks of the C interoperability procedures.
        {"REAL for a C-address argument", dummy(c_address), actual(DT_REAL, CD_REAL4), {}, PASSES, 1},
        {"REAL pointer for FPTR", dummy(fptr), actual(DT_REAL, CD_REAL4, PTR), {}, PASSES, 1},
        {"REAL for FPTR's mark without POINTER", dummy(fptr_plain), actual(DT_REAL, CD_REAL4),
         {msg(incorrect, "REAL", "INTEGER")}, 7, 0},
        // Procedures: their result types, whatever the dummy's CLASS.
        {"INTEGER function for a REAL dummy function", dummy(dummy_procedure("K", DT_REAL)), procedure_actual,
         {msg(incorrect, "INTEGER", "REAL")}, 7, 0},
        {"the same for a CLASS dummy function", dummy(with(dummy_procedure("K", DT_REAL), 0, EEATTR_CLASS)),
         procedure_actual, {msg(incorrect, "INTEGER", "REAL")}, 7, 0},
        {"a procedure-pointer result: no procedure to compare", dummy(dummy_procedure("K", DT_REAL)),
         procedure_pointer_result, {}, PASSES, 1},
    };
    expect_cases(cases, [&](Symbol *d, Inode a) { return check_pair(d, a); });
}

// Two derived types of one name, from two modules, are shown with the
// modules that declare them.  An intrinsic type keeps its plain text.
TEST_F(ArgumentTypeChecks, TwoTypesOfOneNameAreQualified)
{
    // Remembered because the current scope is put back once the two module scopes exist; F, K and
    // V are then handled in the test's own scope.
    Scope *unit = current_scope;
    Scope *m1 = symbol_fixtures::module_scope("M1");
    Scope *m2 = symbol_fixtures::module_scope("M2");
    current_scope = unit;
    // Two symbols with one spelling but different owners. Their handles differ, so they are
    // different types, and without the module names the message would read "T (expected T)".
    Symbol *t1 = symbol_fixtures::sym("T", S_TYPE, m1);
    Symbol *t2 = symbol_fixtures::sym("T", S_TYPE, m2);
    const uint32_t h1 = semantics_fixture::handle(t1), h2 = semantics_fixture::handle(t2);
    const std::vector<Pair_case> cases = {
        {"M1:T for M2:T", dummy(typed("K", h2)), actual(h1, h1),
         {incorrect + "M1:T (expected M2:T) for argument K (no. 2) of F"}, 7, 0},
        {"M1:T for CLASS(M2:T)", dummy(class_of("K", h2)), actual(h1, h1),
         {incompatible + "M1:T (expected M2:T or extension) for argument K (no. 2) of F"}, 7, 0},
        {"REAL(4) for REAL(8): plain texts", dummy(real8("K")), actual(DT_REAL, CD_REAL4),
         {incorrect + "REAL (expected DOUBLE PRECISION) for argument K (no. 2) of F"}, 7, 0},
    };
    expect_cases(cases, [&](Symbol *d, Inode a) { return check_pair(d, a); });
}

// ---------------------------------------------------------------------------
// Character length.

TEST_F(ArgumentTypeChecks, CharacterLengthTooShort)
{
    // Both operands are constants, so this length has the known value 7 and an actual of length 5
    // is too short for it. The next one depends on W, has no known value and is not compared.
    Inode seven = semantics_fixture::evaluated(build("(+ 3 4)"));
    Inode variable = semantics_fixture::evaluated(build("(+ W 4)"));
    // Sets the length word after the symbol is made. The argument may be a count, a marker such as
    // LEN_ASSUMED, or the word of a length expression.
    auto dummy_of_length = [&](int32_t len, int rank = 0, uint32_t flags = 0) {
        Symbol *d = dummy(with(character("K", rank), flags));
        d->len = len;
        return d;
    };
    auto chars = [&](int32_t len, uint32_t rank = 0) {
        return actual(DT_CHARACTER, CD_CHARACTER, 0, uint32_t(len), rank);
    };
    // The check compares only when both sides are scalar and both lengths are known. Then 3
    // against 5 is refused, while 5 or 9 against 5 is accepted. A length of 0 is a known length,
    // not a missing one, so it is refused for a dummy of length 1; the missing one is LEN_NONE.
    const std::vector<Pair_case> cases = {
        {"CHARACTER*3 for CHARACTER*5", dummy_of_length(5), chars(3),
         {"Error: Character length 3 too short (expected 5) for argument K (no. 2) of F"}, 8, 0},
        {"CHARACTER*0 for CHARACTER*1", dummy_of_length(1), chars(0),
         {"Error: Character length 0 too short (expected 1) for argument K (no. 2) of F"}, 8, 0},
        {"CHARACTER*5 for CHARACTER(3+4)", dummy_of_length(int32_t(expression_word(seven))), chars(5),
         {"Error: Character length 5 too short (expected 7) for argument K (no. 2) of F"}, 8, 0},
        {"equal lengths", dummy_of_length(5), chars(5), {}, PASSES, 1},
        {"a longer actual", dummy_of_length(5), chars(9), {}, PASSES, 1},
        {"CHARACTER(*)", dummy_of_length(int32_t(LEN_ASSUMED)), chars(3), {}, PASSES, 1},
        {"CHARACTER(:) POINTER", dummy_of_length(int32_t(LEN_DEFERRED), 0, ATTR_POINTER), chars(3, 0), {}, PASSES, 1},
        {"CHARACTER(w+4)", dummy_of_length(int32_t(expression_word(variable))), chars(3), {}, PASSES, 1},
        {"an array dummy", dummy_of_length(5, 1), chars(3), {}, PASSES, 1},
        {"an array actual", dummy_of_length(5), chars(3, 1), {}, PASSES, 1},
        {"an actual of unknown length", dummy_of_length(5), chars(int32_t(LEN_NONE)), {}, PASSES, 1},
    };
    expect_cases(cases, [&](Symbol *d, Inode a) { return check_pair(d, a); });
}

// check_argument itself runs the same checks: the result and the message
// of a pair refused by its length.
TEST_F(ArgumentTypeChecks, CheckArgumentRunsTheChecks)
{
    Symbol *d = dummy(character("K"));
    d->len = 5;
    // The record is cleared by hand, since this test does not go through check_pair.
    recorded().clear();
    EXPECT_EQ(check_argument(2, d, actual(DT_CHARACTER, CD_CHARACTER, 0, 3), S("F"), 0), 0);
    // The numbers are not filtered by family here, so this also shows that the refused pair draws
    // no second message.
    EXPECT_EQ(semantics_fixture::numbers(), std::vector<int>{4311});
}

} // namespace
