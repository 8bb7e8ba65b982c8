// Derived-type output against gfortran 12 (defined_io_golden.inc, written
// by front_end/tools/make_generic_binding_golden.py): the procedure a
// WRITE of an item of type T calls for WRITE(FORMATTED), through T's
// binding, the interface of the module that defines T, or the program's
// own interface over procedures of another module, in the program or in
// an internal subroutine with a USE of its own; or none (the components
// are written).  Each row is rebuilt as scopes of its own; only the choice
// is compared.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "../defined_fixture.h"
#include "golden_text.h"
#include "semantics/defined_io.h"
#include "semantics/program_units.h"

using namespace interface_fixture;
using semantics_fixture::recorded;

namespace {

struct Io_row {
    const char *procedures, *item, *place, *verdict;
};

const Io_row io_rows[] = {
#include "defined_io_golden.inc"
};

// Where this system decides otherwise, with its own answer.
struct Difference {
    const char *procedures, *item, *ours, *why;
};
// gfortran 12 refuses every binding whose passed object is of a type
// with a kind parameter; here such a binding applies to its own kind and
// the others fall back to the interfaces.
#define KIND_BINDING "gfortran 12 refuses a binding of a type with kind parameters"
const Difference differences[] = {
    {"m:WM; l:WL", "t", "error",
     "a local and a USE-reached interface that both apply are ambiguous (5651); gfortran warns and takes the local"},
    {"b:WB8/8; m:WM4/4", "t4", "WM4", KIND_BINDING},
    {"b:WB8/8; m:WM4/4", "t8", "WB8", KIND_BINDING},
    {"b:WB8/8; l:WL4/4", "t4", "WL4", KIND_BINDING},
    {"b:WB4/4; b:WB8/8", "t8", "WB8", KIND_BINDING},
    {"b:WB8/8", "t4", "none", KIND_BINDING},
    {"m:WM4/4; l:WL8/8", "t8", "WL8",
     "gfortran 12 writes the components although the program's interface has a specific for T(8)"},
};
#undef KIND_BINDING

struct Procedure_text {
    char where;  // 'b' binding, 'm' the module's interface, 'l' the program's
    std::string name;
    int kind;  // 0: T has no kind parameter
};

std::vector<Procedure_text> parse_procedures(const std::string &text)
{
    static const std::regex form(R"(([bml]):(\w+)(?:/(\d+))?)");
    std::vector<Procedure_text> out;
    for (const std::string &part : golden_text::split(text, ';')) {
        std::smatch m;
        if (!std::regex_match(part, m, form)) {
            ADD_FAILURE() << part;
            continue;
        }
        out.push_back({m[1].str()[0], m[2], m[3].matched ? std::stoi(m[3]) : 0});
    }
    return out;
}

// A kind-parameter handle of its own for each use, as separate
// declarations give them.
uint32_t kind_handle(int kind) { return kind ? semantics_fixture::kinds({kind}) : 0; }

class DefinedIoGolden : public Interfaces {
protected:
    static bool has_error()
    {
        for (const auto &r : recorded())
            if (r.msg_class <= MC_ERROR_U) return true;
        return false;
    }

    // The procedure the WRITE calls, "none" or "error".
    std::string choose(const Io_row &row, const std::string &n)
    {
        std::vector<Procedure_text> procedures = parse_procedures(row.procedures);
        Scope *m = symbol_fixtures::module_scope("M_" + n);
        current_scope = m;
        Symbol *t = defined_fixture::type_with_scope("T");
        std::vector<Symbol *> of_module, of_program;
        Scope *m2 = nullptr;
        for (const Procedure_text &p : procedures) {
            if (p.where == 'l' && m2 == nullptr) {
                m2 = symbol_fixtures::module_scope("M2_" + n);
                symbol_fixtures::use(m2, m);
            }
            Symbol *s = defined_fixture::transfer(p.name, p.where == 'l' ? m2 : m, t, kind_handle(p.kind));
            if (p.where == 'b') defined_fixture::add_binding(t, write_formatted_string, p.name, s);
            (p.where == 'l' ? of_program : of_module).push_back(s);
        }
        if (!of_module.empty()) defined_fixture::interface(m, write_formatted_string, of_module);
        Scope *e = symbol_fixtures::module_scope("E_" + n);
        symbol_fixtures::sym("OTHER", S_VARIABLE, e);

        Scope *program = symbol_fixtures::unit_scope(global_scope, "P_" + n, PK_MAIN);
        symbol_fixtures::use(program, m);
        if (m2 != nullptr) symbol_fixtures::use(program, m2);
        if (!of_program.empty()) defined_fixture::interface(program, write_formatted_string, of_program);
        Scope *at = program;
        if (std::string(row.place) == "internal") {
            at = symbol_fixtures::unit_scope(program, "INNER_" + n, PK_INTERNAL, DT_SUBROUTINE);
            symbol_fixtures::use(at, e);
        }
        current_scope = at;
        current_pu = at->own_symbol;

        const std::string item = row.item;
        Inode x = defined_fixture::side("X", t);
        tree_node(x)->kind = kind_handle(item == "t" ? 0 : std::stoi(item.substr(1)));
        Symbol *chosen = resolve_defio_node(x, write_formatted_string);
        if (has_error()) return "error";
        if (chosen == nullptr) return "none";
        if (chosen->sclass == S_TBP) chosen = chosen->tbp.procedure;
        return strptr_to_charp(chosen->name);
    }

    void TearDown() override
    {
        current_pu = nullptr;
        Interfaces::TearDown();
    }
};

TEST_F(DefinedIoGolden, EveryRowAsGfortranWrites)
{
    int k = 0, differing = 0, agreeing = 0;
    for (const Io_row &row : io_rows) {
        recorded().clear();
        current_scope = global_scope;
        std::string ours = choose(row, std::to_string(++k));
        std::string expected = row.verdict;
        for (const Difference &d : differences)
            if (row.procedures == std::string(d.procedures) && row.item == std::string(d.item)) {
                EXPECT_NE(expected, d.ours) << "no longer a difference: " << d.procedures << " | " << d.item;
                expected = d.ours;
                ++differing;
            }
        std::string said;
        for (const auto &r : recorded()) said += std::to_string(r.number) + ": " + r.line + "\n";
        EXPECT_EQ(ours, expected) << row.procedures << " | " << row.item << " " << row.place << "\n" << said;
        agreeing += ours == row.verdict;
    }
    EXPECT_EQ(k, 18);
    EXPECT_EQ(differing, int(std::size(differences)));
    EXPECT_EQ(agreeing, k - differing);
}

} // namespace
