// The OPERATION argument of REDUCE and CO_REDUCE: a function of two
// scalar dummies of the first argument's type is accepted, by name, as a
// procedure pointer component's interface and as an ENTRY; every refusal
// is one error, the first failing test deciding which, in the order the
// checks are made; intrinsic functions are refused with their reason.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "constant_fold_driver.h"
#include "death_test.h"
#include "intrinsic_reference.h"
#include "intrinsics/array_folding.h"
#include "symbols/symbols.h"

namespace {

using namespace fold_driver;
using intrinsic_reference::intrinsic;
using symbol_fixtures::sym;

// Keeps an owned copy of each message, so a test can read the text and arguments after the sink
// has returned.
struct Written {
    int number;
    int msg_class;
    std::vector<uint64_t> args;
    std::string line;
};

// The sink receives only the message, not the fixture, so the store is reached through a function.
// It outlives each test, which is why SetUp empties it.
std::vector<Written> &written()
{
    static std::vector<Written> w;
    return w;
}

void record_line(const Message_record &m)
{
    // A message without a line is stored with an empty one, because building a std::string from a
    // null pointer is undefined.
    Written r{m.number, m.effective_class, {}, m.line ? m.line : ""};
    for (int k = 0; k < m.n_args; ++k) r.args.push_back(m.args[k]);
    written().push_back(r);
}

// A dummy's attributes as the declaration gives them.
struct Dummy {
    // The defaults describe an INTEGER(4) scalar without attributes. The tests fill this struct by
    // position, as in {CD_INTEGER4, 0, 0, EEATTR_CLASS}, so a field added or moved among the first
    // four would silently shift their bits.
    uint32_t cdtype = CD_INTEGER4;
    uint32_t flags = 0;    // ATTR_ bits
    uint32_t eflags = 0;   // EATTR_ bits
    uint32_t eeflags = 0;  // EEATTR_ bits
    bool procedure = false;
    bool array = false;
    bool coarray = false;
};

class Operation_check : public Fold {
protected:
    // Symbols and list cells keep raw pointers into these containers. A deque does not move its
    // elements when it grows at the end, whereas a vector could leave those pointers dangling.
    std::deque<Symbol_cell> cells;
    std::deque<arrayinfo> arrays;
    std::deque<coarrayinfo> coarrays;

    void SetUp() override
    {
        Fold::SetUp();
        written().clear();
        // Set after the base SetUp, so that record_line is the sink in place when the test body
        // starts.
        message_sink = record_line;
    }

    Symbol *dummy(const std::string &name, const Dummy &d)
    {
        // A dummy procedure differs from a variable only in its symbol class; it still gets a
        // type, so a refusal for it cannot come from a missing one.
        Symbol *s = sym(name, d.procedure ? S_PROCEDURE : S_VARIABLE, nullptr);
        s->type = type_of(d.cdtype);
        s->cdtype = d.cdtype;
        s->kind = cdtype_info[d.cdtype].kind;
        s->flags = ATTR_DUMMY | d.flags;
        s->eflags = d.eflags;
        s->eeflags = d.eeflags;
        // The record is left at its initial values. Here a non-null pointer is what makes the
        // symbol an array, and the coarray record below works the same way.
        if (d.array) s->ai = &arrays.emplace_back();
        if (d.coarray) s->coai = &coarrays.emplace_back();
        return s;
    }

    // A function of the class (procedure or ENTRY) with the dummies in
    // order and the attribute bits of its result.
    Symbol *function(const std::string &name, const std::vector<Dummy> &dummies, uint32_t flags = 0,
                     bool array_result = false, int sclass = S_PROCEDURE)
    {
        Symbol *f = sym(name, sclass, nullptr);
        // The symbol's own type stays INTEGER(4) in every case. A test that needs another result
        // type passes it to named(), which puts it on the node.
        f->type = DT_INTEGER;
        f->cdtype = CD_INTEGER4;
        f->flags = flags;
        if (array_result) f->ai = &arrays.emplace_back();
        // tail points at the link to fill next, so cells are appended in argument order, which the
        // "(no. 1)" and "(no. 2)" in the messages depend on. With no dummies head stays null and
        // the count is 0.
        Symbol_cell *head = nullptr, **tail = &head;
        int n = 0;
        for (const Dummy &d : dummies) {
            *tail = &cells.emplace_back(Symbol_cell{dummy(name + "_D" + std::to_string(++n), d), nullptr});
            tail = &(*tail)->next;
        }
        // An ENTRY and a procedure keep their dummy lists in different members, so the list and
        // its count must go where the symbol class says.
        if (sclass == S_ENTRY) {
            f->entry.dummies = head;
            f->entry.n_dummies = uint16_t(dummies.size());
        } else {
            f->pkind = PK_MODULE;
            f->proc.dummies = head;
            f->proc.n_dummies = uint16_t(dummies.size());
        }
        return f;
    }

    // The OPERATION actual naming the procedure, typed as its result.
    static Inode named(const Symbol *s, uint32_t cdtype = CD_INTEGER4)
    {
        // The leaf carries the value find_symptr gives for the symbol, not the pointer itself.
        Inode n = PT_leaf(N_NAME, int64_t(find_symptr(s)));
        SET_TYPE_INFO(n, cdtype, type_of(cdtype), uint32_t(cdtype_info[cdtype].kind), 0, 0);
        tree_node(n)->flags = NODE_FLAG_PROCEDURE;
        return n;
    }

    static std::string lines()
    {
        std::string s;
        for (const Written &w : written()) s += std::to_string(w.number) + " " + w.line + "; ";
        return s;
    }
    // The one error the check gave: its number, and the line holding each
    // of the texts.
    static void expect_refused(int32_t result, int number, const std::vector<std::string> &texts)
    {
        // The call to check_operation is this function's argument, so its messages are already
        // recorded when the body starts. A result of 0 means refused, 1 accepted.
        EXPECT_EQ(result, 0);
        // Guards the reads of element 0 below. A failure here leaves only this helper, so a caller
        // looping over rows goes on to the next one.
        ASSERT_EQ(written().size(), 1u) << lines();
        EXPECT_EQ(written()[0].number, number) << lines();
        EXPECT_EQ(written()[0].msg_class, MC_ERROR);
        for (const std::string &t : texts) EXPECT_NE(written()[0].line.find(t), std::string::npos) << t << ": " << lines();
    }
};

const Dummy plain{};
const Dummy by_value{CD_INTEGER4, 0, EATTR_VALUE};

TEST_F(Operation_check, AcceptsTwoScalarDummiesOfTheFirstArgumentsType)
{
    // VALUE is accepted because both dummies have it; on one dummy alone it gives 5577.
    Symbol *f = function("ADD", {by_value, by_value});
    EXPECT_EQ(check_operation(named(f), "REDUCE", "ARRAY"), 1);
    Symbol *g = function("PLUS", {plain, plain}, 0, false, S_ENTRY);
    EXPECT_EQ(check_operation(named(g), "CO_REDUCE", "A"), 1);
    // Lengths are not compared: two CHARACTER dummies of another length.
    Dummy text{CD_CHARACTER};
    text.flags = 0;
    Symbol *h = function("CAT", {text, text});
    // The node is CHARACTER while the function's symbol remains INTEGER, so acceptance shows that
    // the dummies are compared with the node's type.
    Inode op = named(h, CD_CHARACTER);
    tree_node(op)->length = 7;
    EXPECT_EQ(check_operation(op, "REDUCE", "ARRAY"), 1);
    EXPECT_TRUE(written().empty()) << lines();
}

TEST_F(Operation_check, ProcedurePointerComponentIsCheckedThroughItsInterface)
{
    Symbol *interface = function("SUM2", {plain, plain});
    Symbol *component = sym("P", S_COMPONENT, nullptr);
    // Replaces the class given to sym, turning the component into a procedure component whose
    // interface supplies the dummies.
    component->sclass = S_PROC_COMPONENT;
    component->comp.interface = interface;
    Symbol *base = sym("X", S_VARIABLE, nullptr);
    Inode base_leaf = PT_leaf(N_NAME, int64_t(find_symptr(base)));
    Inode part = PT_leaf(N_COMPONENT_NAME, int64_t(find_symptr(component)));
    // The base is the left operand and the component name the right one; the interface hangs on
    // the right one's symbol.
    Inode op = PT_new2(N_COMPONENT, base_leaf, part);
    SET_TYPE_INFO(op, CD_INTEGER4, DT_INTEGER, 4, 0, 0);
    EXPECT_EQ(check_operation(op, "CO_REDUCE", "A"), 1);
    EXPECT_TRUE(written().empty()) << lines();

    // Without an interface procedure nothing shows two dummies.
    component->comp.interface = nullptr;
    // Nothing clears the record between the two calls. The count of one holds only because the
    // accepted call above wrote nothing.
    expect_refused(check_operation(op, "CO_REDUCE", "A"), 5568, {"OPERATION", "CO_REDUCE", "has 0"});
}

// The refusals in the order the checks are made; each row's function
// passes every check before its own.
TEST_F(Operation_check, EachRefusalIsOneErrorInTheOrderOfTheChecks)
{
    Dummy real{CD_REAL4};
    Dummy integer8{CD_INTEGER8};
    Dummy procedure{};
    procedure.procedure = true;
    Dummy array{};
    array.array = true;
    array.coarray = false;
    // Breaks two rules at once: its row expects 5572 and not 5573, so the coarray test has to come
    // before the array test.
    Dummy coarray_array{};
    coarray_array.array = coarray_array.coarray = true;
    Dummy optional{CD_INTEGER4, ATTR_OPTIONAL};
    Dummy pointer_optional{CD_INTEGER4, ATTR_POINTER | ATTR_OPTIONAL};
    // Carries all three attributes, yet its message must name ALLOCATABLE. With pointer_optional,
    // which must be reported as POINTER, this fixes the order ALLOCATABLE, POINTER, OPTIONAL.
    Dummy allocatable_optional{CD_INTEGER4, ATTR_ALLOCATABLE | ATTR_OPTIONAL | ATTR_POINTER};
    Dummy polymorphic{CD_INTEGER4, 0, 0, EEATTR_CLASS};
    Dummy target{CD_INTEGER4, ATTR_TARGET};
    // Differs from a plain dummy in two attributes, and ASYNCHRONOUS must be the one reported,
    // ahead of VALUE.
    Dummy async_value{CD_INTEGER4, 0, EATTR_VALUE, EEATTR_ASYNCHRONOUS};

    struct Row {
        const char *what;
        std::vector<Dummy> dummies;
        uint32_t result_flags;
        bool array_result;
        int number;
        std::vector<std::string> texts;
    };
    // Rows that break two rules pin the order. An array result with three dummies gives 5567, not
    // 5568, and one dummy with a POINTER result gives 5568, not 5569. For 5577 the message names
    // the dummy that has the attribute first, so {plain, target} reports F_D2 before F_D1.
    const std::vector<Row> rows = {
        {"array result, three dummies", {plain, plain, plain}, 0, true, 5567, {"is array function F"}},
        {"one dummy, POINTER result", {plain}, ATTR_POINTER, false, 5568, {"but function F has 1"}},
        {"three dummies", {plain, plain, plain}, 0, false, 5568, {"has 3"}},
        {"no dummies", {}, 0, false, 5568, {"has 0"}},
        {"POINTER result", {plain, plain}, ATTR_POINTER, false, 5569, {"has the POINTER attribute"}},
        {"ALLOCATABLE and POINTER result", {plain, plain}, ATTR_POINTER | ATTR_ALLOCATABLE, false, 5569,
         {"has the ALLOCATABLE attribute"}},
        {"dummy procedure first, wrong type second", {procedure, real}, 0, false, 5570,
         {"has a procedure argument F_D1 (no. 1)"}},
        {"REAL second dummy", {plain, real}, 0, false, 5571,
         {"Argument ARRAY (no. 1) to intrinsic REDUCE is of type INTEGER", "argument F_D2 (no. 2) which is of type REAL"}},
        {"INTEGER(8) first dummy", {integer8, plain}, 0, false, 5571, {"F_D1 (no. 1) which is of type INTEGER(int64)"}},
        {"coarray array", {plain, coarray_array}, 0, false, 5572, {"has a coarray argument F_D2 (no. 2)"}},
        {"array", {array, plain}, 0, false, 5573, {"has an array argument F_D1 (no. 1)"}},
        {"OPTIONAL", {plain, optional}, 0, false, 5574, {"F_D2 (no. 2) has the OPTIONAL attribute"}},
        {"POINTER and OPTIONAL", {pointer_optional, plain}, 0, false, 5574, {"has the POINTER attribute"}},
        {"ALLOCATABLE, POINTER and OPTIONAL", {allocatable_optional, plain}, 0, false, 5574,
         {"has the ALLOCATABLE attribute"}},
        {"CLASS", {plain, polymorphic}, 0, false, 5575, {"F_D2 (no. 2) is polymorphic"}},
        {"VALUE on the first only", {by_value, plain}, 0, false, 5577,
         {"argument F_D1 (no. 1) has the VALUE attribute, but argument F_D2 (no. 2) does not"}},
        {"TARGET on the second only", {plain, target}, 0, false, 5577,
         {"argument F_D2 (no. 2) has the TARGET attribute, but argument F_D1 (no. 1) does not"}},
        {"ASYNCHRONOUS and VALUE differ", {async_value, plain}, 0, false, 5577,
         {"F_D1 (no. 1) has the ASYNCHRONOUS attribute"}},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.what);
        // expect_refused wants exactly one message, so the previous row's must be dropped first.
        written().clear();
        Symbol *f = function("F", r.dummies, r.result_flags, r.array_result);
        std::vector<std::string> texts = r.texts;
        texts.push_back("OPERATION (no. 2) to intrinsic REDUCE");
        // The type mismatch message attaches "to intrinsic REDUCE" to ARRAY (no. 1) instead of
        // OPERATION, so the shared text does not apply to it.
        if (r.number == 5571) texts.pop_back();
        expect_refused(check_operation(named(f), "REDUCE", "ARRAY"), r.number, texts);
    }
}

TEST_F(Operation_check, IntrinsicFunctionsAreRefusedWithTheirReason)
{
    struct Row {
        const char *name;
        // The result type put on the node, which also stands for the type of the first argument:
        // DPROD with CD_REAL8 makes the message call A DOUBLE PRECISION.
        uint32_t cdtype;
        int number;
        std::vector<std::string> texts;
    };
    // LEN takes a CHARACTER argument and returns INTEGER, but 5568 is expected, so the count is
    // tested before the types. A type mismatch in an intrinsic is 5580, where a user's function
    // gives 5571.
    const std::vector<Row> rows = {
        {"ABS", CD_REAL4, 5568, {"must have two arguments, but function ABS has 1"}},
        {"LEN", CD_INTEGER4, 5568, {"function LEN has 1"}},
        {"TANH", CD_REAL4, 5568, {"function TANH has 1"}},
        {"MOD", CD_INTEGER4, 5578, {"is intrinsic function MOD, which is not mathematically associative"}},
        {"ATAN2", CD_REAL4, 5578, {"function ATAN2, which"}},
        {"SIGN", CD_REAL4, 5579, {"is intrinsic function SIGN, which is not commutative"}},
        {"ISIGN", CD_INTEGER4, 5579, {"function ISIGN"}},
        {"DPROD", CD_REAL8, 5580,
         {"Argument A (no. 1) to intrinsic CO_REDUCE is of type DOUBLE PRECISION but argument OPERATION (no. 2) "
          "function DPROD has an argument X (no. 1) which is of type REAL"}},
        {"INDEX", CD_INTEGER4, 5580, {"function INDEX has an argument STRING (no. 1) which is of type CHARACTER"}},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        written().clear();
        Symbol *f = intrinsic(r.name);
        expect_refused(check_operation(named(f, r.cdtype), "CO_REDUCE", "A"), r.number, r.texts);
    }
}

TEST_F(Operation_check, InconsistentArgumentsAreInternalErrors)
{
    // Argument matching lets only names and component references through.
    Inode literal = int_scalar(CD_INTEGER4, 1);
    // The outer parentheses keep the comma expression a single macro argument. It takes
    // record_line away and points the stream at stderr before the call, so that the panic text is
    // written there rather than recorded.
    EXPECT_PANIC((message_stream = stderr, message_sink = nullptr, check_operation(literal, "REDUCE", "ARRAY")),
                 "Unrecog operation?");
    // named() flags the node as a procedure whatever the symbol is, so this passes as a name and
    // fails on the symbol's class.
    Symbol *variable = sym("V", S_VARIABLE, nullptr);
    EXPECT_PANIC((message_stream = stderr, message_sink = nullptr,
                  check_operation(named(variable), "REDUCE", "ARRAY")),
                 "Not proc/entry?");
    // MAX is no specific name, so it never reaches the check as a procedure.
    Symbol *max = intrinsic("MAX");
    // Unlike the intrinsics in the refusal table, this one must end in a panic and not in a
    // numbered error.
    EXPECT_PANIC((message_stream = stderr, message_sink = nullptr, check_operation(named(max), "REDUCE", "ARRAY")),
                 "iprocno 105");
}

}  // namespace
