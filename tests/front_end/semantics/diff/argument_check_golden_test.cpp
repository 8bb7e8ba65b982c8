// The checks of one actual/dummy pair against gfortran 12
// (argument_check_golden.inc, written by
// front_end/tools/make_argument_check_golden.py): for each case the same
// dummy and actual are built with this system's records and passed to
// check_argument; only accept/reject is compared (an error after which
// the checks go on rejects, as the caller's error count does), the
// messages are this system's own.  The cases where this system answers otherwise on
// purpose are listed with their reasons and asserted as differences.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>

#include "../argument_pair_fixture.h"
#include "core/generic_numbers.h"
#include "core/settings.h"
#include "golden_text.h"
#include "semantics/argument_association.h"
#include "semantics/do_control.h"
#include "semantics/program_units.h"
#include "types/shape_store.h"

using namespace interface_fixture;
using argument_pair_fixture::element;
using argument_pair_fixture::explicit_bounds;
using argument_pair_fixture::Extents;
using argument_pair_fixture::whole;
using expr_builder::set_attributes;
using semantics_fixture::array_spec;
using semantics_fixture::build;
using semantics_fixture::entity;
using semantics_fixture::recorded;

namespace {

// One case of the table. The name ties the row to its builder in pairs(), the family decides
// whether the case is compared or skipped, and the verdict is compared as text with what verdict()
// returns. The row number is used only in the failure message.
struct Golden_row {
    const char *name, *family;
    int row;
    const char *verdict;
};

// The entries are initialised in the order of the members of Golden_row, so a change to that
// struct needs the same change in the text of the included table. The array takes its length from
// the table, and the final count check reads it with std::size.
const Golden_row golden_rows[] = {
#include "argument_check_golden.inc"
};

// The families whose checks are built; the cases of any other family
// are skipped (its pair builders and its name come together).
const std::set<std::string> built_families = {"types", "shapes", "attributes", "definition", "c_interop"};

// Cases this system decides otherwise on purpose.
const std::map<std::string, const char *> deliberate_differences = {
    // The size of the array is known at compile time: an empty array has
    // no address C could use, and 4182 refuses it.  gfortran leaves it to
    // run time.
    {"c_loc_zero_sized", "4182: a zero-sized array has no address"},
    // A deferred-length FPTR cannot take its length from a C address;
    // 4514 refuses it, gfortran accepts the reference.
    {"c_f_pointer_deferred_length", "4514: FPTR with a deferred length"},
    // A CHARACTER actual shorter than its dummy is refused (4311);
    // gfortran only warns.
    {"character_too_short", "4311: actual shorter than the dummy"},
    // NULL() stands for an unallocated actual of an ALLOCATABLE dummy;
    // gfortran 12 refuses it.
    {"null_for_allocatable", "NULL() for an ALLOCATABLE dummy"},
    // A plain procedure for an INTENT(IN) procedure-pointer dummy is an
    // extension warning (4380, class 15); gfortran 12 refuses it.
    {"procedure_for_intent_in_procedure_pointer", "4380 warns for an INTENT(IN) procedure pointer"},
};

// The input of one check_argument call. The dummy and the actual refer to records made while the
// test runs, so a Pair is to be used in the test that built it and before the next builder changes
// the DO state.
struct Pair {
    Symbol *dummy = nullptr;
    Inode actual = 0;
    int32_t code = 0;  // the referenced procedure's intrinsic-module code
};

constexpr uint8_t IN = 1, OUT = 2, INOUT = 3;

// SetUp makes the types and procedures that the cases share. The small helpers build a symbol or a
// tree node each, pairs() combines them into one builder per case name, and verdict() turns the
// answer of check_argument into the words of the table.
class ArgumentCheckGolden : public argument_pair_fixture::Pair_checks {
protected:
    void SetUp() override
    {
        Pair_checks::SetUp();
        // doloop is a global pointer. It is turned to the fixture's own loops so that a case can
        // open a DO loop by filling an entry. The old pointer is kept because this array goes away
        // with the fixture object.
        saved_doloop = doloop;
        doloop = loops;
        type_t = semantics_fixture::derived_type("T");
        semantics_fixture::component(type_t, "I", DT_INTEGER);
        type_t2 = semantics_fixture::derived_type("T2", type_t);
        type_u = semantics_fixture::derived_type("U");
        semantics_fixture::component(type_u, "I", DT_INTEGER);
        // SUB0 has no binding name and SUBC has one; this is the only difference that the two
        // C_FUNLOC cases rest on. SUB0 is also the actual of the cases that pass a plain
        // procedure.
        procedure("SUB0", {});
        Symbol *subc = procedure("SUBC", {});
        subc->proc.bind_name = S("subc");
        // NULL must be known as an intrinsic procedure before argumentless_null() builds its call.
        // For this intrinsic the len field holds the generic number, not a character length.
        Symbol *null = entity("NULL", S_PROCEDURE, DT_CLASS_STAR, 0);
        null->pkind = PK_INTRINSIC;
        null->len = GENERIC_NULL;
    }
    void TearDown() override
    {
        // The level goes back to 0 because the DO variable case leaves it at 1, and the next test
        // would otherwise start inside a loop. The pointer is restored before the fixture's loops
        // array is destroyed, so that doloop does not dangle.
        do_level = 0;
        doloop = saved_doloop;
        Interfaces::TearDown();
    }

    // A variable of the program, typed, with symbol attributes, rank
    // (extent 3 per dimension, or `extent`) and shape kind.
    Symbol *declare(uint32_t type, uint32_t cdtype, uint32_t sym_flags, int rank = 0, uint32_t length = 0,
                    uint32_t kind = 0, int64_t extent = 3, uint8_t shape_kind = SHAPE_EXPLICIT)
    {
        // The number in the name keeps the symbols apart. Callers that write the name into an
        // expression text rebuild it as "A" plus made, which is right only until the next symbol
        // raises the counter.
        Symbol *s = entity("A" + std::to_string(++made), S_VARIABLE, type, cdtype);
        s->flags |= sym_flags;
        s->len = int32_t(length);
        s->kind = int32_t(kind);
        // Explicit shape gets the same extent in each dimension: rank 2 with extent 2 gives (2,2),
        // four elements. The other shape kinds ignore the extent, which is why their callers pass
        // -1. Rank 0 leaves the symbol scalar whatever the shape kind says.
        if (rank > 0 && shape_kind == SHAPE_EXPLICIT) explicit_bounds(s, Extents(size_t(rank), extent));
        else if (rank > 0) array_spec(s, rank, shape_kind);
        return s;
    }
    // Its name as the evaluator leaves it.
    static Inode leaf(Symbol *s)
    {
        // The node flags are read from the symbol at this moment. An attribute given to the symbol
        // later does not reach the node, so flags and eeflags must be complete before the call.
        uint32_t flags = (s->flags & ATTR_POINTER) ? NODE_FLAG_POINTER : 0;
        if (s->flags & ATTR_ALLOCATABLE) flags |= NODE_FLAG_ALLOCATABLE;
        if (s->eeflags & EEATTR_CLASS) flags |= NODE_FLAG_POLYMORPHIC;
        return whole(s, flags);
    }
    Inode variable(uint32_t type, uint32_t cdtype, uint32_t sym_flags, int rank = 0, uint32_t length = 0,
                   uint32_t kind = 0, int64_t extent = 3, uint8_t shape_kind = SHAPE_EXPLICIT)
    {
        return leaf(declare(type, cdtype, sym_flags, rank, length, kind, extent, shape_kind));
    }
    Inode integer_variable(uint32_t sym_flags = 0, int rank = 0, int64_t extent = 3)
    {
        return variable(DT_INTEGER, CD_INTEGER4, sym_flags, rank, 0, 0, extent);
    }
    Inode of_type(Symbol *type, uint32_t sym_flags = 0, uint32_t eeflags = 0)
    {
        // For a derived type both type fields hold the symbol index of the type. The eeflags are
        // added before leaf() is called; set afterwards, EEATTR_CLASS would not make the node
        // polymorphic.
        Symbol *s = declare(find_symptr(type), find_symptr(type), sym_flags);
        s->eeflags |= eeflags;
        return leaf(s);
    }
    Inode character_variable(uint32_t length) { return variable(DT_CHARACTER, CD_CHARACTER, 0, 0, length); }

    // The dummy X of a procedure of its own: explicit-shape with extents,
    // or of its rank and a shape kind.
    Symbol *dummy(Dummy d, const Extents &extents = {}, uint8_t shape_kind = 0)
    {
        // Each dummy belongs to a new procedure, so no case sees arguments left by another. With
        // extents the bounds come from the list, so the Dummy needs no rank of its own. With a
        // shape kind the rank is taken from d.rank, which the caller must have set. With neither,
        // the dummy stays as described, scalar or assumed-rank.
        d.name = "X";
        Symbol *x = add_dummy(procedure("S" + std::to_string(++made), {}), d);
        if (!extents.empty()) explicit_bounds(x, extents);
        if (shape_kind) array_spec(x, d.rank, shape_kind);
        return x;
    }
    Symbol *character_dummy(int32_t length, const Extents &extents = {})
    {
        // The length is written to the symbol after it is made. A special value such as
        // LEN_ASSUMED goes in the same way, cast to the signed field.
        Symbol *x = dummy(character("X"), extents);
        x->len = length;
        return x;
    }
    Symbol *typed_dummy(Symbol *type, uint32_t flags = 0, uint32_t eeflags = 0)
    {
        return dummy(Dummy{"X", find_symptr(type), find_symptr(type), 0, flags, 0, eeflags});
    }
    static Symbol *coarray(Symbol *s)
    {
        // Adds a codimension to the symbol and returns the same symbol, so the call can be wrapped
        // around declare() or dummy(). Only the symbol changes: leaf() does not carry the corank
        // over, and a case whose actual must count as a coarray sets it on the node itself.
        s->coai = mk_codims(1, 0);
        s->coai->corank = 1;
        return s;
    }
    static Inode argumentless_null()
    {
        // The attribute list runs cdtype, type, two fields left at 0, rank, shape and flags.
        // NULL() gets no type of its own and is marked both pointer and constant, so what it may
        // stand for depends on the dummy.
        return set_attributes(build("(call NULL)"), {0, DT_CLASS_STAR, 0, 0, 0, 0, NODE_FLAG_POINTER | NODE_FLAG_CONSTANT});
    }
    // An INTEGER expression over the variables, not constant.
    Inode integer_expression(const std::string &text, const semantics_fixture::Bindings &names)
    {
        // The names in the text are bound to symbols through the map, so a case can write A for a
        // symbol that is really called A7. The flags are 0: the result is neither a constant nor a
        // pointer.
        return set_attributes(build(text, names), {CD_INTEGER4, DT_INTEGER, 0, 0, 0, 0, 0});
    }

    // A dummy of the referenced procedure with the marks and attributes
    // of an ISO_C_BINDING dummy.
    Symbol *marked(uint32_t eeflags, uint32_t flags = 0, uint8_t sclass = S_VARIABLE)
    {
        // A variable dummy is made with assumed rank (-1) and unlimited type, so that type and
        // rank do not already refuse the actual and the marks in eeflags decide. A procedure dummy
        // keeps the type that dummy_procedure() gives it.
        Dummy d = sclass == S_PROCEDURE ? dummy_procedure("X") : integer("X", -1);
        if (sclass != S_PROCEDURE) {
            d.type = DT_CLASS_STAR;
            d.cdtype = CD_NONE;
        }
        d.flags |= flags;
        d.eeflags |= eeflags;
        return add_dummy(procedure("REF" + std::to_string(++made), {}), d);
    }

    // The argument of C_LOC, C_FUNLOC, and FPTR of C_F_POINTER.
    Pair c_loc(Inode actual) { return {marked(EEATTR_C_ADDRESS_ARGUMENT), actual, 14}; }
    Pair c_funloc(const char *name)
    {
        // The name is looked up among the procedures made in SetUp. The node is flagged as a
        // procedure by hand, as the tree is built here without the evaluator.
        Inode a = build(name);
        tree_node(a)->flags |= NODE_FLAG_PROCEDURE;
        return {marked(EEATTR_C_ADDRESS_ARGUMENT, 0, S_PROCEDURE), a, 13};
    }
    Pair c_f_pointer(Inode actual) { return {marked(EEATTR_FPTR_ARGUMENT, ATTR_POINTER), actual, 11}; }

    Inode coindexed(Inode n)
    {
        // Marks the node in place and returns it. The symbol is untouched, so the same variable
        // could still appear elsewhere without an image selector.
        tree_node(n)->flags |= NODE_FLAG_COINDEXED;
        return n;
    }
    Inode polymorphic(Inode n)
    {
        // Only this reference becomes polymorphic; the symbol keeps its plain type. This is enough
        // for a check that reads the node.
        tree_node(n)->flags |= NODE_FLAG_POLYMORPHIC;
        return n;
    }

    // The pair of each case of the built families.
    std::map<std::string, std::function<Pair()>> pairs()
    {
        // The builders are stored and run later, one at a time, because running one makes symbols
        // and may open a DO loop. They capture these locals by copy, since the locals are gone
        // when the map is returned. They also hold this, so the map must not outlive the fixture.
        const uint32_t TGT = ATTR_TARGET, PTR = ATTR_POINTER;
        const uint32_t T = find_symptr(type_t);
        const uint32_t ALLOC = ATTR_ALLOCATABLE, CLASS = EEATTR_CLASS;
        // Code 0 stands for an ordinary procedure; the C_LOC, C_FUNLOC and C_F_POINTER helpers
        // fill in their own code.
        auto pair = [](Symbol *d, Inode a) { return Pair{d, a, 0}; };
        // With EEATTR_CLASS this is an unlimited polymorphic dummy, CLASS(*); without it the same
        // type code means assumed type, TYPE(*).
        auto unlimited = [](uint32_t eeflags) { return Dummy{"X", DT_CLASS_STAR, CD_NONE, 0, 0, 0, eeflags}; };
        auto rank_of = [](Dummy d, int rank) {
            d.rank = rank;
            return d;
        };
        auto shaped = [=, this](int rank, uint8_t shape_kind) {
            return dummy(rank_of(integer("X"), rank), {}, shape_kind);
        };
        // Passes one element of an array of 5, which stands for the elements from there to the
        // end. Subscript 2 leaves 5 - 2 + 1 = 4 elements, enough for a dummy of 3; subscript 3
        // leaves 3, too few for a dummy of 5.
        auto sequence_element = [=, this](int64_t subscript) {
            Symbol *a = declare(DT_INTEGER, CD_INTEGER4, 0, 1, 0, 0, 5);
            // The name is taken directly after declare(). C++ does not fix the order in which the
            // arguments of pair() are evaluated, so the dummy may be made before or after this
            // element, and made would then no longer match if it were read later.
            std::string name = "A" + std::to_string(made);
            return element("(elem " + name + " " + std::to_string(subscript) + ")", a, {5});
        };
        // TF, a function of a TYPE(T) POINTER result.
        auto pointer_function = [=, this] {
            // The pointer attribute belongs to the function's symbol, and the node is marked only
            // as a procedure. The checks must therefore look through the name to the result to see
            // TYPE(T), POINTER.
            Symbol *tf = procedure("TF", {}, T);
            tf->cdtype = T;
            tf->flags |= PTR;
            return set_attributes(build("TF"), {T, T, 0, 0, 0, 0, NODE_FLAG_PROCEDURE});
        };
        auto procedure_name = [] {
            return set_attributes(build("SUB0"), {CD_NONE, DT_SUBROUTINE, 0, 0, 0, 0, NODE_FLAG_PROCEDURE});
        };
        std::map<std::string, std::function<Pair()>> pairs = {
            // Type, kind and character length; assumed-type and NULL().
            {"integer_for_integer", [=, this] { return pair(dummy(integer("X")), integer_variable()); }},
            {"real_for_integer", [=, this] { return pair(dummy(integer("X")), variable(DT_REAL, CD_REAL4, 0)); }},
            {"integer8_for_integer4",
             [=, this] { return pair(dummy(integer("X")), variable(DT_INTEGER, CD_INTEGER8, 0, 0, 0, 8)); }},
            {"real8_for_real8",
             [=, this] { return pair(dummy(real8("X")), variable(DT_REAL, CD_REAL8, 0, 0, 0, 8)); }},
            {"complex_for_real", [=, this] { return pair(dummy(real("X")), variable(DT_COMPLEX, CD_COMPLEX4, 0)); }},
            {"logical_for_integer",
             [=, this] { return pair(dummy(integer("X")), variable(DT_LOGICAL, CD_LOGICAL4, 0)); }},
            {"integer_for_unlimited", [=, this] { return pair(dummy(unlimited(CLASS)), integer_variable()); }},
            {"real_for_assumed_type", [=, this] { return pair(dummy(unlimited(0)), variable(DT_REAL, CD_REAL4, 0)); }},
            {"other_derived_type", [=, this] { return pair(typed_dummy(type_t), of_type(type_u)); }},
            {"same_derived_type", [=, this] { return pair(typed_dummy(type_t), of_type(type_t)); }},
            {"extension_for_class", [=, this] { return pair(typed_dummy(type_t, 0, CLASS), of_type(type_t2)); }},
            {"extension_for_type", [=, this] { return pair(typed_dummy(type_t), of_type(type_t2)); }},
            {"character_too_short", [=, this] { return pair(character_dummy(5), character_variable(3)); }},
            {"character_longer", [=, this] { return pair(character_dummy(3), character_variable(5)); }},
            {"character_assumed_length",
             [=, this] { return pair(character_dummy(int32_t(LEN_ASSUMED)), character_variable(3)); }},
            {"null_for_pointer", [=, this] { return pair(dummy(with(integer("X"), PTR)), argumentless_null()); }},
            {"null_for_non_pointer", [=, this] { return pair(dummy(integer("X")), argumentless_null()); }},
            {"null_for_allocatable", [=, this] { return pair(dummy(with(integer("X"), ALLOC)), argumentless_null()); }},
            {"procedure_for_intent_in_procedure_pointer",
             [=, this] {
                 // The same pair as in the next case but for INTENT(IN) on the dummy. Having both
                 // shows whether the intent alone changes the answer.
                 return pair(dummy(intent(with(dummy_procedure("X"), 0, EEATTR_PROC_POINTER), IN)), procedure_name());
             }},
            {"procedure_for_procedure_pointer",
             [=, this] { return pair(dummy(with(dummy_procedure("X"), 0, EEATTR_PROC_POINTER)), procedure_name()); }},

            // Rank, shape and size; coarray dummies; sequence association.
            {"scalar_for_array", [=, this] { return pair(dummy(integer("X"), {3}), integer_variable()); }},
            {"array_for_scalar", [=, this] { return pair(dummy(integer("X")), integer_variable(0, 1)); }},
            {"array_for_assumed_shape", [=, this] { return pair(shaped(1, SHAPE_ASSUMED), integer_variable(0, 1)); }},
            {"rank_1_for_assumed_shape_rank_2",
             [=, this] { return pair(shaped(2, SHAPE_ASSUMED), integer_variable(0, 1)); }},
            {"explicit_shape_too_small",
             [=, this] { return pair(dummy(integer("X"), {10}), integer_variable(0, 1, 5)); }},
            {"explicit_shape_larger_actual",
             [=, this] { return pair(dummy(integer("X"), {5}), integer_variable(0, 1, 10)); }},
            {"rank_1_for_rank_2_explicit",
             [=, this] { return pair(dummy(integer("X"), {2, 2}), integer_variable(0, 1, 4)); }},
            {"element_sequence", [=, this] { return pair(dummy(integer("X"), {3}), sequence_element(2)); }},
            {"element_sequence_too_short", [=, this] { return pair(dummy(integer("X"), {5}), sequence_element(3)); }},
            {"array_for_assumed_rank", [=, this] { return pair(dummy(integer("X", -1)), integer_variable(0, 2, 2)); }},
            {"scalar_for_assumed_size", [=, this] { return pair(shaped(1, SHAPE_ASSUMED_SIZE), integer_variable()); }},
            {"character_scalar_for_array", [=, this] { return pair(character_dummy(1, {3}), character_variable(3)); }},
            {"non_coarray_for_coarray", [=, this] { return pair(coarray(dummy(integer("X"))), integer_variable()); }},
            {"strided_section_for_explicit_shape_coarray",
             [=, this] {
                 // a(1:10:2) of a coarray a(10)[*].
                 Symbol *a = coarray(declare(DT_INTEGER, CD_INTEGER4, 0, 1, 0, 0, 10));
                 // The name is read before the dummy is made further down, as that raises the
                 // counter.
                 std::string name = "A" + std::to_string(made);
                 Inode section = semantics_fixture::evaluated(build("(section " + name + " (triplet 1 10 2))"));
                 // The triplet 1:10:2 selects 1, 3, 5, 7 and 9, so the section has shape (5),
                 // while its base keeps shape (10). The dummy also has 5 elements, so rank and
                 // size agree and the stride is left as the point in question.
                 set_attributes(section, {CD_INTEGER4, DT_INTEGER, 0, 0, 1, argument_pair_fixture::shape({5}), 0});
                 set_attributes(expr_builder::daughter(section, 0),
                                {CD_INTEGER4, DT_INTEGER, 0, 0, 1, argument_pair_fixture::shape({10}), 0});
                 // The section is given its corank by hand so that it counts as a coarray. Without
                 // it the pair would test the case of an actual that is no coarray at all.
                 tree_node(section)->corank = 1;
                 (void)a;
                 return pair(coarray(dummy(integer("X"), {5})), section);
             }},
            {"coarray_for_coarray",
             [=, this] {
                 // The symbol and the node both have to say that this is a coarray: coarray()
                 // marks the symbol before leaf() makes the node, and the next line marks the
                 // node.
                 Inode a = leaf(coarray(declare(DT_INTEGER, CD_INTEGER4, 0)));
                 tree_node(a)->corank = 1;
                 return pair(coarray(dummy(integer("X"))), a);
             }},

            // POINTER, ALLOCATABLE, procedure and polymorphic correspondence.
            {"pointer_for_pointer", [=, this] { return pair(dummy(with(integer("X"), PTR)), integer_variable(PTR)); }},
            {"non_pointer_for_pointer", [=, this] { return pair(dummy(with(integer("X"), PTR)), integer_variable()); }},
            {"target_for_pointer_intent_in",
             [=, this] { return pair(dummy(with(integer("X"), PTR, 0, IN)), integer_variable(TGT)); }},
            {"non_target_for_pointer_intent_in",
             [=, this] { return pair(dummy(with(integer("X"), PTR, 0, IN)), integer_variable()); }},
            {"allocatable_for_allocatable",
             [=, this] { return pair(dummy(with(integer("X"), ALLOC)), integer_variable(ALLOC)); }},
            {"non_allocatable_for_allocatable",
             [=, this] { return pair(dummy(with(integer("X"), ALLOC)), integer_variable()); }},
            {"pointer_for_allocatable",
             [=, this] { return pair(dummy(with(integer("X"), ALLOC)), integer_variable(PTR)); }},
            {"variable_for_procedure", [=, this] { return pair(dummy(dummy_procedure("X")), integer_variable()); }},
            {"procedure_for_variable", [=, this] { return pair(dummy(integer("X")), procedure_name()); }},
            {"type_pointer_for_class_pointer",
             [=, this] { return pair(typed_dummy(type_t, PTR, CLASS), of_type(type_t, PTR)); }},
            {"class_allocatable_for_class_allocatable",
             [=, this] { return pair(typed_dummy(type_t, ALLOC, CLASS), of_type(type_t, ALLOC, CLASS)); }},
            {"type_function_for_class_function",
             [=, this] {
                 // The dummy function returns a CLASS(T) pointer and the actual function a TYPE(T)
                 // pointer. The declared types agree, so the difference lies in the polymorphic
                 // result alone.
                 Dummy d = dummy_procedure("X", T);
                 d.cdtype = T;
                 return pair(dummy(with(d, PTR, CLASS)), pointer_function());
             }},
            {"pointer_for_contiguous_pointer",
             [=, this] {
                 // The actual is a deferred-shape pointer of the same type and rank, without the
                 // CONTIGUOUS attribute that the dummy has.
                 return pair(dummy(with(integer("X", 1), PTR, EEATTR_CONTIGUOUS)),
                             variable(DT_INTEGER, CD_INTEGER4, PTR, 1, 0, 0, -1, SHAPE_DEFERRED));
             }},

            // Definability and INTENT; active DO variables.
            {"constant_for_intent_out",
             [=, this] { return pair(dummy(intent(integer("X"), OUT)), semantics_fixture::evaluated(build("1"))); }},
            {"expression_for_intent_inout",
             [=, this] {
                 // A itself could be defined, but A + 1 is a value and names no variable, so it
                 // cannot take the result of an INOUT dummy.
                 Symbol *a = declare(DT_INTEGER, CD_INTEGER4, 0);
                 return pair(dummy(intent(integer("X"), INOUT)), integer_expression("(+ A 1)", {{"A", a}}));
             }},
            {"constant_for_intent_in",
             [=, this] { return pair(dummy(intent(integer("X"), IN)), semantics_fixture::evaluated(build("1"))); }},
            {"variable_for_intent_out", [=, this] { return pair(dummy(intent(integer("X"), OUT)), integer_variable()); }},
            {"named_constant_for_intent_out",
             [=, this] {
                 // The symbol is a PARAMETER and the node is flagged constant as well, so this
                 // actual is a name and not a literal as in constant_for_intent_out.
                 Symbol *k = entity("K" + std::to_string(++made), S_PARAMETER);
                 return pair(dummy(intent(integer("X"), OUT)), whole(k, NODE_FLAG_CONSTANT));
             }},
            {"vector_subscript_for_intent_out",
             [=, this] {
                 // A has 3 elements and IV has 2, so A(IV) has 2, the same as the dummy. The
                 // shapes agree and the vector subscript remains as the reason to refuse a
                 // definition through an OUT dummy.
                 Symbol *a = declare(DT_INTEGER, CD_INTEGER4, 0, 1);
                 Symbol *iv = declare(DT_INTEGER, CD_INTEGER4, 0, 1, 0, 0, 2);
                 Inode v = build("(vsection A IV)", {{"A", a}, {"IV", iv}});
                 set_attributes(v, {CD_INTEGER4, DT_INTEGER, 0, 0, 1, argument_pair_fixture::shape({2}), 0});
                 return pair(dummy(intent(integer("X"), OUT), {2}), v);
             }},
            {"parenthesised_for_intent_inout",
             [=, this] {
                 // The parentheses turn the variable into an expression with its value, so the
                 // actual is not definable although A alone would be.
                 Symbol *a = declare(DT_INTEGER, CD_INTEGER4, 0);
                 return pair(dummy(intent(integer("X"), INOUT)), integer_expression("(paren A)", {{"A", a}}));
             }},
            {"do_variable_for_intent_out",
             [=, this] {
                 // Opens one DO loop with this variable as its control variable. The state is
                 // global and stays after the builder returns: check_argument has to run while it
                 // is set, and the main test clears it before the next case.
                 Symbol *i = declare(DT_INTEGER, CD_INTEGER4, 0);
                 loops[0].variable = find_symptr(i);
                 do_level = 1;
                 return pair(dummy(intent(integer("X"), OUT)), leaf(i));
             }},
            {"coindexed_for_pointer_intent_in",
             [=, this] {
                 // The variable has the TARGET attribute, so that it does not fail for lack of it
                 // as in non_target_for_pointer_intent_in. The image selector is what sets this
                 // case apart from target_for_pointer_intent_in.
                 Inode a = leaf(coarray(declare(DT_INTEGER, CD_INTEGER4, TGT)));
                 return pair(dummy(with(integer("X"), PTR, 0, IN)), coindexed(a));
             }},

            // The arguments of C_LOC, C_FUNLOC and C_F_POINTER.
            {"c_loc_target", [=, this] { return c_loc(variable(DT_INTEGER, CD_INTEGER4, TGT)); }},
            {"c_loc_no_target", [=, this] { return c_loc(variable(DT_INTEGER, CD_INTEGER4, 0)); }},
            {"c_loc_pointer", [=, this] { return c_loc(variable(DT_INTEGER, CD_INTEGER4, PTR)); }},
            {"c_loc_character_1", [=, this] { return c_loc(variable(DT_CHARACTER, CD_CHARACTER, TGT, 0, 1)); }},
            {"c_loc_character_8", [=, this] { return c_loc(variable(DT_CHARACTER, CD_CHARACTER, TGT, 0, 8)); }},
            {"c_loc_character_0", [=, this] { return c_loc(variable(DT_CHARACTER, CD_CHARACTER, TGT, 0, 0)); }},
            {"c_loc_integer_array", [=, this] { return c_loc(variable(DT_INTEGER, CD_INTEGER4, TGT, 1)); }},
            {"c_loc_zero_sized", [=, this] { return c_loc(variable(DT_INTEGER, CD_INTEGER4, TGT, 1, 0, 0, 0)); }},
            {"c_loc_array_pointer",
             [=, this] { return c_loc(variable(DT_INTEGER, CD_INTEGER4, PTR, 1, 0, 0, -1, SHAPE_DEFERRED)); }},
            {"c_loc_logical4_array", [=, this] { return c_loc(variable(DT_LOGICAL, CD_LOGICAL4, TGT, 1, 0, 4)); }},
            {"c_loc_c_bool_array", [=, this] { return c_loc(variable(DT_LOGICAL, CD_LOGICAL1, TGT, 1, 0, 1)); }},
            {"c_loc_derived_array", [=, this] { return c_loc(variable(T, T, TGT, 1)); }},
            {"c_loc_polymorphic", [=, this] { return c_loc(polymorphic(variable(T, T, TGT))); }},
            {"c_loc_assumed_shape",
             [=, this] { return c_loc(variable(DT_INTEGER, CD_INTEGER4, TGT, 1, 0, 0, -1, SHAPE_ASSUMED)); }},
            {"c_loc_coindexed", [=, this] { return c_loc(coindexed(variable(DT_INTEGER, CD_INTEGER4, TGT))); }},
            {"c_funloc_not_bind_c", [=, this] { return c_funloc("SUB0"); }},
            {"c_funloc_bind_c", [=, this] { return c_funloc("SUBC"); }},
            {"c_f_pointer_integer", [=, this] { return c_f_pointer(variable(DT_INTEGER, CD_INTEGER4, PTR)); }},
            {"c_f_pointer_deferred_length",
             [=, this] { return c_f_pointer(variable(DT_CHARACTER, CD_CHARACTER, PTR, 0, uint32_t(LEN_DEFERRED))); }},
            {"c_f_pointer_logical4_array",
             [=, this] { return c_f_pointer(variable(DT_LOGICAL, CD_LOGICAL4, PTR, 1, 0, 4, -1, SHAPE_DEFERRED)); }},
            {"c_f_pointer_c_bool_array",
             [=, this] { return c_f_pointer(variable(DT_LOGICAL, CD_LOGICAL1, PTR, 1, 0, 1, -1, SHAPE_DEFERRED)); }},
            {"c_f_pointer_derived_array",
             [=, this] { return c_f_pointer(variable(T, T, PTR, 1, 0, 0, -1, SHAPE_DEFERRED)); }},
        };
        return pairs;
    }

    // Rejected when check_argument refuses the pair, and also when it
    // reported an error and went on: the caller counts the errors.
    static std::string verdict(const Pair &p)
    {
        // The whole list of recorded messages is searched, so the caller must clear it before
        // building the pair; an error left from an earlier case would turn this one into a
        // rejection. For example, coindexed_for_pointer_intent_in returns 1 but records error
        // 5253, which gives "rejected". A warning does not count.
        int result = check_argument(1, p.dummy, p.actual, S("S"), p.code);
        bool error = std::any_of(recorded().begin(), recorded().end(),
                                 [](const auto &m) { return m.msg_class == MC_ERROR; });
        return result && !error ? "accepted" : "rejected";
    }

    Symbol *type_t = nullptr, *type_t2 = nullptr, *type_u = nullptr;
    // One counter serves the names of variables, procedures and named constants alike, and it is
    // not reset during a test, so a builder can run twice without a name clash.
    int made = 0;
    // Stands in for the global loop table while a test runs. The builders fill only the first
    // entry.
    Do_loop loops[2] = {};
    Do_loop *saved_doloop = nullptr;
};

// Goes through the table row by row, builds the pair of each enabled case and compares the two
// verdicts. The checks after the loop make sure that the table, the builders and the list of
// differences still name the same cases.
TEST_F(ArgumentCheckGolden, EveryBuiltCaseAsGfortranJudgesIt)
{
    auto built = pairs();
    int compared = 0, differences = 0, skipped = 0;
    // Holds the names of skipped rows too, so the checks after the loop compare against the full
    // table.
    std::set<std::string> seen;
    for (const Golden_row &row : golden_rows) {
        seen.insert(row.name);
        if (!built_families.count(row.family)) {
            // The checks of this family are not built yet: every pair
            // passes them, so the answer says nothing.
            EXPECT_EQ(built.count(row.name), 0u) << row.name << ": a builder for a family not enabled";
            ++skipped;
            continue;
        }
        auto b = built.find(row.name);
        // Has to stop the test here, since the iterator is used below and an end iterator cannot
        // be.
        ASSERT_NE(b, built.end()) << row.name << ": no pair built for the case";
        // Both resets come before the builder runs. The messages would otherwise carry over into
        // this verdict, and after do_variable_for_intent_out the level would still be 1. Resetting
        // after the builder would close the loop that this very case needs.
        recorded().clear();
        do_level = 0;
        Pair p = b->second();
        std::string ours = verdict(p);
        auto d = deliberate_differences.find(row.name);
        // A listed case must differ. If the two answers come to agree, the test fails, so that an
        // outdated entry is taken off the list instead of hiding the agreement.
        if (d != deliberate_differences.end()) {
            EXPECT_NE(ours, row.verdict) << row.name << " no longer differs (" << d->second << ")";
            ++differences;
        } else {
            EXPECT_EQ(ours, row.verdict) << row.name << " (check " << row.row << ")";
        }
        ++compared;
    }
    // The loop can only find table rows that have no builder. These two lines look the other way,
    // for a listed difference or a builder whose case name is no longer in the table, for example
    // after a renaming.
    for (const auto &[name, reason] : deliberate_differences) EXPECT_TRUE(seen.count(name)) << name;
    for (const auto &[name, make] : built) EXPECT_TRUE(seen.count(name)) << name << ": not in the table";
    EXPECT_EQ(compared + skipped, int(std::size(golden_rows)));
    // Being in the table is not enough for a listed difference: if its family were skipped, the
    // name would be in seen but never compared, and this count would fall short. A row name that
    // occurs twice would make it too high.
    EXPECT_EQ(differences, int(deliberate_differences.size()));
}

// The warnings this system gives where gfortran accepts silently: the
// pair is still accepted (extension classes do not reject).
TEST_F(ArgumentCheckGolden, WarningsOfAcceptedCasesDoNotReject)
{
    auto built = pairs();
    const std::map<std::string, int> warned = {
        {"c_loc_character_8", 4178}, {"c_loc_array_pointer", 4180}, {"c_loc_assumed_shape", 4181},
        {"c_loc_logical4_array", 4184}, {"c_loc_derived_array", 4184}, {"c_funloc_not_bind_c", 5326},
        {"c_f_pointer_logical4_array", 4515}, {"c_f_pointer_derived_array", 4515},
        {"target_for_pointer_intent_in", 4926}, {"character_scalar_for_array", 4173},
    };
    // at() throws for a name without a builder, so a misspelt case fails the test. The list is
    // cleared for each case, so that a message number found below belongs to this pair.
    for (const auto &[name, number] : warned) {
        recorded().clear();
        Pair p = built.at(name)();
        EXPECT_EQ(check_argument(1, p.dummy, p.actual, S("S"), p.code), 1) << name;
        auto r = std::find_if(recorded().begin(), recorded().end(),
                              [&](const auto &m) { return m.number == number; });
        ASSERT_NE(r, recorded().end()) << name << ": no " << number;
        // The comparison relies on the numeric order of the message classes. It looks at the first
        // message with the expected number; other messages of the pair are judged through
        // verdict() in the table test.
        EXPECT_GE(r->msg_class, MC_EXTENSION_F2003) << name;
    }
}

// The errors after which the checks of the pair go on: check_argument
// still accepts the pair, the error (counted by the caller) rejects it.
TEST_F(ArgumentCheckGolden, ErrorsThatGoOnStillReject)
{
    auto built = pairs();
    // These cases are the reason why verdict() looks at the messages as well as at the result: the
    // return value alone would call them accepted.
    const std::map<std::string, int> going_on = {
        {"strided_section_for_explicit_shape_coarray", 5302},
        {"type_function_for_class_function", 4611},
        {"coindexed_for_pointer_intent_in", 5253},
    };
    for (const auto &[name, number] : going_on) {
        recorded().clear();
        Pair p = built.at(name)();
        // The result is checked apart from the message. If check_argument began to return 0 here,
        // verdict() would still say "rejected" and the table test would not notice that the later
        // checks were no longer reached.
        EXPECT_EQ(check_argument(1, p.dummy, p.actual, S("S"), p.code), 1) << name;
        auto r = std::find_if(recorded().begin(), recorded().end(),
                              [&](const auto &m) { return m.number == number; });
        ASSERT_NE(r, recorded().end()) << name << ": no " << number;
        EXPECT_EQ(r->msg_class, MC_ERROR) << name;
    }
}

} // namespace
