// Whole programs entered through the front end's own calls, as the
// information-file reader enters them, whose results and messages pin the
// lookups that go through indexes: ONLY lists and renames (by local and
// use name), modules using each other in a lattice (what each module makes
// visible), and module procedures referring to each other before they are
// known.  Each test writes a transcript (every message in order, and what
// each name denotes afterwards) and compares it whole.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "module_loader_fixture.h"
#include "symbol_fixtures.h"

#include "core/string_table.h"
#include "core/type_spec.h"
#include "symbols/end_of_scope.h"
#include "symbols/module_use.h"
#include "symbols/scope_checks.h"
#include "symbols/symbol_classes.h"
#include "symbols/symbol_entry.h"
#include "symbols/symbol_lookup.h"
#include "symbols/type_declarations.h"
#include "symbols/use_completion.h"

using namespace symbol_fixtures;
namespace ml = module_loader;

namespace {

constexpr uint32_t INTEGER = 1, REAL = 2, SUBROUTINE = 8;
constexpr uint32_t USED = ATTR_VALUE_SET | ATTR_REFERENCED;

class UseIndex : public ml::Symbols_with_loader {};

std::string text_of(Stringptr s) { return s != 0 ? strptr_to_charp(s) : "-"; }

// "NAME@SCOPE": the symbol's name and the name of the scope that owns it.
std::string where(const Symbol *s)
{
    if (s == nullptr) return "none";
    const Scope *owner = s->scope_id != 0 ? get_scope(s->scope_id) : nullptr;
    const Symbol *own = own_of(owner);
    return text_of(s->name) + "@" + (own != nullptr ? text_of(own->name) : std::string("?"));
}

// What the name denotes in the scope: the symbol found there, its class,
// and the entity it leads to.
std::string denotes(Scope *s, const std::string &name)
{
    Scope *saved = current_scope;
    current_scope = s;
    Symbol *found = findsym(S(name), S_NAME);
    current_scope = saved;
    if (found == nullptr) return name + ": nothing";
    Symbol *e = ultimate_target(found);
    return name + ": " + where(e) + " class " + std::to_string(e->sclass);
}

std::string messages()
{
    std::string out;
    for (const Recorded &r : recorded()) out += std::to_string(r.number) + " " + r.line + "\n";
    return out;
}

Stringptr name(const std::string &text) { return S(text); }

Symptr variable(const std::string &n, uint32_t type)
{
    Symptr v = ideclare_symbol(name(n), S_VARIABLE);
    yydtype(v, Type_spec{type, 0, 0});
    return v;
}

void set_and_used(Symptr s)
{
    flag(s, ATTR_VALUE_SET);
    flag(s, ATTR_REFERENCED);
}

// A module procedure (or internal procedure) entered in the current scope;
// body runs with its scope current.
template <class Body> Symptr subprogram(const std::string &n, int pkind, Body body)
{
    begin_scope(SCOPE_PROGRAM_UNIT);
    Symptr p = new_scope(name(n), S_PROCEDURE, pkind, 0);
    yydtype(p, Type_spec{SUBROUTINE, 0, 0});
    body();
    end_scope();
    return p;
}

Scope *open_main(const std::string &n)
{
    current_scope = global_scope;
    Scope *s = begin_scope(SCOPE_PROGRAM_UNIT);
    new_scope(name(n), S_PROCEDURE, PK_MAIN, 0);
    return s;
}

// USE m [, ONLY:] items, each "local=>use" or "name".
void use_statement(const std::string &module, const std::vector<std::string> &items, bool only)
{
    Symptr m = use_module(name(module), only ? 1 : 0, 0);
    ASSERT_NE(m, 0u) << module;
    for (const std::string &item : items) {
        size_t arrow = item.find("=>");
        if (arrow == std::string::npos)
            use_list(m, name(item), 0);
        else
            use_list(m, name(item.substr(arrow + 2)), name(item.substr(0, arrow)));
    }
    end_use_statement(m);
}

// The module M of the ONLY-list tests: A, B, C and D, and a module
// procedure P.
void define_plain_module()
{
    ml::define_module("M", [] {
        for (const char *n : {"A", "B", "C", "D"}) set_and_used(variable(n, REAL));
        subprogram("P", PK_MODULE, [] { set_and_used(variable("T", REAL)); });
    });
}

TEST_F(UseIndex, OnlyListWithRenamesDuplicatesAndMissingNames)
{
    define_plain_module();
    Scope *main = open_main("MAIN");
    // A twice, A also as Y, B as X and then C as X (a clash), a name the
    // module does not have, and a second USE of the module with an ONLY
    // list of its own.
    use_statement("M", {"A", "X=>B", "A", "Y=>A", "Z=>NOPE", "X=>C", "B", "P"}, true);
    use_statement("M", {"W=>D", "Y=>A", "V=>B"}, true);
    std::string before = messages();
    recorded().clear();
    // The main program refers to A and X only: the other items are never
    // used.
    flag(iget_symbol(name("A"), S_VARIABLE), ATTR_REFERENCED);
    flag(iget_symbol(name("X"), S_VARIABLE), ATTR_REFERENCED);
    end_scope();
    std::string at_end = messages();
    std::string seen;
    for (const char *n : {"A", "B", "C", "D", "P", "V", "W", "X", "Y", "Z", "NOPE"})
        seen += denotes(main, n) + "\n";
    EXPECT_EQ(before, "1174 Error: USE M,ONLY: X=>C invalid because it already refers to B in M\n");
    EXPECT_EQ(at_end, "1145 Warning: A explicitly imported into MAIN (as Y) but not used\n"
                      "1145 Warning: A explicitly imported into MAIN (as Y) but not used\n"
                      "1145 Warning: B explicitly imported into MAIN (as V) but not used\n"
                      "1146 Warning: B explicitly imported into MAIN but not used\n"
                      "1145 Warning: D explicitly imported into MAIN (as W) but not used\n"
                      "1146 Warning: P explicitly imported into MAIN but not used\n");
    EXPECT_EQ(seen, "A: A@M class 14\n"
                    "B: B@M class 14\n"
                    "C: nothing\n"
                    "D: nothing\n"
                    "P: P@M class 17\n"
                    "V: B@M class 14\n"
                    "W: D@M class 14\n"
                    "X: C@M class 14\n"
                    "Y: A@M class 14\n"
                    "Z: nothing\n"
                    "NOPE: nothing\n");
}

TEST_F(UseIndex, RenamesOfAPlainUseHideTheirUseNames)
{
    define_plain_module();
    Scope *main = open_main("MAIN");
    // USE M, X=>A, Y=>A: A is seen only as X and Y; the rest as it is.
    use_statement("M", {"X=>A", "Y=>A"}, false);
    flag(iget_symbol(name("X"), S_VARIABLE), ATTR_REFERENCED);
    end_scope();
    std::string at_end = messages();
    std::string seen;
    for (const char *n : {"A", "B", "C", "D", "P", "X", "Y"}) seen += denotes(main, n) + "\n";
    EXPECT_EQ(at_end, "1145 Warning: A explicitly imported into MAIN (as Y) but not used\n");
    EXPECT_EQ(seen, "A: nothing\n"
                    "B: B@M class 14\n"
                    "C: C@M class 14\n"
                    "D: D@M class 14\n"
                    "P: P@M class 17\n"
                    "X: A@M class 14\n"
                    "Y: A@M class 14\n");
}

TEST_F(UseIndex, NamesMetBeforeTheUseAreCompletedInTableOrder)
{
    define_plain_module();
    Scope *main = open_main("MAIN");
    // Names the unit met before the USE statements complete them.
    for (const char *n : {"A", "X", "W", "C"}) iget_symbol(name(n), S_NAME);
    use_statement("M", {"X=>B", "A", "W=>D"}, true);
    end_scope();
    std::string at_end = messages();
    std::string seen;
    for (const char *n : {"A", "B", "C", "D", "W", "X"}) seen += denotes(main, n) + "\n";
    EXPECT_EQ(at_end, "1119 Warning: Unused local variable C\n");
    EXPECT_EQ(seen, "A: A@M class 14\n"
                    "B: nothing\n"
                    "C: C@MAIN class 14\n"
                    "D: nothing\n"
                    "W: D@M class 14\n"
                    "X: B@M class 14\n");
}

// ---------------------------------------------------------------------------
// A lattice: L0 declares A0 and S; L1 and L2 use L0 and declare A1, A2 and
// a Q each; L3 uses L1 whole and L2 through an ONLY list with a rename;
// L4 uses every module before it, one of them with a rename.

void define_lattice()
{
    ml::define_module("L0", [] {
        set_and_used(variable("A0", INTEGER));
        set_and_used(variable("S", INTEGER));
    });
    ml::define_module("L1", [] {
        use_statement("L0", {}, false);
        set_and_used(variable("A1", INTEGER));
        set_and_used(variable("Q", INTEGER));
    });
    ml::define_module("L2", [] {
        use_statement("L0", {}, false);
        set_and_used(variable("A2", INTEGER));
        set_and_used(variable("Q", REAL));
    });
    ml::define_module("L3", [] {
        use_statement("L1", {}, false);
        use_statement("L2", {"A2", "R=>Q"}, true);
        set_and_used(variable("A3", INTEGER));
    });
    ml::define_module("L4", [] {
        use_statement("L0", {"S0=>S"}, false);
        use_statement("L1", {}, false);
        use_statement("L3", {}, false);
        set_and_used(variable("A4", INTEGER));
    });
}

TEST_F(UseIndex, LatticeOfModulesMakesEachNameVisibleOnce)
{
    define_lattice();
    Scope *main = open_main("MAIN");
    use_statement("L4", {}, false);
    use_statement("L2", {"AQ=>Q"}, true);
    for (const char *n : {"A0", "A1", "A3", "S", "Q", "AQ"})
        flag(iget_symbol(name(n), S_VARIABLE), ATTR_REFERENCED);
    end_scope();
    std::string at_end = messages();
    std::string seen;
    for (const char *n : {"A0", "A1", "A2", "A3", "A4", "S", "S0", "Q", "R", "AQ", "L0", "NOWHERE"})
        seen += denotes(main, n) + "\n";
    EXPECT_EQ(at_end, "");
    EXPECT_EQ(seen, "A0: A0@L0 class 14\n"
                    "A1: A1@L1 class 14\n"
                    "A2: A2@L2 class 14\n"
                    "A3: A3@L3 class 14\n"
                    "A4: A4@L4 class 14\n"
                    "S: S@L0 class 14\n"
                    "S0: S@L0 class 14\n"
                    "Q: Q@L1 class 14\n"
                    "R: Q@L2 class 14\n"
                    "AQ: Q@L2 class 14\n"
                    "L0: nothing\n"
                    "NOWHERE: nothing\n");
    for (const char *m : {"L0", "L1", "L2", "L3", "L4"}) EXPECT_EQ(ml::loads(m), 1) << m;
}

TEST_F(UseIndex, TwoEntitiesOfOneNameThroughTwoModulesAreReportedWhereUsed)
{
    define_lattice();
    Scope *main = open_main("MAIN");
    use_statement("L1", {}, false);
    use_statement("L2", {}, false);
    flag(iget_symbol(name("Q"), S_VARIABLE), ATTR_REFERENCED);
    flag(iget_symbol(name("A0"), S_VARIABLE), ATTR_REFERENCED);
    end_scope();
    std::string at_end = messages();
    std::string seen;
    for (const char *n : {"A0", "S", "A1", "A2", "Q"}) seen += denotes(main, n) + "\n";
    EXPECT_EQ(at_end, "1002 Error: Symbol Q found both in module L1 and in L2\n"
                      "1796 Warning: Variable Q referenced but never set\n");
    EXPECT_EQ(seen, "A0: A0@L0 class 14\n"
                    "S: S@L0 class 14\n"
                    "A1: A1@L1 class 14\n"
                    "A2: A2@L2 class 14\n"
                    "Q: Q@MAIN class 14\n");
}

// ---------------------------------------------------------------------------
// Declarations after USE statements of a lattice, and names met before
// them.  L5 uses the lattice whole through L4, module K with K1 renamed
// to KR (which hides K1), and L2 through an ONLY list renaming Q to LQ;
// it then declares a name of each visibility: names no module has, names
// the USE statements make visible (Q through the lattice, A2 through it
// although L2's ONLY list leaves it out, K2 from K), local names of renames
// (KR, and LQ of the ONLY list), and the use name a rename hides (K1).

void define_lattice_user()
{
    ml::define_module("K", [] {
        for (const char *n : {"K1", "K2", "K3"}) set_and_used(variable(n, INTEGER));
    });
    ml::define_module("L5", [] {
        use_statement("L4", {}, false);
        use_statement("K", {"KR=>K1"}, false);
        use_statement("L2", {"LQ=>Q"}, true);
        for (const char *n : {"NEW1", "A2", "Q", "K2", "KR", "LQ", "K1", "NEW2"})
            set_and_used(variable(n, REAL));
    });
}

TEST_F(UseIndex, DeclarationsAfterTheUseStatementsOfALattice)
{
    define_lattice();
    define_lattice_user();
    Scope *main = open_main("MAIN");
    use_statement("L5", {}, false);
    std::string of_modules = messages();
    recorded().clear();
    for (const char *n : {"NEW1", "K1", "KR", "LQ", "A0"})
        flag(iget_symbol(name(n), S_VARIABLE), ATTR_REFERENCED);
    end_scope();
    std::string at_end = messages();
    std::string seen;
    for (const char *n : {"NEW1", "NEW2", "A0", "A2", "Q", "K1", "K2", "K3", "KR", "LQ", "S0"})
        seen += denotes(main, n) + "\n";
    EXPECT_EQ(of_modules, "1031 Error: Redeclaration of symbol A2 from USEd module L2\n"
                          "1031 Error: Redeclaration of symbol Q from USEd module L1\n"
                          "1031 Error: Redeclaration of symbol K2 from USEd module K\n"
                          "1798 Error: Declaration of KR clashes with renamed K1 from module K\n"
                          "1798 Error: Declaration of LQ clashes with renamed Q from module L2\n");
    EXPECT_EQ(at_end, "");
    EXPECT_EQ(seen, "NEW1: NEW1@L5 class 14\n"
                    "NEW2: NEW2@L5 class 14\n"
                    "A0: A0@L0 class 14\n"
                    "A2: A2@L2 class 14\n"
                    "Q: Q@L1 class 14\n"
                    "K1: K1@L5 class 14\n"
                    "K2: K2@K class 14\n"
                    "K3: K3@K class 14\n"
                    "KR: K1@K class 14\n"
                    "LQ: Q@L2 class 14\n"
                    "S0: S@L0 class 14\n");
}

// Names a program unit met before a row of USE statements (its table
// filling with the names of the modules) are completed by the USE that
// supplies them, under renames and ONLY lists, whichever module comes
// first.
TEST_F(UseIndex, NamesMetBeforeARowOfUseStatements)
{
    define_lattice();
    define_lattice_user();
    Scope *main = open_main("MAIN");
    for (const char *n : {"A0", "A3", "KR", "K3", "Z", "LQ", "R", "S"})
        iget_symbol(name(n), S_NAME);
    use_statement("L0", {}, false);
    use_statement("L1", {}, false);
    use_statement("L3", {"R", "A3"}, true);
    use_statement("K", {"Z=>K3"}, false);
    use_statement("L5", {"LQ", "KR"}, true);
    use_statement("L4", {}, false);
    for (const char *n : {"A0", "A3", "KR", "Z", "LQ", "R", "S"})
        flag(iget_symbol(name(n), S_VARIABLE), ATTR_REFERENCED);
    end_scope();
    std::string at_end = messages();
    std::string seen;
    for (const char *n : {"A0", "A3", "KR", "K3", "Z", "LQ", "R", "S", "L0", "L5"})
        seen += denotes(main, n) + "\n";
    // The messages of L5's own declarations (as in the test above), then
    // the main program's end: K3 is hidden by its rename to Z, so the name
    // met stays a local.
    EXPECT_EQ(at_end, "1031 Error: Redeclaration of symbol A2 from USEd module L2\n"
                      "1031 Error: Redeclaration of symbol Q from USEd module L1\n"
                      "1031 Error: Redeclaration of symbol K2 from USEd module K\n"
                      "1798 Error: Declaration of KR clashes with renamed K1 from module K\n"
                      "1798 Error: Declaration of LQ clashes with renamed Q from module L2\n"
                      "1119 Warning: Unused local variable K3\n");
    EXPECT_EQ(seen, "A0: A0@L0 class 14\n"
                    "A3: A3@L3 class 14\n"
                    "KR: K1@K class 14\n"
                    "K3: K3@MAIN class 14\n"
                    "Z: K3@K class 14\n"
                    "LQ: Q@L2 class 14\n"
                    "R: Q@L2 class 14\n"
                    "S: S@L0 class 14\n"
                    "L0: L0@MAIN class 8\n"
                    "L5: L5@MAIN class 8\n");
}

// ---------------------------------------------------------------------------
// Module procedures naming each other before the module has entered them:
// P1 calls P3, P2 passes P4 on, P3 uses a variable named like P5, an
// internal procedure of P4 calls P5, and P5 calls P1 (known by then).

void define_forward_module()
{
    ml::define_module("F", [] {
        subprogram("P1", PK_MODULE, [] {
            flag(iget_symbol(name("P3"), S_PROCEDURE), ATTR_INVOKED);
        });
        subprogram("P2", PK_MODULE, [] {
            flag(iget_symbol(name("P4"), S_NAME), ATTR_ACTUAL_ARG);
        });
        subprogram("P3", PK_MODULE, [] {
            set_and_used(iget_symbol(name("P5"), S_VARIABLE));
        });
        subprogram("P4", PK_MODULE, [] {
            subprogram("INNER", PK_INTERNAL, [] {
                flag(iget_symbol(name("P5"), S_PROCEDURE), ATTR_INVOKED);
            });
            flag(iget_symbol(name("INNER"), S_PROCEDURE), ATTR_INVOKED);
        });
        subprogram("P5", PK_MODULE, [] {
            flag(iget_symbol(name("P1"), S_PROCEDURE), ATTR_INVOKED);
        });
    });
}

// The symbol of that name in the scope's own table, as it stands.
Symbol *own_entry(const Scope *s, const std::string &n)
{
    for (uint32_t i = 0; s != nullptr && i < s->hash_size; ++i)
        if (s->hash[i] != nullptr && s->hash[i]->name == S(n)) return s->hash[i];
    return nullptr;
}

std::string entry_text(const Scope *s, const std::string &n)
{
    Symbol *x = own_entry(s, n);
    if (x == nullptr) return n + ": nothing";
    return n + ": class " + std::to_string(x->sclass) +
           (x->sclass == S_REFERENCE || x->sclass == S_HOSTREF ? " to " + where(ultimate_target(x))
                                                                : " " + where(x));
}

Scope *procedure_scope(const Scope *host, const std::string &proc)
{
    Symbol *p = own_entry(host, proc);
    return p != nullptr ? find_scope(p) : nullptr;
}

TEST_F(UseIndex, ForwardReferencesToModuleProceduresAreSettledInListOrder)
{
    define_forward_module();
    Scope *main = open_main("MAIN");
    use_statement("F", {}, false);
    std::string messages_of_module = messages();
    recorded().clear();
    std::string seen;
    Scope *f = find_scope(find_in_scope(S("F"), S_MODULE, global_scope, 0, 0));
    seen += "P1 " + entry_text(procedure_scope(f, "P1"), "P3") + "\n";
    seen += "P2 " + entry_text(procedure_scope(f, "P2"), "P4") + "\n";
    seen += "P3 " + entry_text(procedure_scope(f, "P3"), "P5") + "\n";
    Scope *inner = procedure_scope(procedure_scope(f, "P4"), "INNER");
    seen += "INNER " + entry_text(inner, "P5") + "\n";
    seen += "P5 " + entry_text(procedure_scope(f, "P5"), "P1") + "\n";
    for (const char *n : {"P1", "P2", "P3", "P4", "P5"}) seen += denotes(main, n) + "\n";
    flag(iget_symbol(name("P1"), S_PROCEDURE), ATTR_INVOKED);
    end_scope();
    EXPECT_EQ(messages_of_module, "1152 Error: Invalid usage in forward reference from P3 to P5\n");
    EXPECT_EQ(seen, "P1 P3: class 19 to P3@F\n"
                    "P2 P4: class 19 to P4@F\n"
                    "P3 P5: class 14 P5@P3\n"
                    "INNER P5: class 19 to P5@F\n"
                    "P5 P1: class 19 to P1@F\n"
                    "P1: P1@F class 17\n"
                    "P2: P2@F class 17\n"
                    "P3: P3@F class 17\n"
                    "P4: P4@F class 17\n"
                    "P5: P5@F class 17\n");
    EXPECT_EQ(messages(), "");
}

} // namespace
