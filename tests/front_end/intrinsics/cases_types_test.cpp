// The dynamic type and association inquiries through the intrinsic entry:
// ASSOCIATED's checks and its folds to .FALSE., NULL's typing from MOLD or
// from its context and its constant rule, EXTENDS_TYPE_OF and
// SAME_TYPE_AS with their refusals and folds, COMMAND_ARGUMENT_COUNT and
// IS_IOSTAT_END/EOR, each table with the final flag 0 and 1.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "../../support/intrinsic_fixture.h"
#include "../../support/intrinsic_reference.h"
#include "../../support/symbol_fixtures.h"
#include "core/arrayinfo.h"
#include "core/type_spec.h"
#include "expr/expr.h"
#include "symbols/scopes.h"
#include "types/kinds.h"
#include "types/type_params.h"
#include "types/value_store.h"

namespace {

using fold_driver::int_scalar;
using intrinsic_fixture::is_constant;
using intrinsic_fixture::shape_of;
using intrinsic_reference::evaluate;
using intrinsic_reference::flagged;
using intrinsic_reference::reference;
using intrinsic_reference::variable;

using Numbered = std::pair<int, int>;

// Records messages as written lines, so that the tests can compare their numbers and classes as
// well as their wording.
class TypesCases : public intrinsic_fixture::Fold_clear_args {
protected:
    void SetUp() override
    {
        Fold_clear_args::SetUp();
        inisym_();
        // The record outlives a single test, so lines left by an earlier one are dropped before
        // the sink is connected.
        intrinsic_fixture::written().clear();
        // From here on messages reach record_line, and notes() and lines() have something to read.
        // The tests clear the record again before the evaluations whose messages they check.
        message_sink = intrinsic_fixture::record_line;
    }
    void TearDown() override
    {
        // The IOSTAT test switches this on and clears it at its end, but a failed ASSERT would
        // skip that line; the value would then change the default kinds of later tests.
        i8_option = 0;
        Fold_clear_args::TearDown();
    }
};

// A name node of a new variable with the attribute bits (ATTR_POINTER,
// ATTR_TARGET), typed by a cdtype or a derived type, with the node flags.
Inode object(const char *name, uint32_t code, uint32_t attributes = 0, uint32_t flags = 0, uint32_t rank = 0,
             uint32_t length = 0)
{
    Symbol *s = symbol_fixtures::sym(name, S_VARIABLE, nullptr);
    // The symbol's attributes and the node's flags are set separately and neither is derived from
    // the other. A pointer needs both ATTR_POINTER and NODE_FLAG_POINTER from the caller; a target
    // needs ATTR_TARGET alone.
    s->flags |= attributes;
    Inode n = PT_leaf(N_NAME, int64_t(find_symptr(s)));
    const uint32_t type = fold_driver::type_of(code);
    // The kind is passed as 0 and left to with_kind in the return statement.
    SET_TYPE_INFO(n, code, type, 0, length, rank);
    // Replaces the whole flag word, so the caller's flags are the complete set.
    tree_node(n)->flags = flags;
    return intrinsic_reference::with_kind(n);
}

// A derived type, extending the parent when there is one.
Symbol *derived_type(const char *name, Symbol *parent = nullptr, uint32_t type_flags = 0)
{
    Symbol *t = symbol_fixtures::sym(name, S_NAME, nullptr);
    t->sclass = S_TYPE;
    t->dt.own_scope = create_new_scope(nullptr, SCOPE_DERIVED_TYPE, nullptr);
    // TF_SEQUENCE or TF_BIND_C here makes a type that the type inquiries reject as non-extensible.
    t->dt.type_flags = type_flags;
    // This link alone makes one type an extension of another. Without a parent the field is left
    // as sym() made it.
    if (parent != nullptr) t->dt.parent_type = find_symptr(parent);
    return t;
}

// A name node of a new variable of the derived type (or CLASS(*) for a
// null type), polymorphic when asked.
Inode typed_object(const char *name, Symbol *type, bool polymorphic, uint32_t attributes = 0, uint32_t rank = 0)
{
    Symbol *s = symbol_fixtures::sym(name, S_VARIABLE, nullptr);
    s->flags |= attributes;
    Inode n = PT_leaf(N_NAME, int64_t(find_symptr(s)));
    // A null type becomes DT_CLASS_STAR. With polymorphic set that is CLASS(*); without it, the
    // SAME_TYPE_AS row for TS uses the same word as a TYPE(*) variable.
    const uint32_t word = type != nullptr ? uint32_t(find_symptr(type)) : uint32_t(DT_CLASS_STAR);
    // A derived type's symbol index is stored as both cdtype and type, while the unlimited case
    // has cdtype 0. The kind and length start at 0, and some tests overwrite them afterwards.
    SET_TYPE_INFO(n, word != DT_CLASS_STAR ? word : 0, word, 0, 0, rank);
    uint32_t flags = polymorphic ? NODE_FLAG_POLYMORPHIC : 0;
    // Unlike object(), this derives the pointer flag from the attribute, so callers pass
    // ATTR_POINTER once.
    if (attributes & ATTR_POINTER) flags |= NODE_FLAG_POINTER;
    tree_node(n)->flags = flags;
    return n;
}

struct Row {
    const char *what;
    // Called once for each value of the final flag, because evaluation changes the reference it is
    // given.
    std::function<Inode()> make;
    int32_t result;           // on the final evaluation
    // Separate from the final result because a check may be left to the final evaluation: an
    // assumed-rank target of ASSOCIATED passes a trial and is then refused.
    int32_t trial;            // on a trial
    // Applies to a trial as well, provided the evaluation returns 1.
    int folded;               // -1 not folded, else the LOGICAL value
    // Pairs of message number and class, in order of issue.
    std::vector<Numbered> notes;  // on the final evaluation; a trial gives none
    // A piece of the recorded lines, looked for on the final evaluation.
    const char *text;
};

// Runs a table with both values of the final flag. The result and the folding are checked on both
// passes; the messages are compared with the row on the final pass, and on a trial there must be
// none, even where the reference is refused.
void run(const std::vector<Row> &rows, int32_t mode = EXPR_ORDINARY)
{
    for (const Row &row : rows)
        for (int32_t final_flag : {0, 1}) {
            intrinsic_fixture::written().clear();
            Inode ref = row.make();
            const std::string what = std::string(row.what) + ", final " + std::to_string(final_flag);
            const int32_t result = evaluate(ref, mode, final_flag);
            EXPECT_EQ(result, final_flag ? row.result : row.trial) << what << ": " << intrinsic_fixture::lines();
            // A refused reference must stay unfolded whatever the row says, so the expected value
            // counts only when evaluation succeeded.
            const bool folds = row.folded >= 0 && result == 1;
            EXPECT_EQ(is_constant(ref), folds) << what;
            if (folds) {
                EXPECT_EQ(get_iscalar(ref), row.folded) << what;
                EXPECT_EQ(tree_node(ref)->type, uint32_t(DT_LOGICAL)) << what;
            }
            if (final_flag) {
                EXPECT_EQ(intrinsic_fixture::notes(), row.notes) << what << ": " << intrinsic_fixture::lines();
                EXPECT_NE(intrinsic_fixture::lines().find(row.text), std::string::npos)
                    << what << ": " << intrinsic_fixture::lines();
            } else {
                EXPECT_TRUE(intrinsic_fixture::notes().empty()) << what << ": " << intrinsic_fixture::lines();
            }
        }
}

// A reference to NULL() typed as its evaluation leaves it: CLASS(*), a
// scalar pointer.
Inode null_reference()
{
    // The node is typed by hand, not evaluated, so the ASSOCIATED rows using it do not depend on
    // how NULL itself is evaluated.
    Inode n = reference("NULL", {});
    SET_TYPE_INFO(n, 0, DT_CLASS_STAR, 0, 0, 0);
    return flagged(n, NODE_FLAG_POINTER);
}

// Covers the checks on POINTER and TARGET and the cases known to be .FALSE. without running the
// program. An ordinary pointer, with or without a target, passes the checks but is not folded,
// since its association is a run-time matter.
TEST_F(TypesCases, Associated)
{
    Symbol *t1 = derived_type("T1");
    // T2 extends T1, so a CLASS(T1) pointer may have a T2 target while a TYPE(T1) pointer may not,
    // and the latter gives 3917.
    Symbol *t2 = derived_type("T2", t1);
    auto pointer = [](const char *name, uint32_t code, uint32_t rank = 0, uint32_t length = 0) {
        return object(name, code, ATTR_POINTER, NODE_FLAG_POINTER, rank, length);
    };
    // The node has no flag of its own; being a target is visible through the symbol's attribute.
    auto target = [](const char *name, uint32_t code, uint32_t rank = 0, uint32_t length = 0) {
        return object(name, code, ATTR_TARGET, 0, rank, length);
    };
    // A pointer component of a named constant.
    auto constant_component = [] {
        // The base is a folded constant, which is what matters to the row: a pointer component
        // reached through a constant is expected to fold to .FALSE., where an ordinary pointer
        // variable stays open.
        Inode base = int_scalar(CD_INTEGER4, 0);
        Inode part = object("COMP", CD_INTEGER4, ATTR_POINTER, NODE_FLAG_POINTER);
        Inode component = PT_new2(N_COMPONENT, base, part);
        // PT_new2 joins base and component, but the new node still needs its own type, kind and
        // pointer flag before it can pass as a POINTER argument.
        SET_TYPE_INFO(component, CD_INTEGER4, DT_INTEGER, 0, 0, 0);
        return flagged(intrinsic_reference::with_kind(component), NODE_FLAG_POINTER);
    };
    // The assumed-rank target is the one row that passes a trial and fails at the end. Character
    // lengths are compared when both are known, so 5 against 6 gives 3917 while 5 against an
    // assumed length is accepted. A bare NULL() as TARGET fits a pointer of whatever type and rank
    // is tried here, including a rank 2 CHARACTER one.
    const std::vector<Row> rows = {
        {"ordinary pointer", [&] { return reference("ASSOCIATED", {pointer("P", CD_REAL4)}); }, 1, 1, -1, {}, ""},
        {"pointer and target",
         [&] { return reference("ASSOCIATED", {pointer("P", CD_REAL4), target("T", CD_REAL4)}); }, 1, 1, -1, {}, ""},
        {"procedure target",
         [&] {
             // A procedure is accepted as TARGET through its node flag; the symbol has neither the
             // pointer nor the target attribute.
             return reference("ASSOCIATED", {pointer("P", CD_REAL4), object("F", CD_REAL4, 0, NODE_FLAG_PROCEDURE)});
         },
         1, 1, -1, {}, ""},
        {"not a pointer", [&] { return reference("ASSOCIATED", {target("T", CD_REAL4)}); }, 0, 0, -1,
         {{3915, MC_ERROR}}, "POINTER argument to intrinsic ASSOCIATED is not a pointer"},
        {"target neither pointer nor target",
         [&] { return reference("ASSOCIATED", {pointer("P", CD_REAL4), object("X", CD_REAL4)}); }, 0, 0, -1,
         {{3916, MC_ERROR}}, "TARGET arg to intrinsic ASSOCIATED not pointer/target"},
        {"ranks differ",
         [&] { return reference("ASSOCIATED", {pointer("P", CD_REAL4, 1), target("T", CD_REAL4, 2)}); }, 0, 0, -1,
         {{3917, MC_ERROR}}, "Arguments to intrinsic ASSOCIATED have different type/kind/rank/char-length"},
        {"kinds differ", [&] { return reference("ASSOCIATED", {pointer("P", CD_REAL4), target("T", CD_REAL8)}); },
         0, 0, -1, {{3917, MC_ERROR}}, ""},
        {"CLASS(T1) pointer, T2 target",
         [&] {
             return reference("ASSOCIATED",
                              {typed_object("P", t1, true, ATTR_POINTER), typed_object("T", t2, false, ATTR_TARGET)});
         },
         1, 1, -1, {}, ""},
        {"TYPE(T1) pointer, T2 target",
         [&] {
             return reference("ASSOCIATED",
                              {typed_object("P", t1, false, ATTR_POINTER), typed_object("T", t2, false, ATTR_TARGET)});
         },
         0, 0, -1, {{3917, MC_ERROR}}, ""},
        {"CHARACTER(5) and CHARACTER(6)",
         [&] {
             return reference("ASSOCIATED", {pointer("P", CD_CHARACTER, 0, 5), target("T", CD_CHARACTER, 0, 6)});
         },
         0, 0, -1, {{3917, MC_ERROR}}, ""},
        {"CHARACTER(5) and CHARACTER(*)",
         [&] {
             // The length field is unsigned, so the marker for an assumed length is narrowed to 32
             // bits and stored by its bit pattern.
             return reference("ASSOCIATED", {pointer("P", CD_CHARACTER, 0, 5),
                                             target("T", CD_CHARACTER, 0, uint32_t(int32_t(LEN_ASSUMED)))});
         },
         1, 1, -1, {}, ""},
        {"assumed-rank target",
         [&] { return reference("ASSOCIATED", {pointer("P", CD_REAL4, 1), target("AR", CD_REAL4, RANK_ASSUMED)}); },
         0, 1, -1, {{5627, MC_ERROR}}, "Invalid context for appearance of assumed-rank entity AR"},
        {"ASSOCIATED(NULL())", [&] { return reference("ASSOCIATED", {null_reference()}); }, 1, 1, 0, {}, ""},
        {"ASSOCIATED(P, NULL())",
         [&] { return reference("ASSOCIATED", {pointer("P", CD_REAL4), null_reference()}); }, 1, 1, 0, {}, ""},
        {"ASSOCIATED(P, NULL()) for an array P",
         [&] { return reference("ASSOCIATED", {pointer("P", CD_CHARACTER, 2, 5), null_reference()}); }, 1, 1, 0, {},
         ""},
        {"ASSOCIATED(P, NULL(MOLD)) of another type",
         [&] {
             // A constant with the pointer flag is what a folded NULL(MOLD) looks like. Unlike a
             // bare NULL() it has a type, INTEGER here, which must agree with the REAL pointer;
             // hence 3917 instead of a fold. As the POINTER argument by itself, the same node
             // folds to .FALSE. in a later row.
             Inode mold_null = flagged(int_scalar(CD_INTEGER4, 0), NODE_FLAG_POINTER);
             return reference("ASSOCIATED", {pointer("P", CD_REAL4), mold_null});
         },
         0, 0, -1, {{3917, MC_ERROR}}, ""},
        {"folded NULL(MOLD) pointer",
         [&] { return reference("ASSOCIATED", {flagged(int_scalar(CD_INTEGER4, 0), NODE_FLAG_POINTER)}); }, 1, 1, 0,
         {}, ""},
        {"pointer component of a constant", [&] { return reference("ASSOCIATED", {constant_component()}); }, 1, 1,
         0, {}, ""},
    };
    run(rows);
}

// NULL with MOLD: the type and attributes of MOLD, the allocatable or
// pointer flag, and a constant null value when the type parameters are
// known or deferred.
TEST_F(TypesCases, NullWithMold)
{
    Symbol *pdt = derived_type("PDT");
    // Builds a pointer of the derived type with one length parameter whose code is deferred or
    // assumed, the two cases that decide whether NULL becomes a constant.
    auto with_len_param = [&](int32_t code) {
        auto *lv = static_cast<Len_param *>(malloc90(sizeof(Len_param)));
        lv[0] = Len_param{code, 0};
        Inode n = typed_object("D", pdt, false, ATTR_POINTER);
        // For this derived type the length field holds what new_len_params returns for the list,
        // not a length as it does for CHARACTER. It replaces the 0 that typed_object stored.
        tree_node(n)->length = new_len_params(1, lv);
        return n;
    };
    struct Mold_row {
        const char *what;
        std::function<Inode()> mold;
        uint32_t flag;  // the pointer or allocatable flag of the result
        bool constant;
    };
    // The constant column is false for the two assumed lengths, CHARACTER(*) and the assumed
    // parameter. A null value needs its type parameters known, as in CHARACTER(7), or deferred, as
    // in CHARACTER(:).
    const std::vector<Mold_row> rows = {
        {"allocatable INTEGER array",
         [] { return object("A", CD_INTEGER4, 0, NODE_FLAG_ALLOCATABLE, 1); }, NODE_FLAG_ALLOCATABLE, true},
        {"REAL pointer", [] { return object("P", CD_REAL8, ATTR_POINTER, NODE_FLAG_POINTER); }, NODE_FLAG_POINTER,
         true},
        {"CHARACTER(7) pointer", [] { return object("C", CD_CHARACTER, ATTR_POINTER, NODE_FLAG_POINTER, 0, 7); },
         NODE_FLAG_POINTER, true},
        {"CHARACTER(:) pointer",
         [] {
             return object("C", CD_CHARACTER, ATTR_POINTER, NODE_FLAG_POINTER, 0, uint32_t(int32_t(LEN_DEFERRED)));
         },
         NODE_FLAG_POINTER, true},
        {"CHARACTER(*) pointer",
         [] {
             return object("C", CD_CHARACTER, ATTR_POINTER, NODE_FLAG_POINTER, 0, uint32_t(int32_t(LEN_ASSUMED)));
         },
         NODE_FLAG_POINTER, false},
        {"derived type without length parameters", [&] { return typed_object("D", pdt, false, ATTR_POINTER); },
         NODE_FLAG_POINTER, true},
        {"deferred length parameter", [&] { return with_len_param(int32_t(LEN_DEFERRED)); }, NODE_FLAG_POINTER,
         true},
        {"assumed length parameter", [&] { return with_len_param(int32_t(LEN_ASSUMED)); }, NODE_FLAG_POINTER, false},
    };
    for (const Mold_row &row : rows)
        for (int32_t final_flag : {0, 1}) {
            intrinsic_fixture::written().clear();
            // Kept in a variable of its own, because the result's type fields are compared with
            // those of this very node after the evaluation.
            Inode mold = row.mold();
            Inode ref = reference("NULL", {{"MOLD", mold}});
            const std::string what = std::string(row.what) + ", final " + std::to_string(final_flag);
            ASSERT_EQ(evaluate(ref, EXPR_ORDINARY, final_flag), 1) << what << ": " << intrinsic_fixture::lines();
            EXPECT_TRUE(intrinsic_fixture::notes().empty()) << what << ": " << intrinsic_fixture::lines();
            const Tree_node *r = tree_node(ref);
            if (!final_flag) {
                // A trial types and folds nothing.
                EXPECT_FALSE(is_constant(ref)) << what;
                // Neither flag may appear yet, so a caller cannot take a trial's result for a
                // finished null pointer.
                EXPECT_EQ(r->flags & (NODE_FLAG_POINTER | NODE_FLAG_ALLOCATABLE), 0u) << what;
                continue;
            }
            const Tree_node *m = tree_node(mold);
            EXPECT_EQ(r->type, m->type) << what;
            EXPECT_EQ(r->kind, m->kind) << what;
            // Equal length fields cover both uses of the field: a character length or deferred
            // marker, and the parameter list of the derived type.
            EXPECT_EQ(r->length, m->length) << what;
            EXPECT_EQ(r->rank, m->rank) << what;
            EXPECT_EQ(r->shape, m->shape) << what;
            // Both flags are masked and compared at once, so a result marked both pointer and
            // allocatable would fail.
            EXPECT_EQ(r->flags & (NODE_FLAG_POINTER | NODE_FLAG_ALLOCATABLE), row.flag) << what;
            EXPECT_EQ(is_constant(ref), row.constant) << what;
            if (row.constant) {
                EXPECT_TRUE(value_exists(ref)) << what;
                // The folded null is a value that exists and whose pointer is nullptr.
                // value_exists tells it apart from a node with no value; the pointer alone would
                // not.
                EXPECT_EQ(get_valuep(ref), nullptr) << what;
            }
        }
    // MOLD neither pointer nor allocatable.
    for (int32_t final_flag : {0, 1}) {
        intrinsic_fixture::written().clear();
        // MOLD is given by position here and by keyword in the table above, so both ways of
        // matching it are exercised.
        Inode ref = reference("NULL", {object("X", CD_INTEGER4)});
        // Refused on a trial too, but without a message; 4792 is written on the final evaluation
        // alone.
        EXPECT_EQ(evaluate(ref, EXPR_ORDINARY, final_flag), 0);
        EXPECT_FALSE(is_constant(ref));
        const std::vector<Numbered> expected = final_flag ? std::vector<Numbered>{{4792, MC_ERROR}}
                                                          : std::vector<Numbered>{};
        EXPECT_EQ(intrinsic_fixture::notes(), expected) << intrinsic_fixture::lines();
    }
}

// NULL without MOLD: accepted where the parent supplies the
// characteristics, typed CLASS(*) with the pointer flag (and the procedure
// flag for a procedure pointer); refused (3931) under the type inquiries.
TEST_F(TypesCases, NullWithoutMold)
{
    struct Context_row {
        const char *what;
        // Returns the NULL node, not the parent, since NULL is what the test evaluates.
        std::function<Inode(Inode)> parent;  // puts the NULL reference under its parent
        bool accepted;
        bool procedure;
    };
    // Puts the NULL reference second under a node of the given type, where the right side of an
    // assignment or the value of a keyword argument stands.
    auto under = [](uint32_t ntype, Inode first) {
        return [ntype, first](Inode null_ref) {
            // The new parent is not kept. Evaluation receives the NULL node alone and has to find
            // its context from the tree, so building the parent is the whole effect wanted.
            PT_new2(ntype, first, null_ref);
            return null_ref;
        };
    };
    auto inside_reference = [](const char *name) {
        return [name](Inode null_ref) {
            // As above, the enclosing reference is built for its link to the argument and its own
            // value is dropped.
            reference(name, {null_ref});
            return null_ref;
        };
    };
    const std::vector<Context_row> rows = {
        {"pointer assignment to a data pointer",
         [&](Inode n) { return under(N_POINTER_ASSIGNMENT, object("P", CD_REAL4, ATTR_POINTER, NODE_FLAG_POINTER))(n); },
         true, false},
        {"pointer assignment to a procedure pointer",
         [&](Inode n) {
             // The procedure flag on the left side must carry over to NULL's result, which is what
             // the last column checks.
             return under(N_POINTER_ASSIGNMENT,
                          object("PP", CD_REAL4, ATTR_POINTER, NODE_FLAG_POINTER | NODE_FLAG_PROCEDURE))(n);
         },
         true, true},
        {"keyword argument",
         [&](Inode n) { return under(N_KEYWORD_ARGUMENT, PT_leaf(N_ARGUMENT_KEYWORD, int64_t(mkstring("P"))))(n); },
         true, false},
        {"argument of a user function",
         [](Inode n) {
             // A plain name that is not an intrinsic. The reference is put together by hand, with
             // the function's name as the first child and the argument after it.
             Symbol *f = symbol_fixtures::sym("USERF", S_NAME, nullptr);
             Inode call = PT_create(N_FUNCTION_REFERENCE, 0);
             PT_appsub(call, PT_leaf(N_NAME, int64_t(find_symptr(f))));
             PT_appsub(call, n);
             return n;
         },
         true, false},
        {"argument of SAME_TYPE_AS", inside_reference("SAME_TYPE_AS"), false, false},
        {"argument of EXTENDS_TYPE_OF", inside_reference("EXTENDS_TYPE_OF"), false, false},
        {"argument of STORAGE_SIZE", inside_reference("STORAGE_SIZE"), false, false},
        {"no parent", [](Inode n) { return n; }, false, false},
    };
    for (const Context_row &row : rows)
        for (int32_t final_flag : {0, 1}) {
            intrinsic_fixture::written().clear();
            // The NULL node and its parent are made anew for each pass, so the typing left by one
            // evaluation cannot influence the next.
            Inode ref = row.parent(reference("NULL", {}));
            const std::string what = std::string(row.what) + ", final " + std::to_string(final_flag);
            const int32_t result = evaluate(ref, EXPR_ORDINARY, final_flag);
            // Without MOLD the result is not a constant even where it is accepted, in contrast to
            // the rows with MOLD.
            EXPECT_FALSE(is_constant(ref)) << what;
            if (!final_flag) {
                // A trial accepts the contexts that the final evaluation refuses, and says
                // nothing, so its result must not be read as proof that MOLD can be left out.
                EXPECT_EQ(result, 1) << what;
                EXPECT_TRUE(intrinsic_fixture::notes().empty()) << what << ": " << intrinsic_fixture::lines();
                continue;
            }
            EXPECT_EQ(result, row.accepted ? 1 : 0) << what << ": " << intrinsic_fixture::lines();
            if (!row.accepted) {
                // The whole list is compared, so the missing MOLD is reported once and nothing
                // else comes with it.
                EXPECT_EQ(intrinsic_fixture::notes(), (std::vector<Numbered>{{3931, MC_ERROR}})) << what;
                EXPECT_NE(intrinsic_fixture::lines().find(
                              "The MOLD argument to the intrinsic NULL is required in this context"),
                          std::string::npos)
                    << what;
                continue;
            }
            EXPECT_TRUE(intrinsic_fixture::notes().empty()) << what << ": " << intrinsic_fixture::lines();
            const Tree_node *r = tree_node(ref);
            // The result is left unlimited polymorphic and scalar, whatever the pointer beside it
            // is: the REAL pointer's type and kind are not copied to it.
            EXPECT_EQ(r->type, uint32_t(DT_CLASS_STAR)) << what;
            EXPECT_EQ(r->kind, 0u) << what;
            EXPECT_EQ(r->length, 0u) << what;
            EXPECT_EQ(r->rank, 0u) << what;
            EXPECT_NE(r->flags & NODE_FLAG_POINTER, 0u) << what;
            EXPECT_EQ((r->flags & NODE_FLAG_PROCEDURE) != 0, row.procedure) << what;
        }
}

// Folding needs both declared types to be the dynamic types. One polymorphic argument leaves the
// result open, as it may hold an extension at run time. The refusals come on a trial too, with the
// message kept for the final evaluation.
TEST_F(TypesCases, ExtendsTypeOfAndSameTypeAs)
{
    Symbol *t1 = derived_type("T1");
    // T2 extends T1, which makes EXTENDS_TYPE_OF(T2, T1) true and the reverse false, while
    // SAME_TYPE_AS(T2, T1) is false.
    Symbol *t2 = derived_type("T2", t1);
    Symbol *seq = derived_type("SEQ", nullptr, TF_SEQUENCE);
    Symbol *bound = derived_type("BOUND", nullptr, TF_BIND_C);
    // Makes a new object on each call, so the two arguments of a reference are separate nodes even
    // when they have the same type.
    auto of = [](Symbol *t, bool poly = false, uint32_t rank = 0) { return typed_object("X", t, poly, 0, rank); };
    // Two objects of one parameterised type with different kind parameters.
    auto with_kinds = [](Symbol *t, int32_t k) {
        Inode n = typed_object("K", t, false);
        // Overwrites the kind of the node while the type symbol stays the same. With 1 against 2
        // the expected fold is still .TRUE., so kind parameters do not take part in the
        // comparison.
        tree_node(n)->kind = uint32_t(k);
        return n;
    };
    Symbol *kinds = derived_type("KT");
    // The assumed-rank rows are refused on a trial as well, unlike the assumed-rank target in the
    // ASSOCIATED table. The numbers 4568 and 5518 separate a non-extensible type from a TYPE(*)
    // variable, and the texts show that the offending argument is named by its keyword: A, MOLD or
    // B.
    const std::vector<Row> rows = {
        {"EXTENDS_TYPE_OF(T2, T1)", [&] { return reference("EXTENDS_TYPE_OF", {of(t2), of(t1)}); }, 1, 1, 1, {}, ""},
        {"EXTENDS_TYPE_OF(T1, T2)", [&] { return reference("EXTENDS_TYPE_OF", {of(t1), of(t2)}); }, 1, 1, 0, {}, ""},
        {"EXTENDS_TYPE_OF(T1, T1)", [&] { return reference("EXTENDS_TYPE_OF", {of(t1), of(t1)}); }, 1, 1, 1, {}, ""},
        {"EXTENDS_TYPE_OF polymorphic A",
         [&] { return reference("EXTENDS_TYPE_OF", {of(t1, true), of(t2)}); }, 1, 1, -1, {}, ""},
        {"EXTENDS_TYPE_OF CLASS(*) MOLD",
         [&] { return reference("EXTENDS_TYPE_OF", {of(t1), of(nullptr, true)}); }, 1, 1, -1, {}, ""},
        {"EXTENDS_TYPE_OF INTEGER A",
         [&] { return reference("EXTENDS_TYPE_OF", {object("I", CD_INTEGER4), of(t1)}); }, 0, 0, -1,
         {{4568, MC_ERROR}}, "Argument A to intrinsic function EXTENDS_TYPE_OF is of non-extensible type"},
        {"EXTENDS_TYPE_OF SEQUENCE MOLD", [&] { return reference("EXTENDS_TYPE_OF", {of(t1), of(seq)}); }, 0, 0, -1,
         {{4568, MC_ERROR}}, "Argument MOLD to intrinsic function EXTENDS_TYPE_OF is of non-extensible type"},
        {"SAME_TYPE_AS BIND(C) B", [&] { return reference("SAME_TYPE_AS", {of(t1), of(bound)}); }, 0, 0, -1,
         {{4568, MC_ERROR}}, "Argument B to intrinsic function SAME_TYPE_AS is of non-extensible type"},
        {"SAME_TYPE_AS TYPE(*) B",
         [&] { return reference("SAME_TYPE_AS", {of(t1), typed_object("TS", nullptr, false)}); }, 0, 0, -1,
         {{5518, MC_ERROR}}, "Argument B (no. 2) to intrinsic function SAME_TYPE_AS is TYPE(*) variable TS"},
        {"SAME_TYPE_AS assumed-rank B",
         [&] { return reference("SAME_TYPE_AS", {of(t1), typed_object("AR", t1, false, 0, RANK_ASSUMED)}); }, 0,
         0, -1, {{5627, MC_ERROR}}, "Invalid context for appearance of assumed-rank entity AR"},
        {"EXTENDS_TYPE_OF assumed-rank MOLD",
         [&] { return reference("EXTENDS_TYPE_OF", {of(t1), typed_object("AR", t1, false, 0, RANK_ASSUMED)}); },
         0, 0, -1, {{5627, MC_ERROR}}, ""},
        {"SAME_TYPE_AS(T1, T1)", [&] { return reference("SAME_TYPE_AS", {of(t1), of(t1)}); }, 1, 1, 1, {}, ""},
        {"SAME_TYPE_AS(T2, T1)", [&] { return reference("SAME_TYPE_AS", {of(t2), of(t1)}); }, 1, 1, 0, {}, ""},
        {"SAME_TYPE_AS kind parameters differ",
         [&] { return reference("SAME_TYPE_AS", {with_kinds(kinds, 1), with_kinds(kinds, 2)}); }, 1, 1, 1, {}, ""},
        {"SAME_TYPE_AS polymorphic B", [&] { return reference("SAME_TYPE_AS", {of(t1), of(t1, true)}); }, 1, 1, -1,
         {}, ""},
    };
    run(rows);
    // Both are typed default LOGICAL scalars, folded or not.
    Inode ref = reference("SAME_TYPE_AS", {of(t1, true), of(t2)});
    // Uses a trial on a reference that cannot be folded because A is polymorphic, which shows that
    // the typing depends neither on the fold nor on the final flag.
    ASSERT_EQ(evaluate(ref, EXPR_ORDINARY, 0), 1);
    EXPECT_EQ(tree_node(ref)->cdtype, uint32_t(default_logical));
    EXPECT_EQ(tree_node(ref)->type, uint32_t(DT_LOGICAL));
    EXPECT_EQ(tree_node(ref)->kind, uint32_t(default_logical_kind));
}

// In a component's specification expression the type inquiries are
// refused before their arguments are matched.
TEST_F(TypesCases, TypeInquiriesInAComponentSpecification)
{
    Symbol *t1 = derived_type("T1");
    for (const char *name : {"EXTENDS_TYPE_OF", "SAME_TYPE_AS"})
        for (int32_t final_flag : {0, 1}) {
            intrinsic_fixture::written().clear();
            Inode ref = reference(name, {typed_object("A", t1, false), typed_object("B", t1, false)});
            const int32_t result = evaluate(ref, EXPR_COMPONENT_SPEC, final_flag);
            const std::vector<Numbered> notes = intrinsic_fixture::notes();
            // Looks for 4295 among the notes instead of comparing the list, so its presence is
            // what counts.
            const bool error = std::find(notes.begin(), notes.end(), Numbered{4295, MC_ERROR}) != notes.end();
            EXPECT_EQ(error, final_flag == 1) << name << ": " << intrinsic_fixture::lines();
            // A trial ignores the restriction: it returns 1 and folds the reference, as the two
            // arguments have the same plain type. The final evaluation refuses it and leaves it
            // unfolded.
            EXPECT_EQ(result, final_flag ? 0 : 1) << name;
            EXPECT_EQ(is_constant(ref), final_flag == 0) << name;
            if (!final_flag) continue;
            // Evaluated again: still refused, not said again.
            intrinsic_fixture::written().clear();
            // The same node is used on purpose. A rebuilt reference would be reported afresh, and
            // the test would not show that the refusal stays with the node.
            EXPECT_EQ(evaluate(ref, EXPR_COMPONENT_SPEC, 1), 0) << name;
            EXPECT_TRUE(intrinsic_fixture::notes().empty()) << name << ": " << intrinsic_fixture::lines();
        }
}

TEST_F(TypesCases, CommandArgumentCount)
{
    for (int32_t final_flag : {0, 1}) {
        intrinsic_fixture::written().clear();
        Inode ref = reference("COMMAND_ARGUMENT_COUNT", {});
        EXPECT_EQ(evaluate(ref, EXPR_ORDINARY, final_flag), 1);
        // The count is not known until the program runs, so a valid reference is typed but left
        // unfolded.
        EXPECT_FALSE(is_constant(ref));
        EXPECT_EQ(tree_node(ref)->type, uint32_t(DT_INTEGER));
        EXPECT_EQ(tree_node(ref)->cdtype, uint32_t(default_integer));
        EXPECT_EQ(tree_node(ref)->rank, 0u);
        EXPECT_TRUE(intrinsic_fixture::notes().empty()) << intrinsic_fixture::lines();

        intrinsic_fixture::written().clear();
        // The intrinsic takes no arguments. The surplus one is refused on both passes, and a
        // message is required on the final one without fixing its number.
        Inode surplus = reference("COMMAND_ARGUMENT_COUNT", {int_scalar(CD_INTEGER4, 1)});
        EXPECT_EQ(evaluate(surplus, EXPR_ORDINARY, final_flag), 0);
        EXPECT_EQ(intrinsic_fixture::notes().empty(), final_flag == 0) << intrinsic_fixture::lines();
    }
}

// IS_IOSTAT_END and IS_IOSTAT_EOR: scalars and arrays folded elementally,
// the element size that of default LOGICAL (8 bytes under -i8).
TEST_F(TypesCases, IostatEndAndEor)
{
    struct Scalar_row {
        const char *name;
        int64_t i;
        uint32_t code;
        int64_t expected;
    };
    const std::vector<Scalar_row> scalars = {
        {"IS_IOSTAT_END", -1, CD_INTEGER4, 1}, {"IS_IOSTAT_END", -2, CD_INTEGER4, 0},
        {"IS_IOSTAT_EOR", -2, CD_INTEGER2, 1}, {"IS_IOSTAT_EOR", -1, CD_INTEGER8, 0},
        {"IS_IOSTAT_END", 0, CD_INTEGER1, 0},
    };
    for (const Scalar_row &row : scalars)
        for (int32_t final_flag : {0, 1}) {
            Inode ref = reference(row.name, {int_scalar(row.code, row.i)});
            ASSERT_EQ(evaluate(ref, EXPR_ORDINARY, final_flag), 1) << row.name << " " << row.i;
            ASSERT_TRUE(is_constant(ref)) << row.name << " " << row.i;
            EXPECT_EQ(get_iscalar(ref), row.expected) << row.name << " " << row.i;
            EXPECT_EQ(tree_node(ref)->type, uint32_t(DT_LOGICAL));
        }
    // Folds the same array with default LOGICAL elements of 4 bytes and then of 8, to show that
    // the result buffer follows the default kind and not the INTEGER(4) argument.
    for (int with_i8 : {0, 1}) {
        reset_kinds();
        set_byte_kinds();
        // The option has to be in place before set_default_kinds, which is what makes default
        // LOGICAL 8 bytes long. The kinds are reset first so that the second pass does not build
        // on the first.
        i8_option = with_i8;
        set_default_kinds();
        for (int32_t final_flag : {0, 1}) {
            // Holds -2 at both ends with -1 and 0 between them, so the expected elements are 1, 0,
            // 0, 1.
            Inode i = fold_driver::array<int32_t>(CD_INTEGER4, {-2, -1, 0, -2});
            Inode ref = reference("IS_IOSTAT_EOR", {i});
            ASSERT_EQ(evaluate(ref, EXPR_ORDINARY, final_flag), 1);
            ASSERT_TRUE(is_constant(ref));
            const Tree_node *r = tree_node(ref);
            EXPECT_EQ(r->rank, 1u);
            // The result refers to the same shape as the argument rather than to an equal copy.
            EXPECT_EQ(r->shape, tree_node(i)->shape);
            EXPECT_EQ(r->cdtype, uint32_t(default_logical));
            EXPECT_EQ(cdtype_info[r->cdtype].size, int64_t(with_i8 ? 8 : 4));
            if (with_i8) {
                // The element type read must match the stored size. Read as 4-byte integers, the
                // 8-byte elements 1, 0, 0, 1 would begin 1, 0, 0, 0 on a little-endian host.
                EXPECT_EQ(fold_driver::elements<int64_t>(ref, 4), (std::vector<int64_t>{1, 0, 0, 1}));
            } else {
                EXPECT_EQ(fold_driver::elements<int32_t>(ref, 4), (std::vector<int32_t>{1, 0, 0, 1}));
            }
        }
    }
    i8_option = 0;
    // A variable I: typed with its rank and shape, not folded.
    Inode ref = reference("IS_IOSTAT_END", {variable(CD_INTEGER4, shape_of({3}))});
    // A variable argument has no values to test, so success here means that the reference was
    // typed with the argument's rank and left for run time.
    ASSERT_EQ(evaluate(ref, EXPR_ORDINARY, 1), 1);
    EXPECT_FALSE(is_constant(ref));
    EXPECT_EQ(tree_node(ref)->rank, 1u);
}

}  // namespace
