// Structure constructors accepted or refused, against gfortran 12's
// -fsyntax-only verdict on the same constructors
// (front_end/tools/make_constructor_golden.py).  Only "error or not" is
// compared; the messages are this system's.  A case is accepted here when
// the matching returns 1 and no error was counted (some errors, such as
// the pure-procedure rules, let the value through).  The deliberate
// differences, each a rule of this system that gfortran does not apply:
//
//   - four_elements_for_three: a value whose extents are known is checked
//     against the component's declared shape (3661); gfortran leaves the
//     shape of a variable to the run;
//   - substring_of_target: the walk to a pointer target does not pass
//     through a substring, so a substring is no target (3170); Fortran
//     and gfortran take a substring of a TARGET as a target;
//   - protected_outside_its_module: a PROTECTED variable is no pointer
//     target outside its module (5323); gfortran does not apply that
//     constraint inside a structure constructor.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>

#include "constructor_fixture.h"

namespace {

using namespace constructor_fixture;

struct Golden_constructor {
    const char *name;
    int accepted;
};

#include "constructor_golden.inc"

class ConstructorGolden : public Constructors {
protected:
    // The types of the generator's module DEFS, in a module DEFS.
    Scope *defs = nullptr, *inside_defs = nullptr, *prot = nullptr, *inside_prot = nullptr;
    Symbol *ii = nullptr, *pi = nullptr, *pc = nullptr, *pcd = nullptr, *pa = nullptr, *al = nullptr, *ar = nullptr, *pr = nullptr,
           *t2 = nullptr, *s = nullptr, *b = nullptr, *mt = nullptr, *lt = nullptr;
    Symbol *pf = nullptr, *nf = nullptr, *pv = nullptr;
    void SetUp() override
    {
        Constructors::SetUp();
        defs = symbol_fixtures::module_scope("DEFS");
        current_scope = defs;
        ii = defined_type("II");
        component(ii, "I", DT_INTEGER);
        pi = defined_type("PI");
        component(pi, "IP", DT_INTEGER, ATTR_POINTER);
        pc = defined_type("PC");
        component(pc, "CP", DT_CHARACTER, ATTR_POINTER, 0, CD_CHARACTER)->len = 8;
        pcd = defined_type("PCD");
        component(pcd, "CP", DT_CHARACTER, ATTR_POINTER, 0, CD_CHARACTER)->len = int32_t(LEN_DEFERRED);
        pa = defined_type("PA");
        array_spec(component(pa, "AP", DT_INTEGER, ATTR_POINTER), 1, SHAPE_DEFERRED);
        al = defined_type("AL");
        array_spec(component(al, "AA", DT_INTEGER, ATTR_ALLOCATABLE), 1, SHAPE_DEFERRED);
        ar = defined_type("AR");
        bounds(component(ar, "A", DT_INTEGER), {{1, 3}});
        pr = defined_type("PR");
        component(pr, "H", DT_INTEGER)->access = ACCESS_PRIVATE;
        t2 = defined_type("T2");
        component(t2, "PC", DT_INTEGER, ATTR_POINTER);
        component(t2, "IC", DT_INTEGER);
        s = defined_type("S");
        for (const char *n : {"S1", "S2", "S3"}) component(s, n, DT_INTEGER);
        b = defined_type("B");
        component(b, "B1", DT_INTEGER);
        component(b, "B2", DT_INTEGER)->comp.default_init = integer_constant(build("0"), 0);
        mt = defined_type("MT", b);
        component(mt, "M1", DT_INTEGER);
        lt = defined_type("LT", mt);
        component(lt, "L1", DT_INTEGER);
        component(lt, "L2", DT_INTEGER, ATTR_ALLOCATABLE);
        component(lt, "L3", DT_INTEGER)->comp.default_init = integer_constant(build("0"), 0);
        pf = procedure("PF", PK_MODULE, DT_INTEGER, CD_INTEGER4, ATTR_EXPLICIT_TYPE | ATTR_POINTER);
        nf = procedure("NF", PK_MODULE, DT_INTEGER, CD_INTEGER4, ATTR_EXPLICIT_TYPE);
        inside_defs = symbol_fixtures::unit_scope(defs, "INSIDE", PK_MODULE, DT_SUBROUTINE);
        prot = symbol_fixtures::module_scope("PROT");
        current_scope = prot;
        pv = variable("PV", DT_INTEGER, CD_INTEGER4, ATTR_TARGET | ATTR_INITIALISED);
        pv->eeflags = EEATTR_PROTECTED;
        inside_prot = symbol_fixtures::unit_scope(prot, "INSIDE_PROT", PK_MODULE, DT_SUBROUTINE);
        current_scope = unit;
    }

    // Types one value as the evaluation would: literals, names, elements,
    // sections, substrings, components and function references.
    void type_value(Inode v)
    {
        Tree_node *n = tree_node(v);
        Inode first = DOWN(v) > 0 ? Inode(DOWN(v)) : 0;
        switch (n->ntype) {
        case N_INTEGER_LITERAL: {
            int64_t value = std::strtoll(strptr_to_charp(Stringptr(SYMPTR(v))), nullptr, 10);
            integer_constant(v, value);
            break;
        }
        case N_REAL_LITERAL:
            set_attributes(v, {CD_REAL4, DT_REAL, 0, 0, 0, 0, 0});
            break;
        case N_LOGICAL_LITERAL:
            set_attributes(v, {CD_LOGICAL4, DT_LOGICAL, 0, 0, 0, 0, 0});
            break;
        case N_NAME: {
            const Symbol *named = bound_symbol(v);
            uint32_t extra = named->sclass == S_PROCEDURE ? NODE_FLAG_PROCEDURE : 0;
            designating(v, named, extra);
            if (named->sclass == S_PROCEDURE) tree_node(v)->flags &= ~(NODE_FLAG_POINTER | NODE_FLAG_ALLOCATABLE);
            break;
        }
        case N_ARELM: case N_AM: case N_SECTION: case N_SUBSTRING: {
            const Symbol *base = bound_symbol(first);
            designating(v, base);
            if (n->ntype == N_ARELM) n->rank = 0, n->shape = 0;
            if (n->ntype == N_AM || n->ntype == N_SECTION) n->rank = 1, n->shape = mkvshape(2);
            if (n->ntype == N_SUBSTRING) n->length = uint32_t(-4);
            break;
        }
        case N_COMPONENT:
            designating(v, symptr_to_symbolptr(SYMPTR(NEXT(first))));
            break;
        case N_FUNCTION_REFERENCE: {
            const Symbol *f = bound_symbol(first);
            if (f == null_intrinsic) {
                set_attributes(v, {0, DT_CLASS_STAR, 0, 0, 0, 0, NODE_FLAG_POINTER});
            } else {
                designating(v, f);
            }
            break;
        }
        default:
            break;
        }
    }
    static const Symbol *bound_symbol(Inode leaf) { return symptr_to_symbolptr(SYMPTR(leaf)); }

    // The verdict of this system on a constructor of `type` with the value
    // list, in the scope of the program unit given.
    bool accepts(Symbol *type, const std::string &list, const Bindings &names, Scope *scope)
    {
        Bindings all = names;
        all["null"] = null_intrinsic;
        all["t"] = type;
        Inode cons = build("(#142 t " + list + ")", all);
        Inode first = NEXT(daughter(cons, 0));
        for (Inode v = first; v; v = NEXT(v))
            type_value(tree_node(v)->ntype == N_KEYWORD_ARGUMENT ? NEXT(daughter(v, 0)) : v);
        Context c(type);
        int errors = total_errors;
        Inode slot = first;
        int r = ev_constructor_fields(c.get(), type, &slot, 0, scope);
        return r == 1 && total_errors == errors;
    }
    bool accepts(Symbol *type, const std::string &list, const Bindings &names = {})
    {
        return accepts(type, list, names, unit);
    }
    // A variable of the unit under analysis.
    Symbol *var(const std::string &name, uint32_t type, uint32_t cdtype, uint32_t flags = 0)
    {
        return variable(name, type, cdtype, flags);
    }
};

TEST_F(ConstructorGolden, AcceptedOrRefusedAsGfortran)
{
    using Case = std::function<bool()>;
    auto with_array = [&](const std::string &name, int64_t n, uint32_t flags) {
        Symbol *a = var(name, DT_INTEGER, CD_INTEGER4, flags);
        bounds(a, {{1, n}});
        return a;
    };
    // A pure procedure as the unit under analysis, with a TARGET dummy D.
    auto pure_unit = [&](uint32_t type) {
        current_pu->eflags = EATTR_PURE;
        current_pu->type = type;
        Symbol *d = dummy("D");
        d->intent = 3;
        d->flags |= ATTR_TARGET;
        bool ok = accepts(pi, "d", {{"d", d}});
        current_pu->eflags = 0;
        current_pu->type = DT_SUBROUTINE;
        return ok;
    };
    std::map<std::string, Case> cases = {
        {"real_for_integer", [&] { return accepts(ii, "2.5"); }},
        {"logical_for_integer", [&] { return accepts(ii, ".true."); }},
        {"integer8_target_for_integer_pointer", [&] {
             Symbol *k8 = var("K8", DT_INTEGER, CD_INTEGER8, ATTR_TARGET);
             k8->kind = 8;
             return accepts(pi, "k8");
         }},
        {"target_for_pointer", [&] { return accepts(pi, "kt", {{"kt", var("KT", DT_INTEGER, CD_INTEGER4, ATTR_TARGET)}}); }},
        {"length_5_target_for_length_8_pointer", [&] {
             var("S5", DT_CHARACTER, CD_CHARACTER, ATTR_TARGET)->len = 5;
             return accepts(pc, "s5");
         }},
        {"array_for_scalar", [&] { return accepts(ii, "arr", {{"arr", with_array("ARR", 3, 0)}}); }},
        {"scalar_for_allocatable_array", [&] { return accepts(al, "7"); }},
        {"four_elements_for_three", [&] { return accepts(ar, "a4", {{"a4", with_array("A4", 4, 0)}}); }},
        {"three_elements_for_three", [&] { return accepts(ar, "a3", {{"a3", with_array("A3", 3, 0)}}); }},
        {"null_for_pointer", [&] { return accepts(pi, "(call null)"); }},
        {"null_for_allocatable", [&] { return accepts(al, "(call null)"); }},
        {"null_for_non_pointer", [&] { return accepts(ii, "(call null)"); }},
        {"null_mold_for_non_pointer", [&] {
             return accepts(ii, "(call null ptr)", {{"ptr", var("PTR", DT_INTEGER, CD_INTEGER4, ATTR_POINTER)}});
         }},
        {"private_component_outside_its_module", [&] { return accepts(pr, "1"); }},
        {"private_component_inside_its_module", [&] { return accepts(pr, "1", {}, inside_defs); }},
        {"procedure_for_data_component", [&] {
             return accepts(ii, "f", {{"f", procedure("F", PK_IMPLICIT_EXTERNAL, DT_INTEGER, CD_INTEGER4,
                                                      ATTR_EXPLICIT_TYPE | ATTR_DECLARED_PROC)}});
         }},
        {"character_for_integer", [&] {
             return accepts(ii, "c", {{"c", var("C", DT_CHARACTER, CD_CHARACTER)}});
         }},
        {"allocatable_for_allocatable", [&] {
             Symbol *x = var("X", DT_INTEGER, CD_INTEGER4, ATTR_ALLOCATABLE);
             array_spec(x, 1, SHAPE_DEFERRED);
             return accepts(al, "x", {{"x", x}});
         }},
        {"length_5_target_for_deferred_length_pointer", [&] {
             var("S5", DT_CHARACTER, CD_CHARACTER, ATTR_TARGET)->len = 5;
             return accepts(pcd, "s5");
         }},
        {"section_of_target", [&] {
             return accepts(pa, "(section arr (triplet 1 2))", {{"arr", with_array("ARR", 3, ATTR_TARGET)}});
         }},
        {"pointer_for_pointer", [&] { return accepts(pi, "p", {{"p", var("P", DT_INTEGER, CD_INTEGER4, ATTR_POINTER)}}); }},
        {"positions_through_two_ancestors", [&] { return accepts(lt, "1 2 3 4"); }},
        {"non_target_for_pointer", [&] { return accepts(pi, "k", {{"k", var("K", DT_INTEGER, CD_INTEGER4)}}); }},
        {"element_of_target", [&] { return accepts(pi, "(elem arr 2)", {{"arr", with_array("ARR", 3, ATTR_TARGET)}}); }},
        {"substring_of_target", [&] {
             Symbol *s8 = var("S8", DT_CHARACTER, CD_CHARACTER, ATTR_TARGET);
             s8->len = 8;
             return accepts(pc, "(substr s8 (range 1 8))", {{"s8", s8}});
         }},
        {"pointer_component_of_non_target", [&] {
             return accepts(pi, "(% y pc)", {{"y", var("Y", handle(t2), handle(t2))}});
         }},
        {"non_pointer_component_of_non_target", [&] {
             return accepts(pi, "(% y ic)", {{"y", var("Y", handle(t2), handle(t2))}});
         }},
        {"pointer_function_result", [&] { return accepts(pi, "(call pf)", {{"pf", pf}}); }},
        {"non_pointer_function_result", [&] { return accepts(pi, "(call nf)", {{"nf", nf}}); }},
        {"protected_outside_its_module", [&] { return accepts(pi, "pv", {{"pv", pv}}); }},
        {"protected_inside_its_module", [&] {
             current_scope = inside_prot;
             bool ok = accepts(pi, "pv", {{"pv", pv}}, inside_prot);
             current_scope = unit;
             return ok;
         }},
        {"pure_function_dummy_for_pointer", [&] { return pure_unit(DT_INTEGER); }},
        {"pure_subroutine_dummy_for_pointer", [&] { return pure_unit(DT_SUBROUTINE); }},
        {"all_by_position", [&] { return accepts(s, "1 2 3"); }},
        {"too_many_values", [&] { return accepts(s, "1 2 3 4"); }},
        {"too_few_values", [&] { return accepts(s, "1 2"); }},
        {"keywords_in_any_order", [&] { return accepts(s, "(kw S3 3) (kw S1 1) (kw S2 2)"); }},
        {"positions_then_keywords", [&] { return accepts(s, "1 (kw S3 3) (kw S2 2)"); }},
        {"default_initialised_omitted", [&] { return accepts(b, "1"); }},
        {"values_run_out_in_an_ancestor", [&] { return accepts(lt, "1"); }},
        {"parent_as_a_whole", [&] { return accepts(lt, "(kw MT mv) (kw L1 1)", {{"mv", var("MV", handle(mt), handle(mt))}}); }},
        {"root_as_a_whole_then_parents_own", [&] {
             return accepts(lt, "(kw B bv) (kw M1 2) (kw L1 1)", {{"bv", var("BV", handle(b), handle(b))}});
         }},
        {"later_keyword_for_a_covered_component", [&] {
             return accepts(lt, "(kw MT mv) (kw B1 1) (kw L1 1)", {{"mv", var("MV", handle(mt), handle(mt))}});
         }},
        {"earlier_keyword_for_a_covered_component", [&] {
             return accepts(lt, "(kw B1 1) (kw MT mv) (kw L1 1)", {{"mv", var("MV", handle(mt), handle(mt))}});
         }},
        {"two_ancestors", [&] {
             return accepts(lt, "(kw MT mv) (kw B bv) (kw L1 1)",
                            {{"mv", var("MV", handle(mt), handle(mt))}, {"bv", var("BV", handle(b), handle(b))}});
         }},
        {"keyword_that_names_nothing", [&] { return accepts(s, "(kw ZZ 1) (kw S1 1) (kw S2 2) (kw S3 3)"); }},
        {"component_given_twice", [&] { return accepts(s, "(kw S1 1) (kw S1 2) (kw S2 2) (kw S3 3)"); }},
        {"one_value_missing", [&] { return accepts(s, "(kw S1 1) (kw S2 2)"); }},
        {"null_for_an_ancestor", [&] { return accepts(lt, "(kw MT (call null)) (kw L1 1)"); }},
        {"integer_for_an_ancestor", [&] { return accepts(lt, "(kw MT 1) (kw L1 1)"); }},
        {"array_for_an_ancestor", [&] {
             Symbol *ma = var("MA", handle(mt), handle(mt));
             bounds(ma, {{1, 2}});
             return accepts(lt, "(kw MT ma) (kw L1 1)", {{"ma", ma}});
         }},
    };
    const std::set<std::string> differences = {"four_elements_for_three", "substring_of_target",
                                               "protected_outside_its_module"};
    size_t rows = 0;
    for (const Golden_constructor &g : golden_constructors) {
        SCOPED_TRACE(g.name);
        ++rows;
        auto it = cases.find(g.name);
        ASSERT_NE(it, cases.end()) << "no case here for " << g.name;
        // Each case in a unit of its own, so that names do not meet.
        current_scope = symbol_fixtures::unit_scope(global_scope, std::string("U") + std::to_string(rows),
                                                    PK_EXTERNAL, DT_SUBROUTINE);
        Scope *case_unit = current_scope;
        pop_current_pu();
        push_current_pu(case_unit->own_symbol);
        unit = case_unit;
        bool here = it->second();
        if (differences.count(g.name)) EXPECT_NE(here, bool(g.accepted)) << "no longer a difference";
        else EXPECT_EQ(here, bool(g.accepted));
    }
    EXPECT_EQ(rows, cases.size());
}

} // namespace
