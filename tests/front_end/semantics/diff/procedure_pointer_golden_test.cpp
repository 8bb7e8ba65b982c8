// Procedure pointer assignment against gfortran 12 (the includes written
// by front_end/tools/make_procedure_pointer_golden.py): whether p => t is
// accepted, for targets of every sort, for every pair of results and for
// every pair of dummies.  Accepted here means no Error; the messages are
// this system's own.  The differences by design are listed and asserted.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "../semantics_fixture.h"
#include "core/generic_numbers.h"
#include "core/string_table.h"
#include "diagnostics/diagnostics.h"
#include "golden_text.h"
#include "semantics/procedure_pointers.h"
#include "symbols/intrinsic_names.h"
#include "symbols/scopes.h"

using semantics_fixture::recorded;

namespace {

// The target word picks a branch in target_verdict. The verdict is "ok" or "error", the same two
// strings the verdict methods return, so the tests can compare them as text.
struct Target_row {
    const char *target, *verdict;
};
const Target_row target_rows[] = {
#include "procedure_pointer_targets.inc"
};

// Both strings use the notation that describe parses: a type code, optional bounds in parentheses,
// then attributes each led by "+", as in "r4+bindc". In result_rows they describe the two
// procedures themselves, in argument_rows the single dummy argument of each.
struct Pair_row {
    const char *pointer, *target, *verdict;
};
const Pair_row result_rows[] = {
#include "procedure_pointer_results.inc"
};
const Pair_row argument_rows[] = {
#include "procedure_pointer_arguments.inc"
};

// Where this system judges otherwise, with its own verdict.
struct Difference {
    // The table word is "targets", "results" or "arguments", as the tests pass it to expected. An
    // entry for "targets" needs an empty target, because the Targets test looks it up with "".
    const char *table, *pointer, *target, *ours;
};
const Difference differences[] = {
    // BIND(C) is a characteristic of the procedure here (4701); gfortran
    // does not compare it.
    {"results", "r4", "r4+bindc", "error"},
    {"results", "r4+bindc", "r4", "error"},
    // An assumed length against a known one differs here (4543);
    // gfortran lets CHARACTER(*) stand for any length.
    {"arguments", "ch4", "chs", "error"},
    {"arguments", "ch6", "chs", "error"},
    {"arguments", "chs", "ch4", "error"},
    {"arguments", "chs", "ch6", "error"},
};

const char *expected(const char *table, const std::string &pointer, const std::string &target, const char *gfortran)
{
    // One side of each comparison is a std::string, so text is compared and not the addresses of
    // literals. The first matching entry wins, and without one gfortran's verdict stands.
    for (const Difference &d : differences)
        if (std::string(d.table) == table && pointer == d.pointer && target == d.target) return d.ours;
    return gfortran;
}

class ProcedurePointerGolden : public semantics_fixture::Semantics {
protected:
    Symbol *sub0 = nullptr;
    void SetUp() override
    {
        Semantics::SetUp();
        current_scope = symbol_fixtures::unit_scope(global_scope, "MAIN", PK_MAIN);
        sub0 = procedure("SUB0", PK_INTERFACE);
        // SUB0 is the interface that describe gives to a "proc" dummy, so pointer and target
        // dummies of that code share one interface symbol.
        sub0->eeflags |= EEATTR_ABSTRACT;
    }
    void TearDown() override
    {
        for (Symbol_cell *c : cells) std::free(c);
        Semantics::TearDown();
    }
    // Owns the dummy list cells allocated by add_dummy. The procedures only point at them, so they
    // must live until TearDown.
    std::vector<Symbol_cell *> cells;

    // Starts out as a subroutine with an explicit type. Callers then overwrite the kind, type or
    // flags to make the case they need.
    Symbol *procedure(const std::string &name, int pkind)
    {
        Symbol *p = semantics_fixture::entity(name, S_PROCEDURE, DT_SUBROUTINE, CD_NONE);
        p->pkind = uint8_t(pkind);
        p->flags |= ATTR_EXPLICIT_TYPE;
        return p;
    }

    // Type, bounds and attributes of the notation written into s.
    void describe(Symbol *s, const std::string &spec, bool dummy)
    {
        // A missing mark gives npos, the largest size_t, so the smaller position ends the type
        // code and a bare code is taken whole. For "r4(3,4)+ptr" the marks are at 2 and 7: the
        // code is "r4", the bounds are the 3 characters "3,4", and the attributes are {"ptr"},
        // since split drops the empty part before the "+".
        size_t paren = spec.find('('), plus = spec.find('+');
        std::string code = spec.substr(0, std::min(paren, plus));
        std::string bounds = paren == std::string::npos ? "" : spec.substr(paren + 1, spec.find(')') - paren - 1);
        std::vector<std::string> attributes =
            plus == std::string::npos ? std::vector<std::string>{} : golden_text::split(spec.substr(plus), '+');
        auto has = [&](const char *a) { return std::find(attributes.begin(), attributes.end(), a) != attributes.end(); };
        if (code == "proc") {
            // add_dummy creates its symbol as a variable, so the class has to change here as well
            // as the type.
            s->sclass = S_PROCEDURE;
            s->pkind = PK_INTERFACE;
            s->type = DT_SUBROUTINE;
            s->flags |= ATTR_EXPLICIT_TYPE;
            s->proc.interface = find_symptr(sub0);
        } else if (code == "sub") {
            s->type = DT_SUBROUTINE;
            s->cdtype = CD_NONE;
        } else if (code.rfind("ch", 0) == 0) {
            s->type = DT_CHARACTER;
            s->cdtype = CD_CHARACTER;
            // The digits after "ch" are the length, so "ch6" gives 6, while "chs" is CHARACTER(*)
            // and gives -1. Other text after "ch" makes std::stoi throw.
            s->len = code == "chs" ? -1 : std::stoi(code.substr(2));
        } else {
            // An unknown code records a test failure and falls back to the first entry,
            // INTEGER(4), so the pointer can be read without a check.
            const golden_text::Type_code *t = golden_text::type_code(code);
            s->type = t->type;
            s->cdtype = t->cdtype;
            s->kind = t->kind;
        }
        s->flags |= ATTR_EXPLICIT_TYPE;
        if (!bounds.empty()) {
            std::vector<std::string> dims = golden_text::split(bounds, ',');
            // The array starts as explicit shape, and a ":" or "*" entry changes the shape kind of
            // the whole array. For "3,*" the first dimension gets the bounds 1 and 3, then the
            // second turns the array into assumed size.
            arrayinfo *ai = semantics_fixture::array_spec(s, int(dims.size()), SHAPE_EXPLICIT);
            for (size_t k = 0; k < dims.size(); ++k) {
                Dimension_entry &d = ai->dims[k];
                if (dims[k] == ":") {
                    // The same ":" means deferred shape on a POINTER or ALLOCATABLE and assumed
                    // shape otherwise, where the lower bound is an implied 1.
                    ai->shape_kind = has("ptr") || has("alloc") ? SHAPE_DEFERRED : SHAPE_ASSUMED;
                    d.lower_kind = has("ptr") || has("alloc") ? BOUND_DEFERRED : BOUND_IMPLICIT_ONE;
                    d.upper_kind = BOUND_DEFERRED;
                } else if (dims[k] == "*") {
                    ai->shape_kind = SHAPE_ASSUMED_SIZE;
                    d.lower = 1, d.lower_kind = BOUND_IMPLICIT_ONE, d.upper_kind = BOUND_ASSUMED_SIZE;
                } else {
                    d.lower = 1, d.lower_kind = BOUND_IMPLICIT_ONE;
                    d.upper = std::stoi(dims[k]), d.upper_kind = BOUND_CONSTANT;
                }
            }
        }
        // Each word sets bits in one of three flag words or gives an intent: 1 IN, 2 OUT, 3 INOUT.
        // An attribute that is neither listed here nor tested by name elsewhere in describe has no
        // effect and raises no failure.
        const struct {
            const char *name;
            uint32_t flags, eflags, eeflags;
            uint8_t intent;
        } words[] = {
            {"opt", ATTR_OPTIONAL, 0, 0, 0},       {"in", 0, 0, 0, 1},
            {"out", 0, 0, 0, 2},                   {"inout", 0, 0, 0, 3},
            {"value", 0, EATTR_VALUE, 0, 0},       {"target", ATTR_TARGET, 0, 0, 0},
            {"ptr", ATTR_POINTER, 0, 0, 0},        {"alloc", ATTR_ALLOCATABLE, 0, 0, 0},
            {"vol", 0, 0, EEATTR_VOLATILE, 0},     {"async", 0, 0, EEATTR_ASYNCHRONOUS, 0},
        };
        for (const auto &w : words) {
            if (!has(w.name)) continue;
            s->flags |= w.flags;
            s->eflags |= w.eflags;
            s->eeflags |= w.eeflags;
            // Zero means the word says nothing about intent. Without the test, "in+target" would
            // lose its intent when the later "target" entry is applied.
            if (w.intent) s->intent = w.intent;
        }
        // Binding is held as a name and not as a flag bit, so it stays out of the table above.
        // Both sides get the same name, which leaves only its presence to differ.
        if (has("bindc")) s->proc.bind_name = mkstring("c");
        if (dummy) s->flags |= ATTR_DUMMY;
    }

    void add_dummy(Symbol *p, const std::string &spec)
    {
        // The dummies of both procedures are named A, so a verdict cannot come from differing
        // names.
        Symbol *d = symbol_fixtures::sym("A", S_VARIABLE, nullptr);
        describe(d, spec, true);
        auto *cell = static_cast<Symbol_cell *>(malloc90(sizeof(Symbol_cell)));
        *cell = Symbol_cell{d, nullptr};
        cells.push_back(cell);
        // The list is replaced, not extended, so a procedure has one dummy at most and a second
        // call would drop the first.
        p->proc.dummies = cell;
        p->proc.n_dummies = 1;
    }

    // Copies type, kind, length and rank out of the symbol, so the symbol must be fully described
    // before its leaf is made. A length of -1 becomes 4294967295 in the unsigned node field.
    static Inode leaf(Symbol *s, uint32_t ntype = N_NAME)
    {
        Inode n = PT_leaf(ntype, int64_t(find_symptr(s)));
        return expr_builder::set_attributes(n, {s->cdtype, s->type, uint32_t(s->kind), uint32_t(s->len),
                                                s->ai ? s->ai->rank : 0u, 0, NODE_FLAG_PROCEDURE});
    }

    // p => t with the pointer declared PROCEDURE(PI), POINTER (kind 10,
    // the interface's characteristics carried by the pointer).
    const char *pair_verdict(const std::string &pointer_result, const std::string &target_result,
                             const std::string &pointer_dummy, const std::string &target_dummy)
    {
        // Messages pile up across cases, so they are cleared first and errors() then counts this
        // assignment alone.
        recorded().clear();
        Symbol *p = procedure("P", PK_INTERFACE);
        p->eeflags |= EEATTR_PROC_POINTER;
        describe(p, pointer_result, false);
        Symbol *t = procedure("T", PK_MODULE);
        describe(t, target_result, false);
        // An empty string leaves the procedure without dummies, which is how the Results test
        // compares results only.
        if (!pointer_dummy.empty()) add_dummy(p, pointer_dummy);
        if (!target_dummy.empty()) add_dummy(t, target_dummy);
        check_proc_pointer_assignment(leaf(p), leaf(t), nullptr);
        return errors() ? "error" : "ok";
    }

    static int errors()
    {
        // Warnings and extension messages are recorded too but do not count, so an assignment that
        // only draws those is still "ok".
        int n = 0;
        for (const auto &r : recorded()) n += r.msg_class == MC_ERROR;
        return n;
    }

    // p => target of a sort, p a subroutine pointer of interface SUB0.
    const char *target_verdict(const std::string &sort)
    {
        recorded().clear();
        Symbol *p = procedure("P", PK_INTERFACE);
        p->eeflags |= EEATTR_PROC_POINTER;
        Inode rhs = 0;
        if (sort == "null") {
            Symbol *null = procedure("NULL", PK_INTRINSIC);
            // For an intrinsic the len field carries the generic number and not a character
            // length. The ABS and MAX0 case below fills it the same way.
            null->len = GENERIC_NULL;
            rhs = PT_new(N_FUNCTION_REFERENCE, leaf(null));
            tree_node(rhs)->flags = NODE_FLAG_POINTER | NODE_FLAG_PROCEDURE;
        } else if (sort == "type_bound") {
            Symbol *type = semantics_fixture::derived_type("TB");
            Symbol *b = symbol_fixtures::sym("B", S_TBP, nullptr);
            Symbol *obj = semantics_fixture::entity("OBJ", S_VARIABLE, find_symptr(type), find_symptr(type));
            rhs = PT_new2(N_COMPONENT, leaf(obj), PT_leaf(N_COMPONENT_NAME, int64_t(find_symptr(b))));
            expr_builder::set_attributes(rhs, {0, DT_SUBROUTINE, 0, 0, 0, 0, NODE_FLAG_PROCEDURE});
        } else {
            // The tests below adjust a plain module procedure. A sort that matches none of them is
            // judged as that module procedure, so a misspelt word in the table would go unnoticed
            // here.
            Symbol *t = procedure("T", PK_MODULE);
            if (sort == "internal_procedure") t->pkind = PK_INTERNAL;
            if (sort == "statement_function") t->pkind = PK_STMT_FN, t->type = DT_REAL;
            if (sort == "abstract_interface") t->eeflags |= EEATTR_ABSTRACT, t->pkind = PK_INTERFACE;
            if (sort == "abstract_interface_as_loaded") t->pkind = PK_ABSTRACT;
            // The flags are assigned, not added, which also removes the ATTR_EXPLICIT_TYPE set by
            // procedure().
            if (sort == "external_declared") t->pkind = PK_IMPLICIT_EXTERNAL, t->flags = ATTR_DECLARED_PROC;
            // A name the evaluator took for a procedure without EXTERNAL or
            // a reference.
            if (sort == "not_known_procedure") t->pkind = PK_IMPLICIT_EXTERNAL, t->flags = 0;
            if (sort == "intrinsic_abs" || sort == "intrinsic_max0") {
                // The intrinsic index and generic number of the name, as
                // the name classifier gives them.
                Symbol *named = symbol_fixtures::sym(sort == "intrinsic_abs" ? "ABS" : "MAX0", S_NAME, nullptr);
                const Symbol *i = look_for_intrinsic(named);
                t->pkind = PK_INTRINSIC;
                t->proc.intrinsic_index = i->proc.intrinsic_index;
                t->len = i->len;
                // The pointer is PROCEDURE(REAL) for ABS and
                // PROCEDURE(INTEGER) for MAX0, as gfortran's: an implicit
                // interface of that result type.
                p->pkind = PK_IMPLICIT_EXTERNAL;
                p->type = sort == "intrinsic_abs" ? DT_REAL : DT_INTEGER;
                p->cdtype = sort == "intrinsic_abs" ? CD_REAL4 : CD_INTEGER4;
            }
            rhs = leaf(t);
        }
        // The leaf of p is made only now, because the intrinsic sorts above still change its type.
        check_proc_pointer_assignment(leaf(p), rhs, nullptr);
        return errors() ? "error" : "ok";
    }
};

TEST_F(ProcedurePointerGolden, Targets)
{
    // A floor on the row count keeps an empty or cut-off include from passing with few or no
    // comparisons.
    ASSERT_GE(std::size(target_rows), 10u);
    for (const Target_row &r : target_rows)
        EXPECT_STREQ(target_verdict(r.target), expected("targets", r.target, "", r.verdict)) << r.target;
    // A loaded abstract interface (kind 11) is refused as the abstract
    // interface of an interface body is.
    EXPECT_STREQ(target_verdict("abstract_interface_as_loaded"), "error");
    // The internal procedure is accepted with an extension message.
    target_verdict("internal_procedure");
    // The messages of the last target_verdict call stay recorded until the next one clears them.
    // The assertion stops the test before an empty list is indexed.
    ASSERT_EQ(recorded().size(), 1u);
    EXPECT_EQ(recorded()[0].number, 4370);
}

TEST_F(ProcedurePointerGolden, Results)
{
    ASSERT_GE(std::size(result_rows), 100u);
    for (const Pair_row &r : result_rows)
        EXPECT_STREQ(pair_verdict(r.pointer, r.target, "", ""), expected("results", r.pointer, r.target, r.verdict))
            << r.pointer << " => " << r.target;
}

TEST_F(ProcedurePointerGolden, Arguments)
{
    ASSERT_GE(std::size(argument_rows), 500u);
    // Both procedures are plain subroutines, so a refusal can only come from the dummies.
    for (const Pair_row &r : argument_rows)
        EXPECT_STREQ(pair_verdict("sub", "sub", r.pointer, r.target),
                     expected("arguments", r.pointer, r.target, r.verdict))
            << r.pointer << " / " << r.target;
}

// Every listed difference names a row of its table.
TEST_F(ProcedurePointerGolden, DifferencesNameRows)
{
    for (const Difference &d : differences) {
        bool found = false;
        if (std::string(d.table) == "targets") {
            for (const Target_row &r : target_rows) found |= std::string(r.target) == d.pointer;
        } else {
            bool results = std::string(d.table) == "results";
            // The two tables differ in length and decay to a plain pointer here, so the row count
            // has to be carried separately.
            const Pair_row *rows = results ? result_rows : argument_rows;
            size_t n = results ? std::size(result_rows) : std::size(argument_rows);
            // The row must also carry a verdict other than the listed one, so an entry fails once
            // gfortran's table agrees with it.
            for (const Pair_row &r : std::vector<Pair_row>(rows, rows + n))
                found |= std::string(r.pointer) == d.pointer && std::string(r.target) == d.target &&
                         std::string(r.verdict) != d.ours;
        }
        EXPECT_TRUE(found) << d.table << " " << d.pointer << " " << d.target;
    }
}

} // namespace
