// Module procedures passed for dummy procedures against gfortran 12 (the
// include written by front_end/tools/make_procedure_pointer_golden.py):
// whether call s(act) is accepted when the one dummy argument of the dummy
// procedure's interface body and that of act differ in one characteristic,
// and for specific intrinsics passed for the dummy procedure.  Each case is
// built here under the name the generator gives it and goes through the
// check of check_argument for a procedure dummy; accepted means neither a
// refusal nor an Error.  The differences by design are listed and asserted.
#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <string>

#include "../procedure_argument_fixture.h"
#include "semantics/named_interfaces.h"
#include "semantics/procedure_arguments.h"
#include "symbols/intrinsic_names.h"

using namespace procedure_argument_fixture;
using interface_fixture::Dummy;
using semantics_fixture::recorded;

namespace {

struct Row {
    const char *name, *verdict;
};
const Row rows[] = {
#include "procedure_argument_dummies.inc"
};

// Where this system judges otherwise, with its own verdict.
struct Difference {
    const char *name, *ours;
};
const Difference differences[] = {
    // An assumed or deferred length against a known one is a difference of
    // characteristics here (4769, 4770); gfortran lets "*" and ":" stand
    // for any length.
    {"length_assumed_10", "error"},
    {"length_10_assumed", "error"},
    {"length_deferred_10", "error"},
    // Whether a procedure argument has an explicit interface is compared
    // here (4771, 4772); gfortran does not compare it.
    {"explicit_actual_side", "error"},
    {"explicit_dummy_side", "error"},
    // A dummy declared PROCEDURE(name) keeps the kind of a dummy procedure
    // (its named interface completes it without making it an interface
    // body), so it counts as having no explicit interface against an
    // interface body: 4772.
    {"named_interface_actual_side", "error"},
    // PURE on one side only is a difference both ways here (4773);
    // gfortran allows a PURE argument of the actual for one that is not.
    {"pure_actual_side", "error"},
    // BIND(C) of a procedure argument is compared here (4779, 4780);
    // gfortran does not compare it.
    {"bind_c_actual_side", "error"},
    {"bind_c_dummy_side", "error"},
    // The procedure-pointer attribute of a procedure argument is compared
    // here (4779 with POINTER); gfortran does not compare it.
    {"procedure_pointer_actual_side", "error"},
};

const char *expected(const std::string &name, const char *gfortran)
{
    for (const Difference &d : differences)
        if (name == d.name) return d.ours;
    return gfortran;
}

// The two dummy arguments of a case: Y of the dummy procedure, X of the
// module procedure passed for it.
struct Pair {
    Setter y, x;
};

class ProcedureArgumentGolden : public ProcedureArguments {
protected:
    void SetUp() override
    {
        ProcedureArguments::SetUp();
        sub0 = interface_fixture::procedure("SUB0", {});
        sub0->pkind = PK_INTERFACE;
        sub0->eeflags |= EEATTR_ABSTRACT;
        t = semantics_fixture::derived_type("T");
    }

    // A dummy declared PROCEDURE(SUB0): a dummy procedure completed from
    // its named interface.
    Setter named_sub0()
    {
        return [this](Symbol *s) {
            as_procedure(PK_DUMMY)(s);
            s->proc.interface = find_symptr(sub0);
            decode_named_interface(s, nullptr);
        };
    }
    // A procedure argument with an interface body of `count` INTEGER
    // dummies.
    static Setter interface_of(int count)
    {
        return [count](Symbol *s) {
            as_procedure(PK_INTERFACE)(s);
            for (int k = 1; k <= count; ++k) add_dummy(s, interface_fixture::integer("A" + std::to_string(k)));
        };
    }
    // INTENT below: 1 IN, 2 OUT, 3 INOUT, as the symbol record holds it.
    Setter derived() const { return typed(find_symptr(t), find_symptr(t)); }

    std::map<std::string, Pair> pairs()
    {
        Inode ten = semantics_fixture::evaluated(build("(+ 3 7)"));
        Inode twelve = semantics_fixture::evaluated(build("(+ 5 7)"));
        const int32_t len10 = int32_t(expression_word(ten)), len12 = int32_t(expression_word(twelve));
        const Setter none = [](Symbol *) {};
        const Setter proc3 = as_procedure(PK_DUMMY), proc10 = as_procedure(PK_INTERFACE);
        const Setter integer_function = as_procedure(PK_INTERFACE, DT_INTEGER, CD_INTEGER4);
        const Setter assumed = character(int32_t(LEN_ASSUMED));
        const Setter assumed_size = array(SHAPE_ASSUMED_SIZE, {{1, BOUND_IMPLICIT_ONE, 0, BOUND_ASSUMED_SIZE}});
        const Setter three = array(SHAPE_EXPLICIT, {upto(3)});
        return {
            {"labels", {as_label(), as_label()}},
            {"label_dummy_side", {as_label(), none}},
            {"label_actual_side", {none, as_label()}},
            {"procedure_actual_side", {none, proc3}},
            {"procedure_dummy_side", {proc3, none}},
            {"integer_real", {typed(DT_REAL, CD_REAL4), none}},
            {"real_real8", {typed(DT_REAL, CD_REAL8, 8), typed(DT_REAL, CD_REAL4)}},
            {"integer_function_real_function",
             {as_procedure(PK_DUMMY, DT_REAL, CD_REAL4), as_procedure(PK_DUMMY, DT_INTEGER, CD_INTEGER4)}},
            {"subroutine_integer_function", {as_procedure(PK_DUMMY, DT_INTEGER, CD_INTEGER4), proc3}},
            {"length_5_7", {character(7), character(5)}},
            {"length_assumed_10", {character(10), assumed}},
            {"length_10_assumed", {assumed, character(10)}},
            {"length_deferred_10",
             {all({character(10), flags(ATTR_ALLOCATABLE)}),
              all({character(int32_t(LEN_DEFERRED)), flags(ATTR_ALLOCATABLE)})}},
            {"length_assumed_assumed", {assumed, assumed}},
            {"length_10_expression_10", {character(len10), character(10)}},
            {"length_10_expression_12", {character(len12), character(10)}},
            {"explicit_actual_side", {proc3, proc10}},
            {"explicit_dummy_side", {proc10, proc3}},
            {"explicit_both", {proc10, proc10}},
            {"named_interface_actual_side", {proc10, named_sub0()}},
            {"pure_actual_side", {proc10, all({proc10, eflags(EATTR_PURE)})}},
            {"pure_dummy_side", {all({proc10, eflags(EATTR_PURE)}), proc10}},
            {"class_dummy_side", {all({derived(), eeflags(EEATTR_CLASS)}), derived()}},
            {"class_actual_side", {derived(), all({derived(), eeflags(EEATTR_CLASS)})}},
            {"scalar_array", {three, none}},
            {"array_scalar", {none, three}},
            {"assumed_shape_actual_side", {three, assumed_shape_array(1)}},
            {"assumed_shape_dummy_side", {assumed_shape_array(1), three}},
            {"assumed_shape_both", {assumed_shape_array(1), assumed_shape_array(1)}},
            {"rank_1_2", {array(SHAPE_EXPLICIT, {upto(3), upto(3)}), three}},
            {"assumed_size_actual_side", {three, assumed_size}},
            {"assumed_size_dummy_side", {assumed_size, three}},
            {"assumed_size_both", {assumed_size, assumed_size}},
            {"allocatable_actual_side", {none, flags(ATTR_ALLOCATABLE)}},
            {"allocatable_dummy_side", {flags(ATTR_ALLOCATABLE), none}},
            {"asynchronous_actual_side", {none, eeflags(EEATTR_ASYNCHRONOUS)}},
            {"bind_c_actual_side", {proc10, all({proc10, bind_c()})}},
            {"bind_c_dummy_side", {all({proc10, bind_c()}), proc10}},
            {"intent_none_in", {intent_of(1), none}},
            {"intent_out_none", {none, intent_of(2)}},
            {"intent_in_inout", {intent_of(3), intent_of(1)}},
            {"intent_same", {intent_of(3), intent_of(3)}},
            {"optional_dummy_side", {flags(ATTR_OPTIONAL), none}},
            {"pointer_actual_side", {none, flags(ATTR_POINTER)}},
            {"procedure_pointer_actual_side", {named_sub0(), all({named_sub0(), eeflags(EEATTR_PROC_POINTER)})}},
            {"pointer_function_actual_side", {integer_function, all({integer_function, flags(ATTR_POINTER)})}},
            {"pointer_function_dummy_side", {all({integer_function, flags(ATTR_POINTER)}), integer_function}},
            {"target_dummy_side", {flags(ATTR_TARGET), none}},
            {"value_actual_side", {none, eflags(EATTR_VALUE)}},
            {"volatile_dummy_side", {eeflags(EEATTR_VOLATILE), none}},
            {"extents_3_4", {array(SHAPE_EXPLICIT, {upto(4)}), three}},
            {"extents_2to4_3", {three, array(SHAPE_EXPLICIT, {{2, BOUND_CONSTANT, 4, BOUND_CONSTANT}})}},
            {"extents_second_dimension",
             {array(SHAPE_EXPLICIT, {upto(3), upto(6)}), array(SHAPE_EXPLICIT, {upto(3), upto(5)})}},
            {"nested_counts_2_3", {interface_of(3), interface_of(2)}},
            {"nested_agreeing", {interface_of(2), interface_of(2)}},
            {"same_characteristics",
             {all({intent_of(1), three}), all({intent_of(1), three})}},
        };
    }

    static const char *verdict(Argument_pair &p)
    {
        Check_outcome o = dummy_procedure(p);
        int errors = 0;
        for (const auto &r : recorded()) errors += r.msg_class == MC_ERROR;
        return o.answer == Check_answer::reject || errors ? "error" : "ok";
    }

    // call s(act): DP of F with an interface body of the one argument Y,
    // the module procedure M of the one argument X.
    const char *pair_verdict(const Pair &c, int k)
    {
        recorded().clear();
        const std::string n = std::to_string(k);
        Symbol *y = argument(unit_scope(global_scope, "D" + n, PK_EXTERNAL), "Y", c.y);
        Symbol *x = argument(unit_scope(global_scope, "A" + n, PK_EXTERNAL), "X", c.x);
        Symbol *dp = dummy_procedure_of_f(PK_INTERFACE);
        append(dp, y);
        Symbol *m = procedure("M", {});
        append(m, x);
        Argument_pair p = pair_for(dp, m);
        return verdict(p);
    }

    // call s(dsqrt) for a REAL(8) function DP of the dummies given.
    const char *intrinsic_verdict(uint32_t type, uint32_t cdtype, const std::vector<Dummy> &dummies)
    {
        recorded().clear();
        Symbol *dsqrt = semantics_fixture::entity("DSQRT", S_PROCEDURE, DT_DOUBLE, CD_REAL8);
        dsqrt->pkind = PK_INTRINSIC;
        dsqrt->proc.intrinsic_index = look_for_intrinsic(dsqrt)->proc.intrinsic_index;
        Symbol *dp = dummy_procedure_of_f(PK_INTERFACE, dummies);
        dp->type = type;
        dp->cdtype = cdtype;
        dp->flags |= ATTR_EXPLICIT_TYPE;
        Argument_pair p = pair_for(dp, dsqrt);
        return verdict(p);
    }

    Symbol *sub0 = nullptr;
    Symbol *t = nullptr;
};

TEST_F(ProcedureArgumentGolden, DummyProcedures)
{
    ASSERT_GE(std::size(rows), 50u);
    const std::map<std::string, Pair> cases = pairs();
    int k = 0;
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        const char *ours = nullptr;
        if (std::string(r.name) == "intrinsic_fits") {
            Dummy a = interface_fixture::real8("A");
            a.intent = 1;
            ours = intrinsic_verdict(DT_DOUBLE, CD_REAL8, {a});
        } else if (std::string(r.name) == "intrinsic_misfits") {
            ours = intrinsic_verdict(DT_INTEGER, CD_INTEGER4,
                                     {interface_fixture::integer("A"), interface_fixture::integer("B")});
        } else {
            auto c = cases.find(r.name);
            ASSERT_NE(c, cases.end()) << "no case " << r.name;
            ours = pair_verdict(c->second, ++k);
        }
        EXPECT_STREQ(ours, expected(r.name, r.verdict));
    }
    // Every case built here is a row of the table.
    EXPECT_EQ(size_t(k), cases.size());
}

// Every listed difference names a row whose verdict it changes.
TEST(ProcedureArgumentGoldenTable, DifferencesNameRows)
{
    for (const Difference &d : differences) {
        bool found = false;
        for (const Row &r : rows) found |= std::string(r.name) == d.name && std::string(r.verdict) != d.ours;
        EXPECT_TRUE(found) << d.name;
    }
}

} // namespace
