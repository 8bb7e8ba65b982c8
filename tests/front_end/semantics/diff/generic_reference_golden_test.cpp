// Generic references against gfortran 12 (generic_binding_golden.inc,
// written by front_end/tools/make_generic_binding_golden.py): the specific
// a reference through a generic binds, or its refusal, for generics of the
// unit, of a host and of used modules (renamed, through ONLY, with PRIVATE
// specifics) and for type-bound generics with the passed object at
// positions 1 to 3 and NOPASS.  Each row is rebuilt as scopes of its own;
// only the choice is compared.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "golden_text.h"
#include "semantics/generic_resolution.h"
#include "semantics/passed_object.h"

using namespace interface_fixture;
using semantics_fixture::numbers;
using semantics_fixture::recorded;

namespace {

struct Generic_row {
    const char *access, *specifics, *actuals, *verdict;
};

const Generic_row generic_rows[] = {
#include "generic_binding_golden.inc"
};

// Where this system binds otherwise, with its own answer.  gfortran takes
// a type-bound generic's bindings in their order and binds the first that
// fits, an ELEMENTAL one included; here the non-ELEMENTAL bindings are
// tried first when an array follows the object (in the other order both
// agree).
struct Difference {
    const char *access, *specifics, *actuals, *ours;
};
const Difference differences[] = {
    {"bound", "BE!(X:r4); BV(X:r4:1)", "r4:1", "BV"},
};

struct Specific_text {
    bool local;
    std::string name;
    bool elemental;
    int pass;  // the passed object's position, 0 for NOPASS
    std::vector<Dummy> dummies;
};

std::vector<Specific_text> parse_specifics(const std::string &text)
{
    static const std::regex form(R"((l:)?(\w+)(!?)(?:/(pass=\d|nopass))?\((.*)\))");
    std::vector<Specific_text> out;
    for (const std::string &part : golden_text::split(text, ';')) {
        std::smatch m;
        if (!std::regex_match(part, m, form)) {
            ADD_FAILURE() << part;
            continue;
        }
        Specific_text s{m[1].matched, m[2], m[3] == "!", 1, {}};
        if (m[4].matched) s.pass = m[4] == "nopass" ? 0 : std::stoi(m[4].str().substr(5));
        for (const std::string &d : golden_text::split(m[5], ',')) {
            Dummy dummy = golden_text::dummy(d);
            if (s.elemental) dummy.eflags |= EATTR_ELEMENTAL;
            s.dummies.push_back(dummy);
        }
        out.push_back(s);
    }
    return out;
}

std::vector<Actual> parse_actuals(const std::string &text)
{
    std::vector<Actual> out;
    for (const std::string &a : golden_text::split(text, ',')) out.push_back(golden_text::actual(a));
    return out;
}

std::string name_of(const Symbol *s) { return s != nullptr ? strptr_to_charp(s->name) : "error"; }

class GenericReferenceGolden : public Interfaces {
protected:
    // The generic G of the current scope over the specifics of one side
    // (local or not), in declaration order: the generic entry puts the
    // newest first.
    static Symbol *declare(const std::vector<Specific_text> &all, bool local, uint8_t access = ACCESS_NONE)
    {
        Symbol *g = generic("G");
        for (auto s = all.rbegin(); s != all.rend(); ++s) {
            if (s->local != local) continue;
            Symbol *p = specific(g, s->name, s->dummies, DT_SUBROUTINE, s->elemental ? EATTR_ELEMENTAL : 0);
            p->access = access;
        }
        return g;
    }

    static Scope *open_unit(const std::string &name, Scope *host = nullptr)
    {
        current_scope = symbol_fixtures::unit_scope(host != nullptr ? host : global_scope, name,
                                                    host != nullptr ? PK_INTERNAL : PK_MAIN);
        return current_scope;
    }

    // Module M_n with M's generic G (or only its procedures), used by the
    // current scope as the access says; M's generic.
    Symbol *use_module_generic(const std::string &access, const std::vector<Specific_text> &specifics,
                               const std::string &n)
    {
        Symbol *g = nullptr;
        define_module("M_" + n, [&] { g = declare(specifics, false, access == "private" ? ACCESS_PRIVATE : 0); });
        if (access == "only") use("M_" + n, 1, {{"", "G"}});
        else if (access == "rename") use("M_" + n, 0, {{"H", "G"}});
        else if (access == "only-rename") use("M_" + n, 1, {{"H", "G"}});
        else use("M_" + n);
        // The reference symbol of the local name (G, or H for a rename),
        // as the lookup of the name in the reference makes it.
        std::string local = access.find("rename") != std::string::npos ? "H" : "G";
        // A generic of the unit's own (use+local) is what the lookup finds.
        if (access != "use+local" && find_in_scope(S(local), S_GENERIC, current_scope, 1, 2) != g)
            symbol_fixtures::reference(local, current_scope, g);
        return g;
    }

    // The specific the reference binds through a generic name.
    std::string bind_named(const Generic_row &row, const std::string &n)
    {
        std::string access = row.access;
        std::vector<Specific_text> specifics = parse_specifics(row.specifics);
        Symbol *g = nullptr;
        if (access == "local") {
            open_unit("P_" + n);
            g = declare(specifics, false);
        } else if (access == "host" || access == "host+local") {
            Scope *host = open_unit("P_" + n);
            g = declare(specifics, false);
            open_unit("INNER_" + n, host);
            if (access == "host+local") g = declare(specifics, true);
        } else if (access == "host-use") {
            Scope *host = open_unit("P_" + n);
            g = use_module_generic(access, specifics, n);
            open_unit("INNER_" + n, host);
        } else {
            open_unit("P_" + n);
            Symbol *local = access == "use+local" ? declare(specifics, true) : nullptr;
            g = use_module_generic(access, specifics, n);
            if (local != nullptr) g = local;
        }
        Inode args = actuals(parse_actuals(row.actuals));
        return name_of(find_generic(g, reference_over(args), args, 1));
    }

    // The binding a reference X%G(...) binds, X of type T.
    std::string bind_bound(const Generic_row &row, const std::string &n)
    {
        open_unit("P_" + n);
        Symbol *type = semantics_fixture::derived_type("T_" + n);
        uint32_t t = find_symptr(type);
        Symbol *g = symbol_fixtures::sym("G", S_GENERIC, nullptr);
        Symbol_cell **at = &g->gen.specifics;
        for (const Specific_text &s : parse_specifics(row.specifics)) {
            std::vector<Dummy> dummies = s.dummies;
            Dummy self{"SELF", t, t};
            self.eeflags = EEATTR_CLASS;
            if (s.elemental) self.eflags |= EATTR_ELEMENTAL;
            if (s.pass > 0) dummies.insert(dummies.begin() + (s.pass - 1), self);
            Symbol *p = procedure(s.name + "_PROC", dummies, DT_SUBROUTINE, s.elemental ? EATTR_ELEMENTAL : 0);
            Symbol *b = symbol_fixtures::sym(s.name, S_TBP, nullptr);
            b->tbp.procedure = p;
            b->tbp.pass_name = s.pass == 0 ? PASS_NONE : s.pass == 1 ? PASS_DEFAULT : S("SELF");
            auto *cell = static_cast<Symbol_cell *>(malloc90(sizeof(Symbol_cell)));
            *cell = Symbol_cell{b, nullptr};
            *at = cell;
            at = &cell->next;
        }
        Inode object = PT_leaf(N_NAME, int64_t(find_symptr(symbol_fixtures::sym("X", S_VARIABLE, nullptr))));
        expr_builder::set_attributes(object, {t, t, 0, 0, 0, 0, 0});
        Inode designator = PT_new2(N_COMPONENT, object, PT_leaf(N_COMPONENT_NAME, int64_t(find_symptr(g))));
        Inode ref = PT_new(N_FUNCTION_REFERENCE, designator);
        if (Inode args = actuals(parse_actuals(row.actuals))) PT_appsub(ref, args);
        Symbol *chosen = g;
        Stringptr pass = 0;
        if (resolve_tb_generic(&pass, &chosen, designator, object) == 0) return "error";
        return name_of(chosen);
    }
};

TEST_F(GenericReferenceGolden, EveryRowAsGfortranBindsIt)
{
    int k = 0, differing = 0;
    for (const Generic_row &row : generic_rows) {
        recorded().clear();
        current_scope = global_scope;
        std::string n = std::to_string(++k);
        std::string access = row.access;
        std::string ours = access == "bound" ? bind_bound(row, n) : bind_named(row, n);
        std::string expected = row.verdict;
        for (const Difference &d : differences)
            if (access == d.access && std::string(row.specifics) == d.specifics && std::string(row.actuals) == d.actuals) {
                EXPECT_NE(expected, d.ours) << "no longer a difference: " << row.specifics << " | " << row.actuals;
                expected = d.ours;
                ++differing;
            }
        std::string where = access + " | " + row.specifics + " | " + row.actuals;
        EXPECT_EQ(ours, expected) << where;
        // A bound reference gives its messages elsewhere; a refused named
        // one says once that no specific fits.
        if (ours != "error") {
            EXPECT_TRUE(recorded().empty()) << where;
        } else if (access != "bound") {
            EXPECT_EQ(numbers(), std::vector<int>{3794}) << where;
        }
    }
    EXPECT_EQ(differing, int(std::size(differences)));
    EXPECT_EQ(k, int(std::size(generic_rows)));
}

} // namespace
