// The checks of LBOUND, UBOUND, SHAPE, SIZE, LCOBOUND, UCOBOUND, LEN and
// STORAGE_SIZE in specification, constant and ordinary expressions: arrays
// and coarrays whose declarators are not evaluated yet, pointer and
// allocatable arrays that are local to the unit or reach it from outside,
// and lengths that are not known, deferred or refer to themselves.  The
// enquired object is set into entry 0 of the matched arguments as the
// matcher leaves it.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/node_types.h"
#include "core/parse_tree.h"
#include "core/type_spec.h"
#include "death_test.h"
#include "expr/expr.h"
#include "intrinsics/arg_checks.h"
#include "symbol_fixtures.h"

namespace {

using symbol_fixtures::recorded;
using symbol_fixtures::sym;

// The checks hand the intrinsic's name on as an address, and the expected insertions are compared
// as words. Each name is therefore defined once and used both for the call and for the
// expectation; a second "SIZE" literal might have another address and fail the comparison.
const char *const SIZE_NAME = "SIZE";
const char *const LEN_NAME = "LEN";
const char *const STORAGE_SIZE_NAME = "STORAGE_SIZE";
const char *const LCOBOUND_NAME = "LCOBOUND";

// What one check reported: catalogue number (3000 for a text), class and
// insertions, and the line as written.
struct Expected {
    // The number also steers the comparison: expect_messages looks at the insertions only when it
    // is not 3000.
    int number;
    int msg_class;
    // Insertions as raw words, in the order the message takes them: a name address, a symbol
    // address or a string-table word. Equality is equality of the words, not of the text behind
    // them.
    std::vector<uint64_t> args;
};

// Used for C strings and for symbols alike, so an expectation built with it demands the very same
// object and not merely an equal one.
uint64_t ptr(const void *p) { return uint64_t(reinterpret_cast<uintptr_t>(p)); }
// For insertions that are string-table words. The comparison works because the description built
// by the check and the same text entered here must give the same word.
uint64_t text(const char *t) { return uint64_t(mkstring(t)); }

// Fixture that puts each test inside SUB of module M, so that a symbol made in unit is local and
// one made in host is host-associated. The static helpers build symbols and designator nodes by
// hand, enquire_about places the node where the checks read it, and expect_messages compares what
// was recorded with the expectation.
class Enquiry_checks : public symbol_fixtures::Symbols {
protected:
    Scope *host = nullptr;  // the module holding SUB
    Scope *unit = nullptr;  // SUB, the current scope
    Symbol *unit_symbol = nullptr;

    void SetUp() override
    {
        Symbols::SetUp();
        // Opened once for the whole process and shared by the tests, hence static. If it cannot be
        // opened, message_stream is left as it was and the messages are merely printed; the tests
        // read recorded() instead.
        static FILE *quiet = std::fopen("/dev/null", "w");
        if (quiet) message_stream = quiet;
        host = symbol_fixtures::module_scope("M");
        unit = symbol_fixtures::unit_scope(host, "SUB", PK_MODULE, DT_SUBROUTINE);
        unit_symbol = unit->own_symbol;
        current_scope = unit;
        // The argument slots are globals that outlive a test, so all of them are emptied here; a
        // leftover second argument could otherwise reach a check.
        for (int32_t k = 0; k < matched_argument_slots; ++k) arg[k] = arg_present[k] = 0;
    }
    void TearDown() override
    {
        // The stream is put back before the base class tears down, so that nothing after this test
        // writes to the quiet file.
        message_stream = stderr;
        Symbols::TearDown();
    }

    static void enquire_about(Inode object)
    {
        // Only entry 0 is replaced. The other entries keep the zeros from SetUp, and a later call
        // in the same test simply overwrites the object enquired about.
        arg[0] = int32_t(object);
        arg_present[0] = 1;
    }

    // A variable of the scope with the attribute bits.
    static Symbol *variable(const std::string &name, Scope *scope, uint32_t flags = 0)
    {
        Symbol *s = sym(name, S_VARIABLE, scope);
        // The bits are added to those sym has set, not stored over them.
        s->flags |= flags;
        return s;
    }
    // An array-information record of rank 1, evaluated unless told.
    static Symbol *with_array(Symbol *s, uint8_t shape_kind, bool evaluated = true)
    {
        s->ai = mk_ai(1);
        s->ai->rank = 1;
        s->ai->shape_kind = shape_kind;
        // Leaving AI_EVALUATED out is how a test stands for an array whose declarator has not been
        // processed yet. The tests of pointer and allocatable arrays need the bit set, or the
        // check would stop at the earlier error 3945 or 3946.
        if (evaluated) s->ai->flags |= AI_EVALUATED;
        return s;
    }
    static Symbol *with_coarray(Symbol *s, uint8_t coshape_kind)
    {
        s->coai = mk_codims(1, 0);
        s->coai->corank = 1;
        // Unlike with_array there is no separate evaluated bit: COSHAPE_UNEVALUATED as the kind
        // itself says that the codimensions are still pending.
        s->coai->coshape_kind = coshape_kind;
        return s;
    }
    // A name leaf of the symbol, with the node flags and (for CHARACTER)
    // its length word.
    static Inode name(Symbol *s, uint32_t flags = 0, int32_t length = 0)
    {
        Inode n = PT_leaf(N_NAME, int64_t(find_symptr(s)));
        Tree_node *p = tree_node(n);
        p->flags = flags;
        p->length = uint32_t(length);
        // A nonzero length makes the leaf CHARACTER. The special words LEN_ASSUMED and
        // LEN_DEFERRED pass through the same parameter, cast to int32_t by the callers and back to
        // unsigned here. With length 0 the type is left alone, which suits the array and coarray
        // tests.
        if (length != 0) {
            p->type = DT_CHARACTER;
            p->cdtype = CD_CHARACTER;
        }
        return n;
    }
    static Inode component(Inode base, Symbol *c, uint32_t flags = 0, int32_t length = 0)
    {
        // The base is the first operand, so a check can descend from the component to the name the
        // whole designator starts from; that name decides whether the object is local, a dummy or
        // OPTIONAL.
        Inode n = PT_new2(N_COMPONENT, base, PT_leaf(N_COMPONENT_NAME, int64_t(find_symptr(c))));
        tree_node(n)->flags = flags;
        tree_node(n)->length = uint32_t(length);
        return n;
    }
    // An element of the array with a subscript no message can show.
    static Inode element_not_shown(Inode array, int32_t length)
    {
        // The empty literal as subscript keeps the designator from being described in a message.
        // This drives the checks to their variants without a description, such as 4596 in place of
        // 4597.
        Inode subscript = PT_create(N_CHARACTER_LITERAL, 0);
        Inode n = PT_new2(N_ARELM, array, subscript);
        // The length is set on the element itself; callers give the array name below it no length,
        // so the enquiry has to take it from the outer node.
        tree_node(n)->length = uint32_t(length);
        return n;
    }

    static std::string describe(const std::vector<symbol_fixtures::Recorded> &r)
    {
        std::string s;
        for (const auto &m : r) s += std::to_string(m.number) + "/" + std::to_string(m.msg_class) + " " + m.line + "; ";
        return s;
    }
    static void expect_messages(const std::vector<Expected> &want)
    {
        const auto &got = recorded();
        // The size must agree before the loop indexes both vectors. A failing ASSERT leaves only
        // this helper, not the calling test, so the remaining cases of a table still run.
        ASSERT_EQ(got.size(), want.size()) << describe(got);
        for (size_t k = 0; k < want.size(); ++k) {
            EXPECT_EQ(got[k].number, want[k].number) << describe(got);
            EXPECT_EQ(got[k].msg_class, want[k].msg_class) << describe(got);
            // A 3000 message is free text, so its insertions are not compared here;
            // DeferredLengthNullActuals searches the recorded line for its wording instead.
            if (want[k].number != 3000) {
                EXPECT_EQ(got[k].args, want[k].args) << describe(got);
            }
        }
    }
};

// ---------------------------------------------------------------------------
// LBOUND, UBOUND, SHAPE and SIZE.

TEST_F(Enquiry_checks, ArrayUsedBeforeItsDeclaratorInEveryMode)
{
    Symbol *a = with_array(variable("A", unit), SHAPE_EXPLICIT, false);
    Symbol *x = variable("X", unit);
    // A component belongs to no scope, hence the null scope; it is reached through a designator
    // based on X.
    Symbol *c = with_array(sym("C", S_COMPONENT, nullptr), SHAPE_EXPLICIT, false);
    // The error for a pending declarator does not depend on the kind of expression: even an
    // ordinary one, which accepts local pointers and allocatables, is refused here.
    for (int mode : {EXPR_ORDINARY, EXPR_SPECIFICATION, EXPR_CONSTANT, EXPR_COMPONENT_SPEC}) {
        SCOPED_TRACE(mode);
        recorded().clear();
        enquire_about(name(a));
        EXPECT_EQ(check_bounds_enquiry(SIZE_NAME, mode, unit_symbol), 0);
        // A plain name is inserted into 3945, whereas the component form below gives 3946, which
        // carries the intrinsic alone.
        expect_messages({{3945, MC_ERROR, {ptr(SIZE_NAME), uint64_t(a->name)}}});
        recorded().clear();
        enquire_about(component(name(x), c));
        EXPECT_EQ(check_bounds_enquiry(SIZE_NAME, mode, unit_symbol), 0);
        expect_messages({{3946, MC_ERROR, {ptr(SIZE_NAME)}}});
    }
}

// One row of the table: the designator, the mode it is checked in, and the result with its
// messages. A result of 1 goes with an empty list, 0 with one error.
struct Bounds_case {
    const char *what;
    Inode array;
    int mode;
    int32_t result;
    std::vector<Expected> messages;
};

TEST_F(Enquiry_checks, PointerAndAllocatableArraysByModeAndLocality)
{
    const uint32_t pointer = NODE_FLAG_POINTER;
    Symbol *local_alloc = with_array(variable("A", unit, ATTR_ALLOCATABLE), SHAPE_DEFERRED);
    Symbol *dummy_alloc = with_array(variable("B", unit, ATTR_ALLOCATABLE | ATTR_DUMMY), SHAPE_DEFERRED);
    Symbol *local_ptr = with_array(variable("P", unit, ATTR_POINTER), SHAPE_DEFERRED);
    Symbol *host_ptr = with_array(variable("Q", host, ATTR_POINTER), SHAPE_DEFERRED);
    Symbol *common_ptr = with_array(variable("R", unit, ATTR_POINTER), SHAPE_DEFERRED);
    // Pointing target at a COMMON block symbol is what makes R reachable from outside the unit. R
    // is otherwise built exactly like P, which is refused in a constant expression while R is
    // accepted.
    common_ptr->target = sym("BLK", S_COMMON, unit);
    Symbol *block_data_ptr = with_array(variable("R2", unit, ATTR_POINTER), SHAPE_DEFERRED);
    // The other mark of a COMMON variable, carried by pkind with no target set.
    block_data_ptr->pkind = PK_BLOCK_DATA_COMMON_VARIABLE;
    Symbol *explicit_local = with_array(variable("E", unit), SHAPE_EXPLICIT);
    Symbol *assumed_dummy = with_array(variable("F", unit, ATTR_DUMMY), SHAPE_ASSUMED);
    Symbol *x_local = variable("X", unit);
    Symbol *y_dummy = variable("Y", unit, ATTR_DUMMY);
    Symbol *alloc_comp = with_array(sym("C", S_COMPONENT, nullptr), SHAPE_DEFERRED);
    // The symbol is only allocatable. The row "pointer component of a local" sets the pointer flag
    // on the node instead and expects 3948, not 3950, so the node's pointer flag is decisive over
    // the symbol's attribute.
    alloc_comp->flags |= ATTR_ALLOCATABLE;
    // A pointer result with no name at its base.
    Inode nameless = PT_new(N_FUNCTION_REFERENCE, PT_leaf(N_PROCEDURE_NAME, int64_t(find_symptr(unit_symbol))));
    // With no name to show that the target comes from outside, the pointer result is treated like
    // a local one and refused with 3947.
    tree_node(nameless)->flags = pointer;

    const uint64_t size = ptr(SIZE_NAME);
    // The rows pair mode with ownership. For a local allocatable, specification and component
    // specification give 3949, constant gives 3950, and ordinary is accepted; for a local pointer
    // the numbers are 3947 and 3948, without the object's name. Dummies, host objects and COMMON
    // variables are accepted in the restricted modes tried.
    const Bounds_case cases[] = {
        {"local allocatable, specification", name(local_alloc), EXPR_SPECIFICATION, 0,
         {{3949, MC_ERROR, {size, uint64_t(local_alloc->name)}}}},
        {"local allocatable, component specification", name(local_alloc), EXPR_COMPONENT_SPEC, 0,
         {{3949, MC_ERROR, {size, uint64_t(local_alloc->name)}}}},
        {"local allocatable, constant", name(local_alloc), EXPR_CONSTANT, 0,
         {{3950, MC_ERROR, {size, uint64_t(local_alloc->name)}}}},
        {"local allocatable, ordinary", name(local_alloc), EXPR_ORDINARY, 1, {}},
        {"allocatable dummy, specification", name(dummy_alloc), EXPR_SPECIFICATION, 1, {}},
        {"allocatable dummy, constant", name(dummy_alloc), EXPR_CONSTANT, 1, {}},
        {"local pointer, constant", name(local_ptr, pointer), EXPR_CONSTANT, 0, {{3948, MC_ERROR, {size}}}},
        {"local pointer, specification", name(local_ptr, pointer), EXPR_SPECIFICATION, 0,
         {{3947, MC_ERROR, {size}}}},
        {"local pointer, component specification", name(local_ptr, pointer), EXPR_COMPONENT_SPEC, 0,
         {{3947, MC_ERROR, {size}}}},
        {"local pointer, ordinary", name(local_ptr, pointer), EXPR_ORDINARY, 1, {}},
        {"host-associated pointer", name(host_ptr, pointer), EXPR_SPECIFICATION, 1, {}},
        {"pointer in COMMON", name(common_ptr, pointer), EXPR_CONSTANT, 1, {}},
        {"BLOCK DATA COMMON pointer", name(block_data_ptr, pointer), EXPR_CONSTANT, 1, {}},
        {"explicit-shape local", name(explicit_local), EXPR_CONSTANT, 1, {}},
        {"assumed-shape dummy", name(assumed_dummy), EXPR_SPECIFICATION, 1, {}},
        // An allocatable component is judged by the object it belongs to.
        {"allocatable component of a local", component(name(x_local), alloc_comp), EXPR_SPECIFICATION, 0,
         {{3949, MC_ERROR, {size, uint64_t(x_local->name)}}}},
        {"allocatable component of a dummy", component(name(y_dummy), alloc_comp), EXPR_CONSTANT, 1, {}},
        {"pointer component of a local", component(name(x_local), alloc_comp, pointer), EXPR_CONSTANT, 0,
         {{3948, MC_ERROR, {size}}}},
        {"pointer result without a name", nameless, EXPR_SPECIFICATION, 0, {{3947, MC_ERROR, {size}}}},
        {"the unit itself as a pointer", name(unit_symbol, pointer), EXPR_SPECIFICATION, 0,
         {{3947, MC_ERROR, {size}}}},
    };
    for (const Bounds_case &c : cases) {
        SCOPED_TRACE(c.what);
        // Records pile up across calls, so each case starts from an empty list; otherwise the size
        // comparison would count the messages of earlier rows.
        recorded().clear();
        enquire_about(c.array);
        EXPECT_EQ(check_bounds_enquiry(SIZE_NAME, c.mode, unit_symbol), c.result);
        expect_messages(c.messages);
    }
}

// ---------------------------------------------------------------------------
// LCOBOUND and UCOBOUND.

struct Cobounds_case {
    const char *what;
    // The symbol is both passed to the check directly and wrapped in a name leaf as argument 0,
    // since the check takes the two separately.
    Symbol *coarray;
    int mode;
    int32_t result;
    std::vector<Expected> messages;
};

TEST_F(Enquiry_checks, CoboundsByDeclaratorModeAndOwner)
{
    Symbol *early = with_coarray(variable("EARLY", unit), COSHAPE_UNEVALUATED);
    Symbol *dummy = with_coarray(variable("X", unit, ATTR_ALLOCATABLE | ATTR_DUMMY), COSHAPE_DEFERRED);
    Symbol *local = with_coarray(variable("L", unit, ATTR_ALLOCATABLE), COSHAPE_DEFERRED);
    Symbol *host_owned = with_coarray(variable("H", host, ATTR_ALLOCATABLE), COSHAPE_DEFERRED);
    Symbol *fixed = with_coarray(variable("K", unit), COSHAPE_EXPLICIT);
    const uint64_t lco = ptr(LCOBOUND_NAME);
    // The rule differs from SIZE's in one place: an allocatable dummy is refused in a constant
    // expression with 3950, where SIZE accepts it. Message 5164 takes the symbol itself, while
    // 3949 and 3950 take the symbol's name word.
    const Cobounds_case cases[] = {
        {"before its declarator", early, EXPR_ORDINARY, 0, {{5164, MC_ERROR, {lco, ptr(early)}}}},
        {"before its declarator, specification", early, EXPR_SPECIFICATION, 0,
         {{5164, MC_ERROR, {lco, ptr(early)}}}},
        {"allocatable dummy, specification", dummy, EXPR_SPECIFICATION, 1, {}},
        {"allocatable dummy, constant", dummy, EXPR_CONSTANT, 0, {{3950, MC_ERROR, {lco, uint64_t(dummy->name)}}}},
        {"allocatable local, specification", local, EXPR_SPECIFICATION, 0,
         {{3949, MC_ERROR, {lco, uint64_t(local->name)}}}},
        {"allocatable local, component specification", local, EXPR_COMPONENT_SPEC, 0,
         {{3949, MC_ERROR, {lco, uint64_t(local->name)}}}},
        {"allocatable local, ordinary", local, EXPR_ORDINARY, 1, {}},
        {"allocatable of the host, specification", host_owned, EXPR_SPECIFICATION, 1, {}},
        {"explicit coshape, constant", fixed, EXPR_CONSTANT, 1, {}},
    };
    for (const Cobounds_case &c : cases) {
        SCOPED_TRACE(c.what);
        recorded().clear();
        enquire_about(name(c.coarray));
        EXPECT_EQ(check_cobounds_enquiry(c.coarray, LCOBOUND_NAME, c.mode), c.result);
        expect_messages(c.messages);
    }
}

TEST_F(Enquiry_checks, AnUnevaluatedCoarrayIsNamedByANameLeaf)
{
    Symbol *early = with_coarray(variable("EARLY", unit), COSHAPE_UNEVALUATED);
    Symbol *c = sym("C", S_COMPONENT, nullptr);
    // The symbol passed is still the unevaluated coarray, but argument 0 is now a component node.
    // The check expects a name leaf in this state and treats anything else as an internal error.
    enquire_about(component(name(early), c));
    EXPECT_TRUE(ends_in_panic(
        [&] {
            // SetUp has sent the messages to the quiet file; the stream must be stderr again for
            // the panic's text to be seen and matched.
            message_stream = stderr;
            check_cobounds_enquiry(early, LCOBOUND_NAME, EXPR_ORDINARY);
        },
        "unknown cobounds not of name?"));
}

// ---------------------------------------------------------------------------
// LEN and STORAGE_SIZE.

TEST_F(Enquiry_checks, LengthNotYetSpecifiedOrSelfReferential)
{
    Symbol *s = variable("S", unit);
    Inode len_reference = PT_create(N_FUNCTION_REFERENCE, 0);
    // The reference has a type, so the 4399 below comes from its being the very expression held in
    // s->len and not from its looking unevaluated.
    tree_node(len_reference)->cdtype = CD_INTEGER4;
    // CHARACTER(LEN=LEN(s)) :: s -- the length expression is the reference.
    s->len = int32_t(expression_word(len_reference));
    for (int mode : {EXPR_ORDINARY, EXPR_SPECIFICATION}) {
        SCOPED_TRACE(mode);
        recorded().clear();
        // The leaf carries an ordinary length of 7, so the errors in this test stem from the
        // symbol's own length expression.
        enquire_about(name(s, 0, 7));
        EXPECT_EQ(check_character_len_enquiry(len_reference, mode, unit_symbol, LEN_NAME), 0);
        expect_messages({{4399, MC_ERROR, {ptr(s)}}});
    }
    // A length expression not evaluated yet.
    Inode pending = PT_create(N_FUNCTION_REFERENCE, 0);
    // PT_create has given this node no cdtype, and that is the sign of an expression not evaluated
    // yet: the result is 4293. Setting cdtype further down is the only change needed for the same
    // enquiry to return 1.
    s->len = int32_t(expression_word(pending));
    recorded().clear();
    enquire_about(name(s, 0, 7));
    EXPECT_EQ(check_character_len_enquiry(len_reference, EXPR_SPECIFICATION, unit_symbol, LEN_NAME), 0);
    expect_messages({{4293, MC_ERROR, {ptr(LEN_NAME), ptr(s)}}});
    // An evaluated expression of another specification: nothing to say.
    tree_node(pending)->cdtype = CD_INTEGER4;
    recorded().clear();
    // Argument 0 still holds the leaf set for the previous call, so only the state of pending
    // differs between the two enquiries.
    EXPECT_EQ(check_character_len_enquiry(len_reference, EXPR_SPECIFICATION, unit_symbol, LEN_NAME), 1);
    expect_messages({});
}

TEST_F(Enquiry_checks, DeferredLengthNullActuals)
{
    const int32_t deferred = int32_t(LEN_DEFERRED);
    Symbol *p = variable("P", unit, ATTR_POINTER);
    Symbol *a = variable("A", unit, ATTR_ALLOCATABLE);
    struct Case {
        // A local struct is enough here, as the rows differ only in the node and in the wording
        // expected.
        const char *what;
        Inode node;
        std::string line;
    } const cases[] = {
        {"null pointer", name(p, NODE_FLAG_POINTER | NODE_FLAG_CONSTANT, deferred),
         "LEN of deferred character length null pointer P"},
        {"unallocated allocatable", name(a, NODE_FLAG_ALLOCATABLE | NODE_FLAG_CONSTANT, deferred),
         "LEN of deferred character length unallocated allocatable A"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        recorded().clear();
        enquire_about(c.node);
        // The constant flag together with the pointer or allocatable flag marks an actual known to
        // be null or unallocated. That is an error even in an ordinary expression, where deferred
        // length alone is accepted.
        EXPECT_EQ(check_character_len_enquiry(0, EXPR_ORDINARY, unit_symbol, LEN_NAME), 0);
        ASSERT_EQ(recorded().size(), 1u) << describe(recorded());
        EXPECT_EQ(recorded()[0].msg_class, MC_ERROR);
        // The line is searched rather than compared whole, so whatever surrounds the wording does
        // not matter.
        EXPECT_NE(recorded()[0].line.find(c.line), std::string::npos) << recorded()[0].line;
    }
    // Without a description the text stops after its kind of null.
    Inode element = element_not_shown(name(p), deferred);
    // The flags go on the element, the node enquired about; the name P beneath it has none.
    tree_node(element)->flags = NODE_FLAG_POINTER | NODE_FLAG_CONSTANT;
    recorded().clear();
    enquire_about(element);
    EXPECT_EQ(check_character_len_enquiry(0, EXPR_ORDINARY, unit_symbol, LEN_NAME), 0);
    ASSERT_EQ(recorded().size(), 1u);
    // This refers into the recorded list, so it must not be used after the next clear.
    const std::string &line = recorded()[0].line;
    EXPECT_NE(line.find("LEN of deferred character length null pointer"), std::string::npos) << line;
    // The positive search above would also succeed with a name appended, so the absence of the
    // name is checked separately.
    EXPECT_EQ(line.find("pointer P"), std::string::npos) << line;
    // A deferred-length pointer of unknown state is not a null actual.
    recorded().clear();
    // Without NODE_FLAG_CONSTANT nothing is known of the pointer's state, and the enquiry is left
    // to run time.
    enquire_about(name(p, NODE_FLAG_POINTER, deferred));
    EXPECT_EQ(check_character_len_enquiry(0, EXPR_ORDINARY, unit_symbol, LEN_NAME), 1);
    expect_messages({});
}

// Adds the intrinsic to the row, because LEN and STORAGE_SIZE share one check and the name passed
// in must come back as the first insertion.
struct Length_case {
    const char *what;
    Inode object;
    const char *intrinsic;
    int mode;
    int32_t result;
    std::vector<Expected> messages;
};

TEST_F(Enquiry_checks, LengthsInSpecificationExpressions)
{
    // Both are special length words rather than lengths; the cast lets them pass through the
    // signed parameter of the helpers.
    const int32_t assumed = int32_t(LEN_ASSUMED), deferred = int32_t(LEN_DEFERRED);
    Symbol *c = variable("C", unit, ATTR_DUMMY | ATTR_OPTIONAL);
    Symbol *d = variable("D", unit, ATTR_DUMMY | ATTR_ALLOCATABLE);
    Symbol *l = variable("L", unit, ATTR_ALLOCATABLE);
    Symbol *h = variable("H", host, ATTR_ALLOCATABLE);
    Symbol *x = variable("X", unit);
    Symbol *k = sym("K", S_COMPONENT, nullptr);
    Symbol *plain = variable("Q", unit, ATTR_DUMMY);
    // Designators with no name at their base.
    Inode call = PT_new(N_FUNCTION_REFERENCE, PT_leaf(N_PROCEDURE_NAME, int64_t(find_symptr(unit_symbol))));
    // Serves only as the base of a component, giving a designator whose descent ends at something
    // other than a name.
    Inode literal = PT_create(N_CHARACTER_LITERAL, 0);
    const uint64_t len = ptr(LEN_NAME);
    // An OPTIONAL dummy of assumed length is refused only in the two specification modes. Deferred
    // length there is an error for a local object, 3949 or 4595 without a description, but only
    // questionable for a dummy or host object, 4597 or 4596, and the result stays 1. So the last
    // insertion varies: description text for 3949 and 4597, the symbol for 4595 and 5496, none for
    // 4596.
    const Length_case cases[] = {
        {"OPTIONAL assumed-length dummy", name(c, 0, assumed), LEN_NAME, EXPR_SPECIFICATION, 0,
         {{5496, MC_ERROR, {len, ptr(c)}}}},
        {"OPTIONAL dummy, STORAGE_SIZE", name(c, 0, assumed), STORAGE_SIZE_NAME, EXPR_COMPONENT_SPEC, 0,
         {{5496, MC_ERROR, {ptr(STORAGE_SIZE_NAME), ptr(c)}}}},
        {"OPTIONAL dummy's element", element_not_shown(name(c), assumed), LEN_NAME, EXPR_SPECIFICATION, 0,
         {{5496, MC_ERROR, {len, ptr(c)}}}},
        {"OPTIONAL dummy, constant expression", name(c, 0, assumed), LEN_NAME, EXPR_CONSTANT, 1, {}},
        {"OPTIONAL dummy, ordinary", name(c, 0, assumed), LEN_NAME, EXPR_ORDINARY, 1, {}},
        {"assumed-length dummy", name(plain, 0, assumed), LEN_NAME, EXPR_SPECIFICATION, 1, {}},
        {"deferred-length allocatable dummy", name(d, 0, deferred), LEN_NAME, EXPR_SPECIFICATION, 1,
         {{4597, MC_QUESTIONABLE, {len, text("D")}}}},
        {"deferred-length dummy, no description", element_not_shown(name(d), deferred), LEN_NAME,
         EXPR_SPECIFICATION, 1, {{4596, MC_QUESTIONABLE, {len}}}},
        {"deferred-length of the host", name(h, 0, deferred), LEN_NAME, EXPR_SPECIFICATION, 1,
         {{4597, MC_QUESTIONABLE, {len, text("H")}}}},
        {"deferred-length local", name(l, 0, deferred), LEN_NAME, EXPR_SPECIFICATION, 0,
         {{3949, MC_ERROR, {len, text("L")}}}},
        {"deferred-length local, component specification", name(l, 0, deferred), LEN_NAME, EXPR_COMPONENT_SPEC,
         0, {{3949, MC_ERROR, {len, text("L")}}}},
        {"deferred-length component of a local", component(name(x), k, 0, deferred), LEN_NAME,
         EXPR_SPECIFICATION, 0, {{3949, MC_ERROR, {len, text("X%K")}}}},
        {"deferred-length local, no description", element_not_shown(name(l), deferred), LEN_NAME,
         EXPR_SPECIFICATION, 0, {{4595, MC_ERROR, {len, ptr(l)}}}},
        {"deferred-length local, constant expression", name(l, 0, deferred), LEN_NAME, EXPR_CONSTANT, 1, {}},
        // No name at the base: neither OPTIONAL nor local, and no internal
        // error for it.
        {"deferred-length with no base name", component(literal, k, 0, deferred), LEN_NAME, EXPR_SPECIFICATION, 1,
         {{4596, MC_QUESTIONABLE, {len}}}},
        {"assumed length with no base name", component(call, k, 0, assumed), LEN_NAME, EXPR_SPECIFICATION, 1,
         {}},
        {"constant length", name(l, 0, 9), LEN_NAME, EXPR_SPECIFICATION, 1, {}},
    };
    for (const Length_case &lc : cases) {
        SCOPED_TRACE(lc.what);
        recorded().clear();
        enquire_about(lc.object);
        // The first argument is 0 because no LEN reference is under way, which keeps the
        // self-reference rule out of these cases.
        EXPECT_EQ(check_character_len_enquiry(0, lc.mode, unit_symbol, lc.intrinsic), lc.result);
        expect_messages(lc.messages);
    }
}

} // namespace
