// The comparison of the dummy arguments of a procedure pointer
// component's interface and of the procedure given for it: every row of
// the comparison, whether the walk stops after it or goes on.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "constructor_fixture.h"
#include "core/type_spec.h"
#include "expr/constructor_checks.h"

namespace {

using namespace constructor_fixture;

// The tests give a derived type one procedure pointer component, build an interface and a
// procedure with matching dummies, spoil one property of a pair and run the comparison. Dummies
// are paired by position, and the messages recorded show both what was reported and how far the
// walk got. Most mismatches end the walk at once; a few let it go on to later checks and later
// pairs, so an expected list is exact in length as well as in numbers.
class ProcedureComponentArguments : public Constructors {
protected:
    Symbol *t = nullptr;
    void SetUp() override
    {
        // This override replaces the base set-up, so it has to call it itself, before the type and
        // its component are made.
        Constructors::SetUp();
        t = defined_type("T");
        // PP is the first component of T, which is how the tests reach it, through
        // dt.first_component.
        procedure_component(t, "PP");
    }
};

// Two dummies each: the first pair as a row makes it, the second pair of
// different types, reported only when the walk reaches it.
TEST_F(ProcedureComponentArguments, EveryRowStopsOrGoesOn)
{
    using Mutate = std::function<void(Symbol *pd, Symbol *vd)>;
    // Makes both dummies of the pair dummy procedures, so that a row differs only in what it sets
    // afterwards. It overwrites pkind on both sides, so a row that wants another pkind must set it
    // after this call.
    auto procedure_pair = [](Symbol *pd, Symbol *vd) {
        pd->sclass = vd->sclass = S_PROCEDURE;
        pd->pkind = vd->pkind = PK_DUMMY;
    };
    // Gives the symbol the stated rank with bounds 1:2 in every dimension. Two arrays made with
    // the same rank therefore differ only in their shape kind.
    auto array = [](Symbol *s, int rank, uint8_t shape_kind) {
        std::vector<std::pair<int64_t, int64_t>> dims(size_t(rank), {1, 2});
        bounds(s, dims, shape_kind);
    };
    // A length that is an expression is held in len as the negated node handle. The literal's text
    // is 5 whatever value is passed in, so the row that passes 7 and expects no length message
    // depends on the node's value, not on its text.
    auto length_expression = [](int64_t value) {
        Inode e = PT_leaf(N_INTEGER_LITERAL, int64_t(mkstring("5")));
        integer_constant(e, value);
        return -int32_t(e);
    };
    // The messages are the whole list expected for both pairs, in order, including the VOLATILE
    // mismatch that the loop adds to every row.
    struct Row {
        const char *what;
        Mutate mutate;
        std::vector<int> messages;
    };
    // With a VOLATILE mismatch added to the first pair: a row that goes on
    // reaches it (5659), one that stops does not.
    const std::vector<int> stops, goes_on{5659};
    // Puts the row's own message before whatever follows it: then(5658, goes_on) is {5658, 5659},
    // and then(5658, stops) is {5658}. Several attributes on the value's side share 5659, so
    // ASYNCHRONOUS, which stops, expects it once, while OPTIONAL, which goes on, expects it twice.
    auto then = [](int first, const std::vector<int> &rest) {
        std::vector<int> v{first};
        v.insert(v.end(), rest.begin(), rest.end());
        return v;
    };
    // The row of equal dummies expects 5659 alone: the VOLATILE mismatch itself stops the walk
    // before the second pair. Two labels are passed over without looking at VOLATILE, so that row
    // alone gets its 5666 from the second pair; in the type rows 5666 comes from the first.
    std::vector<Row> rows = {
        {"the same dummies", [](Symbol *, Symbol *) {}, {5659}},
        {"a label on the interface's side", [](Symbol *pd, Symbol *) { pd->sclass = S_LABEL; }, then(5662, stops)},
        {"a label on the value's side", [](Symbol *, Symbol *vd) { vd->sclass = S_LABEL; }, then(5663, stops)},
        {"labels on both sides: the next pair", [](Symbol *pd, Symbol *vd) { pd->sclass = vd->sclass = S_LABEL; },
         {5666}},
        {"a dummy procedure on the interface's side", [](Symbol *pd, Symbol *) { pd->sclass = S_PROCEDURE; },
         then(5665, stops)},
        {"a dummy procedure on the value's side", [](Symbol *, Symbol *vd) { vd->sclass = S_PROCEDURE; },
         then(5664, stops)},
        {"types INTEGER and REAL", [](Symbol *pd, Symbol *) { pd->type = DT_REAL, pd->cdtype = CD_REAL4; },
         then(5666, stops)},
        {"dummy procedures of INTEGER and REAL results", [&](Symbol *pd, Symbol *vd) {
             // The interface's side keeps the INTEGER type it was created with, so changing only
             // the value's type to REAL makes the results differ.
             procedure_pair(pd, vd);
             pd->flags |= ATTR_EXPLICIT_TYPE;
             vd->type = DT_REAL;
             vd->flags |= ATTR_EXPLICIT_TYPE;
         }, then(5666, stops)},
        {"character lengths 5 and 7", [](Symbol *pd, Symbol *vd) {
             pd->type = vd->type = DT_CHARACTER;
             pd->cdtype = vd->cdtype = CD_CHARACTER;
             pd->len = 5;
             vd->len = 7;
         }, then(5667, stops)},
        {"a constant length expression equal to the value's length", [&](Symbol *pd, Symbol *vd) {
             pd->type = vd->type = DT_CHARACTER;
             pd->cdtype = vd->cdtype = CD_CHARACTER;
             pd->len = length_expression(7);
             vd->len = 7;
         }, {5659}},
        {"LEN=* on the interface's side", [](Symbol *pd, Symbol *vd) {
             pd->type = vd->type = DT_CHARACTER;
             pd->len = int32_t(LEN_ASSUMED);
             vd->len = 5;
         }, then(5669, stops)},
        {"LEN=* on the value's side", [](Symbol *pd, Symbol *vd) {
             pd->type = vd->type = DT_CHARACTER;
             pd->len = 5;
             vd->len = int32_t(LEN_ASSUMED);
         }, then(5668, stops)},
        {"LEN=: on the interface's side", [](Symbol *pd, Symbol *vd) {
             pd->type = vd->type = DT_CHARACTER;
             // A deferred length on the interface's side gives the same number as an assumed one,
             // 5669.
             pd->len = int32_t(LEN_DEFERRED);
             vd->len = 5;
         }, then(5669, stops)},
        {"an explicit interface on the interface's side", [&](Symbol *pd, Symbol *vd) {
             procedure_pair(pd, vd);
             // Set after procedure_pair, which would put PK_DUMMY back.
             pd->pkind = PK_INTERFACE;
         }, then(5671, stops)},
        {"an explicit interface on the value's side", [&](Symbol *pd, Symbol *vd) {
             procedure_pair(pd, vd);
             vd->pkind = PK_INTERFACE;
         }, then(5670, stops)},
        {"PURE on the interface's side", [](Symbol *pd, Symbol *) { pd->eflags |= EATTR_PURE; }, then(5661, stops)},
        {"PURE on the value's side", [](Symbol *, Symbol *vd) { vd->eflags |= EATTR_PURE; }, then(5660, stops)},
        {"CLASS on the interface's side", [](Symbol *pd, Symbol *) { pd->eeflags |= EEATTR_CLASS; },
         then(5672, stops)},
        {"CLASS on the value's side", [](Symbol *, Symbol *vd) { vd->eeflags |= EEATTR_CLASS; }, then(5673, stops)},
        {"an array on the interface's side", [&](Symbol *pd, Symbol *) { array(pd, 1, SHAPE_EXPLICIT); },
         then(5674, stops)},
        {"an array on the value's side", [&](Symbol *, Symbol *vd) { array(vd, 1, SHAPE_EXPLICIT); },
         then(5675, stops)},
        {"assumed shape on the interface's side", [&](Symbol *pd, Symbol *vd) {
             // The ranks are equal here, so the shape kind is the only difference; the row of
             // ranks 1 and 2 does the reverse.
             array(pd, 1, SHAPE_ASSUMED);
             array(vd, 1, SHAPE_EXPLICIT);
         }, then(5676, stops)},
        {"assumed shape on the value's side", [&](Symbol *pd, Symbol *vd) {
             array(pd, 1, SHAPE_EXPLICIT);
             array(vd, 1, SHAPE_ASSUMED_VARIABLE);
         }, then(5677, stops)},
        {"ranks 1 and 2", [&](Symbol *pd, Symbol *vd) {
             array(pd, 1, SHAPE_EXPLICIT);
             array(vd, 2, SHAPE_EXPLICIT);
         }, then(5678, stops)},
        {"assumed size on the interface's side", [&](Symbol *pd, Symbol *vd) {
             array(pd, 1, SHAPE_ASSUMED_SIZE);
             array(vd, 1, SHAPE_EXPLICIT);
         }, then(5679, stops)},
        {"assumed size on the value's side", [&](Symbol *pd, Symbol *vd) {
             array(pd, 1, SHAPE_EXPLICIT);
             array(vd, 1, SHAPE_ASSUMED_SIZE_VARIABLE);
         }, then(5680, stops)},
        {"ALLOCATABLE on the interface's side", [](Symbol *pd, Symbol *) { pd->flags |= ATTR_ALLOCATABLE; },
         then(5658, stops)},
        {"ASYNCHRONOUS on the value's side", [](Symbol *, Symbol *vd) { vd->eeflags |= EEATTR_ASYNCHRONOUS; },
         then(5659, stops)},
        {"BIND(C) of a dummy procedure, interface's side: goes on", [&](Symbol *pd, Symbol *vd) {
             procedure_pair(pd, vd);
             pd->proc.bind_name = 0xFFFFFFFFu;
         }, then(5658, goes_on)},
        {"no INTENT against INTENT(OUT)", [](Symbol *, Symbol *vd) { vd->intent = 2; }, then(5681, stops)},
        {"INTENT(IN) against none", [](Symbol *pd, Symbol *) { pd->intent = 1; }, then(5682, stops)},
        {"INTENT(IN) against INTENT(INOUT)", [](Symbol *pd, Symbol *vd) {
             // The intent codes used in these rows are 0 for none, 1 for IN, 2 for OUT and 3 for
             // INOUT.
             pd->intent = 1;
             vd->intent = 3;
         }, then(5683, stops)},
        {"OPTIONAL on the value's side: goes on", [](Symbol *, Symbol *vd) { vd->flags |= ATTR_OPTIONAL; },
         then(5659, goes_on)},
        {"POINTER on the interface's side", [](Symbol *pd, Symbol *) { pd->flags |= ATTR_POINTER; },
         then(5658, stops)},
        {"a procedure pointer on the value's side", [&](Symbol *pd, Symbol *vd) {
             procedure_pair(pd, vd);
             vd->eeflags |= EEATTR_PROC_POINTER;
         }, then(5659, stops)},
        {"a pointer function on the interface's side", [&](Symbol *pd, Symbol *vd) {
             procedure_pair(pd, vd);
             // The flag that gives 5658 on a data dummy gives 5684 on a dummy procedure, where it
             // describes the function's result. A procedure pointer is marked by a separate flag
             // in eeflags.
             pd->flags |= ATTR_POINTER;
         }, then(5684, stops)},
        {"a pointer function on the value's side", [&](Symbol *pd, Symbol *vd) {
             procedure_pair(pd, vd);
             vd->flags |= ATTR_POINTER;
         }, then(5685, stops)},
        {"TARGET on the interface's side", [](Symbol *pd, Symbol *) { pd->flags |= ATTR_TARGET; }, then(5658, stops)},
        {"VALUE on the value's side", [](Symbol *, Symbol *vd) { vd->eflags |= EATTR_VALUE; }, then(5659, stops)},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        // A new program unit for each row, U0, U1 and so on, lets the names I, V, P1 and V1 be
        // declared again and keeps one row's changes out of the next. The index is taken from the
        // row's address, so the loop variable must stay a reference.
        current_scope = symbol_fixtures::unit_scope(global_scope, "U" + std::to_string(&row - rows.data()),
                                                    PK_EXTERNAL);
        Symbol *i = procedure("I", PK_INTERFACE);
        Symbol *v = procedure("V", PK_MODULE);
        Symbol *pd = dummy_of(i, "P1"), *vd = dummy_of(v, "V1");
        dummy_of(i, "P2");
        // REAL against the INTEGER of P2: 5666 from this pair shows that the walk got past the
        // first.
        dummy_of(v, "V2", S_VARIABLE, DT_REAL, CD_REAL4);
        row.mutate(pd, vd);
        // Added with |= so that a flag the row has set in the same word, such as CLASS, is kept.
        vd->eeflags |= EEATTR_VOLATILE;
        // Drops what earlier rows and the set-up recorded, leaving only the comparison's messages.
        recorded().clear();
        compare_procedure_component_dummies(t, t->dt.first_component, i, v, mkstring("V"));
        EXPECT_EQ(numbers(), row.messages);
    }
}

TEST_F(ProcedureComponentArguments, TextsOfTheMessages)
{
    Symbol *c = t->dt.first_component;
    Symbol *i = procedure("I", PK_INTERFACE);
    Symbol *v = procedure("V", PK_MODULE);
    Symbol *p1 = dummy_of(i, "P1"), *v1 = dummy_of(v, "V1");
    // Both second dummies are CHARACTER, so that a length mismatch can be made there later without
    // a type mismatch hiding it.
    Symbol *p2 = dummy_of(i, "P2", S_VARIABLE, DT_CHARACTER, CD_CHARACTER), *v2 = dummy_of(v, "V2", S_VARIABLE,
                                                                                              DT_CHARACTER, CD_CHARACTER);
    p1->flags |= ATTR_OPTIONAL;  // goes on
    p1->intent = 1;
    v1->intent = 3;              // stops
    // Captures by reference, so each call compares the symbols as last changed. The changes pile
    // up from step to step, and a step must undo those it does not want.
    auto compare = [&] {
        recorded().clear();
        compare_procedure_component_dummies(t, c, i, v, mkstring("V"));
        return lines();
    };
    // OPTIONAL differs too but is not in the text: INTENT is checked first and stops the walk.
    EXPECT_EQ(compare(), "Error: In constructor for type T, procedure pointer component PP argument P1 (no. 1) has "
                         "INTENT(IN), but argument no. 1 (V1) in value V has INTENT(INOUT)\n");
    // With the intents equal again the OPTIONAL mismatch is reported and the walk goes on to the
    // second pair. The length message names the value first, because LEN=* is on its side.
    p1->intent = v1->intent = 0;
    p2->len = 5;
    v2->len = int32_t(LEN_ASSUMED);
    EXPECT_EQ(compare(), "Error: In constructor for type T, procedure pointer component PP argument P1 (no. 1) has "
                         "the OPTIONAL attribute, but argument no. 1 (V1) in value V does not\n"
                         "Error: In constructor for type T, value V argument V2 (no. 2) has character LEN=*, but "
                         "argument no. 2 (P2) in procedure pointer component PP does not\n");
    // The second pair still differs in length, but the INTENT mismatch of the first stops the walk
    // before it.
    p1->flags &= ~ATTR_OPTIONAL;
    v1->intent = 2;
    EXPECT_EQ(compare(), "Error: In constructor for type T, procedure pointer component PP argument P1 (no. 1) has "
                         "unspecified intent, but argument no. 1 (V1) in value V has INTENT(OUT)\n");
    // Cleared so that the type is the only difference left in the first pair; it too stops the
    // walk before the lengths.
    v1->intent = 0;
    v1->type = DT_REAL;
    v1->cdtype = CD_REAL4;
    EXPECT_EQ(compare(), "Error: In constructor for type T, procedure pointer component PP argument P1 (no. 1) type "
                         "is INTEGER, but argument no. 1 (V1) in value V is type REAL\n");
}

TEST_F(ProcedureComponentArguments, AnAllocatableMismatchEndsTheWalk)
{
    Symbol *i = procedure("I", PK_INTERFACE);
    Symbol *v = procedure("V", PK_MODULE);
    dummy_of(i, "P1")->flags |= ATTR_ALLOCATABLE;
    dummy_of(v, "V1");
    for (int k = 2; k <= 4; ++k) {
        // TARGET on the interface's side also gives 5658, so a walk that went on past the first
        // pair would record the number four times instead of once.
        dummy_of(i, "P" + std::to_string(k))->flags |= ATTR_TARGET;
        dummy_of(v, "V" + std::to_string(k));
    }
    compare_procedure_component_dummies(t, t, i, v, mkstring("V"));
    EXPECT_EQ(numbers(), std::vector<int>{5658});
}

} // namespace
