// The checks of an actual/dummy pair for procedure, POINTER and CLASS
// correspondence, ALLOCATABLE and coarray dummies, TARGET actuals for
// POINTER dummies, CONTIGUOUS pointers, function actuals, character
// lengths, and known-null and NULL actuals: one table per group of
// checks through check_argument's frame, and for each check that reports
// and goes on, which checks run after it.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "argument_pair_fixture.h"
#include "core/generic_numbers.h"
#include "core/settings.h"
#include "core/string_table.h"
#include "core/type_spec.h"
#include "interface_fixture.h"
#include "semantics/argument_association.h"
#include "semantics/argument_checks.h"
#include "semantics/do_control.h"
#include "semantics/program_units.h"

using namespace interface_fixture;
using expr_builder::Attributes;
using expr_builder::set_attributes;
using semantics_fixture::build;
using semantics_fixture::component;
using semantics_fixture::derived_type;
using semantics_fixture::entity;
using semantics_fixture::recorded;

namespace {

// The tests write these flags on an actual's node by hand, apart from the ATTR_ and EEATTR_ bits
// of the symbol the node names. A new case has to keep the two in agreement: a variable made with
// ATTR_POINTER normally goes with a node carrying PTR.
constexpr uint32_t PROC = NODE_FLAG_PROCEDURE, PTR = NODE_FLAG_POINTER, ALLOC = NODE_FLAG_ALLOCATABLE,
                   POLY = NODE_FLAG_POLYMORPHIC, COIDX = NODE_FLAG_COINDEXED, CONST = NODE_FLAG_CONSTANT;

// The last of the checks these tests are about, and their messages.
// Messages of the checks after these (warnings that go on) are left out
// of the comparisons.
constexpr int32_t LAST_ROW = 22;
// Both run and lines drop a message whose number is not in this set. A number has to be added here
// before a table can expect it, and until then an unwanted message of that number passes
// unnoticed. The answer helper does not filter, so tests that read the recorded messages after it
// see everything.
const std::set<int> family_numbers = {3591, 3592, 4397, 3593, 4611, 4612, 3594, 3595, 4132, 4133, 5271, 5272,
                                      5273, 5274, 3596, 5223, 5224, 5225, 5226, 5227, 5228, 3597, 4925, 4926,
                                      5213, 5214, 4796, 4797, 4798, 4799, 4967, 4968, 4969, 4970, 4263, 3598,
                                      4562, 4563, 4564, 4565, 4566, 4567, 4916, 4917, 4918, 4919, 3599};

// The class is compared along with the number, so a message that turns from an extension into an
// error fails its case even when its number stays the same.
struct Message {
    int number;
    int msg_class;
    bool operator==(const Message &) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Message. Without it a failed comparison of message lists would print the bytes of the structs.
void PrintTo(const Message &m, std::ostream *os) { *os << m.number << "/" << m.msg_class; }

// One pair: the messages it gives, the result, and where its checks
// ended (0: no check ended them).
struct Outcome {
    std::vector<Message> messages;
    int result = 1;
    int32_t ended_at = 0;
};

// A case of a pair table.  A case that passes the checks here expects no
// message and a result of 1; the checks after these (not tested here)
// may still end it, so a pass asks only that none of these ended it.
struct Pair_case {
    // The dummies and nodes of a table are built while its vector is initialised, before the first
    // pair is run. Cases of one table therefore share the symbols of their test and must not
    // depend on changes made by an earlier row.
    const char *what;
    Symbol *dummy;
    Inode actual;
    std::vector<Message> messages;
    int32_t ended_at;  // 0: the pair passes these checks
};

// There are two ways to put a pair to the test. The run helper sends it through the whole sequence
// of checks and tells which one ended it; answer calls a single check and returns what it decided.
// The second is needed where the sequence looks the same from outside, as with a check that goes
// on and one that resumes further down.
class AttributeChecks : public argument_pair_fixture::Pair_checks {
protected:
    void SetUp() override
    {
        Pair_checks::SetUp();
        null = entity("NULL", S_PROCEDURE, DT_CLASS_STAR, 0);
        null->pkind = PK_INTRINSIC;
        // The intrinsic NULL is marked by this value in its len field, so for this symbol the
        // field holds no character length. The cases written as (call NULL ...) rely on the symbol
        // made here.
        null->len = GENERIC_NULL;
        t = derived_type("T");
        tt = find_symptr(t);
    }

    // A dummy of the procedure F, of a description, at position 1.
    Symbol *dummy(const Dummy &d) { return add_dummy(procedure("F", {}), d); }
    // A dummy of type T (CLASS(T) with `polymorphic`).
    Symbol *t_dummy(const std::string &name, uint32_t flags = 0, bool polymorphic = false, uint8_t in = 0)
    {
        // The symbol pointer of T serves as both type words of the dummy, and t_node gives the
        // same value to an actual, so the two agree in type and a case can differ in attributes
        // alone.
        Dummy d{name, tt, tt};
        d.flags = flags;
        d.eeflags = polymorphic ? EEATTR_CLASS : 0;
        d.intent = in;
        return dummy(d);
    }

    // The actual written as an S-expression, with its node words and flags.
    Inode actual(const std::string &text, const Attributes &a) { return set_attributes(build(text), a); }
    // The parameters are flags first and rank second, the reverse of their order in Attributes. So
    // integer_node(0, 1) is an array of rank 1 without flags, and integer_node(PTR) a scalar
    // pointer.
    Attributes integer_node(uint32_t flags = 0, uint32_t rank = 0) { return {CD_INTEGER4, DT_INTEGER, 0, 0, rank, 0, flags}; }
    Attributes real_node(uint32_t flags = 0) { return {CD_REAL4, DT_REAL, 0, 0, 0, 0, flags}; }
    Attributes t_node(uint32_t flags = 0) { return {tt, tt, 0, 0, 0, 0, flags}; }
    // The length may also be one of the LEN_ values. These are cast to int32_t by the callers and
    // back to uint32_t here, which leaves their bits unchanged.
    Attributes character_node(int32_t length, uint32_t flags = 0, uint32_t rank = 0)
    {
        return {CD_CHARACTER, DT_CHARACTER, 0, uint32_t(length), rank, 0, flags};
    }

    // Clearing the record first drops whatever building the table or an earlier pair left there.
    // Classification has to come before the checks, because it fills in the facts they read, such
    // as the actual's base symbol, its procedure and its text for messages.
    Outcome run(Symbol *d, Inode a)
    {
        recorded().clear();
        Argument_pair pair;
        pair.position = 1;
        pair.dummy = d;
        pair.actual = a;
        pair.function_name = S("F");
        classify_argument_pair(&pair);
        Outcome o;
        o.result = run_argument_checks(&pair);
        o.ended_at = pair.ended_at;
        for (const auto &r : recorded())
            if (family_numbers.count(r.number)) o.messages.push_back({r.number, r.msg_class});
        return o;
    }

    // The answer of one check on a classified pair with its lengths.
    Check_outcome answer(Check_outcome (*check)(Argument_pair &), Symbol *d, Inode a)
    {
        recorded().clear();
        Argument_pair pair;
        pair.position = 1;
        pair.dummy = d;
        pair.actual = a;
        pair.function_name = S("F");
        classify_argument_pair(&pair);
        // The check is called directly here, outside the sequence, so the two character lengths
        // have to be put into the pair first. A length check would otherwise compare values that
        // were never set.
        set_argument_lengths(&pair);
        return check(pair);
    }

    // A case with a nonzero ended_at must be rejected, and by exactly that check; the right
    // message from the wrong place still fails. For a passing case the result is not looked at,
    // since a later check may refuse the pair for reasons outside these tables.
    void expect_table(const std::vector<Pair_case> &cases)
    {
        for (const Pair_case &c : cases) {
            Outcome o = run(c.dummy, c.actual);
            EXPECT_EQ(o.messages, c.messages) << c.what;
            if (c.ended_at != 0) {
                EXPECT_EQ(o.result, 0) << c.what;
                EXPECT_EQ(o.ended_at, c.ended_at) << c.what;
            } else {
                // With LAST_ROW at 22, a pair ended at 27 still counts as a pass, while one ended
                // at 14 fails even if its message was filtered out.
                EXPECT_TRUE(o.ended_at == 0 || o.ended_at > LAST_ROW) << c.what << ": ended at " << o.ended_at;
            }
        }
    }

    // The text is that of the latest pair only, because run clears the record at its start. Call
    // this directly after the run it is meant for.
    std::vector<std::string> lines()
    {
        std::vector<std::string> l;
        for (const auto &r : recorded())
            if (family_numbers.count(r.number)) l.push_back(r.line);
        return l;
    }

    // A function of the current scope, of a result type, with attribute
    // bits of its result.
    Symbol *function(const std::string &name, uint32_t type, uint32_t flags = 0, uint32_t eeflags = 0)
    {
        Symbol *f = procedure(name, {}, type);
        f->flags |= flags;
        f->eeflags |= eeflags;
        // For a derived type the second type word is the type's own symbol pointer, as in t_dummy;
        // for other result types the word is left as procedure set it.
        if (is_derived_type_code(type)) f->cdtype = type;
        return f;
    }
    Symbol *variable(const std::string &name, uint32_t type, uint32_t flags = 0, uint32_t eeflags = 0)
    {
        // A derived type is its own cdtype, CHARACTER gets CD_CHARACTER in the next statement, and
        // other types keep CD_INTEGER4. A case that needs another kind, such as REAL, puts it on
        // the actual's node through Attributes.
        Symbol *v = entity(name, S_VARIABLE, type, is_derived_type_code(type) ? type : CD_INTEGER4);
        if (type == DT_CHARACTER) v->cdtype = CD_CHARACTER;
        v->flags |= flags;
        v->eeflags |= eeflags;
        return v;
    }
    // A structure constructor: an actual that messages cannot show.
    Inode undescribable(const Attributes &a) { return set_attributes(PT_create(N_STRUCTURE_CONSTRUCTOR, 0), a); }

    Symbol *null = nullptr, *t = nullptr;
    // This is zero until SetUp has made T, and t_dummy and t_node read it, so they can be used
    // only in the body of a test.
    uint32_t tt = 0;
};

Message error(int n) { return {n, MC_ERROR}; }
// In the tables an extension goes with an ended_at of 0: it reports and lets the pair continue,
// where an error with a nonzero ended_at rejects it.
Message extension(int n) { return {n, MC_EXTENSION_F2008}; }

// ---------------------------------------------------------------------------
// Procedure expected or not; POINTER and CLASS correspondence; coindexed
// actuals.

TEST_F(AttributeChecks, ProcedurePointerAndPolymorphismCorrespondence)
{
    function("RF", DT_REAL);
    function("PF", DT_REAL, ATTR_POINTER);
    variable("V", DT_INTEGER);
    variable("RV", DT_REAL);
    variable("TV", tt);
    variable("TP", tt, ATTR_POINTER);
    variable("CP", tt, ATTR_POINTER, EEATTR_CLASS);
    variable("CA", tt, ATTR_ALLOCATABLE, EEATTR_CLASS);
    variable("X", tt);
    // U has an ALLOCATABLE component.
    Symbol *u = derived_type("U");
    component(u, "A", DT_INTEGER, ATTR_ALLOCATABLE);
    // The flag on the type is set by hand beside the component that justifies it, so that the two
    // agree. T has neither, and serves as the contrast: a coindexed object of type T passes where
    // one of type U is refused.
    u->dt.type_flags |= TF_ALLOCATABLE_COMPONENT;
    uint32_t uu = find_symptr(u);
    variable("Y", uu);
    // The two parameters are the two ways out of the coindexed rule. With intent 0 and no flag the
    // dummy is refused; intent 1 or EATTR_VALUE alone is enough to pass.
    auto u_dummy = [&](uint8_t in, uint32_t eflags) {
        Dummy d{"K", uu, uu};
        d.intent = in;
        d.eflags = eflags;
        return dummy(d);
    };
    // There is no POLY here, so the rule for polymorphic coindexed objects stays out of the way
    // and only the allocatable component can cause a message.
    const Attributes u_coindexed{uu, uu, 0, 0, 0, 0, COIDX};
    // Text over 80 characters: the first 77 and "...".
    std::string long_name(90, 'Z');
    variable(long_name, uu);

    // The intent values are 0 for none, 1 for IN, 2 for OUT and 3 for INOUT. V is not a pointer,
    // so 0, 2 and 3 are refused at check 14, while 1 gets past it and is refused at 16 because V
    // has no TARGET either.
    auto pointer_integer = [&](uint8_t in) { return dummy(intent(with(integer("K"), ATTR_POINTER), in)); };
    // Polymorphism has to agree in both directions for POINTER dummies (3594, 3595) and for
    // ALLOCATABLE ones (4132, 4133). It is compared before allocatability: TV is neither
    // polymorphic nor allocatable, and the CLASS(T) ALLOCATABLE dummy gives 4132 at check 14, not
    // the 3596 that check 15 gives for an actual that merely lacks ALLOCATABLE.
    const std::vector<Pair_case> cases = {
        {"variable for a dummy procedure", dummy(dummy_procedure("DP", DT_REAL)), actual("RV", real_node()),
         {error(3591)}, 13},
        {"procedure for a data dummy", dummy(real("K")), actual("RF", real_node(PROC)), {error(3592)}, 13},
        {"normal function for a pointer-valued dummy function",
         dummy(with(dummy_procedure("DP", DT_REAL), ATTR_POINTER)), actual("RF", real_node(PROC)), {error(4397)}, 14},
        {"pointer-valued function for a pointer-valued dummy function",
         dummy(with(dummy_procedure("DP", DT_REAL), ATTR_POINTER)), actual("PF", real_node(PROC)), {}, 0},
        {"variable for a POINTER dummy without INTENT", pointer_integer(0), actual("V", integer_node()),
         {error(3593)}, 14},
        {"variable for an INTENT(INOUT) POINTER dummy", pointer_integer(3), actual("V", integer_node()),
         {error(3593)}, 14},
        {"variable for an INTENT(OUT) POINTER dummy", pointer_integer(2), actual("V", integer_node()),
         {error(3593)}, 14},
        // Passes here; the TARGET check refuses it.
        {"variable for an INTENT(IN) POINTER dummy", pointer_integer(1), actual("V", integer_node()),
         {error(3593)}, 16},
        {"CLASS(T) pointer for a TYPE(T) POINTER dummy", t_dummy("K", ATTR_POINTER), actual("CP", t_node(PTR | POLY)),
         {error(3595)}, 14},
        {"TYPE(T) pointer for a CLASS(T) POINTER dummy", t_dummy("K", ATTR_POINTER, true), actual("TP", t_node(PTR)),
         {error(3594)}, 14},
        {"CLASS(T) pointer for a CLASS(T) POINTER dummy", t_dummy("K", ATTR_POINTER, true),
         actual("CP", t_node(PTR | POLY)), {}, 0},
        {"TYPE(T) variable, not allocatable, for a CLASS(T) ALLOCATABLE dummy", t_dummy("K", ATTR_ALLOCATABLE, true),
         actual("TV", t_node()), {error(4132)}, 14},
        {"CLASS(T) allocatable for a TYPE(T) ALLOCATABLE dummy", t_dummy("K", ATTR_ALLOCATABLE),
         actual("CA", t_node(ALLOC | POLY)), {error(4133)}, 14},
        {"polymorphic coindexed object for a CLASS(T) dummy", t_dummy("K", 0, true),
         actual("(coindex CP 2)", t_node(POLY | COIDX)), {error(5271)}, 14},
        {"the same, not describable", t_dummy("K", 0, true), undescribable(t_node(POLY | COIDX)), {error(5272)}, 14},
        {"polymorphic coindexed object for a TYPE(T) dummy", t_dummy("K"),
         actual("(coindex CP 2)", t_node(POLY | COIDX)), {}, 0},
        {"coindexed with an allocatable component, no INTENT", u_dummy(0, 0), actual("(coindex Y 2)", u_coindexed),
         {error(5273)}, 14},
        {"the same, INTENT(INOUT)", u_dummy(3, 0), actual("(coindex Y 2)", u_coindexed), {error(5273)}, 14},
        {"the same, not describable", u_dummy(0, 0), undescribable(u_coindexed), {error(5274)}, 14},
        {"the same, INTENT(IN)", u_dummy(1, 0), actual("(coindex Y 2)", u_coindexed), {}, 0},
        {"the same, VALUE", u_dummy(0, EATTR_VALUE), actual("(coindex Y 2)", u_coindexed), {}, 0},
        {"coindexed of a type without allocatable components", t_dummy("K"), actual("(coindex X 2)", t_node(COIDX)),
         {}, 0},
    };
    expect_table(cases);

    // The messages' insertions: the dummy by name or record, its
    // position, the procedure; the actual's text first in 5273, cut
    // after 77 characters when it does not fit.
    run(dummy(dummy_procedure("DP", DT_REAL)), actual("RV", real_node()));
    EXPECT_EQ(lines(), std::vector<std::string>{"Error: Expected procedure for argument DP (no. 1) of F"});
    run(u_dummy(0, 0), actual("(coindex " + long_name + " 2)", u_coindexed));
    EXPECT_EQ(lines(), std::vector<std::string>{"Error: Actual argument " + std::string(77, 'Z') +
                                                "... is a coindexed object with an allocatable ultimate component, "
                                                "but argument K (no. 1) of F is neither INTENT(IN) nor VALUE"});
}

// A dummy function and an actual function that differ in the polymorphism
// of their results: the error, then the ALLOCATABLE check (its own
// message shows it ran), and not the rest of the group.
TEST_F(AttributeChecks, ResultPolymorphismReportsAndGoesOn)
{
    function("TF", tt);
    function("CF", tt, 0, EEATTR_CLASS);
    // A reference to G yields a procedure, not a value of type T. The actual is then a call, for
    // which classification finds no procedure symbol, so there is no result attribute to compare
    // with the dummy's.
    function("G", tt, 0, EEATTR_RETURNS_PROC_PTR);
    // EEATTR_CLASS is what makes the dummy's result polymorphic; type_function below is the same
    // dummy without it. The flags are added with |= so that those dummy_procedure has already set
    // are kept.
    auto class_function = [&](uint32_t flags, uint32_t eeflags) {
        Dummy d = dummy_procedure("DP", tt);
        d.cdtype = tt;
        d.flags |= flags;
        d.eeflags |= EEATTR_CLASS | eeflags;
        return dummy(d);
    };
    auto type_function = [&](uint32_t flags) {
        Dummy d = dummy_procedure("DP", tt);
        d.cdtype = tt;
        d.flags |= flags;
        return dummy(d);
    };

    // 4611 and then 3597 of the ALLOCATABLE check: both messages, the
    // pair rejected by the later check.
    Outcome o = run(class_function(ATTR_ALLOCATABLE, 0), actual("TF", t_node(PROC)));
    // TF breaks two rules at once: its result is neither polymorphic nor ALLOCATABLE. The order of
    // the list is the order of the checks, and ended_at is 15 because the first message did not
    // end the pair.
    EXPECT_EQ(o.messages, (std::vector<Message>{error(4611), error(3597)}));
    EXPECT_EQ(o.ended_at, 15);
    EXPECT_EQ(lines()[0], "Error: Expected a polymorphic function for argument DP (no. 1) of F");

    // 4612 goes on past every check here: the pair may still be accepted.
    o = run(type_function(0), actual("CF", t_node(PROC)));
    EXPECT_EQ(o.messages, std::vector<Message>{error(4612)});
    EXPECT_TRUE(o.ended_at == 0 || o.ended_at > LAST_ROW);
    // The outcome of run cannot tell going on from resuming at a later check, as neither rejects
    // the pair. Asking the check itself settles that the next one in order is still made.
    EXPECT_EQ(answer(check_pointer_and_polymorphic, type_function(0), actual("CF", t_node(PROC))).answer,
              Check_answer::go_on);

    // The coindexed checks after it are skipped: a polymorphic coindexed
    // procedure actual would give 5271 for a CLASS dummy, but after 4611
    // nothing more comes from the group.
    o = run(class_function(0, 0), actual("TF", t_node(PROC | POLY | COIDX)));
    EXPECT_EQ(o.messages, std::vector<Message>{error(4611)});

    // Not compared: a procedure actual whose procedure is not known (a
    // function returning a procedure pointer), and a dummy with either
    // mark of the intrinsic-module procedures.
    const std::vector<Pair_case> silent = {
        {"function returning a procedure pointer", class_function(0, 0), actual("(call G)", t_node(PROC | PTR)), {},
         0},
        {"any-type dummy", class_function(0, EEATTR_ANY_TYPE_ARG), actual("TF", t_node(PROC)), {}, 0},
        {"any-type pointer dummy", class_function(0, EEATTR_ANY_TYPE_POINTER_ARG), actual("TF", t_node(PROC)), {},
         0},
        {"CLASS bits agree", class_function(0, 0), actual("CF", t_node(PROC)), {}, 0},
    };
    expect_table(silent);
}

// ---------------------------------------------------------------------------
// ALLOCATABLE dummies and coarrays.

TEST_F(AttributeChecks, AllocatableDummies)
{
    Symbol *a = variable("A", DT_INTEGER, ATTR_ALLOCATABLE);
    give_rank(a, 1);
    variable("P", DT_INTEGER, ATTR_POINTER);
    function("AF", DT_REAL, ATTR_ALLOCATABLE);
    function("RF", DT_REAL);
    Symbol *s = derived_type("S");
    component(s, "C", DT_INTEGER, ATTR_ALLOCATABLE);
    variable("X", find_symptr(s));
    Symbol *ca = variable("CA", DT_INTEGER, ATTR_ALLOCATABLE);
    ca->coai = mk_codims(1, 0);
    // The corank is written into the codimension record explicitly, here and for the coarray
    // dummies below. The corank of the actual's node is a separate value, set by coarray_node.
    ca->coai->corank = 1;

    // A corank of 0 attaches no codimension record at all, which is how these cases express a
    // dummy that is not a coarray.
    auto allocatable = [&](int rank, uint8_t in, int corank) {
        Symbol *d = dummy(intent(with(integer("K", rank), ATTR_ALLOCATABLE), in));
        if (corank) {
            d->coai = mk_codims(uint32_t(corank), 0);
            d->coai->corank = uint8_t(corank);
        }
        return d;
    };
    auto coarray_node = [&](int corank, uint32_t flags) {
        Attributes at = integer_node(flags);
        Inode n = actual("CA", at);
        // The corank is not among the words integer_node supplies, so it is written on the node
        // after set_attributes. It may differ from the corank of the symbol CA, as the 0xff case
        // below needs.
        tree_node(n)->corank = uint32_t(corank);
        return n;
    };
    Dummy allocatable_function = with(dummy_procedure("DP", DT_REAL), ATTR_ALLOCATABLE);
    // A coindexed object over a structure constructor: not describable.
    auto coindexed_undescribable = [&]() {
        // The top node has to be a coindexed object for 5224. A bare structure constructor with
        // the same two flags is refused one step earlier, with 3596, as something that is no
        // allocatable object.
        return set_attributes(PT_new(N_COINDEXED, PT_create(N_STRUCTURE_CONSTRUCTOR, 0)), integer_node(ALLOC | COIDX));
    };

    // The ALLOC flag of the node is not enough: a function reference and an array element carry it
    // and still get 3596, while a whole variable, a component or NULL of an allocatable passes.
    // Then come the coindexed rule (5223, 5224), whether both sides are coarrays (5225 to 5227),
    // and last the coranks (5228). So the coindexed component with INTENT(INOUT) stops at 5223,
    // and with INTENT(IN) and a coarray dummy it gets as far as 5226.
    const std::vector<Pair_case> cases = {
        {"whole allocatable array", allocatable(1, 0, 0), actual("A", integer_node(ALLOC, 1)), {}, 0},
        {"NULL(MOLD=a), a allocatable", allocatable(1, 0, 0), actual("(call NULL A)", integer_node(ALLOC | CONST, 1)),
         {}, 0},
        {"NULL(MOLD=p), p a pointer", allocatable(0, 0, 0), actual("(call NULL P)", integer_node(PTR | CONST)),
         {error(3596)}, 15},
        {"function with an ALLOCATABLE result", allocatable(0, 0, 0), actual("(call AF)", integer_node(ALLOC)),
         {error(3596)}, 15},
        {"element of an allocatable array", allocatable(0, 0, 0), actual("(elem A 1)", integer_node(ALLOC)),
         {error(3596)}, 15},
        {"allocatable component", allocatable(0, 0, 0), actual("(% X C)", integer_node(ALLOC)), {}, 0},
        {"not allocatable", allocatable(0, 0, 0), actual("P", integer_node(PTR)), {error(3596)}, 15},
        {"coindexed allocatable component, INTENT(INOUT)", allocatable(0, 3, 0),
         actual("(% (coindex X 2) C)", integer_node(ALLOC | COIDX)), {error(5223)}, 15},
        {"the same, not describable", allocatable(0, 3, 0), undescribable(integer_node(ALLOC | COIDX)),
         {error(3596)}, 15},
        {"coindexed allocatable, not describable", allocatable(0, 3, 0), coindexed_undescribable(), {error(5224)}, 15},
        // INTENT(IN) passes the coindexed check and meets the coarray
        // ones.
        {"coindexed allocatable component, INTENT(IN), coarray dummy", allocatable(0, 1, 1),
         actual("(% (coindex X 2) C)", integer_node(ALLOC | COIDX)), {error(5226)}, 15},
        {"coarray for a non-coarray dummy", allocatable(0, 0, 0), coarray_node(1, ALLOC), {error(5225)}, 15},
        {"non-coarray for a coarray dummy", allocatable(0, 0, 1), actual("(% X C)", integer_node(ALLOC)),
         {error(5226)}, 15},
        {"coindexed, not describable, INTENT(IN), coarray dummy", allocatable(0, 1, 1), coindexed_undescribable(),
         {error(5227)}, 15},
        {"corank 1 for corank 2", allocatable(0, 0, 2), coarray_node(1, ALLOC), {error(5228)}, 15},
        {"corank 1 for corank 1", allocatable(0, 0, 1), coarray_node(1, ALLOC), {}, 0},
        {"function without ALLOCATABLE result for an ALLOCATABLE dummy function", dummy(allocatable_function),
         actual("RF", real_node(PROC)), {error(3597)}, 15},
        {"function with ALLOCATABLE result for it", dummy(allocatable_function), actual("AF", real_node(PROC)), {},
         0},
    };
    expect_table(cases);

    // The dummy's corank, the actual, the actual's corank, in that order.
    run(allocatable(0, 0, 2), coarray_node(1, ALLOC));
    EXPECT_EQ(lines(), std::vector<std::string>{"Error: Argument K (no. 1) of F is an allocatable coarray of corank 2, "
                                                "but the actual argument CA has corank 1"});
    // A corank byte holds a signed value.
    run(allocatable(0, 0, 1), coarray_node(0xff, ALLOC));
    // The byte 0xff read as a signed 8-bit number is -1. That differs from the dummy's corank of
    // 1, so the pair is refused and the message shows the negative number.
    EXPECT_EQ(lines(), std::vector<std::string>{"Error: Argument K (no. 1) of F is an allocatable coarray of corank 1, "
                                                "but the actual argument CA has corank -1"});
}

// ---------------------------------------------------------------------------
// Non-pointer actuals for POINTER dummies; CONTIGUOUS pointers.

TEST_F(AttributeChecks, TargetForPointerDummies)
{
    Symbol *tg = variable("TG", DT_INTEGER, ATTR_TARGET);
    give_rank(tg, 1);
    Symbol *v = variable("V", DT_INTEGER);
    give_rank(v, 1);
    // S has a POINTER component P of type Q, which has the array
    // component C; and the component D, not a pointer, also of type Q.
    Symbol *q = derived_type("Q");
    Symbol *c = component(q, "C", DT_INTEGER);
    give_rank(c, 1);
    Symbol *s = derived_type("S");
    component(s, "P", find_symptr(q), ATTR_POINTER);
    component(s, "D", find_symptr(q));
    variable("SV", find_symptr(s));
    variable("ST", find_symptr(s), ATTR_TARGET);
    variable("PA", DT_INTEGER, ATTR_POINTER);

    // INTENT(IN) is needed for these cases to reach the check at all: a non-pointer actual for a
    // POINTER dummy of another intent, or of none, is already refused at check 14.
    auto in_pointer = [&](int rank) { return dummy(intent(with(integer("K", rank), ATTR_POINTER), 1)); };
    // Neither carries PTR, so the actuals count as non-pointers even where a pointer component
    // lies on the way to them. The case of PA, whose node has PTR, shows that a pointer actual is
    // not questioned here.
    const Attributes array = integer_node(0, 1), scalar = integer_node();
    // A component reference nests to the left: in s%p%c the top node holds C, and s%p lies below
    // it. Neither C nor SV is a target, but the walk down from the top finds the POINTER component
    // P, which is enough. With D in its place nothing is found and the pair is refused. For ST the
    // TARGET attribute of the base variable decides. Parentheses make an expression of TG, so its
    // TARGET attribute no longer counts.
    const std::vector<Pair_case> cases = {
        {"TARGET array", in_pointer(1), actual("TG", array), {extension(4926)}, 0},
        {"element of a TARGET array", in_pointer(0), actual("(elem TG 3)", scalar), {extension(4926)}, 0},
        {"component of a TARGET structure", in_pointer(1), actual("(% (% ST D) C)", array), {extension(4926)}, 0},
        {"s%p%c: through the pointer component", in_pointer(1), actual("(% (% SV P) C)", array),
         {extension(4926)}, 0},
        {"s%p%c(1): the component under its subscripts", in_pointer(0), actual("(% (% SV P) (elem C 1))", scalar),
         {extension(4926)}, 0},
        {"s%d%c: no pointer on the way", in_pointer(1), actual("(% (% SV D) C)", array), {error(3593)}, 16},
        // The component walk starts at the top node only.
        {"s%p%c[2]: under a coindexed object", in_pointer(1),
         actual("(coindex (% (% SV P) C) 2)", integer_node(COIDX, 1)), {error(3593)}, 16},
        {"element of an ordinary array", in_pointer(0), actual("(elem V 1)", scalar), {error(3593)}, 16},
        {"ordinary variable", in_pointer(1), actual("V", array), {error(3593)}, 16},
        {"(x): not a designator", in_pointer(1), actual("(paren TG)", array), {error(3593)}, 16},
        {"not describable, TARGET base", in_pointer(0),
         set_attributes(PT_new2(N_ARELM, build("TG"), PT_create(N_STRUCTURE_CONSTRUCTOR, 0)), scalar),
         {extension(4925)}, 0},
        {"pointer actual", in_pointer(0), actual("PA", integer_node(PTR)), {}, 0},
    };
    expect_table(cases);
    run(in_pointer(1), actual("TG", array));
    EXPECT_EQ(lines(), std::vector<std::string>{
                           "Extension(F2008): Argument K (no. 1) of F is a pointer but actual argument TG has the "
                           "TARGET attribute"});
}

// 4926 goes on at the CONTIGUOUS check, which may still refuse the pair.
TEST_F(AttributeChecks, TargetExtensionGoesOnToContiguity)
{
    Symbol *tg = variable("TG", DT_INTEGER, ATTR_TARGET);
    give_rank(tg, 1);
    // An assumed-shape array may be associated with elements that are not adjacent in memory. Its
    // TARGET attribute satisfies the first check, but the array cannot be taken as contiguous,
    // which is what the second one asks.
    tg->ai->shape_kind = SHAPE_ASSUMED;
    Symbol *d = dummy(intent(with(integer("K", 1), ATTR_POINTER, EEATTR_CONTIGUOUS), 1));
    Outcome o = run(d, actual("TG", integer_node(0, 1)));
    EXPECT_EQ(o.messages, (std::vector<Message>{extension(4926), error(5213)}));
    EXPECT_EQ(o.ended_at, 17);
    // This confirms that the TARGET check answers go_on. If it resumed further down instead, the
    // contiguity check at 17 would be passed over and 5213 would be lost.
    EXPECT_EQ(answer(check_pointer_dummy_target, d, actual("TG", integer_node(0, 1))).answer, Check_answer::go_on);
}

// The rule depends on the dummy: the same pointer P is refused for a CONTIGUOUS dummy and accepted
// for one without the attribute. A pointer actual has to be CONTIGUOUS itself, while a whole
// explicit-shape array is contiguous by its nature and needs no attribute.
TEST_F(AttributeChecks, ContiguousPointerDummies)
{
    Symbol *p = variable("P", DT_INTEGER, ATTR_POINTER);
    give_rank(p, 1);
    Symbol *cp = variable("CP", DT_INTEGER, ATTR_POINTER, EEATTR_CONTIGUOUS);
    give_rank(cp, 1);
    Symbol *tg = variable("TG", DT_INTEGER, ATTR_TARGET);
    semantics_fixture::array_spec(tg, 1, SHAPE_EXPLICIT);
    // Intent 0 serves for the pointer actuals. The TARGET array needs intent 1, since as a
    // non-pointer it would otherwise be refused at check 14 and never reach this one.
    auto contiguous = [&](uint8_t in) {
        return dummy(intent(with(integer("K", 1), ATTR_POINTER, EEATTR_CONTIGUOUS), in));
    };
    const std::vector<Pair_case> cases = {
        {"pointer, not CONTIGUOUS", contiguous(0), actual("P", integer_node(PTR, 1)), {error(5213)}, 17},
        {"the same, not describable", contiguous(0), undescribable(integer_node(PTR, 1)), {error(5214)}, 17},
        {"CONTIGUOUS pointer", contiguous(0), actual("CP", integer_node(PTR, 1)), {}, 0},
        {"whole TARGET array for INTENT(IN)", contiguous(1), actual("TG", integer_node(0, 1)), {extension(4926)}, 0},
        {"a pointer dummy without CONTIGUOUS", dummy(with(integer("K", 1), ATTR_POINTER)),
         actual("P", integer_node(PTR, 1)), {}, 0},
    };
    expect_table(cases);
}

// ---------------------------------------------------------------------------
// Function actuals and character lengths.

TEST_F(AttributeChecks, KindsOfFunctionActuals)
{
    function("PF", DT_REAL, ATTR_POINTER);
    function("AF", DT_REAL, ATTR_ALLOCATABLE);
    function("RF", DT_REAL);
    function("G", DT_REAL, 0, EEATTR_RETURNS_PROC_PTR);
    Dummy normal = dummy_procedure("DP", DT_REAL);
    // Either mark lifts the rule: PF and AF, both refused for the normal dummy function, pass
    // without a message when the dummy carries one.
    auto marked = [&](uint32_t mark) {
        Dummy d = normal;
        d.eeflags |= mark;
        return dummy(d);
    };
    // This is the converse of the earlier cases, where the dummy function had the attribute and
    // the actual lacked it. Here the dummy's result is plain, and a POINTER or ALLOCATABLE result
    // is too much. The PTR flag on the call of G describes the procedure pointer it returns, not a
    // pointer-valued result, so that case is accepted.
    const std::vector<Pair_case> cases = {
        {"pointer-valued function", dummy(normal), actual("PF", real_node(PROC)), {error(4796)}, 18},
        {"ALLOCATABLE function", dummy(normal), actual("AF", real_node(PROC)), {error(4797)}, 18},
        {"normal function", dummy(normal), actual("RF", real_node(PROC)), {}, 0},
        {"function returning a procedure pointer", dummy(normal), actual("(call G)", real_node(PROC | PTR)), {}, 0},
        {"pointer-valued function, C-address mark", marked(EEATTR_ANY_TYPE_ARG), actual("PF", real_node(PROC)), {},
         0},
        {"ALLOCATABLE function, FPTR mark", marked(EEATTR_ANY_TYPE_POINTER_ARG), actual("AF", real_node(PROC)), {},
         0},
    };
    expect_table(cases);
    run(dummy(normal), actual("PF", real_node(PROC)));
    EXPECT_EQ(lines(), std::vector<std::string>{"Error: Argument DP (no. 1) of F is a normal function but the actual "
                                                "argument PF is a pointer-valued function"});

    // The twins without the actual's text, asked of the check with the
    // text taken away (a procedure actual is a name or component, which
    // messages can always show).
    Argument_pair pair;
    pair.position = 2;
    pair.dummy = dummy(normal);
    pair.actual = actual("PF", real_node(PROC));
    pair.function_name = S("F");
    classify_argument_pair(&pair);
    set_argument_lengths(&pair);
    // Classification fills in the text, so it has to be cleared afterwards, and again after the
    // second classification below. With a text present the check would give 4796 and 4797.
    pair.actual_text = 0;
    recorded().clear();
    EXPECT_EQ(check_function_actual_kinds(pair).answer, Check_answer::reject);
    pair.actual = actual("AF", real_node(PROC));
    classify_argument_pair(&pair);
    pair.actual_text = 0;
    EXPECT_EQ(check_function_actual_kinds(pair).answer, Check_answer::reject);
    // The record was cleared once, before the first of the two calls, so it holds the message of
    // both, in order.
    EXPECT_EQ(semantics_fixture::numbers(), (std::vector<int>{4798, 4799}));
}

struct Length_case {
    const char *what;
    Dummy dummy;
    int32_t dummy_len;  // the LEN field; SEVEN: a constant expression of 7, VARIABLE: a variable one
    int32_t actual_len;
    // PROC here makes the actual the function CF; without it the actual is the variable C with
    // these flags on its node.
    uint32_t actual_flags;
    int message;        // 0 none
    uint8_t pkind = PK_DUMMY;  // of a dummy procedure
};

// These are placeholders in the table, not lengths. The expression nodes exist only inside the
// test, so the loop replaces the two values by the words of those nodes. They must stay different
// from every LEN_ value a case uses.
constexpr int32_t SEVEN = INT32_MIN, VARIABLE = INT32_MAX;

// A shorter actual is refused earlier, with the type checks (scalars) or
// the size checks (arrays), so the tables here give longer ones.
TEST_F(AttributeChecks, CharacterLengths)
{
    Symbol *cf = function("CF", DT_CHARACTER);
    cf->cdtype = CD_CHARACTER;
    // One variable serves both the POINTER and the ALLOCATABLE cases; the flags on the node, PTR
    // or ALLOC, say which kind of actual a case means.
    variable("C", DT_CHARACTER, ATTR_POINTER | ATTR_ALLOCATABLE);
    Inode seven = semantics_fixture::evaluated(build("(+ 3 4)"));
    variable("N", DT_INTEGER);
    Inode variable_length = semantics_fixture::evaluated(build("(+ N 4)"));

    Dummy cfun = dummy_procedure("DP", DT_CHARACTER);
    cfun.cdtype = CD_CHARACTER;
    Dummy assumed_shape = character("K", 1);
    Dummy pointer = with(character("K"), ATTR_POINTER);
    Dummy allocatable = with(character("K"), ATTR_ALLOCATABLE);
    const int32_t A = int32_t(LEN_ASSUMED), D = int32_t(LEN_DEFERRED), X = int32_t(LEN_NONE);
    // For a function, a constant length expression of the dummy is worked out: 9 against 3+4 gives
    // 4967, and 7 passes. For a variable the expression is not worked out, so even 9 against it is
    // silent. LEN_NONE on an actual stands for a variable length, which is refused for a fixed or
    // an assumed length (4968, 4970). The opposite mismatch, a fixed length for a variable one, is
    // refused only when the dummy comes from an interface (4969). Functions of assumed or deferred
    // length are not compared.
    const std::vector<Length_case> cases = {
        {"CHARACTER(9) function for CHARACTER(7)", cfun, 7, 9, PROC, 4967},
        {"CHARACTER(7) function for CHARACTER(7)", cfun, 7, 7, PROC, 0},
        {"CHARACTER(9) function for a constant expression of 7", cfun, SEVEN, 9, PROC, 4967},
        {"CHARACTER(7) function for a constant expression of 7", cfun, SEVEN, 7, PROC, 0},
        {"variable-length function for CHARACTER(7)", cfun, 7, X, PROC, 4968},
        {"CHARACTER(5) function for a variable-length dummy procedure", cfun, VARIABLE, 5, PROC, 0},
        {"CHARACTER(5) function for a variable-length interface function", cfun, VARIABLE, 5, PROC, 4969,
         PK_INTERFACE},
        {"variable-length function for CHARACTER(*)", cfun, A, X, PROC, 4970},
        {"CHARACTER(5) function for CHARACTER(*)", cfun, A, 5, PROC, 0},
        {"assumed-length function for CHARACTER(7)", cfun, 7, A, PROC, 0},
        {"deferred-length function for CHARACTER(7)", cfun, 7, D, PROC, 0},
        {"variable-length function for a variable-length dummy", cfun, VARIABLE, X, PROC, 0},
        {"assumed shape, 5 for 7", assumed_shape, 7, 5, 0, 4263},
        {"assumed shape, a constant expression is not compared", assumed_shape, SEVEN, 5, 0, 0},
        {"assumed shape, 7 for 7", assumed_shape, 7, 7, 0, 0},
        {"POINTER, 9 for 7", pointer, 7, 9, PTR, 3598},
        {"ALLOCATABLE, 9 for 7", allocatable, 7, 9, ALLOC, 3598},
        {"POINTER, 7 for 7", pointer, 7, 7, PTR, 0},
        {"POINTER, a constant expression is not compared", pointer, SEVEN, 9, PTR, 0},
        {"POINTER CHARACTER(*), 5", pointer, A, 5, PTR, 0},
    };
    for (const Length_case &c : cases) {
        Symbol *d = dummy(c.dummy);
        if (d->sclass == S_PROCEDURE) d->pkind = c.pkind;
        // Only the array dummy has shape information to change. It has to be assumed-shape for
        // 4263, the message that is tied to that kind of dummy.
        if (d->ai != nullptr) d->ai->shape_kind = SHAPE_ASSUMED;
        // The LEN field holds either a length or a word that refers to an expression node, and
        // expression_word makes the second from the first evaluated node or the variable one.
        d->len = c.dummy_len == SEVEN      ? int32_t(expression_word(seven))
                 : c.dummy_len == VARIABLE ? int32_t(expression_word(variable_length))
                                           : c.dummy_len;
        // The actual gets rank 1 when the dummy is an array, so that a difference in rank does not
        // get mixed up with the lengths under test.
        Inode a = (c.actual_flags & PROC) ? actual("CF", character_node(c.actual_len, PROC))
                                          : actual("C", character_node(c.actual_len, c.actual_flags,
                                                                       c.dummy.rank > 0 ? 1 : 0));
        Outcome o = run(d, a);
        std::vector<Message> want;
        if (c.message) want.push_back(error(c.message));
        EXPECT_EQ(o.messages, want) << c.what;
        if (c.message) EXPECT_EQ(o.ended_at, 19) << c.what;
        else EXPECT_TRUE(o.ended_at == 0 || o.ended_at > LAST_ROW) << c.what;
    }

    // 4967 and 4263: the actual's length first, then the dummy's.
    Symbol *d = dummy(cfun);
    d->pkind = PK_DUMMY;
    d->len = 7;
    run(d, actual("CF", character_node(9, PROC)));
    EXPECT_EQ(lines(), std::vector<std::string>{
                           "Error: Wrong character length function (9 instead of 7) for argument DP (no. 1) of F"});
    d = dummy(assumed_shape);
    // The table used SHAPE_ASSUMED; this pair shows that the other assumed-shape kind is held to
    // the same rule.
    d->ai->shape_kind = SHAPE_ASSUMED_VARIABLE;
    d->len = 7;
    run(d, actual("C", character_node(5, 0, 1)));
    EXPECT_EQ(lines(), std::vector<std::string>{
                           "Error: Wrong character length (5 instead of 7) for assumed-shape array argument K number 1 "
                           "of F"});
}

// A deferred-length mismatch reports and goes on at the length type
// parameter check: the known-null and NULL checks after it are not made.
TEST_F(AttributeChecks, DeferredLengthGoesOnAtLengthTypeParameters)
{
    variable("C", DT_CHARACTER, ATTR_ALLOCATABLE);
    variable("PC", DT_CHARACTER, ATTR_POINTER);
    variable("TC", DT_CHARACTER, ATTR_TARGET);
    Dummy deferred_allocatable = with(character("K"), ATTR_ALLOCATABLE);
    Dummy deferred_pointer = with(character("K"), ATTR_POINTER);
    // A Dummy description is not given a length here, so the length is written on the symbol after
    // it has been added. It takes a number or one of the LEN_ values.
    auto with_len = [&](Dummy dd, int32_t len) {
        Symbol *s = dummy(dd);
        s->len = len;
        return s;
    };
    const int32_t A = int32_t(LEN_ASSUMED), D = int32_t(LEN_DEFERRED), X = int32_t(LEN_NONE);
    struct Deferred_case {
        const char *what;
        Symbol *dummy;
        Inode actual;
        int message;  // 0: the group does not apply
    };
    // The first cases have a deferred dummy and an actual of fixed, assumed or variable length
    // (4562, 4563, 4564); the last three turn this round, with a deferred actual (4565, 4566,
    // 4567). Deferred on both sides agrees. The rule also needs both sides to be pointers or both
    // allocatable, so TC, of length 10 but no pointer, gives nothing for the deferred POINTER
    // dummy.
    const std::vector<Deferred_case> cases = {
        {"CHARACTER(10) allocatable for CHARACTER(:), ALLOCATABLE", with_len(deferred_allocatable, D),
         actual("C", character_node(10, ALLOC)), 4562},
        {"assumed length for it", with_len(deferred_allocatable, D), actual("C", character_node(A, ALLOC)), 4563},
        {"variable length for it", with_len(deferred_allocatable, D), actual("C", character_node(X, ALLOC)), 4564},
        {"deferred for it", with_len(deferred_allocatable, D), actual("C", character_node(D, ALLOC)), 0},
        {"CHARACTER(10) pointer for CHARACTER(:), POINTER", with_len(deferred_pointer, D),
         actual("PC", character_node(10, PTR)), 4562},
        {"non-pointer TARGET for CHARACTER(:), POINTER", with_len(deferred_pointer, D),
         actual("TC", character_node(10)), 0},
        {"deferred pointer for CHARACTER(5), POINTER", with_len(deferred_pointer, 5),
         actual("PC", character_node(D, PTR)), 4565},
        {"deferred pointer for CHARACTER(*), POINTER", with_len(deferred_pointer, A),
         actual("PC", character_node(D, PTR)), 4566},
        {"deferred pointer for a variable-length POINTER", with_len(deferred_pointer, X),
         actual("PC", character_node(D, PTR)), 4567},
    };
    for (const Deferred_case &c : cases) {
        // The check is asked directly because not every pair would reach it in the sequence: TC
        // for a POINTER dummy without INTENT is already refused at check 14.
        Check_outcome o = answer(check_deferred_length, c.dummy, c.actual);
        std::vector<int> want;
        if (c.message) want.push_back(c.message);
        EXPECT_EQ(semantics_fixture::numbers(), want) << c.what;
        if (c.message) {
            EXPECT_EQ(o.answer, Check_answer::resume) << c.what;
            // Resuming at 29 jumps over the rest of the checks up to LAST_ROW, which is why such a
            // pair gets no further message from this family.
            EXPECT_EQ(o.resume_at, 29) << c.what;
            EXPECT_EQ(recorded()[0].msg_class, MC_ERROR) << c.what;
        } else {
            EXPECT_EQ(o.answer, Check_answer::go_on) << c.what;
        }
    }

    run(with_len(deferred_allocatable, D), actual("C", character_node(10, ALLOC)));
    EXPECT_EQ(lines(), std::vector<std::string>{
                           "Error: Argument K (no. 1) of F has deferred length but actual argument C has length 10"});
    run(with_len(deferred_pointer, 5), actual("PC", character_node(D, PTR)));
    EXPECT_EQ(lines(), std::vector<std::string>{
                           "Error: Argument K (no. 1) of F has length 5 but actual argument PC has deferred length"});
    // An actual messages cannot show is named by the empty text.
    run(with_len(deferred_pointer, 5), undescribable(character_node(D, PTR)));
    EXPECT_EQ(lines(), std::vector<std::string>{
                           "Error: Argument K (no. 1) of F has length 5 but actual argument  has deferred length"});

    // Through the frame: NULL(pc) of length 10 for a CHARACTER(:) dummy
    // that is neither POINTER nor ALLOCATABLE and is OPTIONAL.  The
    // disassociated-pointer extension and 3599 would both apply; after
    // 4562 neither is given, and the pair is not rejected by any check
    // here.
    Symbol *plain = with_len(optional(character("K")), D);
    Outcome o = run(plain, actual("(call NULL PC)", character_node(10, PTR | CONST)));
    EXPECT_EQ(o.messages, std::vector<Message>{error(4562)});
    EXPECT_TRUE(o.ended_at == 0 || o.ended_at > LAST_ROW);
    // The same NULL(pc) for a CHARACTER(10) OPTIONAL dummy: the extension.
    o = run(with_len(optional(character("K")), 10), actual("(call NULL PC)", character_node(10, PTR | CONST)));
    // Only the dummy's length has changed, from deferred to 10. The actual's length is 10 too, so
    // the deferred-length check stays silent and the pair reaches the check for known-null
    // actuals.
    EXPECT_EQ(o.messages, std::vector<Message>{extension(4916)});
}

// ---------------------------------------------------------------------------
// Known-null actuals for OPTIONAL dummies; NULL() for plain dummies.

TEST_F(AttributeChecks, DisassociatedAndNullActuals)
{
    variable("P", DT_INTEGER, ATTR_POINTER);
    variable("A", DT_INTEGER, ATTR_ALLOCATABLE);
    Symbol *s = derived_type("S");
    component(s, "C", DT_INTEGER, ATTR_POINTER);
    variable("X", find_symptr(s));
    Symbol *qp = entity("QP", S_PROCEDURE, DT_REAL, CD_REAL4);
    qp->eeflags |= EEATTR_PROC_POINTER;

    Dummy plain = integer("K");
    Dummy procedure_dummy = dummy_procedure("DP", DT_REAL);
    // A pointer or allocatable node that is also constant is how a case expresses an actual known
    // to be null. P with PTR alone, in the last row, is therefore not reported.
    const Attributes null_pointer = integer_node(PTR | CONST), null_allocatable = integer_node(ALLOC | CONST);
    auto component_of_constant = [&]() {
        Inode n = actual("(% X C)", integer_node(PTR));
        // The CONST flag goes on the base X and not on the component reference, so the actual
        // itself looks like an ordinary pointer. The check has to look at the object below it to
        // find that the value is known.
        tree_node(expr_builder::daughter(n, 0))->flags |= CONST;
        return n;
    };
    // OPTIONAL turns a refusal into an extension: NULL(p) for a plain dummy is rejected at 22 with
    // 3599, and for an OPTIONAL one gives 4916 and continues. POINTER, ALLOCATABLE and procedure
    // pointer dummies take their null without a message. The structure constructors show that the
    // extension goes by the flags of the node and not by a call of NULL.
    const std::vector<Pair_case> cases = {
        {"NULL(p) for an OPTIONAL dummy", dummy(optional(plain)), actual("(call NULL P)", null_pointer),
         {extension(4916)}, 0},
        {"NULL(a) for an OPTIONAL dummy", dummy(optional(plain)), actual("(call NULL A)", null_allocatable),
         {extension(4918)}, 0},
        {"NULL(p), not describable", dummy(optional(plain)), undescribable(null_pointer), {extension(4917)}, 0},
        {"NULL(a), not describable", dummy(optional(plain)), undescribable(null_allocatable), {extension(4919)}, 0},
        {"x%c of a constant x for an OPTIONAL dummy", dummy(optional(plain)), component_of_constant(),
         {extension(4916)}, 0},
        {"NULL(qp) for an OPTIONAL dummy procedure", dummy(optional(procedure_dummy)),
         actual("(call NULL QP)", real_node(PROC | PTR | CONST)), {extension(4916)}, 0},
        {"NULL(p) for a dummy not OPTIONAL", dummy(plain), actual("(call NULL P)", null_pointer), {error(3599)}, 22},
        {"NULL(p) for a POINTER dummy", dummy(with(plain, ATTR_POINTER)), actual("(call NULL P)", null_pointer), {},
         0},
        {"NULL(a) for an ALLOCATABLE dummy", dummy(with(plain, ATTR_ALLOCATABLE)),
         actual("(call NULL A)", null_allocatable), {}, 0},
        {"NULL(qp) for a procedure pointer dummy", dummy(with(procedure_dummy, 0, EEATTR_PROC_POINTER)),
         actual("(call NULL QP)", real_node(PROC | PTR | CONST)), {}, 0},
        {"a pointer not known to be null", dummy(optional(plain)), actual("P", integer_node(PTR)), {}, 0},
    };
    expect_table(cases);

    run(dummy(optional(plain)), actual("(call NULL P)", null_pointer));
    EXPECT_EQ(lines(), std::vector<std::string>{
                           "Extension(F2008): Disassociated pointer NULL(P) passed to optional argument K (no. 1) of F"});
    run(dummy(plain), actual("(call NULL P)", null_pointer));
    EXPECT_EQ(lines(), std::vector<std::string>{"Error: Intrinsic NULL(...) passed to argument K (no. 1) of F"});

    // The extension goes on at the length type parameter check; an
    // OPTIONAL dummy of another class is not concerned.
    Check_outcome o = answer(check_disassociated_for_optional, dummy(optional(plain)),
                             actual("(call NULL P)", null_pointer));
    EXPECT_EQ(o.answer, Check_answer::resume);
    // The jump to 29 also passes over check 22, so an OPTIONAL dummy is not first given the
    // extension and then refused with 3599 for the same NULL.
    EXPECT_EQ(o.resume_at, 29);
    Dummy other = optional(plain);
    // The description keeps its OPTIONAL mark and changes only its class, so the silence of the
    // check can come from nothing but the class.
    other.sclass = S_NAMELIST;
    EXPECT_EQ(answer(check_disassociated_for_optional, dummy(other), actual("(call NULL P)", null_pointer)).answer,
              Check_answer::go_on);
    // Since answer clears the record when it starts, this speaks of the last pair alone and not of
    // the extension given just before.
    EXPECT_TRUE(recorded().empty());
}

} // namespace
