// The texts that name types in messages.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "death_test.h"
#include "diagnostics/error_location.h"
#include "kind_state.h"
#include "types/kinds.h"
#include "core/parse_tree.h"
#include "symbol_fixtures.h"
#include "types/type_descriptions.h"

// Checks the texts that messages use for types, and the choice of an input/output procedure by
// KIND values. The tests build scopes, symbols and tree nodes by hand and compare the text that
// comes back; the two functions declared first turn plain numbers into KIND and LEN handles.
// give_params has to fill a type's parameter list before its values are described, since the names
// and their order come from that list. mainfilename and yyinfc are global, so the BLOCK test sets
// them back after use.
Kind_param_ptr description_test_kinds(const std::vector<int64_t> &values);
Len_param_ptr description_test_lens(const std::vector<std::pair<int32_t, int64_t>> &records);

namespace {

class Descriptions : public symbol_fixtures::Symbols {
protected:
    void SetUp() override
    {
        Symbols::SetUp();
    }
};

TEST_F(Descriptions, IntrinsicTypes)
{
    set_byte_kinds();
    set_default_kinds();
    struct Case {
        uint32_t type;
        int32_t kind;
        int32_t code;
        const char *text;
    };
    // With kind 0 and code 0 the name stands alone: {1, 0, 0} is INTEGER, while {1, 8, 0} adds
    // int64. Type 2 with kind 8 shows no kind in brackets and reads DOUBLE PRECISION, the same
    // text as type 6.
    const std::vector<Case> cases = {
        {2, 0, 0, "REAL"},
        {2, 8, 0, "DOUBLE PRECISION"},
        {2, 2, -1, "REAL(real16)"},
        {2, 16, 0, "REAL(real128)"},
        {1, 8, 0, "INTEGER(int64)"},
        {1, 0, 0, "INTEGER"},
        {1, 0, 14, "INTEGER(int64)"},  // the code wins over the KIND
        {4, 1, 0, "LOGICAL(byte)"},
        {5, 16, 0, "COMPLEX(real128)"},
        {3, 4, 0, "CHARACTER(KIND=UCS_4)"},
        {3, 2, 0, "CHARACTER(KIND=JIS)"},
        {6, 0, 0, "DOUBLE PRECISION"},
        {13, 0, 0, "*label"},
        {25, 0, 0, "CLASS(*)"},
        {8, 0, 0, "SUBROUTINE"},
        {17, 4, 3, "SUBROUTINE"},
        {18, 0, 10, "HOLLERITH"},
    };
    for (const Case &c : cases)
        EXPECT_STREQ(describe_type_kind(c.type, c.kind, c.code), c.text) << c.type << " " << c.kind;
}

TEST_F(Descriptions, NodesOfUnlimitedPolymorphicType)
{
    struct Case {
        uint32_t flags;
        const char *text;
    };
    // Either of the flag bits 2 and 4 turns the text into CLASS(*); bit 1 alone leaves it at
    // TYPE(*). describe_type_kind gets no node and so no flags, and answers CLASS(*) for the same
    // type 25.
    for (const Case &c : std::vector<Case>{{0, "TYPE(*)"}, {1, "TYPE(*)"}, {2, "CLASS(*)"},
                                           {4, "CLASS(*)"}, {6, "CLASS(*)"}}) {
        Inode n = PT_create(114, 0);
        tree_node(n)->type = 25;
        tree_node(n)->flags = c.flags;
        EXPECT_STREQ(describe_type_and_kind_of_node(n), c.text) << c.flags;
    }
    Inode r = PT_create(114, 0);
    tree_node(r)->type = 2;
    tree_node(r)->cdtype = 17;
    EXPECT_STREQ(describe_type_and_kind_of_node(r), "REAL(real16)");
}

TEST_F(Descriptions, DerivedTypesAndTheirHostPath)
{
    using symbol_fixtures::named_scope;
    // The scopes nest as m, p, q. With host 1 the names of the enclosing scopes come first,
    // outermost to innermost, and the global scope adds nothing: w in q gives m:p:q:w. With host 0
    // the type name stands alone.
    Scope *m = named_scope(global_scope, SCOPE_MODULE, "m", S_MODULE);
    Scope *p = named_scope(m, SCOPE_PROGRAM_UNIT, "p", S_PROCEDURE);
    Scope *q = named_scope(p, SCOPE_PROGRAM_UNIT, "q", S_PROCEDURE);
    Symbol *in_m = symbol_fixtures::sym("t", S_TYPE, m);
    Symbol *in_p = symbol_fixtures::sym("u", S_TYPE, p);
    Symbol *in_q = symbol_fixtures::sym("w", S_TYPE, q);
    struct Case {
        Symbol *type;
        int host;
        const char *text;
    };
    for (const Case &c : std::vector<Case>{{in_m, 0, "t"}, {in_m, 1, "m:t"}, {in_p, 1, "m:p:u"},
                                           {in_q, 1, "m:p:q:w"}, {in_q, 0, "w"}})
        EXPECT_STREQ(describe_derived_type(c.type, 0, 0, c.host), c.text);
    // A derived type is passed as its Symptr in place of an intrinsic type number. These calls
    // give no host path: u, not m:p:u.
    Symptr t = find_symptr(in_p);
    EXPECT_STREQ(describe_type_kind(t, 0, 0), "u");
    EXPECT_STREQ(describe_type_and_type_params(t, 0, 0), "u");
    Inode n = PT_create(114, 0);
    tree_node(n)->type = t;
    EXPECT_STREQ(describe_type_and_kind_of_node(n), "u");
    Symbol *not_type = symbol_fixtures::sym("v", S_VARIABLE, m);
    EXPECT_PANIC(describe_derived_type(not_type, 0, 0, 0), "v not a type sym?");
}

TEST_F(Descriptions, TypesDeclaredInBlockConstructs)
{
    Scope *p = symbol_fixtures::named_scope(global_scope, SCOPE_PROGRAM_UNIT, "p", S_PROCEDURE);
    Scope *block = create_new_scope(p, SCOPE_BLOCK, nullptr);
    Inode root = PT_create(114, 0);
    tree_node(root)->place = 12;  // line 12, no file
    block->puroot = root;
    Symbol *t = symbol_fixtures::sym("t", S_TYPE, block);
    mainfilename = "main.f90";
    // Place 12 carries no file, so the name comes from mainfilename. The text is copied into a
    // string, so the global can be reset before the comparison.
    std::string text = describe_derived_type(t, 0, 0, 1);
    mainfilename = nullptr;
    EXPECT_EQ(text, "BLOCK construct(main.f90:12):t");
    // A construct in a file of its own names the file.
    Line_info saved = yyinfc[3];
    yyinfc[3].file = symbol_fixtures::S("inc.f90");
    yyinfc[3].line_offset = 0;
    tree_node(root)->place = make_place(3, 7);
    text = describe_derived_type(t, 0, 0, 1);
    yyinfc[3] = saved;
    EXPECT_EQ(text, "BLOCK@\"inc.f90\":7:t");
    // An unnamed scope of another kind on the host path is a panic; it is not skipped.
    Scope *construct = create_new_scope(p, SCOPE_CONSTRUCT, nullptr);
    Symbol *u = symbol_fixtures::sym("u", S_TYPE, construct);
    EXPECT_PANIC(describe_derived_type(u, 0, 0, 1), "Unnamed scope not a BLOCK?");
}

// A type's parameter list: the type parameters named, each a KIND (1) or
// LEN (2) parameter.
void give_params(Symbol *type, const std::vector<std::pair<std::string, uint8_t>> &params)
{
    // tail points at the link to fill next, so the cells keep the order of params, which is the
    // order in which the texts list them.
    Symbol_cell **tail = &type->dt.type_params;
    for (const auto &[name, kind] : params) {
        Symbol *p = symbol_fixtures::sym(name, S_TYPE_PARAM, nullptr);
        p->tparam.param_kind = kind;
        // A deque does not move its elements when it grows at the end, and a static one outlives
        // the call, so the links between cells stay valid.
        static std::deque<Symbol_cell> cells;
        Symbol_cell *cell = &cells.emplace_back(Symbol_cell{p, nullptr});
        *tail = cell;
        tail = &cell->next;
        if (kind == 1) ++type->dt.n_kind_params;
        else ++type->dt.n_len_params;
    }
}

TEST_F(Descriptions, TypeParameterValues)
{
    Scope *m = symbol_fixtures::named_scope(global_scope, SCOPE_MODULE, "m", S_MODULE);
    Symbol *t = symbol_fixtures::sym("t", S_TYPE, m);
    give_params(t, {{"k", 1}, {"n", 2}});
    Symbol *two = symbol_fixtures::sym("two", S_TYPE, m);
    give_params(two, {{"n", 2}, {"k", 1}, {"m", 2}, {"j", 1}});
    // LEN codes: 1 constant, -1 assumed, -2 deferred, -4 expression.
    // An expression that cannot be described (.AND.), and one that can.
    Inode expression = PT_create(91, 0);
    Symbol *len = symbol_fixtures::sym("len", S_VARIABLE, m);
    Inode sum = PT_new2(102, PT_leaf(171, find_symptr(len)), PT_leaf(114, mkstring("1")));
    struct Case {
        Symbol *type;
        Kind_param_ptr kpp;
        Len_param_ptr lpp;
        int host;
        const char *text;
    };
    // KIND and LEN values are each taken in their own order along the parameter list: two declares
    // n, k, m, j, so KIND {1, 2} goes to k and j, and the LEN records go to n and m. Without a LEN
    // vector the LEN parameters are left out; with only a LEN vector, k shows as a question mark.
    // With neither, there are no brackets.
    const std::vector<Case> cases = {
        {t, description_test_kinds({4}), description_test_lens({{-1, 0}}), 0, "t(k=4,n=*)"},
        {t, description_test_kinds({4}), 0, 0, "t(k=4)"},
        {t, description_test_kinds({-1}), 0, 0, "t(k=?)"},
        {t, 0, 0, 0, "t"},
        {t, description_test_kinds({8}), description_test_lens({{-2, 0}}), 0, "t(k=8,n=:)"},
        {t, description_test_kinds({8}), description_test_lens({{1, 12}}), 1, "m:t(k=8,n=12)"},
        {t, description_test_kinds({8}), description_test_lens({{-4, int64_t(expression)}}), 0,
         "t(k=8,n=?)"},
        {t, description_test_kinds({8}), description_test_lens({{-4, int64_t(sum)}}), 0,
         "t(k=8,n=len+1)"},
        {t, 0, description_test_lens({{1, 3}}), 0, "t(k=?,n=3)"},
        {two, description_test_kinds({1, 2}), description_test_lens({{1, 5}, {-1, 0}}), 0,
         "two(n=5,k=1,m=*,j=2)"},
        {two, description_test_kinds({1, -1}), 0, 0, "two(k=1,j=?)"},
        {two, description_test_kinds({0, 123456789012}), 0, 0, "two(k=0,j=123456789012)"},
    };
    for (const Case &c : cases)
        EXPECT_STREQ(describe_derived_type(c.type, c.kpp, c.lpp, c.host), c.text) << c.text;
    // A derived type through describe_type_kind shows its KIND values only.
    EXPECT_STREQ(describe_type_kind(find_symptr(t), int32_t(description_test_kinds({2})), 0), "t(k=2)");
    Inode n = PT_create(114, 0);
    tree_node(n)->type = find_symptr(t);
    tree_node(n)->kind = description_test_kinds({2});
    tree_node(n)->length = description_test_lens({{1, 7}});
    EXPECT_STREQ(describe_type_and_kind_of_node(n), "t(k=2,n=7)");
}

TEST_F(Descriptions, DefinedInputOutputByKindParameters)
{
    static std::deque<Symbol_cell> cells;
    // Makes a procedure whose first dummy has the given KIND handle; -1 gives it no dummies.
    auto procedure = [](const std::string &name, int32_t first_dummy_kind) {
        Symbol *p = symbol_fixtures::sym(name, S_PROCEDURE, nullptr);
        if (first_dummy_kind != -1) {
            Symbol *d = symbol_fixtures::sym(name + "_dtv", S_VARIABLE, nullptr);
            d->kind = first_dummy_kind;
            p->proc.dummies = &cells.emplace_back(Symbol_cell{d, nullptr});
        }
        return p;
    };
    Kind_param_ptr k4 = description_test_kinds({4}), k8 = description_test_kinds({8});
    Symbol *none = procedure("none", -1), *zero = procedure("zero", 0);
    Symbol *four = procedure("four", int32_t(k4)), *eight = procedure("eight", int32_t(k8));
    Symbol_cell *list = nullptr;
    // Each cell goes in front of the list so far, so the final order is none, zero, four, eight.
    for (Symbol *p : {eight, four, zero, none}) list = &cells.emplace_back(Symbol_cell{p, list});
    EXPECT_EQ(resolve_dtio(list, 0), none);
    // The fresh vector for 4 packs to the same handle as k4. For 2 nothing matches, and neither
    // none nor zero serves as a fallback.
    EXPECT_EQ(resolve_dtio(list, description_test_kinds({4})), four);
    EXPECT_EQ(resolve_dtio(list, description_test_kinds({8})), eight);
    EXPECT_EQ(resolve_dtio(list, description_test_kinds({2})), nullptr);
    EXPECT_EQ(resolve_dtio(nullptr, 0), nullptr);
    EXPECT_EQ(resolve_dtio(nullptr, k4), nullptr);
}

} // namespace
