// The atomic and collective subroutine calls: ATOM's kind, definability and
// agreement with VALUE, STAT and OLD, coarrays and coindexed objects, the
// STAT note, the size warning; A, the image index, STAT and ERRMSG of the
// collectives and CO_REDUCE's OPERATION.  Every call runs with the final
// flag 1 and with 0: the same answer up to the checks only the call itself
// makes, and no message with 0.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "constant_fold_driver.h"
#include "intrinsic_fixture.h"
#include "intrinsic_reference.h"
#include "intrinsics/arg_checks.h"
#include "core/settings.h"
#include "symbols/scopes.h"

namespace {

using namespace fold_driver;
using intrinsic_reference::Actual;
using intrinsic_reference::first_actual;
using intrinsic_reference::intrinsic;
using intrinsic_reference::reference;
using symbol_fixtures::sym;

using intrinsic_fixture::lines;
using intrinsic_fixture::written;

// One message expected with the final flag 1: its number, class and a text
// its line holds.
struct Expected {
    int number;
    int msg_class;
    // Matched as a substring of the recorded line, so a test quotes just the part that tells its
    // message apart; an empty text would match any line.
    std::string text;
};

// What a variable is.
enum Variable_bits : uint32_t {
    // Combined with |. COARRAY and COINDEXED both give the symbol codimensions; they differ in the
    // name leaf, where COARRAY sets the node's corank and COINDEXED sets a node flag.
    COARRAY = 0x1,
    COINDEXED = 0x2,
    INTENT_IN = 0x4,
    // Marks the name leaf only; the symbol behind it stays an ordinary variable.
    POLYMORPHIC = 0x8,
};

// Supplies typed name leaves and constants as actual arguments, and runners that put one call
// through its check under both final flags.
class Atomic_collective : public intrinsic_fixture::Fold_written {
protected:
    // Owns the variables and functions the tests make, and is the current scope while a test runs.
    Scope *unit = nullptr;
    // Numbers the variables V1, V2 and so on, so that two arguments of one call never share a
    // symbol. Each test gets a fresh fixture, hence a fresh count.
    int serial = 0;

    void SetUp() override
    {
        Fold_written::SetUp();
        Scope *host = symbol_fixtures::module_scope("M");
        unit = symbol_fixtures::unit_scope(host, "SUB", PK_MODULE, DT_SUBROUTINE);
        current_scope = unit;
    }

    // A scalar variable of the unit of the cdtype, named in a name leaf
    // typed as the evaluator types it.
    Inode var(uint32_t cdtype, uint32_t bits = 0)
    {
        Symbol *s = sym("V" + std::to_string(++serial), S_VARIABLE, unit);
        // Type and kind are both derived from the cdtype, so the symbol cannot contradict itself;
        // the leaf below repeats the same values.
        s->type = type_of(cdtype);
        s->cdtype = cdtype;
        s->kind = cdtype_info[cdtype].kind;
        // A plain assignment, so it has to precede the |= that adds ATTR_DUMMY.
        s->flags = ATTR_EXPLICIT_TYPE;
        if (bits & INTENT_IN) {
            s->flags |= ATTR_DUMMY;
            s->intent = 1;
            s->storage_class = STG_DUMMY;
        }
        // A coindexed object needs codimensions on its symbol too, so either bit creates them,
        // with corank 1.
        if (bits & (COARRAY | COINDEXED)) {
            s->coai = mk_codims(1, 0);
            s->coai->corank = 1;
        }
        // The leaf holds the symbol's handle from find_symptr, not its address.
        Inode n = PT_leaf(N_NAME, int64_t(find_symptr(s)));
        SET_TYPE_INFO(n, cdtype, s->type, uint32_t(s->kind), 0, 0);
        Tree_node *p = tree_node(n);
        // Cleared after the type information is set and before the bits are added, so the leaf
        // carries just the flags asked for.
        p->flags = 0;
        if (bits & COARRAY) p->corank = 1;
        if (bits & COINDEXED) p->flags |= NODE_FLAG_COINDEXED;
        if (bits & POLYMORPHIC) p->flags |= NODE_FLAG_POLYMORPHIC;
        return n;
    }
    // The argument replaces the default instead of adding to it: atom(0) is a plain INTEGER(8)
    // variable, and atom(COARRAY | INTENT_IN) must name COARRAY again to keep it.
    Inode atom(uint32_t bits = COARRAY) { return var(CD_INTEGER8, bits); }
    static Inode i8(int64_t v) { return int_scalar(CD_INTEGER8, v); }
    static Inode i4(int64_t v) { return int_scalar(CD_INTEGER4, v); }
    // The constant .TRUE. of default LOGICAL.
    static Inode flagged_true()
    {
        Inode n = node(N_LOGICAL_LITERAL, CD_LOGICAL4);
        store_iscalar(n, 1);
        return n;
    }

    // Runs the call with the final flag 0 and then 1; each gives its
    // answer, 0 no message, 1 the messages expected in order.
    template <typename Check, typename Descriptor>
    static void both(Check check, const char *name, std::initializer_list<Actual> actuals, Descriptor d,
                     int32_t with_flag, int32_t without_flag, const std::vector<Expected> &expected)
    {
        // One reference tree serves both runs, so anything the flag 0 run changed in it would be
        // seen by the flag 1 run.
        Symbol *s = intrinsic(name);
        Inode ref = reference(s, actuals, N_CALL);
        Inode first = first_actual(ref);
        written().clear();
        EXPECT_EQ(check(s, first, 0, d), without_flag) << "final flag 0";
        EXPECT_TRUE(written().empty()) << lines();
        // The expectations above do not end the function, so messages left by a failing first run
        // are dropped here, before the second run is counted.
        written().clear();
        EXPECT_EQ(check(s, first, 1, d), with_flag) << "final flag 1";
        // Fatal because the loop indexes written() by the expected count. It leaves only this
        // function; the calling test goes on to its next call.
        ASSERT_EQ(written().size(), expected.size()) << lines();
        for (size_t k = 0; k < expected.size(); ++k) {
            EXPECT_EQ(written()[k].number, expected[k].number) << lines();
            EXPECT_EQ(written()[k].msg_class, expected[k].msg_class) << lines();
            EXPECT_NE(written()[k].line.find(expected[k].text), std::string::npos) << expected[k].text << ": " << lines();
        }
    }
    // The answers are passed in the opposite order to the runs: "0, 1" means refused with final
    // flag 1 and accepted with 0. Leaving out the expected messages asserts that the flag 1 run is
    // silent as well.
    static void atomic(const char *name, std::initializer_list<Actual> actuals, Atomic_descriptor d, int32_t with_flag,
                       int32_t without_flag, const std::vector<Expected> &expected = {})
    {
        both(check_atomic_subroutine, name, actuals, d, with_flag, without_flag, expected);
    }
    static void collective(const char *name, std::initializer_list<Actual> actuals, Collective_descriptor d,
                           int32_t with_flag, int32_t without_flag, const std::vector<Expected> &expected = {})
    {
        both(check_collective, name, actuals, d, with_flag, without_flag, expected);
    }
};

// A wrong kind is refused under both flags; the flag decides only whether the message is written.
TEST_F(Atomic_collective, AtomMustBeOfTheAtomicKind)
{
    SCOPED_TRACE("INTEGER(4) coarray");
    atomic("ATOMIC_DEFINE", {var(CD_INTEGER4, COINDEXED), i4(1)}, atomic_define_sub, 0, 0,
           {{5145, MC_ERROR, "Argument ATOM to intrinsic ATOMIC_DEFINE must be of kind ATOMIC_INT_KIND"}});
    // Traces pile up until the scope ends, so a failure further down also prints the earlier ones;
    // the latest describes the failing call.
    SCOPED_TRACE("default LOGICAL coarray");
    atomic("ATOMIC_DEFINE", {var(CD_LOGICAL4, COINDEXED), flagged_true()}, atomic_define_sub, 0, 0,
           {{5145, MC_ERROR, "must be of kind ATOMIC_LOGICAL_KIND"}});
    SCOPED_TRACE("ATOMIC_REF of an INTEGER(2) ATOM");
    // ATOMIC_REF takes VALUE first and ATOM second, so the INTEGER(2) variable is the ATOM here.
    atomic("ATOMIC_REF", {var(CD_INTEGER8), var(CD_INTEGER2, COARRAY)}, atomic_ref_sub, 0, 0,
           {{5145, MC_ERROR, "ATOMIC_INT_KIND"}});
    SCOPED_TRACE("LOGICAL(8) and INTEGER(8) ATOMs are of the kind");
    // VALUE is default LOGICAL against a LOGICAL(8) ATOM: the two need not be of the same kind,
    // and no message is expected.
    atomic("ATOMIC_DEFINE", {var(CD_LOGICAL8, COARRAY), flagged_true()}, atomic_define_sub, 1, 1);
    atomic("ATOMIC_DEFINE", {atom(), i8(1)}, atomic_define_sub, 1, 1);
}

// For the atomic subroutines an argument that cannot be defined is refused with final flag 0 as
// well, unlike the same fault in the collectives.
TEST_F(Atomic_collective, DefinabilityOfAtomStatAndOld)
{
    atomic("ATOMIC_ADD", {atom(COARRAY | INTENT_IN), i8(1)}, atomic_add_sub, 0, 0,
           {{3994, MC_ERROR, "for INTENT(INOUT) argument ATOM (no. 1) of intrinsic ATOMIC_ADD"}});
    // ATOMIC_REF defines VALUE, its first argument.
    atomic("ATOMIC_REF", {var(CD_INTEGER8, INTENT_IN), atom()}, atomic_ref_sub, 0, 0,
           {{3994, MC_ERROR, "for INTENT(OUT) argument VALUE (no. 1) of intrinsic ATOMIC_REF"}});
    atomic("ATOMIC_ADD", {atom(), i8(1), {"STAT", var(CD_INTEGER4, INTENT_IN)}}, atomic_add_sub, 0, 0,
           {{3994, MC_ERROR, "INTENT(OUT) argument STAT (no. 3)"}});
    // OLD is the constant 5, which cannot be defined any more than an INTENT(IN) dummy and draws
    // the same message.
    atomic("ATOMIC_FETCH_ADD", {atom(), i8(1), i8(5)}, atomic_fetch_add_sub, 0, 0,
           {{3994, MC_ERROR, "INTENT(OUT) argument OLD (no. 3) of intrinsic ATOMIC_FETCH_ADD"}});
    atomic("ATOMIC_CAS", {atom(), atom(INTENT_IN), i8(1), i8(2)}, atomic_cas_sub, 0, 0,
           {{3994, MC_ERROR, "INTENT(OUT) argument OLD (no. 2) of intrinsic ATOMIC_CAS"}});
    // The accepted counterpart: OLD is a plain INTEGER(8) variable, neither coarray nor coindexed.
    atomic("ATOMIC_CAS", {atom(), atom(0), i8(1), i8(2)}, atomic_cas_sub, 1, 1);
}

TEST_F(Atomic_collective, ValueTypeAndStatKind)
{
    // An INTEGER ATOM with a LOGICAL VALUE: the types differ, which no choice of kind could mend.
    atomic("ATOMIC_DEFINE", {atom(), flagged_true()}, atomic_define_sub, 0, 0,
           {{5146, MC_ERROR, "Argument ATOM to intrinsic ATOMIC_DEFINE must have the same type as argument VALUE"}});
    // This and the next call enclose the limit: an INTEGER(1) STAT is too small, an INTEGER(2) one
    // is enough.
    atomic("ATOMIC_ADD", {atom(), i8(1), {"STAT", var(CD_INTEGER1)}}, atomic_add_sub, 0, 0,
           {{5147, MC_ERROR, "Argument STAT to intrinsic ATOMIC_ADD too small"}});
    atomic("ATOMIC_ADD", {atom(), i8(1), {"STAT", var(CD_INTEGER2)}}, atomic_add_sub, 1, 1);
}

TEST_F(Atomic_collective, ChecksOfTheCallItself)
{
    SCOPED_TRACE("ATOM not a coarray");
    // With flag 0 a plain ATOM passes, so the coarray requirement belongs to the checks made for
    // the call itself.
    atomic("ATOMIC_ADD", {atom(0), i8(1)}, atomic_add_sub, 0, 1,
           {{5172, MC_ERROR, "ATOM argument to intrinsic ATOMIC_ADD must be a coarray or coindexed"}});
    // Being coindexed is enough, although the leaf's own corank is not set.
    atomic("ATOMIC_ADD", {atom(COINDEXED), i8(1)}, atomic_add_sub, 1, 1);
    SCOPED_TRACE("STAT noted for ATOMIC_DEFINE, not for ATOMIC_ADD");
    // The note is an extension message and leaves the answer at 1.
    atomic("ATOMIC_DEFINE", {atom(), i8(1), {"STAT", var(CD_INTEGER4)}}, atomic_define_sub, 1, 1,
           {{4396, MC_EXTENSION_F2018, "STAT argument to intrinsic ATOMIC_DEFINE"}});
    atomic("ATOMIC_ADD", {atom(), i8(1), {"STAT", var(CD_INTEGER4)}}, atomic_add_sub, 1, 1);
    SCOPED_TRACE("STAT coindexed");
    atomic("ATOMIC_ADD", {atom(), i8(1), {"STAT", var(CD_INTEGER4, COINDEXED)}}, atomic_add_sub, 0, 1,
           {{5173, MC_ERROR, "Argument STAT to intrinsic ATOMIC_ADD is coindexed"}});
    SCOPED_TRACE("a VALUE smaller than ATOM");
    // An INTEGER(8) ATOM is read into an INTEGER(4) VALUE: a warning only, so the answer stays 1.
    atomic("ATOMIC_REF", {var(CD_INTEGER4), atom(COINDEXED)}, atomic_ref_sub, 1, 1,
           {{5148, MC_WARNING, "Argument VALUE to intrinsic ATOMIC_REF is smaller than argument ATOM"}});
    // The LOGICAL form is information, shown from information level 5.
    atomic("ATOMIC_REF", {var(CD_LOGICAL4), var(CD_LOGICAL8, COINDEXED)}, atomic_ref_sub, 1, 1);
    info_level_option = 5;
    atomic("ATOMIC_REF", {var(CD_LOGICAL4), var(CD_LOGICAL8, COINDEXED)}, atomic_ref_sub, 1, 1,
           {{5148, MC_INFO, "VALUE to intrinsic ATOMIC_REF is smaller"}});
    // The option is a global; it is put back so that the raised level does not reach the code that
    // follows.
    info_level_option = 2;
    // VALUE and ATOM are both INTEGER(8), so there is no size to warn about.
    atomic("ATOMIC_REF", {var(CD_INTEGER8), atom(COINDEXED)}, atomic_ref_sub, 1, 1);
}

TEST_F(Atomic_collective, CallsWithoutArguments)
{
    for (int32_t flag : {0, 1}) {
        written().clear();
        // A first actual of 0 stands for an empty argument list; the answer is 0 under either
        // flag.
        EXPECT_EQ(check_atomic_subroutine(intrinsic("ATOMIC_ADD"), 0, flag, atomic_add_sub), 0);
        EXPECT_EQ(check_collective(intrinsic("CO_SUM"), 0, flag, co_sum_sub), 0);
        // Both calls record into the same list: with flag 1 entry 0 comes from ATOMIC_ADD and
        // entry 1 from CO_SUM.
        ASSERT_EQ(written().size(), flag ? 2u : 0u) << lines();
        if (flag) {
            EXPECT_NE(written()[1].line.find("Reference to intrinsic subroutine CO_SUM with no argument"),
                      std::string::npos) << lines();
        }
    }
}

TEST_F(Atomic_collective, ImageIndexOfTheCollectives)
{
    struct Row {
        int64_t image;
        std::vector<Expected> expected;
    };
    // The values sit at the edges of the bands: 0 and below is an error, 1 is silent, 2 to 1000
    // questionable, 1001 to 1000000000 a warning, and 1000000001 an error again. That last value
    // still fits the INTEGER(4) constant.
    const std::vector<Row> rows = {
        {1, {}},
        {0, {{5537, MC_ERROR, "Argument RESULT_IMAGE (no. 2) to the CO_SUM intrinsic is not positive (value 0)"}}},
        {-5, {{5537, MC_ERROR, "(value -5)"}}},
        {2, {{5540, MC_QUESTIONABLE, "is constant (value 2)"}}},
        {1000, {{5540, MC_QUESTIONABLE, "(value 1000)"}}},
        {1001, {{5539, MC_WARNING, "is not a plausible image index (value 1001)"}}},
        {1000000000, {{5539, MC_WARNING, "(value 1000000000)"}}},
        {1000000001, {{5538, MC_ERROR, "is out of range for an image index (value 1000000001)"}}},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.image);
        // The answer is 1 for every row, the error rows included: the image index is reported on
        // but does not make the check fail.
        collective("CO_SUM", {var(CD_REAL4), {"RESULT_IMAGE", i4(r.image)}}, co_sum_sub, 1, 1, r.expected);
    }
    // A SOURCE_IMAGE that is not constant is not looked at.
    collective("CO_BROADCAST", {var(CD_REAL4), var(CD_INTEGER4)}, co_broadcast_sub, 1, 1);
    collective("CO_BROADCAST", {var(CD_REAL4), i4(3)}, co_broadcast_sub, 1, 1,
               {{5540, MC_QUESTIONABLE, "Argument SOURCE_IMAGE (no. 2) to the CO_BROADCAST intrinsic"}});
}

TEST_F(Atomic_collective, StatErrmsgAndAOfTheCollectives)
{
    // STAT's size, like the character kind of ERRMSG below, is checked under both flags.
    collective("CO_SUM", {var(CD_REAL4), {"STAT", var(CD_INTEGER1)}}, co_sum_sub, 0, 0,
               {{5147, MC_ERROR, "Argument STAT to intrinsic CO_SUM too small"}});
    collective("CO_MAX", {var(CD_REAL4), {"ERRMSG", var(CD_UCS4)}}, co_max_sub, 0, 0,
               {{5536, MC_ERROR, "Argument ERRMSG (no. 4) to the CO_MAX intrinsic is type CHARACTER"}});
    collective("CO_MAX", {var(CD_REAL4), {"ERRMSG", var(CD_CHARACTER)}}, co_max_sub, 1, 1,
               {{5244, MC_WARNING, "ERRMSG argument to intrinsic CO_MAX is useless without a STAT argument"}});
    // With STAT present the same ERRMSG is no longer useless, and the call is silent.
    collective("CO_MIN", {var(CD_REAL4), {"STAT", var(CD_INTEGER4)}, {"ERRMSG", var(CD_CHARACTER)}}, co_min_sub,
               1, 1);
    // From here on the calls are refused with final flag 1 but accepted with 0.
    collective("CO_SUM", {var(CD_REAL4, COINDEXED)}, co_sum_sub, 0, 1,
               {{5173, MC_ERROR, "Argument A to intrinsic CO_SUM is coindexed"}});
    collective("CO_SUM", {var(CD_REAL4, INTENT_IN)}, co_sum_sub, 0, 1,
               {{3994, MC_ERROR, "for INTENT(INOUT) argument A (no. 1) of intrinsic CO_SUM"}});
    // The number in the message is the position in the subroutine's argument list: STAT is the
    // second actual written here, yet no. 3, because RESULT_IMAGE is left out.
    collective("CO_SUM", {var(CD_REAL4), {"STAT", var(CD_INTEGER4, INTENT_IN)}}, co_sum_sub, 0, 1,
               {{3994, MC_ERROR, "for INTENT(OUT) argument STAT (no. 3) of intrinsic CO_SUM"}});
    collective("CO_SUM", {var(CD_REAL4), {"STAT", var(CD_INTEGER4, COINDEXED)}}, co_sum_sub, 0, 1,
               {{5173, MC_ERROR, "Argument STAT to intrinsic CO_SUM is coindexed"}});
    // STAT is supplied so that the warning about a useless ERRMSG does not join the expected
    // error.
    collective("CO_SUM",
               {var(CD_REAL4), {"STAT", var(CD_INTEGER4)}, {"ERRMSG", var(CD_CHARACTER, INTENT_IN)}}, co_sum_sub, 0,
               1, {{3994, MC_ERROR, "for INTENT(OUT) argument ERRMSG (no. 4)"}});
    collective("CO_SUM",
               {var(CD_REAL4), {"STAT", var(CD_INTEGER4)}, {"ERRMSG", var(CD_CHARACTER, COINDEXED)}}, co_sum_sub, 0,
               1, {{5173, MC_ERROR, "Argument ERRMSG to intrinsic CO_SUM is coindexed"}});
    // Image 1 draws no message of its own, which leaves the polymorphic A as the only finding.
    collective("CO_BROADCAST", {var(CD_REAL4, POLYMORPHIC), i4(1)}, co_broadcast_sub, 0, 1,
               {{5566, MC_ERROR, "Argument A (no. 1) to intrinsic CO_BROADCAST is polymorphic"}});
}

// CO_REDUCE's OPERATION is checked as a reduction function, last and only
// by the call itself.
TEST_F(Atomic_collective, OperationOfCoReduce)
{
    // The dummy lists link to cells stored here. A deque keeps its elements in place as it grows,
    // whereas a vector could move them and leave the links dangling.
    std::deque<Symbol_cell> cells;
    // Makes a pure REAL(4) module function with the given number of REAL(4) dummies and returns a
    // name leaf for it, marked as a procedure.
    auto function = [&](const char *name, int dummies) {
        Symbol *f = sym(name, S_PROCEDURE, unit);
        f->pkind = PK_MODULE;
        f->type = DT_REAL;
        f->cdtype = CD_REAL4;
        f->eflags = EATTR_PURE;
        // Points at the link to be filled next: first the head of the list, then each new cell's
        // next. The dummies thus stay in order, and with none the head is left alone.
        Symbol_cell **tail = &f->proc.dummies;
        for (int k = 0; k < dummies; ++k) {
            Symbol *d = sym(std::string(name) + "_D" + std::to_string(k + 1), S_VARIABLE, unit);
            d->type = DT_REAL;
            d->cdtype = CD_REAL4;
            d->flags = ATTR_DUMMY;
            *tail = &cells.emplace_back(Symbol_cell{d, nullptr});
            tail = &(*tail)->next;
        }
        // Has to agree with the length of the list built above.
        f->proc.n_dummies = uint16_t(dummies);
        Inode n = PT_leaf(N_NAME, int64_t(find_symptr(f)));
        SET_TYPE_INFO(n, CD_REAL4, DT_REAL, 4, 0, 0);
        tree_node(n)->flags = NODE_FLAG_PROCEDURE;
        return n;
    };
    collective("CO_REDUCE", {var(CD_REAL4), function("ADD", 2)}, co_reduce_sub, 1, 1);
    // RESULT_IMAGE is the silent value 1, so the count of three dummies is the only thing
    // reported.
    collective("CO_REDUCE", {var(CD_REAL4), function("ADD3", 3), {"RESULT_IMAGE", i4(1)}}, co_reduce_sub, 0, 1,
               {{5568, MC_ERROR,
                 "Argument OPERATION (no. 2) to intrinsic CO_REDUCE must have two arguments, but function ADD3 has 3"}});
    // The image index of CO_REDUCE is its third argument.
    collective("CO_REDUCE", {var(CD_REAL4), function("ADD2", 2), i4(7)}, co_reduce_sub, 1, 1,
               {{5540, MC_QUESTIONABLE, "Argument RESULT_IMAGE (no. 3) to the CO_REDUCE intrinsic is constant"}});
}

}  // namespace
