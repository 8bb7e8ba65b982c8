// Generic resolution against gfortran 12: for small generic interfaces,
// the specific each reference selects, no specific, or an interface
// gfortran refuses as ambiguous (generic_golden.inc, written by
// front_end/tools/make_generic_golden.py).  A reference is resolved as
// the procedure-reference checks resolve it: with elemental rank 0, then,
// when nothing fits, with the rank of the first array actual.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "interface_fixture.h"
#include "semantics/distinguishability.h"
#include "semantics/generic_resolution.h"

using namespace interface_fixture;
using semantics_fixture::numbers;
using semantics_fixture::recorded;

namespace {

struct Golden_row {
    const char *interface;
    const char *reference;
    const char *verdict;
};

const Golden_row golden_rows[] = {
#include "generic_golden.inc"
};

struct Type_code {
    const char *code;
    uint32_t type, cdtype;
    int32_t kind;
};
const Type_code type_codes[] = {
    {"i4", DT_INTEGER, CD_INTEGER4, 4}, {"i8", DT_INTEGER, CD_INTEGER8, 8}, {"r4", DT_REAL, CD_REAL4, 4},
    {"r8", DT_REAL, CD_REAL8, 8},       {"c4", DT_COMPLEX, CD_COMPLEX4, 4}, {"c8", DT_COMPLEX, CD_COMPLEX8, 8},
    {"l4", DT_LOGICAL, CD_LOGICAL4, 4}, {"ch", DT_CHARACTER, CD_CHARACTER, 1},
};

const Type_code &type_of(const std::string &code)
{
    for (const Type_code &t : type_codes)
        if (code == t.code) return t;
    ADD_FAILURE() << "type code " << code;
    return type_codes[0];
}

std::string trim(const std::string &s)
{
    size_t a = s.find_first_not_of(' '), b = s.find_last_not_of(' ');
    return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

std::vector<std::string> split(const std::string &s, char c)
{
    std::vector<std::string> parts;
    std::stringstream in(s);
    for (std::string part; std::getline(in, part, c);)
        if (!trim(part).empty()) parts.push_back(trim(part));
    return parts;
}

struct Specific_text {
    int module;
    std::string name;
    bool elemental;
    std::vector<Dummy> dummies;
};

std::vector<Specific_text> parse_interface(const std::string &text)
{
    std::vector<Specific_text> v;
    static const std::regex form(R"((?:(\d):)?(\w+)(!?)\((.*)\))");
    for (const std::string &part : split(text, ';')) {
        std::smatch m;
        if (!std::regex_match(part, m, form)) {
            ADD_FAILURE() << part;
            continue;
        }
        Specific_text s{m[1].matched ? std::stoi(m[1]) : 1, m[2], m[3] == "!", {}};
        for (const std::string &d : split(m[4], ',')) {
            bool is_optional = d.back() == '?';
            std::vector<std::string> f = split(is_optional ? d.substr(0, d.size() - 1) : d, ':');
            const Type_code &t = type_of(f[1]);
            Dummy dummy{f[0], t.type, t.cdtype, f.size() > 2 ? std::stoi(f[2]) : 0};
            dummy.kind = t.kind;
            dummy.intent = 1;
            if (is_optional) dummy = optional(dummy);
            if (s.elemental) dummy.eflags |= EATTR_ELEMENTAL;
            s.dummies.push_back(dummy);
        }
        v.push_back(s);
    }
    return v;
}

std::vector<Actual> parse_reference(const std::string &text)
{
    std::vector<Actual> v;
    for (std::string a : split(text, ',')) {
        std::string kw;
        if (size_t eq = a.find('='); eq != std::string::npos) {
            kw = a.substr(0, eq);
            a = a.substr(eq + 1);
        }
        std::vector<std::string> f = split(a, ':');
        const Type_code &t = type_of(f[0]);
        Actual actual{t.type, t.cdtype, f.size() > 1 ? std::stoi(f[1]) : 0};
        actual.kind = uint32_t(t.kind);
        actual.keyword = kw;
        v.push_back(actual);
    }
    return v;
}

// The specifics of one module added to its generic G in declaration
// order (the generic entry puts the newest first, so they are added last
// to first).
void declare_specifics(const std::vector<Specific_text> &all, int module)
{
    Symbol *g = generic("G");
    for (auto s = all.rbegin(); s != all.rend(); ++s)
        if (s->module == module) specific(g, s->name, s->dummies, DT_SUBROUTINE, s->elemental ? EATTR_ELEMENTAL : 0);
}

// What this system answers for a row: the specific's name, "none", or
// "ambiguous" when the search reports two specifics (3793) or when two
// specifics of one generic cannot be told apart in either order.
struct Answer {
    std::string verdict;
    std::vector<int> messages;
};

class GenericGolden : public Interfaces {
protected:
    // Each row in scopes (and modules) of its own, named by its number k.
    Answer answer(const Golden_row &row, int k)
    {
        std::string n = std::to_string(k);
        std::vector<Specific_text> specifics = parse_interface(row.interface);
        bool across = std::any_of(specifics.begin(), specifics.end(), [](const Specific_text &s) { return s.module != 1; });
        Inode args = actuals(parse_reference(row.reference));
        Inode ref = reference_over(args);
        int rank = first_array_arg_rank(args);
        Symbol *chosen = nullptr;
        std::vector<Symbol *> procedures;
        if (!across) {
            Scope *m = symbol_fixtures::module_scope("M_" + n);
            current_scope = m;
            declare_specifics(specifics, 1);
            Symbol *g = generic("G");
            chosen = search_one_generic(g, ref, args, 0);
            if (chosen == nullptr && rank != 0) chosen = search_one_generic(g, ref, args, rank);
            for (Symbol_cell *c = g->gen.specifics; c; c = c->next) procedures.push_back(c->sym);
        } else {
            for (int m : {1, 2})
                define_module("M" + std::to_string(m) + "_" + n, [specifics, m] { declare_specifics(specifics, m); });
            Scope *unit = symbol_fixtures::unit_scope(global_scope, "ORACLE_" + n, PK_EXTERNAL);
            current_scope = unit;
            use("M1_" + n);
            use("M2_" + n);
            chosen = find_generic_in_use(nullptr, unit->use_list, S("G"), ref, args, 0);
            if (chosen == nullptr && rank != 0 && recorded().empty())
                chosen = find_generic_in_use(nullptr, unit->use_list, S("G"), ref, args, rank);
        }
        Answer a{chosen != nullptr ? strptr_to_charp(chosen->name) : "none", numbers()};
        if (std::find(a.messages.begin(), a.messages.end(), 3793) != a.messages.end()) a.verdict = "ambiguous";
        for (size_t i = 0; i < procedures.size(); ++i)
            for (size_t j = i + 1; j < procedures.size(); ++j)
                if (unambiguous_reference(procedures[i], procedures[j]) == REFERENCE_AMBIGUOUS &&
                    unambiguous_reference(procedures[j], procedures[i]) == REFERENCE_AMBIGUOUS)
                    a.verdict = "ambiguous";
        return a;
    }
};

TEST_F(GenericGolden, EveryRowAsGfortranResolvesIt)
{
    // Every row agrees: an elemental specific takes arrays only of the
    // reference's elemental rank, as gfortran has it.
    int rows = 0;
    for (const Golden_row &row : golden_rows) {
        recorded().clear();
        current_scope = global_scope;
        Answer a = answer(row, ++rows);
        EXPECT_EQ(a.verdict, row.verdict) << row.interface << " | " << row.reference;
        if (a.verdict != "ambiguous") {
            EXPECT_TRUE(a.messages.empty()) << row.interface << " | " << row.reference;
        }
    }
    EXPECT_EQ(rows, int(std::size(golden_rows)));
}

} // namespace
