// Array declarators and codimensions, the checks of an entity's array-spec
// with its storage class, and the bound checks they call.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "death_test.h"
#include "expr/expr.h"
#include "declarations/bound_checks.h"
#include "semantics/declarators.h"
#include "semantics/program_units.h"
#include "semantics_fixture.h"
#include "core/alloc.h"
#include "core/node_types.h"
#include "core/string_table.h"
#include "types/shape_store.h"

namespace {

using namespace semantics_fixture;
using expr_builder::set_attributes;

// A recorded diagnostic reduced to what a test compares. The defaulted equality covers the number,
// the class and the argument list with its length and order, so an expected message must spell out
// every argument. Tests that care only about which messages came out use numbers() instead.
struct Message {
    int number;
    int msg_class;
    std::vector<int64_t> args;
    bool operator==(const Message &) const = default;
};

std::vector<Message> messages()
{
    std::vector<Message> m;
    for (const auto &r : recorded()) {
        Message x{r.number, r.msg_class, {}};
        // Arguments are recorded as unsigned words. The cast lets an expected list hold bounds,
        // names and symbol pointers as plain int64_t values.
        for (uint64_t a : r.args) x.args.push_back(int64_t(a));
        m.push_back(x);
    }
    return m;
}

// Text for a failed comparison, since gtest has no readable way to print a Message. A message with
// number 4950 and arguments 8 and 7 comes out as "4950/", its class, then "(8,7,) ".
std::string show(const std::vector<Message> &ms)
{
    std::string s;
    for (const Message &m : ms) {
        s += std::to_string(m.number) + "/" + std::to_string(m.msg_class) + "(";
        for (int64_t a : m.args) s += std::to_string(a) + ",";
        s += ") ";
    }
    return s;
}

// The fixture makes the external subroutine SUB the current program unit. Tests that work in
// another scope assign current_scope and current_pu directly, and must put them back before they
// look up names of SUB again.
class Declarators : public Semantics {
protected:
    Scope *unit = nullptr;
    void SetUp() override
    {
        Semantics::SetUp();
        unit = symbol_fixtures::unit_scope(global_scope, "SUB", PK_EXTERNAL, DT_SUBROUTINE);
        push_current_pu(unit->own_symbol);
        // Bounds beyond the default INTEGER are INTEGER(8) named constants,
        // as a declarator names them.
        big("two40", int64_t(1) << 40);
        // With two40, two39 and huge8 these sit around the limits under test: an extent of 2**40
        // is refused and 2**40-1 is accepted, while products and differences of the larger ones
        // leave 64 bits.
        big("two41", int64_t(1) << 41);
        big("two39", int64_t(1) << 39);
        big("huge8", INT64_MAX);
    }
    // A dummy argument: a variable whose value a declaration expression
    // may use.
    static Symbol *dummy(const std::string &name)
    {
        Symbol *s = entity(name);
        s->flags |= ATTR_DUMMY;
        s->storage_class = STG_DUMMY;
        return s;
    }
    // Makes an INTEGER(8) named constant by hand, with its value in two places: the constant node
    // in param.value and the memory image in param.value_copy. The two must agree. The literal
    // leaf's text is "0" whatever the value is, because the number is passed to integer_constant
    // separately.
    static void big(const std::string &name, int64_t value)
    {
        Symbol *s = entity(name, S_PARAMETER, DT_INTEGER, CD_INTEGER8);
        s->kind = 8;
        s->param.value = expr_builder::integer_constant(PT_leaf(N_INTEGER_LITERAL, int64_t(mkstring("0"))), value,
                                                        CD_INTEGER8);
        // The image is as wide as an INTEGER(8), in line with the kind and cdtype set above. The
        // symbol keeps the pointer, so it must not be freed here.
        auto *image = static_cast<int64_t *>(malloc90(sizeof(int64_t)));
        *image = value;
        s->param.value_copy = image;
    }
    // An entity with an array-information record for `count` dimensions.
    Symbol *array(const std::string &name, int count = 1, int sclass = S_VARIABLE, uint32_t flags = 0)
    {
        // The flags are assigned, not added, so a caller passes the complete set, ATTR_DUMMY
        // included. The storage class is left alone; tests that depend on it set it after this
        // call and before the declarator is evaluated.
        Symbol *s = entity(name, sclass, DT_REAL, CD_REAL4);
        s->flags = flags;
        s->ai = mk_ai(uint32_t(count));
        return s;
    }
    // "(#0 name specs...)" with its INTEGER subtrees evaluated.
    static Inode declarator(const std::string &name, const std::string &specs, const Bindings &names = {})
    {
        // The name is daughter 0 of the declarator and the specs follow as its siblings. The
        // bindings tie a name to a particular symbol, which is needed when the current scope would
        // not find it or when the leaf has to hold a reference.
        return evaluated(build("(#0 " + name + " " + specs + ")", names));
    }
    // The dimensions of a record as "lower:upper" with their kinds.
    static std::string bounds(const arrayinfo *r)
    {
        std::string s;
        // The cap of 31 keeps the walk inside the dimension entries when rank holds a marker such
        // as RANK_ASSUMED and not a count. As an example, A(10, 0:-1) gives "1/1:10/1 0/1:-1/1":
        // the lower bound that was not written is recorded as 1, and the empty dimension keeps
        // 0:-1.
        for (int k = 0; k < r->rank && k < 31; ++k) {
            const Dimension_entry &d = r->dims[k];
            s += (k ? " " : "") + std::to_string(d.lower) + "/" + std::to_string(d.lower_kind) + ":" +
                 std::to_string(d.upper) + "/" + std::to_string(d.upper_kind);
        }
        return s;
    }
};

// Runs one declarator per row and checks the whole state of the record, for refused declarators as
// well. A row expects result 0 exactly when it expects a message, so a refusal without a message,
// or a message with success, fails the test.
TEST_F(Declarators, ShapeKindsOfDeclarators)
{
    // This call has to stay above the next line: the local constant named dummy hides the helper
    // function from there on.
    dummy("n");
    const uint32_t dummy = ATTR_DUMMY;
    struct Case {
        const char *what;
        const char *specs;
        int sclass;
        uint32_t flags;
        int result;
        // Checked after a refusal too. A bare ":" list becomes deferred for a POINTER and assumed
        // for a dummy variable, and stays SHAPE_COLONS when neither applies. A ":" with a lower
        // bound is already SHAPE_ASSUMED, and stays so even where the entity may not have it.
        uint8_t shape_kind;
        int rank;
        // The product of the extents when the bounds are constant, so A(2:5, -1:1) gives 4 * 3 =
        // 12. It is 0 for an empty array, for a shape that is not known, and for a declarator
        // refused because of its extents or element count. A(10) with POINTER is refused for its
        // attribute and keeps 10.
        int64_t size;
        // A declarator refused for its size (3775, 3776, 3777) leaves the flags at 0. One refused
        // because it does not suit the entity still has AI_EVALUATED, and one with a bad bound or
        // a misplaced "*" has AI_IN_ERROR as well.
        uint8_t ai_flags;
        std::vector<int> numbers;
        // Null where the row does not compare the bounds.
        const char *bounds = nullptr;
    };
    // The size rows separate three refusals. An extent of 2**40 gives 3775, and so does
    // -huge:huge, whose extent of 2**64 - 1 does not fit in 64 signed bits. Two extents of 2**20
    // are fine alone but multiply to 2**40, which gives 3777. Three extents of 2**39 multiply to
    // 2**117, past 64 bits, which gives 3776.
    const std::vector<Case> cases = {
        {"A(10, 0:-1): an empty extent", "(bounds 10) (bounds 0 (- 1))", S_VARIABLE, 0, 1, SHAPE_EXPLICIT, 2, 0,
         AI_EVALUATED, {}, "1/1:10/1 0/1:-1/1"},
        {"A(2:5, -1:1)", "(bounds 2 5) (bounds (- 1) 1)", S_VARIABLE, 0, 1, SHAPE_EXPLICIT, 2, 12, AI_EVALUATED, {}},
        {"A(2**40)", "(bounds two40)", S_VARIABLE, 0, 0, SHAPE_EXPLICIT, 1, 0, 0, {3775}},
        {"A(2**40-1)", "(bounds (- two40 1))", S_VARIABLE, 0, 1, SHAPE_EXPLICIT, 1, (int64_t(1) << 40) - 1,
         AI_EVALUATED, {}},
        {"A(2**20, 2**20)", "(bounds (** 2 20)) (bounds (** 2 20))", S_VARIABLE, 0, 0, SHAPE_EXPLICIT, 2, 0, 0, {3777}},
        {"A(2**39, 2**39, 2**39)", "(bounds two39) (bounds two39) (bounds two39)", S_VARIABLE, 0, 0,
         SHAPE_EXPLICIT, 3, 0, 0, {3776}},
        {"A(-huge:huge), an extent beyond 64 bits", "(bounds (- huge8) huge8)",
         S_VARIABLE, 0, 0, SHAPE_EXPLICIT, 1, 0, 0, {3775}},
        {"A(0:-huge-1), empty", "(bounds 0 (- (- huge8) 1))", S_VARIABLE, 0, 1, SHAPE_EXPLICIT, 1, 0,
         AI_EVALUATED, {}},
        {"A(2:) of a dummy", "(colon 2)", S_VARIABLE, dummy, 1, SHAPE_ASSUMED, 1, 0, AI_EVALUATED, {}, "2/1:0/3"},
        {"A(2:) of a local", "(colon 2)", S_VARIABLE, 0, 0, SHAPE_ASSUMED, 1, 0, AI_EVALUATED, {3779}},
        {"A(2:) of an ALLOCATABLE dummy", "(colon 2)", S_VARIABLE, dummy | ATTR_ALLOCATABLE, 0, SHAPE_ASSUMED, 1, 0,
         AI_EVALUATED, {3781}},
        {"A(:, :) of a dummy", "(colon) (colon)", S_VARIABLE, dummy, 1, SHAPE_ASSUMED, 2, 0, AI_EVALUATED, {},
         "1/5:0/3 1/5:0/3"},
        {"A(:, :) POINTER", "(colon) (colon)", S_VARIABLE, ATTR_POINTER, 1, SHAPE_DEFERRED, 2, 0, AI_EVALUATED, {}},
        {"A(:, :) of a local", "(colon) (colon)", S_VARIABLE, 0, 0, SHAPE_COLONS, 2, 0, AI_EVALUATED, {3778}},
        {"A(:) of a dummy procedure", "(colon)", S_PROCEDURE, dummy, 0, SHAPE_COLONS, 1, 0, AI_EVALUATED, {3778}},
        {"A(N:) of a dummy", "(colon n)", S_VARIABLE, dummy, 1, SHAPE_ASSUMED_VARIABLE, 1, 0, AI_EVALUATED, {}},
        {"A(N:*) of a dummy", "(star n)", S_VARIABLE, dummy, 1, SHAPE_ASSUMED_SIZE_VARIABLE, 1, 0, AI_EVALUATED, {}},
        {"A(N:*, *)", "(star n) (star)", S_PARAMETER, 0, 0, SHAPE_IMPLIED, 2, 0, AI_EVALUATED | AI_IN_ERROR, {4816}},
        {"A(*, *) of a named constant", "(star) (star)", S_PARAMETER, 0, 1, SHAPE_IMPLIED, 2, 0, AI_EVALUATED, {}},
        {"A(*, *) of a variable", "(star) (star)", S_VARIABLE, 0, 0, SHAPE_IMPLIED, 2, 0, AI_EVALUATED, {4818}},
        {"A(*) of a named constant", "(star)", S_PARAMETER, 0, 1, SHAPE_IMPLIED, 1, 0, AI_EVALUATED, {}, "1/1:0/4"},
        {"A(*) of a dummy", "(star)", S_VARIABLE, dummy, 1, SHAPE_ASSUMED_SIZE, 1, 0, AI_EVALUATED, {}},
        {"A(*) of a local", "(star)", S_VARIABLE, 0, 0, SHAPE_ASSUMED_SIZE, 1, 0, AI_EVALUATED, {3782}},
        {"A(5, *) of a dummy function", "(bounds 5) (star)", S_PROCEDURE, dummy, 0, SHAPE_ASSUMED_SIZE, 2, 0,
         AI_EVALUATED, {3783}},
        {"A(10) POINTER", "(bounds 10)", S_VARIABLE, ATTR_POINTER, 0, SHAPE_EXPLICIT, 1, 10, AI_EVALUATED, {3780}},
        {"A(N) local", "(bounds n)", S_VARIABLE, 0, 1, SHAPE_EXPLICIT_VARIABLE, 1, 0, AI_EVALUATED, {}},
        {"A(..) of a dummy", "(dotdot)", S_VARIABLE, dummy, 1, SHAPE_ASSUMED_RANK, RANK_ASSUMED, 0, AI_EVALUATED, {}},
        {"A(..) of a local", "(dotdot)", S_VARIABLE, 0, 0, SHAPE_ASSUMED_RANK, RANK_ASSUMED, 0, AI_EVALUATED, {5613}},
        {"A(..) of a named constant", "(dotdot)", S_PARAMETER, 0, 0, SHAPE_ASSUMED_RANK, RANK_ASSUMED, 0, AI_EVALUATED,
         {5612}},
        {"A(2.5)", "(bounds 2.5)", S_VARIABLE, 0, 0, SHAPE_EXPLICIT_VARIABLE, 1, 0, AI_EVALUATED | AI_IN_ERROR, {3351}},
        // A failed bound has been reported: no 4816 on top.
        {"A(2.5:*, *)", "(star 2.5) (star)", S_PARAMETER, 0, 0, SHAPE_IMPLIED, 2, 0, AI_EVALUATED | AI_IN_ERROR,
         {3351}},
    };
    int k = 0;
    for (const Case &c : cases) {
        recorded().clear();
        // Each row needs an entity of its own, because a record that has been evaluated once
        // cannot be evaluated again; InternalErrors shows the panic.
        std::string name = "a" + std::to_string(k++);
        Symbol *s = array(name, 3, c.sclass, c.flags);
        // The walk starts at the sibling of daughter 0, which is the name and not a spec. Only
        // literals directly under a spec are reached, which is enough for the 2.5 rows. The
        // attributes must be in place before the evaluation, since the bound check goes by them.
        Inode d = declarator(name, c.specs);
        // A REAL bound as the evaluator leaves it.
        for (Inode spec = NEXT(expr_builder::daughter(d, 0)); spec; spec = NEXT(spec))
            for (Inode b = expr_builder::daughter(spec, 0); b; b = NEXT(b))
                if (tree_node(b)->ntype == N_REAL_LITERAL) set_attributes(b, {CD_REAL4, DT_REAL, 0, 0, 0, 0, NODE_FLAG_CONSTANT});
        EXPECT_EQ(ev_array_declarator(d, EXPR_SPECIFICATION), c.result) << c.what;
        EXPECT_EQ(s->ai->shape_kind, c.shape_kind) << c.what;
        EXPECT_EQ(s->ai->rank, c.rank) << c.what;
        EXPECT_EQ(s->ai->size, c.size) << c.what;
        EXPECT_EQ(s->ai->flags, c.ai_flags) << c.what;
        EXPECT_EQ(numbers(), c.numbers) << c.what;
        if (c.bounds) { EXPECT_EQ(bounds(s->ai), c.bounds) << c.what; }
    }
}

// An assumed-rank dummy may be neither VALUE nor a coarray. Both properties have to be on the
// symbol before the declarator is evaluated, because the check is made during that call.
TEST_F(Declarators, AssumedRankAttributes)
{
    struct Case {
        const char *what;
        uint32_t eflags;
        bool coarray;
        std::vector<int> numbers;
    };
    const Case cases[] = {{"a dummy", 0, false, {}}, {"VALUE", EATTR_VALUE, false, {5614}}, {"a coarray", 0, true, {5615}}};
    int k = 0;
    for (const Case &c : cases) {
        recorded().clear();
        std::string name = "r" + std::to_string(k++);
        Symbol *s = array(name, 1, S_VARIABLE, ATTR_DUMMY);
        s->eflags = c.eflags;
        if (c.coarray) s->coai = mk_codims(1, 0);
        EXPECT_EQ(ev_array_declarator(declarator(name, "(dotdot)"), 1), c.numbers.empty() ? 1 : 0) << c.what;
        // The attribute is set even when the declarator is refused, so its presence does not show
        // that the declaration was accepted.
        EXPECT_NE(s->eflags & EATTR_ASSUMED_RANK, 0u) << c.what;
        EXPECT_EQ(numbers(), c.numbers) << c.what;
    }
}

// A CLASS entity may have assumed, deferred or assumed-rank shape. Explicit shape and assumed size
// are refused with 3792, even for a dummy argument.
TEST_F(Declarators, PolymorphicArrays)
{
    Symbol *t = derived_type("t");
    struct Case {
        const char *specs;
        uint32_t flags;
        std::vector<int> numbers;
    };
    const Case cases[] = {{"(bounds 10)", ATTR_DUMMY, {3792}}, {"(colon)", ATTR_DUMMY, {}}, {"(colon)", ATTR_ALLOCATABLE, {}},
                          {"(dotdot)", ATTR_DUMMY, {}}, {"(colon 2)", ATTR_DUMMY, {}}, {"(star)", ATTR_DUMMY, {3792}}};
    int k = 0;
    for (const Case &c : cases) {
        recorded().clear();
        std::string name = "c" + std::to_string(k++);
        Symbol *s = array(name, 1, S_VARIABLE, c.flags);
        // The type and the cdtype both hold the handle of the derived type; EEATTR_CLASS is what
        // makes the entity polymorphic.
        s->type = s->cdtype = handle(t);
        s->eeflags = EEATTR_CLASS;
        EXPECT_EQ(ev_array_declarator(declarator(name, c.specs), 1), c.numbers.empty() ? 1 : 0) << c.specs;
        EXPECT_EQ(numbers(), c.numbers) << c.specs;
    }
}

// Too many dimensions is an extension message and not a refusal: the result stays 1 and the size
// is still computed. The second argument is the limit in force, 7 without the F2008 option and 15
// with it. Without the option, ranks 8 to 15 are reported as F2008 and rank 16 as the other
// extension class.
TEST_F(Declarators, DimensionCounts)
{
    auto specs = [](int n) {
        std::string s;
        for (int k = 0; k < n; ++k) s += " (bounds 2)";
        return s;
    };
    struct Case {
        int dims;
        int f2008;
        std::vector<Message> messages;
    };
    const Case cases[] = {
        {7, 0, {}},
        {8, 0, {{4950, MC_EXTENSION_F2008, {8, 7}}}},
        {15, 0, {{4950, MC_EXTENSION_F2008, {15, 7}}}},
        {16, 0, {{4950, MC_EXTENSION_ZUN, {16, 7}}}},
        {8, 1, {}},
        {16, 1, {{4950, MC_EXTENSION_ZUN, {16, 15}}}},
        {31, 0, {{4950, MC_EXTENSION_ZUN, {31, 7}}}},
    };
    int k = 0;
    for (const Case &c : cases) {
        recorded().clear();
        // A global option, so it is set for each row and put back to 0 after the loop; otherwise
        // the last value would carry over into later code.
        f2008_option = c.f2008;
        std::string name = "d" + std::to_string(k++);
        Symbol *s = array(name, c.dims);
        EXPECT_EQ(ev_array_declarator(declarator(name, specs(c.dims)), 1), 1) << c.dims;
        // With an extent of 2 in each dimension the size is a power of two that shows whether
        // every dimension was counted: 15 dimensions give 32768, and 31 give 2**31, which needs
        // more than 32 signed bits.
        EXPECT_EQ(s->ai->size, int64_t(1) << c.dims) << c.dims;
        EXPECT_EQ(messages(), c.messages) << c.dims << " " << show(messages());
    }
    f2008_option = 0;
    array("too_many", 32);
    // Built outside the death test, so that the fatal error can only come from evaluating the
    // declarator and not from building its tree.
    Inode d = declarator("too_many", specs(32));
    EXPECT_FATAL(ev_array_declarator(d, 1), "Too many array dimensions");
}

// Misuse by a caller ends in a panic, not in a message to the user: an entity without an array
// record, a record evaluated twice, and a spec of a node type that is not a bound form.
TEST_F(Declarators, InternalErrors)
{
    Symbol *scalar = entity("scalar");
    (void)scalar;
    EXPECT_PANIC(ev_array_declarator(declarator("scalar", "(bounds 3)"), 1), "scalar has no dimension information");
    array("twice");
    EXPECT_EQ(ev_array_declarator(declarator("twice", "(bounds 3)"), 1), 1);
    EXPECT_PANIC(ev_array_declarator(declarator("twice", "(bounds 3)"), 1), "Array declarator for twice already processed");
    // "#113" builds a node directly from its type number, and the same number must appear in the
    // panic text.
    array("odd");
    EXPECT_PANIC(ev_array_declarator(declarator("odd", "(#113 3)"), 1),
                 "Unexpected node type (113) whilst evaluating array dimension");
}

TEST_F(Declarators, ReferencesFunctionResultsAndModes)
{
    // A name leaf of a reference is re-pointed to the entity.
    Symbol *target = array("target_", 1);
    Scope *inner = symbol_fixtures::unit_scope(unit, "INNER", PK_INTERNAL);
    current_scope = inner;
    Symbol *ref = symbol_fixtures::reference("target_", inner, target);
    // The binding puts the reference symbol into the name leaf, and the check before the
    // evaluation confirms it. The evaluator then rewrites the leaf in the tree itself and fills
    // the record of the entity behind the reference, so the extent of 4 appears on target.
    Inode d = declarator("target_", "(bounds 4)", {{"target_", ref}});
    EXPECT_EQ(symptr_to_symbolptr(SYMPTR(expr_builder::daughter(d, 0))), ref);
    EXPECT_EQ(ev_array_declarator(d, 1), 1);
    EXPECT_EQ(symptr_to_symbolptr(SYMPTR(expr_builder::daughter(d, 0))), target);
    EXPECT_EQ(target->ai->size, 4);
    // The names used below belong to SUB, so the scope has to go back before they are looked up.
    current_scope = unit;

    // The RESULT variable shares its record with the function.
    Symbol *f = entity("F", S_PROCEDURE, DT_REAL, CD_REAL4);
    Symbol *r = array("res", 1);
    r->result_of = f;
    EXPECT_EQ(ev_array_declarator(declarator("res", "(bounds 6)"), 1), 1);
    // The pointers are compared, not the contents: function and result have one record, and a
    // change made through one is seen through the other.
    EXPECT_EQ(f->ai, r->ai);
}

// With constant bounds the storage class follows from the scope, the unit and SAVE. A variable
// referenced from an inner procedure gets the referenced form of its class and is entered in a
// list of its unit, host_list2 for static and host_list1 for automatic.
TEST_F(Declarators, StorageClasses)
{
    Scope *module = symbol_fixtures::module_scope("MOD");
    Scope *main = symbol_fixtures::unit_scope(global_scope, "MAIN", PK_MAIN);
    Scope *saving = symbol_fixtures::unit_scope(global_scope, "SAVING", PK_EXTERNAL);
    saving->save_all = 1;
    Scope *block = create_new_scope(main, SCOPE_BLOCK, nullptr);
    struct Case {
        const char *what;
        Scope *scope;
        Symbol *pu;
        uint32_t flags;
        // The storage class before the call. With constant bounds, a class that is already set,
        // such as COMMON, is kept.
        uint8_t before;
        uint8_t after;
        bool static_list;
        bool automatic_list;
    };
    Symbol *sub = unit->own_symbol;
    const std::vector<Case> cases = {
        {"in a module", module, module->own_symbol, 0, 0, STG_STATIC, false, false},
        {"in a subroutine", unit, sub, 0, 0, STG_AUTOMATIC, false, false},
        {"after SAVE", saving, saving->own_symbol, 0, 0, STG_STATIC, false, false},
        {"in a main program", main, main->own_symbol, 0, 0, STG_STATIC, false, false},
        {"in a BLOCK of a main program", block, main->own_symbol, 0, 0, STG_AUTOMATIC, false, false},
        {"referenced inside, static", saving, saving->own_symbol, ATTR_INNER_REF, 0, STG_STATIC_REFERENCED, true, false},
        {"referenced inside, automatic", unit, sub, ATTR_INNER_REF, 0, STG_AUTOMATIC_REFERENCED, false, true},
        {"a class already set", unit, sub, 0, STG_COMMON, STG_COMMON, false, false},
    };
    int k = 0;
    for (const Case &c : cases) {
        // The scope and the unit are set separately because they can differ: for a BLOCK in a main
        // program the unit is still the main program, yet the variable becomes automatic where one
        // declared in the main program itself is static.
        current_scope = c.scope;
        current_pu = c.pu;
        std::string name = "x" + std::to_string(k++);
        Symbol *s = array(name, 1, S_VARIABLE, c.flags);
        s->storage_class = c.before;
        // The list heads are saved before the call so that a new entry can be noticed as a changed
        // head. The proc fields are read only when the unit is a procedure; for other units the
        // lists are not examined.
        Symbol_cell *statics = c.pu->sclass == S_PROCEDURE ? c.pu->proc.host_list2 : nullptr;
        Symbol_cell *automatics = c.pu->sclass == S_PROCEDURE ? c.pu->proc.host_list1 : nullptr;
        EXPECT_EQ(ev_array_declarator(declarator(name, "(bounds 5)"), 1), 1) << c.what;
        EXPECT_EQ(s->storage_class, c.after) << c.what;
        if (c.pu->sclass != S_PROCEDURE) continue;
        EXPECT_EQ(c.pu->proc.host_list2 != statics, c.static_list) << c.what;
        EXPECT_EQ(c.pu->proc.host_list1 != automatics, c.automatic_list) << c.what;
        // New cells go in at the front, so the head must name this very symbol.
        if (c.static_list) { EXPECT_EQ(c.pu->proc.host_list2->sym, s) << c.what; }
        if (c.automatic_list) { EXPECT_EQ(c.pu->proc.host_list1->sym, s) << c.what; }
    }

    // A static coarray with a cobound that is not constant enters both
    // lists.
    current_scope = saving;
    current_pu = saving->own_symbol;
    Symbol *co = array("co", 1, S_VARIABLE, ATTR_INNER_REF);
    co->coai = mk_codims(1, 0);
    // The cobound is marked as variable by hand, without evaluating any codimension. The SAVE of
    // the unit makes the coarray static, which accounts for the first list, and the variable
    // cobound accounts for the second.
    co->coai->coshape_kind = COSHAPE_EXPLICIT_VARIABLE;
    EXPECT_EQ(ev_array_declarator(declarator("co", "(bounds 5)"), 1), 1);
    EXPECT_EQ(saving->own_symbol->proc.host_list2->sym, co);
    EXPECT_EQ(saving->own_symbol->proc.host_list1->sym, co);

    // A variable whose size is not known yet keeps class 0.
    current_scope = unit;
    current_pu = sub;
    entity("nl");
    Symbol *text = array("text", 1);
    text->type = DT_CHARACTER;
    // A negative length carries the node of a length expression in place of a number. The
    // declarator itself is accepted; only the choice of a storage class is put off.
    text->len = -int32_t(evaluated(build("nl")));
    EXPECT_EQ(ev_array_declarator(declarator("text", "(bounds 5)"), 1), 1);
    EXPECT_EQ(text->storage_class, STG_UNDECIDED);

    // A module variable referenced inside: a module keeps no lists.
    current_scope = module;
    current_pu = module->own_symbol;
    // The reference flag is what leads to the panic. The same declaration without it is accepted
    // in the table above and becomes static.
    array("m_ref", 1, S_VARIABLE, ATTR_INNER_REF);
    EXPECT_PANIC(ev_array_declarator(declarator("m_ref", "(bounds 5)"), 1), "Bad cur-pu");
}

// A bound that depends on a dummy argument needs storage created at run time. The rows check where
// that is allowed and which message refuses it elsewhere; in the refused rows the storage class
// must come out as it went in.
TEST_F(Declarators, VariableBounds)
{
    Symbol *n = dummy("n");
    Scope *module = symbol_fixtures::module_scope("MOD");
    Scope *main = symbol_fixtures::unit_scope(global_scope, "MAIN", PK_MAIN);
    Scope *block = create_new_scope(main, SCOPE_BLOCK, nullptr);
    Scope *data = symbol_fixtures::unit_scope(global_scope, "DATA", PK_BLOCK_DATA);
    Symbol *sub = unit->own_symbol;
    struct Case {
        const char *what;
        Scope *scope;
        Symbol *pu;
        int sclass;
        uint32_t flags;
        uint8_t before;
        uint8_t after;
        std::vector<int> numbers;
    };
    // The order of the checks shows in the row that is both initialised and saved: it gets 3789,
    // the message for SAVE, and not 3790 as well. In a main program the scope decides, so the same
    // declaration is refused outside a BLOCK and accepted inside one.
    const std::vector<Case> cases = {
        {"a local", unit, sub, S_VARIABLE, 0, 0, STG_AUTOMATIC_VARIABLE, {}},
        {"a local referenced inside", unit, sub, S_VARIABLE, ATTR_INNER_REF, 0, STG_VARIABLE_REFERENCED, {}},
        {"automatic, referenced", unit, sub, S_VARIABLE, 0, STG_AUTOMATIC_REFERENCED, STG_VARIABLE_REFERENCED, {}},
        {"a dummy", unit, sub, S_VARIABLE, ATTR_DUMMY, STG_DUMMY, STG_DUMMY, {}},
        {"in a module", module, module->own_symbol, S_VARIABLE, 0, 0, 0, {3784}},
        {"in a main program", main, main->own_symbol, S_VARIABLE, 0, 0, 0, {3785}},
        {"in a BLOCK of a main program", block, main->own_symbol, S_VARIABLE, 0, 0, STG_AUTOMATIC_VARIABLE, {}},
        {"in BLOCK DATA", data, data->own_symbol, S_VARIABLE, 0, 0, 0, {3786}},
        {"a named constant", unit, sub, S_PARAMETER, 0, 0, 0, {3787}},
        {"saved", unit, sub, S_VARIABLE, ATTR_SAVE, STG_STATIC, STG_STATIC, {3789}},
        {"initialised", unit, sub, S_VARIABLE, ATTR_INITIALISED, STG_STATIC, STG_STATIC, {3790}},
        {"initialised and saved", unit, sub, S_VARIABLE, ATTR_INITIALISED | ATTR_SAVE, STG_STATIC_REFERENCED,
         STG_STATIC_REFERENCED, {3789}},
        {"in COMMON", unit, sub, S_VARIABLE, 0, STG_COMMON, STG_COMMON, {3791}},
        {"a procedure", unit, sub, S_PROCEDURE, ATTR_DUMMY, 0, 0, {}},
        {"a component", unit, sub, S_COMPONENT, 0, 0, 0, {}},
    };
    int k = 0;
    for (const Case &c : cases) {
        recorded().clear();
        current_scope = c.scope;
        current_pu = c.pu;
        std::string name = "w" + std::to_string(k++);
        Symbol *s = array(name, 1, c.sclass, c.flags);
        s->storage_class = c.before;
        // Both names are bound explicitly, since the scope changes from row to row and n belongs
        // to SUB.
        EXPECT_EQ(ev_array_declarator(declarator(name, "(bounds n)", {{"n", n}, {name, s}}), 1), c.numbers.empty() ? 1 : 0)
            << c.what;
        EXPECT_EQ(s->storage_class, c.after) << c.what;
        EXPECT_EQ(numbers(), c.numbers) << c.what;
        // A refused named constant is also marked as already reported.
        if (c.sclass == S_PARAMETER) { EXPECT_NE(s->eflags & EATTR_ERROR_REPORTED, 0u) << c.what; }
    }
    current_scope = unit;
    current_pu = sub;
    Symbol *odd = array("odd", 1, S_VARIABLE);
    // A class that is not handled for variable bounds must stop the compiler, and so must a symbol
    // class such as a namelist.
    odd->storage_class = 9;
    EXPECT_PANIC(ev_array_declarator(declarator("odd", "(bounds n)"), 1), "Bad stg 9 for var-bounds array odd");
    array("label", 1, S_NAMELIST);
    EXPECT_PANIC(ev_array_declarator(declarator("label", "(bounds n)"), 1),
                 "Unexpected class 6 of array label with variable bounds");
}

// A DIMENSION attribute is evaluated once by ev_dimensions, without an entity, and copy_array_info
// then gives the record to each entity and makes the checks that depend on it. Sharing is fine
// while the record needs no change; settling a shape for one entity must not alter what another
// one sees.
TEST_F(Declarators, SharedRecordsOfAStatement)
{
    // DIMENSION(5) evaluated once, then given to two entities.
    arrayinfo *shared = mk_ai(1);
    ev_dimensions(evaluated(build("(bounds 5)")), shared, 1);
    // The entity's own record is only a placeholder here: after the copy, ai points at the shared
    // record itself.
    Symbol *a = array("a", 1);
    Symbol *b = array("b", 1);
    EXPECT_EQ(copy_array_info(build("a"), shared), 1);
    EXPECT_EQ(copy_array_info(build("b"), shared), 1);
    EXPECT_EQ(a->ai, shared);
    EXPECT_EQ(b->ai, shared);

    // A bare ":" list is copied for each entity, which settles it its own
    // way.
    arrayinfo *colons = mk_ai(2);
    ev_dimensions(evaluated(build("(colon)")), colons, 1);
    Symbol *p = array("p", 1, S_VARIABLE, ATTR_POINTER);
    Symbol *d = array("d", 1, S_VARIABLE, ATTR_DUMMY);
    EXPECT_EQ(copy_array_info(build("p"), colons), 1);
    EXPECT_EQ(copy_array_info(build("d"), colons), 1);
    EXPECT_NE(p->ai, colons);
    EXPECT_NE(d->ai, colons);
    EXPECT_EQ(p->ai->shape_kind, SHAPE_DEFERRED);
    EXPECT_EQ(d->ai->shape_kind, SHAPE_ASSUMED);
    // The original must stay unsettled, so that the next entity of the statement can still choose
    // between deferred and assumed shape.
    EXPECT_EQ(colons->shape_kind, SHAPE_COLONS);

    // A rank-one "*" is left open by the evaluation and settled per
    // entity: implied shape for a named constant, assumed size otherwise.
    arrayinfo *star = mk_ai(1);
    ev_dimensions(evaluated(build("(star)")), star, 1);
    EXPECT_EQ(star->shape_kind, SHAPE_STAR_RANK_ONE);
    // ATTR_DECL_BIT_23 is what makes the record count as shared. The dummy below lacks it, so the
    // star record is settled in place for that entity, while the named constant gets a copy.
    Symbol *named = array("named", 1, S_PARAMETER, ATTR_DECL_BIT_23);
    Symbol *dummy = array("dummy", 1, S_VARIABLE, ATTR_DUMMY);
    EXPECT_EQ(copy_array_info(build("dummy"), star), 1);
    EXPECT_EQ(dummy->ai, star);
    EXPECT_EQ(star->shape_kind, SHAPE_ASSUMED_SIZE);
    // Settling the dummy changed the record itself, so the open state is restored by hand for the
    // next step.
    star->shape_kind = SHAPE_STAR_RANK_ONE;
    // A record shared with others is copied before it is changed.
    EXPECT_EQ(copy_array_info(build("named"), star), 1);
    EXPECT_NE(named->ai, star);
    EXPECT_EQ(named->ai->shape_kind, SHAPE_IMPLIED);
    EXPECT_EQ(star->shape_kind, SHAPE_STAR_RANK_ONE);

    // A function's RESULT variable shares the record with the function.
    Symbol *f = entity("F", S_PROCEDURE, DT_REAL, CD_REAL4);
    Symbol *r = array("r", 1);
    r->result_of = f;
    EXPECT_EQ(copy_array_info(build("r"), shared), 1);
    EXPECT_EQ(f->ai, shared);

    // A record whose element count was refused is refused for each entity,
    // without a second message.
    recorded().clear();
    // The first 3775 comes from ev_dimensions. The copy then returns 0, and the list of messages
    // must still hold just that one.
    arrayinfo *huge = mk_ai(1);
    ev_dimensions(evaluated(build("(bounds two41)")), huge, 1);
    EXPECT_EQ(numbers(), std::vector<int>{3775});
    array("h", 1);
    EXPECT_EQ(copy_array_info(build("h"), huge), 0);
    EXPECT_EQ(numbers(), std::vector<int>{3775});
}

// Calls ev_codimensions on bare spec lists, with no entity. A refused list leaves the corank at 0
// and the kind at COSHAPE_IN_EVALUATION, while 16 codimensions only bring an extension message and
// are accepted.
TEST_F(Declarators, Codimensions)
{
    dummy("n");
    struct Case {
        const char *what;
        const char *specs;
        int result;
        int corank;
        uint8_t coshape;
        std::vector<Message> messages;
        const char *bounds = nullptr;
    };
    // Gives n codimensions: n - 1 times an upper bound of 2, then the closing "1:*".
    auto many = [](int n) {
        std::string s;
        for (int k = 1; k < n; ++k) s += " (bounds 2)";
        return s + " (bounds 1 *)";
    };
    // The table keeps pointers into these strings, so they must outlive it.
    const std::string sixteen = many(16), thirtytwo = many(32);
    // An empty codimension is an error, unlike an empty array dimension: [5:3, *] gives 5112 with
    // the arguments 1, 3 and 5, the codimension followed by its upper and lower bounds. Deferred
    // codimensions are recorded as 0:-1.
    const std::vector<Case> cases = {
        {"[*]", "(star)", 1, 1, COSHAPE_EXPLICIT, {}, "1/5:0/4"},
        {"[2:*]", "(star 2)", 1, 1, COSHAPE_EXPLICIT, {}, "2/1:0/4"},
        {"[5, 2:*]", "(bounds 5) (bounds 2 *)", 1, 2, COSHAPE_EXPLICIT, {}, "1/5:5/1 2/1:0/4"},
        {"[5:3, *]", "(bounds 5 3) (star)", 0, 0, COSHAPE_IN_EVALUATION, {{5112, MC_ERROR, {1, 3, 5}}}},
        {"[N, *]", "(bounds n) (star)", 1, 2, COSHAPE_EXPLICIT_VARIABLE, {}},
        {"[:, :]", "(colon) (colon)", 1, 2, COSHAPE_DEFERRED, {}, "0/3:-1/3 0/3:-1/3"},
        {"16 codimensions", sixteen.c_str(), 1, 16, COSHAPE_EXPLICIT, {{5114, MC_EXTENSION_ZUN, {16}}}},
        {"32 codimensions", thirtytwo.c_str(), 0, 0, COSHAPE_IN_EVALUATION, {{5113, MC_ERROR, {32, 31}}}},
        {"[2.5, *]", "(bounds 2.5) (star)", 0, 0, COSHAPE_IN_EVALUATION, {{5115, MC_ERROR, {}}}},
    };
    for (const Case &c : cases) {
        recorded().clear();
        Inode first = evaluated(build("(#0 " + std::string(c.specs) + ")"));
        for (Inode s = expr_builder::daughter(first, 0); s; s = NEXT(s))
            for (Inode b = expr_builder::daughter(s, 0); b; b = NEXT(b))
                if (tree_node(b)->ntype == N_REAL_LITERAL) set_attributes(b, {CD_REAL4, DT_REAL, 0, 0, 0, 0, NODE_FLAG_CONSTANT});
        coarrayinfo *r = mk_codims(1, 0);
        EXPECT_EQ(ev_codimensions(expr_builder::daughter(first, 0), r, 1), c.result) << c.what;
        EXPECT_EQ(r->corank, c.corank) << c.what;
        EXPECT_EQ(r->coshape_kind, c.coshape) << c.what;
        EXPECT_EQ(messages(), c.messages) << c.what << " " << show(messages());
        if (c.bounds) {
            // bounds() takes an array record, so the codimension entries are copied into a
            // temporary one to reuse it.
            arrayinfo view{};
            for (int k = 0; k < r->corank; ++k) view.dims[k] = r->dims[k];
            view.rank = r->corank;
            EXPECT_EQ(bounds(&view), c.bounds) << c.what;
        }
    }
    // The 32nd spec is only counted: the first 31 entries are filled.
    coarrayinfo *r = mk_codims(1, 0);
    // A marker that shows whether the 31st entry is written. That spec has an upper bound of 2, so
    // the entry must end as lower bound 1 with a constant upper bound; had the closing "1:*"
    // overwritten it, the upper kind would differ.
    r->dims[30].lower = 99;
    ev_codimensions(expr_builder::daughter(evaluated(build("(#0 " + thirtytwo + ")")), 0), r, 1);
    EXPECT_EQ(r->dims[30].lower, 1);
    EXPECT_EQ(r->dims[30].upper_kind, BOUND_CONSTANT);

    // Deferred and explicit codimensions cannot be mixed. The first spec sets the form, and the
    // panic text differs with the order.
    EXPECT_PANIC(ev_codimensions(expr_builder::daughter(evaluated(build("(#0 (colon) (bounds 5))")), 0), mk_codims(1, 0), 1),
                 "Not deferred");
    EXPECT_PANIC(ev_codimensions(expr_builder::daughter(evaluated(build("(#0 (bounds 5) (colon))")), 0), mk_codims(1, 0), 1),
                 "cob not deferred");
}

// check_xdim_and_shape has two roles: it compares a value's shape with the declared one, and for
// an implied-shape constant it completes the bounds and the size from the value.
TEST_F(Declarators, ValuesAgainstDeclaredShapes)
{
    Symbol *a = array("a", 2);
    EXPECT_EQ(ev_array_declarator(declarator("a", "(bounds 3) (bounds 5)"), 1), 1);
    recorded().clear();
    EXPECT_EQ(check_xdim_and_shape(a, mkshape(Shape_record{2, {3, 4}}), nullptr, 0), 0);
    // The arguments are the dimension, the name, the value's extent and the declared extent:
    // dimension 2 has 4 where 5 is declared.
    EXPECT_EQ(messages(), (std::vector<Message>{{3661, MC_ERROR, {2, int64_t(a->name), 4, 5}}}));
    recorded().clear();
    // Fifteen elements would fill a 3 by 5 array, but the ranks differ, and that is refused before
    // any extent matters.
    EXPECT_EQ(check_xdim_and_shape(a, mkvshape(15), nullptr, 0), 0);
    EXPECT_EQ(messages(), (std::vector<Message>{{3660, MC_ERROR, {1, 2, int64_t(a->name)}}}));
    recorded().clear();
    EXPECT_EQ(check_xdim_and_shape(a, mkshape(Shape_record{2, {3, 5}}), nullptr, 0), 1);
    // An extent that is not known is not compared.
    EXPECT_EQ(check_xdim_and_shape(a, mkshape(Shape_record{2, {-1, 5}}), nullptr, 0), 1);

    // INTEGER, PARAMETER :: P(*) = [1, 2, 3]
    Symbol *p = array("p", 1, S_PARAMETER);
    EXPECT_EQ(ev_array_declarator(declarator("p", "(star)"), 1), 1);
    EXPECT_EQ(p->ai->shape_kind, SHAPE_IMPLIED);
    recorded().clear();
    EXPECT_EQ(check_xdim_and_shape(p, mkvshape(3), nullptr, 0), 1);
    // The upper bound is lower + extent - 1, here 1 + 3 - 1 = 3, and the size is now known.
    EXPECT_EQ(bounds(p->ai), "1/1:3/5");
    EXPECT_EQ(p->ai->size, 3);
    EXPECT_EQ(messages(), (std::vector<Message>{{4817, MC_EXTENSION_F2008, {int64_t(reinterpret_cast<intptr_t>(p))}}}));

    // A shared record of rank 2 is copied before it is completed.
    Symbol *q = array("q", 2, S_PARAMETER, ATTR_DECL_BIT_23);
    EXPECT_EQ(ev_array_declarator(declarator("q", "(star 0) (star 2)"), 1), 1);
    arrayinfo *before = q->ai;
    EXPECT_EQ(check_xdim_and_shape(q, mkshape(Shape_record{2, {2, 3}}), nullptr, 0), 1);
    EXPECT_NE(q->ai, before);
    // The declared lower bounds are kept: 0 + 2 - 1 = 1 and 2 + 3 - 1 = 4, with a size of 2 * 3 =
    // 6. The record held before the call must still have its open upper bound.
    EXPECT_EQ(bounds(q->ai), "0/1:1/5 2/1:4/5");
    EXPECT_EQ(q->ai->size, 6);
    EXPECT_EQ(before->dims[1].upper_kind, BOUND_ASSUMED_SIZE);

    // An upper bound past 64 bits is refused.
    recorded().clear();
    Symbol *far = array("far", 1, S_PARAMETER);
    // With the lower bound at the largest 64-bit value and an extent of 2, the upper bound would
    // be one past the range. The extension message 4817 comes first, then the refusal.
    EXPECT_EQ(ev_array_declarator(declarator("far", "(star huge8) (star)"), 1), 1);
    EXPECT_EQ(check_xdim_and_shape(far, mkshape(Shape_record{2, {2, 1}}), nullptr, 0), 0);
    EXPECT_EQ(numbers(), (std::vector<int>{4817, 3776}));
}

TEST_F(Declarators, ValuesAgainstBoundsOfAnInstance)
{
    // A component whose bounds are words of an instance's vector.
    Symbol *c = array("comp", 1, S_COMPONENT);
    arrayinfo *r = c->ai;
    r->rank = 1;
    r->shape_kind = SHAPE_PARAMETERISED;
    // The words give the positions of the lower and upper bound in the instance's vector.
    // Positions 2 and 3 hold 4 and 7, so the extent is 7 - 4 + 1 = 4. The record is filled in
    // directly, with no declarator evaluated.
    r->dims[0] = Dimension_entry{0, 0, BOUND_COMPONENT_EXPR, BOUND_COMPONENT_EXPR, {2, 3, 0}};
    int64_t vector[5] = {0x5400, 5, 4, 7, 0};  // bounds 4:7
    struct Case {
        const char *what;
        int64_t extent;
        // Null when no instance is given: the bounds cannot be found, so any extent passes.
        const int64_t *dtp;
        int result;
    };
    const Case cases[] = {
        {"the instance's extent", 4, vector, 1},
        {"another extent", 5, vector, 0},
        {"no instance given", 5, nullptr, 1},
    };
    for (const Case &x : cases) EXPECT_EQ(check_xdim_and_shape(c, mkvshape(x.extent), x.dtp, 0), x.result) << x.what;
    // A slot past the vector names nothing: not compared.
    r->dims[0].words[1] = 9;
    EXPECT_EQ(check_xdim_and_shape(c, mkvshape(5), vector, 0), 1);
    // With the flag, slots of constant-kind bounds of expressions are read.
    r->dims[0] = Dimension_entry{0, 0, BOUND_EXPRESSION, BOUND_EXPRESSION, {2, 3, 0}};
    // The last argument decides whether slots of BOUND_EXPRESSION bounds are used. With 0 they are
    // ignored and an extent of 5 passes; with 1 they give 4:7, and 5 is refused while 4 passes.
    EXPECT_EQ(check_xdim_and_shape(c, mkvshape(5), vector, 0), 1);
    EXPECT_EQ(check_xdim_and_shape(c, mkvshape(5), vector, 1), 0);
    EXPECT_EQ(check_xdim_and_shape(c, mkvshape(4), vector, 1), 1);
    // A bound without a slot cannot be evaluated even with the flag, so the comparison is skipped
    // again.
    r->dims[0].words[0] = DTP_SLOT_UNUSED;
    EXPECT_EQ(check_xdim_and_shape(c, mkvshape(5), vector, 1), 1);
}

TEST_F(Declarators, BoundChecks)
{
    dummy("n");
    Symbol *fn = entity("fn", S_PROCEDURE, DT_INTEGER, CD_INTEGER4);
    (void)fn;
    using Attributes = expr_builder::Attributes;
    // Each row holds the attributes of a bound, the message expected from the array check and the
    // one from the cobound check; 0 means accepted. A pointer is accepted as a bound, but one that
    // is also constant is a null pointer and is refused.
    const std::vector<std::pair<const char *, std::tuple<Attributes, int, int>>> cases = {
        {"a REAL", {{CD_REAL4, DT_REAL, 0, 0, 0, 0, NODE_FLAG_CONSTANT}, 3351, 5115}},
        {"an INTEGER array", {{CD_INTEGER4, DT_INTEGER, 0, 0, 1, mkvshape(3), 0}, 3351, 5115}},
        {"a procedure", {{CD_INTEGER4, DT_INTEGER, 0, 0, 0, 0, NODE_FLAG_PROCEDURE}, 3352, 5116}},
        {"a null pointer", {{CD_INTEGER4, DT_INTEGER, 0, 0, 0, 0, NODE_FLAG_POINTER | NODE_FLAG_CONSTANT}, 3353, 5117}},
        {"a pointer", {{CD_INTEGER4, DT_INTEGER, 0, 0, 0, 0, NODE_FLAG_POINTER}, 0, 0}},
        {"an INTEGER(8)", {{CD_INTEGER8, DT_INTEGER, 0, 0, 0, 0, 0}, 0, 0}},
    };
    for (const auto &[what, c] : cases) {
        const auto &[attributes, array_message, cobound_message] = c;
        recorded().clear();
        // A new leaf is built for each check and its attributes are overwritten, so the name n
        // serves only as a carrier.
        EXPECT_EQ(check_array_bound(set_attributes(build("n"), attributes)), array_message ? 0 : 1) << what;
        EXPECT_EQ(check_cobound(set_attributes(build("n"), attributes)), cobound_message ? 0 : 1) << what;
        std::vector<int> expected;
        if (array_message) expected = {array_message, cobound_message};
        EXPECT_EQ(numbers(), expected) << what;
    }

    // A constant keeps the indicator; an expression clears it.
    int32_t all_constant = 1;
    int64_t value = 0;
    uint8_t kind = 0;
    EXPECT_EQ(ev_array_bound(evaluated(build("10")), &all_constant, &value, &kind, 1), 1);
    EXPECT_EQ(kind, BOUND_CONSTANT);
    EXPECT_EQ(value, 10);
    EXPECT_EQ(all_constant, 1);
    Inode n = set_attributes(evaluated(build("(+ n 1)")), {CD_INTEGER4, DT_INTEGER, 0, 0, 0, 0, 0});
    EXPECT_EQ(ev_cobound(n, &all_constant, &value, &kind, 1), 1);
    EXPECT_EQ(kind, BOUND_EXPRESSION);
    // The value field has two meanings, told apart by the kind: the number itself for a constant,
    // and the node of the expression otherwise.
    EXPECT_EQ(value, int64_t(n));
    EXPECT_EQ(all_constant, 0);
    // A refused bound leaves the entry unwritten.
    all_constant = 1;
    // Arbitrary values that must survive the refusal. A caller has to test the result before it
    // uses the entry, since nothing is stored on failure.
    value = 77;
    kind = 9;
    Symbol *r = dummy("r");
    r->type = DT_REAL;
    r->cdtype = CD_REAL4;
    EXPECT_EQ(ev_array_bound(build("r"), &all_constant, &value, &kind, 1), 0);
    EXPECT_EQ(value, 77);
    EXPECT_EQ(kind, 9);
    EXPECT_EQ(all_constant, 1);
}

// A LEN parameter counts unless it stands directly as an argument of a call; under a keyword
// argument it still counts. KIND parameters are ignored. The result is 1 when such an occurrence
// was found and reported.
TEST_F(Declarators, LengthParametersInConstantExpressions)
{
    Symbol *t = derived_type("t");
    Symbol *l = type_param(t, "l", TP_LEN);
    Symbol *k = type_param(t, "k", TP_KIND);
    Symbol *len = entity("len", S_PROCEDURE, DT_INTEGER, CD_INTEGER4);
    Bindings b{{"l", l}, {"k", k}, {"len", len}};
    struct Case {
        const char *what;
        const char *tree;
        int result;
    };
    const Case cases[] = {
        {"L in a sum", "(+ k (* 2 l))", 1},
        {"L as an argument", "(+ k (call len l))", 0},
        {"L under a keyword argument", "(call len (kw x l))", 1},
        {"L twice", "(+ l l)", 1},
        {"only KIND parameters", "(* k k)", 0},
    };
    for (const Case &c : cases) {
        recorded().clear();
        EXPECT_EQ(nonactual_len_parameter_occurs_in_expr(build(c.tree, b)), c.result) << c.what;
        std::vector<Message> expected;
        // The argument of the message is the symbol itself. A single message is expected even when
        // the parameter occurs twice, as in the sum of L and L.
        if (c.result) expected = {{4985, MC_ERROR, {int64_t(reinterpret_cast<intptr_t>(l))}}};
        EXPECT_EQ(messages(), expected) << c.what;
    }
}

} // namespace
