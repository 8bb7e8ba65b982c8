// Defined assignment against gfortran 12 (defined_assignment_golden.inc,
// written by front_end/tools/make_generic_binding_golden.py): the
// subroutine X = Y calls through the type-bound ASSIGNMENT(=) of either
// side or a generic ASSIGNMENT(=) interface, an intrinsic assignment when
// none fits, or the refusal.  Each row is rebuilt as a unit of its own,
// the statement goes the way the assignment analysis takes it (the
// bindings first, then a silent resolution of the generic, then the call's
// checks), and only the outcome is compared.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "../defined_fixture.h"
#include "golden_text.h"
#include "semantics/defined_assignment.h"
#include "semantics/generic_resolution.h"
#include "semantics/program_units.h"

using namespace interface_fixture;
using semantics_fixture::recorded;

namespace {

struct Assignment_row {
    const char *specifics, *sides, *verdict;
};

const Assignment_row assignment_rows[] = {
#include "defined_assignment_golden.inc"
};

// Where this system decides otherwise, with its own answer.
struct Difference {
    const char *specifics, *sides, *ours, *why;
};
const Difference differences[] = {
    {"t:B_TT(t, t); g:G_TT(t, t)", "t t", "B_TT",
     "the binding is asked before the interface; gfortran refuses the two as ambiguous"},
    {"t:SAME>P_T(t, u); u:SAME>P_U(t, u)", "t u", "P_T",
     "bindings of one name from both sides are no ambiguity; gfortran refuses them"},
    {"t:B_TT(t, t); g:E!(t, t)", "t:1 t:1", "E",
     "the scalar binding does not take arrays, so the interface decides; gfortran refuses the pair"},
    {"g:E!(t, t)", "t t:1", "E",
     "a scalar variable for an array expression is refused by the statement's own shape check, not here"},
};

struct Specific_text {
    char where;  // 't', 'u' (a binding of that type) or 'g' (the interface)
    std::string name, procedure;
    bool elemental;
    std::vector<std::string> dummies;
};

std::vector<Specific_text> parse_specifics(const std::string &text)
{
    static const std::regex form(R"(([tug]):(\w+)(?:>(\w+))?(!?)\((.*)\))");
    std::vector<Specific_text> out;
    for (const std::string &part : golden_text::split(text, ';')) {
        std::smatch m;
        if (!std::regex_match(part, m, form)) {
            ADD_FAILURE() << part;
            continue;
        }
        out.push_back({m[1].str()[0], m[2], m[3].matched ? m[3].str() : m[2].str(), m[4] == "!",
                       golden_text::split(m[5], ',')});
    }
    return out;
}

class DefinedAssignmentGolden : public Interfaces {
protected:
    Symbol *t = nullptr, *u = nullptr;

    // The type word and cdtype of a code t u i4 r4.
    std::pair<uint32_t, uint32_t> words(const std::string &code)
    {
        if (code == "t") return {find_symptr(t), find_symptr(t)};
        if (code == "u") return {find_symptr(u), find_symptr(u)};
        const golden_text::Type_code *c = golden_text::type_code(code);
        return {c->type, c->cdtype};
    }

    // A dummy of TYPE[:1]; the binding's passed object is polymorphic.
    Dummy dummy(const std::string &name, const std::string &code, char where, bool elemental, uint8_t intent)
    {
        std::vector<std::string> f = golden_text::split(code, ':');
        auto [type, cdtype] = words(f[0]);
        Dummy d{name, type, cdtype, f.size() > 1 ? std::stoi(f[1]) : 0};
        d.intent = intent;
        if (f[0].size() == 1 && f[0][0] == where) d.eeflags |= EEATTR_CLASS;
        if (elemental) d.eflags |= EATTR_ELEMENTAL;
        return d;
    }

    Inode side(const std::string &name, const std::string &code)
    {
        std::vector<std::string> f = golden_text::split(code, ':');
        auto [type, cdtype] = words(f[0]);
        return defined_fixture::side(name, type, cdtype, f.size() > 1 ? std::stoi(f[1]) : 0);
    }

    static bool numeric(uint32_t type) { return type == DT_INTEGER || type == DT_REAL || type == DT_COMPLEX; }

    static bool has_error()
    {
        for (const auto &r : recorded())
            if (r.msg_class <= MC_ERROR_U) return true;
        return false;
    }

    // The outcome of X = Y: the procedure called, "intrinsic" or "error".
    std::string assign(const Assignment_row &row, const std::string &n)
    {
        Scope *unit = symbol_fixtures::unit_scope(global_scope, "P_" + n, PK_MAIN);
        current_scope = unit;
        current_pu = unit->own_symbol;
        t = defined_fixture::type_with_scope("T");
        u = defined_fixture::type_with_scope("U");
        std::vector<Specific_text> specifics = parse_specifics(row.specifics);
        Symbol *g = nullptr;
        // The generic entry puts the newest specific first: declare in
        // reverse to keep the source order.
        for (auto s = specifics.rbegin(); s != specifics.rend(); ++s) {
            std::vector<Dummy> dummies{dummy("A", s->dummies.at(0), s->where, s->elemental, 3),
                                       dummy("B", s->dummies.at(1), s->where, s->elemental, 1)};
            uint32_t eflags = s->elemental ? EATTR_ELEMENTAL | EATTR_IMPURE : 0;
            if (s->where == 'g') {
                if (g == nullptr) g = generic("=");
                specific(g, s->procedure, dummies, DT_SUBROUTINE, eflags);
            }
        }
        for (const Specific_text &s : specifics) {
            if (s.where == 'g') continue;
            std::vector<Dummy> dummies{dummy("A", s.dummies.at(0), s.where, s.elemental, 3),
                                       dummy("B", s.dummies.at(1), s.where, s.elemental, 1)};
            Symbol *p = procedure(s.procedure, dummies, DT_SUBROUTINE, s.elemental ? EATTR_ELEMENTAL | EATTR_IMPURE : 0);
            defined_fixture::bind_assignment(s.where == 't' ? t : u, s.name, p);
        }
        std::vector<std::string> sides = golden_text::split(row.sides, ' ');
        Inode l = side("X", sides.at(0)), r = side("Y", sides.at(1));
        Inode statement = PT_new2(N_ASSIGNMENT_STMT, l, r);
        Symbol *called = find_tb_assignment(l, r);
        if (called == nullptr && g != nullptr) called = find_generic(g, statement, l, 0);
        if (has_error()) return "error";
        if (called == nullptr) {
            // Intrinsic assignment: one derived type, or two numeric types,
            // and no array into a scalar.
            const Tree_node *a = tree_node(l), *b = tree_node(r);
            bool both_numeric = numeric(a->type) && numeric(b->type);
            if ((a->type != b->type && !both_numeric) || (a->rank == 0 && b->rank != 0)) return "error";
            return "intrinsic";
        }
        overload_asgn(statement, l, called, 0);
        if (has_error() || tree_node(statement)->ntype != N_DEFINED_ASSIGNMENT) return "error";
        Symbol *s = symptr_to_symbolptr(SYMPTR(expr_builder::daughter(statement, 0)));
        if (s->sclass == S_TBP) s = s->tbp.procedure;
        return strptr_to_charp(s->name);
    }

    void TearDown() override
    {
        current_pu = nullptr;
        Interfaces::TearDown();
    }
};

TEST_F(DefinedAssignmentGolden, EveryRowAsGfortranAssigns)
{
    int k = 0, differing = 0, agreeing = 0;
    for (const Assignment_row &row : assignment_rows) {
        recorded().clear();
        current_scope = global_scope;
        std::string ours = assign(row, std::to_string(++k));
        std::string expected = row.verdict;
        for (const Difference &d : differences)
            if (row.specifics == std::string(d.specifics) && row.sides == std::string(d.sides)) {
                EXPECT_NE(expected, d.ours) << "no longer a difference: " << d.specifics << " | " << d.sides;
                expected = d.ours;
                ++differing;
            }
        std::string said;
        for (const auto &r : recorded()) said += std::to_string(r.number) + ": " + r.line + "\n";
        EXPECT_EQ(ours, expected) << row.specifics << " | " << row.sides << "\n" << said;
        agreeing += ours == row.verdict;
    }
    EXPECT_EQ(k, 32);
    EXPECT_EQ(differing, int(std::size(differences)));
    EXPECT_EQ(agreeing, k - differing);
}

} // namespace
